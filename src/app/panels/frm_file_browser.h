// The file browser panel: a tree of one root folder, read level by level as folders open, with
// a file filter, a sort order, favourite and visited folders, and file operations on the
// selected entries. Files open in the editor by Enter, double-click or drag.
#pragma once

#include "core/panels/file_browser_items.h"

#include <QStringList>
#include <QWidget>

class QMenu;
class QToolBar;
class QToolButton;
class QTreeView;
class TFileBrowserModel;
class TMainHost;
struct TFileBrowserPanelState;

class TFrmFileBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmFileBrowser(TMainHost& host, QWidget* parent = nullptr);

    // Makes the folder the root (the desktop folder when it does not exist), remembers it among
    // the visited folders and reads it; a pending re-selection is made once it is read.
    void SetBrowserRoot(const QString& folder);
    QString CurrentRoot() const { return FCurrentRoot; }
    // Reads the root again, keeping the focused entry selected (its folders opened on the way).
    void Refresh();
    void GoUp();
    void AddToFavorites();
    void SetFilter(const QString& filter);
    QString Filter() const;
    void SetOrder(const TBrowserOrder& order);
    TBrowserOrder Order() const;
    QStringList Favorites() const;
    QStringList History() const;
    void SetFavorites(const QStringList& favorites);

    // Opens the entry: a file in the editor (which gets the focus), a folder opens or closes.
    void OpenIndex(const QModelIndex& index);
    // The selected entries' paths (the focused one when none is selected).
    QStringList SelectedPaths() const;
    // Selects the entry at path below the root, opening its folders as they are read.
    void Reselect(const QString& path);

    // The file operations on the selected entries: they ask for what they need (a new name, a
    // folder, a confirmation) through the dialog service and report every failure.
    void RenameSelected();
    void CopySelected();
    void MoveSelected();
    void DeleteSelected();

    TFileBrowserModel* Model() const { return FModel; }
    QTreeView* Tree() const { return FTree; }
    QMenu* FavoritesMenu() const { return FFavoritesMenu; }
    QMenu* FilterMenu() const { return FFilterMenu; }
    // The dock's caption: the root shortened to the panel's width.
    QString Caption() const;

Q_SIGNALS:
    void CaptionChanged(const QString& caption, const QString& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TFileBrowserPanelState& State() const;
    void Reread();
    void ContinueReselect(const QString& listedFolder);
    void FillFavoritesMenu();
    void FillFilterMenu();
    void OrganizeFavorites();
    void SelectFolder();
    void ShowContextMenu(const QPoint& pos);
    void Report(const struct TFileOpReport& report, const QString& verb);
    QString ChooseFolder(const QString& title);

    TMainHost& FHost;
    QToolBar* FToolBar;
    QTreeView* FTree;
    TFileBrowserModel* FModel;
    QMenu* FFavoritesMenu;
    QMenu* FSortMenu;
    QMenu* FFilterMenu;
    QString FCurrentRoot;
    // The path to select again after the next reading, and the parts of it still to reach.
    QString FPendingPath;
    QStringList FPendingParts;
    QString FPendingBase;
};
