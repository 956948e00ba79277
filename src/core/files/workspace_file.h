// Workspace files (".tws"): the open documents with their caret, first visible line and
// bookmarks, which of them sit in the second document group, the active document and the open
// project. Binary and little-endian: a 256-byte header record, then the entries (see the .cpp for
// the layout). Versions 1570, 2200 and 3140 are read; 3140 is written.
//
// A path whose bytes do not fit the 255 bytes of a string record, and the collapsed folds of a
// document, go into an extra section after the last field, which readers of the plain layout
// never reach; nothing is ever cut into another file's name.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

struct TWorkspaceEntry
{
    QString Path;
    int FirstVisibleLine = 0; // paragraphs and columns count from 0
    int CaretLine = 0;
    int CaretColumn = 0;
    QList<int> Bookmarks;
    QList<int> Folds; // the header paragraphs of collapsed folds
    bool SecondGroup = false;
};

struct TWorkspaceData
{
    // In tab order: the main group, then the second group.
    QList<TWorkspaceEntry> Documents;
    // Whether the active-document record is there; written when a document was open at all.
    bool HasActive = false;
    QString ActiveDocument; // empty: "none"
    QString Project;        // empty: "none"
    int ProjectNode = -1;
};

inline constexpr int WorkspaceVersionCurrent = 3140;
// The longest path a string record holds, in bytes of the own-file string helper.
inline constexpr int WorkspaceRecordChars = 255;
// Workspace files larger than this are refused before they are read.
inline constexpr qint64 MaxWorkspaceFileSize = qint64(64) * 1024 * 1024;

struct TWorkspaceRead
{
    int Version = 0; // 0: not a workspace file
    // The document count the file gives (the entries read may be fewer after an error).
    int DeclaredCount = 0;
    // What was read before an error, in order; documents past the second-group index have
    // SecondGroup set.
    TWorkspaceData Data;
    QString Error; // empty when the whole file was read
    bool Ok() const { return Version != 0 && Error.isEmpty(); }
};

// The header test: the first 256 bytes hold one of the three header records.
int WorkspaceHeaderVersion(QByteArrayView bytes);
bool IsWorkspaceFile(const QString& path);

QByteArray WorkspaceToBytes(const TWorkspaceData& data);
TWorkspaceRead WorkspaceFromBytes(QByteArrayView bytes);

// Reading and writing files. The writer goes through a temporary file and a rename, so a failed
// write leaves the previous workspace as it was.
TWorkspaceRead ReadWorkspaceFile(const QString& path);
bool WriteWorkspaceFile(const QString& path, const TWorkspaceData& data, QString* error);
