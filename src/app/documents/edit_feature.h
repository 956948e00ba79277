// The edit feature: Undo, Redo, Cut, Paste (with files copied in a file manager), Paste New,
// Select All, Delete, the split view, the navigation history with its menus, and files dropped
// on a document's text, which open as documents.
#pragma once

#include <QObject>

class TMainHost;

class TEditFeature : public QObject
{
    Q_OBJECT
public:
    explicit TEditFeature(TMainHost& host);

    static TEditFeature* Of(const QObject* window);

    // Paste with files copied in a file manager on the clipboard: asks whether to open them or
    // list their paths in a new document. False when the clipboard holds no files.
    bool PasteFileList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshNavigationMenus();

    TMainHost& FHost;
};
