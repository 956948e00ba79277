// The main window's compare commands: the "Compare files" dialog, comparing the current
// document with a file, its saved version, the clipboard or another open document, and the
// command line's compare mode.
#include "app/shell/frm_main.h"

#include "app/compare/frm_compare.h"
#include "app/compare/frm_compare_opt.h"
#include "app/editor/editor_control.h"
#include "app/shell/frm_editor.h"
#include "app/shell/main_commands.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

namespace {

// Builds the run options from the three stored compare settings, in the order ignore case, ignore
// blanks, show syntax.
TCompareRunOptions StoredCompareOptions(const TAppOptions& o)
{
    return {o.IgnoreCase, o.IgnoreBlanks, o.ShowSyntax};
}

} // namespace

// The list menu is refilled each time it is about to show, so it lists the documents open at that
// moment; when the catalogue has no such menu, only the plain commands get handlers.
void TFrmMain::RegisterCompareCommands()
{
    FCommands->SetHandler("CmdCompareFiles", [this] { CmdCompareFilesExecute(); });
    FCommands->SetHandler("CmdCompareCurrentFileWith", [this] { CmdCompareCurrentFileWithExecute(); });
    FCommands->SetHandler("CmdComparCurrentFileWithSaved", [this] { CmdCompareWithSavedExecute(); });
    FCommands->SetHandler("CmdCompareCurrFileWithClip", [this] { CmdCompareWithClipboardExecute(false); });
    FCommands->SetHandler("CmdCompareCurrFileSelWithClip", [this] { CmdCompareWithClipboardExecute(true); });
    if (QMenu* list = FCommands->Menu(QStringLiteral("CmdCompareCurrentFileWithList")))
        connect(list, &QMenu::aboutToShow, this, [this, list] { FillCompareWithMenu(list); });
}

// Reuses the one compare window when it exists; otherwise it creates one and, on its closing,
// stores the horizontal layout both in the options and in the settings file. Returns false when
// Execute refuses the sources: a window made here or not visible is deleted, while a visible one
// is only closed.
bool TFrmMain::RunCompare(const TCompareSource& source1, const TCompareSource& source2,
                          const TCompareRunOptions& options, bool selection, bool nextWhenMinimised)
{
    TFrmCompare* window = TFrmCompare::Instance();
    const bool created = !window;
    if (created) {
        window = new TFrmCompare(this);
        connect(window, &TFrmCompare::Closing, this, [this](bool horizontal) {
            FAppOptions.HorizontalCompare = horizontal;
            TMemIniFile::WriteSingleBool(FSettingsFileName, QStringLiteral("Compare"), QStringLiteral("HorizontalCompare"),
                                         horizontal);
        });
    }
    // Read before Execute, so the restore and the jump to the next difference follow the state the
    // window had when the command began.
    const bool wasMinimised = window->isMinimized();
    if (!window->Execute(source1, source2, options, selection)) {
        if (created || !window->isVisible())
            delete window;
        else
            window->close();
        return false;
    }
    if (wasMinimised)
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    // The jump happens only for a window that was minimised, and only when the caller asked for
    // it.
    if (wasMinimised && nextWhenMinimised)
        window->NextDifference();
    return true;
}

void TFrmMain::CmdCompareFilesExecute()
{
    TFrmCompareOpt dialog(this);
    // Run returns false when the user cancels; nothing is compared then.
    if (!dialog.Run())
        return;
    // The dialog is hidden and disabled, and the wait cursor shown, while the two sources and the
    // options are read from it; the cursor is restored before the compare window runs.
    dialog.hide();
    dialog.setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TCompareSource side1 = dialog.Source1(), side2 = dialog.Source2();
    const TCompareRunOptions options = dialog.Options();
    QApplication::restoreOverrideCursor();
    RunCompare(side1, side2, options);
}

