/*
 * Presents a folder tree to Qt views as an item model whose levels are filled lazily: a folder is
 * read on a two-thread pool only when the view calls fetchMore, or for the root when SetRoot runs.
 * The worker builds the nodes and passes them to the window thread through a queued Deliver call,
 * first after FirstBatch entries and at the end with the whole list. Merge links each delivery in
 * and keeps the nodes already shown. A generation counter and a shared cancel flag make readings
 * for an earlier root stop and be ignored. Each index carries its TNode pointer, and each node
 * knows its parent and row.
 */
#include "app/panels/file_browser_model.h"

#include "core/shell/status_texts.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

namespace {

// The first rows of a large folder come after this many entries; later ones follow as the
// reading goes on.
constexpr int FirstBatch = 256;

} // namespace

TFileBrowserModel::TFileBrowserModel(QObject* parent) : QAbstractItemModel(parent), FCancel(std::make_shared<std::atomic_bool>(false))
{
    // At most two folders are read at once; further requests wait in the pool's queue.
    FPool.setMaxThreadCount(2);
    // The root counts as a folder so that canFetchMore accepts it.
    FRoot.Item.isFolder = true;
}

TFileBrowserModel::~TFileBrowserModel()
{
    FCancel->store(true);
    // Running tasks hold this model's pointer, so the destructor waits for them after telling them
    // to stop.
    FPool.waitForDone();
}

void TFileBrowserModel::SetRoot(const QString& root, const QString& filter, const TBrowserOrder& order)
{
    // Levels still being read for the old root are of no use any more.
    FCancel->store(true);
    // A new flag is made instead of resetting the old one, because old tasks keep their own copy,
    // which must stay set.
    FCancel = std::make_shared<std::atomic_bool>(false);
    // Deliveries already queued for the old root carry the old generation, and Deliver drops them.
    ++FGeneration;
    beginResetModel();
    FRoot.Children.clear();
    FRoot.Listed = false;
    FRoot.Listing = false;
    // The pending entries point at nodes freed by clearing the children, so the map is emptied
    // with them.
    FPending.clear();
    FRootPath = WithTrailingSeparator(root);
    FRoot.Item.FilePath = FRootPath;
    FFilter = filter;
    FOrder = order;
    endResetModel();
    // Listing starts after the reset, so the first batch reaches the views as row inserts under an
    // empty root.
    StartListing(&FRoot);
}

void TFileBrowserModel::StartListing(TNode* node)
{
    // A folder is read only once; requests during or after its reading do nothing.
    if (node->Listed || node->Listing)
        return;
    node->Listing = true;
    const QString folder = node == &FRoot ? FRootPath : node->Item.FilePath;
    // Deliver finds the node by its folder path, because the worker never gets the node pointer.
    FPending.insert(folder, node);
    const quint64 generation = FGeneration;
    // The filter, order and cancel flag are copied into the task, so a later SetRoot cannot change
    // a reading that is under way.
    FPool.start([this, folder, generation, filter = FFilter, order = FOrder, cancel = FCancel] {
        // The nodes are made here, so that the window only links them in.
        auto post = [&](const QList<TFileBrowserItem>& items, bool final) {
            auto nodes = std::make_shared<TNodes>();
            nodes->reserve(items.size());
            for (const TFileBrowserItem& item : items) {
                nodes->push_back(std::make_unique<TNode>());
                nodes->back()->Item = item;
            }
            QMetaObject::invokeMethod(
                this, [this, generation, folder, nodes, final] { Deliver(generation, folder, nodes, final); },
                Qt::QueuedConnection);
        };
        // Each progress call passes every entry read so far, not only the new ones, so each
        // partial delivery is a longer reading of the same level for Merge.
        const QList<TFileBrowserItem> items = ListBrowserFolder(
            folder, filter, order, [&cancel] { return cancel->load(); },
            [&](const QList<TFileBrowserItem>& sofar) { post(sofar, false); }, FirstBatch);
        if (!cancel->load())
            post(items, true);
    });
}

void TFileBrowserModel::Deliver(quint64 generation, const QString& folder, const std::shared_ptr<TNodes>& nodes, bool final)
{
    // Stale deliveries are dropped, and their nodes are freed along with the shared pointer.
    if (generation != FGeneration)
        return;
    TNode* node = FPending.value(folder);
    if (!node)
        return;
    Merge(node, *nodes);
    // Partial deliveries only merge; the node stays Listing until the final one.
    if (!final)
        return;
    FPending.remove(folder);
    node->Listing = false;
    node->Listed = true;
    if (node != &FRoot && node->Children.empty() && node->Item.Expandable) {
        // It had entries, but none that the browser shows: no expander any more.
        node->Item.Expandable = false;
        const QModelIndex index = IndexOfNode(node);
        Q_EMIT dataChanged(index, index);
    }
    Q_EMIT FolderListed(folder);
}

