// TFrmPMPrintPreview: the print preview window: one page at a time at a chosen zoom, margin
// guides that can be dragged, and the layout switches (line numbers, highlighting, word wrap,
// columns) that reformat the pages at once.
#pragma once

#include "core/printing/preview_geometry.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class TPlusMemoPrinter;

class TFrmPMPrintPreview : public QDialog
{
    Q_OBJECT
public:
    // Previews what PMPrinter prints on printer; both outlive the window.
    TFrmPMPrintPreview(TPlusMemoPrinter& pmPrinter, QPrinter& printer, QWidget* parent = nullptr);
    ~TFrmPMPrintPreview() override;

    // Shows the window modally (or hands it to the test's responder, shown but not modal) and
    // returns whether "&Print" closed it.
    bool Execute();
    // Tests play the user here instead of a modal run; nullptr restores the window.
    static void SetTestResponder(std::function<void(TFrmPMPrintPreview&)> responder);

    int CurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(int page);
    float ZoomFact() const { return FZoomFact; }
    // Chooses a zoom list entry.
    void SetZoom(TPreviewZoom zoom);
    // The margin guides as drawn, in pixels from the page's corner (all 0 without printer metrics).
    TMarginGuides Guides() const { return FGuides; }
    // The page as shown (its top left corner in the scroll box's area, its size in preview pixels).
    QWidget* PaintBox() const { return FPaintBox; }
    bool PrintRequested() const { return FPrintRequested; }

    QString PageText() const;
    QString PagesToPrintText() const;
    QString PrinterText() const;

    // Painting and mouse handling of the page box.
    void PaintPage(QPainter& painter);
    void PageMouseMove(const QPoint& pos, Qt::MouseButtons buttons);
    void PageMousePress(const QPoint& pos);
    void PageMouseRelease(const QPoint& pos);
    void PageWheel(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Reformat();
    void ApplyZoom();
    void UpdateLabels();
    void OptionsChanged();
    void Setup();

    TPlusMemoPrinter& FPMPrinter;
    QPrinter& FPrinter;
    QComboBox* FZoom;
    QPushButton* FPrintButton;
    QPushButton* FCancelButton;
    QPushButton* FSetupButton;
    QPushButton* FPrevious;
    QPushButton* FNext;
    QCheckBox* FShowMargins;
    QCheckBox* FShowLineNumbers;
    QCheckBox* FSyntaxHighlight;
    QCheckBox* FWordWrap;
    QSpinBox* FColumns;
    QLabel* FPagesLabel;
    QLabel* FPageLabel;
    QLabel* FPrinterLabel;
    QScrollArea* FScrollBox;
    QWidget* FArea;
    QWidget* FPaintBox;

    int FCurrentPage = 0;
    float FZoomFact = 1;
    TMarginGuides FGuides;
    TPreviewMouseState FMouseState = pmsNormal;
    int FLastPos = -1;  // where the dragged guide's line is shown
    bool FPrintRequested = false;
    bool FUpdating = false;
};
