/*
 * Exposes the TSearchResults tree to Qt item views as a two-column model. Each index carries its
 * TSearchNode as the internal pointer, and the parentless top node stands for the invalid root
 * index. Every mutation wraps its change to FResults in the begin/end row calls or emits
 * dataChanged, so an attached view stays consistent while the tree grows during a search. Rows
 * exist only under column 0.
 */
#include "app/search/search_results_model.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QPalette>

TSearchResultsModel::TSearchResultsModel(QObject* parent) : QAbstractItemModel(parent) {}

TSearchNode* TSearchResultsModel::Node(const QModelIndex& index) const
{
    // The pointer stored by createIndex in index() and IndexOf.
    return index.isValid() ? static_cast<TSearchNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TSearchResultsModel::IndexOf(const TSearchNode* node) const
{
    // The top node and null have no index; the invalid index stands for the top.
    if (!node || !node->Parent)
        return {};
    // Always column 0, at the node's row among its siblings.
    return createIndex(node->Row(), 0, const_cast<TSearchNode*>(node));
}

TSearchNode* TSearchResultsModel::AddRoot(const TSearchRunInfo& run)
{
    // New entries are appended, so the new row is the count before adding.
    const int row = int(FResults.Roots().size());
    beginInsertRows({}, row, row);
    TSearchNode* root = FResults.AddRoot(run);
    endInsertRows();
    return root;
}

TSearchNode* TSearchResultsModel::AddFile(TSearchNode* root, const QString& fileName, bool readOnly)
{
    const int row = int(root->Children.size());
    beginInsertRows(IndexOf(root), row, row);
    TSearchNode* file = FResults.AddFile(root, fileName, readOnly);
    endInsertRows();
    return file;
}

void TSearchResultsModel::AddHits(TSearchNode* file, const std::vector<TFileHitEntry>& hits, const TSearchRunInfo& run,
                                  bool internal, qint64 handle)
{
    // With no hits the row range would end before it starts, so nothing is inserted.
    if (hits.empty())
        return;
    const int row = int(file->Children.size());
    // Example: a file with 3 hits that gets 2 more inserts rows 3 to 4 in one step.
    beginInsertRows(IndexOf(file), row, row + int(hits.size()) - 1);
    for (const TFileHitEntry& hit : hits) {
        TSearchNode* node = FResults.AddHit(file, hit, run);
        node->Data.IsInternal = internal;
        node->Data.FrmInternalHandle = handle;
    }
    endInsertRows();
    const QModelIndex index = IndexOf(file);
    // The file's own row is refreshed after its children change, first column only.
    Q_EMIT dataChanged(index, index);
}

void TSearchResultsModel::SetCaption(TSearchNode* root, const QString& caption)
{
    root->Data.Text = caption;
    const QModelIndex index = IndexOf(root);
    // Both columns are repainted; visited hits are gray in both.
    Q_EMIT dataChanged(index, index.siblingAtColumn(1));
}

void TSearchResultsModel::SetVisited(TSearchNode* hit)
{
    hit->Data.Visited = true;
    const QModelIndex index = IndexOf(hit);
    Q_EMIT dataChanged(index, index.siblingAtColumn(1));
}

void TSearchResultsModel::Remove(TSearchNode* node)
{
    if (!node || !node->Parent)
        return;
    // The row is taken before the node leaves the tree.
    const int row = node->Row();
    beginRemoveRows(IndexOf(node->Parent), row, row);
    FResults.Remove(node);
    endRemoveRows();
}

void TSearchResultsModel::Clear()
{
    beginResetModel();
    FResults.Clear();
    endResetModel();
}

QModelIndex TSearchResultsModel::index(int row, int column, const QModelIndex& parent) const
{
    // An invalid parent means the top node; both columns of a row point at the same child node.
    TSearchNode* parentNode = parent.isValid() ? Node(parent) : const_cast<TSearchResults&>(FResults).Top();
    if (!parentNode || row < 0 || row >= int(parentNode->Children.size()) || column < 0 || column > 1)
        return {};
    return createIndex(row, column, parentNode->Children[size_t(row)].get());
}

QModelIndex TSearchResultsModel::parent(const QModelIndex& child) const
{
    const TSearchNode* node = Node(child);
    // Children of the top node are top-level rows, so their parent is the invalid index.
    if (!node || !node->Parent || !node->Parent->Parent)
        return {};
    return IndexOf(node->Parent);
}

int TSearchResultsModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const TSearchNode* node = parent.isValid() ? Node(parent) : const_cast<TSearchResults&>(FResults).Top();
    return node ? int(node->Children.size()) : 0;
}

int TSearchResultsModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant TSearchResultsModel::data(const QModelIndex& index, int role) const
{
    const TSearchNode* node = Node(index);
    if (!node)
        return {};
    const TSearchData& d = node->Data;
    if (role == Qt::DisplayRole) {
        if (d.isRootitem)
            return index.column() == 0 ? d.Text : QVariant();
        if (d.IsHeaderFile) {
            if (index.column() == 0)
                return FileEntryCaption(*node);
            // A file entry shows its folder; an internal entry whose name is no file on disk shows
            // nothing.
            return d.IsInternal && !QFileInfo::exists(d.FileName) ? QString() : QFileInfo(d.FileName).absolutePath();
        }
        if (index.column() == 0)
            return d.LineNum;
        // Tabs become spaces one for one, so character positions stay valid for the delegate's
        // bold offsets.
        return QString(d.Context).replace(u'\t', u' ');
    }
    if (role == Qt::ForegroundRole) {
        if (d.IsHeaderFile)
            return QApplication::palette().color(QPalette::WindowText);
        if (d.Visited)
            return QColor(Qt::gray);
    }
    if (role == Qt::FontRole && d.isRootitem) {
        QFont font = QApplication::font();
        font.setBold(true);
        return font;
    }
    if (role == Qt::ToolTipRole && d.IsHeaderFile && !d.isRootitem)
        return d.FileName;
    return {};
}

QVariant TSearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Line") : QStringLiteral("Context");
    return {};
}
