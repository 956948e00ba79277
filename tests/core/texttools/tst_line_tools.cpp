/*
 * QtTest cases for the line tools: case changes, the case-cycling choice, whitespace conversions
 * on UTF-8 byte lines, and removal of empty, repeated-blank or duplicate lines. Case tests work on
 * QString, while conversions and removals work on byte data. The removal functions take a span of
 * QByteArrayView over the lines and return the indices of the lines that stay, which the Kept
 * helper maps back to text joined by '|'.
 */
#include "quill_test.h"
#include "core/texttools/line_tools.h"
#include "core/texttools/super_sort.h"

namespace {

// ConvertLine writes into a caller-supplied buffer; this wraps it so a row can be compared in one
// expression.
QByteArray Convert(const QByteArray& line, TLineConversion conversion, int width)
{
    QByteArray out;
    ConvertLine(line, conversion, width, out);
    return out;
}

// The lines that stay, joined by "|".
QString Kept(const QString& lines, const std::function<std::vector<qsizetype>(std::span<const QByteArrayView>)>& remove)
{
    // The views below point into these UTF-8 buffers, so storage must stay alive until the kept
    // lines are copied out before returning.
    std::vector<QByteArray> storage;
    for (const QString& line : lines.split(QLatin1Char('|')))
        storage.push_back(line.toUtf8());
    const std::vector<QByteArrayView> views(storage.begin(), storage.end());
    QStringList kept;
    for (qsizetype index : remove(views))
        kept.append(QString::fromUtf8(views[size_t(index)]));
    return kept.join(QLatin1Char('|'));
}

} // namespace

