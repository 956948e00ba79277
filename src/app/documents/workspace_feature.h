// Workspaces: the open documents with their places, saved to a ".tws" file and opened again.
// The commands Open Workspace and Save Workspace As, the recent-workspaces menu, ".tws" files
// opened like any file (Open dialog, command line, hand-over), and the automatic workspace
// "workspace.tws" in the data folder that one run writes when it closes and the next reads when
// it starts.
#pragma once

#include "core/files/workspace_file.h"

#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class TMainHost;

class TWorkspaceFeature : public QObject
{
    Q_OBJECT
public:
    explicit TWorkspaceFeature(TMainHost& host);

    static TWorkspaceFeature* Of(const QObject* window);
    static QString AutomaticWorkspaceName() { return QStringLiteral("workspace.tws"); }
    QString AutomaticWorkspacePath() const;

    // The open documents as a workspace: every document whose file exists, in tab order.
    TWorkspaceData Collect() const;
    // Writes the workspace; a path the user chose joins the recent workspaces. False (and the
    // user told why) when it could not be written.
    bool SaveWorkSpace(const QString& path, bool automatic);
    // Opens the workspace's documents with their places. The automatic workspace opens silently:
    // no close-all, no message, no recent entry. False when nothing could be read.
    bool LoadWorkspace(const QString& path, bool automatic);

    // The open project as a workspace records it (its file and the depth-first index of its
    // selected item; an empty file: none), and how a workspace's project is opened again. Given by
    // the project panel's feature.
    struct TProjectLink
    {
        std::function<QPair<QString, int>()> Current;
        std::function<void(const QString& file, int selected)> Restore;
    };
    void SetProjectLink(TProjectLink link) { FProjectLink = std::move(link); }

    // At shutdown, when the last workspace is to be restored: writes the automatic workspace, or
    // asks first ("AskReloadWorkspace"). False when the user cancelled the shutdown.
    bool ShutdownQuery();
    // At start-up: reads the automatic workspace when the settings want it and it exists.
    void RestoreAtStartUp();

private:
    void CmdOpenWorkspaceExecute();
    void CmdSaveWorkSpaceAsExecute();
    void OpenRecentWorkspace(const QString& path);
    void AddRecentWorkspace(const QString& path);
    void RemoveRecentWorkspace(const QString& path);
    QStringList DialogFilters() const;

    TMainHost& FHost;
    TProjectLink FProjectLink;
    // A workspace being read: a ".tws" file it lists opens as text, never as another workspace.
    bool FLoading = false;
};
