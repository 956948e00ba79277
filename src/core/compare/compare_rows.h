// The compare window's model: where the two texts come from, how the diff engine's rows are laid
// out as two aligned panes, the counts and texts of a comparison, difference navigation and the
// HTML compare report.
//
// What it does not do: it does not read files or documents (compare_source.h does the files, the
// window the documents and the clipboard), run the diff engine, paint, or know about colours
// beyond what the report writes.
#pragma once

#include "core/compare/diff.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One side of a comparison. Inside the program a side is always this typed value; the string
// forms (a decimal window handle, "[Clipboard]", a path) exist only where a side is shown or
// stored, so a file whose name is a number is never taken for a document.
struct TCompareSource
{
    enum TKind { skFile, skDocument, skClipboard };
    TKind Kind = skFile;
    QString FileName;  // skFile: the path; skDocument: the document's file name or caption
    qint64 Handle = 0; // skDocument: the frame's handle

    static TCompareSource File(const QString& fileName) { return {skFile, fileName, 0}; }
    static TCompareSource Document(qint64 handle, const QString& name = QString()) { return {skDocument, name, handle}; }
    static TCompareSource Clipboard() { return {skClipboard, QString(), 0}; }

    // The string form: the path, the handle in decimal, or "[Clipboard]".
    QString Argument() const;
    bool operator==(const TCompareSource& other) const
    {
        return Kind == other.Kind && FileName == other.FileName && Handle == other.Handle;
    }
};

// The two sides. Sequence 1 of the engine is side 1: "added" lines exist only on side 2 and
// "deleted" lines only on side 1.
enum TCompareSide { csSide1 = 0, csSide2 = 1 };

// One row of both panes: the kind and each side's line (0-based), -1 where the pane shows a
// placeholder (an empty line facing a line found only on the other side).
struct TCompareRow
{
    TChangeKind Kind = ckNone;
    qint32 Line1 = -1;
    qint32 Line2 = -1;
    qint32 Line(TCompareSide side) const { return side == csSide1 ? Line1 : Line2; }
    bool IsPlaceholder(TCompareSide side) const { return Line(side) < 0; }
};

// Where a navigation command leaves the caret, and what the status label says.
struct TDiffJump
{
    int Row = -1;    // the row to go to (the first row of a difference block); -1: stay
    bool Select = false; // the row is a difference and is selected
    QString Message;
};

// The rows of both panes and everything derived from them. Build it from the engine's result;
// afterwards it answers without the engine.
class TCompareLayout
{
public:
    TCompareLayout() = default;
    // Lays out the engine's rows: ckDelete rows put a placeholder on side 2, ckAdd rows one on
    // side 1.
    static TCompareLayout Build(const TDiff& diff);
    static TCompareLayout FromRows(std::vector<TCompareRow> rows);

    int RowCount() const { return int(FRows.size()); }
    const TCompareRow& Row(int row) const { return FRows[size_t(row)]; }
    // ckNone for a row out of range.
    TChangeKind Kind(int row) const;
    const std::vector<TCompareRow>& Rows() const { return FRows; }
    // The rows that are differences, in order.
    const std::vector<int>& DiffRows() const { return FDiffRows; }
    const TDiffStats& Stats() const { return FStats; }
    int Differences() const { return FStats.adds + FStats.deletes + FStats.modifies; }

    // The line number (1-based) the gutter of a side shows on a row; 0 on a placeholder row or
    // out of range.
    int LineNumber(TCompareSide side, int row) const;
    // The number of lines of a side (rows that are not placeholders on that side).
    int LineCount(TCompareSide side) const;
    // The row that shows line (1-based) of a side; lines past the end give the last row, lines
    // below 1 the first row. -1 when there are no rows.
    int RowOfLine(TCompareSide side, int line) const;

    // The text of a side's pane: one line per row, placeholder rows empty, joined by "\n".
    // lines holds the side's own lines.
    QString PaneText(TCompareSide side, const QStringList& lines) const;
    // The text between two pane positions (row, column; end exclusive) of a side, without the
    // placeholder rows, lines joined by "\n".
    QString TextWithoutPlaceholders(TCompareSide side, const QStringList& lines, int startRow, int startColumn,
                                    int endRow, int endColumn) const;

    // Difference navigation. caretRow is the row of the caret; only, when not ckNone, limits
    // the search to rows of that kind; wrap is the "wrap around" setting.
    TDiffJump NextDifference(int caretRow, TChangeKind only, bool wrap) const;
    TDiffJump PreviousDifference(int caretRow, TChangeKind only, bool wrap) const;
    TDiffJump FirstDifference() const;
    TDiffJump LastDifference() const;

private:
    int FindNext(int caretRow, TChangeKind only) const;
    int FindPrevious(int caretRow, TChangeKind only) const;
    int BlockStart(int row) const;

    std::vector<TCompareRow> FRows;
    std::vector<int> FDiffRows;
    std::vector<int> FPlaceholdersBefore[2]; // per side: placeholder rows above each row (size RowCount + 1)
    TDiffStats FStats;
};

// The texts of a comparison's counts, used by the window's caption, its toolbar and the report.
struct TCompareSummary
{
    int Adds = 0, Modifies = 0, Deletes = 0;

    static TCompareSummary FromStats(const TDiffStats& stats) { return {stats.adds, stats.modifies, stats.deletes}; }
    int Differences() const { return Adds + Modifies + Deletes; }
    // "3 Differences", "1 Difference".
    QString DifferenceText() const;
    // "2 inserts", "1 change", "4 deletes".
    QString InsertText() const;
    QString ChangeText() const;
    QString DeleteText() const;
    // "n Difference(s) · a insert(s) · m change(s) · d delete(s) - Quillory Compare" with only the
    // non-zero counts, or "No Differences - Quillory Compare".
    QString Caption() const;
    // The toolbar buttons: "Added [n]", "Modified [n]", "Deleted [n]".
    QString AddedButtonText() const;
    QString ModifiedButtonText() const;
    QString DeletedButtonText() const;
};

// Text with &, <, > and " escaped for HTML and for the pane headers' markup.
QString CompareEscape(const QString& text);

// The pane headers' markup: "<b>" bold, "<R>" right-aligned text, "<a:name>" a link. Names and
// folders are escaped, so a name holding markup shows as written.
QString FileHeaderMarkup(const QString& fileName, const QString& shortFolder);
QString DocumentHeaderMarkup(const QString& fileName);
QString ClipboardHeaderMarkup();
QString RevisionHeaderMarkup(int revision);

// The two parts of a header: the text before "<R>" and the right-aligned text, as Qt rich text
// (links become <a href="name">).
struct THeaderParts
{
    QString Left;
    QString Right;
};
THeaderParts SplitHeaderMarkup(const QString& markup);
// A header as the report writes it: "<R>" becomes "<BR>", "</R>" and the revision link's text
// go.
QString HeaderForReport(const QString& markup);

// The backgrounds of the report's counts, 0xRRGGBB.
struct TCompareColors
{
    qint32 AddBack = 0xCEDEFB;
    qint32 ModBack = 0xDAEBD9;
    qint32 DelBack = 0xFFCCCC;
};

// Everything the compare report holds. PaneHtml of each side is the pane as the HTML exporter
// writes it (lines joined by "\n"); the report places it as it is.
struct TCompareReport
{
    TCompareSummary Summary;
    TCompareColors Colors;
    QString Header1, Header2; // the pane headers' markup
    QString PaneHtml1, PaneHtml2;
    QString Stamp;            // the date and time line
};
// The report file's lines, joined by "\n" (with a final one).
QString CompareReportText(const TCompareReport& report);
