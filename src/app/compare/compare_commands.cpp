/*
 * Builds the compare window's own actions and fills the panes' context menu from them. Each action
 * is paired by name with a main-window command, and copies that command's text and icon when it is
 * added. SyncShortcuts walks a fixed hint table and rewrites the shortcuts, Hint property, tooltip
 * and status tip of every listed action that has a main counterpart. Add must have run for a
 * command before SyncShortcuts or FillContextMenu can find it by name.
 */
#include "app/compare/compare_commands.h"

#include "app/host/main_commands.h"
#include "core/commands/command_hint.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

// One row of the hint table: the command's object name, plus the title and description that the
// compare window uses in its hint.
struct TCommandHint
{
    const char* Name;
    const char* Title;       // the title of the command's hint
    const char* Description; // its description
};

// SyncShortcuts touches only the commands listed here; an added action missing from the table gets
// no shortcuts or hint from it. Descriptions may hold a CR LF line break.
const TCommandHint CommandHints[] = {
    {"CmdCmpOpenFiles", "Open Files", "Select two files to compare"},
    {"CmdCmpFirstDif", "First Difference", "Jump to the first modified difference \r\nfrom the start of the document"},
    {"CmdCmpPrevDif", "Previous Difference", "Jump to the previous modified difference \r\nfrom the current cursor position"},
    {"CmdCmpNextDif", "Next Difference", "Jump to the next modified difference \r\nfrom the current cursor position"},
    {"CmdCmpLastDif", "Last Difference", "Jump to the last modified difference \r\nfrom the end of the document"},
    {"CmdCmpReload", "Recompare", "Compare the files again"},
    {"CmdCmpCopy", "Copy", "Copy the selection"},
    {"CmdCmpSelectAll", "Select All", "Select the whole pane"},
    {"CmdCmpFind", "Find", "Find text in the pane"},
    {"CmdCmpQuickFindForward", "Quick Find Forward", "Find the selection forward"},
    {"CmdCmpQuickFindBackward", "Quick Find Backward", "Find the selection backward"},
    {"CmdCmpIncSearch", "Incremental Search", "Search while typing"},
    {"CmdCmpGotoLine", "Go To Line", "Go to a line of the pane"},
    {"CmdCmpToogleBookmark", "Toggle Bookmark", "Set or remove a bookmark"},
    {"CmdCmpNextBookmark", "Next Bookmark", "Go to the next bookmark"},
    {"CmdCmpPrevBookmark", "Previous Bookmark", "Go to the previous bookmark"},
    {"CmdCmpClearBookmarks", "Clear Bookmarks", "Remove all bookmarks"},
    {"CmdCmpView", "View Horizontal", "Show the panes one above the other or side by side"},
    {"CmdSwapFiles", "Swap Compare Order", "Exchange the two sides"},
    {"CmdCmpHelp", "Help", "Help on the compare window"},
    {"CmdCmpClose", "Close", "Close the compare window"},
};

} // namespace

TCompareCommands::TCompareCommands(QWidget* window, TMainCommands* mainCommands)
    : FWindow(window), FMainCommands(mainCommands)
{
}

QAction* TCompareCommands::Add(const char* name, std::function<void()> handler)
{
    // The window is the action's parent, so the action is deleted with the window; FActions keeps
    // plain pointers that rely on this.
    auto* action = new QAction(FWindow);
    action->setObjectName(QLatin1String(name));
    // Text and icon are copied once; shortcuts come only from SyncShortcuts.
    if (QAction* main = FMainCommands->Action(QString::fromLatin1(name))) {
        action->setText(main->text());
        action->setIcon(main->icon());
    }
    // WindowShortcut limits the key to the compare window while it is active, so the same key in
    // the main window stays with that window's own command.
    action->setShortcutContext(Qt::WindowShortcut);
    // With FWindow as the context object, the handler is dropped when the window is destroyed.
    QObject::connect(action, &QAction::triggered, FWindow, std::move(handler));
    FWindow->addAction(action);
    FActions.append(action);
    return action;
}

QAction* TCompareCommands::Action(const QString& name) const
{
    // A linear, case-insensitive search: "cmdcmpfind" finds CmdCmpFind. If two actions share a
    // name, the one added first wins.
    for (QAction* action : FActions)
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

void TCompareCommands::SyncShortcuts()
{
    for (const TCommandHint& hint : CommandHints) {
        QAction* own = Action(QLatin1String(hint.Name));
        QAction* main = FMainCommands->Action(QString::fromLatin1(hint.Name));
        // A command missing on either side is skipped and keeps whatever shortcuts it already had.
        if (!own || !main)
            continue;
        own->setShortcuts(main->shortcuts());
        // Only the first shortcut appears in the hint text, written in the platform's native
        // notation.
        const QString text = CommandHintText(QLatin1String(hint.Title), own->shortcut().toString(QKeySequence::NativeText),
                                             QLatin1String(hint.Description));
        own->setProperty("Hint", text);
        own->setToolTip(HintTooltip(text));
        own->setStatusTip(HintStatusText(text));
    }
}

void TCompareCommands::FillContextMenu(QMenu& menu, QAction* showToolbar) const
{
    // Each entry is looked up by name among this object's own actions.
    const auto add = [this](QMenu* m, const char* name) { m->addAction(Action(QLatin1String(name))); };
    add(&menu, "CmdCmpOpenFiles");
    menu.addSeparator();
    for (const char* name : {"CmdCmpFirstDif", "CmdCmpPrevDif", "CmdCmpNextDif", "CmdCmpLastDif"})
        add(&menu, name);
    menu.addSeparator();
    add(&menu, "CmdCmpReload");
    menu.addSeparator();
    add(&menu, "CmdCmpCopy");
    add(&menu, "CmdCmpSelectAll");
    menu.addSeparator();
    QMenu* find = menu.addMenu(QStringLiteral("&Find"));
    for (const char* name : {"CmdCmpFind", "CmdCmpQuickFindForward", "CmdCmpQuickFindBackward", "CmdCmpIncSearch"})
        add(find, name);
    find->addSeparator();
    add(find, "CmdCmpGotoLine");
    QMenu* marks = menu.addMenu(QStringLiteral("&Bookmarks"));
    for (const char* name : {"CmdCmpToogleBookmark", "CmdCmpNextBookmark", "CmdCmpPrevBookmark", "CmdCmpClearBookmarks"})
        add(marks, name);
    menu.addSeparator();
    // CmdCmpExport is not in the hint table, so it keeps only what Add gave it.
    add(&menu, "CmdCmpExport");
    menu.addSeparator();
    add(&menu, "CmdSwapFiles");
    add(&menu, "CmdCmpView");
    // The caller's toolbar toggle sits directly after the view commands.
    if (showToolbar)
        menu.addAction(showToolbar);
    menu.addSeparator();
    add(&menu, "CmdCmpHelp");
    add(&menu, "CmdCmpClose");
}
