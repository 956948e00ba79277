// The side panels' orders and texts: shortened paths, the open-documents rows and groups, the
// bookmark rows and their header, the bookmark button's entries.
#include "quill_test.h"
#include "core/panels/bookmark_rows.h"
#include "core/panels/open_documents_order.h"
#include "core/panels/path_shortening.h"

namespace {

// One character, one unit of width.
int Chars(const QString& text)
{
    // Passed to ShortenPath as its width measure, so every width in the rows below is a count of
    // UTF-16 units: "C:\...\beta\gamma\f.txt" measures 23 and so fits a width of 24.
    return int(text.size());
}

// Collects the captions in row order, so a whole sorted list is compared in one QCOMPARE and a
// wrong order shows as a list difference.
QStringList Captions(const QList<TTagRec>& rows)
{
    QStringList out;
    for (const TTagRec& r : rows)
        out << r.Caption;
    return out;
}

// Builds one row per text with handles 1, 2, 3 and so on; types may be shorter than texts, and
// every row past the end of types gets an empty type.
QList<TTagRec> Docs(const QStringList& texts, const QStringList& types = {})
{
    QList<TTagRec> rows;
    for (int i = 0; i < texts.size(); ++i)
        rows << TagRecFromText(i + 1, texts[i], i < types.size() ? types[i] : QString());
    return rows;
}

} // namespace

