// The docked side panels of the main window: the nine panels (bookmarks, clipboard, file browser,
// functions, output, project, snippets, search results, workspace) that features add, their
// built-in places, the View commands that bring each one to the front, and the layout kept in
// "dock.xml" between runs.
#pragma once

#include <QObject>
#include <QString>

#include <array>

class QDockWidget;
class QMainWindow;
class QWidget;
class TMainCommands;

enum TDockPanel {
    dpBookmarks,
    dpClipboard,
    dpFileBrowser,
    dpFunctions,
    dpOutput,
    dpProject,
    dpSnippets,
    dpSearchResults,
    dpWorkspace,
    dpCount
};

class TDockHost : public QObject
{
    Q_OBJECT
public:
    TDockHost(QMainWindow* window, TMainCommands* commands);

    // Adds a feature's panel under its caption ("Functions") and gives its View command its
    // behaviour. Panels are added while the features are created, before the window loads its
    // saved layout; a panel starts in its built-in place.
    QDockWidget* AddPanel(TDockPanel panel, QWidget* content);
    // The panel's dock, nullptr while no feature has added it.
    QDockWidget* Panel(TDockPanel panel) const { return FDocks[panel]; }
    // Shows the panel (never hides it), brings its tab to the front and, with focus set, gives
    // its content the keyboard focus.
    void ShowPanel(TDockPanel panel, bool focus = true);

    // The built-in layout: the clipboard on the left; the file browser (in front), snippets and
    // functions as tabs on the right; output, search results and bookmarks along the bottom and
    // project and workspace in a column on the right, closed until asked for.
    void ApplyBuiltInLayout();
    // Closes every panel: our stand-in for collapsing them to the window's edges. Each comes
    // back through its View command.
    void HideAll();

    // Reads and writes the layout file; a missing or damaged file changes nothing.
    bool LoadLayout(const QString& fileName);
    bool SaveLayout(const QString& fileName) const;

    static QString Caption(TDockPanel panel);
    static const char* ViewCommand(TDockPanel panel);

Q_SIGNALS:
    void PanelShown(TDockPanel panel);

private:
    QMainWindow* FWindow;
    TMainCommands* FCommands;
    std::array<QDockWidget*, dpCount> FDocks{};
};
