// The file browser as a feature: its panel, the View and "Browse File Folder" commands, the
// root and filter kept between runs.
#pragma once

#include <QObject>

class QDockWidget;
class TFrmFileBrowser;
class TMainHost;

class TFileBrowserFeature : public QObject
{
    Q_OBJECT
public:
    explicit TFileBrowserFeature(TMainHost& host);

    static TFileBrowserFeature* Of(const QObject* window);

    TFrmFileBrowser* Browser() const { return FBrowser; }
    QDockWidget* Dock() const { return FDock; }
    // Shows the panel with the folder as its root: a folder given to the open path, or the
    // current document's folder ("Browse File Folder").
    void BrowseFolder(const QString& folder);

private:
    TMainHost& FHost;
    TFrmFileBrowser* FBrowser;
    QDockWidget* FDock;
};
