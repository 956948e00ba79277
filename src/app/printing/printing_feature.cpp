/*
 * Connects the print, preview and page-setup commands to one high-resolution QPrinter kept for the
 * program's run. It also turns the saved print options into a freshly configured TPlusMemoPrinter
 * for each job. Print builds a source over the frame's editor and highlighter, then takes one of
 * two paths. It either lays out and shows the preview, writing the preview's layout back to the
 * options, or it asks the print dialog and prints the chosen range. Both paths print through
 * RunPrint, which shows progress and lets the long operation abort between pages. A responder set
 * through SetPrintDialogResponder replaces the print dialog for every feature instance.
 */
#include "app/printing/printing_feature.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/editor/editor_formatted_source.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/printing/frm_pm_print_preview.h"
#include "app/printing/plus_memo_printer.h"
#include "app/ui/long_operation.h"
#include "app/ui/task_dialog.h"
#include "app/ui/wait_cursor.h"
#include "core/settings/settings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMarginsF>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

TPrintingFeature::TPrintDialogResponder& DialogResponder()
{
    // A function-local static, shared by every feature and empty until a responder is set.
    static TPrintingFeature::TPrintDialogResponder responder;
    return responder;
}

}  // namespace

TPrintingFeature::TPrintingFeature(TMainHost& host)
    : QObject(host.HostWindow()), FHost(host), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Of finds the feature under this name among the host window's direct children.
    setObjectName(QStringLiteral("PrintingFeature"));
    // Pages are laid out from the paper's edges by the "Print" margins.
    FPrinter->setFullPage(true);
    TMainCommands* commands = host.Commands();
    // Each handler acts on whichever frame is current when the command runs.
    commands->SetHandler("CmdPrint", [this] { Print(FHost.CurrentFrame(), false); });
    commands->SetHandler("CmdPrintPreview", [this] { Print(FHost.CurrentFrame(), true); });
    commands->SetHandler("CmdPrintSetup", [this] { PrintSetup(); });
}

TPrintingFeature::~TPrintingFeature() = default;

