/*
 * Lays out a highlighted document on printer pages and draws them. FormatPrint copies the source
 * into a print buffer and resolves its span colours once. It then wraps the buffer into lines
 * measured in the printer's pixel fonts and paginates, redoing each step only when something it
 * depends on has changed. DrawPage and its helpers paint the header, footer, line numbers,
 * backgrounds and styled runs from that state, so FormatPrint must run first, or DrawPage paints
 * nothing. PrintRange drives one QPrinter job page by page, with a progress callback that can
 * abort it between pages.
 */
#include "app/printing/plus_memo_printer.h"

#include "core/export/plus_to_formatted_text.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include <array>
#include <cmath>
#include <unordered_map>

namespace {

// Nothing to print: a document that is gone prints one empty page.
class TNoSource : public IFormattedSource
{
public:
    // Reporting itself unavailable makes FormatPrint use font colour 0 instead of asking this
    // source for a look.
    bool Available() const override { return false; }
    int ParagraphCount() const override { return 0; }
    QStringView ParagraphText(int) const override { return {}; }
    TExportLook Look() const override { return {}; }
    std::vector<TSpan> ParagraphSpans(int) override { return {}; }
};

// Builds an opaque QColor from the red, green and blue parts of the packed colour.
QColor ColorOf(TColor color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// The style bits that change a character's width: bold, italic and the alternative font.
int WidthStyle(int style)
{
    // Underline and strike-out are masked off, so styles that differ only in those share one
    // cached width block.
    return style & (fsBold | fsItalic | kStyleAltFont);
}

}  // namespace

// Character widths in the print fonts, measured a block of 256 code points at a time when a
// character of the block is first asked for: a long document uses few blocks.
class TPlusMemoPrinter::TMeasure : public IPrintMeasure
{
public:
    // FPrinter owns this object through FMeasure and replaces it at each rewrap, so cached widths
    // never outlive the font or resolution they were measured in.
    explicit TMeasure(const TPlusMemoPrinter& printer) : FPrinter(printer) {}

    int CharWidth(char32_t c, int style) override
    {
        // The width style goes in the top bits and the block number below it; code points reach at
        // most 0x10FFFF, so the block number (up to 0x10FF) fits. For example, U+4E2D in style 0
        // gives key 0x4E and index 0x2D.
        const int key = (WidthStyle(style) << 24) | int(c >> 8);
        auto it = FBlocks.find(key);
        if (it == FBlocks.end()) {
            std::array<int, 256> widths{};
            const QFontMetricsF metrics(FPrinter.TextFont(WidthStyle(style)));
            // The block's first code point: U+4E2D gives base 0x4E00.
            const char32_t base = c & ~char32_t(0xFF);
            for (int i = 0; i < 256; ++i) {
                const char32_t code = base + char32_t(i);
                // Surrogate halves and control characters have no glyph of their own.
                if ((code >= 0xD800 && code <= 0xDFFF) || code < 0x20)
                    widths[i] = 0;
                else
                    widths[i] = int(std::lround(metrics.horizontalAdvance(QString::fromUcs4(&code, 1))));
            }
            // The block's array is copied into the map, and the iterator now points at it.
            it = FBlocks.emplace(key, widths).first;
        }
        // The low byte of the code point selects the character within its block.
        return it->second[c & 0xFF];
    }

    // The width of a piece of text in one style.
    int TextWidth(QStringView text, int style)
    {
        int width = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            // A valid surrogate pair is measured as one code point; a lone half is measured on its
            // own and so counts 0 under the block rule.
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            width += CharWidth(c, style);
        }
        return width;
    }

private:
    const TPlusMemoPrinter& FPrinter;
    // One array of 256 widths per style and block key, filled on first use and kept until this
    // measure is replaced.
    std::unordered_map<int, std::array<int, 256>> FBlocks;
};

TPlusMemoPrinter::TPlusMemoPrinter(QObject* parent) : QObject(parent) {}

TPlusMemoPrinter::~TPlusMemoPrinter() = default;

