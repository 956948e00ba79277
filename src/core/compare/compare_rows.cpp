/*
 * Lays out a two-sided comparison as rows, one per diff record, where either side of a row may be
 * a placeholder with no line. It answers line-number and row lookups, builds pane text, and finds
 * jumps to difference blocks. FromRows precomputes, per side, the placeholders above each row,
 * which turns those lookups into a subtraction and a binary search. It also counts kinds and lists
 * changed rows. Captions, button texts, header markup and an HTML report are built from those
 * counts.
 */
#include "core/compare/compare_rows.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString PassedStart = QStringLiteral("Passed the start of the document");
const QString PassedEnd = QStringLiteral("Passed the end of the document");
const QString NoMoreAtEnd = QStringLiteral("No more differences found. Reached end of the document");
const QString NoMoreAtStart = QStringLiteral("No more differences found. Reached start of the document");

QString Counted(int count, const char* noun)
{
    // The "s" is added only above one, so 0 and 1 both stay singular: "0 Difference", "1
    // Difference", "2 Differences".
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(noun) + (count > 1 ? QStringLiteral("s") : QString());
}

QString Hex6(qint32 color)
{
    // Only the low 24 bits are printed, as six upper-case hex digits; any higher byte of color is
    // dropped.
    return QString::asprintf("%06X", unsigned(color) & 0xFFFFFFu);
}

} // namespace

QString TCompareSource::Argument() const
{
    switch (Kind) {
    // A document source is passed by its handle number, the clipboard by a fixed tag, a file by
    // its name.
    case skDocument: return QString::number(Handle);
    case skClipboard: return QStringLiteral("[Clipboard]");
    case skFile: break;
    }
    return FileName;
}

// ---- layout --------------------------------------------------------------------------------------

TCompareLayout TCompareLayout::Build(const TDiff& diff)
{
    std::vector<TCompareRow> rows;
    rows.reserve(size_t(diff.Count()));
    for (int i = 0; i < diff.Count(); ++i) {
        const TCompareRec rec = diff.GetCompare(i);
        TCompareRow row;
        row.Kind = rec.Kind;
        // An added row has no side-1 line and a deleted row no side-2 line; -1 marks that side as
        // a placeholder.
        row.Line1 = rec.Kind == ckAdd ? -1 : rec.oldIndex1;
        row.Line2 = rec.Kind == ckDelete ? -1 : rec.oldIndex2;
        rows.push_back(row);
    }
    return FromRows(std::move(rows));
}

TCompareLayout TCompareLayout::FromRows(std::vector<TCompareRow> rows)
{
    TCompareLayout layout;
    layout.FRows = std::move(rows);
    const size_t n = layout.FRows.size();
    // Each side gets n+1 entries: entry i counts placeholders in rows 0..i-1, so entry n is the
    // side's total.
    for (auto& before : layout.FPlaceholdersBefore)
        before.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const TCompareRow& row = layout.FRows[i];
        // Example: Line1 values 0, -1, 1 give side-1 counts 0, 0, 1, 1.
        layout.FPlaceholdersBefore[csSide1][i + 1] = layout.FPlaceholdersBefore[csSide1][i] + (row.Line1 < 0 ? 1 : 0);
        layout.FPlaceholdersBefore[csSide2][i + 1] = layout.FPlaceholdersBefore[csSide2][i] + (row.Line2 < 0 ? 1 : 0);
        switch (row.Kind) {
        case ckNone: ++layout.FStats.matches; break;
        case ckAdd: ++layout.FStats.adds; break;
        case ckDelete: ++layout.FStats.deletes; break;
        case ckModify: ++layout.FStats.modifies; break;
        }
        if (row.Kind != ckNone)
            layout.FDiffRows.push_back(int(i));
    }
    return layout;
}

TChangeKind TCompareLayout::Kind(int row) const
{
    return row >= 0 && row < RowCount() ? FRows[size_t(row)].Kind : ckNone;
}

int TCompareLayout::LineNumber(TCompareSide side, int row) const
{
    if (row < 0 || row >= RowCount() || FRows[size_t(row)].IsPlaceholder(side))
        return 0;
    return row + 1 - FPlaceholdersBefore[side][size_t(row)];
}

int TCompareLayout::LineCount(TCompareSide side) const
{
    // All rows minus all of that side's placeholders.
    return RowCount() - (FRows.empty() ? 0 : FPlaceholdersBefore[side][FRows.size()]);
}

