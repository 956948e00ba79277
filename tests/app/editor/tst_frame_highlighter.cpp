#include "quill_app_test.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "core/language/highlighter_chain.h"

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
};

QUILL_APP_TEST_MAIN(TTestFrameHighlighter)
#include "tst_frame_highlighter.moc"
