/*
 * Checks indent detection, the navigation history and the texts for the status panels and the
 * window title. The navigation tests run against an in-memory document of lines that implements
 * INavigationHost. It hands out numbered trackers for positions and shifts them when a whole line
 * is inserted, so the tests can see that history entries stay at their places after edits. Each
 * navigation test builds its own document and history, and clearing a history is expected to hand
 * every tracker back to the document.
 */
#include "quill_test.h"
#include "core/text/indent_detection.h"
#include "core/shell/navigation_history.h"
#include "core/shell/status_texts.h"

#include <QMap>

namespace {

// A document of lines with trackers that follow whole-line insertions, enough to check
// that the history keeps to its places.
class TFakeDocument : public INavigationHost
{
public:
    explicit TFakeDocument(int lines)
    {
        for (int i = 0; i < lines; ++i)
            Lines << QStringLiteral("  line %1  ").arg(i + 1);
    }
    // Each earlier line counts its length plus one for its line break, so Start(2) is 22 while the
    // lines are 10 long.
    int Start(int paragraph) const
    {
        int pos = 0;
        for (int i = 0; i < paragraph; ++i)
            pos += int(Lines.at(i).size()) + 1;
        return pos;
    }
    // Trackers at or after the insertion point move by the new line's length plus its break;
    // earlier ones stay where they are.
    void InsertLineBefore(int paragraph, const QString& text)
    {
        const int at = Start(paragraph);
        Lines.insert(paragraph, text);
        for (int& p : Trackers)
            if (p >= at)
                p += int(text.size()) + 1;
    }
    int AddTracker(int position) override
    {
        // Ids count up from 1 and are never reused.
        Trackers.insert(++LastId, position);
        return LastId;
    }
    void RemoveTracker(int id) override { Trackers.remove(id); }
    // Unknown ids give -1.
    int TrackerPosition(int id) const override { return Trackers.value(id, -1); }
    // A position past the end belongs to the last paragraph, and an empty document gives -1.
    int ParagraphFromPosition(int position) const override
    {
        int pos = 0;
        for (int i = 0; i < Lines.size(); ++i) {
            pos += int(Lines.at(i).size()) + 1;
            if (position < pos)
                return i;
        }
        return int(Lines.size()) - 1;
    }
    QString ParagraphString(int paragraph) const override { return Lines.value(paragraph); }

    QStringList Lines;
    QMap<int, int> Trackers;
    int LastId = 0;
};

// The current entry gets a leading star, so the order and the current mark are compared in one
// list.
QStringList Captions(const QList<TNavigationEntry>& entries)
{
    QStringList list;
    for (const TNavigationEntry& e : entries)
        list << (e.Current ? QStringLiteral("*") : QString()) + e.Caption;
    return list;
}

} // namespace