void TPlusMemoPrinter::SetMemoToPrint(IFormattedSource* source)
{
    // The source is not owned and its content may differ, so the old copy is dropped.
    FSource = source;
    DiscardBuffer();
}

void TPlusMemoPrinter::SetLayout(const TPrintLayoutOptions& layout)
{
    // Only a word-wrap change discards the buffer, which also forces a rewrap; FormatPrint detects
    // other layout changes by comparing against FWrappedFor.
    if (layout.WordWrap != FLayout.WordWrap)
        DiscardBuffer();
    FLayout = layout;
    // Keeps at least one column, whatever the caller passes.
    FLayout.Columns = std::max(1, FLayout.Columns);
}

void TPlusMemoPrinter::SetPlainText(bool on)
{
    // Setting the same value keeps the buffer.
    if (on != FPlainText)
        DiscardBuffer();
    FPlainText = on;
}

void TPlusMemoPrinter::SetSelection(bool on)
{
    if (on != FSelection)
        DiscardBuffer();
    FSelection = on;
}

void TPlusMemoPrinter::DiscardBuffer()
{
    // The next FormatPrint then copies the document again and rewraps it from scratch.
    FBuffer.reset();
    FWrapped = false;
}

TPrinterMetrics TPlusMemoPrinter::MetricsOf(QPrinter& printer)
{
    TPrinterMetrics metrics;
    // In full-page mode the painter's origin is the paper's corner, so there is no offset.
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    // The size is that of the whole paper, in device pixels at the printer's resolution.
    metrics.PageWidth = paper.width();
    metrics.PageHeight = paper.height();
    metrics.XPPI = printer.logicalDpiX();
    metrics.YPPI = printer.logicalDpiY();
    // Outside full-page mode, the painter's origin is the printable area's corner; drawing
    // subtracts these offsets to turn paper coordinates into painter coordinates.
    if (!printer.fullPage()) {
        const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
        metrics.OffsetX = printable.left();
        metrics.OffsetY = printable.top();
    }
    return metrics;
}

QFont TPlusMemoPrinter::PixelFont(const QString& family, int pointSize) const
{
    QFont font(family);
    // A configured font that is not installed falls back to a fixed-pitch one, as code expects.
    font.setStyleHint(QFont::TypeWriter);
    // Unhinted, so that widths measured once hold on every device the page is drawn on.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Before the first FormatPrint, there are no metrics yet, so 96 pixels per inch is assumed.
    const int ppi = FMetrics.YPPI > 0 ? FMetrics.YPPI : 96;
    // Pixel size is points × ppi / 72. For example, 8 pt at 600 ppi gives 66.67, which rounds to
    // 67 pixels; both the point size and the result are kept at least 1.
    font.setPixelSize(std::max(1, RoundEven(double(std::max(1, pointSize)) * ppi / 72.0)));
    return font;
}

QFont TPlusMemoPrinter::TextFont(int style) const
{
    QFont font = PixelFont(FontName, FontSize);
    // Underline and strike-out change only how text is drawn; TMeasure asks for fonts through
    // WidthStyle, so they never reach the width cache.
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    return font;
}

