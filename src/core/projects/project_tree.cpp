/*
 * Holds a project as a tree of owned nodes: each parent owns its children through unique_ptr, and
 * each child points back through a raw Parent. A hash from path key to file node serves FindFile
 * and the duplicate check in AddFile. Every step that adds or destroys file nodes must keep that
 * hash in step: FromRecords and AddFile insert, AttachChildren indexes the nodes it brings in, and
 * Remove unindexes before it erases. One iterative depth-first Walk drives ToRecords, NodeCount,
 * IndexOf and NodeAt, so they share one pre-order numbering. ImportFolder and RemoveUnfitPaths
 * work on detached subtrees that the hash does not cover.
 */
#include "core/projects/project_tree.h"

#include "core/files/path_compare.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

int TProjectNode::IndexInParent() const
{
    // The root counts as index 0.
    if (!Parent)
        return 0;
    const auto& siblings = Parent->Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    // Returns -1 when the node is not among its parent's children.
    return -1;
}

namespace {

std::unique_ptr<TProjectNode> NewNode(const QString& text, const QString& path, bool folder, TProjectNode* parent)
{
    auto node = std::make_unique<TProjectNode>();
    node->Text = text;
    node->Path = path;
    node->Folder = folder;
    node->Parent = parent;
    return node;
}

template <typename TVisit>
void Walk(const TProjectNode* node, int level, TVisit& visit)
{
    // Depth-first without recursion: imported trees may be deep.
    std::vector<std::pair<const TProjectNode*, int>> stack{{node, level}};
    while (!stack.empty()) {
        const auto [current, depth] = stack.back();
        stack.pop_back();
        visit(current, depth);
        // Children are pushed in reverse, so the first child is popped first. Example: a root with
        // children A and B, where A holds A1, is visited as root, A, A1, B at depths 0, 1, 2, 1.
        for (auto it = current->Children.rbegin(); it != current->Children.rend(); ++it)
            stack.emplace_back(it->get(), depth + 1);
    }
}

bool IsWithin(const TProjectNode* node, const TProjectNode* ancestor)
{
    // The node itself counts as within, so Move onto the node itself fails.
    for (; node; node = node->Parent)
        if (node == ancestor)
            return true;
    return false;
}

} // namespace

TProjectTree::TProjectTree() { Reset(QString()); }

void TProjectTree::Reset(const QString& rootText)
{
    FPaths.clear();
    FRoot = NewNode(rootText, QString(), true, nullptr);
}

void TProjectTree::FromRecords(const QList<TProjectRecord>& records, QString* warning)
{
    // The first record always becomes the root, whatever its level or folder flag; only its text
    // is used.
    Reset(records.isEmpty() ? QString() : records.first().Text);
    // chain[k] is the latest node at depth k, so a record at level L gets chain[L-1] as its
    // parent.
    std::vector<TProjectNode*> chain{FRoot.get()};
    int misplaced = 0;
    for (qsizetype i = 1; i < records.size(); ++i) {
        const TProjectRecord& record = records.at(i);
        int level = record.Level;
        // A valid level runs from 1 to one deeper than the previous record. Example: with chain =
        // root, F, a level of 5 is clamped to 2 (parent F), and a level of 0 is clamped to 1
        // (parent root); both count as misplaced.
        if (level < 1 || level > int(chain.size())) {
            ++misplaced;
            level = std::clamp(level, 1, int(chain.size()));
        }
        // A file holds no children: what claims to be below it goes beside it.
        if (level > 1 && !chain[level - 1]->Folder) {
            ++misplaced;
            // Climbs to the nearest folder on the chain; the root is always a folder, so the loop
            // stops at level 1 at the latest.
            while (level > 1 && !chain[level - 1]->Folder)
                --level;
        }
        // Deeper entries are dropped, so later records cannot attach under this node's earlier
        // siblings.
        chain.resize(level);
        TProjectNode* parent = chain.back();
        // A folder record's path is discarded even if the file gave one.
        auto node = NewNode(record.Text, record.Folder ? QString() : record.Path, record.Folder, parent);
        TProjectNode* added = node.get();
        parent->Children.push_back(std::move(node));
        // QHash::insert replaces an existing key, so when records repeat a path, both nodes stay
        // and the later one is indexed.
        if (!added->Folder)
            FPaths.insert(PathKey(added->Path), added);
        chain.push_back(added);
    }
    if (warning) {
        warning->clear();
        // A root record that is not a level-0 folder also counts as one misplaced item.
        if (!records.isEmpty() && (records.first().Level != 0 || !records.first().Folder))
            ++misplaced;
        if (misplaced > 0)
            *warning = QStringLiteral("%1 items of the project had a level that does not fit; they were placed as near as possible").arg(misplaced);
    }
}

