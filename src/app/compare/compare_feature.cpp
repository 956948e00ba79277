/*
 * Connects the main window's compare commands, the compare command-line operations and a close
 * guard to a single compare window. The window can be opened from dialog choices, named files, the
 * current document against another file, its saved file, the clipboard, or another open document.
 * Every route ends in RunCompare, which reuses TFrmCompare::Instance() when it exists, or
 * otherwise creates the window and hooks its signals once. Apart from the dialog's own choices,
 * the options come from the stored settings through StoredCompareOptions. Documents are referred
 * to by handle and looked up again when a menu item runs.
 */
#include "app/compare/compare_feature.h"

#include "app/compare/frm_compare.h"
#include "app/compare/frm_compare_opt.h"
#include "app/documents/documents_service.h"
#include "app/editor/editor_control.h"
#include "app/host/main_host.h"
#include "core/compare/compare_source.h"
#include "core/settings/settings.h"
#include "app/documents/frm_editor.h"
#include "app/host/main_commands.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

namespace {

TCompareRunOptions StoredCompareOptions(const TAppOptions& o)
{
    // Only the case, blank and syntax settings feed a compare run; the brace order must match the
    // fields of TCompareRunOptions.
    return {o.IgnoreCase, o.IgnoreBlanks, o.ShowSyntax};
}

} // namespace

// Parented to the host window, so the feature lives as long as that window, and Of can find it by
// its object name.
TCompareFeature::TCompareFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    setObjectName(QStringLiteral("CompareFeature"));
    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdCompareFiles", [this] { CmdCompareFilesExecute(); });
    commands->SetHandler("CmdCompareCurrentFileWith", [this] { CmdCompareCurrentFileWithExecute(); });
    commands->SetHandler("CmdComparCurrentFileWithSaved", [this] { CmdCompareWithSavedExecute(); });
    // Both clipboard commands share one handler; the flag is passed on as RunCompare's selection
    // argument.
    commands->SetHandler("CmdCompareCurrFileWithClip", [this] { CmdCompareWithClipboardExecute(false); });
    commands->SetHandler("CmdCompareCurrFileSelWithClip", [this] { CmdCompareWithClipboardExecute(true); });
    // The list is rebuilt each time it is about to show, so it reflects the documents open at that
    // moment.
    if (QMenu* list = commands->Menu(QStringLiteral("CmdCompareCurrentFileWithList")))
        connect(list, &QMenu::aboutToShow, this, [this, list] { FillCompareWithMenu(list); });
    // coCompare sends its two files straight to the window with the stored options, while
    // coCompareDialog opens the file dialog instead.
    host.SetCommandLineHandler(coCompare, [this](const TCmdLineOp& op) { OpenCompareWindow(op.File, op.File2); });
    host.SetCommandLineHandler(coCompareDialog, [this](const TCmdLineOp&) { CmdCompareFilesExecute(); });
    // The guard returns true only when it closed a visible compare window that was active.
    host.AddCloseGuard([this] { return CloseCompareWindowIfActive(); });
}

