// The file browser's entries: what a folder lists, in which order, and the folder lists.
#include "quill_test.h"
#include "core/panels/browser_favorites.h"
#include "core/panels/file_browser_items.h"
#include "core/settings/mem_ini_file.h"

#include <unistd.h>

namespace {

TFileBrowserItem Folder(const QString& name)
{
    TFileBrowserItem item;
    item.Caption = name;
    item.isFolder = true;
    item.FilePath = QStringLiteral("/r/") + name;
    return item;
}

// FileType is the name from its last dot on, dot included; only the day of month varies, so dates
// order by day.
TFileBrowserItem File(const QString& name, qint64 size, int day)
{
    TFileBrowserItem item;
    item.Caption = name;
    item.FilePath = QStringLiteral("/r/") + name;
    item.FileType = name.mid(name.lastIndexOf(u'.'));
    item.FileSize = size;
    item.FileDate = QDateTime(QDate(2024, 3, day), QTime(12, 0));
    return item;
}

QStringList Names(const QList<TFileBrowserItem>& items)
{
    QStringList out;
    for (const TFileBrowserItem& i : items)
        out << i.Caption;
    return out;
}

// QVERIFY inside this helper only leaves the helper, so a failed open does not stop the calling
// test.
void Touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TTestFileBrowserItems : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void Order_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("names");
        // Folders come first; names compare ignoring ASCII case, so "Apps" precedes "bin" and
        // "a.TXT" precedes "B.c".
        QTest::newRow("name ascending: folders first, ASCII case aside")
            << int(bsName) << false
            << QStringList{QStringLiteral("Apps"), QStringLiteral("bin"), QStringLiteral("a.TXT"), QStringLiteral("B.c"),
                           QStringLiteral("big.iso"), QStringLiteral("z.log")};
        // Descending reverses the files and puts them before the folders, which keep ascending
        // name order.
        QTest::newRow("name descending: files first, folders stay ascending")
            << int(bsName) << true
            << QStringList{QStringLiteral("z.log"), QStringLiteral("big.iso"), QStringLiteral("B.c"), QStringLiteral("a.TXT"),
                           QStringLiteral("Apps"), QStringLiteral("bin")};
        // Folders first, then the sizes 10, 20, 300 and 4 GB + 1 byte.
        QTest::newRow("size ascending, a size past 4 GB counted whole")
            << int(bsSize) << false
            << QStringList{QStringLiteral("Apps"), QStringLiteral("bin"), QStringLiteral("z.log"), QStringLiteral("B.c"),
                           QStringLiteral("a.TXT"), QStringLiteral("big.iso")};
        // Under size-descending, the folders also reverse and come after the files.
        QTest::newRow("size descending: folders descending too")
            << int(bsSize) << true
            << QStringList{QStringLiteral("big.iso"), QStringLiteral("a.TXT"), QStringLiteral("B.c"), QStringLiteral("z.log"),
                           QStringLiteral("bin"), QStringLiteral("Apps")};
        // Files order by day of month: 1, 2, 3, 9.
        QTest::newRow("date ascending, later is greater")
            << int(bsDate) << false
            << QStringList{QStringLiteral("Apps"), QStringLiteral("bin"), QStringLiteral("big.iso"), QStringLiteral("a.TXT"),
                           QStringLiteral("z.log"), QStringLiteral("B.c")};
        // Types are ".c", ".iso", ".log" and ".TXT"; with case ignored, ".TXT" sorts last.
        QTest::newRow("type ascending, ASCII case aside")
            << int(bsType) << false
            << QStringList{QStringLiteral("Apps"), QStringLiteral("bin"), QStringLiteral("B.c"), QStringLiteral("big.iso"),
                           QStringLiteral("z.log"), QStringLiteral("a.TXT")};
    }
    void Order()
    {
        QFETCH(int, key);
        QFETCH(bool, descending);
        QFETCH(QStringList, names);
        // 4 GB + 1 byte: its low 32 bits alone would make it the smallest file.
        QList<TFileBrowserItem> items = {File(QStringLiteral("z.log"), 10, 3),          Folder(QStringLiteral("bin")),
                                         File(QStringLiteral("big.iso"), 4294967297LL, 1), File(QStringLiteral("a.TXT"), 300, 2),
                                         Folder(QStringLiteral("Apps")),                File(QStringLiteral("B.c"), 20, 9)};
        // The key travels through the data table as an int and is cast back here.
        const TBrowserOrder order{TBrowserSortKey(key), descending};
        QList<TFileBrowserItem> sorted = items;
        SortBrowserItems(sorted, order);
        QCOMPARE(Names(sorted), names);
        // The pairwise comparison agrees with the sorted level.
        for (int i = 1; i < sorted.size(); ++i)
            QVERIFY2(CompareBrowserItems(sorted[i - 1], sorted[i], order) <= 0, qPrintable(sorted[i].Caption));
    }

    void ListsFolderByFilterWithoutHiddenEntries_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("names");
        // Folders are listed whatever the filter; the hidden ".git" folder never is.
        const QStringList folders = {QStringLiteral("empty"), QStringLiteral("hiddenonly"), QStringLiteral("sub")};
        QTest::newRow("no filter lists every file")
            << QString() << folders + QStringList{QStringLiteral("a.txt"), QStringLiteral("b.log"), QStringLiteral("c.cpp"), QStringLiteral("Makefile")};
        QTest::newRow("star dot star also lists names without a dot")
            << QStringLiteral("*.*") << folders + QStringList{QStringLiteral("a.txt"), QStringLiteral("b.log"), QStringLiteral("c.cpp"), QStringLiteral("Makefile")};
        QTest::newRow("two patterns, either matches")
            << QStringLiteral("*.txt;*.log") << folders + QStringList{QStringLiteral("a.txt"), QStringLiteral("b.log")};
        // Blanks around patterns are trimmed, and the empty pattern after ';' adds no match.
        QTest::newRow("blanks around patterns") << QStringLiteral(" *.cpp ; ") << folders + QStringList{QStringLiteral("c.cpp")};
        QTest::newRow("nothing matches: folders only") << QStringLiteral("*.zip") << folders;
    }
    void ListsFolderByFilterWithoutHiddenEntries()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        const QString root = dir.path();
        // The hidden folder, the hidden file and a folder holding only a hidden file check that
        // dot entries stay out of the list.
        for (const char* d : {"empty", "hiddenonly", "sub", ".git"})
            QVERIFY(QDir(root).mkdir(QString::fromLatin1(d)));
        for (const char* f : {"a.txt", "b.log", "c.cpp", "Makefile", ".secret.txt", "sub/inner.txt", "hiddenonly/.x"})
            Touch(root + u'/' + QString::fromLatin1(f));
        bool readable = false;
        // The defaulted arguments pass no cancel check, no hand-over callback and a hand-over size
        // of 0; readable reports whether the folder could be listed.
        const QList<TFileBrowserItem> items = ListBrowserFolder(root, filter, TBrowserOrder{}, {}, {}, 0, &readable);
        QVERIFY(readable);
        QCOMPARE(Names(items), names);
        for (const TFileBrowserItem& item : items) {
            QCOMPARE(item.FilePath, root + u'/' + item.Caption);
            // Only a folder with a visible entry gets an expander.
            QCOMPARE(item.Expandable, item.Caption == QLatin1String("sub"));
        }
    }

    void FileFactsAreRead()
    {
        QTemporaryDir dir;
        Touch(dir.filePath(QStringLiteral("five.txt")), "12345");
        QFile big(dir.filePath(QStringLiteral("sparse.bin")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // A sparse file of 5 GB: the size must not wrap at 32 bits.
        if (!big.resize(5LL << 30))
            QSKIP("the file system cannot hold a sparse 5 GB file");
        big.close();
        // The default order sorts by name ascending, so "five.txt" comes before "sparse.bin".
        const QList<TFileBrowserItem> items = ListBrowserFolder(dir.path(), QString(), TBrowserOrder{});
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].Caption, QStringLiteral("five.txt"));
        QCOMPARE(items[0].FileType, QStringLiteral(".txt"));
        QCOMPARE(items[0].FileSize, 5);
        // The date is the file's last-modified time, as QFileInfo reports it.
        QCOMPARE(items[0].FileDate, QFileInfo(dir.filePath(QStringLiteral("five.txt"))).lastModified());
        QCOMPARE(items[1].FileSize, 5LL << 30);
    }

    void UnreadableFolderGivesNothing()
    {
        bool readable = true;
        // A folder that does not exist yields no items and clears readable.
        QVERIFY(ListBrowserFolder(QStringLiteral("/no/such/folder"), QString(), TBrowserOrder{}, {}, {}, 0, &readable).isEmpty());
        QVERIFY(!readable);
        if (::geteuid() == 0)
            return; // permissions do not stop the superuser
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("closed")));
        Touch(dir.filePath(QStringLiteral("closed/a.txt")));
        // With only the owner's write bit left, the folder cannot be read, so listing it must
        // fail.
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("closed")), QFileDevice::WriteOwner));
        QVERIFY(ListBrowserFolder(dir.filePath(QStringLiteral("closed")), QString(), TBrowserOrder{}, {}, {}, 0, &readable).isEmpty());
        QVERIFY(!readable);
        // Restores the permissions so that QTemporaryDir can remove the folder.
        QFile::setPermissions(dir.filePath(QStringLiteral("closed")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void EarlyHandOversAreSortedAndCancelStops()
    {
        QTemporaryDir dir;
        // Names f39 down to f00 are created in reverse; zero-padding to two digits makes string
        // order equal numeric order.
        for (int i = 0; i < 40; ++i)
            Touch(dir.filePath(QStringLiteral("f%1.txt").arg(39 - i, 2, 10, QLatin1Char('0'))));
        QList<int> sizes;
        bool sortedEachTime = true;
        const QList<TFileBrowserItem> all = ListBrowserFolder(
            dir.path(), QString(), TBrowserOrder{}, {},
            [&](const QList<TFileBrowserItem>& sofar) {
                sizes << int(sofar.size());
                QStringList names = Names(sofar);
                QStringList expected = names;
                expected.sort();
                sortedEachTime = sortedEachTime && names == expected;
            },
            2);
        QCOMPARE(all.size(), 40);
        // With a hand-over size of 2, the callback saw lists of 2 and then 16 entries before the
        // complete list of 40 was returned.
        QCOMPARE(sizes, (QList<int>{2, 16}));
        QVERIFY(sortedEachTime);
        int asked = 0;
        // The cancel check is asked repeatedly; it answers true on its sixth call, which leaves
        // five entries.
        const QList<TFileBrowserItem> some = ListBrowserFolder(dir.path(), QString(), TBrowserOrder{}, [&] { return ++asked > 5; });
        QCOMPARE(some.size(), 5);
    }

    void FolderPaths()
    {
        QCOMPARE(WithTrailingSeparator(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
        // Repeated trailing separators collapse into one.
        QCOMPARE(WithTrailingSeparator(QStringLiteral("/a/b//")), QStringLiteral("/a/b/"));
        QCOMPARE(WithTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
        // The parent keeps its trailing separator.
        QCOMPARE(BrowserParentFolder(QStringLiteral("/usr/share/")), QStringLiteral("/usr/"));
        QCOMPARE(BrowserParentFolder(QStringLiteral("/usr/")), QStringLiteral("/"));
        // Go Up at the root of the file system keeps the root.
        QCOMPARE(BrowserParentFolder(QStringLiteral("/")), QStringLiteral("/"));
        QCOMPARE(PathPartsBelow(QStringLiteral("/w/"), QStringLiteral("/w/src/app/x.c")),
                 (QStringList{QStringLiteral("src"), QStringLiteral("app"), QStringLiteral("x.c")}));
        // A base without a trailing separator and a path with one still give just "src".
        QCOMPARE(PathPartsBelow(QStringLiteral("/w"), QStringLiteral("/w/src/")), QStringList{QStringLiteral("src")});
        // "/wx" shares the text prefix of "/w" but is not inside it.
        QVERIFY(PathPartsBelow(QStringLiteral("/w/"), QStringLiteral("/wx/src")).isEmpty());
        QVERIFY(PathPartsBelow(QStringLiteral("/w/"), QStringLiteral("/w/")).isEmpty());
#ifndef Q_OS_WIN
        // Folders whose names differ in case are different folders here.
        QVERIFY(PathPartsBelow(QStringLiteral("/w/"), QStringLiteral("/W/src")).isEmpty());
#endif
    }

    // Both lists put the newest folder first, and trailing separators are ignored when matching.
    void FavoriteAndHistoryFolders()
    {
        QStringList favorites = {QStringLiteral("/a"), QStringLiteral("/b")};
        // "/b/" matches the existing "/b", which moves to the front and keeps its stored form.
        AddFavoriteFolder(favorites, QStringLiteral("/b/"));
        QCOMPARE(favorites, (QStringList{QStringLiteral("/b"), QStringLiteral("/a")}));
        for (int i = 0; i < 60; ++i)
            AddFavoriteFolder(favorites, QStringLiteral("/f%1").arg(i));
        // Sixty additions overflow the cap, so the list holds FavoriteFoldersMax entries with the
        // newest first.
        QCOMPARE(favorites.size(), FavoriteFoldersMax);
        QCOMPARE(favorites.first(), QStringLiteral("/f59"));

        QStringList history;
        // A folder that is already a favourite, matched here despite the trailing separator, is
        // not added to history.
        AddHistoryFolder(history, favorites, QStringLiteral("/f59/"));
        QVERIFY(history.isEmpty());
        AddHistoryFolder(history, favorites, QStringLiteral("/x"));
        AddHistoryFolder(history, favorites, QStringLiteral("/y"));
        // Visiting "/x" again moves it to the front instead of adding a duplicate.
        AddHistoryFolder(history, favorites, QStringLiteral("/x"));
        QCOMPARE(history, (QStringList{QStringLiteral("/x"), QStringLiteral("/y")}));
#ifndef Q_OS_WIN
        // A favourite that differs only in case is another folder: the visit is remembered.
        AddHistoryFolder(history, favorites, QStringLiteral("/F59"));
        QCOMPARE(history.first(), QStringLiteral("/F59"));
#endif
        for (int i = 0; i < 20; ++i)
            AddHistoryFolder(history, favorites, QStringLiteral("/h%1").arg(i));
        // The history is capped at FolderHistoryMax, with the newest visit first.
        QCOMPARE(history.size(), FolderHistoryMax);
        QCOMPARE(history.first(), QStringLiteral("/h19"));
    }

    void FavoriteFilesKeepTheirOrderAndBlanks()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("q.settings"));
        const QStringList files = {QStringLiteral("/w/z.txt"), QStringLiteral(" /w/lead blank.txt"), QStringLiteral("/w/a.txt")};
        {
            // The inner scope ends this object before the file is opened again; UpdateFile writes
            // it to disk.
            TMemIniFile ini(file);
            WriteFavoriteFiles(ini, QStringList{QStringLiteral("/old/1"), QStringLiteral("/old/2"), QStringLiteral("/old/3"),
                                                QStringLiteral("/old/4")});
            // The second write has three entries after four, so the leftover key "3" must go.
            WriteFavoriteFiles(ini, files);
            QVERIFY(ini.UpdateFile());
        }
        const TMemIniFile ini(file);
        QCOMPARE(ReadFavoriteFiles(ini), files);
        // Each value is stored with a leading '~', so a path starting with a blank keeps that
        // blank when read back.
        QCOMPARE(ini.ReadString(QStringLiteral("FavoriteFiles"), QStringLiteral("0"), QString()), QStringLiteral("~/w/z.txt"));
        QVERIFY(!ini.ValueExists(QStringLiteral("FavoriteFiles"), QStringLiteral("3")));
    }
};

QUILL_CORE_TEST_MAIN(TTestFileBrowserItems)
#include "tst_file_browser_items.moc"
