// The file browser's tree as a model: one root folder whose levels are read on a worker thread
// when first opened, the first rows shown while a large folder is still being read. A level is
// read once; a new root (or a refresh, which sets the root again) reads everything anew.
#pragma once

#include "core/panels/file_browser_items.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

class TFileBrowserModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum TColumn { fcName, fcSize, fcDate, fcCount };
    enum TRole { PathRole = Qt::UserRole + 1, IsFolderRole };

    explicit TFileBrowserModel(QObject* parent = nullptr);
    ~TFileBrowserModel() override;

    // Empties the tree and starts reading the root's entries.
    void SetRoot(const QString& root, const QString& filter, const TBrowserOrder& order);
    QString Root() const { return FRootPath; }
    // Whether a level is being read.
    bool Busy() const { return !FPending.isEmpty(); }
    // Whether the level under parent has been read to its end (the root for an invalid parent).
    bool IsListed(const QModelIndex& parent) const;
    // The entry of a loaded row by its path; invalid when that row is not loaded.
    QModelIndex IndexOfPath(const QString& path) const;
    const TFileBrowserItem* Item(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // Dragging an entry copies its name into the drop target: the file itself never moves.
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

Q_SIGNALS:
    // A level was read to its end (the root's path for the top level).
    void FolderListed(const QString& folderPath);

private:
    struct TNode
    {
        TFileBrowserItem Item;
        TNode* Parent = nullptr;
        int Row = 0;
        std::vector<std::unique_ptr<TNode>> Children;
        bool Listed = false;
        bool Listing = false;
        bool Kept = false; // found again in a later reading of its level
    };
    using TNodes = std::vector<std::unique_ptr<TNode>>;
    TNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOfNode(const TNode* node, int column = 0) const;
    void StartListing(TNode* node);
    // Takes entries read so far (all of them, sorted, made into nodes on the worker) into the
    // node's children.
    void Deliver(quint64 generation, const QString& folder, const std::shared_ptr<TNodes>& nodes, bool final);
    void Merge(TNode* node, TNodes& nodes);
    QIcon IconOf(const TFileBrowserItem& item) const;

    TNode FRoot;
    QString FRootPath;
    QString FFilter;
    TBrowserOrder FOrder;
    quint64 FGeneration = 0;
    std::shared_ptr<std::atomic_bool> FCancel;
    QHash<QString, TNode*> FPending;
    QThreadPool FPool;
    mutable QHash<QString, QIcon> FIcons;
};
