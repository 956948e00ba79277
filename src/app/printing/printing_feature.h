// Printing: "&Print...", "Print Pre&view..." and "Print Set&up...": the current document printed
// with its highlighting, header, footer and line numbers as the "Print" settings say, and the
// preview whose changes are written back to those settings.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QPrinter;
class TFrmEditor;
class TMainHost;
class TPlusMemoPrinter;
struct TPrintResult;

class TPrintingFeature : public QObject
{
    Q_OBJECT
public:
    explicit TPrintingFeature(TMainHost& host);
    ~TPrintingFeature() override;

    static TPrintingFeature* Of(const QObject* window);

    // What the print dialog asked for.
    enum TPrintRangeChoice { prAll, prSelection, prPages };
    struct TPrintChoice {
        TPrintRangeChoice Range = prAll;
        int FromPage = 1;  // 1-based, with prPages
        int ToPage = 1;
    };
    // Tests answer the print dialog here (choosing the printer's output, a PDF file, and the
    // range); returning false cancels. nullptr restores the dialog.
    using TPrintDialogResponder = std::function<bool(QPrinter& printer, TPrintChoice& choice)>;
    static void SetPrintDialogResponder(TPrintDialogResponder responder);

    // Prints (after the print dialog) or previews the frame's document. False when nothing was
    // printed: cancelled, no printer, or the printer failed (which is reported).
    bool Print(TFrmEditor* frame, bool bOnlyPreview);
    // "Print Set&up...": the paper, its orientation and the margins.
    void PrintSetup();

    // The program's printer: its choices (paper, output) last for the run.
    QPrinter& Printer() const { return *FPrinter; }

private:
    void NoPrinterMessage();
    bool AskPrintDialog(TFrmEditor* frame, TPrintChoice& choice);
    void ConfigurePrinter(TPlusMemoPrinter& printer, TFrmEditor* frame);
    // Runs pages from to stop (0-based) with progress and Escape; reports a failure.
    bool RunPrint(TPlusMemoPrinter& printer, int startPage, int stopPage);
    void SaveOptions();

    TMainHost& FHost;
    std::unique_ptr<QPrinter> FPrinter;
    // The last print dialog's choice of the selection: a later preview shows the selection too.
    bool FSelection = false;
};
