// The bookmarks panel: every bookmark of every open document in one list sorted by a column,
// with the jump and clear commands of its context menu. The list is a picture of the documents'
// bookmarks, taken again whenever a document says its bookmarks or its text changed.
#pragma once

#include "core/panels/bookmark_rows.h"

#include <QTimer>
#include <QWidget>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TFrmEditor;
class TMainHost;

class TFrmBookmarks : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmBookmarks(TMainHost& host, QWidget* parent = nullptr);

    // Takes the bookmarks of every open document again, keeping the focused row where it can.
    void Refresh();
    // Asks for a Refresh once control returns to the event loop: many changes, one picture.
    void RefreshSoon();
    // Removes a closing document's rows at once (its frame may be half gone by the next turn).
    void ClearBookWindow(qint64 frameHandle);

    const QList<TBookData>& Rows() const { return FRows; }
    QTreeWidget* Tree() const { return FTree; }
    QString Caption() const;
    const TBookmarkSort& SortState() const { return FSort; }
    void HeaderClicked(int column);

    // The row's bookmark in its document: activates the document, puts the caret at the start of
    // the paragraph and gives the editor the focus. Nothing for a row out of range.
    void Jump(int row);
    // The context menu's commands on the focused row; nothing without one.
    void DeleteBookmark();
    void ClearDocumentBookmarks();
    void ClearAllBookmarks();
    // The bookmark button's drop-down: one entry per row in the list's order; choosing one
    // focuses its row and jumps to it.
    void FillDropDown(QMenu* menu);
    // The context menu with its items enabled for the list as it stands.
    QMenu* ContextMenu();

Q_SIGNALS:
    void CaptionChanged(const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    int FocusedRow() const;

    TMainHost& FHost;
    QTreeWidget* FTree;
    QMenu* FMenu;
    QAction* FJump;
    QAction* FDelete;
    QAction* FClearDocument;
    QAction* FClearAll;
    QList<TBookData> FRows;
    TBookmarkSort FSort;
    QTimer FRefreshSoon;
};
