/*
 * Runs the print preview dialog over a TPlusMemoPrinter and a QPrinter. Reformat lays the pages
 * out again on show and after every option, margin or page setup change. ApplyZoom then sizes the
 * page box and recomputes the margin guides for the zoom factor. The page box passes its paint and
 * mouse events back to the form, which draws one page and writes dragged margins into the
 * printer's layout. Tests can replace the modal run with a responder.
 */
#include "app/printing/frm_pm_print_preview.h"

#include "app/printing/plus_memo_printer.h"
#include "app/ui/task_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// One responder is shared by every preview; while it is set, Execute calls it instead of running a
// modal loop.
std::function<void(TFrmPMPrintPreview&)>& Responder()
{
    static std::function<void(TFrmPMPrintPreview&)> responder;
    return responder;
}

// The white page the preview draws on; the window does the drawing and the mouse handling.
class TPreviewPaintBox : public QWidget
{
public:
    // Mouse tracking is on so that moves without a button still reach PageMouseMove, which sets
    // the split cursors over a guide.
    TPreviewPaintBox(TFrmPMPrintPreview& form, QWidget* parent) : QWidget(parent), FForm(form)
    {
        setObjectName(QStringLiteral("PaintBox"));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        FForm.PaintPage(painter);
    }
    void mouseMoveEvent(QMouseEvent* event) override { FForm.PageMouseMove(event->position().toPoint(), event->buttons()); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            FForm.PageMousePress(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            FForm.PageMouseRelease(event->position().toPoint());
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // Only the vertical wheel delta is passed on, and PageWheel turns it into a page step.
        FForm.PageWheel(event->angleDelta().y());
        event->accept();
    }

private:
    TFrmPMPrintPreview& FForm;
};

}  // namespace

TFrmPMPrintPreview::TFrmPMPrintPreview(TPlusMemoPrinter& pmPrinter, QPrinter& printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      FPMPrinter(pmPrinter), FPrinter(printer)
{
    setObjectName(QStringLiteral("FrmPMPrintPreview"));
    setWindowTitle(pmPrinter.PreviewTitle);
    setMinimumSize(500, 500);
    setSizeGripEnabled(true);

    FZoom = new QComboBox(this);
    FZoom->setObjectName(QStringLiteral("cbZoom"));
    FZoom->addItems({QStringLiteral("500%"), QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
                     QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("Page width"),
                     QStringLiteral("Whole page")});
    // The list index is used as the TPreviewZoom value here, in ApplyZoom and in SetZoom.
    FZoom->setCurrentIndex(pzWholePage);
    FPrintButton = new QPushButton(QStringLiteral("&Print"), this);
    QFont bold = FPrintButton->font();
    bold.setBold(true);
    FPrintButton->setFont(bold);
    FPrintButton->setDefault(true);
    FCancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    FSetupButton = new QPushButton(QStringLiteral("&Setup..."), this);
    FPrevious = new QPushButton(QStringLiteral("<< Previous"), this);
    FNext = new QPushButton(QStringLiteral("Next >>"), this);
    FShowMargins = new QCheckBox(QStringLiteral("Show Margins"), this);
    FShowMargins->setChecked(true);
    FShowLineNumbers = new QCheckBox(QStringLiteral("Show Line Numbers"), this);
    FSyntaxHighlight = new QCheckBox(QStringLiteral("Syntax Highlight"), this);
    FWordWrap = new QCheckBox(QStringLiteral("Wordwrap"), this);
    FColumns = new QSpinBox(this);
    FColumns->setObjectName(QStringLiteral("Columns"));
    FColumns->setRange(1, 10);
    FColumns->setToolTip(QStringLiteral("Change number of columns"));
    FPagesLabel = new QLabel(this);
    FPageLabel = new QLabel(this);
    FPrinterLabel = new QLabel(this);

    FScrollBox = new QScrollArea(this);
    FScrollBox->setBackgroundRole(QPalette::Dark);
    // Not resizable: ApplyZoom sizes the area itself, at least as large as the viewport and large
    // enough for the page plus a 10 pixel border.
    FScrollBox->setWidgetResizable(false);
    FArea = new QWidget;
    FArea->setBackgroundRole(QPalette::Dark);
    FArea->setAutoFillBackground(true);
    FPaintBox = new TPreviewPaintBox(*this, FArea);
    FScrollBox->setWidget(FArea);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FZoom);
    buttons->addWidget(FPrintButton);
    buttons->addWidget(FCancelButton);
    buttons->addWidget(FSetupButton);
    buttons->addSpacing(12);
    buttons->addWidget(FPrevious);
    buttons->addWidget(FNext);
    buttons->addSpacing(12);
    buttons->addWidget(FPageLabel);
    buttons->addStretch();
    buttons->addWidget(FPagesLabel);
    auto* options = new QHBoxLayout;
    options->addWidget(FShowMargins);
    options->addWidget(FShowLineNumbers);
    options->addWidget(FSyntaxHighlight);
    options->addWidget(FWordWrap);
    options->addWidget(FColumns);
    options->addStretch();
    options->addWidget(FPrinterLabel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(options);
    layout->addWidget(FScrollBox, 1);

    // The switches start as the printer is set.
    FUpdating = true;
    FShowLineNumbers->setChecked(pmPrinter.Layout().ParagraphNumbers);
    FSyntaxHighlight->setChecked(!pmPrinter.PlainText());
    FWordWrap->setChecked(pmPrinter.Layout().WordWrap);
    FColumns->setValue(pmPrinter.Layout().Columns);
    FUpdating = false;

    connect(FZoom, &QComboBox::currentIndexChanged, this, [this] { ApplyZoom(); });
    connect(FPrintButton, &QPushButton::clicked, this, [this] {
        // This flag, not the dialog result, tells Execute that Print closed the window, so a test
        // responder can read it without exec.
        FPrintRequested = true;
        accept();
    });
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FSetupButton, &QPushButton::clicked, this, &TFrmPMPrintPreview::Setup);
    connect(FPrevious, &QPushButton::clicked, this, [this] { SetCurrentPage(FCurrentPage - 1); });
    connect(FNext, &QPushButton::clicked, this, [this] { SetCurrentPage(FCurrentPage + 1); });
    connect(FShowMargins, &QCheckBox::toggled, FPaintBox, qOverload<>(&QWidget::update));
    for (QCheckBox* box : {FShowLineNumbers, FSyntaxHighlight, FWordWrap})
        connect(box, &QCheckBox::toggled, this, &TFrmPMPrintPreview::OptionsChanged);
    connect(FColumns, &QSpinBox::valueChanged, this, &TFrmPMPrintPreview::OptionsChanged);

}

