// The catalogue of the editor's commands: every command object's name, category, caption,
// hint, built-in shortcut, check group and picture, the main menu's tree, and the built-in
// command lists of the toolbars and context menus. Data only; the main window builds its
// actions, menus and toolbars from it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

enum TCmdCategory { ccFile, ccEdit, ccSearch, ccNavigate, ccTools, ccView, ccWindow, ccHelp, ccCompare, ccNone };

// One command object.
struct TCommandDef
{
    const char* Name;      // "Cmd" + verb; the key in every list and in the settings file
    TCmdCategory Category;
    const char* Caption;   // menu text with "&" before the access key
    const char* Hint;      // title, optionally "|" and a description
    const char* ShortCut;  // built-in shortcut in portable key-sequence text, "" for none
    int GroupIndex;        // 2: the encoding commands, 1: the line-break commands, 0: none
    const char* Icon;      // picture name in the icon resources, "" for none
};

// All commands, in catalogue order.
const QList<TCommandDef>& CommandCatalogue();
// The command of that name, compared without regard to case; nullptr when there is none.
const TCommandDef* FindCommandDef(QStringView name);
// "File", "Edit", ... ; "" for commands without a category.
QString CategoryName(TCmdCategory category);

enum TMenuItemKind {
    mkCommand,   // Name is a command
    mkSeparator, // Name is the separator's object name or ""
    mkSubmenu,   // Text is the caption, Name the menu's object name
    mkList       // a list filled while the program runs (recent files, favourites, the quote box)
};
enum TMenuItemFlag { mfSplit = 1, mfHidden = 2 };

// One row of the main menu tree: Depth 0 rows are the menu bar's menus; each deeper row
// belongs to the nearest row above it with a smaller depth.
struct TMenuItemDef
{
    int Depth;
    TMenuItemKind Kind;
    const char* Text;
    const char* Name;
    int Flags;
};

const QList<TMenuItemDef>& MainMenuTree();

// The command lists the user can change, with their settings section names.
enum TCommandListKind { clToolbar, clUserToolbar, clEditorContextMenu, clTabContextMenu, clSystemMenu };
QString CommandListSection(TCommandListKind kind);
// The built-in sequence of a list: command names and "Separator".
QStringList DefaultCommandList(TCommandListKind kind);

// The commands that only the compare window uses; their keys repeat main-window keys.
bool IsCompareCommand(const TCommandDef& def);
