// Project files (".tpf"): a project tree as a flat list of node records in depth-first order,
// each with its text, its level below the root, its path and its folder flag. Little-endian; every
// string sits in a 256-byte block (a length byte and at most 255 bytes of the own-file string
// helper); a 256-byte header block holds "Quillory Project File".
//
// A path never goes into a block cut short: a record whose path does not fit makes the whole write
// fail with the path named, and the file on disk stays as it was. Texts (names shown in the tree)
// are cut at a character boundary, since they point at nothing.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

struct TProjectRecord
{
    QString Text;
    int Level = 0;
    QString Path;       // empty for folders and the root
    bool Folder = false;
};

// The longest string a block holds, in bytes.
inline constexpr int ProjectBlockChars = 255;
inline constexpr int ProjectBlockSize = 256;
inline constexpr int ProjectRecordSize = 2 * ProjectBlockSize + 8;
// Project files larger than this are refused before they are read.
inline constexpr qint64 MaxProjectFileSize = qint64(256) * 1024 * 1024;

// Whether a path fits a block as it is.
bool FitsProjectBlock(const QString& path);

struct TProjectRead
{
    bool IsProject = false;  // the header block was there
    int DeclaredCount = 0;
    // The records that could be read, in file order; levels as the file gives them.
    QList<TProjectRecord> Records;
    QString Error;           // empty when the whole file was read
    bool Ok() const { return IsProject && Error.isEmpty(); }
};

struct TProjectWrite
{
    QByteArray Bytes;        // empty when a path did not fit
    QStringList TooLong;     // the paths that do not fit a block
};

bool IsProjectHeader(QByteArrayView bytes);
// The header test on a file's first 256 bytes.
bool IsProjectFile(const QString& fileName);

TProjectWrite ProjectToBytes(const QList<TProjectRecord>& records);
TProjectRead ProjectFromBytes(QByteArrayView bytes);

TProjectRead ReadProjectFile(const QString& fileName);
// Writes through a temporary file and a rename: on failure (false, error set) the previous file
// is untouched.
bool WriteProjectFile(const QString& fileName, const QList<TProjectRecord>& records, QString* error);
