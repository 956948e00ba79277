// TProjectTreeView: a project tree as the panel and the Organize dialog show it: the root bold,
// folders with the folder picture, files with their type's picture and in grey when the file is
// gone; several items can be selected; an item dragged onto another is handed back as a move for
// the tree to make.
#pragma once

#include <QHash>
#include <QTreeWidget>

class TProjectTree;
struct TProjectNode;

class TProjectTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TProjectTreeView(QWidget* parent = nullptr);

    // Shows the tree again, keeping which folders were open and what was selected.
    void Fill(const TProjectTree& tree);
    void Clear();
    // Only folder and root names can be edited in place.
    void SetFolderNamesEditable(bool editable) { FEditable = editable; }

    TProjectNode* NodeOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOf(const TProjectNode* node) const { return FItems.value(node, nullptr); }
    TProjectNode* CurrentNode() const { return NodeOf(currentItem()); }
    // The selected nodes in the order they are shown.
    QList<TProjectNode*> SelectedNodes() const;
    void SelectNode(const TProjectNode* node);
    // The text an item shows for a node.
    void UpdateItem(const TProjectNode* node);

Q_SIGNALS:
    void NodeDropped(TProjectNode* node, TProjectNode* target);
    void NodeRenamed(TProjectNode* node, const QString& text);

protected:
    void dropEvent(QDropEvent* event) override;

private:
    void Decorate(QTreeWidgetItem* item, const TProjectNode* node) const;

    QHash<const TProjectNode*, QTreeWidgetItem*> FItems;
    bool FEditable = false;
    bool FFilling = false;
};

// The yes/no question both project windows ask before taking items away; true for yes.
bool AskProjectQuestion(const QString& question, QWidget* parent);
