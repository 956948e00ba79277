// The editor's command-line grammar, for a start-up and for a command line handed over by a
// later start.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What one step of a command line asks the editor to do.
enum TCmdLineOpKind {
    coNewDocument,    // "/NEW": a new empty text document
    coOpenDialog,     // "/OPEN": the Open command with its file dialog
    coPasteNew,       // "/PASTENEW": a new document holding the clipboard text
    coCompare,        // "/C" with two existing files: the compare window on File and File2
    coCompareDialog,  // "/C" otherwise: the Compare Files command asks for the files
    coLoadFile        // anything else: open File (a file or a folder)
};

struct TCmdLineOp
{
    TCmdLineOpKind Kind = coLoadFile;
    QString File;
    QString File2;
    // For coLoadFile: the 1-based line the caret goes to, or -1 for none. A number larger
    // than an int holds is clamped, so it still means "the last line".
    int Line = -1;

    bool operator==(const TCmdLineOp&) const = default;
};

// Turns a command line into the steps it asks for. items are the arguments in order (at
// start-up) or the hand-over text split at "|" (handedOver true). fileExists decides
// whether "/C" may open the compare window at once. Switches compare case-insensitively.
// Empty items are skipped. Never fails: any item that is not a switch is a file to open.
QList<TCmdLineOp> ParseCommandLine(const QStringList& items, bool handedOver,
                                   const std::function<bool(const QString&)>& fileExists);

// The command line with every file name made absolute against workingFolder, so that it names
// the same files to an instance started in another folder: the names to open, and the two after
// "/C". Switches, a line number after a file, the name after "/I", empty items and already
// absolute names stay as they are. Never touches the file system.
QStringList AbsoluteCommandLine(const QStringList& items, const QString& workingFolder);

// The hand-over text of a later start: the arguments joined by "|", without a trailing "|".
QString BuildHandOverText(const QStringList& arguments);

// Splits a hand-over text into its items; an empty text gives one empty item.
QStringList SplitHandOverText(const QString& text);
