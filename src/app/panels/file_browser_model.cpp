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
    FPool.setMaxThreadCount(2);
    FRoot.Item.isFolder = true;
}

TFileBrowserModel::~TFileBrowserModel()
{
    FCancel->store(true);
    FPool.waitForDone();
}

void TFileBrowserModel::SetRoot(const QString& root, const QString& filter, const TBrowserOrder& order)
{
    // Levels still being read for the old root are of no use any more.
    FCancel->store(true);
    FCancel = std::make_shared<std::atomic_bool>(false);
    ++FGeneration;
    beginResetModel();
    FRoot.Children.clear();
    FRoot.Listed = false;
    FRoot.Listing = false;
    FPending.clear();
    FRootPath = WithTrailingSeparator(root);
    FRoot.Item.FilePath = FRootPath;
    FFilter = filter;
    FOrder = order;
    endResetModel();
    StartListing(&FRoot);
}

void TFileBrowserModel::StartListing(TNode* node)
{
    if (node->Listed || node->Listing)
        return;
    node->Listing = true;
    const QString folder = node == &FRoot ? FRootPath : node->Item.FilePath;
    FPending.insert(folder, node);
    const quint64 generation = FGeneration;
    FPool.start([this, folder, generation, filter = FFilter, order = FOrder, cancel = FCancel] {
        auto post = [&](const QList<TFileBrowserItem>& items, bool final) {
            QMetaObject::invokeMethod(
                this, [this, generation, folder, items, final] { Deliver(generation, folder, items, final); },
                Qt::QueuedConnection);
        };
        const QList<TFileBrowserItem> items = ListBrowserFolder(
            folder, filter, order, [&cancel] { return cancel->load(); },
            [&](const QList<TFileBrowserItem>& sofar) { post(sofar, false); }, FirstBatch);
        if (!cancel->load())
            post(items, true);
    });
}

void TFileBrowserModel::Deliver(quint64 generation, const QString& folder, const QList<TFileBrowserItem>& items, bool final)
{
    if (generation != FGeneration)
        return;
    TNode* node = FPending.value(folder);
    if (!node)
        return;
    Merge(node, items);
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

void TFileBrowserModel::Merge(TNode* node, const QList<TFileBrowserItem>& items)
{
    const QModelIndex parentIndex = node == &FRoot ? QModelIndex() : IndexOfNode(node);
    QHash<QString, TNode*> existing;
    existing.reserve(qsizetype(node->Children.size()));
    for (const auto& child : node->Children)
        existing.insert(child->Item.FilePath, child.get());
    // New entries are appended first, then the whole level takes the order of the list read.
    std::vector<std::unique_ptr<TNode>> added;
    for (const TFileBrowserItem& item : items)
        if (!existing.contains(item.FilePath)) {
            auto child = std::make_unique<TNode>();
            child->Item = item;
            child->Parent = node;
            added.push_back(std::move(child));
        }
    if (!added.empty()) {
        const int first = int(node->Children.size());
        beginInsertRows(parentIndex, first, first + int(added.size()) - 1);
        for (auto& child : added) {
            child->Row = int(node->Children.size());
            node->Children.push_back(std::move(child));
        }
        endInsertRows();
    }
    if (existing.isEmpty())
        return; // the rows came in the list's order already
    Q_EMIT layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)});
    const QModelIndexList before = persistentIndexList();
    std::vector<int> oldRows(node->Children.size());
    QHash<QString, int> newRow;
    newRow.reserve(items.size());
    for (int i = 0; i < items.size(); ++i)
        newRow.insert(items[i].FilePath, i);
    std::vector<std::unique_ptr<TNode>> ordered(node->Children.size());
    std::vector<std::unique_ptr<TNode>> leftOver;
    for (auto& child : node->Children) {
        const int to = newRow.value(child->Item.FilePath, -1);
        if (to >= 0 && to < int(ordered.size()) && !ordered[to])
            ordered[to] = std::move(child);
        else
            leftOver.push_back(std::move(child));
    }
    // Entries the later list no longer holds keep their place at the end.
    int fill = 0;
    for (auto& child : leftOver) {
        while (ordered[fill])
            ++fill;
        ordered[fill] = std::move(child);
    }
    node->Children = std::move(ordered);
    for (int i = 0; i < int(node->Children.size()); ++i)
        node->Children[i]->Row = i;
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
    if (!parent.isValid())
        return true;
    if (parent.column() > 0)
        return false;
    const TNode* node = NodeOf(parent);
    return node && node->Item.isFolder && (node->Item.Expandable || !node->Children.empty());
}

bool TFileBrowserModel::canFetchMore(const QModelIndex& parent) const
{
    const TNode* node = parent.isValid() ? NodeOf(parent) : &FRoot;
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
