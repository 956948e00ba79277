// The rows of the open-documents panel: one per open document, with its modified mark, in tab
// order or sorted by name, folder or type, and the rows that begin a new group. Nothing here
// looks at the disk: the caller gives each row its type name.
#pragma once

#include <QList>
#include <QString>

// One row: the file name with "*" when modified, the path without the mark, the frame's handle
// and the type name of the file (empty when there is none).
struct TTagRec
{
    QString Caption;
    QString FilePath;
    qint64 Handle = 0;
    QString Ext;
    bool Modified = false;

    bool operator==(const TTagRec&) const = default;
};

enum TWorkspaceSortMode { wsOrder = 0, wsName = 1, wsPath = 2, wsType = 3 };

// A row from a document's text: a trailing "*" is the modified mark, the rest the path.
TTagRec TagRecFromText(qint64 handle, const QString& text, const QString& typeName);

// The folder of a path without its trailing separator; empty for a name without a folder.
QString DocumentFolder(const QString& path);

// Sorts the rows for the mode (stable: rows with equal keys keep their order; wsOrder keeps the
// order given) and returns the indexes of the rows that get a separator above them: in the path
// and type modes, each row whose key differs from the row before it, unless that row's key is
// empty. Keys compare with ASCII letters upper-cased, then by the locale.
QList<int> SortOpenDocuments(QList<TTagRec>& rows, TWorkspaceSortMode mode);
