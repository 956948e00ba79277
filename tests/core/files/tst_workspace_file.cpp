// Workspace files: the bytes of each version laid out by hand, paths that do not fit a record,
// and damaged or hostile files that must give what can be read and a reason.
#include "quill_test.h"
#include "core/files/workspace_file.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Builds one 256-byte string record as the file stores it: byte 0 holds the length, the text
// follows, and zero bytes fill the rest. The text must fit in 255 bytes for the length byte to
// hold its size. Example: Rec("/a") is 0x02, '/', 'a' and then 253 zero bytes.
QByteArray Rec(const QByteArray& text)
{
    QByteArray r(256, '\0');
    r[0] = char(text.size());
    r.replace(1, text.size(), text);
    return r;
}

// Encodes a 32-bit signed value in little-endian order, the form of every count, index and
// position in the layouts below: I(2) is 02 00 00 00 and I(-1) is FF FF FF FF.
QByteArray I(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// One document entry: the path record, the first visible line, caret line and column, the bookmark
// count and then each bookmark. An entry takes 256 + 16 bytes plus 4 per bookmark, so one without
// bookmarks is 272 bytes, the figure the damaged-file rows and the random test rely on.
QByteArray Entry(const QByteArray& path, int top, int line, int column, const QList<int>& bookmarks)
{
    QByteArray b = Rec(path) + I(top) + I(line) + I(column) + I(qint32(bookmarks.size()));
    for (int m : bookmarks)
        b += I(m);
    return b;
}

// Builds the entry a reader should return. Folds keep their default, so a test that expects folds
// sets them afterwards, as the long-path test does.
TWorkspaceEntry Doc(const QString& path, int top, int line, int column, const QList<int>& bookmarks, bool second = false)
{
    TWorkspaceEntry e;
    e.Path = path;
    e.FirstVisibleLine = top;
    e.CaretLine = line;
    e.CaretColumn = column;
    e.Bookmarks = bookmarks;
    e.SecondGroup = second;
    return e;
}

// Compares field by field so a failure names the field that differs. Sizes are checked first so
// want[i] is never read out of range, and a failing QCOMPARE returns from this helper only.
void CompareEntries(const QList<TWorkspaceEntry>& got, const QList<TWorkspaceEntry>& want)
{
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].Path, want[i].Path);
        QCOMPARE(got[i].FirstVisibleLine, want[i].FirstVisibleLine);
        QCOMPARE(got[i].CaretLine, want[i].CaretLine);
        QCOMPARE(got[i].CaretColumn, want[i].CaretColumn);
        QCOMPARE(got[i].Bookmarks, want[i].Bookmarks);
        QCOMPARE(got[i].SecondGroup, want[i].SecondGroup);
        QCOMPARE(got[i].Folds, want[i].Folds);
    }
}

// qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so any value
// that is not positive falls back to 3000 cases.
int FuzzCases()
{
    const int wanted = qEnvironmentVariableIntValue("QUILL_FUZZ_CASES");
    return wanted > 0 ? wanted : 3000;
}

} // namespace