int TCompareLayout::RowOfLine(TCompareSide side, int line) const
{
    if (FRows.empty())
        return -1;
    const int wanted = std::max(0, line - 1); // lines of the side above the row we look for
    // The lines above row r (r minus the placeholders above it) never decrease with r.
    int lo = 0, hi = RowCount();
    // Binary search for the first row with at least wanted lines of the side above it.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (mid - FPlaceholdersBefore[side][size_t(mid)] < wanted)
            lo = mid + 1;
        else
            hi = mid;
    }
    // That row may be a placeholder; the side's line sits on the next real row.
    while (lo < RowCount() && FRows[size_t(lo)].IsPlaceholder(side))
        ++lo;
    if (lo >= RowCount()) {
        // Past the last line: the last row that holds a line, else the last row.
        lo = RowCount() - 1;
        while (lo > 0 && FRows[size_t(lo)].IsPlaceholder(side))
            --lo;
    }
    return lo;
}

QString TCompareLayout::PaneText(TCompareSide side, const QStringList& lines) const
{
    // One character per row covers the newlines, plus all the line text; this is an upper bound
    // because placeholder rows add nothing.
    qsizetype size = qsizetype(FRows.size());
    for (const QString& line : lines)
        size += line.size();
    QString text;
    text.reserve(size);
    for (size_t i = 0; i < FRows.size(); ++i) {
        // Rows are joined by "\n" with no trailing one, so pane line r is row r and placeholder
        // rows become empty lines.
        if (i > 0)
            text += QLatin1Char('\n');
        const int line = FRows[i].Line(side);
        if (line >= 0 && line < lines.size())
            text += lines.at(line);
    }
    return text;
}

QString TCompareLayout::TextWithoutPlaceholders(TCompareSide side, const QStringList& lines, int startRow,
                                                int startColumn, int endRow, int endColumn) const
{
    // A selection made backwards is put in order first.
    if (startRow > endRow || (startRow == endRow && startColumn > endColumn)) {
        std::swap(startRow, endRow);
        std::swap(startColumn, endColumn);
    }
    startRow = std::max(0, startRow);
    // Rows are clamped to the layout. Columns are clamped per line below, and on a single row the
    // end never falls before the start.
    endRow = std::min(RowCount() - 1, endRow);
    QStringList pieces;
    for (int r = startRow; r <= endRow; ++r) {
        const int line = FRows[size_t(r)].Line(side);
        // Placeholder rows are left out entirely rather than giving empty lines.
        if (line < 0 || line >= lines.size())
            continue;
        const QString& text = lines.at(line);
        // Only the first and last rows are cut at the columns; rows in between are taken whole.
        const int from = r == startRow ? std::clamp(startColumn, 0, int(text.size())) : 0;
        const int to = r == endRow ? std::clamp(endColumn, from, int(text.size())) : int(text.size());
        pieces.append(text.mid(from, to - from));
    }
    return pieces.join(QLatin1Char('\n'));
}

// ---- navigation ----------------------------------------------------------------------------------

int TCompareLayout::FindNext(int caretRow, TChangeKind only) const
{
    // Rows of the block the caret is in do not count; an unchanged row ends that block, and so
    // does a row of another kind.
    TChangeKind current = Kind(caretRow);
    // Example: kinds None, Add, Add, None, Add with the caret on row 1. Row 2 is skipped as the
    // same block, row 3 resets current, and row 4 is returned.
    for (int r = std::max(0, caretRow + 1); r < RowCount(); ++r) {
        const TChangeKind k = FRows[size_t(r)].Kind;
        if (k != ckNone && k != current && (only == ckNone || k == only))
            return r;
        // current follows the last row seen, so a block counts only where the kind changes.
        current = k;
    }
    return -1;
}

int TCompareLayout::BlockStart(int row) const
{
    // Walks back while the row above has the same kind, ending on the first row of the block.
    while (row > 0 && FRows[size_t(row - 1)].Kind == FRows[size_t(row)].Kind)
        --row;
    return row;
}

int TCompareLayout::FindPrevious(int caretRow, TChangeKind only) const
{
    TChangeKind current = Kind(caretRow);
    // min puts a caret beyond the end on the last row.
    for (int r = std::min(caretRow - 1, RowCount() - 1); r >= 0; --r) {
        const TChangeKind k = FRows[size_t(r)].Kind;
        // A backward scan meets a block at its last row, so BlockStart turns that into the block's
        // first row.
        if (k != ckNone && k != current && (only == ckNone || k == only))
            return BlockStart(r);
        current = k;
    }
    return -1;
}

