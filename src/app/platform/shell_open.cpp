/*
 * Hands files, folders, web addresses and help pages to the desktop through QDesktopServices, or
 * to a hook set by SetShellOpenHook, which Open calls instead. Each entry point filters first.
 * Files that would run as programs or launchers are refused, addresses must use a listed scheme,
 * and local file addresses open only folders.
 */
#include "app/platform/shell_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

TShellOpenHook& Hook()
{
    static TShellOpenHook hook;
    return hook;
}

bool Open(const QUrl& url)
{
    return Hook() ? Hook()(url) : QDesktopServices::openUrl(url);
}

} // namespace

void SetShellOpenHook(TShellOpenHook hook)
{
    Hook() = std::move(hook);
}

bool IsRunnableFile(const QString& path)
{
    const QFileInfo info(path);
    // Executable files and .desktop launchers count as runnable, whatever the case of the suffix.
    return info.isFile()
           && (info.isExecutable() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0);
}

bool ShellOpenLocalFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return ShellOpenFolder(path);
    // Missing paths and runnable files give false without calling the desktop.
    if (!info.isFile() || IsRunnableFile(path))
        return false;
    return Open(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool IsOpenableScheme(const QString& scheme, bool allowFiles)
{
    static const char* const web[] = {"http", "https", "ftp", "mailto", "news"};
    for (const char* s : web)
        if (scheme.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    // file addresses pass only when allowFiles is set, and even then ShellOpenAddress opens only
    // folders.
    return allowFiles && scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}

bool ShellOpenAddress(const QUrl& url, bool allowFiles)
{
    if (!url.isValid() || !IsOpenableScheme(url.scheme(), allowFiles))
        return false;
    if (url.isLocalFile()) {
        // A file handed to the desktop could be a program or a launcher that it runs.
        if (!QFileInfo(url.toLocalFile()).isDir())
            return false;
        return ShellOpenFolder(url.toLocalFile());
    }
    return Open(url);
}

bool ShellOpenFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    return Open(QUrl::fromLocalFile(folder));
}

bool ShellOpenPage(const QString& path, const QString& fragment)
{
    const QFileInfo info(path);
    // Only .htm and .html files open. For example, "index.htm" with fragment "top" becomes a file
    // URL ending in #top.
    if (!info.isFile() || (info.suffix().compare(QLatin1String("htm"), Qt::CaseInsensitive) != 0
                           && info.suffix().compare(QLatin1String("html"), Qt::CaseInsensitive) != 0))
        return false;
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return Open(url);
}
