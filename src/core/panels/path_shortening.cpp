/*
 * Shortens a path until its measured text fits or only the file name is left. Each step first
 * replaces the leading real folder with "...", then drops the drive along with the remaining
 * folders, and last drops the dots.
 */
#include "core/panels/path_shortening.h"

QString ShortenPath(const QString& path, int width, const std::function<int(const QString&)>& widthOf)
{
    const QChar sep = path.contains(u'\\') && !path.contains(u'/') ? u'\\' : u'/';
    QString drive;
    QString rest = path;
    if (path.size() >= 2 && path[1] == u':') {
        drive = path.left(2);
        rest = path.mid(2);
    }
    const qsizetype lastSep = rest.lastIndexOf(sep);
    QString folder = lastSep >= 0 ? rest.left(lastSep + 1) : QString();
    const QString file = rest.mid(lastSep + 1);
    const QString dots = QStringLiteral("...");
    // A relative folder part has no leading separator and gets none.
    const QString cutFolder = (folder.startsWith(sep) ? QString(sep) : QString()) + dots + sep;

    // Example: "/home/u/src/main.cpp" goes through "/.../u/src/main.cpp", "/.../src/main.cpp",
    // "/.../main.cpp", ".../main.cpp" and then "main.cpp", and stops at the first one that fits.
    while (widthOf(drive + folder + file) > width && (!drive.isEmpty() || !folder.isEmpty())) {
        if (folder == dots + sep) {
            // Nothing left to cut but the dots themselves.
            folder.clear();
        } else if (folder == cutFolder) {
            drive.clear();
            folder = dots + sep;
        } else if (!folder.isEmpty()) {
            QString inner = folder;
            if (inner.startsWith(sep))
                inner.remove(0, 1);
            if (inner.startsWith(dots + sep))
                inner.remove(0, dots.size() + 1);
            const qsizetype next = inner.indexOf(sep);
            inner = next >= 0 ? inner.mid(next + 1) : QString();
            folder = cutFolder + inner;
        } else {
            drive.clear();
        }
    }
    return drive + folder + file;
}