TPrintingFeature* TPrintingFeature::Of(const QObject* window)
{
    // A null window gives nullptr.
    return window ? window->findChild<TPrintingFeature*>(QStringLiteral("PrintingFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TPrintingFeature::SetPrintDialogResponder(TPrintDialogResponder responder)
{
    // Moving in an empty function restores the real dialog.
    DialogResponder() = std::move(responder);
}

void TPrintingFeature::NoPrinterMessage()
{
    TTaskDialogInfo info;
    info.MainText = QStringLiteral("No printers are installed");
    info.Content = QStringLiteral(
        "To install a printer, point to Settings on the Windows Start menu, click Printers, and then double-click Add "
        "Printer. Follow the instructions in the wizard");
    info.Icon = tiWarning;
    info.Buttons = {{tbOK, QStringLiteral("&OK"), QString()}};
    TDialogService::Ask(info, FHost.HostWindow());
}

void TPrintingFeature::PrintSetup()
{
    // A printer that can print nothing (not even to a file) is no printer.
    if (!FPrinter->isValid()) {
        NoPrinterMessage();
        return;
    }
    TAppOptions& app = FHost.AppOptionsForUpdate();
    // The saved margins are loaded first, so the dialog opens showing them.
    FPrinter->setPageMargins(QMarginsF(app.PrintLMargin, app.PrintTMargin, app.PrintRMargin, app.PrintBMargin),
                             QPageLayout::Inch);
    QPageSetupDialog dialog(FPrinter.get(), FHost.HostWindow());
    TDialogService::PrepareToShow();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Once the dialog is accepted, the chosen margins are read back in inches into the options and
    // saved.
    const QMarginsF margins = FPrinter->pageLayout().margins(QPageLayout::Inch);
    app.PrintLMargin = margins.left();
    app.PrintTMargin = margins.top();
    app.PrintRMargin = margins.right();
    app.PrintBMargin = margins.bottom();
    SaveOptions();
}

bool TPrintingFeature::AskPrintDialog(TFrmEditor* frame, TPrintChoice& choice)
{
    const bool hasSelection = frame->Editor()->HasSelection();
    // A responder answers in place of the dialog, and the selection option is not offered to it.
    if (DialogResponder())
        return DialogResponder()(*FPrinter, choice);
    QPrintDialog dialog(FPrinter.get(), FHost.HostWindow());
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile
                                                       | QAbstractPrintDialog::PrintPageRange
                                                       | QAbstractPrintDialog::PrintCollateCopies;
    if (hasSelection)
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    // Any page of the document can be asked for; the pages are counted only once the printer and
    // its paper are chosen.
    dialog.setMinMax(1, 99999);
    // Copies are collated by default.
    FPrinter->setCollateCopies(true);
    TDialogService::PrepareToShow();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection:
        choice.Range = prSelection;
        break;
    case QAbstractPrintDialog::PageRange:
        choice.Range = prPages;
        choice.FromPage = dialog.fromPage();
        choice.ToPage = dialog.toPage();
        break;
    // Any other answer, such as all pages or the current page, prints everything.
    default:
        choice.Range = prAll;
        break;
    }
    return true;
}

void TPrintingFeature::ConfigurePrinter(TPlusMemoPrinter& printer, TFrmEditor* frame)
{
    const TAppOptions& app = FHost.AppOptions();
    TPrintLayoutOptions layout;
    layout.MarginLeft = float(app.PrintLMargin);
    layout.MarginRight = float(app.PrintRMargin);
    layout.MarginTop = float(app.PrintTMargin);
    layout.MarginBottom = float(app.PrintBMargin);
    // The header and footer positions are derived from the top and bottom margins.
    layout.HeaderYPos = HeaderYPosFor(layout.MarginTop);
    layout.FooterYPos = FooterYPosFor(layout.MarginBottom);
    layout.ParagraphNumbers = app.PrintLineNumber;
    layout.WordWrap = app.PrintWrap;
    layout.Columns = app.PrintColumns;
    printer.SetLayout(layout);
    printer.SetPlainText(app.PrintPlain);
    printer.BlackFontColor = app.bPrintTextColorBlack;
    printer.FontName = app.PrintFont;
    printer.FontSize = app.PrintFontSize;
    printer.HeaderFontName = app.PrintFont;
    printer.HeaderFontSize = app.PrintFontSize;
    printer.FooterAlign = taCenter;
    printer.PreviewTitle = QStringLiteral("Print Preview");
    // Document macros are expanded once here, with the locale's short date and a 24-hour time; the
    // page macros are left for each page to resolve.
    const QString fullName = frame->State().Document;
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = QLocale().toString(now.date(), QLocale::ShortFormat);
    const QString time = now.toString(QStringLiteral("hh:mm"));
    const QString fileName = QFileInfo(fullName).fileName();
    printer.Header = ExpandDocumentMacros(app.PrintHeader, fullName, fileName, date, time);
    printer.Footer = ExpandDocumentMacros(app.PrintFooter, fullName, fileName, date, time);
}

void TPrintingFeature::SaveOptions()
{
    QString error;
    // A failure to save is shown in the status bar, not in a dialog.
    if (!SavePrintOptions(FHost.SettingsFileName(), FHost.AppOptions(), &error))
        FHost.SetStatusText(error, true);
}

bool TPrintingFeature::RunPrint(TPlusMemoPrinter& printer, int startPage, int stopPage)
{
    // The layout is done before the page count is read, so the last page reflects this printer.
    printer.FormatPrint(TPlusMemoPrinter::MetricsOf(*FPrinter));
    FHost.SetStatusText(QString());
    // For example, start 2 with stop at the maximum and 5 pages gives last = 4 and 3 progress
    // steps; a start past the last page still shows a bar of 1 step.
    const int last = std::min(stopPage, printer.PageCount() - 1);
    TLongOperation operation(FHost.HostWindow());
    FHost.ShowProgress(true, QStringLiteral("Printing..."), false, std::max(1, last - startPage + 1));
    // The callback captures locals by reference, so it is cleared before they go out of scope; the
    // closing call, with page -1, is ignored.
    printer.OnProgress = [&] {
        if (printer.CurrentPage() < 0)
            return;
        FHost.UpdateProgress(printer.CurrentPage() - startPage);
        // When the long operation reports that the user stopped, the printer stops before the next
        // page.
        if (!operation.KeepGoing())
            printer.AbortPrint();
    };
    const TPrintResult result = printer.PrintRange(*FPrinter, startPage, stopPage);
    printer.OnProgress = nullptr;
    FHost.ShowProgress(false);
    if (!result.Ok) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The document was not printed."), result.Error,
                                    FHost.HostWindow());
        return false;
    }
    if (result.Aborted)
        FHost.SetStatusText(QStringLiteral("Printing stopped after %1 of %2 pages.")
                                .arg(result.PagesPrinted)
                                .arg(last - startPage + 1));
    // An aborted run still counts as printed if at least one page came out.
    return result.PagesPrinted > 0;
}

