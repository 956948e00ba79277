#include "quill_app_test.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "core/language/highlighter_chain.h"

#include <QMouseEvent>

namespace {

constexpr TColor Blue = 0xFF0000;  // 0x00BBGGRR
constexpr TColor Green = 0x008000;

// "int" in bold blue and /* */ comments in green, spanning lines and folding.
void Configure(THighlighterChain& chain)
{
    chain.ExHigh.Keywords().Add(QStringLiteral("int"), woWholeWordsOnly | woMatchCase, Blue, clTransparent, 0, 0, 0,
                                0, fsBold);
    chain.ExHigh.StartStopKeys().Add(QStringLiteral("/*"), QStringLiteral("*/"), 0, 0, 0, 0, 0, 0, clTransparent,
                                     Green, bfOutline, QString());
    chain.ExHigh.ReApplyKeys();
}

} // namespace

class TTestFrameHighlighter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void EditsRecolourOnlyWhatChanged()
    {
        TEditorControl editor;
        editor.LoadText(QStringLiteral("int a;\n/* one\ntwo */ int b;\nint c;"));
        TFrameHighlighter highlighter(&editor);
        Configure(highlighter.Chain());
        highlighter.FormatAll();
        QVERIFY(highlighter.IsComplete());
        QCOMPARE(editor.StyleAt(0).Foreground, QColor(0, 0, 255));
        QVERIFY(editor.StyleAt(0).FontStyle & tfBold);
        const int two = editor.ParagraphStart(2);
        QCOMPARE(editor.StyleAt(two).Foreground, QColor(0, 128, 0));
        QCOMPARE(editor.StyleAt(two + 7).Foreground, QColor(0, 0, 255)); // "int" after the comment
        // Closing the comment early turns "two" back into plain text, and the fold follows.
        editor.ReplaceRange(editor.ParagraphStart(1) + 6, 0, QStringLiteral(" */"));
        QVERIFY(editor.StyleAt(two + 3).Foreground != QColor(0, 128, 0));
        // A comment opened on the first line runs on into the next.
        editor.ReplaceRange(0, 0, QStringLiteral("/*"));
        QCOMPARE(editor.StyleAt(editor.ParagraphStart(1)).Foreground, QColor(0, 128, 0));
        // One that never closes colours everything after it.
        editor.ReplaceRange(editor.ParagraphStart(3), 0, QStringLiteral("/*"));
        highlighter.FormatAll();
        QCOMPARE(editor.StyleAt(editor.ParagraphStart(3) + 3).Foreground, QColor(0, 128, 0));
    }

    // An undo step of edits on several lines is formatted once, at its end: every line it touched.
    void UndoOfSeveralEditsRecoloursEachOfThem()
    {
        TEditorControl editor;
        editor.LoadText(QStringLiteral("int a;\n").repeated(10));
        TFrameHighlighter highlighter(&editor);
        Configure(highlighter.Chain());
        highlighter.FormatAll();
        editor.BeginUndoAction();
        editor.ReplaceRange(editor.ParagraphStart(2), 3, QStringLiteral("xxx"));
        editor.ReplaceRange(editor.ParagraphStart(7), 3, QStringLiteral("yyy"));
        editor.EndUndoAction();
        highlighter.FormatAll();
        QVERIFY(editor.StyleAt(editor.ParagraphStart(7)).Foreground != QColor(0, 0, 255));
        editor.Undo();
        QVERIFY(highlighter.IsHeld() == false);
        for (int line : {2, 7})
            QCOMPARE(editor.StyleAt(editor.ParagraphStart(line)).Foreground, QColor(0, 0, 255));
        editor.Redo();
        highlighter.FormatAll();
        for (int line : {2, 7})
            QVERIFY(editor.StyleAt(editor.ParagraphStart(line)).Foreground != QColor(0, 0, 255));
    }

    // Typing at the end of a long document right after it opened waits for no formatting: the
    // background colours the edit when it gets there. Both for one edit and for an undo step.
    void AnEditBeyondTheFormattedStartWaitsForTheBackground()
    {
        const int lines = 20 * TFrameHighlighter::SliceParagraphs;
        TEditorControl editor;
        editor.LoadText(QStringLiteral("int a;\n").repeated(lines));
        TFrameHighlighter highlighter(&editor);
        Configure(highlighter.Chain());
        editor.ReplaceRange(editor.TextLength(), 0, QStringLiteral("int z;"));
        QVERIFY2(highlighter.FormattedParagraphs() < lines / 2, qPrintable(QString::number(highlighter.FormattedParagraphs())));
        editor.BeginUndoAction();
        editor.ReplaceRange(editor.ParagraphStart(lines - 3), 3, QStringLiteral("xxx"));
        editor.ReplaceRange(editor.ParagraphStart(lines - 1), 3, QStringLiteral("yyy"));
        editor.EndUndoAction();
        editor.Undo();
        QVERIFY2(highlighter.FormattedParagraphs() < lines / 2, qPrintable(QString::number(highlighter.FormattedParagraphs())));
        highlighter.FormatAll();
        for (int line : {lines - 3, lines - 1, lines})
            QCOMPARE(editor.StyleAt(editor.ParagraphStart(line)).Foreground, QColor(0, 0, 255));
        QVERIFY(editor.StyleAt(editor.ParagraphStart(lines) + 4).Foreground != QColor(0, 0, 255));
    }

    // Taking out or replacing several whole lines keeps the rest of a long document's colours:
    // the highlighter hears of the change once it has happened, with the lines it took, and never
    // has to start over.
    void RemovingAndReplacingLinesKeepsTheRestFormatted()
    {
        const int lines = 20 * TFrameHighlighter::SliceParagraphs;
        TEditorControl editor;
        editor.LoadText(QStringLiteral("int a;\n/* x\ny */\n").repeated(lines / 3));
        TFrameHighlighter highlighter(&editor);
        Configure(highlighter.Chain());
        highlighter.FormatAll();
        QVERIFY(highlighter.IsComplete());
        const int count = editor.ParagraphCount();
        // The comment's two lines go: "int a;" follows "int a;".
        editor.ReplaceRange(editor.ParagraphStart(1), editor.ParagraphStart(3) - editor.ParagraphStart(1), QString());
        QCOMPARE(editor.ParagraphCount(), count - 2);
        QCOMPARE(highlighter.FormattedParagraphs(), editor.ParagraphCount());
        QCOMPARE(editor.StyleAt(editor.ParagraphStart(1)).Foreground, QColor(0, 0, 255));
        // Three lines become three others (a replacement), then one more edit further on.
        const int from = editor.ParagraphStart(4);
        editor.ReplaceRange(from, editor.ParagraphStart(7) - from, QStringLiteral("int b;\nint c;\n/* d */\n"));
        editor.ReplaceRange(editor.ParagraphStart(10), 0, QStringLiteral("x"));
        QVERIFY(highlighter.IsComplete());
        QCOMPARE(highlighter.FormattedParagraphs(), editor.ParagraphCount());
        QCOMPARE(editor.StyleAt(editor.ParagraphStart(5)).Foreground, QColor(0, 0, 255));
        QCOMPARE(editor.StyleAt(editor.ParagraphStart(6) + 3).Foreground, QColor(0, 128, 0));
        QCOMPARE(editor.StyleAt(editor.ParagraphStart(7)).Foreground, QColor(0, 0, 255));
    }

    void TypingIntoAColouredDocument()
    {
        TEditorControl editor;
        TFrameHighlighter highlighter(&editor);
        Configure(highlighter.Chain());
        editor.show();
        QTest::keyClicks(&editor, QStringLiteral("x int y"));
        QCOMPARE(editor.StyleAt(2).Foreground, QColor(0, 0, 255));
        QCOMPARE(editor.StyleAt(0).Foreground, editor.StyleAt(6).Foreground);
    }

    void SearchHitsBecomeIndicatorsThatFollowEdits()
    {
        TEditorControl editor;
        editor.LoadText(QStringLiteral("foo bar\nbar foo foo\n"));
        TFrameHighlighter highlighter(&editor);
        THighlighterChain& chain = highlighter.Chain();
        chain.SearchWord.Keywords().Add(QStringLiteral("foo"), woWholeWordsOnly, 0, 0x80EEFF, 0, 299, 0, 2020, 0);
        chain.SearchWord.SetActive(true);
        chain.SearchWord.ReApplyKeys();
        highlighter.FormatAll();
        using TMarks = QList<QPair<int, int>>;
        QCOMPARE(editor.TextMarks(tmSearch), (TMarks{{0, 3}, {12, 3}, {16, 3}}));
        // Typing into a hit removes it; typing a new one adds it.
        editor.ReplaceRange(1, 0, QStringLiteral("x"));
        QCOMPARE(editor.TextMarks(tmSearch), (TMarks{{13, 3}, {17, 3}}));
        editor.ReplaceRange(editor.TextLength(), 0, QStringLiteral("foo"));
        QCOMPARE(editor.TextMarks(tmSearch).size(), 3);
        // Clearing the search word clears every mark.
        chain.SearchWord.ClearList();
        chain.SearchWord.ReApplyKeys();
        highlighter.FormatAll();
        QVERIFY(editor.TextMarks(tmSearch).isEmpty());
    }

    void ControlClickOpensOnlyAllowedAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("control");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web address with ctrl") << "see https://example.org/x now" << 10 << true << "https://example.org/x";
        QTest::newRow("www gets http") << "at www.example.org today" << 6 << true << "http://www.example.org";
        QTest::newRow("e-mail gets mailto") << "mail me@example.org" << 8 << true << "mailto:me@example.org";
        QTest::newRow("plain click only moves the caret") << "see https://example.org/x now" << 10 << false << "";
        QTest::newRow("ctrl click beside the address") << "see https://example.org/x now" << 1 << true << "";
    }
    void ControlClickOpensOnlyAllowedAddresses()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(bool, control);
        QFETCH(QString, opened);
        QStringList calls;
        TFrameHighlighter::SetAddressOpener([&calls](const QString& address) { calls << address; });
        TEditorControl editor;
        editor.resize(600, 200);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.LoadText(text);
        TFrameHighlighter highlighter(&editor);
        highlighter.FormatAll();
        const QPoint at = editor.PointFromPosition(column) + QPoint(2, 5);
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, control ? Qt::ControlModifier : Qt::NoModifier, at);
        TFrameHighlighter::SetAddressOpener(nullptr);
        QCOMPARE(calls, opened.isEmpty() ? QStringList() : QStringList{opened});
    }
};

QUILL_APP_TEST_MAIN(TTestFrameHighlighter)
#include "tst_frame_highlighter.moc"
