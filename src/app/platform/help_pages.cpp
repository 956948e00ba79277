/*
 * Maps a help page name to a file in the help subfolder of the shared data folder, then opens it
 * through ShellOpenPage, which accepts only .htm and .html files.
 */
#include "app/platform/help_pages.h"
#include "app/platform/shell_open.h"

#include "core/files/data_folders.h"

#include <QFileInfo>
#include <QUrl>

QString HelpPagePath(const QString& page)
{
    const QString name = page.isEmpty() ? QStringLiteral("index.htm") : page;
    // Page names come from the program itself, never from a document: keep them flat.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        return QString();
    return CurrentDataFolders().SharedDataFolder + QStringLiteral("help/") + name;
}

bool OpenHelpPage(const QString& page, const QString& anchor)
{
    const QString path = HelpPagePath(page);
    // An empty path means the name was refused. For example, "../x.htm" starts with '.', so it is
    // refused.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    return ShellOpenPage(path, anchor);
}
