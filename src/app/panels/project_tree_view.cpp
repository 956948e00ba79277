/*
 * Shows a project tree in a QTreeWidget. It keeps a map from nodes to items and stores each node's
 * address in its item, so either can be found from the other. Fill rebuilds every item from the
 * tree and keeps expansion, selection and the current item, matched by node pointer. Folder
 * renames and drops are not applied here but sent out as NodeRenamed and NodeDropped. FFilling is
 * set during every change the code makes itself, so itemChanged does not report those as renames.
 */
#include "app/panels/project_tree_view.h"

#include "app/ui/task_dialog.h"
#include "core/projects/project_tree.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPalette>
#include <QSet>
#include <QStyle>

namespace {

// The role under which each item keeps its node's address as a quintptr.
constexpr int NodeRole = Qt::UserRole + 1;

const QIcon& FileIcon()
{
    // Each icon is built once on first use and then shared by all items.
    static const QIcon icon = QFileIconProvider().icon(QFileIconProvider::File);
    return icon;
}

const QIcon& FolderIcon()
{
    static const QIcon icon = QFileIconProvider().icon(QFileIconProvider::Folder);
    return icon;
}

} // namespace

TProjectTreeView::TProjectTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setAutoScroll(true);
    setUniformRowHeights(true);
    // Editing starts from the edit key or a click on a selected item. Decorate makes only folders
    // editable, and only while FEditable is set.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // A row a little taller than its picture, as the tree has always been drawn.
    setStyleSheet(QStringLiteral("QTreeView::item { min-height: %1px; }").arg(style()->pixelMetric(QStyle::PM_SmallIconSize) + 5));
    // Only user edits are reported: FFilling screens out text set by Fill, UpdateItem and Clear. A
    // folder whose text still equals the node's text emits nothing.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (FFilling)
            return;
        if (TProjectNode* node = NodeOf(item); node && node->Folder && item->text(0) != node->Text)
            Q_EMIT NodeRenamed(node, item->text(0));
    });
}

TProjectNode* TProjectTreeView::NodeOf(const QTreeWidgetItem* item) const
{
    // A null item gives null. The pointer is the one Decorate stored, so it stays usable only as
    // long as that node exists.
    return item ? reinterpret_cast<TProjectNode*>(item->data(0, NodeRole).value<quintptr>()) : nullptr;
}