TDiffJump TCompareLayout::NextDifference(int caretRow, TChangeKind only, bool wrap) const
{
    if (const int r = FindNext(caretRow, only); r >= 0)
        return {r, true, QString()};
    // Wrapping is tried only when at least two rows are unchanged.
    if (wrap && FStats.matches > 1) {
        const TChangeKind first = Kind(0);
        // FindNext(0) skips the block that holds row 0, so a difference starting at row 0 is
        // checked on its own first.
        if (first != ckNone && (only == ckNone || first == only))
            return {0, true, PassedStart};
        if (const int r = FindNext(0, only); r >= 0)
            return {r, true, PassedStart};
    }
    return {-1, false, NoMoreAtEnd};
}

TDiffJump TCompareLayout::PreviousDifference(int caretRow, TChangeKind only, bool wrap) const
{
    if (const int r = FindPrevious(caretRow, only); r >= 0)
        return {r, true, QString()};
    if (!wrap)
        return {-1, false, NoMoreAtStart};
    // With wrap on but fewer than two unchanged rows, the end message is given, not the start
    // message.
    if (FStats.matches < 2)
        return {-1, false, NoMoreAtEnd};
    const int last = RowCount() - 1;
    const TChangeKind k = Kind(last);
    // As in the forward case, FindPrevious(last) skips the block that holds the last row, so that
    // block is checked here.
    if (k != ckNone && (only == ckNone || k == only))
        return {BlockStart(last), true, PassedEnd};
    if (const int r = FindPrevious(last, only); r >= 0)
        return {r, true, PassedEnd};
    return {-1, false, NoMoreAtStart};
}

TDiffJump TCompareLayout::FirstDifference() const
{
    if (Kind(0) != ckNone)
        return {0, true, QString()};
    if (const int r = FindNext(0, ckNone); r >= 0)
        return {r, true, QString()};
    // With no difference, the target is row 0 when any row exists, and found is false.
    return {RowCount() > 0 ? 0 : -1, false, NoMoreAtEnd};
}

TDiffJump TCompareLayout::LastDifference() const
{
    const int last = RowCount() - 1;
    if (last < 0)
        return {-1, false, NoMoreAtStart};
    if (Kind(last) != ckNone)
        return {BlockStart(last), true, QString()};
    if (const int r = FindPrevious(last, ckNone); r >= 0)
        return {r, true, QString()};
    // With no difference, the target is the last row, and found is false.
    return {last, false, NoMoreAtStart};
}

// ---- summary -------------------------------------------------------------------------------------

QString TCompareSummary::DifferenceText() const { return Counted(Differences(), "Difference"); }
QString TCompareSummary::InsertText() const { return Counted(Adds, "insert"); }
QString TCompareSummary::ChangeText() const { return Counted(Modifies, "change"); }
QString TCompareSummary::DeleteText() const { return Counted(Deletes, "delete"); }

QString TCompareSummary::Caption() const
{
    // With no differences a fixed caption is used; otherwise any kind with a zero count is left
    // out of the caption.
    if (Differences() == 0)
        return QStringLiteral("No Differences - Quillory Compare");
    const QString dot = QStringLiteral(" \u00B7 ");
    QString caption = DifferenceText();
    if (Adds > 0)
        caption += dot + InsertText();
    if (Modifies > 0)
        caption += dot + ChangeText();
    if (Deletes > 0)
        caption += dot + DeleteText();
    return caption + QStringLiteral(" - Quillory Compare");
}

QString TCompareSummary::AddedButtonText() const { return QStringLiteral("Added [%1]").arg(Adds); }
QString TCompareSummary::ModifiedButtonText() const { return QStringLiteral("Modified [%1]").arg(Modifies); }
QString TCompareSummary::DeletedButtonText() const { return QStringLiteral("Deleted [%1]").arg(Deletes); }

// ---- headers -------------------------------------------------------------------------------------

QString CompareEscape(const QString& text)
{
    return text.toHtmlEscaped();
}

QString FileHeaderMarkup(const QString& fileName, const QString& shortFolder)
{
    // The part inside "<R>" holds the folder; SplitHeaderMarkup later separates it as the
    // right-hand text.
    return QStringLiteral("  <b>") + CompareEscape(fileName) + QStringLiteral("</b><R>") + CompareEscape(shortFolder)
           + QStringLiteral("</R>  ");
}

QString DocumentHeaderMarkup(const QString& fileName)
{
    return QStringLiteral("  <b>") + CompareEscape(fileName) + QStringLiteral("</b><R>Internal Document </R>  ");
}

