/*
 * Checks the indent and unindent rules of the block indent helpers in three forms: one paragraph
 * at a time, a whole UTF-8 text in one pass, and a column block given as a list of rows. Every
 * case uses a step of width 4, and a result of nothing means the input is left untouched, shown as
 * "-". The UTF-8 test builds its expected text from the single-paragraph rule, so the two forms
 * must agree line for line.
 */
#include "quill_test.h"
#include "core/texttools/block_indent.h"

namespace {

// "-" stands for a result of nothing: the paragraph or block is left alone.
QString Shown(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("-");
}

} // namespace

class TTestBlockIndent : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void IndentsParagraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("indent");
        QTest::addColumn<bool>("spaces");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tab indent puts a tab in front") << "a" << true << false << "\ta";
        QTest::newRow("tab indent leaves an empty paragraph") << "" << true << false << "-";
        // Indenting skips a paragraph made only of the indent character, as it skips an empty one.
        QTest::newRow("tab indent leaves a paragraph of tabs") << "\t\t" << true << false << "-";
        QTest::newRow("tab unindent takes one leading tab") << "\t\ta" << false << false << "\ta";
        // With no leading tab, tab unindent removes up to 4 spaces, so 6 spaces leave 2.
        QTest::newRow("tab unindent takes up to width spaces otherwise") << "      a" << false << false << "  a";
        QTest::newRow("tab unindent of an unindented line") << "a" << false << false << "-";
        // Space indent puts 4 spaces in front even when the paragraph already starts with a tab.
        QTest::newRow("space indent puts width spaces in front") << "\ta" << true << true << "    \ta";
        QTest::newRow("space indent leaves a paragraph of spaces") << "   " << true << true << "-";
        QTest::newRow("space unindent takes what leading spaces there are") << "  a" << false << true << "a";
        QTest::newRow("space unindent takes at most width") << "      a" << false << true << "  a";
        // Space unindent removes only spaces, so a leading tab gives a result of nothing.
        QTest::newRow("space unindent leaves a tab") << "\ta" << false << true << "-";
    }
    void IndentsParagraphs()
    {
        QFETCH(QString, text);
        QFETCH(bool, indent);
        QFETCH(bool, spaces);
        QFETCH(QString, expected);
        QCOMPARE(Shown(IndentParagraph(text, {indent, spaces, 4})), expected);
    }

    // The one-pass UTF-8 form used for whole documents follows the paragraph rule line by line and
    // keeps every kind of line break and every non-ASCII character as it was.
    void IndentsUtf8ParagraphsLikeOneByOne()
    {
        // The list mixes every paragraph rule above with non-ASCII text and ends in an empty
        // paragraph, so the built text ends with a line break.
        const QStringList paragraphs{QStringLiteral("a"), QString(), QStringLiteral("\t\t"), QStringLiteral("\t\ta"),
                                     QStringLiteral("      a"), QStringLiteral("\ta"), QStringLiteral("   "),
                                     QStringLiteral("  a"), QStringLiteral("\u00e9 \u00fc"), QStringLiteral("  \u65e5\U0001F600"),
                                     QString()};
        const QStringList breaks{QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
        for (const bool indent : {true, false})
            for (const bool spaces : {true, false}) {
                const TIndentStep step{indent, spaces, 4};
                QString text;
                QString expected;
                for (qsizetype i = 0; i < paragraphs.size(); ++i) {
                    const QString& line = paragraphs[i];
                    // Breaks cycle through CR LF, LF and CR, and the last paragraph gets none.
                    const QString lineBreak = i + 1 < paragraphs.size() ? breaks[i % breaks.size()] : QString();
                    text += line + lineBreak;
                    // value_or(line) turns a result of nothing back into the unchanged paragraph.
                    expected += IndentParagraph(line, step).value_or(line) + lineBreak;
                }
                QCOMPARE(QString::fromUtf8(IndentParagraphsUtf8(text.toUtf8(), step)), expected);
            }
        // An empty text gives an empty result. After x, a lone CR ends a paragraph that gets
        // indented, while the empty paragraph after it is left alone.
        QCOMPARE(IndentParagraphsUtf8("", {true, false, 4}), QByteArray());
        QCOMPARE(IndentParagraphsUtf8("x\r", {true, false, 4}), QByteArray("\tx\r"));
    }

    void IndentsBlockRows_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("indent");
        QTest::addColumn<bool>("spaces");
        QTest::addColumn<QString>("expected");
        // Rows are written joined by | and split before the call; blank rows are skipped while the
        // others get a tab.
        QTest::newRow("block indent with tabs skips blank rows") << "a| |b" << true << false << "\ta| |\tb";
        QTest::newRow("block indent with spaces") << "a|b" << true << true << "    a|    b";
        QTest::newRow("block of blank rows is left alone") << " |" << true << true << "-";
        QTest::newRow("block unindent with tabs") << "\ta|b|\t\tc" << false << false << "a|b|\tc";
        // Tab unindent decides on the first non-blank row: without a tab there, nothing changes,
        // even though a later row has one.
        QTest::newRow("block unindent with tabs needs a tab on the first non-blank row")
            << "|a|\tb" << false << false << "-";
        // The lone tab in the second row goes because the row above it was indented; the last lone
        // tab stays because b, the row above it, has none.
        QTest::newRow("a row of tabs counts as indented as the row above")
            << "\ta|\t|b|\t" << false << false << "a||b|\t";
        // A row with fewer than 4 leading spaces stays as it is: 6 spaces lose 4, while 2 spaces
        // keep both.
        QTest::newRow("block unindent with spaces takes width characters")
            << "    a|      b|  c" << false << true << "a|  b|  c";
        // The first non-blank row has only 2 spaces, fewer than the width, so the whole block is
        // left alone.
        QTest::newRow("block unindent with spaces needs width spaces on the first non-blank row")
            << "  a|    b" << false << true << "-";
        QTest::newRow("a row of spaces follows the row above") << "    a|  |b|  " << false << true << "a||b|  ";
    }
    void IndentsBlockRows()
    {
        QFETCH(QString, rows);
        QFETCH(bool, indent);
        QFETCH(bool, spaces);
        QFETCH(QString, expected);
        const std::optional<QStringList> result = IndentBlockRows(rows.split(QLatin1Char('|')), {indent, spaces, 4});
        QCOMPARE(result ? result->join(QLatin1Char('|')) : QStringLiteral("-"), expected);
    }
};

QUILL_CORE_TEST_MAIN(TTestBlockIndent)
#include "tst_block_indent.moc"
