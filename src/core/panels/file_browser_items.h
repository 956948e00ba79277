// The file browser's entries: reading one folder's subfolders and files (hidden entries left
// out, files by a ";"-separated filter), their order by name, size, date or type, and the paths
// the browser moves between. QtCore only: the reading runs on a worker thread.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One entry of the tree.
struct TFileBrowserItem
{
    QString Caption;      // the file or folder name
    bool isFolder = false;
    QString FilePath;     // the full path
    QString FileType;     // the extension with its dot (files only)
    qint64 FileSize = -1; // bytes; -1 when the size cannot be read (files only)
    QDateTime FileDate;   // last modification (files only)
    // A folder with at least one entry that is not hidden: it gets an expander.
    bool Expandable = false;

    bool operator==(const TFileBrowserItem&) const = default;
};

enum TBrowserSortKey { bsName = 0, bsSize = 1, bsDate = 2, bsType = 3 };

struct TBrowserOrder
{
    TBrowserSortKey Key = bsName;
    bool Descending = false;
};

// Compares two entries: folders before files; two folders by their names; two files by the key
// (names and types with ASCII letters upper-cased, then by the locale). Descending reverses
// every result, the folders-first rule included, except that for the key Name folders keep their
// ascending order. Returns <0, 0 or >0.
int CompareBrowserItems(const TFileBrowserItem& a, const TFileBrowserItem& b, const TBrowserOrder& order);
// Sorts one level by that comparison; entries that compare equal keep their order.
void SortBrowserItems(QList<TFileBrowserItem>& items, const TBrowserOrder& order);

// The filter's patterns: split at ";", blanks trimmed; "*.*" for an empty filter.
QStringList BrowserFilterPatterns(const QString& filter);

// Reads one folder: its subfolders (each probed for a visible entry) and its files that match
// the filter, hidden entries left out, sorted by order. The folder path may end in a separator
// or not. Between entries, cancelled is asked and ends the reading early with what was read;
// after `batch` entries, and again each time eight times as many were read, the entries read so
// far are handed to partial, sorted. A folder that
// cannot be read gives no entries; *readable (when given) says whether it could be.
QList<TFileBrowserItem> ListBrowserFolder(const QString& folder, const QString& filter, const TBrowserOrder& order,
                                          const std::function<bool()>& cancelled = {},
                                          const std::function<void(const QList<TFileBrowserItem>&)>& partial = {},
                                          int batch = 0, bool* readable = nullptr);

// The folder with exactly one trailing "/".
QString WithTrailingSeparator(const QString& folder);
// "Go Up": the parent of the root, with a trailing "/"; the root of the file system stays.
QString BrowserParentFolder(const QString& root);
// The names of path's parts below root ("/a/", "/a/b/c" gives "b", "c"); empty when path does
// not lie below root. Names compare as the platform compares paths.
QStringList PathPartsBelow(const QString& root, const QString& path);