class TTestLineTools : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Capitalize raises a letter at the start and after a space only, not after a tab or line
    // break. It lowers the ASCII rest of a word, and "été" keeps its lower-case first letter.
    // Sentence raises the first letter, even an accented one or one outside the BMP, lowers ASCII
    // letters, and keeps accented capitals later on. Upper case uses full mappings, so ß becomes
    // SS.
    void ChangesCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("capitalize raises after a space only, not after a tab")
            << QStringLiteral("hello wORLD\tfoo") << int(SmCapitalize) << QStringLiteral("Hello World\tfoo");
        QTest::newRow("capitalize leaves other letters as they are")
            << QStringLiteral("\u00C9COLE \u00E9t\u00E9") << int(SmCapitalize) << QStringLiteral("\u00C9cole \u00E9t\u00E9");
        QTest::newRow("capitalize after a line break stays lower") << QStringLiteral("a\nb c") << int(SmCapitalize)
                                                                   << QStringLiteral("A\nb C");
        QTest::newRow("sentence keeps an accented capital and lowers ASCII")
            << QStringLiteral("\u00C9COLE NORMALE") << int(SmSentence) << QStringLiteral("\u00C9cole normale");
        QTest::newRow("sentence raises an accented first letter") << QStringLiteral("\u00E9T\u00C9") << int(SmSentence)
                                                                   << QStringLiteral("\u00C9t\u00C9");
        QTest::newRow("sentence raises a first letter outside the BMP")
            << QStringLiteral("\U00010428AB") << int(SmSentence) << QStringLiteral("\U00010400ab");
        QTest::newRow("invert swaps letters, keeps digits and punctuation")
            << QStringLiteral("aB1,") << int(SmInvert) << QStringLiteral("Ab1,");
        QTest::newRow("invert handles letters outside the BMP whole")
            << QStringLiteral("\U00010400\U00010428") << int(SmInvert) << QStringLiteral("\U00010428\U00010400");
        QTest::newRow("invert keeps combining marks on their letters")
            << QStringLiteral("e\u0301E\u0301") << int(SmInvert) << QStringLiteral("E\u0301e\u0301");
        QTest::newRow("upper case is full casing") << QStringLiteral("stra\u00DFe \u00E9") << int(SmUpperCase)
                                                   << QStringLiteral("STRASSE \u00C9");
        QTest::newRow("lower case of letters outside the BMP") << QStringLiteral("\U00010400A\u00C9") << int(SmLowerCase)
                                                               << QStringLiteral("\U00010428a\u00E9");
    }
    void ChangesCase()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(ChangeCase(text, TCaseMode(mode)), expected);
    }

    // CycleCaseMode picks upper or lower from the first non-blank letter and records the choice in
    // state: "abc" gives upper and state 1, "ABC" gives lower and state 0. A selection of only
    // blanks returns SmCycle and leaves state as it was.
    void CyclesCase()
    {
        int state = 0;
        QCOMPARE(CycleCaseMode(u"abc", state), SmUpperCase);
        QCOMPARE(state, 1);
        QCOMPARE(CycleCaseMode(u"ABC", state), SmLowerCase);
        QCOMPARE(state, 0);
        // A selection that starts with a digit alternates by the remembered state.
        QCOMPARE(CycleCaseMode(u"  1abc", state), SmUpperCase);
        QCOMPARE(CycleCaseMode(u"1ABC", state), SmLowerCase);
        QCOMPARE(CycleCaseMode(u"1abc", state), SmUpperCase);
        // Nothing but blanks: nothing to cycle, the state stays.
        QCOMPARE(CycleCaseMode(u" \t ", state), SmCycle);
        QCOMPARE(state, 1);
    }

    // With width 4, a tab always becomes 4 spaces wherever it stands, so "a\tb" gives "a    b".
    // Six spaces become one tab plus 2 leftover spaces. Leading "\t \t" becomes 4 + 1 + 4 = 9
    // spaces, and the tab after "x" stays.
    void ConvertsLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("conversion");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("tabs to spaces is not aligned to tab stops") << QByteArray("a\tb") << int(lcTabsToSpaces)
                                                                    << QByteArray("a    b");
        QTest::newRow("spaces to tabs leaves the remainder") << QByteArray("a      b") << int(lcSpacesToTabs)
                                                             << QByteArray("a\t  b");
        QTest::newRow("spaces to tabs keeps existing tabs and short runs")
            << QByteArray("\t   x    ") << int(lcSpacesToTabs) << QByteArray("\t   x\t");
        QTest::newRow("leading tabs to spaces only in the leading white")
            << QByteArray("\t \tx\ty") << int(lcLeadingTabsToSpaces) << QByteArray("         x\ty");
        QTest::newRow("leading spaces to tabs after a tab") << QByteArray("\t  x") << int(lcLeadingSpacesToTabs)
                                                            << QByteArray("\t  x");
        QTest::newRow("leading spaces to tabs of six spaces") << QByteArray("      x") << int(lcLeadingSpacesToTabs)
                                                              << QByteArray("\t  x");
        QTest::newRow("leading spaces to tabs leaves inner spaces") << QByteArray("    a    b") << int(lcLeadingSpacesToTabs)
                                                                    << QByteArray("\ta    b");
        // Only trailing white after the last space is removed in this row: the space before the
        // final tab stays. A line of only blanks becomes empty.
        QTest::newRow("trim: space then tab keeps the space") << QByteArray("abc \t") << int(lcTrimTrailingSpaces)
                                                              << QByteArray("abc ");
        QTest::newRow("trim: tab then space goes whole") << QByteArray("abc\t ") << int(lcTrimTrailingSpaces)
                                                         << QByteArray("abc");
        QTest::newRow("trim: nothing trailing") << QByteArray(" abc") << int(lcTrimTrailingSpaces) << QByteArray(" abc");
        QTest::newRow("trim: a line of blanks") << QByteArray("  \t ") << int(lcTrimTrailingSpaces) << QByteArray();
        QTest::newRow("multi-byte characters pass through")
            << QStringLiteral("\u00E9\t\U0001F600 ").toUtf8() << int(lcTabsToSpaces)
            << QStringLiteral("\u00E9    \U0001F600 ").toUtf8();
    }
    void ConvertsLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, conversion);
        QFETCH(QByteArray, expected);
        // Every row uses a tab width of 4.
        QCOMPARE(Convert(line, TLineConversion(conversion), 4), expected);
    }

    // Mode 0 drops only truly empty lines. Mode 1 reduces each run of blank lines, whitespace-only
    // included, to its first line. Mode 2 keeps the first of lines equal apart from case, accented
    // and non-BMP letters included. Inner blanks count toward equality, and blank-only lines are
    // never removed as duplicates.
    void RemovesLines_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("removal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty lines go, a line of spaces stays") << "a||  |b|" << 0 << "a|  |b";
        QTest::newRow("three blank lines become one") << "a| ||\t|b" << 1 << "a| |b";
        QTest::newRow("blank lines at the top become one") << "|| |a" << 1 << "|a";
        QTest::newRow("duplicates ignore case, blanks stay") << "A|a|  |  |b|A" << 2 << "A|  |  |b";
        QTest::newRow("duplicates count blanks inside the line") << "a b|a  b|A B" << 2 << "a b|a  b";
        QTest::newRow("duplicates fold accented capitals") << QStringLiteral("\u00C9t\u00E9|\u00E9T\u00C9|ete") << 2
                                                           << QStringLiteral("\u00C9t\u00E9|ete");
        QTest::newRow("duplicates outside the BMP") << QStringLiteral("\U00010400x|\U00010428X|\U0001F600") << 2
                                                    << QStringLiteral("\U00010400x|\U0001F600");
    }
    void RemovesLines()
    {
        QFETCH(QString, lines);
        QFETCH(int, removal);
        QFETCH(QString, expected);
        // The removal column selects which function the Kept helper calls.
        const auto remove = [removal](std::span<const QByteArrayView> views) {
            return removal == 0 ? RemoveEmptyLines(views)
                 : removal == 1 ? RemoveDoubleEmptyLines(views)
                                : RemoveDuplicateLines(views);
        };
        QCOMPARE(Kept(lines, remove), expected);
    }
};

QUILL_CORE_TEST_MAIN(TTestLineTools)
#include "tst_line_tools.moc"
