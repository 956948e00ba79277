// Project files and the project tree: the hand-made fixture, the record order of a saved tree,
// paths that do not fit a block, failed saves, damaged files, and the tree operations (adding
// without duplicates, sorting, removing, moving, removing files that are gone, importing a folder).
#include "quill_disk.h"
#include "quill_test.h"
#include "core/files/path_compare.h"
#include "core/projects/project_file.h"
#include "core/projects/project_tree.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Reads a named file from the projects folder under the QUILL_FIXTURES directory; a missing or
// unreadable file comes back empty rather than failing here.
QByteArray Fixture(const QString& name)
{
    QFile file(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/projects/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes each record as level, "+" for a folder or ":" for a file, and text, space-separated in
// the order ToRecords gives, so one string shows the whole tree: "0+P 1:out" is root P holding one
// file.
QString Shape(const TProjectTree& tree)
{
    QStringList parts;
    for (const TProjectRecord& r : tree.ToRecords())
        parts << QStringLiteral("%1%2%3").arg(r.Level).arg(r.Folder ? QStringLiteral("+") : QStringLiteral(":")).arg(r.Text);
    return parts.join(QLatin1Char(' '));
}

// Names only the node's direct children, in their stored order.
QString Children(const TProjectNode* node)
{
    QStringList names;
    for (const auto& child : node->Children)
        names << child->Text;
    return names.join(QLatin1Char(' '));
}

// Opening for writing creates an empty file; a failed QVERIFY returns from this helper, not from
// the test that called it.
void Touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TTestProjectFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fixture has a 256-byte header, the record count 6 at offset 256 and six records; its
    // root "Sample*" is level 0 and a folder, and "readme.txt" points at README.txt, so a record's
    // text and path are independent.
    void HandMadeFixtureLoadsEveryField()
    {
        const QByteArray bytes = Fixture(QStringLiteral("sample.tpf"));
        QVERIFY(IsProjectHeader(bytes));
        const TProjectRead read = ProjectFromBytes(bytes);
        QVERIFY2(read.Ok(), qPrintable(read.Error));
        QCOMPARE(read.DeclaredCount, 6);
        const QList<TProjectRecord> expected{{QStringLiteral("Sample*"), 0, QString(), true},
                                             {QStringLiteral("src"), 1, QString(), true},
                                             {QStringLiteral("main.c"), 2, QStringLiteral("/home/user/sample/main.c"), false},
                                             {QStringLiteral("lib"), 2, QString(), true},
                                             {QStringLiteral("util.h"), 3, QStringLiteral("/home/user/sample/lib/util.h"), false},
                                             {QStringLiteral("readme.txt"), 1, QStringLiteral("/home/user/sample/README.txt"), false}};
        QCOMPARE(read.Records.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(read.Records[i].Text, expected[i].Text);
            QCOMPARE(read.Records[i].Level, expected[i].Level);
            QCOMPARE(read.Records[i].Path, expected[i].Path);
            QCOMPARE(read.Records[i].Folder, expected[i].Folder);
        }
        TProjectTree tree;
        QString warning;
        // FromRecords reports any repair through the warning, so an empty warning means the
        // fixture's levels were all consistent.
        tree.FromRecords(read.Records, &warning);
        QVERIFY(warning.isEmpty());
        QCOMPARE(Shape(tree), QStringLiteral("0+Sample* 1+src 2:main.c 2+lib 3:util.h 1:readme.txt"));
        // Written again, the records read back the same (the leftover bytes are not kept).
        const TProjectRead again = ProjectFromBytes(ProjectToBytes(tree.ToRecords()).Bytes);
        QVERIFY(again.Ok());
        QCOMPARE(again.Records.size(), 6);
        // Record 4 is util.h, the deepest file, and its path survives the round trip.
        QCOMPARE(again.Records[4].Path, expected[4].Path);
    }

    // The tree holds P, src, a.c and b.txt, which save depth-first as levels 0, 1, 2, 1 with flag
    // 1 for the two folders.
    void SavedTreeHasDepthFirstLevelsAndFlags()
    {
        TProjectTree tree;
        tree.Reset(QStringLiteral("P"));
        TProjectNode* src = tree.AddFolder(tree.Root(), QStringLiteral("src"));
        tree.AddFile(src, QStringLiteral("a.c"), QStringLiteral("/p/a.c"));
        // A null parent means the root, so b.txt lands at level 1 beside src.
        tree.AddFile(nullptr, QStringLiteral("b.txt"), QStringLiteral("/p/b.txt"));
        const QByteArray bytes = ProjectToBytes(tree.ToRecords()).Bytes;
        // A record is its two 256-byte blocks and two integers.
        QCOMPARE(bytes.size(), 256 + 4 + 4 * 520);
        // The count is a little-endian 32-bit integer right after the header.
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 256), 4);
        QList<int> levels, flags;
        for (int i = 0; i < 4; ++i) {
            // Record i starts at 260 + i × 520; its level sits at offset 256, just after the text
            // block, and its flag at 516, after the path block that starts at 260.
            const char* record = bytes.constData() + 260 + i * 520;
            levels << qFromLittleEndian<qint32>(record + 256);
            flags << qFromLittleEndian<qint32>(record + 516);
        }
        QCOMPARE(levels, (QList<int>{0, 1, 2, 1}));
        QCOMPARE(flags, (QList<int>{1, 1, 0, 0}));
        // Record 2 is a.c; its path text starts one byte into its path block.
        QCOMPARE(QByteArray(bytes.constData() + 260 + 2 * 520 + 260 + 1, 6), QByteArray("/p/a.c"));
    }

    // A 307-character path does not fit a block, and saving refuses rather than store a cut path.
    void LongPathIsRefusedNeverCut()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.tpf"));
        TProjectTree tree;
        tree.Reset(QStringLiteral("P"));
        tree.AddFile(nullptr, QStringLiteral("short"), QStringLiteral("/short"));
        QString error;
        // The first save, with only short paths, succeeds, and its bytes are kept for the
        // comparison after the failed save.
        QVERIFY(WriteProjectFile(file, tree.ToRecords(), &error));
        QFile previous(file);
        QVERIFY(previous.open(QIODevice::ReadOnly));
        const QByteArray old = previous.readAll();
        previous.close();

        const QString longPath = QStringLiteral("/") + QString(300, u'd') + QStringLiteral("/f.txt");
        tree.AddFile(nullptr, QStringLiteral("f.txt"), longPath);
        // ProjectToBytes produces no bytes at all when any path is too long and lists each such
        // path in TooLong.
        const TProjectWrite write = ProjectToBytes(tree.ToRecords());
        QVERIFY(write.Bytes.isEmpty());
        QCOMPARE(write.TooLong, QStringList{longPath});
        QVERIFY(!WriteProjectFile(file, tree.ToRecords(), &error));
        // The error names the path, and the file on disk is still the earlier save, byte for byte.
        QVERIFY(error.contains(longPath));
        QFile after(file);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), old);
        // A long folder name is only a name: it is cut to what a block holds.
        TProjectTree named;
        named.Reset(QString(300, u'n'));
        const TProjectRead read = ProjectFromBytes(ProjectToBytes(named.ToRecords()).Bytes);
        // A block holds 255 characters, so the 300-character root name reads back as its first
        // 255.
        QCOMPARE(read.Records.first().Text, QString(255, u'n'));
    }

    // TSmallDisk provides a small mounted file system, and the test skips when that cannot be
    // done; once it is read-only the second save fails, and the file still reads as the first
    // save, root P and file a, two records.
    void FailedSaveKeepsThePreviousFile()
    {
        TSmallDisk disk(256);
        if (!disk.Mounted())
            QSKIP("needs root to mount a small file system");
        const QString file = disk.Path(QStringLiteral("p.tpf"));
        TProjectTree tree;
        tree.Reset(QStringLiteral("P"));
        tree.AddFile(nullptr, QStringLiteral("a"), QStringLiteral("/a"));
        QString error;
        QVERIFY(WriteProjectFile(file, tree.ToRecords(), &error));
        QVERIFY(disk.MakeReadOnly());
        tree.AddFile(nullptr, QStringLiteral("b"), QStringLiteral("/b"));
        QVERIFY(!WriteProjectFile(file, tree.ToRecords(), &error));
        QVERIFY(!error.isEmpty());
        const TProjectRead read = ReadProjectFile(file);
        QVERIFY(read.Ok());
        QCOMPARE(read.Records.size(), 2);
    }

    // Offset 256 holds the count, so the huge and negative copies change only that, while byte 5
    // lies in the header.
    void DamagedFilesGiveWhatCanBeRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isProject");
        QTest::addColumn<int>("records");
        const QByteArray good = Fixture(QStringLiteral("sample.tpf"));
        QByteArray huge = good;
        qToLittleEndian<qint32>(0x7fffffff, huge.data() + 256);
        QByteArray negative = good;
        qToLittleEndian<qint32>(-5, negative.data() + 256);
        QByteArray header = good;
        header[5] = 'X';
        QTest::newRow("empty file") << QByteArray() << false << 0;
        QTest::newRow("header changed") << header << false << 0;
        // 258 bytes end halfway through the 4-byte count, so the header is still recognised but no
        // record is read.
        QTest::newRow("ends before the count") << good.left(258) << true << 0;
        // 260 + 2 × 520 + 100 bytes hold two whole records and part of the third, and only the
        // whole ones are returned.
        QTest::newRow("ends inside the third record") << good.left(260 + 2 * 520 + 100) << true << 2;
        // A count far above the data stops at the six records present, yet an error is still
        // reported.
        QTest::newRow("huge count") << huge << true << 6;
        QTest::newRow("negative count") << negative << true << 0;
    }
    void DamagedFilesGiveWhatCanBeRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isProject);
        QFETCH(int, records);
        const TProjectRead read = ProjectFromBytes(bytes);
        QCOMPARE(read.IsProject, isProject);
        QCOMPARE(read.Records.size(), records);
        // Every damaged case reports an error, including those that still return records.
        QVERIFY(!read.Error.isEmpty());
    }

    // Levels that do not fit are repaired: a jump from 1 to 3 becomes 2, a second level-0 record
    // and the level −7 after it go under the root at 1, a record under a file becomes that file's
    // sibling, and the huge level becomes 1, one below the root folder; every repair sets the
    // warning.
    void WrongLevelsArePlacedNearestFit_data()
    {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QList<bool>>("folders");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("warned");
        QTest::newRow("good") << QList<int>{0, 1, 2} << QList<bool>{true, true, false} << "0+n0 1+n1 2:n2" << false;
        QTest::newRow("jump of two levels") << QList<int>{0, 1, 3} << QList<bool>{true, true, false} << "0+n0 1+n1 2:n2" << true;
        QTest::newRow("second root") << QList<int>{0, 0, -7} << QList<bool>{true, false, false} << "0+n0 1:n1 1:n2" << true;
        QTest::newRow("child of a file") << QList<int>{0, 1, 2} << QList<bool>{true, false, false} << "0+n0 1:n1 1:n2" << true;
        QTest::newRow("huge level") << QList<int>{0, 2147483647} << QList<bool>{true, true} << "0+n0 1+n1" << true;
    }
    void WrongLevelsArePlacedNearestFit()
    {
        QFETCH(QList<int>, levels);
        QFETCH(QList<bool>, folders);
        QFETCH(QString, shape);
        QFETCH(bool, warned);
        QList<TProjectRecord> records;
        for (qsizetype i = 0; i < levels.size(); ++i)
            records.append({QStringLiteral("n%1").arg(i), levels[i], folders[i] ? QString() : QStringLiteral("/f%1").arg(i), folders[i]});
        TProjectTree tree;
        QString warning;
        tree.FromRecords(records, &warning);
        QCOMPARE(Shape(tree), shape);
        QCOMPARE(!warning.isEmpty(), warned);
    }

    // Every prefix of the fixture, the empty one included, and 300 copies with four random bytes
    // each must load; the fixed seed repeats the same copies every run, and a node count of at
    // least 1 shows the root is there even with no records.
    void FuzzedCopiesNeverCrash()
    {
        const QByteArray good = Fixture(QStringLiteral("sample.tpf"));
        QVERIFY(!good.isEmpty());
        const auto load = [](const QByteArray& bytes) {
            const TProjectRead read = ProjectFromBytes(bytes);
            TProjectTree tree;
            tree.FromRecords(read.Records);
            return tree.NodeCount();
        };
        for (qsizetype n = 0; n <= good.size(); ++n)
            QVERIFY(load(good.left(n)) >= 1);
        QRandomGenerator random(33);
        for (int i = 0; i < 300; ++i) {
            QByteArray bytes = good;
            for (int flips = 0; flips < 4; ++flips)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            QVERIFY(load(bytes) >= 1);
        }
    }

    // AddFile returns the new node, or null when a file with the same path is already in the tree;
    // "/x/./A.TXT" names the same file as "/x/A.TXT" and is refused.
    void AddingAFileTwiceAddsItOnce()
    {
        TProjectTree tree;
        tree.Reset(QStringLiteral("P"));
        QVERIFY(tree.AddFile(nullptr, QStringLiteral("A.TXT"), QStringLiteral("/x/A.TXT")));
        QVERIFY(!tree.AddFile(nullptr, QStringLiteral("A.TXT"), QStringLiteral("/x/./A.TXT")));
        // Names differing in case are other files where paths are compared exactly.
        TProjectNode* other = tree.AddFile(nullptr, QStringLiteral("a.txt"), QStringLiteral("/X/a.txt"));
        // Whether the differently cased path is refused follows SamePath exactly, so the check
        // holds on case-sensitive and case-insensitive systems alike; off Windows the file must be
        // added.
        QCOMPARE(other == nullptr, SamePath(QStringLiteral("/X/a.txt"), QStringLiteral("/x/A.TXT")));
#ifndef Q_OS_WIN
        QVERIFY(other);
#endif
        // A file removed can be added again.
        tree.Remove(tree.FindFile(QStringLiteral("/x/A.TXT")));
        // Removing the node also drops it from the duplicate check, so the same path is accepted
        // again.
        QVERIFY(tree.AddFile(nullptr, QStringLiteral("A.TXT"), QStringLiteral("/x/A.TXT")));
    }

    // Folders sort ahead of files, and names compare without case, so "m" comes before "Z" even
    // though "Z" is lower by code point.
    void SortPutsFoldersFirstIgnoringCase()
    {
        TProjectTree tree;
        tree.Reset(QStringLiteral("P"));
        tree.AddFile(nullptr, QStringLiteral("b.txt"), QStringLiteral("/b.txt"));
        tree.AddFile(nullptr, QStringLiteral("a.txt"), QStringLiteral("/a.txt"));
        tree.AddFolder(nullptr, QStringLiteral("Z"));
        tree.AddFolder(nullptr, QStringLiteral("m"));
        TProjectTree::SortChildren(tree.Root());
        QCOMPARE(Children(tree.Root()), QStringLiteral("m Z a.txt b.txt"));
    }

    // Removing the root is ignored, leaving P, f, in and out, 4 nodes; removing f takes "in" with
    // it, and FindFile no longer finds it.
    void RemovingAFolderTakesOnlyItsSubtree()
    {
        TProjectTree tree;
        tree.Reset(QStringLiteral("P"));
        TProjectNode* folder = tree.AddFolder(nullptr, QStringLiteral("f"));
        tree.AddFile(folder, QStringLiteral("in"), QStringLiteral("/in"));
        tree.AddFile(nullptr, QStringLiteral("out"), QStringLiteral("/out"));
        tree.Remove(tree.Root());
        QCOMPARE(tree.NodeCount(), 4);
        tree.Remove(folder);
        QCOMPARE(Shape(tree), QStringLiteral("0+P 1:out"));
        QVERIFY(!tree.FindFile(QStringLiteral("/in")));
    }

    // Three missing files follow one another under f, so removing one must not skip the next; the
    // predicate decides which paths exist, the return value counts the removed files, and f stays
    // with kept2.
    void RemoveInvalidTakesConsecutiveMissingFiles()
    {
        QTemporaryDir dir;
        Touch(dir.filePath(QStringLiteral("kept1")));
        Touch(dir.filePath(QStringLiteral("kept2")));
        TProjectTree tree;
        tree.Reset(QStringLiteral("P"));
        TProjectNode* folder = tree.AddFolder(nullptr, QStringLiteral("f"));
        tree.AddFile(nullptr, QStringLiteral("kept1"), dir.filePath(QStringLiteral("kept1")));
        for (const char* name : {"gone1", "gone2", "gone3"})
            tree.AddFile(folder, QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name)));
        tree.AddFile(folder, QStringLiteral("kept2"), dir.filePath(QStringLiteral("kept2")));
        QCOMPARE(tree.RemoveInvalid([](const QString& p) { return QFileInfo::exists(p); }), 3);
        // f was added before kept1, so it keeps its place ahead of it.
        QCOMPARE(Shape(tree), QStringLiteral("0+P 1+f 2:kept2 1:kept1"));
    }

    // Dropped onto a folder a node becomes its first child, onto a file it goes before that file
    // in the file's parent, and onto the root it becomes the root's first child; moving the root,
    // or a folder onto a node inside it, is refused, returns false and leaves the tree as it was.
    void MoveFollowsTheDropRule_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("shape");
        QTest::newRow("onto a folder: its first child") << "c" << "f" << true << "0+P 1+f 2:c 2:a 1:b";
        QTest::newRow("onto a file: before it") << "b" << "a" << true << "0+P 1+f 2:b 2:a 1:c";
        QTest::newRow("folder into itself") << "f" << "a" << false << "0+P 1+f 2:a 1:b 1:c";
        QTest::newRow("the root") << "P" << "f" << false << "0+P 1+f 2:a 1:b 1:c";
        QTest::newRow("onto the root") << "a" << "P" << true << "0+P 1:a 1+f 1:b 1:c";
    }
    void MoveFollowsTheDropRule()
    {
        QFETCH(QString, node);
        QFETCH(QString, target);
        QFETCH(bool, moved);
        QFETCH(QString, shape);
        TProjectTree tree;
        tree.Reset(QStringLiteral("P"));
        TProjectNode* f = tree.AddFolder(nullptr, QStringLiteral("f"));
        tree.AddFile(f, QStringLiteral("a"), QStringLiteral("/a"));
        tree.AddFile(nullptr, QStringLiteral("b"), QStringLiteral("/b"));
        tree.AddFile(nullptr, QStringLiteral("c"), QStringLiteral("/c"));
        // NodeAt walks depth-first indexes from 0, so the first node with the given text is
        // returned, or null when none has it.
        const auto find = [&tree](const QString& text) {
            for (int i = 0; i < tree.NodeCount(); ++i)
                if (tree.NodeAt(i)->Text == text)
                    return tree.NodeAt(i);
            return static_cast<TProjectNode*>(nullptr);
        };
        QCOMPARE(tree.Move(find(node), find(target)), moved);
        QCOMPARE(Shape(tree), shape);
    }

    // The fixture's depth-first order is Sample*, src, main.c, lib, util.h, readme.txt, so util.h
    // is index 4; IndexOf undoes NodeAt, and indexes outside 0 to 5 give null.
    void IndexesCountDepthFirst()
    {
        TProjectTree tree;
        tree.FromRecords(ProjectFromBytes(Fixture(QStringLiteral("sample.tpf"))).Records);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(tree.IndexOf(tree.NodeAt(i)), i);
        QCOMPARE(tree.NodeAt(4)->Text, QStringLiteral("util.h"));
        QVERIFY(!tree.NodeAt(6));
        QVERIFY(!tree.NodeAt(-1));
    }

    // Entries whose names start with a dot are left out, files and folders alike, so nothing under
    // .git appears; folders come before files, names keep their case on disk, and "a.c" precedes
    // "Readme.TXT" because case is ignored.
    void ImportKeepsNamesAsOnDiskAndSkipsDotNames()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("Sub/deep"));
        QDir(dir.path()).mkpath(QStringLiteral(".git"));
        Touch(dir.filePath(QStringLiteral("Readme.TXT")));
        Touch(dir.filePath(QStringLiteral("a.c")));
        Touch(dir.filePath(QStringLiteral(".hidden")));
        Touch(dir.filePath(QStringLiteral(".git/config")));
        Touch(dir.filePath(QStringLiteral("Sub/x.h")));
        Touch(dir.filePath(QStringLiteral("Sub/deep/y.h")));
        // ImportFolder returns a node whose children are the folder's entries; AttachChildren
        // moves those children under the root, which is why the imported node itself does not show
        // in the shape.
        std::unique_ptr<TProjectNode> imported = ImportFolder(dir.path());
        TProjectTree tree;
        tree.Reset(QStringLiteral("P"));
        tree.AttachChildren(nullptr, std::move(imported));
        QCOMPARE(Shape(tree), QStringLiteral("0+P 1+Sub 2+deep 3:y.h 2:x.h 1:a.c 1:Readme.TXT"));
        // The path is the file's own, so the file is found by it.
        TProjectNode* readme = tree.FindFile(dir.filePath(QStringLiteral("Readme.TXT")));
        // The stored path is the file's own path on disk, so FindFile with it succeeds and the
        // file exists.
        QVERIFY(readme);
        QVERIFY(QFileInfo::exists(readme->Path));
        // A set cancel flag stops the walk.
        std::atomic_bool cancel{true};
        // With the flag already set, the walk still returns a node, one with no children.
        QCOMPARE(int(ImportFolder(dir.path(), &cancel)->Children.size()), 0);
    }
};

QUILL_CORE_TEST_MAIN(TTestProjectFile)
#include "tst_project_file.moc"
