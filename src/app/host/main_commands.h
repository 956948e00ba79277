// The main window's command list: one action per command of the catalogue, the menu bar,
// the toolbars, the context menus and the enabling of commands.
#pragma once

#include "core/commands/command_catalogue.h"
#include "core/commands/command_states.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// The mode indicators at the right end of the menu bar, hidden until their mode is on.
enum TModeIndicator { miRecording, miFullScreen, miReloadEvery, miPauseAutoReload, miAutoScroll, miCancelToolOutput };

class TMainCommands : public QObject
{
    Q_OBJECT
public:
    // Creates every command's action as a child of the window, with caption, hint, built-in
    // shortcut (also kept as the action's "Tag" property), picture and check group. Commands
    // start disabled: a command is enabled only once it has a handler and the state allows it.
    explicit TMainCommands(QMainWindow* window);

    // The command of that name (any letter case), nullptr when there is none.
    QAction* Action(QStringView name) const;
    // Every command's action, in catalogue order.
    const QList<QAction*>& ActionList() const { return FActions; }

    // Gives a command its behaviour; its action then runs the handler when triggered.
    void SetHandler(const char* name, std::function<void()> handler);
    bool HasHandler(QStringView name) const;
    // A further condition of the feature that owns a command (a project is open): the command is
    // enabled only while it holds as well as the catalogue's rule.
    void SetCondition(const char* name, std::function<bool()> condition);
    // Whether the feature's condition holds (true for a command without one).
    bool ConditionHolds(QStringView name) const;

    // Builds the main menu into the window's menu bar.
    void BuildMenuBar(QMenuBar* bar);
    // A submenu of the main menu or a list placeholder by its object name ("MenuEncoding",
    // "MenuRecentFiles"); nullptr when there is none.
    QMenu* Menu(QStringView objectName) const;

    // The standard toolbar ("Toolbar") and the user toolbar ("UserToolbar").
    QToolBar* Toolbar() const { return FToolbar; }
    QToolBar* UserToolbar() const { return FUserToolbar; }
    // Fills a toolbar or a context menu from a command list; unknown names are skipped.
    void FillToolbar(QToolBar* toolbar, const QStringList& names) const;
    void FillMenu(QMenu* menu, const QStringList& names) const;
    // The three context menus: the editor's, the tabs' and the docks'.
    QMenu* ContextMenu(TCommandListKind kind) const;
    // The command lists in use (the built-in ones until the settings give others).
    QStringList CommandList(TCommandListKind kind) const { return FLists.value(kind); }
    void SetCommandList(TCommandListKind kind, const QStringList& names);

    // Enables each command by the rule and by whether it has behaviour yet.
    void ApplyStates(const TControlState& state);

    // Commands whose keys (Tab, Shift+Tab) belong to the editor only; the editor adds them to
    // itself so they never take focus movement away from dialogs and panels.
    QList<QAction*> EditorOnlyActions() const;

    void SetModeVisible(TModeIndicator mode, bool visible);
    QAction* ModeIndicator(TModeIndicator mode) const { return FModes.value(mode); }

private:
    QAction* CreateAction(const TCommandDef& def);

    QMainWindow* FWindow;
    QList<QAction*> FActions;
    QHash<QString, QAction*> FByName;              // lower-case name
    QSet<QString> FHandled;                        // lower-case names with a handler
    QHash<QString, std::function<bool()>> FConditions; // lower-case name -> feature's condition
    QHash<QString, QMenu*> FMenus;                 // object name -> menu
    QHash<int, QActionGroup*> FGroups;
    QHash<int, QStringList> FLists;
    QHash<int, QMenu*> FContextMenus;
    QHash<int, QAction*> FModes;
    QToolBar* FToolbar = nullptr;
    QToolBar* FUserToolbar = nullptr;
};

// The picture of a command at every size the program draws it.
class QIcon;
QIcon CommandIcon(const QString& name);