void TPlusMemoPrinter::FormatPrint(const TPrinterMetrics& metrics)
{
    // Unusable metrics leave no lines, a default pagination and FWrapped false, so DrawPage paints
    // nothing; the buffer is kept, so later usable metrics only need a rewrap.
    if (metrics.PageWidth <= 0 || metrics.PageHeight <= 0 || metrics.XPPI <= 0 || metrics.YPPI <= 0) {
        FMetrics = metrics;
        FLines.clear();
        FPagination = TPagination();
        FWrapped = false;
        return;
    }
    if (!FBuffer) {
        TNoSource none;
        // A missing or unavailable document is printed from TNoSource.
        IFormattedSource& source = FSource && FSource->Available() ? *FSource : none;
        FBuffer = BuildPrintBuffer(source, FSelection, FPlainText);
        // Span colours are resolved through the source once per buffer, not on every draw.
        for (TPrintParagraph& paragraph : FBuffer->Paragraphs) {
            for (TStyleRun& run : paragraph.Runs) {
                if (IsSpanColor(run.Foreground))
                    run.Foreground = source.ResolveColor(run.Foreground);
                if (IsSpanColor(run.Background))
                    run.Background = source.ResolveColor(run.Background);
            }
        }
        // The base text colour is 0 when there is no document or BlackFontColor is set.
        FFontColor = source.Available() && !BlackFontColor ? source.ResolveColor(source.Look().FontColor) : 0;
        FWrapped = false;
    }
    // The font key, such as "Consolas/8", lets a change of family or size force a rewrap.
    const QString font = FontName + QLatin1Char('/') + QString::number(FontSize);
    // Height, top and bottom margins are left out here: they change only pagination, which is
    // redone on every call.
    const bool rewrap = !FWrapped || metrics.PageWidth != FMetrics.PageWidth || metrics.XPPI != FMetrics.XPPI
                        || metrics.YPPI != FMetrics.YPPI || font != FWrappedFont
                        || FLayout.MarginLeft != FWrappedFor.MarginLeft || FLayout.MarginRight != FWrappedFor.MarginRight
                        || FLayout.Columns != FWrappedFor.Columns || FLayout.GutterWidth != FWrappedFor.GutterWidth;
    // This must be stored before rewrapping, because the new TMeasure reaches PixelFont, which
    // reads FMetrics.YPPI.
    FMetrics = metrics;
    if (rewrap) {
        // A fresh measure drops widths cached for the previous font or resolution.
        FMeasure = std::make_unique<TMeasure>(*this);
        const QFontMetricsF fm(TextFont(0));
        // Line height is kept at least 1 pixel.
        FLineHeight = std::max(1, int(std::lround(fm.height())));
        FAscent = int(std::lround(fm.ascent()));
        FLines = WrapBuffer(*FBuffer, ColumnWidth(metrics, FLayout), FLayout.WordWrap, *FMeasure);
        FWrapped = true;
        FWrappedFont = font;
    }
    // Recorded on every call, so the next comparison is against the layout used now.
    FWrappedFor = FLayout;
    FPagination = Paginate(int(FLines.size()), BreakLinesOf(*FBuffer, FLines), metrics, FLayout, FLineHeight);
}

void TPlusMemoPrinter::DrawHeaderFooter(QPainter& painter, int page)
{
    // Margins are in inches: ppi × margin, minus the printable offset. For example, a 1-inch
    // margin at 600 ppi with no offset gives x = 600.
    const double left = FMetrics.XPPI * double(FLayout.MarginLeft) - FMetrics.OffsetX;
    const double right = FMetrics.PageWidth - FMetrics.XPPI * double(FLayout.MarginRight) - FMetrics.OffsetX;
    const auto flags = [](TPrintAlign align) {
        const int horizontal = align == taRight ? Qt::AlignRight : align == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        // TextDontClip lets a long header or footer run past its box instead of being cut off.
        return horizontal | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip;
    };
    // The header and footer share one font and are drawn in black.
    painter.setFont(PixelFont(HeaderFontName, HeaderFontSize));
    painter.setPen(Qt::black);
    if (!Header.isEmpty()) {
        const double top = FMetrics.YPPI * double(FLayout.HeaderYPos) - FMetrics.OffsetY;
        // The header box runs from HeaderYPos down to the top margin; its bottom is clamped so the
        // box never has a negative height.
        const double bottom = std::max(top, FMetrics.YPPI * double(FLayout.MarginTop) - FMetrics.OffsetY);
        painter.drawText(QRectF(left, top, std::max(1.0, right - left), bottom - top), flags(HeaderAlign),
                         ExpandPageMacros(Header, page, PageCount(), FLayout.StartingPageNumber));
    }
    if (!Footer.isEmpty()) {
        // FooterYPos is measured up from the paper's bottom edge, and the box reaches down to that
        // edge.
        const double top = FMetrics.PageHeight - FMetrics.YPPI * double(FLayout.FooterYPos) - FMetrics.OffsetY;
        const double bottom = FMetrics.PageHeight - FMetrics.OffsetY;
        painter.drawText(QRectF(left, top, std::max(1.0, right - left), std::max(0.0, bottom - top)), flags(FooterAlign),
                         ExpandPageMacros(Footer, page, PageCount(), FLayout.StartingPageNumber));
    }
}

