// TProjectTree: the tree of a project (one root, virtual folders and files below it, to any
// depth) and what is done to it as a whole: building it from the file's records and back, adding
// files without duplicates, virtual folders, moving, removing, sorting a folder's children and
// removing files that are gone. Importing a folder from disk builds a detached subtree, so it can
// run on a worker thread and be attached afterwards.
//
// It draws nothing and asks nothing; it never touches the disk except in ImportFolder and
// through the existence test RemoveInvalid is given.
#pragma once

#include "core/projects/project_file.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct TProjectNode
{
    QString Text;
    QString Path;         // empty for folders and the root
    bool Folder = false;
    TProjectNode* Parent = nullptr;
    std::vector<std::unique_ptr<TProjectNode>> Children;

    int IndexInParent() const;
};

class TProjectTree
{
public:
    TProjectTree();

    TProjectNode* Root() const { return FRoot.get(); }
    // A new tree: only the root, with that text.
    void Reset(const QString& rootText);

    // The tree the records describe: the first record is the root; each record's parent is the
    // nearest earlier record one level up. A level that does not fit (a jump of more than one
    // level, a second root) is taken as the deepest place it can have, and noted in *warning.
    void FromRecords(const QList<TProjectRecord>& records, QString* warning = nullptr);
    QList<TProjectRecord> ToRecords() const;
    int NodeCount() const;

    // Depth-first numbering (the root is 0), as the workspace remembers the selected node.
    int IndexOf(const TProjectNode* node) const;
    TProjectNode* NodeAt(int index) const;

    // The folder new items go into for a selected node: the node itself when it is a folder, the
    // parent of a file, the root when nothing is selected.
    TProjectNode* TargetFolder(TProjectNode* selected) const;

    // The file node with this path (the platform's path comparison), nullptr when none.
    TProjectNode* FindFile(const QString& path) const;
    // Appends a file node under the parent; nullptr (and nothing added) when the path is in the
    // project already.
    TProjectNode* AddFile(TProjectNode* parent, const QString& text, const QString& path);
    TProjectNode* AddFolder(TProjectNode* parent, const QString& text);
    // Attaches a subtree's children (an imported folder's contents) under the parent.
    void AttachChildren(TProjectNode* parent, std::unique_ptr<TProjectNode> subtree);
    // Removes a node and its descendants; the root is never removed.
    void Remove(TProjectNode* node);
    // Removes several nodes; a node inside another of them goes with that one.
    void RemoveAll(QList<TProjectNode*> nodes);
    // The drop rule: onto a folder the node becomes its first child; onto a file it goes before
    // that file. False when the move is not possible (the root, onto itself or its own subtree).
    bool Move(TProjectNode* node, TProjectNode* target);
    // Sorts the node's children by text ignoring letter case, folders first.
    static void SortChildren(TProjectNode* node);
    // Removes every file node for which exists is false; returns how many went.
    int RemoveInvalid(const std::function<bool(const QString&)>& exists);

private:
    void IndexPath(TProjectNode* node);
    void UnindexPaths(TProjectNode* node);

    std::unique_ptr<TProjectNode> FRoot;
    QHash<QString, TProjectNode*> FPaths;  // path key -> file node
};

// Removes from a detached subtree every file whose path a project cannot hold (longer than a
// block); the paths removed are appended to *removed.
void RemoveUnfitPaths(TProjectNode* subtree, QStringList* removed);

// Every entry of the folder (names starting with "." skipped; hidden files otherwise kept) as a
// detached subtree: subfolders become virtual folders filled the same way, files keep the name
// found on disk as text and path; each folder's children sorted. The progress callback is given
// the number of files found so far; a set cancel flag stops the walk with what was found.
std::unique_ptr<TProjectNode> ImportFolder(const QString& folder, const std::atomic_bool* cancel = nullptr,
                                           const std::function<void(int files)>& progress = {});
