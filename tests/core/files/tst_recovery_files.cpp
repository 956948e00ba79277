// The recovery folder's files: the index format, the copies' bytes, and a write that must never
// lose the previous copies.
#include "quill_test.h"
#include "core/files/recovery_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Returns a marker text instead of failing when the file cannot be opened, so a missing copy shows
// up as a readable mismatch in the comparison.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lists both files and folders, sorted by name. The whole-folder comparisons below therefore do
// not depend on directory order, and they also catch stray subfolders.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TTestRecoveryFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void TheIndexIsWrittenAsTheFormatSays_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QByteArray>("line");
        // A first field of ";OK" marks an unmodified document. Each line is the first field, the
        // document path and the time, joined with "|" and ended by CR LF.
        QTest::newRow("not modified") << ";OK" << "/home/u/a.txt" << QByteArray(";OK|/home/u/a.txt|15/12/2026 18:00:00\r\n");
        QTest::newRow("modified, never saved")
            << "/r/1/TMP01234.trf" << "unsaved" << QByteArray("/r/1/TMP01234.trf|unsaved|15/12/2026 18:00:00\r\n");
        // When every character of the line fits Windows-1252, the line is written in that code
        // page, so each of the two non-ASCII characters here becomes a single byte.
        QTest::newRow("Windows-1252 when it fits")
            << "C:\\R\\TMP00001.trf" << "C:\\Users\\Jos\u00e9\\a \u20ac.txt"
            << QByteArray("C:\\R\\TMP00001.trf|C:\\Users\\Jos\xe9\\a \x80.txt|15/12/2026 18:00:00\r\n");
        // One character outside the code page switches the whole line to UTF-8, including the
        // four-byte form for the character beyond the basic plane.
        QTest::newRow("UTF-8 when it does not")
            << ";OK" << "/home/u/\u65e5\u672c \U0001F600.txt"
            << QByteArray(";OK|/home/u/\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80.txt|15/12/2026 18:00:00\r\n");
        // Paths may contain "|" and ";", and the reader must still split the line back into the
        // same three fields.
        QTest::newRow("a path with | and ;")
            << "/r/1/TMP00002.trf" << "/home/u/a|b;c.txt" << QByteArray("/r/1/TMP00002.trf|/home/u/a|b;c.txt|15/12/2026 18:00:00\r\n");
        // A document path that itself contains "|;OK|" must not be mistaken for an extra field or
        // a second entry.
        QTest::newRow("an unmodified path with |")
            << ";OK" << "/x|y/;OK|z" << QByteArray(";OK|/x|y/;OK|z|15/12/2026 18:00:00\r\n");
    }
    void TheIndexIsWrittenAsTheFormatSays()
    {
        QFETCH(QString, first);
        QFETCH(QString, document);
        QFETCH(QByteArray, line);
        const TRecoveryIndexEntry entry{first, document, QStringLiteral("15/12/2026 18:00:00")};
        // Each row checks both directions: the writer's exact bytes, then the reader recovering
        // the same fields from those bytes without reporting a bad line.
        QCOMPARE(WriteRecoveryIndex({entry}), line);
        const TRecoveryIndex read = ReadRecoveryIndex(line);
        QCOMPARE(read.BadLines, QList<int>());
        QCOMPARE(read.Entries.size(), 1);
        QCOMPARE(read.Entries[0].First, first);
        QCOMPARE(read.Entries[0].Document, document);
        QCOMPARE(read.Entries[0].When, QStringLiteral("15/12/2026 18:00:00"));
        // Modified() depends on the first field alone: anything other than ";OK" counts as
        // modified.
        QCOMPARE(read.Entries[0].Modified(), first != QStringLiteral(";OK"));
    }

    // Lines that cannot be read are reported by number, the others are kept.
    void BadIndexLinesAreReportedNotDropped()
    {
        const QByteArray index = ";OK|/a.txt|t\r\n"
                                 "no fields at all\r\n"
                                 "\r\n"
                                 "/r/TMP1.trf|/b.txt\r\n"
                                 "/r/TMP2.trf||t\n"
                                 "C:\\R\\TMP3.trf|C:\\c.txt|12.01.2025 10:11:12";
        const TRecoveryIndex read = ReadRecoveryIndex(index);
        QCOMPARE(read.BadLines, (QList<int>{2, 4, 5}));
        QCOMPARE(read.Entries.size(), 2);
        // Entries keeps only the good lines, so index 1 is the sixth line, not the fourth.
        QCOMPARE(read.Entries[1].Document, QStringLiteral("C:\\c.txt"));
        QCOMPARE(read.Entries[1].When, QStringLiteral("12.01.2025 10:11:12"));
    }

    void CopiesKeepTheEncodingFamily_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        // Both UTF-8 kinds are copied with a signature, so the copy's first bytes identify its
        // family even when the document had none.
        QTest::newRow("UTF-8 with signature") << "a\u00e9\nb" << int(enUtf8) << QByteArray("\xef\xbb\xbf" "a\xc3\xa9\nb");
        QTest::newRow("UTF-8 without signature gets one") << "x\r\ny" << int(enUtf8NoSig) << QByteArray("\xef\xbb\xbfx\r\ny");
        // ANSI text that fits the code page stays in it, and the mixed CR LF and lone CR pass
        // through unchanged.
        QTest::newRow("ANSI, line breaks as they are") << "\u20ac\r\n\r" << int(enAnsi) << QByteArray("\x80\r\n\r");
        // When ANSI text holds characters the code page lacks, the copy becomes UTF-8 with a
        // signature rather than losing them.
        QTest::newRow("ANSI holding more than the code page is UTF-8")
            << "\u65e5\U0001F600" << int(enAnsi) << QByteArray("\xef\xbb\xbf\xe6\x97\xa5\xf0\x9f\x98\x80");
        // The explicit length 8 is needed because the literal contains zero bytes. The character
        // beyond the basic plane takes two UTF-16 units.
        QTest::newRow("UTF-16 little-endian") << "A\U0001F600" << int(enUnicode)
                                              << QByteArray("\xff\xfe" "A\0\x3d\xd8\x00\xde", 8);
        QTest::newRow("UTF-16 big-endian") << "A" << int(enBigEndian) << QByteArray("\xfe\xff\0A", 4);
    }
    void CopiesKeepTheEncodingFamily()
    {
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(QByteArray, bytes);
        // The document text goes in as UTF-8 bytes. RecoveryCopyText must then decode the copy
        // back to the same text without being told the encoding.
        const QByteArray copy = RecoveryCopyBytes(text.toUtf8(), TVMEncoding(encoding));
        QCOMPARE(copy.toHex(' '), bytes.toHex(' '));
        QCOMPARE(RecoveryCopyText(copy), text);
    }

    // Random and mutated indexes and copies: every line is either an entry or reported, never a
    // crash; copies of any bytes decode.
    void HostileInputIsReadOrReported()
    {
        // A fixed seed makes every run draw the same cases, so any failure can be repeated.
        QRandomGenerator random(8507);
        const QByteArray seed = "/r/1/TMP00001.trf|/home/u/a|b.txt|15/12/2026 10:00:00\r\n;OK|/b.txt|t\r\n";
        // QUILL_FUZZ_CASES raises the count for longer runs (scripts/fuzz.sh).
        const int cases = qEnvironmentVariableIntValue("QUILL_FUZZ_CASES") > 0 ? qEnvironmentVariableIntValue("QUILL_FUZZ_CASES") : 3000;
        for (int round = 0; round < cases; ++round) {
            QByteArray bytes;
            // Odd rounds mutate the valid two-line seed index; even rounds use 0 to 199 wholly
            // random bytes.
            if (round % 2) {
                bytes = seed;
                // Each mutated round makes one to eight edits: insert a random byte, delete a
                // byte, or overwrite a byte with a separator, a line break or another chosen byte.
                for (int m = 0; m < 1 + int(random.bounded(8)); ++m) {
                    // Using bounded(size + 1) allows the position just past the end, which is
                    // valid for an insert; delete and overwrite skip that position.
                    const qsizetype at = qsizetype(random.bounded(int(bytes.size() + 1)));
                    switch (random.bounded(3)) {
                    case 0: bytes.insert(at, char(random.bounded(256))); break;
                    case 1: if (at < bytes.size()) bytes.remove(at, 1); break;
                    // The literal holds eight characters before its terminator, so bounded(8) can
                    // pick index 7, the embedded zero byte.
                    default: if (at < bytes.size()) bytes[at] = "|\r\n;.\xff\xfe\0"[random.bounded(8)]; break;
                    }
                }
            } else {
                bytes.resize(qsizetype(random.bounded(200)));
                for (char& c : bytes)
                    c = char(random.bounded(256));
            }
            const TRecoveryIndex index = ReadRecoveryIndex(bytes);
            for (const TRecoveryIndexEntry& e : index.Entries)
                QVERIFY(!e.First.isEmpty() && !e.Document.isEmpty());
            // The number of LF bytes plus one bounds the line count, and entries and reported
            // lines together must not exceed it.
            const int lines = int(bytes.count('\n')) + 1;
            QVERIFY(index.Entries.size() + index.BadLines.size() <= lines);
            (void)RecoveryCopyText(bytes);
        }
    }

    // Two modified documents and one unmodified; then none modified; then a write that fails.
    void TheFolderHoldsTheLastGoodState()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Recover/4242"));
        QList<TRecoveryDocument> docs(3);
        docs[0] = {true, QStringLiteral("/home/u/a.txt"), {}, "alpha\n", enUtf8NoSig};
        docs[1] = {false, QStringLiteral("/home/u/b.txt"), {}, {}, enUtf8NoSig};
        // RecoveryUnsaved marks a never-saved document, which the index writes as "unsaved", as
        // the expected index below shows.
        docs[2] = {true, RecoveryUnsaved, {}, "new \xf0\x9f\x98\x80", enUnicode};
        TRecoveryWrite w = WriteRecoveryFolder(folder, docs, QStringLiteral("now"), {});
        QVERIFY2(w.Ok, qPrintable(w.Error));
        // Copies lines up with docs by position, and the unmodified document's slot holds an empty
        // path.
        QCOMPARE(w.Copies.size(), 3);
        QVERIFY(w.Copies[1].isEmpty());
        // Each copy's file name is "TMP", five digits and ".trf".
        QVERIFY(QFileInfo(w.Copies[0]).fileName().contains(QRegularExpression(QStringLiteral("^TMP\\d{5}\\.trf$"))));
        QCOMPARE(Entries(folder).size(), 4); // two copies, the index, the flag
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/DoRestore.dat")));
        QCOMPARE(ReadAll(w.Copies[0]), QByteArray("\xef\xbb\xbf" "alpha\n"));
        QCOMPARE(RecoveryCopyText(ReadAll(w.Copies[2])), QStringLiteral("new \U0001F600"));
        // The index stores each copy's full path as its first field, and ";OK" for the unmodified
        // document, with one CR LF line per document in order.
        QCOMPARE(ReadAll(folder + QStringLiteral("/Index.dat")),
                 (w.Copies[0] + "|/home/u/a.txt|now\r\n;OK|/home/u/b.txt|now\r\n" + w.Copies[2] + "|unsaved|now\r\n").toUtf8());
        // The owner's only: no bit for the group or others.
        constexpr QFileDevice::Permissions Others(0x0077);
        // The 0x0077 mask covers the group and other bits of QFileDevice::Permissions, so none of
        // them may be set on the folder or on any entry in it.
        QCOMPARE(QFile::permissions(folder) & Others, QFileDevice::Permissions());
        // The folder also needs the owner's execute bit, without which the owner could not open
        // its entries.
        QVERIFY(QFile::permissions(folder).testFlag(QFileDevice::ExeOwner));
        for (const QString& name : Entries(folder)) {
            QCOMPARE(QFile::permissions(folder + '/' + name) & Others, QFileDevice::Permissions());
            QVERIFY(QFile::permissions(folder + '/' + name).testFlag(QFileDevice::ReadOwner));
        }

        // Unchanged text keeps its copy; the other copy goes with its document's changes.
        docs[0].KeepCopy = w.Copies[0];
        docs[0].Utf8.clear();
        docs[2].Modified = false;
        docs[2].Document = QStringLiteral("Untitled1");
        const QString first = w.Copies[0];
        // Document 2 is now unmodified, so its old copy has to be deleted, while document 0's kept
        // copy stays under its first name.
        w = WriteRecoveryFolder(folder, docs, QStringLiteral("later"), {});
        QVERIFY2(w.Ok, qPrintable(w.Error));
        QCOMPARE(w.Copies[0], first);
        // The listing shows the index, the flag and the kept copy only, which proves that the
        // unsaved document's copy was removed.
        QCOMPARE(Entries(folder), (QStringList{QStringLiteral("DoRestore.dat"), QStringLiteral("Index.dat"), QFileInfo(first).fileName()}));

        // An index that cannot be replaced: the new copy is taken back, the old one stays.
        QVERIFY(QFile::rename(folder + QStringLiteral("/Index.dat"), folder + QStringLiteral("/old")));
        QVERIFY(QDir(folder).mkpath(QStringLiteral("Index.dat/blocked")));
        docs[0].KeepCopy.clear();
        docs[0].Utf8 = "changed again\n";
        // With KeepCopy empty this write makes a new copy for document 0. When the index write
        // fails, that new copy must be taken back and the first copy's bytes left intact.
        w = WriteRecoveryFolder(folder, docs, QStringLiteral("failing"), {});
        QVERIFY(!w.Ok);
        QVERIFY(!w.Error.isEmpty());
        QCOMPARE(ReadAll(first), QByteArray("\xef\xbb\xbf" "alpha\n"));
        QCOMPARE(Entries(folder).size(), 4); // the flag, the blocked index, the old copy, "old"

        // Nothing modified: no flag, no copies; the kept names stay.
        QDir(folder + QStringLiteral("/Index.dat")).removeRecursively();
        QFile lock(folder + QStringLiteral("/Instance.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        docs[0].Modified = false;
        // The last argument lists names the write must leave in place. Instance.lock survives,
        // while the flag, the stale copy and the "old" file are cleared because nothing is
        // modified.
        w = WriteRecoveryFolder(folder, docs, QStringLiteral("clean"), {QStringLiteral("Instance.lock")});
        QVERIFY2(w.Ok, qPrintable(w.Error));
        QCOMPARE(Entries(folder), (QStringList{QStringLiteral("Index.dat"), QStringLiteral("Instance.lock")}));
        // RemoveRecoveryFolder deletes the folder itself, including the kept names.
        RemoveRecoveryFolder(folder);
        QVERIFY(!QFileInfo::exists(folder));
    }
};

QTEST_GUILESS_MAIN(TTestRecoveryFiles)
#include "tst_recovery_files.moc"