void TFileBrowserModel::Merge(TNode* node, TNodes& nodes)
{
    const QModelIndex parentIndex = node == &FRoot ? QModelIndex() : IndexOfNode(node);
    // The first non-empty delivery to a level inserts all of its rows at once; an empty one
    // inserts nothing.
    if (node->Children.empty()) {
        if (nodes.empty())
            return;
        beginInsertRows(parentIndex, 0, int(nodes.size()) - 1);
        node->Children = std::move(nodes);
        for (int i = 0; i < int(node->Children.size()); ++i) {
            node->Children[i]->Parent = node;
            node->Children[i]->Row = i;
        }
        endInsertRows();
        return;
    }
    // A later, larger reading of the same level: the rows shown so far keep their nodes (the
    // view's selection and open folders point at them), the new entries are appended, and then
    // the whole level takes the reading's order. Only the rows shown so far are looked up by
    // path: the reading can hold a hundred thousand entries and is walked once.
    QHash<QString, TNode*> shown;
    shown.reserve(qsizetype(node->Children.size()));
    for (const auto& child : node->Children) {
        child->Kept = false;
        shown.insert(child->Item.FilePath, child.get());
    }
    std::vector<TNode*> order;
    order.reserve(nodes.size());
    TNodes added;
    for (auto& incoming : nodes) {
        // Example: shown A and B, reading A, C, B gives order A, C, B; C is appended as row 2, and
        // the layout change then moves it to row 1.
        if (TNode* existing = shown.value(incoming->Item.FilePath)) {
            existing->Kept = true;
            order.push_back(existing);
        } else {
            incoming->Parent = node;
            order.push_back(incoming.get());
            added.push_back(std::move(incoming));
        }
    }
    // New rows are first inserted at the end, so views learn of them through an insert before the
    // order changes.
    if (!added.empty()) {
        const int first = int(node->Children.size());
        beginInsertRows(parentIndex, first, first + int(added.size()) - 1);
        for (auto& child : added) {
            child->Row = int(node->Children.size());
            node->Children.push_back(std::move(child));
        }
        endInsertRows();
    }
    Q_EMIT layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)});
    // Persistent indices are taken before the reorder so they can be moved to their nodes' new
    // rows afterwards.
    const QModelIndexList before = persistentIndexList();
    // Entries the reading no longer holds keep their place after the others.
    TNodes owned = std::move(node->Children);
    TNodes leftOver;
    for (auto& child : owned) {
        // Kept nodes and the rows just appended are already in order, so their ownership is
        // released here to avoid owning them twice; the rest are entries the reading no longer
        // holds.
        if (child->Kept || child->Row >= int(owned.size()) - int(added.size()))
            (void)child.release(); // owned again through `order` below
        else
            leftOver.push_back(std::move(child));
    }
    node->Children.clear();
    node->Children.reserve(order.size() + leftOver.size());
    for (TNode* n : order)
        node->Children.emplace_back(n);
    for (auto& n : leftOver)
        node->Children.push_back(std::move(n));
    for (int i = 0; i < int(node->Children.size()); ++i)
        node->Children[i]->Row = i;
    // Only persistent indices whose node belongs to this level are moved, each to its node's new
    // row in the same column.
    for (const QModelIndex& old : before) {
        auto* moved = static_cast<TNode*>(old.internalPointer());
        if (moved && moved->Parent == node)
            changePersistentIndex(old, createIndex(moved->Row, old.column(), moved));
    }
    Q_EMIT layoutChanged({QPersistentModelIndex(parentIndex)});
}

bool TFileBrowserModel::IsListed(const QModelIndex& parent) const
{
    const TNode* node = parent.isValid() ? NodeOf(parent) : &FRoot;
    return node && node->Listed;
}

QModelIndex TFileBrowserModel::IndexOfPath(const QString& path) const
{
    const TNode* node = &FRoot;
    // Each part is matched against the captions of the children read so far; a level not yet read
    // or a missing name gives an invalid index.
    for (const QString& part : PathPartsBelow(FRootPath, path)) {
        const TNode* next = nullptr;
        for (const auto& child : node->Children)
            if (child->Item.Caption == part) {
                next = child.get();
                break;
            }
        if (!next)
            return {};
        node = next;
    }
    return node == &FRoot ? QModelIndex() : IndexOfNode(node);
}

const TFileBrowserItem* TFileBrowserModel::Item(const QModelIndex& index) const
{
    const TNode* node = NodeOf(index);
    return node ? &node->Item : nullptr;
}