QList<TProjectRecord> TProjectTree::ToRecords() const
{
    QList<TProjectRecord> records;
    auto visit = [&records](const TProjectNode* node, int level) {
        // Levels come from the walk depth, so records made from a tree always have consistent
        // levels.
        records.append({node->Text, level, node->Path, node->Folder});
    };
    Walk(FRoot.get(), 0, visit);
    return records;
}

int TProjectTree::NodeCount() const
{
    int count = 0;
    auto visit = [&count](const TProjectNode*, int) { ++count; };
    Walk(FRoot.get(), 0, visit);
    return count;
}

int TProjectTree::IndexOf(const TProjectNode* node) const
{
    int index = 0, found = -1;
    // The walk does not stop early; the result is -1 when the node is not in this tree.
    auto visit = [&](const TProjectNode* n, int) {
        if (n == node)
            found = index;
        ++index;
    };
    Walk(FRoot.get(), 0, visit);
    return found;
}

TProjectNode* TProjectTree::NodeAt(int index) const
{
    if (index < 0)
        return nullptr;
    int at = 0;
    const TProjectNode* found = nullptr;
    auto visit = [&](const TProjectNode* n, int) {
        if (at++ == index)
            found = n;
    };
    Walk(FRoot.get(), 0, visit);
    // Returns nullptr when the index is at or past NodeCount().
    return const_cast<TProjectNode*>(found);
}

TProjectNode* TProjectTree::TargetFolder(TProjectNode* selected) const
{
    if (!selected)
        return FRoot.get();
    if (selected->Folder)
        return selected;
    // A file without a parent falls back to the root.
    return selected->Parent ? selected->Parent : FRoot.get();
}

TProjectNode* TProjectTree::FindFile(const QString& path) const
{
    return FPaths.value(PathKey(path), nullptr);
}

TProjectNode* TProjectTree::AddFile(TProjectNode* parent, const QString& text, const QString& path)
{
    // The duplicate check comes before the target folder is resolved; an empty path is refused
    // too.
    if (path.isEmpty() || FindFile(path))
        return nullptr;
    parent = TargetFolder(parent);
    parent->Children.push_back(NewNode(text, path, false, parent));
    TProjectNode* node = parent->Children.back().get();
    FPaths.insert(PathKey(path), node);
    return node;
}

TProjectNode* TProjectTree::AddFolder(TProjectNode* parent, const QString& text)
{
    parent = TargetFolder(parent);
    // Folder names are not checked for duplicates.
    parent->Children.push_back(NewNode(text, QString(), true, parent));
    return parent->Children.back().get();
}

void TProjectTree::AttachChildren(TProjectNode* parent, std::unique_ptr<TProjectNode> subtree)
{
    if (!subtree)
        return;
    parent = TargetFolder(parent);
    // Only the subtree's children move over; its root is destroyed with the emptied vector when
    // subtree goes out of scope.
    for (auto& child : subtree->Children) {
        child->Parent = parent;
        // Each child is indexed before it is moved, while the raw pointer is still at hand.
        IndexPath(child.get());
        parent->Children.push_back(std::move(child));
    }
}

void TProjectTree::IndexPath(TProjectNode* node)
{
    auto visit = [this](const TProjectNode* n, int) {
        // Imports make no duplicate check; the first node of a path is the one found.
        if (!n->Folder && !FPaths.contains(PathKey(n->Path)))
            FPaths.insert(PathKey(n->Path), const_cast<TProjectNode*>(n));
    };
    // An imported duplicate stays in the tree, but FindFile keeps returning the node that was
    // indexed first.
    Walk(node, 0, visit);
}

void TProjectTree::UnindexPaths(TProjectNode* node)
{
    std::vector<const TProjectNode*> gone;
    auto visit = [&gone](const TProjectNode* n, int) {
        if (!n->Folder)
            gone.push_back(n);
    };
    Walk(node, 0, visit);
    for (const TProjectNode* n : gone) {
        const QString key = PathKey(n->Path);
        // An entry is removed only when it points at this node, so removing an unindexed duplicate
        // leaves the indexed node findable.
        if (FPaths.value(key) == n)
            FPaths.remove(key);
    }
}

void TProjectTree::RemoveAll(QList<TProjectNode*> nodes)
{
    // Drops every node that has a listed ancestor, so Remove never reaches a node that was already
    // destroyed with that ancestor.
    nodes.removeIf([&nodes](const TProjectNode* n) {
        for (const TProjectNode* up = n->Parent; up; up = up->Parent)
            if (nodes.contains(up))
                return true;
        return false;
    });
    for (TProjectNode* node : nodes)
        Remove(node);
}