class TTestFrameEngines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void IndentDetection_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("autoDetect");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("spaces");
        QStringList fourSpaces;
        for (int i = 0; i < 40; ++i)
            fourSpaces << QStringLiteral("void f%1() {").arg(i) << QStringLiteral("    if (x) {")
                       << QStringLiteral("        y();") << QString() << QStringLiteral("    }") << QStringLiteral("}");
        // Twenty plain lines, one tab-indented line at index 20, then nineteen more: 40 lines in
        // all.
        QStringList tabsAfterMiddle = QStringList(20, QStringLiteral("plain"));
        tabsAfterMiddle << QStringLiteral("\tindented") << QStringList(19, QStringLiteral("plain"));
        QStringList twoSpaces;
        for (int i = 0; i < 30; ++i)
            twoSpaces << QStringLiteral("a:") << QStringLiteral("  b:") << QStringLiteral("    c");
        QStringList huge;
        // Every other line jumps 20 blanks deep.
        for (int i = 0; i < 30; ++i)
            huge << QStringLiteral("x") << QString(20, QLatin1Char(' ')) + QStringLiteral("deep");
        QTest::newRow("four spaces per level") << fourSpaces << true << 4 << true;
        QTest::newRow("tab-indented lines after the middle switch to tabs") << tabsAfterMiddle << true << 4 << false;
        QTest::newRow("two spaces per level") << twoSpaces << true << 2 << true;
        // The 20-blank step is too wide to count as a level, so the width falls back to the tab
        // stops, while spaces are still detected.
        QTest::newRow("a jump wider than 12 gives the tab stops") << huge << true << 4 << true;
        QTest::newRow("no indentation keeps the default") << QStringList(50, QStringLiteral("flat")) << true << 4 << false;
        // With detection off the result is the setting, whatever the text holds.
        QTest::newRow("detection off takes the setting") << fourSpaces << false << 4 << false;
        QTest::newRow("an empty document") << QStringList() << true << 4 << false;
        QTest::newRow("one line") << QStringList{QStringLiteral("    x")} << true << 4 << false;
    }
    void IndentDetection()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, autoDetect);
        QFETCH(int, width);
        QFETCH(bool, spaces);
        TIndentSettings settings;
        // The width that every row without a detected width falls back to.
        settings.TabStops = 4;
        settings.AutoDetect = autoDetect;
        const TIndentResult r = DetectIndent(TStringListSource(lines), settings);
        QCOMPARE(r.TabWidth, width);
        QCOMPARE(r.UseSpaces, spaces);
    }

    void NavigationAddsOnlyDistantPlaces()
    {
        TFakeDocument doc(200);
        TNavigationHistory history(doc);
        // The first place is always taken.
        QVERIFY(history.Add(doc.Start(0), false));
        QVERIFY(!history.Add(doc.Start(0) + 3, true));   // same paragraph: never
        QVERIFY(!history.Add(doc.Start(9), false));      // 9 paragraphs away: too near for a jump
        QVERIFY(history.Add(doc.Start(9), true));        // but an explicit add takes it
        // 50 paragraphs away is far enough without an explicit add.
        QVERIFY(history.Add(doc.Start(50), false));
        QCOMPARE(history.Count(), 3);
        // Index is 0-based, so the third entry is 2.
        QCOMPARE(history.Index(), 2);
        QVERIFY(!history.CanGoForward());
        QCOMPARE(history.GoBack(), doc.Start(9));
        QCOMPARE(history.GoBack(), doc.Start(0));
        QVERIFY(!history.CanGoBack());
        // Going back from the first entry fails with -1.
        QCOMPARE(history.GoBack(), -1);
        // A new place goes after the current entry; the later ones stay.
        QVERIFY(history.Add(doc.Start(120), false));
        QCOMPARE(history.Index(), 1);
        QCOMPARE(history.Count(), 4);
        // The entry for paragraph 9, now at index 2, comes next.
        QCOMPARE(history.GoForward(), doc.Start(9));
        history.Clear();
        QCOMPARE(history.Index(), -1);
        // Clearing hands every tracker back to the document.
        QVERIFY(doc.Trackers.isEmpty());
    }

    void NavigationFollowsEdits()
    {
        TFakeDocument doc(100);
        TNavigationHistory history(doc);
        history.Add(doc.Start(10), true);
        history.Add(doc.Start(60), true);
        // Inserting before paragraph 0 pushes both tracked places down one paragraph.
        doc.InsertLineBefore(0, QStringLiteral("new first line"));
        // Entry 0, added at paragraph 10, now lies at 11.
        QCOMPARE(doc.ParagraphFromPosition(history.Position(0)), 11);
        QCOMPARE(Captions(history.BackwardEntries()), (QStringList{"*(62) line 61", "(12) line 11"}));
    }

    void NavigationMenusHoldThirtyEntries()
    {
        TFakeDocument doc(2000);
        TNavigationHistory history(doc);
        // Places 20 paragraphs apart, 0 to 980, are all far enough to be added.
        for (int i = 0; i < 50; ++i)
            history.Add(doc.Start(i * 20), false);
        // Entry 9 lies at paragraph 180, which the caption shows 1-based as 181.
        history.GoTo(9);
        const QList<TNavigationEntry> back = history.BackwardEntries();
        // Entries 9 down to 0, ten in all, fit under the limit.
        QCOMPARE(back.size(), 10);
        QVERIFY(back.first().Current);
        QCOMPARE(back.first().Caption, QStringLiteral("(181) line 181"));
        const QList<TNavigationEntry> forward = history.ForwardEntries();
        // Forty entries follow, 10 to 49, and only thirty are listed.
        QCOMPARE(forward.size(), 30);
        // The farthest thirty of the forty that follow.
        QCOMPARE(forward.first().Index, 20);
        QCOMPARE(forward.last().Index, 49);
    }

    void StatusPanelsTexts()
    {
        // Each number is right-aligned in five places after its label, and the groups are four
        // blanks apart.
        QCOMPARE(CaretPositionText(1, 9, 2), QStringLiteral("Ln    1    Col    9    Ch    2"));
        QCOMPARE(CaretPositionText(12345, 1, 1), QStringLiteral("Ln 12345    Col    1    Ch    1"));
        // Without the flag the code is hexadecimal with "0x" and at least four digits; with it,
        // decimal padded to four digits.
        QCOMPARE(CharacterValueText(U'A', false), QStringLiteral("0x0041"));
        QCOMPARE(CharacterValueText(U'A', true), QStringLiteral("0065"));
        // Code points beyond four hex digits take as many digits as they need.
        QCOMPARE(CharacterValueText(U'\U0001F600', false), QStringLiteral("0x1F600"));
        QCOMPARE(LineCountText(1), QStringLiteral("1 Ln"));
        QCOMPARE(LineCountText(2), QStringLiteral("2 Lns"));
    }

    void WindowTitles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("fullPath");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("title");
        // With no document the title is the application name alone.
        QTest::newRow("no document") << "" << false << false << false << false << "Quillory";
        // A new document has no folder to show, even with full paths on.
        QTest::newRow("a new document") << "Untitled3" << false << false << true << false << "Untitled3 - Quillory";
        QTest::newRow("modified") << "a.txt" << true << false << false << true << "a.txt* - Quillory";
        // The folder follows the read-only mark only for an existing file with full paths on.
        QTest::newRow("read-only with its folder") << "a.txt" << false << true << true << true
                                                  << "a.txt - Read-Only - /src - Quillory";
    }
    void WindowTitles()
    {
        QFETCH(QString, name);
        QFETCH(bool, modified);
        QFETCH(bool, readOnly);
        QFETCH(bool, fullPath);
        QFETCH(bool, exists);
        QFETCH(QString, title);
        // Every row uses "/src" as the folder.
        QCOMPARE(WindowTitle({name, QStringLiteral("/src"), modified, readOnly, exists, fullPath}), title);
    }
};

QUILL_CORE_TEST_MAIN(TTestFrameEngines)
#include "tst_frame_engines.moc"
