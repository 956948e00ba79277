// Writing a file so that no failure and no crash can leave a part of it: the bytes go to a
// temporary file in the same folder, flushed to disk, which then replaces the old file in one
// rename, with the old file's permissions, owner and group.
//
// Where a rename would change what the file is, the file is written in place instead, after a
// complete copy of the old bytes has been made, and that copy is put back when the write fails:
// a file with more than one name (hard links all see the new text), and a file whose owner or
// group the program may not give to a new file (a file of another user that this user may
// write). A symbolic link stays a link: its target is written.
#pragma once

#include <QByteArrayView>
#include <QString>

// Why a write failed, for the message and the offer that follow.
enum TWriteFailure {
    wfNone,
    wfPermission,          // not allowed: an elevated retry may help
    wfNoSpace,             // the disk (or the user's quota) is full
    wfReadOnlyFileSystem,  // nothing can be written there
    wfFolder,              // the name is a folder
    wfOther                // anything else; the message says what
};

// The result of a write: the kind of failure and the system's message for it.
struct TWriteError
{
    TWriteFailure Failure = wfNone;
    QString Message;
};

// Writes prefix then bytes to path, as the header describes. False on failure, with the old
// file untouched and no temporary or backup file left behind; *error (when given) then says why.
bool WriteFileSafely(const QString& path, QByteArrayView bytes, QString* error = nullptr, QByteArrayView prefix = {});
bool WriteFileSafely(const QString& path, QByteArrayView bytes, TWriteError* error, QByteArrayView prefix = {});

// Copies a file to target (replacing a file of that name) through a temporary file beside the
// target, so the old target stays until the copy is whole. False with *error (when given)
// saying why; the old target is then untouched.
bool CopyFileSafely(const QString& source, const QString& target, QString* error = nullptr);
