// TFrmProject: the "Project" panel: the open project's tree (at most one project is open), from
// which files are opened, added, removed and arranged; the project file is read and written
// here, and the project's commands (New, Open, Save, Save As, Organize, Close) act on it.
#pragma once

#include "core/projects/project_tree.h"

#include <QString>
#include <QWidget>

#include <functional>

class QMenu;
class QToolBar;
class TMainHost;
class TProjectTreeView;

class TFrmProject : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmProject(TMainHost& host, QWidget* parent = nullptr);

    QString ProjectFile() const { return FProjectFile; }
    bool ProjectMod() const { return FProjectMod; }
    bool IsOpen() const { return !FProjectFile.isEmpty(); }
    const TProjectTree& Tree() const { return FTree; }
    TProjectTreeView* View() const { return FView; }

    // The tree after a structural change, a load or a close: the root named after the project
    // file, the modified mark, the caption and the project commands.
    void UpdateProjectStatus();
    void UpdateModFlag();
    void SetProjectMod(bool modified);
    void CleanProjTree();

    // Reads a project file; false (and nothing changed) when it is not one or cannot be read. What
    // a damaged file holds up to the damage is kept, and the user is told.
    bool LoadProject(const QString& fileName);
    // Writes the project through a temporary file; false, with the user told and the project
    // still marked modified, when it could not be written.
    bool SaveProject(const QString& fileName);
    // True when the project may close: not modified, or saved, or the user said No.
    bool CanCloseProject();
    void NewProject();
    void OpenProject();
    void CloseProject();
    void SaveProjectAs();
    void OrganizeProject();
    // Adds a file under a folder; nullptr when it is in the project already or its path cannot
    // be held by a project (the user is told).
    TProjectNode* AddFile(TProjectNode* parent, const QString& text, const QString& path);
    // Adds a file under the selected folder, the selected file's folder or the root.
    TProjectNode* AddExternalFile(const QString& fileName);
    static bool IsProjectFile(const QString& fileName);

    // Opens every selected file as a document.
    void OpenSelected();
    void RemoveSelected();
    // The selected node by its depth-first index, as the workspace keeps it.
    int SelectedIndex() const;
    void SelectIndex(int index);

    // "Open With" of a file; given by the feature.
    void SetOpenWith(std::function<void(const QString&)> openWith) { FOpenWith = std::move(openWith); }

Q_SIGNALS:
    void CaptionChanged(const QString& caption);
    // A project file was loaded or saved under a name: it joins the recent projects.
    void ProjectFileUsed(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowContextMenu(const QPoint& pos);
    void AddCurrentFile();
    void AddFilesDialog();
    QString ProjectFilter() const;

    TMainHost& FHost;
    TProjectTree FTree;
    QString FProjectFile;
    bool FProjectMod = false;
    QToolBar* FToolBar;
    TProjectTreeView* FView;
    QMenu* FRootMenu;
    QMenu* FFileMenu;
    std::function<void(const QString&)> FOpenWith;
};