void TProjectTree::Remove(TProjectNode* node)
{
    // The root and detached nodes are ignored.
    if (!node || node == FRoot.get() || !node->Parent)
        return;
    // Paths are unindexed before erase, because erase destroys the whole subtree.
    UnindexPaths(node);
    auto& siblings = node->Parent->Children;
    const int index = node->IndexInParent();
    if (index >= 0)
        siblings.erase(siblings.begin() + index);
}

bool TProjectTree::Move(TProjectNode* node, TProjectNode* target)
{
    if (!node || !target || node == FRoot.get() || IsWithin(target, node))
        return false;
    TProjectNode* newParent = target->Folder ? target : target->Parent;
    if (!newParent)
        return false;
    auto& from = node->Parent->Children;
    const int index = node->IndexInParent();
    // Ownership is taken before the erase, so the node survives the removal.
    std::unique_ptr<TProjectNode> owned = std::move(from[index]);
    from.erase(from.begin() + index);
    owned->Parent = newParent;
    auto& to = newParent->Children;
    // The index is read after the removal, so a sibling that was moved down lands just before the
    // target. Example: A, B, C with A moved onto C gives B, A, C.
    const int at = target->Folder ? 0 : target->IndexInParent();
    to.insert(to.begin() + at, std::move(owned));
    return true;
}

void TProjectTree::SortChildren(TProjectNode* node)
{
    if (!node)
        return;
    // The sort is stable, so equal texts keep their order; folders sort before files.
    std::stable_sort(node->Children.begin(), node->Children.end(), [](const auto& a, const auto& b) {
        if (a->Folder != b->Folder)
            return a->Folder;
        return a->Text.compare(b->Text, Qt::CaseInsensitive) < 0;
    });
}

int TProjectTree::RemoveInvalid(const std::function<bool(const QString&)>& exists)
{
    std::vector<TProjectNode*> gone;
    auto visit = [&](const TProjectNode* n, int) {
        // Nodes are collected first and removed afterwards, because removing during the walk would
        // free nodes that the walk's stack still points at. The exists test is called once for
        // each file.
        if (!n->Folder && !exists(n->Path))
            gone.push_back(const_cast<TProjectNode*>(n));
    };
    Walk(FRoot.get(), 0, visit);
    for (TProjectNode* n : gone)
        Remove(n);
    return int(gone.size());
}

std::unique_ptr<TProjectNode> ImportFolder(const QString& folder, const std::atomic_bool* cancel,
                                           const std::function<void(int files)>& progress)
{
    // The root text is the folder's own name; the root has an empty path.
    auto root = NewNode(QFileInfo(folder).fileName(), QString(), true, nullptr);
    int files = 0;
    std::vector<std::pair<TProjectNode*, QString>> pending{{root.get(), folder}};
    std::vector<TProjectNode*> filled;
    // Cancel is checked once per folder, so folders not yet listed stay as empty virtual folders.
    while (!pending.empty() && !(cancel && *cancel)) {
        auto [node, path] = pending.back();
        pending.pop_back();
        const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                               QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName();
            // Hidden and System are listed so that hidden entries appear; names starting with a
            // dot are dropped here.
            if (name.startsWith(QLatin1Char('.')))
                continue;
            // A link to a folder is listed as the link, never followed: it could lead back up.
            if (entry.isDir() && !entry.isSymLink()) {
                node->Children.push_back(NewNode(name, QString(), true, node));
                pending.emplace_back(node->Children.back().get(), entry.absoluteFilePath());
            } else {
                node->Children.push_back(NewNode(name, entry.absoluteFilePath(), false, node));
                // Progress is reported every 256 files and once more at the end.
                if (progress && (++files % 256) == 0)
                    progress(files);
            }
        }
        filled.push_back(node);
    }
    // Sorting waits until the walk ends; only folders that were listed are sorted.
    for (TProjectNode* node : filled)
        TProjectTree::SortChildren(node);
    if (progress)
        progress(files);
    return root;
}

void RemoveUnfitPaths(TProjectNode* subtree, QStringList* removed)
{
    if (!subtree)
        return;
    // Works through a stack of folders, one folder at a time.
    std::vector<TProjectNode*> folders{subtree};
    while (!folders.empty()) {
        TProjectNode* folder = folders.back();
        folders.pop_back();
        auto& children = folder->Children;
        for (auto it = children.begin(); it != children.end();) {
            if (!(*it)->Folder && !FitsProjectBlock((*it)->Path)) {
                if (removed)
                    removed->append((*it)->Path);
                // erase returns the next iterator, so the loop does not advance here.
                it = children.erase(it);
                continue;
            }
            // Folders are never removed, even when they end up empty.
            if ((*it)->Folder)
                folders.push_back(it->get());
            ++it;
        }
    }
}
