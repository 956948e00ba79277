// TCompareCommands: the compare window's commands as actions of the window.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class TMainCommands;

// Each command is named after the main window's command it stands for and takes that command's
// text, icon and shortcuts. Its hint (the action's "Hint" property, in the form of
// CommandHintText) is the compare window's own title and description with the shortcut; the
// tooltip and status tip show it.
class TCompareCommands
{
public:
    // The actions belong to window; mainCommands holds the commands they stand for.
    TCompareCommands(QWidget* window, TMainCommands* mainCommands);

    // Adds a command to the window; handler runs it (with the window as its context).
    QAction* Add(const char* name, std::function<void()> handler);
    // The command of that name (in any case), nullptr for none.
    QAction* Action(const QString& name) const;
    bool IsEmpty() const { return FActions.isEmpty(); }

    // Takes the shortcuts of the main window's commands again and rebuilds the hints.
    void SyncShortcuts();
    // The panes' context menu; showToolbar, when given, follows the view commands.
    void FillContextMenu(QMenu& menu, QAction* showToolbar = nullptr) const;

private:
    QWidget* FWindow;
    TMainCommands* FMainCommands;
    QList<QAction*> FActions;
};