// Each private slot is one QTest test, and a slot ending in _data supplies the rows for the slot
// of the same name.
class TTestWorkspaceFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void Version3140IsWrittenByteForByte()
    {
        TWorkspaceData data;
        data.Documents = {Doc("/home/u/a.txt", 10, 12, 4, {3, 12}), Doc("/home/u/Jos\u00e9.c", 0, 0, 0, {}),
                          Doc("/home/u/\u65e5.h", 5, 7, 1, {7}, true)};
        data.HasActive = true;
        data.ActiveDocument = "/home/u/a.txt";
        // Expected layout: the header record, the entry count 3, the second-group index 2 (the
        // third document has SecondGroup set), the three entries with no group flag inside them,
        // the active path, "none" for the absent project and -1 for its node. The é is expected as
        // the single byte 0xE9, while 日 is expected as the three bytes E6 97 A5.
        const QByteArray want = Rec("Quillory Workspace File 3140") + I(3) + I(2)
                                + Entry("/home/u/a.txt", 10, 12, 4, {3, 12}) + Entry("/home/u/Jos\xe9.c", 0, 0, 0, {})
                                + Entry("/home/u/\xe6\x97\xa5.h", 5, 7, 1, {7}) + Rec("/home/u/a.txt") + Rec("none") + I(-1);
        QCOMPARE(WorkspaceToBytes(data), want);

        // Reading the same bytes back must restore every field, and the absent project comes back
        // as an empty path with node -1.
        const TWorkspaceRead read = WorkspaceFromBytes(want);
        QVERIFY2(read.Ok(), qPrintable(read.Error));
        QCOMPARE(read.Version, 3140);
        QCOMPARE(read.DeclaredCount, 3);
        CompareEntries(read.Data.Documents, data.Documents);
        QVERIFY(read.Data.HasActive);
        QCOMPARE(read.Data.ActiveDocument, QString("/home/u/a.txt"));
        QCOMPARE(read.Data.Project, QString());
        QCOMPARE(read.Data.ProjectNode, -1);
    }

    void NoDocumentOpenLeavesTheActiveRecordOut()
    {
        TWorkspaceData data;
        data.Project = "/p/x.tpf";
        data.ProjectNode = 4;
        // With no document and HasActive false the active record is left out entirely: the count 0
        // and the second-group index -1 are followed straight by the project record and its node
        // 4.
        const QByteArray want = Rec("Quillory Workspace File 3140") + I(0) + I(-1) + Rec("/p/x.tpf") + I(4);
        QCOMPARE(WorkspaceToBytes(data), want);
        // Untitled documents only: no entry, but the active record says "none".
        data.HasActive = true;
        QCOMPARE(WorkspaceToBytes(data), Rec("Quillory Workspace File 3140") + I(0) + I(-1) + Rec("none") + Rec("/p/x.tpf") + I(4));
        const TWorkspaceRead read = WorkspaceFromBytes(WorkspaceToBytes(data));
        QVERIFY2(read.Ok(), qPrintable(read.Error));
        // DeclaredCount is the count stored after the header, here 0.
        QCOMPARE(read.DeclaredCount, 0);
        QVERIFY(read.Data.Documents.isEmpty());
    }

    void OlderVersionsAreRead()
    {
        // 1570: the entries and nothing after them.
        const QByteArray v1570 = Rec("Quillory Workspace File 1570") + I(2) + Entry("C:\\a.txt", 1, 2, 3, {2})
                                 + Entry("C:\\b.txt", 0, 0, 0, {});
        // 300 junk bytes after the last 1570 entry must not make the read fail, because that
        // version ends with its entries and the reader stops there.
        TWorkspaceRead read = WorkspaceFromBytes(v1570 + QByteArray(300, 'x'));
        QVERIFY2(read.Ok(), qPrintable(read.Error));
        QCOMPARE(read.Version, 1570);
        CompareEntries(read.Data.Documents, {Doc("C:\\a.txt", 1, 2, 3, {2}), Doc("C:\\b.txt", 0, 0, 0, {})});
        // Version 1570 has no active record, so HasActive stays false.
        QVERIFY(!read.Data.HasActive);

        // 2200: no second-group index; the active and project records follow the entries.
        const QByteArray v2200 = Rec("Quillory Workspace File 2200") + I(1) + Entry("/a", 0, 4, 0, {}) + Rec("/a")
                                 + Rec("/p.tpf") + I(2);
        // In 2200 the entries follow the count directly, with no second-group index between them.
        read = WorkspaceFromBytes(v2200);
        QVERIFY2(read.Ok(), qPrintable(read.Error));
        QCOMPARE(read.Version, 2200);
        CompareEntries(read.Data.Documents, {Doc("/a", 0, 4, 0, {})});
        QCOMPARE(read.Data.ActiveDocument, QString("/a"));
        QCOMPARE(read.Data.Project, QString("/p.tpf"));
        QCOMPARE(read.Data.ProjectNode, 2);
    }

    void TheHeaderTest_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("version");
        QTest::newRow("3140") << Rec("Quillory Workspace File 3140") << 3140;
        QTest::newRow("2200") << Rec("Quillory Workspace File 2200") << 2200;
        QTest::newRow("1570") << Rec("Quillory Workspace File 1570") << 1570;
        // Only the three known version numbers are accepted, and 0 means the bytes are not a
        // workspace file.
        QTest::newRow("unknown version") << Rec("Quillory Workspace File 3141") << 0;
        // 255 bytes cannot hold a whole header record.
        QTest::newRow("shorter than a record") << Rec("Quillory Workspace File 3140").left(255) << 0;
        QTest::newRow("length byte too long") << [] {
            QByteArray b = Rec("Quillory Workspace File 3140");
            // The header text is 28 bytes long. A length byte of 29 takes in the first zero filler
            // byte, so the text no longer matches.
            b[0] = 29;
            return b;
        }() << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void TheHeaderTest()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, version);
        // The quick header check and the full reader must agree on every row.
        QCOMPARE(WorkspaceHeaderVersion(bytes), version);
        QCOMPARE(WorkspaceFromBytes(bytes).Version, version);
    }

    // A path that needs more than 255 bytes is never cut into another file's name: it goes to
    // the extra section, keeps its place, group and position, and may be the active document.
    void LongPathsAndFoldsTravelInTheExtraSection()
    {
        // Before the non-ASCII name the path already has 8 + 300 + 1 bytes, well over the 255 that
        // a record holds.
        const QString longPath = "/home/u/" + QString(300, QChar(u'd')) + "/\u00e9\u65e5.txt";
        TWorkspaceData data;
        data.Documents = {Doc("/a.txt", 1, 2, 3, {1}), Doc(longPath, 40, 50, 6, {45, 60}), Doc("/b.txt", 0, 9, 0, {}, true)};
        data.Documents[0].Folds = {3, 8};
        data.Documents[1].Folds = {41};
        data.HasActive = true;
        data.ActiveDocument = longPath;
        const QByteArray bytes = WorkspaceToBytes(data);
        // The layout up to the project node index holds the two short paths only.
        const QByteArray plain = Rec("Quillory Workspace File 3140") + I(2) + I(1) + Entry("/a.txt", 1, 2, 3, {1})
                                 + Entry("/b.txt", 0, 9, 0, {}) + Rec("none") + Rec("none") + I(-1);
        // Count 2 and second-group index 1 cover the short entries only: /b.txt, the one in the
        // second group, is index 1 among them. The active record reads "none" because the active
        // path is the long one, which travels after the project node together with the folds.
        QVERIFY(bytes.startsWith(plain));
        // The extra section must add bytes after the plain layout.
        QVERIFY(bytes.size() > plain.size());

        const TWorkspaceRead read = WorkspaceFromBytes(bytes);
        QVERIFY2(read.Ok(), qPrintable(read.Error));
        CompareEntries(read.Data.Documents, data.Documents);
        QCOMPARE(read.Data.ActiveDocument, longPath);

        // Nothing but long paths: N is 0, yet they come back.
        TWorkspaceData onlyLong;
        onlyLong.Documents = {Doc(longPath, 0, 1, 0, {}, true)};
        onlyLong.HasActive = true;
        onlyLong.ActiveDocument = longPath;
        // A project path over 255 bytes must also survive, through the extra section.
        onlyLong.Project = "/p/" + QString(260, QChar(u'p')) + ".tpf";
        const TWorkspaceRead again = WorkspaceFromBytes(WorkspaceToBytes(onlyLong));
        QVERIFY2(again.Ok(), qPrintable(again.Error));
        QCOMPARE(again.DeclaredCount, 0);
        CompareEntries(again.Data.Documents, onlyLong.Documents);
        QCOMPARE(again.Data.ActiveDocument, longPath);
        QCOMPARE(again.Data.Project, onlyLong.Project);
    }

    void DamagedFilesGiveWhatCanBeReadAndAReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries");
        const QByteArray head = Rec("Quillory Workspace File 3140");
        const QByteArray two = Entry("/a", 0, 1, 0, {}) + Entry("/b", 0, 2, 0, {});
        // Each row pairs a damaged file with the number of entries that must still come back. A
        // count of 2^31-1 with only two entries present yields those two.
        QTest::newRow("count 2^31-1") << head + I(0x7fffffff) + I(-1) + two << 2;
        // A negative count yields no entries.
        QTest::newRow("negative count") << head + I(-5) + I(-1) + two << 0;
        QTest::newRow("cut inside the count") << head + I(2).left(3) << 0;
        // 272 + 100 bytes keep the first entry whole and cut 100 bytes into the second, so one
        // entry survives.
        QTest::newRow("cut inside the second entry") << head + I(2) + I(-1) + two.left(272 + 100) << 1;
        QTest::newRow("bookmark count 2^31-1")
            << head + I(2) + I(-1) + Entry("/a", 0, 1, 0, {}) + Rec("/b") + I(0) + I(0) + I(0) + I(0x7fffffff) + I(1) << 1;
        QTest::newRow("negative bookmark count")
            << head + I(1) + I(-1) + Rec("/a") + I(0) + I(0) + I(0) + I(-1) + Rec("none") << 0;
        // Cuts after the entries leave both entries readable.
        QTest::newRow("cut inside the active record") << head + I(2) + I(-1) + two + Rec("/a").left(10) << 2;
        QTest::newRow("cut before the project node") << head + I(2) + I(-1) + two + Rec("/a") + Rec("none") << 2;
    }
    void DamagedFilesGiveWhatCanBeReadAndAReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entries);
        const TWorkspaceRead read = WorkspaceFromBytes(bytes);
        // The header is whole in every row, so the version is always 3140, while Error says where
        // reading stopped.
        QCOMPARE(read.Version, 3140);
        QVERIFY(!read.Error.isEmpty());
        QCOMPARE(read.Data.Documents.size(), entries);
    }

    // Random and mutated files: the reader never crashes, never reads past the bytes and never
    // reserves more than the file could hold. QUILL_FUZZ_CASES raises the count for longer runs.
    void RandomAndMutatedFiles()
    {
        // The seed holds six short entries, a 301-byte path for the extra section, folds, an
        // active document and, for entries 4 and 5, the second group.
        TWorkspaceData data;
        for (int i = 0; i < 6; ++i)
            data.Documents.append(Doc(QStringLiteral("/f%1.txt").arg(i), i, i * 2, i, {i, i + 4}, i > 3));
        data.Documents.append(Doc("/" + QString(300, QChar(u'x')), 1, 1, 1, {2}));
        data.Documents[0].Folds = {1, 5};
        data.HasActive = true;
        data.ActiveDocument = "/f1.txt";
        const QByteArray seed = WorkspaceToBytes(data);
        // A fixed seed makes every run mutate the bytes the same way, so a failing case can be
        // repeated.
        QRandomGenerator random(3140);
        const int cases = FuzzCases();
        for (int round = 0; round < cases; ++round) {
            QByteArray bytes = seed;
            // round % 4 cycles through four kinds of damage.
            switch (round % 4) {
            case 0: // bytes changed, inserted and removed
                for (int m = 0; m < 1 + int(random.bounded(12)); ++m) {
                    const qsizetype at = qsizetype(random.bounded(int(bytes.size())));
                    switch (random.bounded(3)) {
                    case 0: bytes[at] = char(random.bounded(256)); break;
                    case 1: bytes.insert(at, char(random.bounded(256))); break;
                    default: bytes.remove(at, 1 + random.bounded(8)); break;
                    }
                }
                break;
            case 1: // cut short anywhere
                bytes.truncate(qsizetype(random.bounded(int(bytes.size()))));
                break;
            case 2: // a count or length replaced by an extreme value
            {
                // Picks a 4-byte-aligned offset past the header that leaves room for four bytes.
                // For a 1000-byte file (1000 - 256) / 4 is 186, so at runs from 256 to 996 and the
                // write ends by byte 1000.
                const qsizetype at = 256 + 4 * qsizetype(random.bounded(int((bytes.size() - 256) / 4)));
                // Negative, largest, smallest, just over 65536, and 2^20.
                const qint32 values[] = {-1, 0x7fffffff, qint32(0x80000000), 65537, 1 << 20};
                qToLittleEndian(values[random.bounded(5)], bytes.data() + at);
                break;
            }
            default: // random bytes after a good header
                // Keeps the 256-byte header so the reader gets past the version check, then adds
                // up to 1999 random bytes.
                bytes = seed.left(256);
                for (int i = 0, n = int(random.bounded(2000)); i < n; ++i)
                    bytes.append(char(random.bounded(256)));
                break;
            }
            const TWorkspaceRead read = WorkspaceFromBytes(bytes);
            // Every entry read needs at least 272 bytes, so the document count may not exceed size
            // / 272 plus a margin of 8; a 2000-byte file allows at most 15. Reaching this line at
            // all also shows that the read did not crash.
            QVERIFY(read.Data.Documents.size() <= 8 + bytes.size() / 272);
        }
    }

    void FilesOnDisk()
    {
        // QTemporaryDir removes the folder and its files when it goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath("w.tws");
        TWorkspaceData data;
        data.Documents = {Doc("/x", 0, 0, 0, {})};
        QString error;
        QVERIFY(WriteWorkspaceFile(path, data, &error));
        QVERIFY(IsWorkspaceFile(path));
        QCOMPARE(ReadWorkspaceFile(path).Data.Documents.size(), 1);

        // A failed write leaves the previous workspace as it was.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Where a read-only folder can still be written, as for some users and platforms, this
        // part is skipped.
        if (!QFileInfo(dir.path()).isWritable()) {
            data.Documents.append(Doc("/y", 0, 0, 0, {}));
            QVERIFY(!WriteWorkspaceFile(path, data, &error));
            QVERIFY(!error.isEmpty());
            // The file still holds the one document written before.
            QCOMPARE(ReadWorkspaceFile(path).Data.Documents.size(), 1);
        }
        // Restores write permission so the temporary folder can be removed.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // Five bytes are fewer than the 256-byte header record, so the file is not taken for a
        // workspace.
        QFile text(dir.filePath("t.tws"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("short");
        text.close();
        QVERIFY(!IsWorkspaceFile(text.fileName()));
        QVERIFY(!IsWorkspaceFile(dir.filePath("missing.tws")));
        // A missing file reads as version 0.
        QCOMPARE(ReadWorkspaceFile(dir.filePath("missing.tws")).Version, 0);
    }
};

QTEST_GUILESS_MAIN(TTestWorkspaceFile)
#include "tst_workspace_file.moc"
