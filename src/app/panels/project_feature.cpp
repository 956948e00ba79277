/*
 * Connects the project panel to the dock host, the command table, the documents service, the
 * window's close guards and the workspace feature. The commands forward to the panel, and four of
 * them are enabled only while a project is open. A project reaches the panel through its own new
 * and open commands, the recent-projects menu, or an open filter that takes a ".tpf" file out of
 * the ordinary document path. FCloseAnswered is shared by the close guard and the caption
 * connection, so the unsaved-changes question is asked once until the project changes.
 */
#include "app/panels/project_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/workspace_feature.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/panels/frm_project.h"
#include "app/tools/tools_feature.h"
#include "app/ui/task_dialog.h"
#include "core/files/path_compare.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>

namespace {

// The most entries kept in the recent-projects list, passed to AddRecentPath.
constexpr int MaxRecentProjects = 20;

} // namespace

TProjectFeature::TProjectFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host), FPanel(new TFrmProject(host))
{
    setObjectName(QStringLiteral("ProjectFeature"));
    QDockWidget* dock = host.Docks()->AddPanel(dpProject, FPanel);
    connect(FPanel, &TFrmProject::CaptionChanged, dock, &QDockWidget::setWindowTitle);
    // An answer to the close question holds until the project changes again.
    connect(FPanel, &TFrmProject::CaptionChanged, this, [this] { FCloseAnswered = false; });
    // Each project file the panel reports as used goes into the recent list through
    // AddRecentProject.
    connect(FPanel, &TFrmProject::ProjectFileUsed, this, &TProjectFeature::AddRecentProject);
    FPanel->SetOpenWith([this](const QString& file) {
        if (TToolsFeature* tools = TToolsFeature::Of(FHost.HostWindow()))
            tools->OpenFileWith(file);
    });

    TMainCommands* commands = host.Commands();
    // The dock is shown only when the new or open command left a project open, so a cancelled
    // command leaves the docks as they were.
    const auto show = [this] { FHost.Docks()->ShowPanel(dpProject, false); };
    commands->SetHandler("CmdNewProject", [this, show] {
        FPanel->NewProject();
        if (FPanel->IsOpen())
            show();
    });
    commands->SetHandler("CmdOpenProject", [this, show] {
        FPanel->OpenProject();
        if (FPanel->IsOpen())
            show();
    });
    commands->SetHandler("CmdSaveProject", [this] {
        if (FPanel->IsOpen())
            FPanel->SaveProject(FPanel->ProjectFile());
    });
    commands->SetHandler("CmdSaveProjectAs", [this] { FPanel->SaveProjectAs(); });
    commands->SetHandler("CmdOrganizeProject", [this] { FPanel->OrganizeProject(); });
    commands->SetHandler("CmdCloseProject", [this] { FPanel->CloseProject(); });
    // Save, Save As, Organize and Close are enabled only while a project is open; New and Open are
    // always available.
    for (const char* name : {"CmdSaveProject", "CmdSaveProjectAs", "CmdOrganizeProject", "CmdCloseProject"})
        commands->SetCondition(name, [this] { return FPanel->IsOpen(); });
    if (QMenu* recent = commands->Menu(u"MenuRecentProjects"))
        connect(recent, &QMenu::triggered, this, [this](QAction* item) {
            const QString path = item->data().toString();
            if (!path.isEmpty())
                OpenRecentProject(path);
        });

    // A ".tpf" file opened like any other file becomes the project when its header says so.
    host.DocumentsService()->AddOpenFilter([this](QString& path) {
        // Returning true lets the ordinary open go on. A file with a "tpf" suffix in any case and
        // a project header is diverted. Returning false keeps it out of the editor even when the
        // user keeps the current project or loading fails.
        if (QFileInfo(path).suffix().compare(QLatin1String("tpf"), Qt::CaseInsensitive) != 0 || !TFrmProject::IsProjectFile(path))
            return true;
        if (FPanel->CanCloseProject() && FPanel->LoadProject(path))
            FHost.Docks()->ShowPanel(dpProject, false);
        return false;
    });

    host.AddCloseGuard([this] {
        // An answer already given during this close attempt skips the question.
        if (FCloseAnswered)
            return false;
        // Returning true holds the close back when the current project may not be closed.
        if (!FPanel->CanCloseProject())
            return true;
        // The window asks its guards more than once on its way to closing.
        FCloseAnswered = true;
        return false;
    });

    // The link is set only if the workspace feature already exists on the window when this
    // constructor runs.
    if (TWorkspaceFeature* workspace = TWorkspaceFeature::Of(host.HostWindow())) {
        TWorkspaceFeature::TProjectLink link;
        link.Current = [this] {
            // With no project open, Current reports an empty file name and -1.
            return FPanel->IsOpen() ? qMakePair(FPanel->ProjectFile(), FPanel->SelectedIndex()) : qMakePair(QString(), -1);
        };
        link.Restore = [this](const QString& file, int selected) {
            // Restoring the project that is already open only reselects the entry. Any other file
            // is loaded only if it exists and the current project may be closed.
            if (FPanel->IsOpen() && SamePath(FPanel->ProjectFile(), file)) {
                FPanel->SelectIndex(selected);
                return;
            }
            if (!QFileInfo(file).isFile() || !FPanel->CanCloseProject() || !FPanel->LoadProject(file))
                return;
            FPanel->SelectIndex(selected);
        };
        workspace->SetProjectLink(link);
    }
    // The panel's status is updated once here, before any project is opened.
    FPanel->UpdateProjectStatus();
}

TProjectFeature* TProjectFeature::Of(const QObject* window)
{
    return window ? window->findChild<TProjectFeature*>(QStringLiteral("ProjectFeature"), Qt::FindDirectChildrenOnly) : nullptr;
}

void TProjectFeature::AddRecentProject(const QString& path)
{
    // The path is stored in absolute form, so relative and absolute spellings of one file give the
    // same entry.
    AddRecentPath(FHost.MainState().RecentProjects, QFileInfo(path).absoluteFilePath(), MaxRecentProjects);
    Q_EMIT FHost.DocumentsService()->RecentFilesChanged();
}

void TProjectFeature::OpenRecentProject(const QString& path)
{
    if (!FPanel->CanCloseProject())
        return;
    // A missing file is reported, and every recent entry that SamePath matches with it is removed.
    if (!QFileInfo(path).isFile()) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The project file no longer exists"), path, FHost.HostWindow());
        FHost.MainState().RecentProjects.removeIf([&path](const QString& p) { return SamePath(p, path); });
        Q_EMIT FHost.DocumentsService()->RecentFilesChanged();
        return;
    }
    if (FPanel->LoadProject(path))
        FHost.Docks()->ShowPanel(dpProject, false);
}
