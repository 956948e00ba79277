/*
 * Moves a path to the trash through QFile::moveToTrash and puts a reason in error when that fails.
 */
#include "app/platform/trash.h"

#include <QFile>
#include <QFileInfo>

bool MoveToTrash(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // A dangling symlink reads as missing to exists() yet can still be trashed.
    if (!info.exists() && !info.isSymLink()) {
        if (error)
            *error = QStringLiteral("The file does not exist.");
        return false;
    }
    QFile file(path);
    if (file.moveToTrash())
        return true;
    if (error)
        *error = file.errorString().isEmpty() ? QStringLiteral("The trash could not take it.") : file.errorString();
    return false;
}