void TPlusMemoPrinter::DrawLine(QPainter& painter, int lineIndex, int left, int top)
{
    const TPrintLine& line = FLines[lineIndex];
    const TPrintParagraph& paragraph = FBuffer->Paragraphs[line.Paragraph];
    const QColor baseColor = ForceBlackText ? QColor(Qt::black) : ColorOf(FFontColor);
    // Text is placed by its baseline, one ascent below the row's top.
    const int baseline = top + FAscent;

    const QString number = LineNumberText(*FBuffer, FLines, lineIndex, FLayout);
    if (!number.isEmpty()) {
        painter.setFont(TextFont(0));
        painter.setPen(baseColor);
        // The number is right-aligned so that it ends at the column's left edge, in the margin or
        // gutter before it.
        painter.drawText(QPointF(left - FMeasure->TextWidth(number, 0), baseline), number);
    }
    if (IsSpanColor(paragraph.Background)) {
        // The paragraph background reaches the page's right margin and is one pixel taller than
        // the line height.
        const int right = FMetrics.PageWidth - RoundEven(FMetrics.XPPI * double(FLayout.MarginRight)) - FMetrics.OffsetX;
        painter.fillRect(QRect(left, top, std::max(0, right - left), FLineHeight + 1), ColorOf(paragraph.Background));
    }

    const QString& text = paragraph.Text;
    int end = line.Start + line.Length;
    // A wrapped line's trailing spaces are the break, not text.
    const bool wrapped = lineIndex + 1 < int(FLines.size()) && FLines[lineIndex + 1].Paragraph == line.Paragraph;
    if (wrapped) {
        while (end > line.Start && text[end - 1] == QLatin1Char(' '))
            --end;
    }
    // Tab stops are the space width times the buffer's tab width, which is treated as at least 1.
    const int tabStop = FMeasure->CharWidth(U' ', 0) * std::max(1, FBuffer->TabWidth);
    const std::vector<TStyleRun>& runs = paragraph.Runs;
    int x = left;
    int i = line.Start;
    // -2 matches no style, and currentColor starts as an invalid QColor, so the first piece always
    // sets both the font and the pen.
    int current = -2;  // the style last set on the painter
    QColor currentColor;
    // Each piece ends at its run's end, the next run's start, the next tab, or the line's end,
    // whichever comes first.
    while (i < end) {
        if (text[i] == QLatin1Char('\t')) {
            x = left + NextTabStop(x - left, tabStop);
            ++i;
            continue;
        }
        // A negative index means position i lies in no run; the text there is then drawn plain.
        const int runIndex = RunIndexAt(runs, i);
        int pieceEnd = end;
        if (runIndex >= 0) {
            pieceEnd = std::min(end, runs[runIndex].Start + runs[runIndex].Length);
        } else {
            // This finds the first run starting after i, which relies on the runs being sorted by
            // Start.
            auto next = std::upper_bound(runs.begin(), runs.end(), i,
                                         [](int value, const TStyleRun& run) { return value < run.Start; });
            if (next != runs.end())
                pieceEnd = std::min(end, next->Start);
        }
        // The search goes on to the paragraph's end, but only a tab before pieceEnd shortens the
        // piece.
        const qsizetype tab = text.indexOf(QLatin1Char('\t'), i);
        if (tab >= 0 && tab < pieceEnd)
            pieceEnd = int(tab);
        const TStyleRun* run = runIndex >= 0 ? &runs[runIndex] : nullptr;
        const int style = run ? (run->Style & (kStyleFontMask | kStyleAltFont)) : 0;
        const QStringView piece = QStringView(text).mid(i, pieceEnd - i);
        const int width = FMeasure->TextWidth(piece, style);
        // A run's own background is filled only when the paragraph has none, since the paragraph
        // fill already covers the row.
        if (run && IsSpanColor(run->Background) && !IsSpanColor(paragraph.Background))
            painter.fillRect(QRect(x, top, width, FLineHeight), ColorOf(run->Background));
        const QColor color = ForceBlackText || !run || !IsSpanColor(run->Foreground) ? baseColor : ColorOf(run->Foreground);
        if (style != current) {
            painter.setFont(TextFont(style));
            current = style;
        }
        if (color != currentColor) {
            painter.setPen(color);
            currentColor = color;
        }
        painter.drawText(QPointF(x, baseline), piece.toString());
        x += width;
        i = pieceEnd;
    }
}