TFrmPMPrintPreview::~TFrmPMPrintPreview() = default;

void TFrmPMPrintPreview::SetTestResponder(std::function<void(TFrmPMPrintPreview&)> responder)
{
    Responder() = std::move(responder);
}

bool TFrmPMPrintPreview::Execute()
{
    TDialogService::PrepareToShow();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Under a test responder the window is shown without a modal loop, the responder acts on it,
    // and the Print flag decides the result.
    if (Responder()) {
        show();
        Responder()(*this);
        const bool print = FPrintRequested;
        hide();
        return print;
    }
    // Both the accepted result and the Print flag are required.
    return exec() == QDialog::Accepted && FPrintRequested;
}

void TFrmPMPrintPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Pages are formatted when the window is shown, not when it is built. Zoom comes afterwards so
    // that it uses the fresh metrics and the real viewport size.
    Reformat();
    ApplyZoom();
}

void TFrmPMPrintPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizes that happen before the window is shown are skipped, because showEvent places the
    // page then.
    if (isVisible())
        ApplyZoom();
}

void TFrmPMPrintPreview::Reformat()
{
    // Lays the pages out for the printer's current metrics; PageCount and Metrics read afterwards
    // reflect this layout.
    FPMPrinter.FormatPrint(TPlusMemoPrinter::MetricsOf(FPrinter));
    // Keeps the current page valid when fewer pages remain. Example: page index 5 with 3 pages
    // left becomes 2.
    FCurrentPage = std::clamp(FCurrentPage, 0, FPMPrinter.PageCount() - 1);
    UpdateLabels();
    FPaintBox->update();
}

void TFrmPMPrintPreview::SetZoom(TPreviewZoom zoom)
{
    FZoom->setCurrentIndex(zoom);
    ApplyZoom();
}

