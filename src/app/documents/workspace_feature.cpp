/*
 * Implements the workspace commands and the automatic workspace on top of the main host. The
 * constructor registers the two commands, the recent-workspaces menu and an open filter on the
 * documents service. Collect reads each frame's place, SaveWorkSpace hands it to
 * WriteWorkspaceFile, and LoadWorkspace reads with ReadWorkspaceFile and reopens each entry
 * through FHost.LoadFile. FLoading is set around the loading loop so the open filter lets a ".tws"
 * listed inside a workspace open as text instead of loading another workspace. ShutdownQuery
 * writes or removes the automatic workspace at the end of a run, and RestoreAtStartUp reads it in
 * the next one.
 */
#include "app/documents/workspace_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/ui/progress_display.h"
#include "app/ui/task_dialog.h"
#include "core/files/data_folders.h"
#include "core/files/file_names.h"
#include "core/files/path_compare.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace {

// From this many documents on, loading a workspace shows its progress.
constexpr int ProgressFromDocuments = 11;
// The cap handed to AddRecentPath for the recent-workspaces list.
constexpr int MaxRecentWorkspaces = 20;

// Button ids of the shutdown question; ShutdownQuery lets the shutdown go on only for the first
// two, so any other answer cancels it.
enum { rwRestore = 1, rwDontRestore, rwCancel };

} // namespace

TWorkspaceFeature::TWorkspaceFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    // Of finds the feature by this name among the window's direct children, so this name and the
    // host window as parent must stay as they are.
    setObjectName(QStringLiteral("WorkspaceFeature"));
    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdOpenWorkspace", [this] { CmdOpenWorkspaceExecute(); });
    commands->SetHandler("CmdSaveWorkSpaceAs", [this] { CmdSaveWorkSpaceAsExecute(); });
    // Without that menu there is no recent list to choose from; each item carries its path in
    // data(), and an item with an empty path does nothing.
    if (QMenu* recent = commands->Menu(u"MenuRecentWorkspaces"))
        connect(recent, &QMenu::triggered, this, [this](QAction* item) {
            const QString path = item->data().toString();
            if (!path.isEmpty())
                OpenRecentWorkspace(path);
        });
    // A ".tws" file opened like any other file is loaded as a workspace when its header says so;
    // any other ".tws" file opens as text.
    host.DocumentsService()->AddOpenFilter([this](QString& path) {
        // True lets the documents service go on and open the file as text; false means it was
        // taken as a workspace. The checks run in this order so the header is read only for ".tws"
        // names, matched case-insensitively ("A.TWS" counts), and never while a workspace is
        // loading.
        if (FLoading || QFileInfo(path).suffix().compare(QLatin1String("tws"), Qt::CaseInsensitive) != 0
            || !IsWorkspaceFile(path))
            return true;
        LoadWorkspace(path, false);
        return false;
    });
}

