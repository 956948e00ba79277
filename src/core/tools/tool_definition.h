// External tool definitions as the settings keep them: one "|"-separated entry per tool, and the
// "Open With" program list.
//
// What it does not do: run anything, check that a program exists, or read the settings file (the
// caller hands over the list section's entries).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The initial-folder values that name a folder rather than spell one.
inline constexpr const char* ToolPathFolder = "{Tool path}";
inline constexpr const char* DocumentPathFolder = "{Document path}";
// The syntax value of a tool that belongs to every syntax.
inline constexpr const char* GlobalToolSyntax = "[Global]";

// How a captured tool's output bytes are read.
enum TToolEncoding { teUtf8, teAnsi };

struct TToolDefinition {
    QString Title;          // menu caption; "&" marks the access key
    QString Application;    // the program file
    QString Parameters;     // the parameter template
    bool CaptureOutput = false;
    int Shortcut = 0;       // shortcut value (see settings_codecs.h), 0 = none
    bool AskSave = false;
    QString InitialFolder;  // "{Tool path}", "{Document path}" or a folder
    bool Confirm = false;
    QString Syntax;         // a syntax name, "[Global]" or empty
    TToolEncoding Encoding = teUtf8;

    bool operator==(const TToolDefinition&) const = default;
};

// Reads one entry: fields title | application | parameters | capture | shortcut | save first |
// initial folder [| confirm [| syntax [| encoding]]]. Missing fields take their defaults; only
// "1" sets a flag; a shortcut that is not a number is none; the encoding field "ANSI" (any case)
// is teAnsi, anything else UTF-8. Never fails: a damaged entry gives a tool that can be seen and
// corrected.
TToolDefinition ParseToolDefinition(const QString& entry);
// Writes all fields, flags as "1" or "0"; the encoding field only for ANSI, so that entries of
// UTF-8 tools keep the nine fields other readers expect. A "|" inside a field cannot be stored
// and is dropped.
QString FormatToolDefinition(const TToolDefinition& tool);

// The title without its access-key marks ("&&" stays one "&").
QString ToolTitleWithoutAccessKey(const QString& title);

// Whether a tool of that syntax is offered while a document of syntaxName is current (an empty
// syntaxName: none, or plain text): tools of no syntax and "[Global]" always are.
bool ToolVisibleForSyntax(const TToolDefinition& tool, const QString& syntaxName);

// One program of the "Open With" list: "name|path".
struct TOpenWithProgram {
    QString FriendlyName;
    QString Path;
    bool operator==(const TOpenWithProgram&) const = default;
};
// The entries with exactly two fields, in order; others are skipped.
QList<TOpenWithProgram> ParseOpenWithList(const QStringList& entries);
QStringList FormatOpenWithList(const QList<TOpenWithProgram>& programs);