TFileBrowserModel::TNode* TFileBrowserModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TFileBrowserModel::IndexOfNode(const TNode* node, int column) const
{
    if (!node || node == &FRoot)
        return {};
    return createIndex(node->Row, column, const_cast<TNode*>(node));
}

QModelIndex TFileBrowserModel::index(int row, int column, const QModelIndex& parent) const
{
    const TNode* node = parent.isValid() ? NodeOf(parent) : &FRoot;
    // A row or column out of range gives an invalid index.
    if (!node || row < 0 || row >= int(node->Children.size()) || column < 0 || column >= fcCount)
        return {};
    return createIndex(row, column, node->Children[row].get());
}

QModelIndex TFileBrowserModel::parent(const QModelIndex& child) const
{
    const TNode* node = NodeOf(child);
    return node ? IndexOfNode(node->Parent) : QModelIndex();
}

int TFileBrowserModel::rowCount(const QModelIndex& parent) const
{
    // Only the first column has children, as Qt tree views expect.
    if (parent.column() > 0)
        return 0;
    const TNode* node = parent.isValid() ? NodeOf(parent) : &FRoot;
    return node ? int(node->Children.size()) : 0;
}

int TFileBrowserModel::columnCount(const QModelIndex&) const
{
    return fcCount;
}

bool TFileBrowserModel::hasChildren(const QModelIndex& parent) const
{
    // The root always reports children, so views ask to fetch it.
    if (!parent.isValid())
        return true;
    if (parent.column() > 0)
        return false;
    const TNode* node = NodeOf(parent);
    // An unread folder shows an expander through Expandable; once Deliver clears it for a folder
    // that shows nothing, the expander goes.
    return node && node->Item.isFolder && (node->Item.Expandable || !node->Children.empty());
}

bool TFileBrowserModel::canFetchMore(const QModelIndex& parent) const
{
    const TNode* node = parent.isValid() ? NodeOf(parent) : &FRoot;
    // A subfolder can be fetched only while Expandable is set; the root needs no such mark.
    return node && node->Item.isFolder && !node->Listed && !node->Listing && (node == &FRoot || node->Item.Expandable);
}

void TFileBrowserModel::fetchMore(const QModelIndex& parent)
{
    if (TNode* node = parent.isValid() ? NodeOf(parent) : &FRoot; node && canFetchMore(parent))
        StartListing(node);
}

QIcon TFileBrowserModel::IconOf(const TFileBrowserItem& item) const
{
    // One icon per kind of entry: asking for each of a hundred thousand files would cost more
    // than the icons are worth.
    const QString key = item.isFolder ? QStringLiteral("/folder") : item.FileType.toLower();
    auto it = FIcons.constFind(key);
    if (it == FIcons.constEnd()) {
        const QFileIconProvider provider;
        QIcon icon = item.isFolder ? provider.icon(QFileIconProvider::Folder) : provider.icon(QFileInfo(item.FilePath));
        // When the platform gives no icon, the style's generic folder or file icon is used.
        if (icon.isNull())
            icon = QApplication::style()->standardIcon(item.isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
        it = FIcons.insert(key, icon);
    }
    return *it;
}

QVariant TFileBrowserModel::data(const QModelIndex& index, int role) const
{
    const TNode* node = NodeOf(index);
    if (!node)
        return {};
    const TFileBrowserItem& item = node->Item;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case fcName: return item.Caption;
        // Folders show no size or date; a negative size shows "?".
        case fcSize: return item.isFolder ? QString() : item.FileSize < 0 ? QStringLiteral("?") : SizeText(item.FileSize);
        case fcDate: return item.isFolder ? QString() : QLocale().toString(item.FileDate, QLocale::ShortFormat);
        }
        return {};
    case Qt::DecorationRole: return index.column() == fcName ? QVariant(IconOf(item)) : QVariant();
    case Qt::ToolTipRole: return item.FilePath;
    case Qt::TextAlignmentRole:
        return index.column() == fcSize ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case PathRole: return item.FilePath;
    case IsFolderRole: return item.isFolder;
    default: return {};
    }
}

QVariant TFileBrowserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case fcName: return QStringLiteral("Name");
    case fcSize: return QStringLiteral("Size");
    case fcDate: return QStringLiteral("Modified");
    }
    return {};
}

Qt::ItemFlags TFileBrowserModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TFileBrowserModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TFileBrowserModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes)
        if (const TNode* node = NodeOf(index); node && index.column() == fcName && !node->Item.isFolder)
            urls << QUrl::fromLocalFile(node->Item.FilePath);
    if (urls.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}
