/*
 * Lays out a document for printing in stages. BuildPrintBuffer copies the text and runs, and
 * WrapBuffer cuts it into printed lines with widths from IPrintMeasure. BreakLinesOf finds the
 * lines of page-break paragraphs, and Paginate lays the lines into a sequence of slots with
 * padding before each break. PrintLineToMemoLine and FirstSlotOf map a page's column back to
 * printed lines.
 */
#include "core/printing/print_layout.h"

#include "core/export/plus_to_formatted_text.h"

#include <algorithm>
#include <cmath>

namespace {

// The runs of [from, to) of a paragraph's runs, shifted to start at 0.
std::vector<TStyleRun> CutRuns(const std::vector<TStyleRun>& runs, int from, int to)
{
    // Example: a run over 3..8 cut to [5, 10) becomes a run at 0 of length 3; runs wholly outside
    // the range are dropped.
    std::vector<TStyleRun> cut;
    for (const TStyleRun& run : runs) {
        const int start = std::max(run.Start, from);
        const int end = std::min(run.Start + run.Length, to);
        if (end <= start)
            continue;
        TStyleRun piece = run;
        piece.Start = start - from;
        piece.Length = end - start;
        cut.push_back(piece);
    }
    return cut;
}

bool IsBlank(char32_t c)
{
    // Only space and tab count as blanks, so other white space neither ends a line at a break nor
    // forms an indent.
    return c == U' ' || c == U'\t';
}

}  // namespace

TPrintBuffer BuildPrintBuffer(IFormattedSource& source, bool selection, bool plainText)
{
    TPrintBuffer buffer;
    // Without an available source there is nothing to copy, and the buffer ends as one empty
    // paragraph.
    buffer.TabWidth = source.Available() ? source.Look().TabWidth : 8;
    const int count = source.Available() ? source.ParagraphCount() : 0;
    int first = 0;
    int last = count - 1;
    TTextPos selStart, selEnd;
    if (selection) {
        source.Selection(selStart, selEnd);
        if (selStart == selEnd)
            last = -1;
        first = selStart.Paragraph;
        last = std::min(last, selEnd.Paragraph);
    }
    buffer.FirstParagraph = first;
    for (int p = first; p <= last; ++p) {
        const QStringView whole = source.ParagraphText(p);
        int from = 0;
        int to = int(whole.size());
        // The end offset is clamped first, so that when start and end share a paragraph, from
        // stays at or below to.
        if (selection && p == selEnd.Paragraph)
            to = std::clamp(selEnd.Offset, 0, to);
        if (selection && p == selStart.Paragraph)
            from = std::clamp(selStart.Offset, 0, to);
        TPrintParagraph paragraph;
        paragraph.Text = whole.mid(from, to - from).toString();
        if (!plainText) {
            const std::vector<TStyleRun> runs = ResolveRuns(source.ParagraphSpans(p), int(whole.size()));
            paragraph.Runs = from == 0 && to == int(whole.size()) ? runs : CutRuns(runs, from, to);
            const TColor background = source.ParagraphBackground(p);
            paragraph.Background = IsSpanColor(background) ? source.ResolveColor(background) : clTransparent;
        }
        if (paragraph.Text.startsWith(QChar(0x0C))) {
            paragraph.Text.remove(0, 1);
            // The removed form feed shifts every run one place to the left. A selection that
            // starts after the form feed gets no page break, since the check looks at the cut
            // text.
            paragraph.Runs = CutRuns(paragraph.Runs, 1, int(paragraph.Text.size()) + 1);
            paragraph.PageBreak = true;
        }
        buffer.Paragraphs.push_back(std::move(paragraph));
    }
    if (buffer.Paragraphs.empty())
        buffer.Paragraphs.emplace_back();
    return buffer;
}

int RunIndexAt(const std::vector<TStyleRun>& runs, int offset)
{
    // The runs must be sorted by start. Example: for runs over 0..4 and 6..9 and offset 5,
    // upper_bound stops at the second run, and the first run ends before 5, so the result is -1.
    auto it = std::upper_bound(runs.begin(), runs.end(), offset,
                               [](int value, const TStyleRun& run) { return value < run.Start; });
    if (it == runs.begin())
        return -1;
    --it;
    return offset < it->Start + it->Length ? int(it - runs.begin()) : -1;
}

int StyleAt(const TPrintParagraph& paragraph, int offset)
{
    const int index = RunIndexAt(paragraph.Runs, offset);
    return index < 0 ? 0 : paragraph.Runs[index].Style;
}

int NextTabStop(int x, int tabStop)
{
    if (tabStop <= 0)
        return x;
    // Example: with tabStop 64, both x 130 and x 128 go to 192; a tab already at a stop still
    // moves a full stop.
    return (x / tabStop + 1) * tabStop;
}