void TFrmPMPrintPreview::ApplyZoom()
{
    const TPrinterMetrics& metrics = FPMPrinter.Metrics();
    const QSize visible = FScrollBox->viewport()->size();
    // A negative index (no selection) counts as the first entry. PlaceZoom turns the zoom choice,
    // the screen dpi, the page metrics and the visible size into a zoom factor and the page box's
    // top left corner.
    const TZoomPlacement place = PlaceZoom(TPreviewZoom(std::max(0, FZoom->currentIndex())), logicalDpiY(), metrics,
                                           visible.width(), visible.height());
    FZoomFact = place.Zoom;
    // The page box is the page size in printer units times the zoom, rounded by RoundEven and
    // never smaller than 1 pixel either way.
    const QSize box(std::max(1, RoundEven(metrics.PageWidth * double(FZoomFact))),
                    std::max(1, RoundEven(metrics.PageHeight * double(FZoomFact))));
    // Example: visible 800x600 and a 400x560 box at (20,20) give max(800, 430) by max(600, 590),
    // so the area is 800x600 and no scroll bars appear.
    FArea->resize(std::max(visible.width(), place.X + box.width() + 10),
                  std::max(visible.height(), place.Y + box.height() + 10));
    FPaintBox->setGeometry(QRect(QPoint(place.X, place.Y), box));
    // The guides depend on the zoom, so they are recomputed after every zoom or layout change.
    FGuides = MarginGuides(metrics, FPMPrinter.Layout(), FZoomFact);
    FScrollBox->horizontalScrollBar()->setValue(0);
    FScrollBox->verticalScrollBar()->setValue(0);
    FPaintBox->update();
}

QString TFrmPMPrintPreview::PageText() const
{
    return QStringLiteral("Page %1/%2").arg(FCurrentPage + 1).arg(FPMPrinter.PageCount());
}

QString TFrmPMPrintPreview::PagesToPrintText() const
{
    const int pages = FPMPrinter.PageCount();
    // Example: 1 gives "Print 1 page", 3 gives "Print 3 pages".
    return QStringLiteral("Print %1 %2").arg(pages).arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
}

QString TFrmPMPrintPreview::PrinterText() const
{
    // PDF output shows its file name when one is set, otherwise just "PDF file".
    if (FPrinter.outputFormat() == QPrinter::PdfFormat)
        return FPrinter.outputFileName().isEmpty() ? QStringLiteral("PDF file")
                                                   : QStringLiteral("PDF file %1").arg(FPrinter.outputFileName());
    return FPrinter.printerName();
}

void TFrmPMPrintPreview::UpdateLabels()
{
    FPageLabel->setText(PageText());
    FPagesLabel->setText(PagesToPrintText());
    FPrinterLabel->setText(PrinterText());
    // Previous and Next are enabled only where a page exists in that direction.
    FPrevious->setEnabled(FCurrentPage > 0);
    FNext->setEnabled(FCurrentPage + 1 < FPMPrinter.PageCount());
}

void TFrmPMPrintPreview::SetCurrentPage(int page)
{
    page = std::clamp(page, 0, FPMPrinter.PageCount() - 1);
    // Because the page is clamped first, Previous on the first page or Next on the last changes
    // nothing and skips the repaint.
    if (page == FCurrentPage)
        return;
    FCurrentPage = page;
    UpdateLabels();
    FPaintBox->update();
}

void TFrmPMPrintPreview::OptionsChanged()
{
    if (FUpdating)
        return;
    // Starts from the printer's layout so that the margins and header positions stay as they are;
    // only the fields for the switches are replaced.
    TPrintLayoutOptions layout = FPMPrinter.Layout();
    layout.ParagraphNumbers = FShowLineNumbers->isChecked();
    layout.WordWrap = FWordWrap->isChecked();
    layout.Columns = FColumns->value();
    FPMPrinter.SetLayout(layout);
    FPMPrinter.SetPlainText(!FSyntaxHighlight->isChecked());
    Reformat();
}

void TFrmPMPrintPreview::Setup()
{
    // The metrics are compared before and after the page setup dialog, and pages are reformatted
    // only when they changed. The labels are refreshed either way.
    const TPrinterMetrics before = TPlusMemoPrinter::MetricsOf(FPrinter);
    QPageSetupDialog dialog(&FPrinter, this);
    dialog.exec();
    if (TPlusMemoPrinter::MetricsOf(FPrinter) != before) {
        // ApplyZoom follows Reformat because the page box size depends on the new metrics.
        Reformat();
        ApplyZoom();
    }
    UpdateLabels();
}

