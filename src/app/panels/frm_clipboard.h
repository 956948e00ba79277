// TFrmClipboard: the "Clipboard" panel: the clipboard history, newest first, each entry showing
// its first lines; a toolbar and a popup menu to paste an entry again (into the current or a new
// document), send it to the clipboard or delete entries.
#pragma once

#include "core/clipboard/clip_history.h"

#include <QWidget>

class QAction;
class QListWidget;
class QMenu;
class QToolBar;

class TFrmClipboard : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmClipboard(QWidget* parent = nullptr);

    // Shows the entries (newest first) and selects the given row (-1: none).
    void SetEntries(const QList<TListC>& entries, int selected);
    int CurrentRow() const;
    QListWidget* ClipList() const { return FList; }
    void UpdateButtons();

    // What a row shows and its hint.
    static QString DrawnText(const TListC& entry);
    static QString HintText(const TListC& entry);

Q_SIGNALS:
    void PasteRequested(int index, bool pasteNew);
    void SendRequested(int index);
    void DeleteRequested(int index);
    void DeleteAllRequested();
    void EscapePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* FToolBar;
    QListWidget* FList;
    QMenu* FMenu;
    QAction* FPaste;
    QAction* FPasteNew;
    QAction* FDeleteAll;
    QAction* FMenuSend;
    QAction* FMenuPaste;
    QAction* FMenuPasteNew;
    QAction* FMenuDelete;
    QAction* FMenuDeleteAll;
};