TWorkspaceFeature* TWorkspaceFeature::Of(const QObject* window)
{
    // A null window gives null, and only direct children are searched.
    return window ? window->findChild<TWorkspaceFeature*>(QStringLiteral("WorkspaceFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString TWorkspaceFeature::AutomaticWorkspacePath() const
{
    // The name is appended with no separator, so DataFolder is expected to end with one.
    return FHost.Folders().DataFolder + AutomaticWorkspaceName();
}

// ---- writing ---------------------------------------------------------------------------------

TWorkspaceData TWorkspaceFeature::Collect() const
{
    TWorkspaceData data;
    TDocumentsService* documents = FHost.DocumentsService();
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        const TFrmEditor* frame = FHost.FrameAt(i);
        // Untitled documents and documents whose file is gone have nothing to reopen.
        if (!frame->FileExists())
            continue;
        const TFrameState& state = frame->State();
        TWorkspaceEntry entry;
        entry.Path = state.Document;
        // Only a frame in the dgSplit group is recorded as belonging to the second group.
        entry.SecondGroup = documents->Area()->GroupOf(frame) == dgSplit;
        // While the text is not loaded, or still holds preloaded state, the editor does not yet
        // show the place, so the values kept in the frame state are saved unchanged.
        if (!state.LoadedText || state.PreLoadedStuff) {
            // Not shown since it was opened on demand: the place it is waiting for.
            entry.FirstVisibleLine = state.PreLoadedTopOrigin;
            // PreLoadedPos holds the column in x and the line in y.
            entry.CaretLine = state.PreLoadedPos.y();
            entry.CaretColumn = state.PreLoadedPos.x();
            entry.Bookmarks = state.PreLoadedBookList;
            entry.Folds = state.PreLoadedFolds;
        } else {
            const TEditorControl* editor = frame->Editor();
            entry.FirstVisibleLine = editor->FirstVisibleParagraph();
            entry.CaretLine = editor->CaretParagraph();
            entry.CaretColumn = editor->CaretColumn();
            entry.Bookmarks = editor->LineMarks(lmBookmark);
            entry.Folds = editor->CollapsedParagraphs();
        }
        data.Documents.append(entry);
    }
    // HasActive is set whenever any frame is open; if the current frame is untitled,
    // ActiveDocument stays empty and LoadWorkspace then activates nothing.
    if (FHost.FrameCount() > 0) {
        data.HasActive = true;
        const TFrmEditor* current = FHost.CurrentFrame();
        if (current && current->FileExists())
            data.ActiveDocument = current->State().Document;
    }
    // Current is optional; without it the project fields keep their defaults, and ProjectNode is
    // -1 whenever no project file is given.
    if (FProjectLink.Current) {
        const QPair<QString, int> project = FProjectLink.Current();
        data.Project = project.first;
        data.ProjectNode = project.first.isEmpty() ? -1 : project.second;
    }
    return data;
}

bool TWorkspaceFeature::SaveWorkSpace(const QString& path, bool automatic)
{
    QString error;
    // Only the automatic workspace gets its folder created; if that fails, the write below fails
    // and reports it.
    if (automatic)
        QDir().mkpath(QFileInfo(path).absolutePath());
    // On failure the recent list is left as it was.
    if (!WriteWorkspaceFile(path, Collect(), &error)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Couldn't save workspace to file ") + Quoted(QDir::toNativeSeparators(path)),
                                    error, FHost.HostWindow());
        return false;
    }
    if (!automatic)
        AddRecentWorkspace(path);
    return true;
}

// ---- reading ---------------------------------------------------------------------------------

bool TWorkspaceFeature::LoadWorkspace(const QString& path, bool automatic)
{
    // Version 0 means nothing usable was read; an empty Error then means the file is not a
    // workspace, otherwise the read itself failed. The same lambda also reports a partial error
    // after a load that succeeded.
    const TWorkspaceRead read = ReadWorkspaceFile(path);
    const auto readFailed = [&] {
        TDialogService::ShowMessage(tiError, QStringLiteral(" Couldn't load workspace from file: ") + read.Error, Quoted(path),
                                    FHost.HostWindow());
    };
    if (read.Version == 0) {
        if (!automatic) {
            // The splash is closed before either message is shown; the automatic workspace fails
            // silently.
            FHost.CloseSplash();
            if (read.Error.isEmpty())
                TDialogService::ShowMessage(tiError, Quoted(path) + QStringLiteral(" is not a valid Quillory Workspace File"),
                                            QString(), FHost.HostWindow());
            else
                readFailed();
        }
        return false;
    }

    const TAppOptions& options = FHost.AppOptions();
    TDocumentsService* documents = FHost.DocumentsService();
    if (options.CloseFromWs && read.DeclaredCount >= 1 && !automatic)
        FHost.CloseAllDocuments(nullptr, false); // the user may keep some open; loading goes on

    const QList<TWorkspaceEntry>& entries = read.Data.Documents;
    // Progress starts at 11 entries; its maximum is the last index because UpdateProgress gets i
    // from 0, so 11 entries run 0..10. The automatic load also shows the separate progress window.
    const bool progress = entries.size() >= ProgressFromDocuments;
    const QString caption = automatic ? QStringLiteral("Loading last workspace...") : QStringLiteral("Loading workspace...");
    if (progress) {
        FHost.ShowProgress(true, caption, false, int(entries.size()) - 1);
        if (automatic)
            TFrmProgress::ShowProgress(caption, false, FHost.HostWindow(), true);
    }
    QWidget* area = documents->Area();
    // Updates stay off and FLoading stays set until just after the loop; any return added before
    // then would leave both in that state.
    area->setUpdatesEnabled(false);
    FLoading = true;
    bool movedToSecond = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TWorkspaceEntry& entry = entries.at(i);
        if (progress) {
            FHost.UpdateProgress(int(i));
            if (automatic)
                TFrmProgress::UpdateProgress(int(entries.size()) - 1, int(i));
            // Every eighth entry lets pending events other than user input run, so the progress
            // repaints without the user acting mid-load.
            if (i % 8 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // Missing files are passed over; the others keep their own places.
        if (!QFileInfo(entry.Path).isFile())
            continue;
        // The frame count taken before the load tells whether LoadFile opened a new frame or only
        // brought an open one forward.
        const int before = FHost.FrameCount();
        if (!FHost.LoadFile(entry.Path, true))
            continue;
        TFrmEditor* frame = documents->CurrentFrame();
        // A document that was open already is only brought forward: its place is the user's.
        if (FHost.FrameCount() > before && frame && SamePath(frame->State().Document, QFileInfo(entry.Path).absoluteFilePath())) {
            frame->SetPendingPlace(QPoint(entry.CaretColumn, entry.CaretLine), entry.FirstVisibleLine, entry.Bookmarks,
                                   entry.Folds);
            // When the text is already loaded the place is applied now; otherwise it is left
            // pending on the frame.
            if (frame->State().LoadedText)
                frame->ApplyPendingPlace();
        }
        // The first document of the second group moves there; the ones after it open beside it.
        if (entry.SecondGroup && !movedToSecond && frame && documents->Area()->GroupOf(frame) == dgMain
            && documents->CanSwitchTabView()) {
            documents->SwitchTabView(frame);
            movedToSecond = true;
        }
    }
    // The active document is loaded last so it ends up current; a recorded file that is gone is
    // skipped.
    if (read.Data.HasActive && !read.Data.ActiveDocument.isEmpty() && QFileInfo(read.Data.ActiveDocument).isFile())
        FHost.LoadFile(read.Data.ActiveDocument, false);
    // The project is restored only when a link was given and the workspace names a project file;
    // ProjectNode is passed as read.
    if (FProjectLink.Restore && !read.Data.Project.isEmpty())
        FProjectLink.Restore(read.Data.Project, read.Data.ProjectNode);

    FLoading = false;
    area->setUpdatesEnabled(true);
    FHost.CloseSplash();
    // Controls and focus are updated only when at least one document is open.
    if (FHost.FrameCount() > 0) {
        FHost.UpdateControls();
        if (TFrmEditor* current = documents->CurrentFrame()) {
            documents->UpdateTabActiveStatus(current, false);
            current->Editor()->setFocus();
        }
    }
    if (progress) {
        FHost.ShowProgress(false);
        if (automatic)
            TFrmProgress::ShowProgress(QString(), true, FHost.HostWindow());
    }
    // The recent entry is added even when the read reported a partial error, and that error is
    // shown only after the documents have opened. The result is true even when every listed file
    // was missing.
    if (!automatic)
        AddRecentWorkspace(path);
    if (!read.Error.isEmpty() && !automatic)
        readFailed();
    return true;
}

// ---- start and end of a run ------------------------------------------------------------------

bool TWorkspaceFeature::ShutdownQuery()
{
    // The writable options are needed because the dialog's checkbox can clear AskReloadWorkspace.
    TAppOptions& options = FHost.AppOptionsForUpdate();
    if (!options.ReloadLastWorkspaceAtStartUp)
        return true;
    // With no documents open there is nothing to ask about, so the workspace, possibly empty, is
    // written straight away.
    if (!options.AskReloadWorkspace || FHost.FrameCount() == 0) {
        SaveWorkSpace(AutomaticWorkspacePath(), true);
        return true;
    }
    TTaskDialogInfo spec;
    spec.Title = QStringLiteral("Restore Workspace");
    spec.Icon = tiQuestion;
    spec.MainText = QStringLiteral("Do you want to restore the current opened documents in the next session of Quillory?");
    spec.Content = QStringLiteral("All current opened documents, bookmarks, cursor position and project will be restored "
                                  "the next time Quillory is started");
    spec.Buttons = {{rwRestore, QStringLiteral("&Yes, restore"), {}},
                    {rwDontRestore, QStringLiteral("Do&n't restore"), {}},
                    {rwCancel, QStringLiteral("&Cancel"), {}}};
    spec.CancelButton = rwCancel;
    spec.CheckBoxText = QStringLiteral("Always restore the workspace");
    const TTaskDialogResult answer = TDialogService::Ask(spec, FHost.HostWindow());
    // The checkbox counts whatever button was pressed, Cancel included, and is written to the
    // settings file at once.
    if (answer.Checked) {
        options.AskReloadWorkspace = false;
        TMemIniFile settings(FHost.SettingsFileName());
        settings.WriteBool(QStringLiteral("General"), QStringLiteral("AskReloadWorkspace"), false);
        settings.UpdateFile();
    }
    switch (answer.Button) {
    case rwRestore:
        SaveWorkSpace(AutomaticWorkspacePath(), true);
        return true;
    case rwDontRestore:
        // Removing the file means the next RestoreAtStartUp finds nothing to load.
        QFile::remove(AutomaticWorkspacePath());
        return true;
    // Cancel, or any other result, stops the shutdown.
    default:
        return false;
    }
}

void TWorkspaceFeature::RestoreAtStartUp()
{
    // Both the setting and the file must be there; a failed read stays silent because the load is
    // automatic.
    if (FHost.AppOptions().ReloadLastWorkspaceAtStartUp && QFileInfo::exists(AutomaticWorkspacePath()))
        LoadWorkspace(AutomaticWorkspacePath(), true);
}

// ---- commands --------------------------------------------------------------------------------

QStringList TWorkspaceFeature::DialogFilters() const
{
    return {QStringLiteral("Quillory Workspace Files (*.tws)"), QStringLiteral("All Files (*.*)")};
}

void TWorkspaceFeature::CmdOpenWorkspaceExecute()
{
    TFileDialogInfo ask;
    ask.Title = QStringLiteral("Open Workspace");
    ask.Filters = DialogFilters();
    ask.DefaultSuffix = QStringLiteral("tws");
    ask.Places = FHost.FileDialogPlaces();
    const TFileDialogResult chosen = TDialogService::AskFile(ask, FHost.HostWindow());
    // Only the first chosen file is used.
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return;
    // A path that is not a regular file is reported instead of loaded.
    if (!QFileInfo(chosen.Files.first()).isFile()) {
        FHost.DocumentsService()->ReportMissingFile(chosen.Files.first());
        return;
    }
    LoadWorkspace(chosen.Files.first(), false);
}

void TWorkspaceFeature::CmdSaveWorkSpaceAsExecute()
{
    TFileDialogInfo ask;
    ask.Title = QStringLiteral("Save Workspace");
    ask.Filters = DialogFilters();
    ask.DefaultSuffix = QStringLiteral("tws");
    ask.Save = true;
    ask.Places = FHost.FileDialogPlaces();
    const TFileDialogResult chosen = TDialogService::AskFile(ask, FHost.HostWindow());
    if (chosen.Accepted && !chosen.Files.isEmpty())
        SaveWorkSpace(chosen.Files.first(), false);
}

void TWorkspaceFeature::OpenRecentWorkspace(const QString& path)
{
    // A recent entry whose file is gone is dropped from the list and reported.
    if (!QFileInfo(path).isFile()) {
        RemoveRecentWorkspace(path);
        FHost.DocumentsService()->ReportMissingFile(path);
        return;
    }
    LoadWorkspace(path, false);
}

void TWorkspaceFeature::AddRecentWorkspace(const QString& path)
{
    // Stored as an absolute path, so relative and absolute spellings of one file give the same
    // string.
    AddRecentPath(FHost.MainState().RecentWorkspaces, QFileInfo(path).absoluteFilePath(), MaxRecentWorkspaces);
    Q_EMIT FHost.DocumentsService()->RecentFilesChanged();
}

void TWorkspaceFeature::RemoveRecentWorkspace(const QString& path)
{
    // Every entry that SamePath matches is removed, and the same signal is emitted here as when
    // adding.
    FHost.MainState().RecentWorkspaces.removeIf([&path](const QString& p) { return SamePath(p, path); });
    Q_EMIT FHost.DocumentsService()->RecentFilesChanged();
}
