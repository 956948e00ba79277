// The page layout of a printed document: the text copied from its source (all of it or the
// selection), cut into printed lines at the column width, spread over pages and columns, with the
// header and footer texts and the line numbers of every printed line.
//
// Pure: lengths are printer pixels or inches, character widths come from the caller (the painter
// measures them in the print font), and nothing here draws. It does not decide fonts or colours
// beyond keeping each paragraph's style runs, and it never changes the source.
#pragma once

#include "core/export/formatted_source.h"
#include "core/language/span.h"

#include <QString>

#include <limits>
#include <vector>

enum TPrintAlign { taLeft, taRight, taCenter };

// The printer's page in its own pixels. Offsets are those of the printable area from the paper's
// edges; a device that draws from the paper's edge has none.
struct TPrinterMetrics {
    int PageWidth = 0;
    int PageHeight = 0;
    int OffsetX = 0;
    int OffsetY = 0;
    int XPPI = 0;
    int YPPI = 0;
    bool operator==(const TPrinterMetrics&) const = default;
};

// The layout properties. Lengths in inches, measured from the paper's edges.
struct TPrintLayoutOptions {
    float MarginLeft = 0.75f;
    float MarginRight = 0.5f;
    float MarginTop = 0.75f;
    float MarginBottom = 0.75f;
    // At or above 0 the line pitch in inches; below 0 minus the multiple of the font's line height.
    float LineSpacing = -1.5f;
    float GutterWidth = 0.5f;  // gap between columns
    float HeaderYPos = 0.4f;   // header top from the paper's top edge
    float FooterYPos = 0.4f;   // footer top from the paper's bottom edge
    int Columns = 1;           // values below 1 count as 1
    bool WordWrap = true;
    bool LineNumbers = false;       // every printed line numbered
    bool ParagraphNumbers = false;  // the first printed line of every paragraph numbered
    int StartingPageNumber = 1;
    int StartingLineNumber = 1;
};

// One paragraph of the printed text: its text (a selection's first and last paragraphs cut to it),
// its style runs (none for plain text), and whether a form feed started it.
struct TPrintParagraph {
    QString Text;
    std::vector<TStyleRun> Runs;
    TColor Background = clTransparent;
    bool PageBreak = false;
};

// The text to print, copied from a source.
struct TPrintBuffer {
    std::vector<TPrintParagraph> Paragraphs;
    int FirstParagraph = 0;  // the source paragraph of the first one
    int TabWidth = 8;
};

// Copies the whole source, or with selection the paragraphs from the selection's start to its
// end, the first from the start's offset and the last up to the end's offset. Without plainText the
// spans come along as runs (a cut paragraph keeps the look in effect at the cut). A paragraph that
// begins with a form feed loses it and is marked as a page break. An empty selection prints nothing
// but one empty paragraph, so that the page still shows its header and footer.
TPrintBuffer BuildPrintBuffer(IFormattedSource& source, bool selection, bool plainText);

// Character widths in printer pixels, for the style bits of a run (font bits | kStyleAltFont).
class IPrintMeasure
{
public:
    virtual ~IPrintMeasure() = default;
    virtual int CharWidth(char32_t c, int style) = 0;
};

// One printed line: a piece of a paragraph.
struct TPrintLine {
    int Paragraph = 0;  // index in the buffer
    int Start = 0;      // UTF-16 offset in the paragraph
    int Length = 0;
    bool operator==(const TPrintLine&) const = default;
};

// The style bits in effect at an offset of a paragraph (0 outside every run).
int StyleAt(const TPrintParagraph& paragraph, int offset);
// The index of the run that holds offset, or -1.
int RunIndexAt(const std::vector<TStyleRun>& runs, int offset);

// The x position after a tab at x: the next multiple of the tab stop counted from the column's
// left edge (a tab stop of 0 or less moves nothing).
int NextTabStop(int x, int tabStop);

// Cuts every paragraph into printed lines no wider than width pixels. With wordWrap a line breaks
// after the last space or tab that fits, else before the first character that does not fit (a
// line always takes at least one character); spaces at a break stay on the line they end and are
// not counted against the width. Without wordWrap every paragraph is one line. A paragraph of no
// text is one empty line. The blanks that indent a paragraph are no break. Surrogate pairs are
// never split.
std::vector<TPrintLine> WrapBuffer(const TPrintBuffer& buffer, int width, bool wordWrap, IPrintMeasure& measure);

// The width a printed column has: the page less the side margins and the gutters, shared out.
int ColumnWidth(const TPrinterMetrics& metrics, const TPrintLayoutOptions& options);
// The left edge of column c, in page pixels from the paper's left edge.
int ColumnLeft(const TPrinterMetrics& metrics, const TPrintLayoutOptions& options, int column);

// Rounding of lengths: to the nearest integer, halves to even.
int RoundEven(double value);

// Where each printed line of the page sequence falls.
struct TPagination {
    int Pitch = 1;                // line pitch in pixels
    int LinesPerPage = 1;
    int Columns = 1;
    std::vector<int> BreakLines;  // printed-line index of every forced break, in order
    std::vector<int> Padding;     // blank lines added before each break
    int TotalPadding = 0;
    int LineCount = 0;            // printed lines of the text, padding not counted
    int PageCount = 1;
};

// The line pitch: lineSpacing inches when at or above 0, else that multiple of lineHeight; never 0.
int LinePitch(float lineSpacing, int lineHeight, int yppi);

// Spreads lineCount printed lines over pages: a forced break at a line starts a new page (a
// break already at a page start leaves that page blank). The page count is the pages the lines
// and the padding fill, at least one: text that fills its last page exactly adds no empty page.
TPagination Paginate(int lineCount, const std::vector<int>& breakLines, const TPrinterMetrics& metrics,
                     const TPrintLayoutOptions& options, int lineHeight);

// The printed-line index of each paragraph's first line that holds a page break.
std::vector<int> BreakLinesOf(const TPrintBuffer& buffer, const std::vector<TPrintLine>& lines);

// The printed line (index into the wrapped lines) at position k of the page sequence, or
// kPaddingLine where the sequence holds padding or runs past the text.
inline constexpr int kPaddingLine = std::numeric_limits<int>::max();
int PrintLineToMemoLine(const TPagination& pagination, int k);

// The first position in the page sequence of a page's column.
int FirstSlotOf(const TPagination& pagination, int page, int column);

// The number drawn before a printed line ("12: "), or an empty string when the line has none:
// with paragraphNumbers the document's paragraph number at a paragraph's first line, else with
// lineNumbers every line's index counted from startingLineNumber.
QString LineNumberText(const TPrintBuffer& buffer, const std::vector<TPrintLine>& lines, int line,
                       const TPrintLayoutOptions& options);

// The header or footer text of a document: every "{n}" becomes the full file name, "{d}" the
// name without folder, "{a}" the date and "{t}" the time, in that order, ignoring case.
QString ExpandDocumentMacros(QString text, const QString& fullName, const QString& fileName,
                             const QString& date, const QString& time);
// The header or footer text of one page: every "{p}" becomes the page number and every "{pp}"
// the last page number (both counted from startingPageNumber); case matters.
QString ExpandPageMacros(QString text, int page, int pageCount, int startingPageNumber);

// Where the header and footer start: 0.4 inch from the paper's edge when the margin leaves room,
// else closer to it.
float HeaderYPosFor(float marginTop);
float FooterYPosFor(float marginBottom);