std::vector<TPrintLine> WrapBuffer(const TPrintBuffer& buffer, int width, bool wordWrap, IPrintMeasure& measure)
{
    std::vector<TPrintLine> lines;
    lines.reserve(buffer.Paragraphs.size());
    // A tab stop is the width of a space in style 0, times TabWidth (at least 1).
    const int tabStop = measure.CharWidth(U' ', 0) * std::max(1, buffer.TabWidth);
    for (int p = 0; p < int(buffer.Paragraphs.size()); ++p) {
        const TPrintParagraph& paragraph = buffer.Paragraphs[p];
        const QString& text = paragraph.Text;
        const int n = int(text.size());
        if (!wordWrap || n == 0) {
            lines.push_back({p, 0, n});
            continue;
        }
        const std::vector<TStyleRun>& runs = paragraph.Runs;
        int lineStart = 0;
        int x = 0;
        int breakAt = -1;  // just after the last blank of the line
        bool indent = true;  // only blanks so far in the paragraph
        int run = RunIndexAt(runs, 0);
        for (int i = 0; i < n;) {
            char32_t c = text[i].unicode();
            int length = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                length = 2;
            }
            while (run >= 0 && run + 1 < int(runs.size()) && i >= runs[run].Start + runs[run].Length)
                ++run;
            int next;
            if (c == U'\t') {
                next = NextTabStop(x, tabStop);
            } else {
                const int style = run >= 0 && i >= runs[run].Start && i < runs[run].Start + runs[run].Length
                                      ? runs[run].Style : 0;
                next = x + measure.CharWidth(c, style);
            }
            // Example: width 50, 10-pixel characters, "abc def". The blank after "c" sets breakAt
            // 4, and "d" ends at 50 and fits. "e" ends at 60, so the line is "abc " and wrapping
            // resumes at "d". Blanks never force a break, so trailing ones may run past the width.
            if (!IsBlank(c) && next > width && i > lineStart) {
                const int end = breakAt > lineStart ? breakAt : i;
                lines.push_back({p, lineStart, end - lineStart});
                lineStart = end;
                // i can move back to breakAt, so the characters after it are measured again on the
                // new line, and the run index is searched afresh.
                i = end;
                x = 0;
                breakAt = -1;
                run = RunIndexAt(runs, i);
                continue;
            }
            x = next;
            i += length;
            // Blanks of the indentation are no place to break: a line would end with nothing on it.
            if (IsBlank(c) && !indent)
                breakAt = i;
            indent = indent && IsBlank(c);
        }
        lines.push_back({p, lineStart, n - lineStart});
    }
    return lines;
}

int RoundEven(double value)
{
    return int(std::nearbyint(value));
}

int ColumnWidth(const TPrinterMetrics& metrics, const TPrintLayoutOptions& options)
{
    const int columns = std::max(1, options.Columns);
    // Example: PageWidth 5100, XPPI 600, margins 0.75 and 0.5, two columns and a 0.5 gutter give
    // (5100 - 450 - 300 - 300) / 2 = 2025.
    const int width = metrics.PageWidth - RoundEven(metrics.XPPI * double(options.MarginLeft))
                      - RoundEven(metrics.XPPI * double(options.MarginRight))
                      - (columns - 1) * RoundEven(metrics.XPPI * double(options.GutterWidth));
    return std::max(1, width / columns);
}

int ColumnLeft(const TPrinterMetrics& metrics, const TPrintLayoutOptions& options, int column)
{
    const int columns = std::max(1, options.Columns);
    const int left = RoundEven(metrics.XPPI * double(options.MarginLeft));
    // The step is one column width plus one gutter. With the numbers above, (5100 + 300 - 450 -
    // 300) / 2 = 2325, so column 1 starts at 2775.
    const int step = (metrics.PageWidth + RoundEven(metrics.XPPI * double(options.GutterWidth)) - left
                      - RoundEven(metrics.XPPI * double(options.MarginRight)))
                     / columns;
    return left + column * step;
}

int LinePitch(float lineSpacing, int lineHeight, int yppi)
{
    // Example: 0.25 inch at 600 ppi gives 150, and -1.5 with lineHeight 50 gives 75. The floor of
    // 1 keeps Paginate from dividing by zero.
    const int pitch = lineSpacing >= 0 ? RoundEven(double(lineSpacing) * yppi) : RoundEven(-double(lineSpacing) * lineHeight);
    return pitch <= 0 ? 1 : pitch;
}

