// Advisory locks on the files of open documents, and the test whether another program holds
// one. Other programs can still read and write a locked file; only programs that ask for the
// lock themselves see it. Locks never outlive the process that holds them.
#pragma once

#include <QString>

// Opens the file for reading and takes a shared advisory lock on it. Returns the handle of
// the lock, or -1 when the file cannot be opened or another program holds an exclusive lock.
int LockFile(const QString& path);
// Gives up the lock and closes its handle; sets handle to -1. Harmless on -1.
void UnlockFile(int& handle);

// The locked test: true when another open handle (of this or any other program) holds an
// advisory lock on the file. A file that cannot be opened for reading is not locked.
bool IsFileLocked(const QString& path);