void TFrmMain::OpenCompareWindow(const QString& file1, const QString& file2)
{
    // The command line names files only; a name made of digits is still a file.
    RunCompare(TCompareSource::File(file1), TCompareSource::File(file2), StoredCompareOptions(FAppOptions));
}

// True only when the compare window exists, is visible and is the active window; it is then
// closed. Otherwise nothing happens.
bool TFrmMain::CloseCompareWindowIfActive()
{
    TFrmCompare* window = TFrmCompare::Instance();
    if (!window || !window->isVisible() || QApplication::activeWindow() != window)
        return false;
    window->close();
    return true;
}

// The chosen file is side one and the current document side two. The dialog opens in the
// document's folder when it has a file on disk, and the filter chosen is kept for the next time.
void TFrmMain::CmdCompareCurrentFileWithExecute()
{
    TFrmEditor* frame = FCurrentFrame;
    if (!frame)
        return;
    TFileDialogSpec spec;
    spec.Title = QStringLiteral("Compare With");
    spec.Folder = frame->FileExists() ? QFileInfo(frame->Document).absolutePath() : QString();
    spec.Filters = {QStringLiteral("All Files (*)")};
    spec.FilterIndex = FCompareFilterIndex;
    const TFileDialogResult chosen = TDialogService::AskFile(spec, this);
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return;
    FCompareFilterIndex = chosen.FilterIndex;
    RunCompare(TCompareSource::File(chosen.Files.first()), TCompareSource::Document(frame->Handle(), frame->DisplayName()),
               StoredCompareOptions(FAppOptions));
}

// A document never saved gets a message instead; otherwise its file on disk is compared with its
// text in the editor.
void TFrmMain::CmdCompareWithSavedExecute()
{
    TFrmEditor* frame = FCurrentFrame;
    if (!frame)
        return;
    if (!frame->FileExists()) {
        TDialogService::ShowMessage(tiInformation, QStringLiteral("Current document is not saved"), QString(), this);
        return;
    }
    RunCompare(TCompareSource::File(frame->Document), TCompareSource::Document(frame->Handle(), frame->DisplayName()),
               StoredCompareOptions(FAppOptions), false, true);
}

// With selection set, the flag is passed on to the compare window's Execute.
void TFrmMain::CmdCompareWithClipboardExecute(bool selection)
{
    TFrmEditor* frame = FCurrentFrame;
    if (!frame)
        return;
    RunCompare(TCompareSource::Clipboard(), TCompareSource::Document(frame->Handle(), frame->DisplayName()),
               StoredCompareOptions(FAppOptions), selection, true);
}

void TFrmMain::FillCompareWithMenu(QMenu* menu)
{
    menu->clear();
    TFrmEditor* current = FCurrentFrame;
    for (int i = 0; i < FrameCount(); ++i) {
        TFrmEditor* frame = FrameAt(i);
        if (frame == current)
            continue;
        // The tab separates the caption from the folder, which Qt menus show in their right-hand
        // column.
        QString caption = TabCaption(frame);
        if (frame->FileExists())
            caption += QLatin1Char('\t') + QFileInfo(frame->Document).absolutePath();
        QAction* item = menu->addAction(caption);
        // The item keeps the frame's handle, not its pointer, and looks the frame up when
        // triggered, so a document closed in the meantime makes the item do nothing.
        const qint64 handle = frame->Handle();
        connect(item, &QAction::triggered, this, [this, handle] {
            TFrmEditor* other = FrameByHandle(handle);
            if (!other || !FCurrentFrame)
                return;
            RunCompare(TCompareSource::Document(handle, other->DisplayName()),
                       TCompareSource::Document(FCurrentFrame->Handle(), FCurrentFrame->DisplayName()),
                       StoredCompareOptions(FAppOptions));
        });
    }
    // With only the current document open, or none, the menu shows one disabled placeholder.
    if (menu->isEmpty())
        menu->addAction(QStringLiteral("(No internal documents to compare)"))->setEnabled(false);
}