class TTestPanelOrders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Texts compare by a language's rules, which the C locale does not have.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The backslash path measures 25, one more than the width of 24, and each narrower width
    // removes one more piece: the first folder turns into "...", then the dots take each following
    // folder, then the drive goes, and last the dots themselves, leaving the file name even when
    // it is still too wide.
    void ShortenPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        const QString win = QStringLiteral("C:\\alpha\\beta\\gamma\\f.txt");
        QTest::newRow("fits as it is") << win << 100 << win;
        QTest::newRow("first folder becomes dots") << win << 24 << QStringLiteral("C:\\...\\beta\\gamma\\f.txt");
        QTest::newRow("dots then replace the next folder") << win << 20 << QStringLiteral("C:\\...\\gamma\\f.txt");
        QTest::newRow("all folders cut") << win << 15 << QStringLiteral("C:\\...\\f.txt");
        QTest::newRow("then the drive goes") << win << 10 << QStringLiteral("...\\f.txt");
        QTest::newRow("the file name alone at last") << win << 6 << QStringLiteral("f.txt");
        QTest::newRow("the file name is never cut") << win << 2 << QStringLiteral("f.txt");
        // The slash path measures 23: at 22 "/.../user/src/main.cpp" is exactly 22 and fits, at 17
        // "/.../src/main.cpp" is exactly 17, and at 10 even "/.../main.cpp" at 13 is too wide, so
        // only the name stays.
        const QString unix = QStringLiteral("/home/user/src/main.cpp");
        QTest::newRow("slash path, first folder") << unix << 22 << QStringLiteral("/.../user/src/main.cpp");
        QTest::newRow("slash path, two folders") << unix << 17 << QStringLiteral("/.../src/main.cpp");
        QTest::newRow("slash path, name alone") << unix << 10 << QStringLiteral("main.cpp");
        // With no separator there is nothing to cut, so a name wider than the width comes back
        // unchanged.
        QTest::newRow("a name without folder") << QStringLiteral("Untitled1") << 3 << QStringLiteral("Untitled1");
        // Without a root the first folder itself becomes the dots: ".../def/x" measures 9, over 7,
        // so the next step leaves ".../x" at 5.
        QTest::newRow("relative path") << QStringLiteral("abc/def/x") << 7 << QStringLiteral(".../x");
    }
    void ShortenPath()
    {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(QString, shown);
        // The leading "::" reaches the free function rather than this slot of the same name.
        QCOMPARE(::ShortenPath(path, width, Chars), shown);
    }

    // A trailing "*" stays on the shown caption but is stripped from FilePath and sets Modified;
    // the handle is the first argument as given.
    void RowTextCarriesTheModifiedMark()
    {
        const TTagRec modified = TagRecFromText(7, QStringLiteral("/w/src/x.txt*"), QStringLiteral("Text"));
        QCOMPARE(modified.Caption, QStringLiteral("x.txt*"));
        QCOMPARE(modified.FilePath, QStringLiteral("/w/src/x.txt"));
        QCOMPARE(modified.Handle, 7);
        QVERIFY(modified.Modified);
        // A text with no folder part, such as an untitled document, is not marked modified and
        // gives an empty folder.
        const TTagRec untitled = TagRecFromText(8, QStringLiteral("Untitled1"), QString());
        QCOMPARE(untitled.Caption, QStringLiteral("Untitled1"));
        QVERIFY(!untitled.Modified);
        QCOMPARE(DocumentFolder(untitled.FilePath), QString());
        QCOMPARE(DocumentFolder(QStringLiteral("/w/src/x.txt")), QStringLiteral("/w/src"));
    }

    // The mode travels as an int because it fills a QTest column; separators are row indices in
    // the sorted list, each the first row of a group that gets a line above it.
    void SortOpenDocuments_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("separators");
        const QStringList texts = {QStringLiteral("/z/one.c"), QStringLiteral("/a/Two.txt*"), QStringLiteral("Untitled1"),
                                   QStringLiteral("/a/three.c"), QStringLiteral("Untitled2")};
        const QStringList types = {QStringLiteral("C source"), QStringLiteral("Text"), QString(), QStringLiteral("C source"), QString()};
        QTest::newRow("document order leaves the tabs' order") << texts << types << int(wsOrder) << QStringList{
            QStringLiteral("one.c"), QStringLiteral("Two.txt*"), QStringLiteral("Untitled1"), QStringLiteral("three.c"),
            QStringLiteral("Untitled2")} << QList<int>{};
        QTest::newRow("name ignores ASCII case, no separators")
            << texts << types << int(wsName)
            << QStringList{QStringLiteral("one.c"), QStringLiteral("three.c"), QStringLiteral("Two.txt*"),
                           QStringLiteral("Untitled1"), QStringLiteral("Untitled2")}
            << QList<int>{};
        // By path the empty folders come first, then /a, then /z; inside /a "Two.txt*" stays
        // before "three.c" as in the input, though by name it would follow, and the only line is
        // at row 4 because none is drawn between the empty group and the first folder group.
        QTest::newRow("path groups, none after the empty folders")
            << texts << types << int(wsPath)
            << QStringList{QStringLiteral("Untitled1"), QStringLiteral("Untitled2"), QStringLiteral("Two.txt*"),
                           QStringLiteral("three.c"), QStringLiteral("one.c")}
            << QList<int>{4};
        // By type the two empty types lead, the two "C source" rows keep their input order, and
        // "Text" starts its group at row 4.
        QTest::newRow("type groups, none after the empty types")
            << texts << types << int(wsType)
            << QStringList{QStringLiteral("Untitled1"), QStringLiteral("Untitled2"), QStringLiteral("one.c"),
                           QStringLiteral("three.c"), QStringLiteral("Two.txt*")}
            << QList<int>{4};
        // Three folders give groups /a (row 0), /b (rows 1 and 2, "2" before "4" as in the input)
        // and /c (row 3); every group after the first gets a line, so the list is {1, 3}.
        QTest::newRow("path groups, one line above each later group")
            << QStringList{QStringLiteral("/c/1"), QStringLiteral("/b/2"), QStringLiteral("/a/3"), QStringLiteral("/b/4")}
            << QStringList{} << int(wsPath)
            << QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("1")}
            << QList<int>{1, 3};
        QTest::newRow("names follow the locale, not the code points")
            << QStringList{QStringLiteral("/d/fig.txt"), QStringLiteral("/d/\u00e9lan.txt"), QStringLiteral("/d/eagle.txt")}
            << QStringList{} << int(wsName)
            << QStringList{QStringLiteral("eagle.txt"), QStringLiteral("\u00e9lan.txt"), QStringLiteral("fig.txt")}
            << QList<int>{};
    }
    void SortOpenDocuments()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, types);
        QFETCH(int, mode);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, separators);
        QList<TTagRec> rows = Docs(texts, types);
        // SortOpenDocuments reorders rows in place and returns only the separator rows, so
        // captions and lines are checked separately.
        const QList<int> lines = ::SortOpenDocuments(rows, TWorkspaceSortMode(mode));
        QCOMPARE(Captions(rows), captions);
        QCOMPARE(lines, separators);
    }

    // A fresh sort starts on the context column ascending; a second click on the same column turns
    // it descending, and here the click that moves to another column leaves it ascending again.
    void HeaderClicksAlternateFromAscending()
    {
        TBookmarkSort sort;
        QCOMPARE(sort.Column, bcContext);
        QVERIFY(sort.Ascending);
        sort.HeaderClicked(bcLine);
        QCOMPARE(sort.Column, bcLine);
        QVERIFY(sort.Ascending);
        sort.HeaderClicked(bcLine);
        QVERIFY(!sort.Ascending);
        // The flag is one for the whole header: the next column starts where it stands.
        sort.HeaderClicked(bcDocument);
        QCOMPARE(sort.Column, bcDocument);
        QVERIFY(sort.Ascending);
    }

    // The rows hold paragraphs 5 and 40 under one path and 2 and 9 under another, so each column
    // puts them in a different order.
    void SortBookRows_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<int>>("paragraphs");
        // Line order is the Paragraph number alone, 2, 5, 9, 40, and its exact reverse when
        // descending.
        QTest::newRow("line ascending") << int(bcLine) << true << QList<int>{2, 5, 9, 40};
        QTest::newRow("line descending") << int(bcLine) << false << QList<int>{40, 9, 5, 2};
        // Context: "  beta" (untrimmed, a blank sorts first), "Alpha", "alpha", "gamma".
        QTest::newRow("context by the untrimmed text") << int(bcContext) << true << QList<int>{9, 5, 40, 2};
        // The /a/x.c rows (5, 40) come before the /b/y.c rows, and within each path the rows keep
        // their given order, so 2 stays before 9.
        QTest::newRow("document, equal paths keep their order") << int(bcDocument) << true << QList<int>{5, 40, 2, 9};
    }
    void SortBookRows()
    {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QList<int>, paragraphs);
        // Each row is a paragraph, its text, its document's path and a fourth integer; the given
        // order is already right for the document column, which therefore shows that equal paths
        // are not reordered.
        QList<TBookData> rows = {{5, QStringLiteral("alpha"), QStringLiteral("/a/x.c"), 1},
                                 {40, QStringLiteral("Alpha"), QStringLiteral("/a/x.c"), 1},
                                 {2, QStringLiteral("gamma"), QStringLiteral("/b/y.c"), 2},
                                 {9, QStringLiteral("  beta"), QStringLiteral("/b/y.c"), 2}};
        TBookmarkSort sort;
        // The column and direction are set directly here, without going through HeaderClicked.
        sort.Column = TBookColumn(column);
        sort.Ascending = ascending;
        ::SortBookRows(rows, sort);
        QList<int> got;
        for (const TBookData& r : rows)
            got << r.Paragraph;
        QCOMPARE(got, paragraphs);
    }

    // No count is shown for zero; any other count follows the word in parentheses.
    void BookmarksCaptionCounts()
    {
        QCOMPARE(BookmarksCaption(0), QStringLiteral("Bookmarks"));
        QCOMPARE(BookmarksCaption(1), QStringLiteral("Bookmarks (1)"));
        QCOMPARE(BookmarksCaption(12), QStringLiteral("Bookmarks (12)"));
    }

    // The item joins the file name, " - ", the line shown one-based in parentheses (index 9
    // becomes 10) and the trimmed text; up to 100 characters stay whole, while a longer text keeps
    // its first 100 plus " ..." and the hint receives the full text.
    void BookmarkMenuText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("hint");
        const QString hundred(100, u'x');
        QTest::newRow("trimmed text after the line") << QStringLiteral("  int main()  ")
                                                     << QStringLiteral("main.c - (10) int main()") << QString();
        QTest::newRow("100 characters stay whole") << hundred << QStringLiteral("main.c - (10) ") + hundred << QString();
        QTest::newRow("101 characters are cut, the hint holds them")
            << hundred + u'y' << QStringLiteral("main.c - (10) ") + hundred + QStringLiteral(" ...") << hundred + u'y';
    }
    void BookmarkMenuText()
    {
        QFETCH(QString, text);
        QFETCH(QString, item);
        QFETCH(QString, hint);
        // Starting from a non-empty value proves that the call clears the hint when nothing is
        // cut, instead of leaving it untouched.
        QString gotHint = QStringLiteral("stale");
        QCOMPARE(::BookmarkMenuText(QStringLiteral("/w/src/main.c"), 9, text, &gotHint), item);
        QCOMPARE(gotHint, hint);
    }
};

QUILL_CORE_TEST_MAIN(TTestPanelOrders)
#include "tst_panel_orders.moc"
