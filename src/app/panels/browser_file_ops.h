// The file browser's file operations: rename, copy, move and delete to the trash. Each one
// reports every entry it could not handle with the reason, and never replaces an existing file.
#pragma once

#include <QString>
#include <QStringList>

struct TFileOpReport
{
    int Done = 0;             // entries handled completely
    QStringList Failures;     // "path: reason", one per entry (or file inside a folder) that failed
    bool Ok() const { return Failures.isEmpty(); }
};

// Renames the entry within its folder. The new name must be a plain name (no separator, not "."
// or "..") that is not taken.
TFileOpReport RenameEntry(const QString& path, const QString& newName);
// Copies files and folders (with everything in them) into the folder.
TFileOpReport CopyEntries(const QStringList& paths, const QString& folder);
// Moves them into the folder; across file systems as a copy, the source removed only when all of
// it was copied.
TFileOpReport MoveEntries(const QStringList& paths, const QString& folder);
// Moves them to the trash.
TFileOpReport TrashEntries(const QStringList& paths);

// The message for a report: "2 files copied" style status text when all went well, else the
// failures for a message box. verb is "copied", "moved", "deleted" or "renamed".
QString FileOpSummary(const TFileOpReport& report, const QString& verb);
