// TFrmOrganizeProj: the "Organize Project" dialog: a copy of the project tree to edit as a whole
// (add files, virtual folders, import a folder from disk on a worker thread, remove, remove files
// that are gone, sort, drag to arrange); OK hands the edited tree back, Cancel changes nothing.
#pragma once

#include "core/projects/project_tree.h"

#include <QDialog>

#include <functional>

class TProjectTreeView;

class TFrmOrganizeProj : public QDialog
{
    Q_OBJECT
public:
    TFrmOrganizeProj(const TProjectTree& source, QWidget* parent = nullptr);

    TProjectTree& Tree() { return FTree; }
    TProjectTreeView* View() const { return FView; }

    // The buttons' work, with what their dialogs would give.
    void AddFiles(const QStringList& files);
    void AddFolder(const QString& name);
    // Imports on a worker thread while a progress window shows how many files were found; Escape
    // (or its Cancel) stops the walk and keeps what was found. Paths a project cannot hold are left
    // out and named.
    void ImportFolder(const QString& folder);
    void RemoveSelected();
    void RemoveInvalid();
    void SortSelected();

    // Shows the dialog over a copy of the tree (or hands it to the test's responder, which plays
    // the user and returns whether OK was pressed); true and the edited records on OK.
    using TResponder = std::function<bool(TFrmOrganizeProj&)>;
    static bool Execute(const TProjectTree& tree, QWidget* parent, QList<TProjectRecord>* records);
    static void SetResponder(TResponder responder);

private:
    void Refill();
    // What was just added into a folder is shown.
    void ShowChildren(const TProjectNode* folder);

    TProjectTree FTree;
    TProjectTreeView* FView;
};
