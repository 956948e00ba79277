// The value encodings that many settings share: colours, lists, recently-used lists, shortcuts and
// command lists, each read from and written to a TMemIniFile.
//
// The codecs never erase a section: writing a list replaces the list's own keys and leaves any
// other key of the section alone. They know no command names; the caller says which exist.
#pragma once

#include "core/settings/mem_ini_file.h"

#include <QKeyCombination>
#include <QString>
#include <QStringList>

#include <functional>

// ---------------------------------------------------------------------------------------------
// Colours

// A colour as the settings hold it: clAutomatic (the theme's colour), one of the 25 system
// colours (SystemColor(0) … SystemColor(24)) or a plain colour 0xRRGGBB.
using TColorValue = qint32;
inline constexpr TColorValue clAutomatic = -1;
inline constexpr TColorValue clSystemColorBase = 0x01000000;
inline constexpr int SystemColorCount = 25;

constexpr TColorValue SystemColor(int index)
{
    return clSystemColorBase + index;
}
constexpr bool IsSystemColor(TColorValue color)
{
    return color >= clSystemColorBase && color < clSystemColorBase + SystemColorCount;
}
constexpr int SystemColorIndex(TColorValue color)
{
    return color - clSystemColorBase;
}
constexpr bool IsRgbColor(TColorValue color)
{
    return color >= 0 && color <= 0xFFFFFF;
}
constexpr TColorValue RgbColor(int red, int green, int blue)
{
    return ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
}

// The setting names of the system colours, "ScrollBar" (0) to "InfoBackground" (24).
QString SystemColorName(int index);

// "Automatic" and the empty text are clAutomatic; a system colour name (exact case) is that
// system colour; up to six hexadecimal digits RRGGBB, with or without a leading "#", are a plain
// colour. Anything else cannot be parsed and is clAutomatic.
TColorValue ColorFromText(QStringView text);
// "Automatic", the system colour's name, or six upper-case hexadecimal digits RRGGBB.
// A value that is none of the three is written as "Automatic".
QString ColorToText(TColorValue color);

// def when the key is absent; otherwise the text's colour as ColorFromText reads it.
TColorValue ReadColor(const TMemIniFile& ini, const QString& section, const QString& key, TColorValue def);
void WriteColor(TMemIniFile& ini, const QString& section, const QString& key, TColorValue color);

// ---------------------------------------------------------------------------------------------
// List sections: entries under the keys "0", "1", "2", … each holding "~" and the entry, so that
// spaces at the start of an entry survive the trimming of values. An entry that ends in a space
// (or in "~") gets a closing "~" as well, so that its end survives too.

// The value of one list entry as it is written.
QString ListEntryToValue(const QString& entry);
// The entry of a list value: the leading "~" is dropped (a value written by hand without one is
// taken whole), and a closing "~" that follows a space or a "~" is dropped.
QString ListEntryFromValue(const QString& value);

// The entries of the numbered keys in numeric order. Gaps in the numbering and other keys are
// skipped.
QStringList ReadListSection(const TMemIniFile& ini, const QString& section);
// Replaces the numbered keys of the section by the entries; other keys of the section stay.
void WriteListSection(TMemIniFile& ini, const QString& section, const QStringList& entries);

// ---------------------------------------------------------------------------------------------
// Recently-used lists: keys "MRU1" … "MRU<maxItems>", most recent first.

inline constexpr int MruMaxItems = 20;

// The non-empty values of MRU1 … MRU<maxItems>, in that order.
QStringList ReadMruList(const TMemIniFile& ini, const QString& section, int maxItems = MruMaxItems);
// Writes the first maxItems non-empty entries as MRU1 … and deletes the MRU keys past them.
void WriteMruList(TMemIniFile& ini, const QString& section, const QStringList& entries,
                  int maxItems = MruMaxItems);

// ---------------------------------------------------------------------------------------------
// Shortcut values: a 16-bit number holding the Windows virtual-key code in the low byte and the
// modifiers as flags; 0 is no shortcut. One table maps the key codes to and from Qt's keys.

inline constexpr int ShortcutShift = 0x2000;
inline constexpr int ShortcutCtrl = 0x4000;
inline constexpr int ShortcutAlt = 0x8000;

// The key combination of a shortcut value; a combination with Qt::Key_unknown when the value is 0,
// out of range, holds unknown flags or names a key code without a Qt key. Number-pad keys carry
// Qt::KeypadModifier.
QKeyCombination ShortcutToKey(int value);
// The shortcut value of a key combination; 0 when the key has no virtual-key code or a modifier
// cannot be stored (Meta). Keys that need Shift on a US layout ("+", "!", …) are stored as their
// key with Shift, as Windows sees them.
int ShortcutFromKey(QKeyCombination key);

// Section "Shortcuts": key = command name, value = shortcut value.
// The pairs for commands that exist (by commandExists) and whose values are numbers.
QList<QPair<QString, int>> ReadShortcuts(const TMemIniFile& ini, const std::function<bool(const QString&)>& commandExists);
// Writes every pair; keys of commands not in the list (a plug-in that is not loaded) stay.
void WriteShortcuts(TMemIniFile& ini, const QList<QPair<QString, int>>& shortcuts);

// ---------------------------------------------------------------------------------------------
// Command lists: keys "Cmd0", "Cmd1", … in display order, each holding a command name or
// "Separator".

inline constexpr const char* CommandSeparator = "Separator";

// The names in the order of their numbers, "Separator" kept, names for which commandExists is
// false skipped. Gaps in the numbering are skipped.
QStringList ReadCommandList(const TMemIniFile& ini, const QString& section,
                            const std::function<bool(const QString&)>& commandExists);
// Replaces the "Cmd" keys of the section by the names; other keys stay.
void WriteCommandList(TMemIniFile& ini, const QString& section, const QStringList& commands);