bool TPrintingFeature::Print(TFrmEditor* frame, bool bOnlyPreview)
{
    if (!frame)
        return false;
    if (!FPrinter->isValid()) {
        NoPrinterMessage();
        return false;
    }
    TPrintChoice choice;
    if (!bOnlyPreview) {
        if (!AskPrintDialog(frame, choice))
            return false;
        // Remembered so that a later preview also shows only the selection.
        FSelection = choice.Range == prSelection;
    }
    FHost.SetStatusText(bOnlyPreview ? QStringLiteral(" Preparing print preview... ")
                                     : QStringLiteral(" Preparing printing... "));
    // The source and printer live only for this call; the printer holds a pointer to the source.
    TEditorFormattedSource source(frame->Editor(), frame->Highlighter());
    TPlusMemoPrinter printer;
    printer.SetMemoToPrint(&source);
    ConfigurePrinter(printer, frame);
    // A remembered choice of the selection holds only while there is one to print.
    printer.SetSelection(FSelection && frame->Editor()->HasSelection());

    bool printed = false;
    if (bOnlyPreview) {
        TAppOptions& app = FHost.AppOptionsForUpdate();
        bool print = false;
        {
            // The long part, copying and cutting the text, happens before the window shows.
            {
                TWaitCursor wait;
                printer.FormatPrint(TPlusMemoPrinter::MetricsOf(*FPrinter));
            }
            FHost.SetStatusText(QString());
            // The preview is scoped so that it closes before its layout is written back; its size
            // is kept only when it is not maximized.
            TFrmPMPrintPreview preview(printer, *FPrinter, FHost.HostWindow());
            preview.resize(app.PrintPreviewWidth, app.PrintPreviewHeight);
            print = preview.Execute();
            if (!preview.isMaximized()) {
                app.PrintPreviewWidth = preview.width();
                app.PrintPreviewHeight = preview.height();
            }
        }
        // The preview may have changed the layout and plain-text mode, so they are written back to
        // the saved options.
        const TPrintLayoutOptions& layout = printer.Layout();
        app.PrintLMargin = layout.MarginLeft;
        app.PrintRMargin = layout.MarginRight;
        app.PrintTMargin = layout.MarginTop;
        app.PrintBMargin = layout.MarginBottom;
        app.PrintLineNumber = layout.ParagraphNumbers;
        app.PrintWrap = layout.WordWrap;
        app.PrintColumns = layout.Columns;
        app.PrintPlain = printer.PlainText();
        SaveOptions();
        FHost.SetStatusText(QString());
        if (print)
            printed = RunPrint(printer, 0, std::numeric_limits<int>::max() - 1);
    } else {
        int start = 0;
        int stop = std::numeric_limits<int>::max() - 1;
        if (choice.Range == prPages) {
            // The dialog's 1-based pages become 0-based, and stop is kept at least start. For
            // example, pages 3 to 5 become 2 to 4.
            start = std::max(0, choice.FromPage - 1);
            stop = std::max(start, choice.ToPage - 1);
        }
        printed = RunPrint(printer, start, stop);
        SaveOptions();
    }
    return printed;
}
