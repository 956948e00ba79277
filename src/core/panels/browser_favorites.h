// The lists the file browser and the Favorites menu keep: favourite folders (most recent first,
// 50 at most), visited folders (9 at most) and the user's favourite files in the user's order.
#pragma once

#include <QString>
#include <QStringList>

class TMemIniFile;

inline constexpr int FavoriteFoldersMax = 50;
inline constexpr int FolderHistoryMax = 9;
inline constexpr int FilterHistoryMax = 20;
// The Favorites menu lists this many favourite files.
inline constexpr int FavoritesMenuMax = 4;

// Puts the folder (its trailing separator dropped) first in the favourites, moving an entry for
// the same folder, and keeps 50.
void AddFavoriteFolder(QStringList& favorites, const QString& folder);
// Puts the folder first in the history and keeps 9, unless it is one of the favourites. Folders
// are the same as the platform compares paths: on Linux "Src" and "src" are two folders.
void AddHistoryFolder(QStringList& history, const QStringList& favorites, const QString& folder);

// The favourite files of the settings file (list section "FavoriteFiles"), in order; writing
// erases the section first.
QStringList ReadFavoriteFiles(const TMemIniFile& ini);
void WriteFavoriteFiles(TMemIniFile& ini, const QStringList& files);
