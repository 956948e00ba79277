// Keyboard macro files (".tfm" in the data folder's "Macros" folder): the header line with the
// description, the file names made from macro names, and the titles the macro list shows.
// Files are read and written by the caller; this only turns them into text and back.
#pragma once

#include "core/automation/key_macro_data.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The first line of a macro file starts with this, followed by the description.
inline constexpr QStringView MacroHeaderTag = u"Macro163:";

// The header line (without its line end): the tag followed by each line of the description
// preceded by one space; the tag alone when there is no description.
QString MacroHeaderLine(const QStringList& descriptionLines);
// The description a file's first line holds: the text after the tag, trimmed of blanks and
// control characters; empty when the line does not start with the tag (case counts).
QString MacroDescription(QStringView firstLine);

// A whole macro file as it is written: the header line and the event lines, CR LF line ends, in
// Windows-1252 when every character fits, otherwise UTF-8; no byte-order mark.
QByteArray MacroFileBytes(const QStringList& descriptionLines, const QList<TKeyMacroData>& events);
// The text of a file's bytes (UTF-8 when they are valid UTF-8 with a multi-byte sequence,
// otherwise Windows-1252).
QString MacroFileText(const QByteArray& bytes);

// A macro file read: its description and events. A file without the header is all events. The
// error line counts the file's own lines (header included).
struct TMacroFileContent
{
    QString Description;
    TKeyMacroLoad Events;
};
TMacroFileContent ReadMacroFile(const QByteArray& bytes);
// The same file with its first line replaced by a new header (or the header put in front when it
// had none); the event lines stay as they are.
QByteArray ReplaceMacroDescription(const QByteArray& bytes, const QStringList& descriptionLines);

// The characters a macro name cannot hold: | < > ? * : / \ and the double quote.
bool IsForbiddenMacroNameChar(QChar c);
// The file name (without folder) of a macro named name: each forbidden character becomes "_",
// the name is cut to its first 255 characters when it has more, and further where the file
// system's limit of 255 bytes for a file name would be passed with ".tfm"; then ".tfm".
QString MacroFileName(const QString& name);
// The title a macro is listed under: the file name without folder and without everything from
// its first dot ("a.b.tfm" is listed as "a").
QString MacroTitle(const QString& path);

// One entry of the macro list: a saved macro, or the temporary macro (no path).
struct TMacroClassInfo
{
    QString Path;
    QString Title;
    QString Description;
    bool IsTempMacro = false;
};

// The saved macros of a folder: every file matching "*.tfm" (files only, in the folder's own
// order), with its title and the description of its first line. A missing folder lists nothing.
QList<TMacroClassInfo> SavedMacros(const QString& folder);
