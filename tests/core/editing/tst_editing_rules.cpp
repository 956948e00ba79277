/*
 * Qt tests for the editing rules: bracket and tag matching, the non-blank block, modified-line
 * navigation, comment continuation, tab arithmetic, indented copy and paste, gutter text and the
 * collapsed-fold hint. Each data-driven slot pairs a _data method that adds rows with a body that
 * fetches one row per run. Texts mark the caret with "|", which WithCaret strips out, returning
 * the paragraphs and the caret's position. Point renders positions as "paragraph:column", so
 * results compare as plain strings.
 */
#include "quill_test.h"
#include "core/editing/gutter_metrics.h"
#include "core/editing/text_structure.h"
#include "core/editing/typing_rules.h"

namespace {

// A text with "|" marking the caret: the paragraphs and the caret's place.
std::pair<TStringListSource, TTextPoint> WithCaret(const QString& marked)
{
    // Each line of the marked text becomes one paragraph, so a trailing newline yields an empty
    // last paragraph.
    TStringListSource source(marked.split(QLatin1Char('\n')));
    TTextPoint caret;
    // If several paragraphs hold a "|", the last one wins, and only the first "|" in that
    // paragraph is removed.
    for (int p = 0; p < source.Lines.size(); ++p)
        if (const qsizetype at = source.Lines[p].indexOf(QLatin1Char('|')); at >= 0) {
            caret = {p, int(at)};
            // Removing the marker shifts later characters left, so "f(a(b)c)|" gives the caret 0:8
            // in the text "f(a(b)c)".
            source.Lines[p].remove(at, 1);
        }
    return {source, caret};
}

QString Point(TTextPoint p)
{
    // Paragraph 2, column 0 prints as "2:0".
    return QStringLiteral("%1:%2").arg(p.Paragraph).arg(p.Column);
}

} // namespace

class TTestEditingRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void MatchesBrackets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bracket");   // "-" when there is no match
        QTest::addColumn<QString>("partner");
        QTest::newRow("after the closing parenthesis finds the one after f") << "f(a(b)c)|" << "0:7" << "0:1";
        QTest::newRow("before an opening bracket") << "x |{ a[1] }" << "0:2" << "0:9";
        // The caret sits between ")" at 0:2 and "(" at 0:3; the match starts from 0:3, giving
        // partner 0:5.
        QTest::newRow("the character after the caret comes first") << "(a)|(b)" << "0:3" << "0:5";
        QTest::newRow("across paragraphs") << "{|\n  (x)\n}" << "0:0" << "2:0";
        QTest::newRow("backward across paragraphs") << "<\n a\n>|" << "2:0" << "0:0";
        QTest::newRow("at the start the second character is tried") << "|a(b)" << "0:1" << "0:3";
        QTest::newRow("no bracket next to the caret") << "a|b (c)" << "-" << "";
        QTest::newRow("an opening bracket without partner") << "(|a b" << "-" << "";
        QTest::newRow("an opening bracket at the end of the text") << "a(|" << "-" << "";
        QTest::newRow("a closing bracket at the start") << "|)a" << "-" << "";
    }
    void MatchesBrackets()
    {
        QFETCH(QString, text);
        QFETCH(QString, bracket);
        QFETCH(QString, partner);
        auto [source, caret] = WithCaret(text);
        const TBracketMatch m = MatchBracket(source, caret);
        // A missing match prints "-", so one column covers both outcomes; the partner is compared
        // only when a match exists.
        QCOMPARE(m.Found ? Point(m.Bracket) : QStringLiteral("-"), bracket);
        if (m.Found)
            QCOMPARE(Point(m.Partner), partner);
    }

    void MatchesTags_data()
    {
        QTest::addColumn<QString>("text");
        // Start is inclusive and End is one past the tag: "</a>" at columns 12 to 15 gives
        // "0:12-0:16".
        QTest::addColumn<QString>("partner");   // start-end of the partner tag, "-" for none
        QTest::newRow("an opening div skips the inner pair, any letter case")
            << "<di|v class=\"a\">\n <DIV>x</div>\n</Div>" << "2:0-2:6";
        QTest::newRow("a closing tag finds its opening tag") << "<p><b>x</b></|p>" << "0:0-0:3";
        QTest::newRow("self-closing tags do not count") << "<a|><a/><br/></a>" << "0:12-0:16";
        QTest::newRow("a word outside a tag") << "<p>wo|rd</p>" << "-";
        QTest::newRow("an unclosed tag") << "<u|l><li>" << "-";
    }
    void MatchesTags()
    {
        QFETCH(QString, text);
        QFETCH(QString, partner);
        auto [source, caret] = WithCaret(text);
        const TTagMatch m = MatchTag(source, caret);
        QCOMPARE(m.Found ? Point(m.Start) + QLatin1Char('-') + Point(m.End) : QStringLiteral("-"), partner);
    }

    void FindsTheNonBlankBlock()
    {
        const TStringListSource source({QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("b"),
                                        QStringLiteral("c"), QString(), QStringLiteral("d")});
        // A line of spaces counts as blank, so the block around paragraph 3 is 2..3. Starting on a
        // blank paragraph gives (-1, -1).
        QCOMPARE(NonBlankBlock(source, 3), std::make_pair(2, 3));
        QCOMPARE(NonBlankBlock(source, 5), std::make_pair(5, 5));
        QCOMPARE(NonBlankBlock(source, 1), std::make_pair(-1, -1));
    }

    void FindsModifiedLines_data()
    {
        QTest::addColumn<QString>("marks");   // one character per paragraph, "m" modified
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("wrapped");
        // The run 2..3 that holds the caret is skipped, so the search lands on the start of the
        // next run, 6.
        QTest::newRow("the next run down") << "..mm..m." << 2 << true << 6 << false;
        QTest::newRow("the only changed line is the caret's") << "...m.." << 3 << true << 3 << true;
        QTest::newRow("past the end to the first") << "m..mm" << 3 << true << 0 << true;
        // The caret's run 3..4 reaches the last paragraph, so the search wraps to the first run
        // and reports Wrapped.
        QTest::newRow("a run reaching the last paragraph") << ".m.mm" << 4 << true << 1 << true;
        // Going up returns the last paragraph of the run above, 1, not its first.
        QTest::newRow("up to the last of the run above") << "mm...m" << 5 << false << 1 << false;
        QTest::newRow("up past the start") << ".m...m" << 1 << false << 5 << true;
        QTest::newRow("nothing modified") << "....." << 2 << true << -1 << false;
    }
    void FindsModifiedLines()
    {
        QFETCH(QString, marks);
        QFETCH(int, caret);
        QFETCH(bool, down);
        QFETCH(int, expected);
        QFETCH(bool, wrapped);
        const int count = int(marks.size());
        const auto modified = [&marks](int p) { return marks[p] == u'm'; };
        // The start is clamped to 0 and to count - 1, so FindModifiedLine may pass a start outside
        // the paragraphs; -1 means none is found.
        const auto next = [&](int from) {
            for (int p = std::max(0, from); p < count; ++p)
                if (modified(p))
                    return p;
            return -1;
        };
        const auto previous = [&](int from) {
            for (int p = std::min(from, count - 1); p >= 0; --p)
                if (modified(p))
                    return p;
            return -1;
        };
        const TModifiedLine found = FindModifiedLine(caret, count, down, modified, next, previous);
        QCOMPARE(found.Paragraph, expected);
        QCOMPARE(found.Wrapped, wrapped);
    }

    void ContinuesComments_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // The marker is continued only when it is the first non-blank text, together with one
        // following space if present.
        QTest::newRow("marker and space after indentation") << "    // word" << "// ";
        QTest::newRow("marker without a space") << "//word" << "//";
        QTest::newRow("code before the marker") << "x = 1; // note" << "";
        QTest::newRow("a blank line") << "   " << "";
    }
    void ContinuesComments()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(CommentContinuation(line, QStringLiteral("//")), expected);
    }

    void TabsAndShiftTabs()
    {
        // A column already on a tab stop (0 or 4) needs a full tab width of 4 spaces.
        QCOMPARE(SpacesToTabStop(2, 4), 2);
        QCOMPARE(SpacesToTabStop(4, 4), 4);
        QCOMPARE(SpacesToTabStop(0, 4), 4);
        QCOMPARE(ShiftTabDeleteCount(u"ab\t", 4), 1);
        // Six spaces lose 2 to reach column 4. Only trailing spaces go, so "abc x  " loses 2, and
        // "ab" with nothing trailing loses 0.
        QCOMPARE(ShiftTabDeleteCount(u"      ", 4), 2);
        QCOMPARE(ShiftTabDeleteCount(u"    ", 4), 4);
        QCOMPARE(ShiftTabDeleteCount(u"abc x  ", 4), 2);
        QCOMPARE(ShiftTabDeleteCount(u"abcde ", 4), 1);
        QCOMPARE(ShiftTabDeleteCount(u"ab", 4), 0);
        // "a" ends at column 1, the tab moves to 4, and "b" makes the width 5.
        QCOMPARE(DisplayWidth(u"a\tb", 4), 5);
    }

    void MakesIndentTextAndIndentedPastes()
    {
        // Two lines indented by 8, copied from the first non-blank character...
        const QString copied = IndentText(QStringLiteral("a;\n        b;\n"), u"        a;", 8);
        // The first line is already cut at column 8; each later line loses up to 8 leading
        // characters.
        QCOMPARE(copied, QStringLiteral("a;\nb;\n"));
        // ... pasted after the four spaces of a line holding only them: both lines indented by 4.
        const QString prefix = PastePrefix(u"    ", 4);
        QCOMPARE(prefix, QStringLiteral("    "));
        // The line break ending the copied text moves the prefix after it into AfterCaret.
        const TIndentedPaste paste = IndentedPaste(copied, prefix, QStringLiteral("\n"), false);
        QCOMPARE(QString(QStringLiteral("    ") + paste.Text + paste.AfterCaret),
                 QStringLiteral("    a;\n    b;\n    "));
        // A copy from column 0 is the selection unchanged; lines indented less keep theirs.
        QCOMPARE(IndentText(QStringLiteral("x\n  y"), u"x", 0), QStringLiteral("x\n  y"));
        // "\tz" loses its tab and "  y" one space: with column 1, at most one leading character is
        // removed from each line.
        QCOMPARE(IndentText(QStringLiteral("x\r\n  y\r\n\tz"), u"\tx", 1), QStringLiteral("x\r\n y\r\nz"));
        // The prefix keeps tabs and turns other characters into spaces.
        QCOMPARE(PastePrefix(u"\tab c", 4), QStringLiteral("\t   "));
        QCOMPARE(PastePrefix(u"", 0, 3), QStringLiteral("   "));
        // Without a final line break nothing follows the caret; empty lines get no prefix.
        const TIndentedPaste inner = IndentedPaste(QStringLiteral("a\n\nb"), QStringLiteral("--"),
                                                   QStringLiteral("\r\n"), false);
        QCOMPARE(inner.Text, QStringLiteral("a\r\n\r\n--b"));
        QVERIFY(inner.AfterCaret.isEmpty());
    }

    void SizesTheGutter()
    {
        QCOMPARE(FoldBoxSide(24, 144), 13);
        QCOMPARE(FoldBoxSide(16, 96), 9);
        QCOMPARE(FoldBoxSide(17, 96), 9);
        QCOMPARE(FoldBoxSide(17, 120), 9);
        QStringList shown;
        // Numbers are 1-based; only 1 and multiples of ten are written, so paragraph 8 shows "."
        // and paragraph 9 shows "10".
        for (int p : {0, 1, 8, 9, 10, 19, 99})
            shown << GutterLineText(p, false);
        QCOMPARE(shown.join(QLatin1Char(' ')), QStringLiteral("1 . . 10 . 20 100"));
        // The second argument true writes the number even where "." would be shown.
        QCOMPARE(GutterLineText(1, true), QStringLiteral("2"));
    }

    void CollapsedTextHintExpandsTabsAndStopsAtThirty()
    {
        // Tabs reach the next tab stop, wherever they stand in the line.
        QCOMPARE(CollapsedTextHint({QStringLiteral("\tx"), QStringLiteral("ab\tc\t"), QString()}, 4),
                 QStringLiteral("    x\nab  c   \n"));
        QStringList thirty;
        for (int i = 1; i <= 30; ++i)
            thirty.append(QString::number(i));
        // Exactly thirty lines come back unchanged; a thirty-first is replaced by a final "...".
        QCOMPARE(CollapsedTextHint(thirty, 8).split(u'\n'), thirty);
        QStringList more = thirty;
        more.append(QStringLiteral("31"));
        const QStringList shown = CollapsedTextHint(more, 8).split(u'\n');
        QCOMPARE(shown.size(), 31);
        QCOMPARE(shown.back(), QStringLiteral("..."));
        QCOMPARE(shown[29], QStringLiteral("30"));
    }
};

QUILL_CORE_TEST_MAIN(TTestEditingRules)
#include "tst_editing_rules.moc"
