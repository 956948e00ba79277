/*
 * Builds one QAction for each catalogue entry, found by name regardless of case, and fills the
 * menu bar, both toolbars and three context menus from them. Features attach behaviour with
 * SetHandler and extra rules with SetCondition. Actions start disabled, and ApplyStates enables
 * one only when it has a handler, CommandStates allows it and its condition holds. SetCommandList
 * can replace a toolbar's or context menu's command list at any time and refills it at once.
 */
#include "app/host/main_commands.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

QString Key(QStringView name)
{
    // Lower-casing makes every action lookup case-insensitive: "cmdwordwrap" and "CmdWordWrap"
    // find the same action.
    return name.toString().toLower();
}

} // namespace

QIcon CommandIcon(const QString& name)
{
    QIcon icon;
    if (name.isEmpty())
        return icon;
    // Each size that exists as a resource is added, so for name "x" the existing files from
    // ":/icons/x-16.png" to ":/icons/x-64.png" make up the icon. An empty name or no file gives a
    // null icon.
    for (int size : {16, 20, 24, 32, 40, 48, 64}) {
        const QString file = QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

TMainCommands::TMainCommands(QMainWindow* window) : QObject(window), FWindow(window)
{
    // The icon resources must be registered before CreateAction calls CommandIcon.
    Q_INIT_RESOURCE(icons);
    for (const TCommandDef& def : CommandCatalogue()) {
        QAction* action = CreateAction(def);
        FActions << action;
        // Keys work for commands that no menu shows too (New Text File, the find bar).
        if (action->shortcutContext() == Qt::WindowShortcut)
            window->addAction(action);
    }

    FToolbar = new QToolBar(QStringLiteral("Standard Toolbar"), window);
    // The object names let QMainWindow::saveState and restoreState identify the toolbars.
    FToolbar->setObjectName(QStringLiteral("Toolbar"));
    FUserToolbar = new QToolBar(QStringLiteral("User Toolbar"), window);
    FUserToolbar->setObjectName(QStringLiteral("UserToolbar"));
    for (QToolBar* bar : {FToolbar, FUserToolbar}) {
        bar->setIconSize(QSize(16, 16));
        window->addToolBar(Qt::TopToolBarArea, bar);
    }
    for (TCommandListKind kind : {clToolbar, clUserToolbar, clEditorContextMenu, clTabContextMenu, clSystemMenu}) {
        // Context menus are created before SetCommandList, which fills them through FContextMenus.
        if (kind == clEditorContextMenu || kind == clTabContextMenu || kind == clSystemMenu) {
            auto* menu = new QMenu(window);
            menu->setObjectName(CommandListSection(kind));
            FContextMenus.insert(kind, menu);
        }
        SetCommandList(kind, DefaultCommandList(kind));
    }

    // Toggles of what the main window itself shows.
    connect(Action(u"CmdViewToolbar"), &QAction::toggled, FToolbar, &QToolBar::setVisible);
    connect(Action(u"CmdViewUserToolbar"), &QAction::toggled, FUserToolbar, &QToolBar::setVisible);
    // The reverse connections keep the check marks in step when a toolbar is shown or hidden some
    // other way.
    connect(FToolbar, &QToolBar::visibilityChanged, Action(u"CmdViewToolbar"), &QAction::setChecked);
    connect(FUserToolbar, &QToolBar::visibilityChanged, Action(u"CmdViewUserToolbar"), &QAction::setChecked);
}

QAction* TMainCommands::CreateAction(const TCommandDef& def)
{
    const QString name = QString::fromLatin1(def.Name);
    auto* action = new QAction(QString::fromUtf8(def.Caption), FWindow);
    action->setObjectName(name);
    const QString hint = QString::fromUtf8(def.Hint);
    // Hint holds "tooltip|status text": "Copy|Copies the selection" gives tooltip "Copy" and
    // status tip "Copies the selection". With no "|", the status tip is empty.
    action->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    action->setStatusTip(hint.section(QLatin1Char('|'), 1));
    action->setProperty("Category", CategoryName(def.Category));
    action->setProperty("Hint", hint);
    const QKeySequence shortcut = QKeySequence::fromString(QString::fromLatin1(def.ShortCut), QKeySequence::PortableText);
    action->setShortcut(shortcut);
    // Tag keeps the catalogue's shortcut as a separate property alongside the action's own
    // shortcut.
    action->setProperty("Tag", shortcut);
    action->setIcon(CommandIcon(QString::fromLatin1(def.Icon)));
    action->setIconVisibleInMenu(true);
    if (def.GroupIndex) {
        // Actions with the same nonzero GroupIndex share one QActionGroup, created on first use
        // and owned by this object. A group is exclusive by default, so only one member is checked
        // at a time.
        QActionGroup*& group = FGroups[def.GroupIndex];
        if (!group)
            group = new QActionGroup(this);
        action->setCheckable(true);
        group->addAction(action);
    }
    static const QSet<QString> toggles = {
        QStringLiteral("CmdViewToolbar"), QStringLiteral("CmdViewUserToolbar"), QStringLiteral("CmdViewStatusBar"),
        QStringLiteral("CmdWordWrap"), QStringLiteral("CmdActiveSpelling"), QStringLiteral("CmdFullScreen"),
        QStringLiteral("CmdAutoScroll"), QStringLiteral("CmdReloadEvery"), QStringLiteral("CmdPauseAutoReload"),
        QStringLiteral("CmdSplitHorizontal"), QStringLiteral("CmdSplitVertical"), QStringLiteral("CmdViewDocBar"),
        QStringLiteral("CmdViewLineNumbers"), QStringLiteral("CmdViewRuler"),
        QStringLiteral("CmdViewFunctionSeparators"), QStringLiteral("CmdViewRightLine"),
        QStringLiteral("CmdViewWhiteSpace"), QStringLiteral("CmdViewIndentGuides"),
        QStringLiteral("CmdViewVirtualSpace"), QStringLiteral("CmdHighlightWord"),
        QStringLiteral("CmdRecordTempMacro"), QStringLiteral("CmdKeyboardMacroRecord")};
    if (toggles.contains(name))
        action->setCheckable(true);
    // Commands of the compare window repeat main-window keys; they act only where the
    // compare window adds them.
    // So do Tab and Shift+Tab, which indent only in the editor and must never take focus
    // movement away from dialogs and panels.
    if (IsCompareCommand(def) || name == QLatin1String("CmdIndentBlock") || name == QLatin1String("CmdUnindentBlock"))
        action->setShortcutContext(Qt::WidgetShortcut);
    // The action stays disabled until ApplyStates finds a handler for it.
    action->setEnabled(false);
    FByName.insert(Key(name), action);
    return action;
}

QAction* TMainCommands::Action(QStringView name) const
{
    return FByName.value(Key(name), nullptr);
}

void TMainCommands::SetHandler(const char* name, std::function<void()> handler)
{
    // A name missing from the catalogue connects nothing.
    QAction* action = Action(QString::fromLatin1(name));
    Q_ASSERT(action);
    if (!action)
        return;
    // Recording the name is what lets ApplyStates enable the action.
    FHandled.insert(Key(QString::fromLatin1(name)));
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void TMainCommands::SetCondition(const char* name, std::function<bool()> condition)
{
    // A later condition for the same name replaces the earlier one.
    FConditions.insert(Key(QString::fromLatin1(name)), std::move(condition));
}

bool TMainCommands::ConditionHolds(QStringView name) const
{
    const auto condition = FConditions.constFind(Key(name));
    return condition == FConditions.cend() || (*condition)();
}

bool TMainCommands::HasHandler(QStringView name) const
{
    return FHandled.contains(Key(name));
}

void TMainCommands::BuildMenuBar(QMenuBar* bar)
{
    // The stack holds the menu of each depth while walking the rows.
    QList<QMenu*> stack;
    for (const TMenuItemDef& row : MainMenuTree()) {
        // Rows arrive depth-first with a Depth. Cutting the stack to the row's depth drops the
        // entries of finished deeper branches, so stack[Depth - 1] is the row's parent. Each row
        // appends exactly one entry, a menu or nullptr, to keep indices equal to depths.
        stack.resize(row.Depth);
        QMenu* parent = row.Depth > 0 ? stack.value(row.Depth - 1) : nullptr;
        const QString text = QString::fromUtf8(row.Text);
        const QString name = QString::fromLatin1(row.Name);
        switch (row.Kind) {
        case mkSubmenu:
        case mkList: {
            QMenu* menu = parent ? parent->addMenu(text) : bar->addMenu(text);
            menu->setObjectName(name);
            if (row.Flags & mfHidden)
                menu->menuAction()->setVisible(false);
            if (row.Kind == mkList)
                menu->menuAction()->setVisible(false); // shown once its list has entries
            FMenus.insert(name, menu);
            stack.append(menu);
            break;
        }
        case mkSeparator: {
            QAction* sep = parent->addSeparator();
            if (!name.isEmpty())
                sep->setObjectName(name);
            stack.append(nullptr);
            break;
        }
        case mkCommand: {
            QAction* action = Action(name);
            parent->addAction(action);
            if (row.Flags & mfSplit) {
                // The list of a split item is filled each time it opens.
                auto* list = new QMenu(parent);
                // The list is parented to the menu but not added to it. FillToolbar later finds it
                // by the command's name plus "List".
                list->setObjectName(name + QStringLiteral("List"));
                FMenus.insert(list->objectName(), list);
            }
            stack.append(nullptr);
            break;
        }
        }
    }

    // Mode indicators at the right end of the menu bar.
    auto* corner = new QToolBar(bar);
    corner->setObjectName(QStringLiteral("ModeIndicators"));
    corner->setIconSize(QSize(16, 16));
    corner->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const struct
    {
        TModeIndicator Mode;
        const char* Name;
        const char* Command;
        const char* Caption;
    } modes[] = {{miRecording, "MnuRecorder", "", "&Recording"},
                 {miFullScreen, "MnuFullScreen", "CmdFullScreen", "Full Screen"},
                 {miReloadEvery, "MnuReloadEvery", "CmdReloadEvery", "Reload Automatically"},
                 {miPauseAutoReload, "MnuPauseAutoReload", "CmdPauseAutoReload", "Pause Automatic Reload"},
                 {miAutoScroll, "MnuAutoScroll", "CmdAutoScroll", "Auto Scroll"},
                 {miCancelToolOutput, "MnuCancelToolOutput", "CmdCancelToolOutput", "&Cancel Tool Output"}};
    // The indicators sit in a toolbar in the bar's right corner, each hidden until SetModeVisible
    // shows it.
    for (const auto& m : modes) {
        auto* indicator = new QAction(QString::fromLatin1(m.Caption), corner);
        indicator->setObjectName(QString::fromLatin1(m.Name));
        // An indicator whose command is found borrows its icon and triggers the command when
        // clicked. Otherwise, as with the recorder's empty command name, it shows the record icon
        // and triggers nothing.
        if (QAction* command = Action(QString::fromLatin1(m.Command))) {
            indicator->setIcon(command->icon());
            connect(indicator, &QAction::triggered, command, &QAction::trigger);
        } else {
            indicator->setIcon(CommandIcon(QStringLiteral("media-record")));
        }
        indicator->setVisible(false);
        corner->addAction(indicator);
        FModes.insert(m.Mode, indicator);
    }
    bar->setCornerWidget(corner, Qt::TopRightCorner);
}

void TMainCommands::SetModeVisible(TModeIndicator mode, bool visible)
{
    // An unknown mode finds nullptr and is ignored.
    if (QAction* indicator = FModes.value(mode))
        indicator->setVisible(visible);
}

QMenu* TMainCommands::Menu(QStringView objectName) const
{
    // Menus are keyed by exact object name, so unlike actions their lookup is case-sensitive.
    return FMenus.value(objectName.toString(), nullptr);
}

void TMainCommands::FillToolbar(QToolBar* toolbar, const QStringList& names) const
{
    toolbar->clear();
    for (const QString& name : names) {
        // "Separator" in any case inserts a separator, and names with no action are skipped.
        if (name.compare(QLatin1String("Separator"), Qt::CaseInsensitive) == 0) {
            toolbar->addSeparator();
        } else if (QAction* action = Action(name)) {
            toolbar->addAction(action);
            // A split item opens its list from the button's arrow.
            if (QMenu* list = Menu(action->objectName() + QStringLiteral("List"))) {
                // widgetForAction returns the button just made for the action. MenuButtonPopup
                // keeps the button's click running the command and puts the list behind its arrow.
                if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action))) {
                    button->setMenu(list);
                    button->setPopupMode(QToolButton::MenuButtonPopup);
                }
            }
        }
    }
}