void TFrmPMPrintPreview::PaintPage(QPainter& painter)
{
    painter.fillRect(FPaintBox->rect(), Qt::white);
    // The page is drawn in printer units scaled by the zoom. Save and restore keep the guides
    // below in unscaled preview pixels.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(FZoomFact, FZoomFact);
    FPMPrinter.DrawPage(painter, FCurrentPage);
    painter.restore();
    if (FShowMargins->isChecked()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        const int width = FPaintBox->width();
        const int height = FPaintBox->height();
        painter.drawLine(FGuides.Left, 0, FGuides.Left, height);
        painter.drawLine(FGuides.Right, 0, FGuides.Right, height);
        painter.drawLine(0, FGuides.Top, width, FGuides.Top);
        painter.drawLine(0, FGuides.Bottom, width, FGuides.Bottom);
        // While a guide is dragged, a dotted line marks where it would drop: vertical for left and
        // right, horizontal for top and bottom.
        if (FMouseState != pmsNormal && FLastPos >= 0) {
            painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            if (FMouseState == pmsLeft || FMouseState == pmsRight)
                painter.drawLine(FLastPos, 0, FLastPos, height);
            else
                painter.drawLine(0, FLastPos, width, FLastPos);
        }
    }
}

void TFrmPMPrintPreview::PageMouseMove(const QPoint& pos, Qt::MouseButtons)
{
    // During a drag the line follows the mouse along its own axis, and DragLinePosition decides
    // where it is shown from the guides.
    if (FMouseState != pmsNormal) {
        const bool across = FMouseState == pmsLeft || FMouseState == pmsRight;
        FLastPos = DragLinePosition(FMouseState, FGuides, across ? pos.x() : pos.y());
        FPaintBox->update();
        return;
    }
    // Guides are hit-tested only while margins are shown, so a hidden guide neither changes the
    // cursor nor starts a drag.
    const TPreviewMouseState over = FShowMargins->isChecked() ? GuideAt(FGuides, pos.x(), pos.y()) : pmsNormal;
    if (over == pmsLeft || over == pmsRight)
        FPaintBox->setCursor(Qt::SplitHCursor);
    else if (over == pmsTop || over == pmsBottom)
        FPaintBox->setCursor(Qt::SplitVCursor);
    else
        FPaintBox->unsetCursor();
}

void TFrmPMPrintPreview::PageMousePress(const QPoint& pos)
{
    if (!FShowMargins->isChecked())
        return;
    // A press away from every guide leaves the state normal, so no drag starts.
    FMouseState = GuideAt(FGuides, pos.x(), pos.y());
    if (FMouseState == pmsLeft || FMouseState == pmsRight)
        FLastPos = pos.x();
    else if (FMouseState != pmsNormal)
        FLastPos = pos.y();
}

void TFrmPMPrintPreview::PageMouseRelease(const QPoint& pos)
{
    if (FMouseState == pmsNormal)
        return;
    // The state is reset before the layout changes, so the repaints that Reformat and ApplyZoom
    // cause draw no drag line.
    const TPreviewMouseState state = std::exchange(FMouseState, pmsNormal);
    FLastPos = -1;
    const bool across = state == pmsLeft || state == pmsRight;
    TPrintLayoutOptions layout = FPMPrinter.Layout();
    // DropGuide turns the release position, the box size, the metrics and the zoom into new
    // margins in the layout copy.
    DropGuide(state, FGuides, across ? pos.x() : pos.y(), FPaintBox->width(), FPaintBox->height(), FPMPrinter.Metrics(),
              FZoomFact, layout);
    // The header and footer keep their room as the margins move.
    layout.HeaderYPos = HeaderYPosFor(layout.MarginTop);
    layout.FooterYPos = FooterYPosFor(layout.MarginBottom);
    // The whole layout is written back. The pages are then reformatted and the zoom places the box
    // and the guides again for the new margins.
    FPMPrinter.SetLayout(layout);
    Reformat();
    ApplyZoom();
}

void TFrmPMPrintPreview::PageWheel(int delta)
{
    // A negative delta moves to the next page and a positive one to the previous page; zero does
    // nothing.
    if (delta < 0)
        SetCurrentPage(FCurrentPage + 1);
    else if (delta > 0)
        SetCurrentPage(FCurrentPage - 1);
}