TCompareFeature* TCompareFeature::Of(const QObject* window)
{
    // Searches direct children only, by the name set in the constructor; a null window gives
    // nullptr.
    return window ? window->findChild<TCompareFeature*>(QStringLiteral("CompareFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

bool TCompareFeature::RunCompare(const TCompareSource& source1, const TCompareSource& source2,
                          const TCompareRunOptions& options, bool selection, bool nextWhenMinimised)
{
    // Only one compare window exists at a time. An existing one is reused, and its signals are not
    // connected again.
    TFrmCompare* window = TFrmCompare::Instance();
    const bool created = !window;
    if (created) {
        window = new TFrmCompare(FHost);
        // Queued, so the dialog opens from the event loop after the signal's emitter has returned.
        connect(window, &TFrmCompare::OpenFilesRequested, this, &TCompareFeature::CmdCompareFilesExecute,
                Qt::QueuedConnection);
        // On closing, the layout goes into the live options and is written at once to the Compare
        // section of the settings file.
        connect(window, &TFrmCompare::Closing, this, [this](bool horizontal) {
            FHost.AppOptionsForUpdate().HorizontalCompare = horizontal;
            TMemIniFile::WriteSingleBool(FHost.SettingsFileName(), QStringLiteral("Compare"), QStringLiteral("HorizontalCompare"),
                                         horizontal);
        });
    }
    // Read before Execute so that the window can be restored rather than just shown afterwards.
    const bool wasMinimised = window->isMinimized();
    if (!window->Execute(source1, source2, options, selection)) {
        // When the run fails, a window that was just created or is hidden is deleted; a visible
        // one is only closed.
        if (created || !window->isVisible())
            delete window;
        else
            window->close();
        return false;
    }
    // showNormal brings a minimised window back; show alone would leave it minimised.
    if (wasMinimised)
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    // The saved-file and clipboard commands pass true, so a window restored from minimised jumps
    // to the next difference.
    if (wasMinimised && nextWhenMinimised)
        window->NextDifference();
    return true;
}

void TCompareFeature::CmdCompareFilesExecute()
{
    TFrmCompareOpt dialog(FHost);
    if (!dialog.Run())
        return;
    // The sources and options are read with the dialog hidden and disabled under a wait cursor,
    // and the cursor is restored before the comparison runs.
    dialog.hide();
    dialog.setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TCompareSource side1 = dialog.Source1(), side2 = dialog.Source2();
    const TCompareRunOptions options = dialog.Options();
    QApplication::restoreOverrideCursor();
    RunCompare(side1, side2, options);
}

void TCompareFeature::OpenCompareWindow(const QString& file1, const QString& file2)
{
    // The command line names files only; a name made of digits is still a file. The first name is
    // the left pane (side 2, the "Compare:" file of the dialog), the second the right.
    RunCompare(TCompareSource::File(file2), TCompareSource::File(file1), StoredCompareOptions(FHost.AppOptions()));
}

bool TCompareFeature::CloseCompareWindowIfActive()
{
    TFrmCompare* window = TFrmCompare::Instance();
    // Acts only when the compare window is the active window; a hidden window, or one in the
    // background, is left open.
    if (!window || !window->isVisible() || QApplication::activeWindow() != window)
        return false;
    window->close();
    return true;
}

void TCompareFeature::CmdCompareCurrentFileWithExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    TFileDialogInfo spec;
    spec.Title = QStringLiteral("Compare With");
    // The file dialog starts in the document's folder when the document has a file; otherwise the
    // folder is left empty.
    spec.Folder = frame->FileExists() ? QFileInfo(frame->State().Document).absolutePath() : QString();
    spec.Filters = {QStringLiteral("All Files (*)")};
    // The chosen filter is remembered for the next use of this command.
    spec.FilterIndex = FCompareFilterIndex;
    const TFileDialogResult chosen = TDialogService::AskFile(spec, FHost.HostWindow());
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return;
    FCompareFilterIndex = chosen.FilterIndex;
    // The picked file is side 1 and the current document side 2, which puts the document in the
    // left pane.
    RunCompare(TCompareSource::File(chosen.Files.first()), TCompareSource::Document(frame->Handle(), frame->DisplayName()),
               StoredCompareOptions(FHost.AppOptions()));
}

void TCompareFeature::CmdCompareWithSavedExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    if (!frame->FileExists()) {
        TDialogService::ShowMessage(tiInformation, QStringLiteral("Current document is not saved"), QString(), FHost.HostWindow());
        return;
    }
    // The file on disk against the document as it is in memory, with nextWhenMinimised set.
    RunCompare(TCompareSource::File(frame->State().Document), TCompareSource::Document(frame->Handle(), frame->DisplayName()),
               StoredCompareOptions(FHost.AppOptions()), false, true);
}

void TCompareFeature::CmdCompareWithClipboardExecute(bool selection)
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    RunCompare(TCompareSource::Clipboard(), TCompareSource::Document(frame->Handle(), frame->DisplayName()),
               StoredCompareOptions(FHost.AppOptions()), selection, true);
}

void TCompareFeature::FillCompareWithMenu(QMenu* menu)
{
    menu->clear();
    TFrmEditor* current = FHost.CurrentFrame();
    // Every open document except the current one gets an item. A saved file's folder follows a
    // tab, so the menu shows it in the shortcut column.
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        TFrmEditor* frame = FHost.FrameAt(i);
        if (frame == current)
            continue;
        QString caption = FHost.DocumentsService()->TabCaption(frame);
        if (frame->FileExists())
            caption += QLatin1Char('\t') + QFileInfo(frame->State().Document).absolutePath();
        QAction* item = menu->addAction(caption);
        // The handle is captured rather than the frame: if the frame closes before the item is
        // chosen, FrameByHandle finds nothing and the item does nothing.
        const qint64 handle = frame->Handle();
        connect(item, &QAction::triggered, this, [this, handle] {
            TFrmEditor* other = FHost.FrameByHandle(handle);
            if (!other || !FHost.CurrentFrame())
                return;
            // The current document is taken when the item runs, not when the menu was built.
            RunCompare(TCompareSource::Document(handle, other->DisplayName()),
                       TCompareSource::Document(FHost.CurrentFrame()->Handle(), FHost.CurrentFrame()->DisplayName()),
                       StoredCompareOptions(FHost.AppOptions()));
        });
    }
    // With no other documents open, a disabled placeholder stops the submenu from being empty.
    if (menu->isEmpty())
        menu->addAction(QStringLiteral("(No internal documents to compare)"))->setEnabled(false);
}
