// TVMFindFile: lists the files of one or more folders that match one or more file masks, for the
// searches in files. Folders are walked breadth-first, each folder's entries in name order.
// A file is listed once however many masks it matches. Symbolic links met inside the walk are
// not followed (folders named by the user are), so a link loop cannot make the walk endless and
// no file is listed twice through a link. It reads no file contents and shows nothing.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// File-name masks separated by ";" with "*" (any run of characters) and "?" (one character).
// "*.*" matches every name, also one without a dot. Case counts where the platform's paths
// are case-sensitive.
class TFileMasks
{
public:
    explicit TFileMasks(const QString& filter);
    bool Matches(QStringView name) const;
    bool IsEmpty() const { return FMasks.isEmpty(); }

private:
    QStringList FMasks;
    bool FAll = false;
};

class TVMFindFile
{
public:
    QString Directory;        // folders separated by ";"
    QString Filter = QStringLiteral("*.*");
    bool Recurse = false;
    bool HiddenFiles = true;  // names starting with "." on this platform
    QStringList Files;        // the result, in enumeration order

    // Clears Files and lists the files, calling fileFound for each (it may be empty). A set
    // cancel flag stops the walk (the files listed until then stay).
    void Execute(const std::atomic_bool* cancel = nullptr, const std::function<void(const QString&)>& fileFound = {});
};
