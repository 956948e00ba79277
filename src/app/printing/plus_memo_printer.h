// TPlusMemoPrinter: prints a document with its highlighting, and draws the pages the print
// preview shows, from the page layout of core/printing.
//
// It reads its document through IFormattedSource (the frame's editor and highlighter) and never
// changes it. It keeps a copy of the text to print (the buffer) from the first format until a
// property that decides the copy changes; the caller discards it when the document changes (the
// preview is modal, so nothing changes under it). It measures and draws in the printer's own
// pixels: fonts are sized in pixels for the printer's resolution, so that the preview, which draws
// the same page scaled, shows the lines where the printer puts them.
#pragma once

#include "core/printing/print_layout.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;

// What a print run came to.
struct TPrintResult {
    bool Ok = true;
    bool Aborted = false;
    int PagesPrinted = 0;
    QString Error;  // why the printer failed, when it did
};

class TPlusMemoPrinter : public QObject
{
    Q_OBJECT
public:
    explicit TPlusMemoPrinter(QObject* parent = nullptr);
    ~TPlusMemoPrinter() override;

    // The document to print; the printer does not own it. Setting it discards the buffer.
    void SetMemoToPrint(IFormattedSource* source);
    IFormattedSource* MemoToPrint() const { return FSource; }

    // The layout properties (margins, spacing, columns, numbers, word wrap, first numbers).
    const TPrintLayoutOptions& Layout() const { return FLayout; }
    // Changes the layout; only what the change needs is done again at the next format (the
    // buffer for word wrap, the lines for side margins, columns and gutter, the pages for the rest).
    void SetLayout(const TPrintLayoutOptions& layout);

    // Print without the spans; print the selection only. Both discard the buffer.
    bool PlainText() const { return FPlainText; }
    void SetPlainText(bool on);
    bool Selection() const { return FSelection; }
    void SetSelection(bool on);

    // All text black, span colours included.
    bool ForceBlackText = false;
    // Text without a colour of its own black instead of the document's font colour; spans keep
    // theirs (a dark editor theme's light text would hardly show on paper).
    bool BlackFontColor = false;
    // The header and footer texts ("{p}" and "{pp}" are resolved per page) and their alignment.
    QString Header;
    QString Footer;
    TPrintAlign HeaderAlign = taLeft;
    TPrintAlign FooterAlign = taLeft;
    // The fonts: the text's (which the line numbers share) and the header's and footer's, by
    // family and point size.
    QString FontName = QStringLiteral("Consolas");
    int FontSize = 8;
    QString HeaderFontName = QStringLiteral("Consolas");
    int HeaderFontSize = 8;
    QString PreviewTitle = QStringLiteral("Print preview");
    QString PrintTitle = QStringLiteral("{application}");

    // Called before each page of a print run (CurrentPage() tells which) and once at its end.
    std::function<void()> OnProgress;

    // The printer's page and resolution, as the layout counts them: from the paper's edges.
    static TPrinterMetrics MetricsOf(QPrinter& printer);

    // Builds, wraps and paginates as far as the properties and the page changed since the last
    // time. Without usable metrics nothing is laid out and the page count is 1.
    void FormatPrint(const TPrinterMetrics& metrics);
    // Forgets the buffer so that the next format copies the document again.
    void DiscardBuffer();

    int PageCount() const { return FPagination.PageCount; }
    int LinesPerPage() const { return FPagination.LinesPerPage; }
    int LineHeight() const { return FLineHeight; }
    int CurrentPage() const { return FCurrentPage; }
    const TPrinterMetrics& Metrics() const { return FMetrics; }
    const std::vector<TPrintLine>& Lines() const { return FLines; }

    // Draws one page (0-based) in page pixels from the paper's top left corner: header, footer and
    // every column's lines. The painter may be scaled (the preview).
    void DrawPage(QPainter& painter, int page);

    // Prints pages start to stop (0-based, inclusive; pages past the last are skipped) on the
    // printer as one job. Stops before the next page once AbortPrint was called. A printer that
    // cannot start the job or fails on the way is reported in the result, never ignored.
    TPrintResult PrintRange(QPrinter& printer, int startPage, int stopPage);
    TPrintResult Print(QPrinter& printer) { return PrintRange(printer, 0, std::numeric_limits<int>::max() - 1); }
    void AbortPrint() { FAborted = true; }

private:
    class TMeasure;
    QFont TextFont(int style) const;
    QFont PixelFont(const QString& family, int pointSize) const;
    void DrawHeaderFooter(QPainter& painter, int page);
    void DrawLine(QPainter& painter, int line, int left, int top);

    IFormattedSource* FSource = nullptr;
    TPrintLayoutOptions FLayout;
    bool FPlainText = false;
    bool FSelection = false;

    // What was last laid out, and for which page and properties.
    std::optional<TPrintBuffer> FBuffer;
    bool FWrapped = false;
    TPrinterMetrics FMetrics;
    TPrintLayoutOptions FWrappedFor;
    QString FWrappedFont;
    std::vector<TPrintLine> FLines;
    TPagination FPagination;
    int FLineHeight = 1;
    int FAscent = 0;
    std::unique_ptr<TMeasure> FMeasure;
    TColor FFontColor = 0;

    int FCurrentPage = -1;
    bool FAborted = false;
};