// The root is bold, has the file icon and cannot be dragged. Folders accept drops. Files show
// their path as a tooltip.
void TProjectTreeView::Decorate(QTreeWidgetItem* item, const TProjectNode* node) const
{
    item->setText(0, node->Text);
    item->setData(0, NodeRole, QVariant::fromValue(quintptr(node)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (node->Folder)
        flags |= Qt::ItemIsDropEnabled;
    if (node->Folder && FEditable)
        flags |= Qt::ItemIsEditable;
    if (!node->Parent)
        flags &= ~Qt::ItemIsDragEnabled;
    item->setFlags(flags);
    if (!node->Parent) {
        QFont bold = font();
        bold.setBold(true);
        item->setFont(0, bold);
        item->setIcon(0, FileIcon());
    } else if (node->Folder) {
        item->setIcon(0, FolderIcon());
    } else {
        item->setIcon(0, FileIcon());
        item->setToolTip(0, node->Path);
        // A file missing at its path is drawn in the disabled text colour. This is checked only
        // when the item is decorated, which happens during Fill.
        if (!QFileInfo::exists(node->Path))
            item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    }
}

// Only the text is updated; flags and icon stay. FFilling keeps this change from coming back as
// NodeRenamed.
void TProjectTreeView::UpdateItem(const TProjectNode* node)
{
    if (QTreeWidgetItem* item = ItemOf(node)) {
        FFilling = true;
        item->setText(0, node->Text);
        FFilling = false;
    }
}

void TProjectTreeView::Clear()
{
    FFilling = true;
    FItems.clear();
    clear();
    FFilling = false;
}

void TProjectTreeView::Fill(const TProjectTree& tree)
{
    // State is saved by node pointer, so it is restored only for nodes that are the same objects
    // after the change; new nodes start collapsed and unselected.
    QSet<const TProjectNode*> expanded, selected;
    for (auto it = FItems.cbegin(); it != FItems.cend(); ++it) {
        if (it.value()->isExpanded())
            expanded.insert(it.key());
        if (it.value()->isSelected())
            selected.insert(it.key());
    }
    const TProjectNode* current = CurrentNode();
    // On the first fill there is no saved current item, so the root becomes current.
    const bool first = FItems.isEmpty();
    // Updates are off during the rebuild so the widget does not repaint for each item.
    setUpdatesEnabled(false);
    Clear();
    FFilling = true;
    auto* root = new QTreeWidgetItem;
    Decorate(root, tree.Root());
    FItems.insert(tree.Root(), root);
    // Children are handed over a folder at a time: one insertion per folder, not per item.
    std::vector<std::pair<const TProjectNode*, QTreeWidgetItem*>> pending{{tree.Root(), root}};
    while (!pending.empty()) {
        // The order of the pending folders does not matter: each folder's children are added in
        // one call, in the node's own order.
        const auto [node, item] = pending.back();
        pending.pop_back();
        QList<QTreeWidgetItem*> children;
        children.reserve(qsizetype(node->Children.size()));
        for (const auto& child : node->Children) {
            auto* childItem = new QTreeWidgetItem;
            Decorate(childItem, child.get());
            FItems.insert(child.get(), childItem);
            children.append(childItem);
            // Only nodes with children are queued, so empty folders and files get no pass of their
            // own.
            if (!child->Children.empty())
                pending.emplace_back(child.get(), childItem);
        }
        item->addChildren(children);
    }
    // The root is added only after all of its descendants are attached, so the whole tree enters
    // the widget in one call.
    addTopLevelItem(root);
    for (auto it = FItems.cbegin(); it != FItems.cend(); ++it) {
        if (expanded.contains(it.key()))
            it.value()->setExpanded(true);
        if (selected.contains(it.key()))
            it.value()->setSelected(true);
    }
    // The root is always expanded, whatever its saved state was.
    root->setExpanded(true);
    if (QTreeWidgetItem* item = ItemOf(current))
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    else if (first)
        setCurrentItem(root, 0, QItemSelectionModel::NoUpdate);
    FFilling = false;
    setUpdatesEnabled(true);
}

QList<TProjectNode*> TProjectTreeView::SelectedNodes() const
{
    QList<TProjectNode*> nodes;
    for (QTreeWidgetItem* item : selectedItems())
        if (TProjectNode* node = NodeOf(item))
            nodes.append(node);
    return nodes;
}

void TProjectTreeView::SelectNode(const TProjectNode* node)
{
    // A node without an item does nothing. Otherwise the selection is cleared, every ancestor is
    // expanded, and the item is made current, selected and scrolled into view.
    if (QTreeWidgetItem* item = ItemOf(node)) {
        clearSelection();
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        setCurrentItem(item);
        item->setSelected(true);
        scrollToItem(item);
    }
}

void TProjectTreeView::dropEvent(QDropEvent* event)
{
    // The tree makes the move; the view shows the tree again afterwards.
    TProjectNode* target = NodeOf(itemAt(event->position().toPoint()));
    // Only the current item's node counts as dragged, even when several items are selected.
    TProjectNode* dragged = CurrentNode();
    // The base handler is not called, so the widget moves no items. IgnoreAction tells the drag
    // source that nothing moved, so no source items are removed.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // A drop on empty space (no target), or of a node onto itself, emits nothing.
    if (target && dragged && target != dragged)
        Q_EMIT NodeDropped(dragged, target);
}

bool AskProjectQuestion(const QString& question, QWidget* parent)
{
    TTaskDialogInfo spec;
    spec.Icon = tiQuestion;
    spec.MainText = question;
    spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    // No is also the cancel button, so closing the dialog counts as No; the result is true only
    // for Yes.
    spec.CancelButton = tbNo;
    return TDialogService::Ask(spec, parent).Button == tbYes;
}