void TPlusMemoPrinter::DrawPage(QPainter& painter, int page)
{
    // Nothing is drawn before a successful FormatPrint, or for a page out of range.
    if (!FBuffer || !FWrapped || page < 0 || page >= PageCount())
        return;
    // Saved and restored so that the clip set for unwrapped columns does not leak into the
    // caller's painter.
    painter.save();
    DrawHeaderFooter(painter, page);
    const int top = RoundEven(FMetrics.YPPI * double(FLayout.MarginTop)) - FMetrics.OffsetY;
    const int columnWidth = ColumnWidth(FMetrics, FLayout);
    for (int column = 0; column < FPagination.Columns; ++column) {
        const int left = ColumnLeft(FMetrics, FLayout, column) - FMetrics.OffsetX;
        if (!FLayout.WordWrap) {
            // Unwrapped lines stop at their column; numbers stay visible in the margin before it.
            const int from = column == 0 ? 0 : left - RoundEven(FMetrics.XPPI * double(FLayout.GutterWidth));
            painter.setClipRect(QRect(from, 0, left + columnWidth - from, FMetrics.PageHeight));
        }
        const int first = FirstSlotOf(FPagination, page, column);
        for (int row = 0; row < FPagination.LinesPerPage; ++row) {
            const int line = PrintLineToMemoLine(FPagination, first + row);
            // Padding slots are skipped but still use up their row.
            if (line == kPaddingLine)
                continue;
            DrawLine(painter, line, left, top + row * FPagination.Pitch);
        }
    }
    painter.restore();
}

TPrintResult TPlusMemoPrinter::PrintRange(QPrinter& printer, int startPage, int stopPage)
{
    TPrintResult result;
    // A previous run's abort must not stop this one.
    FAborted = false;
    printer.setDocName(PrintTitle == QLatin1String("{application}") ? QGuiApplication::applicationDisplayName()
                                                                      : PrintTitle);
    // The layout is redone for this printer's metrics, which may differ from those the preview
    // used.
    FormatPrint(MetricsOf(printer));
    QPainter painter;
    if (!painter.begin(&printer)) {
        result.Ok = false;
        // When output goes to a file, the likely cause is the file, so the message names it
        // instead of the printer.
        result.Error = printer.outputFileName().isEmpty()
                           ? QStringLiteral("The printer \"%1\" could not start the print job.").arg(printer.printerName())
                           : QStringLiteral("Cannot create file \"%1\".").arg(QDir::toNativeSeparators(printer.outputFileName()));
        return result;
    }
    bool first = true;
    for (int page = std::max(0, startPage); page <= stopPage && page < PageCount(); ++page) {
        FCurrentPage = page;
        // Called before each page is drawn, so an abort requested from the callback stops the job
        // before that page.
        if (OnProgress)
            OnProgress();
        if (FAborted) {
            result.Aborted = true;
            break;
        }
        // begin already opened the first page, so newPage is called only between pages.
        if (!first && !printer.newPage()) {
            result.Ok = false;
            break;
        }
        first = false;
        DrawPage(painter, page);
        ++result.PagesPrinted;
    }
    // The painter is ended before the printer's state is checked, so errors raised while finishing
    // are caught too.
    painter.end();
    if (!result.Ok || printer.printerState() == QPrinter::Error) {
        result.Ok = false;
        result.Error = QStringLiteral("The printer reported an error; the document may not have been printed completely.");
    }
    // The final callback sees CurrentPage -1, which marks the end of the run.
    FCurrentPage = -1;
    if (OnProgress)
        OnProgress();
    return result;
}