void TMainCommands::FillMenu(QMenu* menu, const QStringList& names) const
{
    menu->clear();
    for (const QString& name : names) {
        if (name.compare(QLatin1String("Separator"), Qt::CaseInsensitive) == 0)
            menu->addSeparator();
        else if (QAction* action = Action(name))
            menu->addAction(action);
    }
}

QMenu* TMainCommands::ContextMenu(TCommandListKind kind) const
{
    return FContextMenus.value(kind, nullptr);
}

void TMainCommands::SetCommandList(TCommandListKind kind, const QStringList& names)
{
    FLists.insert(kind, names);
    switch (kind) {
    case clToolbar: FillToolbar(FToolbar, names); break;
    case clUserToolbar: FillToolbar(FUserToolbar, names); break;
    // Every other kind is one of the three context menus made in the constructor.
    default: FillMenu(FContextMenus.value(kind), names); break;
    }
}

void TMainCommands::ApplyStates(const TControlState& state)
{
    const QHash<QString, bool> states = CommandStates(state);
    // Each call rechecks all three tests for every action: a handler is set, CommandStates does
    // not turn the action off (a missing entry counts as on), and its condition holds.
    for (QAction* action : std::as_const(FActions))
        action->setEnabled(HasHandler(action->objectName()) && states.value(action->objectName(), true)
                           && ConditionHolds(action->objectName()));
}

QList<QAction*> TMainCommands::EditorOnlyActions() const
{
    // Returns the two indent actions, whose widget-context shortcuts act only on a widget they
    // have been added to.
    return {Action(u"CmdIndentBlock"), Action(u"CmdUnindentBlock")};
}