QString ClipboardHeaderMarkup()
{
    return QStringLiteral("  <b>Clipboard</b> <R>Clipboard contents </R>  ");
}

QString RevisionHeaderMarkup(int revision)
{
    // "<a:revision>" is the markup's own link form, which LinksToRichText turns into an href.
    return QStringLiteral("  <b>Revision ") + QString::number(revision)
           + QStringLiteral("</b><R><a:revision>Select another revision</a> </R>  ");
}

namespace {

QString LinksToRichText(QString text)
{
    // "<a:name>" becomes "<a href="name">"; the closing "</a>" is already valid HTML and stays.
    static const QRegularExpression link(QStringLiteral("<a:([A-Za-z0-9_]+)>"));
    return text.replace(link, QStringLiteral("<a href=\"\\1\">"));
}

} // namespace

THeaderParts SplitHeaderMarkup(const QString& markup)
{
    THeaderParts parts;
    // Without "<R>" the whole markup is the left part and Right stays empty.
    const qsizetype open = markup.indexOf(QLatin1String("<R>"));
    if (open < 0) {
        parts.Left = LinksToRichText(markup);
        return parts;
    }
    qsizetype close = markup.indexOf(QLatin1String("</R>"), open);
    // An unclosed "<R>" runs to the end of the markup.
    if (close < 0)
        close = markup.size();
    // Left keeps the text before and after the "<R>...</R>" part; 3 and 4 are the lengths of "<R>"
    // and "</R>".
    parts.Left = LinksToRichText(markup.left(open) + markup.mid(close + 4));
    parts.Right = LinksToRichText(markup.mid(open + 3, close - open - 3));
    return parts;
}

QString HeaderForReport(const QString& markup)
{
    QString text = markup;
    // In the report the right part goes on a line below the name, and the revision link is
    // removed.
    text.replace(QLatin1String("<R>"), QLatin1String("<BR>"));
    text.remove(QLatin1String("</R>"));
    text.remove(QStringLiteral("<a:revision>Select another revision</a>"));
    return text;
}

// ---- report --------------------------------------------------------------------------------------

QString CompareReportText(const TCompareReport& report)
{
    // Fixed half-width cells with word wrap give both panes equal columns.
    const QString cell = QStringLiteral("<TD style=\"width:50%;word-wrap:break-word;\">");
    QStringList out;
    out << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>") << QStringLiteral("<TITLE>Quillory Compare Report</TITLE>")
        << QStringLiteral("</HEAD>") << QStringLiteral("<BODY BGCOLOR=#FFFFFF TEXT=#000000>")
        << QStringLiteral("<style>body{ font-family:Consolas; color: #000000; font-size: 11pt;}</style>")
        << QStringLiteral("<TABLE cellpadding=5>") << QStringLiteral("<TR>")
        << QStringLiteral("<TD>") + report.Summary.DifferenceText() + QStringLiteral("</TD>");
    // A kind with a zero count gets no cell.
    const auto count = [&](int n, qint32 color, const QString& text) {
        if (n > 0)
            out << QStringLiteral("<TD STYLE=\"background-color: #") + Hex6(color) + QStringLiteral("\">") + text
                       + QStringLiteral("</TD>");
    };
    count(report.Summary.Adds, report.Colors.AddBack, report.Summary.InsertText());
    count(report.Summary.Modifies, report.Colors.ModBack, report.Summary.ChangeText());
    count(report.Summary.Deletes, report.Colors.DelBack, report.Summary.DeleteText());
    // Side 2 fills the left column and side 1 the right one, for headers and panes alike. Headers
    // and pane HTML go in as they are, while the stamp is escaped.
    out << QStringLiteral("</TR>") << QStringLiteral("</TABLE>")
        << QStringLiteral("<TABLE cellpadding=\"5\" STYLE=\"table-layout: fixed; width: 100%\">") << QStringLiteral("<TR>")
        << cell + HeaderForReport(report.Header2) + QStringLiteral("</TD>")
        << cell + HeaderForReport(report.Header1) + QStringLiteral("</TD>") << QStringLiteral("</TR>")
        << QStringLiteral("<TR>") << cell + report.PaneHtml2 + QStringLiteral("</TD>")
        << cell + report.PaneHtml1 + QStringLiteral("</TD>") << QStringLiteral("</TR>") << QStringLiteral("</TABLE>")
        << QStringLiteral("<SMALL>") + report.Stamp.toHtmlEscaped() + QStringLiteral("</SMALL>") << QStringLiteral("</BODY>")
        << QStringLiteral("</HTML>");
    // Lines are joined by "\n", and a final newline ends the text.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
