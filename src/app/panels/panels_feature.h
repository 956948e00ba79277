// The side panels that list what is open (bookmarks, open documents), the bookmark list
// command, and the user's favourite files: the Favorites menu and its Organize dialog.
#pragma once

#include <QObject>

#include <functional>

class QDockWidget;
class QMenu;
class TFrmBookmarks;
class TFrmEditor;
class TFrmWorkspace;
class TMainHost;

// Tests choose from the bookmark list instead of a person: the responder gets the caption and
// the entries and returns the chosen index (-1 for none).
void SetBookmarkListResponder(std::function<int(const QString&, const QStringList&)> responder);

class TPanelsFeature : public QObject
{
    Q_OBJECT
public:
    explicit TPanelsFeature(TMainHost& host);

    static TPanelsFeature* Of(const QObject* window);

    TFrmBookmarks* Bookmarks() const { return FBookmarks; }
    TFrmWorkspace* Workspace() const { return FWorkspace; }

    // "List Bookmarks...": the current document's bookmarks to choose from.
    void CmdListBookmarksExecute();
    // "Organize Favorites...": the favourite-files dialog; OK writes the list.
    void CmdOrganizeFavoritesExecute();
    // Rebuilds the Favorites submenu from the settings file: the first four favourite files.
    void RefreshFavoritesMenu(QMenu* menu);

private:
    void FrameCreated(TFrmEditor* frame);

    TMainHost& FHost;
    TFrmBookmarks* FBookmarks;
    TFrmWorkspace* FWorkspace;
    QDockWidget* FBookmarksDock;
    QDockWidget* FWorkspaceDock;
};
