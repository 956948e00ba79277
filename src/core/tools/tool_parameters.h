// A tool's parameter template turned into the argument list of the program it runs. The template
// is split into arguments first, by its own quoting rules; placeholders are then replaced inside
// each argument. A value (a file name, the selection, a password) therefore always stays inside
// the one argument it was put in, whatever it holds: spaces, quotes, ";", "$(...)", a leading
// "-", or the name of another placeholder.
//
// Quoting rules of a template: blanks (space, tab, line breaks) separate arguments, except inside
// a placeholder's name ("{Word at caret}" is one piece of an argument); "..." groups,
// and inside it \" is a quote and \\ a backslash; '...' groups with nothing special inside; \" and
// \' outside quotes are a quote character. Every other character, a backslash included, is itself.
// An unclosed quote runs to the end of the template.
//
// What it does not do: run a program, ask the user anything, or make temporary files; the caller
// gathers the values (and decides which exist) before substituting.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One argument of a template, before placeholders are replaced.
struct TTemplateArgument {
    QString Text;
    bool Quoted = false;  // some part of it was quoted: it stays an argument even when empty
    bool operator==(const TTemplateArgument&) const = default;
};

QList<TTemplateArgument> SplitToolTemplate(const QString& parameters);

// The values of the placeholders. A value that is not there leaves its placeholder in the
// argument as it was written; an empty value replaces it by nothing.
struct TPlaceholderValues {
    std::optional<QString> FileName;                   // "{Filename}"
    std::optional<QString> Path;                       // "{Path}": the folder, with its separator
    std::optional<QString> SingleFileName;             // "{Single filename}"
    std::optional<QString> SingleFileNameNoExtension;  // "{Single filename without extension}"
    std::optional<QString> WordAtCaret;                // "{Word at caret}"
    std::optional<QString> Selection;                  // "{Selection}"
    std::optional<QString> SelectionFile;              // "{Selection as temporary file}"
    std::optional<QString> Ask = QString();            // "{Ask}": removed
    std::optional<QString> AskPassword;                // "{AskPassword}"
};

// The arguments with every placeholder (any letter case) replaced by its value. Values are not
// searched for placeholders again. An unquoted argument that held text and became empty is left
// out, as the text "nothing" stands for would leave no argument behind.
QStringList SubstituteToolArguments(const QList<TTemplateArgument>& arguments, const TPlaceholderValues& values);

// Which placeholders a template uses (any letter case).
bool UsesDocumentPlaceholder(const QString& parameters);  // file name, path or single file name
bool UsesPlaceholder(const QString& parameters, const char* placeholder);

// The arguments as template text that SplitToolTemplate reads back into the same arguments: for
// showing them to the user to edit.
QString JoinToolArguments(const QStringList& arguments);
