/*
 * Maintains the favourite and visited folder lists through AddRecentPath with their caps, and
 * stores favourite files as a list section of the settings file.
 */
#include "core/panels/browser_favorites.h"

#include "core/files/path_compare.h"
#include "core/settings/settings_codecs.h"

namespace {

const QString FavoriteFilesSection = QStringLiteral("FavoriteFiles");

QString WithoutTrailingSeparator(const QString& folder)
{
    QString f = folder;
    // Trailing "/" and "\" are dropped, but a lone separator stays, so the root "/" is kept as it
    // is.
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\')))
        f.chop(1);
    return f;
}

} // namespace

void AddFavoriteFolder(QStringList& favorites, const QString& folder)
{
    const QString f = WithoutTrailingSeparator(folder);
    if (!f.isEmpty())
        AddRecentPath(favorites, f, FavoriteFoldersMax);
}

void AddHistoryFolder(QStringList& history, const QStringList& favorites, const QString& folder)
{
    const QString f = WithoutTrailingSeparator(folder);
    if (f.isEmpty())
        return;
    // A folder that is already among the favourites never enters the history.
    for (const QString& favorite : favorites)
        if (SamePath(favorite, f))
            return;
    AddRecentPath(history, f, FolderHistoryMax);
}

QStringList ReadFavoriteFiles(const TMemIniFile& ini)
{
    QStringList files = ReadListSection(ini, FavoriteFilesSection);
    // Empty entries are dropped on reading.
    files.removeAll(QString());
    return files;
}

void WriteFavoriteFiles(TMemIniFile& ini, const QStringList& files)
{
    WriteListSection(ini, FavoriteFilesSection, files);
}