TPagination Paginate(int lineCount, const std::vector<int>& breakLines, const TPrinterMetrics& metrics,
                     const TPrintLayoutOptions& options, int lineHeight)
{
    TPagination result;
    result.Pitch = LinePitch(options.LineSpacing, lineHeight, metrics.YPPI);
    const double usable = metrics.PageHeight - (double(options.MarginTop) + double(options.MarginBottom)) * metrics.YPPI;
    result.LinesPerPage = std::max(1, int(std::trunc(usable / result.Pitch)));
    result.Columns = std::max(1, options.Columns);
    result.LineCount = lineCount;
    result.BreakLines = breakLines;
    for (int line : breakLines) {
        const int padding = result.LinesPerPage - (line + result.TotalPadding) % result.LinesPerPage;
        result.Padding.push_back(padding);
        result.TotalPadding += padding;
    }
    // 64-bit counts keep the product and the sum from overflowing int. Example: 200 lines plus 52
    // padding at 76 per page need 4 pages.
    const qint64 perPage = qint64(result.LinesPerPage) * result.Columns;
    const qint64 slots = qint64(lineCount) + result.TotalPadding;
    result.PageCount = std::max<qint64>(1, (slots + perPage - 1) / perPage);
    return result;
}

std::vector<int> BreakLinesOf(const TPrintBuffer& buffer, const std::vector<TPrintLine>& lines)
{
    std::vector<int> breaks;
    for (int i = 0; i < int(lines.size()); ++i) {
        const TPrintLine& line = lines[i];
        // Only the first printed line of a paragraph carries that paragraph's page break.
        if (line.Start == 0 && (i == 0 || lines[i - 1].Paragraph != line.Paragraph)
            && buffer.Paragraphs[line.Paragraph].PageBreak)
            breaks.push_back(i);
    }
    return breaks;
}

int PrintLineToMemoLine(const TPagination& pagination, int k)
{
    if (k < 0)
        return kPaddingLine;
    // The padding of a break sits in the sequence just before the break's own line; breaks are
    // few next to lines, so a walk is cheap and stays exact.
    int before = 0;
    for (std::size_t i = 0; i < pagination.BreakLines.size(); ++i) {
        const int padStart = pagination.BreakLines[i] + before;
        if (k < padStart)
            break;
        if (k < padStart + pagination.Padding[i])
            return kPaddingLine;
        before += pagination.Padding[i];
    }
    const int line = k - before;
    return line < pagination.LineCount ? line : kPaddingLine;
}

int FirstSlotOf(const TPagination& pagination, int page, int column)
{
    // Slots run column by column: each column of each page holds LinesPerPage consecutive
    // positions.
    return (page * pagination.Columns + column) * pagination.LinesPerPage;
}

QString LineNumberText(const TPrintBuffer& buffer, const std::vector<TPrintLine>& lines, int line,
                       const TPrintLayoutOptions& options)
{
    if (line < 0 || line >= int(lines.size()))
        return QString();
    if (options.ParagraphNumbers) {
        if (line > 0 && lines[line - 1].Paragraph == lines[line].Paragraph)
            return QString();
        // Example: FirstParagraph 9, StartingLineNumber 1 and buffer paragraph 2 give "12: ".
        // Paragraph numbers take precedence over line numbers.
        return QString::number(buffer.FirstParagraph + options.StartingLineNumber + lines[line].Paragraph)
               + QStringLiteral(": ");
    }
    if (options.LineNumbers)
        return QString::number(line + options.StartingLineNumber) + QStringLiteral(": ");
    return QString();
}

QString ExpandDocumentMacros(QString text, const QString& fullName, const QString& fileName,
                             const QString& date, const QString& time)
{
    // The replacements run in order, so a "{d}", "{a}" or "{t}" inside the substituted full name
    // is itself replaced.
    text.replace(QStringLiteral("{n}"), fullName, Qt::CaseInsensitive);
    text.replace(QStringLiteral("{d}"), fileName, Qt::CaseInsensitive);
    text.replace(QStringLiteral("{a}"), date, Qt::CaseInsensitive);
    text.replace(QStringLiteral("{t}"), time, Qt::CaseInsensitive);
    return text;
}

QString ExpandPageMacros(QString text, int page, int pageCount, int startingPageNumber)
{
    // Example: 4 pages counted from 1 give "{pp}" = 4, and page index 0 gives "{p}" = 1.
    text.replace(QStringLiteral("{pp}"), QString::number(pageCount + startingPageNumber - 1));
    text.replace(QStringLiteral("{p}"), QString::number(page + startingPageNumber));
    return text;
}

float HeaderYPosFor(float marginTop)
{
    // Example: a top margin of 0.3 inch puts the header at 0.1 inch, and a bottom margin of 0.3
    // puts the footer at 0.2.
    return marginTop >= 0.4f ? 0.4f : 0.1f;
}

float FooterYPosFor(float marginBottom)
{
    return marginBottom >= 0.4f ? 0.4f : 0.2f;
}
