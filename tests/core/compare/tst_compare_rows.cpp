/*
 * Tests the side-by-side compare layout and its helpers: rows built from a line diff, line
 * numbering around placeholders, and caret navigation between difference blocks. It also covers
 * captions, copying without placeholders, header markup, the HTML report, line splitting, compare
 * history in an ini file and loading a file to compare. Layouts come either from TDiff run over
 * one-letter lines through Compare, or straight from a row pattern through FromPattern. The
 * pattern route lets lookup and navigation be checked on any row shape. Kinds and DescribePane
 * flatten a layout into strings that the data rows spell out.
 */
#include "quill_test.h"
#include "core/compare/compare_rows.h"
#include "core/compare/compare_source.h"
#include "core/settings/mem_ini_file.h"

#include <QTemporaryDir>

namespace {

// One line per letter.
QStringList Lines(const QString& letters)
{
    QStringList lines;
    for (QChar c : letters)
        lines << QString(c);
    return lines;
}

// Uses each line's first character code as its hash, so every line must be non-empty; Lines
// guarantees one letter per line.
QList<quint32> Hashes(const QStringList& lines)
{
    QList<quint32> list;
    for (const QString& line : lines)
        list.append(line.at(0).unicode());
    return list;
}

// Two empty sides give an empty diff and a layout with no rows.
TCompareLayout Compare(const QString& side1, const QString& side2)
{
    TDiff diff;
    diff.Execute(Hashes(Lines(side1)), Hashes(Lines(side2)));
    return TCompareLayout::Build(diff);
}

// A pane as "text:number" per row, placeholders as "_:-".
QString DescribePane(const TCompareLayout& layout, TCompareSide side, const QString& letters)
{
    const QStringList lines = Lines(letters);
    // PaneText returns every row of the pane, placeholders included, joined by newlines, so piece
    // r of the split lines up with layout row r.
    const QStringList rows = layout.PaneText(side, lines).split(QLatin1Char('\n'));
    QStringList out;
    for (int r = 0; r < layout.RowCount(); ++r) {
        // A line number of zero or less marks a placeholder row. Real lines are numbered from 1,
        // which is what the ":1" suffixes in the data show.
        const int number = layout.LineNumber(side, r);
        out << (number > 0 ? rows.value(r) + QLatin1Char(':') + QString::number(number) : QStringLiteral("_:-"));
    }
    return out.join(QLatin1Char(' '));
}

QString Kinds(const TCompareLayout& layout)
{
    // Indexed directly by row.Kind, so this order must match the values of ckNone, ckAdd, ckDelete
    // and ckModify. Otherwise Kinds would not read back the pattern letters FromPattern accepts.
    static const char kinds[] = {'=', '+', '-', '~'};
    QString out;
    for (const TCompareRow& row : layout.Rows())
        out += QLatin1Char(kinds[row.Kind]);
    return out;
}

// A layout from a row pattern: '=' unchanged, '+' added, '-' deleted, '~' modified.
TCompareLayout FromPattern(const QString& pattern)
{
    std::vector<TCompareRow> rows;
    int line1 = 0, line2 = 0;
    for (QChar c : pattern) {
        TCompareRow row;
        // Any character other than '+', '-' or '~' becomes an unchanged row.
        row.Kind = c == QLatin1Char('+') ? ckAdd : c == QLatin1Char('-') ? ckDelete : c == QLatin1Char('~') ? ckModify : ckNone;
        // Line indexes are 0-based and advance only on a side that holds a line. An added row has
        // no side-1 line and a deleted row no side-2 line, both marked -1. For "=+=" side 1 gets
        // 0, -1, 1 and side 2 gets 0, 1, 2.
        row.Line1 = row.Kind == ckAdd ? -1 : line1++;
        row.Line2 = row.Kind == ckDelete ? -1 : line2++;
        rows.push_back(row);
    }
    return TCompareLayout::FromRows(std::move(rows));
}

} // namespace

class TTestCompareRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QString>("side1");
        QTest::addColumn<QString>("side2");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("pane1");
        QTest::addColumn<QString>("pane2");
        QTest::newRow("equal texts are unchanged rows numbered alike")
            << "abc" << "abc" << "===" << "a:1 b:2 c:3" << "a:1 b:2 c:3";
        QTest::newRow("a deleted line faces a placeholder and side 2 numbers continue without a gap")
            << "abcd" << "abd" << "==-=" << "a:1 b:2 c:3 d:4" << "a:1 b:2 _:- d:3";
        QTest::newRow("an added line leaves a placeholder on side 1")
            << "ac" << "abc" << "=+=" << "a:1 _:- c:2" << "a:1 b:2 c:3";
        QTest::newRow("a replaced line is one modified row")
            << "axc" << "ayc" << "=~=" << "a:1 x:2 c:3" << "a:1 y:2 c:3";
        // Three lines x, y and z face the single line w. x pairs with w as a modified row and y, z
        // remain as deletes, so side 2 numbering jumps from 2 to 3 across two placeholders.
        QTest::newRow("more deleted than added lines pair first and leave deletes")
            << "axyzb" << "awb" << "=~--=" << "a:1 x:2 y:3 z:4 b:5" << "a:1 w:2 _:- _:- b:3";
        QTest::newRow("an empty side 1 is all placeholders")
            << "" << "ab" << "++" << "_:- _:-" << "a:1 b:2";
        QTest::newRow("a deletion at the very start") << "xab" << "ab" << "-==" << "x:1 a:2 b:3" << "_:- a:1 b:2";
        QTest::newRow("both empty gives no rows") << "" << "" << "" << "" << "";
    }
    void layout()
    {
        QFETCH(QString, side1);
        QFETCH(QString, side2);
        const TCompareLayout layout = Compare(side1, side2);
        QTEST(Kinds(layout), "kinds");
        QTEST(DescribePane(layout, csSide1, side1), "pane1");
        QTEST(DescribePane(layout, csSide2, side2), "pane2");
        // LineCount counts real lines only, so it equals the letter count however many
        // placeholders were inserted.
        QCOMPARE(layout.LineCount(csSide1), side1.size());
        QCOMPARE(layout.LineCount(csSide2), side2.size());
        // DiffRows must hold exactly as many entries as Differences reports.
        QCOMPARE(int(layout.DiffRows().size()), layout.Differences());
    }

    void rowOfLine_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("row");
        QTest::newRow("line 10 below a placeholder at row 5 is row 10") << "=====+=========" << 0 << 10 << 10;
        QTest::newRow("line 5 above the placeholder is row 4") << "=====+=========" << 0 << 5 << 4;
        QTest::newRow("line 6 right after the placeholder skips it") << "=====+=========" << 0 << 6 << 6;
        QTest::newRow("the other side has no placeholder") << "=====+=========" << 1 << 10 << 9;
        QTest::newRow("a line past the end is the last line") << "==-" << 1 << 9 << 1;
        QTest::newRow("line 0 is the first row") << "===" << 0 << 0 << 0;
        QTest::newRow("a leading placeholder is skipped") << "+==" << 0 << 1 << 1;
    }
    void rowOfLine()
    {
        QFETCH(QString, pattern);
        QFETCH(int, side);
        QFETCH(int, line);
        QTEST(FromPattern(pattern).RowOfLine(TCompareSide(side), line), "row");
    }

    void navigation_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("command"); // n, p, f, l, or N/P with a kind: "na" = next added
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        const QString endNoMore = QStringLiteral("No more differences found. Reached end of the document");
        const QString startNoMore = QStringLiteral("No more differences found. Reached start of the document");
        // In "=~~==+=" the caret at row 1 sits inside the block of rows 1 to 2, so next skips to
        // row 5. In the following row, modified rows 1 to 2 and added rows 3 to 4 count as two
        // blocks.
        QTest::newRow("next skips the rest of the caret's block") << "=~~==+=" << "n" << 1 << true << 5 << "";
        QTest::newRow("next takes an adjacent block of another kind") << "=~~++=" << "n" << 1 << true << 3 << "";
        QTest::newRow("next from an unchanged row takes the next block") << "==-=" << "n" << 0 << true << 2 << "";
        QTest::newRow("next of a kind skips other kinds") << "=~=+=-=+" << "na" << 0 << true << 3 << "";
        // A Row of -1 means no jump and comes with a message. A wrap moves to the other end and
        // reports that it passed the opposite edge of the document.
        QTest::newRow("next after the last difference without wrap reads the end message")
            << "=~==" << "n" << 1 << false << -1 << endNoMore;
        QTest::newRow("next after the last difference wraps to the start")
            << "=~==" << "n" << 1 << true << 1 << "Passed the start of the document";
        QTest::newRow("wrapping needs more than one unchanged row") << "=~" << "n" << 1 << true << -1 << endNoMore;
        QTest::newRow("wrapping selects a difference on the first row")
            << "~=~==" << "n" << 2 << true << 0 << "Passed the start of the document";
        QTest::newRow("previous goes to the start of the block above") << "=--=~=" << "p" << 4 << true << 1 << "";
        QTest::newRow("previous before the first difference without wrap")
            << "=~==" << "p" << 1 << false << -1 << startNoMore;
        QTest::newRow("previous wraps to the last block")
            << "=~=++" << "p" << 1 << true << 3 << "Passed the end of the document";
        QTest::newRow("previous with wrap and one unchanged row reads the end message")
            << "=~" << "p" << 1 << true << -1 << endNoMore;
        // First and last ignore the caret and wrap arguments.
        QTest::newRow("first difference on row 0") << "~==" << "f" << 2 << true << 0 << "";
        QTest::newRow("first difference further down") << "==+=" << "f" << 3 << true << 2 << "";
        // For "=~--" the last block is the deletes at rows 2 to 3, so the jump goes to its first
        // row, 2.
        QTest::newRow("last difference ending the text is its block start") << "=~--" << "l" << 0 << true << 2 << "";
        QTest::newRow("last difference above unchanged rows") << "=~~==" << "l" << 0 << true << 1 << "";
    }
    void navigation()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, command);
        QFETCH(int, caret);
        QFETCH(bool, wrap);
        const TCompareLayout layout = FromPattern(pattern);
        // Only a second letter 'a' selects added rows; any other second letter selects modified
        // rows, and ckNone allows every kind.
        const TChangeKind only = command.size() > 1 ? (command.at(1) == QLatin1Char('a') ? ckAdd : ckModify) : ckNone;
        TDiffJump jump;
        switch (command.at(0).toLatin1()) {
        case 'n': jump = layout.NextDifference(caret, only, wrap); break;
        case 'p': jump = layout.PreviousDifference(caret, only, wrap); break;
        case 'f': jump = layout.FirstDifference(); break;
        default: jump = layout.LastDifference(); break;
        }
        QTEST(jump.Row, "row");
        QTEST(jump.Message, "message");
    }

    void caption_data()
    {
        QTest::addColumn<int>("adds");
        QTest::addColumn<int>("modifies");
        QTest::addColumn<int>("deletes");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no differences") << 0 << 0 << 0 << "No Differences - Quillory Compare";
        QTest::newRow("one change is singular") << 0 << 1 << 0 << "1 Difference \u00B7 1 change - Quillory Compare";
        QTest::newRow("all three kinds in order")
            << 2 << 3 << 1 << "6 Differences \u00B7 2 inserts \u00B7 3 changes \u00B7 1 delete - Quillory Compare";
        QTest::newRow("zero counts are left out") << 1 << 0 << 4 << "5 Differences \u00B7 1 insert \u00B7 4 deletes - Quillory Compare";
    }
    void caption()
    {
        QFETCH(int, adds);
        QFETCH(int, modifies);
        QFETCH(int, deletes);
        // The summary's fields are given in the order adds, modifies, deletes.
        const TCompareSummary summary{adds, modifies, deletes};
        QTEST(summary.Caption(), "caption");
        QCOMPARE(summary.AddedButtonText(), QStringLiteral("Added [%1]").arg(adds));
    }

    void copyLeavesOutPlaceholders_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<int>("endColumn");
        QTest::addColumn<QString>("text");
        // Side 2 of "one two three four" against "one four": rows one, _, _, four.
        QTest::newRow("a selection over placeholders has no empty lines") << 0 << 0 << 3 << 4 << "one\nfour";
        // Column 1 of row 0 cuts "one" to "ne", and ending at column 2 of row 3 keeps "fo" of
        // "four".
        QTest::newRow("a partial selection keeps its columns") << 0 << 1 << 3 << 2 << "ne\nfo";
        // Ending at column 0 of row 3 takes nothing from "four" but keeps the break after "one".
        QTest::newRow("a selection ending at a line start keeps the last line break") << 0 << 0 << 3 << 0 << "one\n";
        QTest::newRow("a selection inside placeholders is empty") << 1 << 0 << 2 << 0 << "";
    }
    void copyLeavesOutPlaceholders()
    {
        QFETCH(int, startRow);
        QFETCH(int, startColumn);
        QFETCH(int, endRow);
        QFETCH(int, endColumn);
        const TCompareLayout layout = FromPattern(QStringLiteral("=--="));
        const QStringList side2 = {QStringLiteral("one"), QStringLiteral("four")};
        QTEST(layout.TextWithoutPlaceholders(csSide2, side2, startRow, startColumn, endRow, endColumn), "text");
    }

    void headersEscapeNames()
    {
        // The file name is escaped and bolded, and the escaped folder goes inside the <R> element.
        // SplitHeaderMarkup takes that element as the right part, and it must not be confused by
        // the literal <R> inside the folder name.
        const QString markup = FileHeaderMarkup(QStringLiteral("a<b>&\"c\".txt"), QStringLiteral("/tmp/x<R>y"));
        QCOMPARE(markup, QStringLiteral("  <b>a&lt;b&gt;&amp;&quot;c&quot;.txt</b><R>/tmp/x&lt;R&gt;y</R>  "));
        const THeaderParts parts = SplitHeaderMarkup(markup);
        QCOMPARE(parts.Left, QStringLiteral("  <b>a&lt;b&gt;&amp;&quot;c&quot;.txt</b>  "));
        QCOMPARE(parts.Right, QStringLiteral("/tmp/x&lt;R&gt;y"));
        // HeaderForReport rewrites the revision header into the report form ending in <BR>. The
        // revision header's right part is a link rather than a folder.
        QCOMPARE(HeaderForReport(RevisionHeaderMarkup(4)), QStringLiteral("  <b>Revision 4</b><BR>   "));
        QCOMPARE(SplitHeaderMarkup(RevisionHeaderMarkup(4)).Right,
                 QStringLiteral("<a href=\"revision\">Select another revision</a> "));
    }

    void reportHoldsCountsHeadersAndPanes()
    {
        // One deleted row gives one difference, so the summary reads in the singular and only the
        // delete cell appears, with its background colour.
        const TCompareLayout layout = FromPattern(QStringLiteral("=-="));
        TCompareReport report;
        report.Summary = TCompareSummary::FromStats(layout.Stats());
        report.Header1 = FileHeaderMarkup(QStringLiteral("one & two.txt"), QStringLiteral("/tmp"));
        report.Header2 = ClipboardHeaderMarkup();
        // The panes' HTML as the exporter gives it, placed as it is.
        report.PaneHtml1 = QStringLiteral("<DIV ALIGN=LEFT>\n1&nbsp;a<BR>\n&lt;x&gt;\n</DIV>");
        report.PaneHtml2 = QStringLiteral("<DIV ALIGN=LEFT>\n1&nbsp;c<BR>\n</DIV>");
        report.Stamp = QStringLiteral("15/12/2026 07:00:00");
        const QStringList lines = CompareReportText(report).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("<HTML>"));
        QCOMPARE(lines.value(2), QStringLiteral("<TITLE>Quillory Compare Report</TITLE>"));
        QCOMPARE(lines.value(8), QStringLiteral("<TD>1 Difference</TD>"));
        QCOMPARE(lines.value(9), QStringLiteral("<TD STYLE=\"background-color: #FFCCCC\">1 delete</TD>"));
        QCOMPARE(lines.value(10), QStringLiteral("</TR>"));
        const QString text = lines.join(QLatin1Char('\n'));
        // Side 2 comes first, its header without the right-alignment markup.
        QVERIFY(text.indexOf(QStringLiteral("<b>Clipboard</b> <BR>Clipboard contents   ")) < text.indexOf(QStringLiteral("one &amp; two.txt")));
        const QString cell = QStringLiteral("<TD style=\"width:50%;word-wrap:break-word;\">");
        // Both panes share one table row, side 2 first, each in a half-width cell with its HTML
        // placed unchanged, and the stamp follows the table.
        QVERIFY(text.contains(QStringLiteral("<TR>\n") + cell + report.PaneHtml2 + QStringLiteral("</TD>\n") + cell
                              + report.PaneHtml1 + QStringLiteral("</TD>\n</TR>\n</TABLE>\n<SMALL>")));
        QVERIFY(text.contains(QStringLiteral("<SMALL>15/12/2026 07:00:00</SMALL>")));
        QCOMPARE(lines.value(lines.size() - 2), QStringLiteral("</HTML>"));
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // \r\n, a lone \r and \n each end a line. A final break adds no empty line, and an empty
        // text gives an empty list where QString::split would give one empty string.
        QTest::newRow("every break style") << "a\r\nb\rc\nd" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("a final break starts no line") << "a\n" << QStringList{"a"};
        QTest::newRow("empty lines stay") << "\n\nx" << QStringList{"", "", "x"};
        QTest::newRow("empty text has no lines") << "" << QStringList{};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QTEST(SplitCompareLines(text), "lines");
    }

    void historyKeepsBlanksAndIsRewritten()
    {
        QTemporaryDir tmp;
        TMemIniFile ini(tmp.filePath(QStringLiteral("s.ini")));
        // Writes a stale entry under key 7 first, so the rewrite below must remove it.
        ini.WriteString(QStringLiteral("CmpHistory1"), QStringLiteral("7"), QStringLiteral("~/old"));
        WriteCompareHistory(ini, QStringLiteral("CmpHistory1"), {QStringLiteral(" /a b "), QStringLiteral("/c")});
        // Key 1 holds "/c" in its stored form "~/c". Reading the history back still gives the
        // original entries with their surrounding blanks, so the stored form is undone on reading.
        QCOMPARE(ini.ReadString(QStringLiteral("CmpHistory1"), QStringLiteral("1"), QString()), QStringLiteral("~/c"));
        QVERIFY(!ini.ValueExists(QStringLiteral("CmpHistory1"), QStringLiteral("7")));
        QCOMPARE(ReadCompareHistory(ini, QStringLiteral("CmpHistory1")), (QStringList{QStringLiteral(" /a b "), QStringLiteral("/c")}));
    }

    void loadFileDecodesAndRefusesMissingFiles()
    {
        QTemporaryDir tmp;
        const QString name = tmp.filePath(QStringLiteral("u16.txt"));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length is passed explicitly because the literal contains zero bytes that would
        // otherwise end it early.
        f.write(QByteArray("\xFF\xFE" "a\0\r\0\n\0\xE9\0", 10));
        f.close();
        QStringList lines;
        QString error;
        QVERIFY(LoadCompareFile(name, true, lines, &error));
        QCOMPARE(lines, (QStringList{QStringLiteral("a"), QStringLiteral("\u00E9")}));
        // A failed load of a missing file leaves the line list empty and fills the error text.
        QVERIFY(!LoadCompareFile(tmp.filePath(QStringLiteral("missing")), true, lines, &error));
        QVERIFY(lines.isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

QUILL_CORE_TEST_MAIN(TTestCompareRows)
#include "tst_compare_rows.moc"
