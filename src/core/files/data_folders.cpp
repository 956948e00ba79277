/*
 * Decides where settings and user files live. A portable marker beside the executable puts
 * everything in the executable's folder. Otherwise a per-user folder is created; when that fails,
 * the code tries a per-user temporary folder, then a fresh session folder, then none, and each
 * step adds to Error. The chosen folders are kept in one process-wide copy, which
 * SetCurrentDataFolders replaces and CurrentDataFolders reads.
 */
#include "core/files/data_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString WithSlash(QString path)
{
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool MakeFolder(const QString& path)
{
    QFileInfo info(path);
    if (info.isDir())
        return true;
    // Creation counts only if a folder stands at the path afterwards.
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

} // namespace

QString CurrentUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("user") : name;
}

QString TDataFolders::SettingsFile() const
{
    return DataFolder + QLatin1String(SettingsFileName);
}

QString TDataFolders::UserSubfolder(const QString& name) const
{
    return DataFolder + name + QLatin1Char('/');
}

TDataFolders ComputeDataFolders(const QString& exeDir, const QString& userBase, const QString& sharedBase,
                                const QString& fallbackBase, const TPrivateFolderMaker& makePrivate)
{
    TDataFolders folders;
    const QString exe = WithSlash(exeDir);
    // In portable mode nothing is created, and the shared folder is the same folder.
    if (QFileInfo::exists(exe + QLatin1String(PortableMarkerName))) {
        folders.Portable = true;
        folders.DataFolder = exe;
        folders.SharedDataFolder = exe;
        return folders;
    }
    folders.DataFolder = WithSlash(userBase);
    folders.SharedDataFolder = WithSlash(QDir::cleanPath(sharedBase));
    if (!MakeFolder(folders.DataFolder)) {
        // A read-only home must not stop the editor: work from a private folder for this
        // session and tell the user that nothing will be kept.
        folders.Error = QCoreApplication::translate("DataFolders", "The data folder \"%1\" could not be created.")
                            .arg(QDir::toNativeSeparators(folders.DataFolder));
        folders.DataFolder = WithSlash(fallbackBase);
        folders.Temporary = true;
        QString why;
        // With a callback, the callback alone decides whether the fallback folder is usable and
        // may explain why; without one, being able to create the folder is enough.
        const bool usable = makePrivate ? makePrivate(fallbackBase, &why) : MakeFolder(folders.DataFolder);
        if (!usable) {
            // A planted folder must neither feed settings to the program nor receive its files.
            QTemporaryDir fresh(QDir::tempPath() + QStringLiteral("/Quillory-session-XXXXXX"));
            // The session folder outlives this object and is marked for removal at exit instead;
            // if it could not be made, DataFolder stays empty while Temporary stays set.
            fresh.setAutoRemove(false);
            folders.Error += QLatin1Char(' ')
                             + QCoreApplication::translate("DataFolders",
                                                           "The temporary folder \"%1\" cannot be used either (%2): "
                                                           "Quillory runs without a data folder.")
                                   .arg(QDir::toNativeSeparators(fallbackBase),
                                        why.isEmpty() ? QStringLiteral("it cannot be created") : why);
            folders.DataFolder = fresh.isValid() ? WithSlash(fresh.path()) : QString();
            folders.RemoveAtExit = fresh.isValid();
        }
    }
    return folders;
}

TDataFolders DefaultDataFolders(const TPrivateFolderMaker& makePrivate)
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    QString userBase = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (userBase.isEmpty())
        userBase = QDir::homePath() + QStringLiteral("/.local/share");
    userBase += QStringLiteral("/Velmora/Quillory");
    const QString sharedBase = exeDir + QStringLiteral("/../share/Velmora/Quillory");
    const QString fallback = QDir::tempPath() + QStringLiteral("/Quillory-") + CurrentUserName();
    TDataFolders folders = ComputeDataFolders(exeDir, userBase, sharedBase, fallback, makePrivate);
    // The shipped folder is normally part of the installation; create it only where we may.
    MakeFolder(folders.SharedDataFolder);
    return folders;
}

namespace {
TDataFolders& CurrentFolders()
{
    static TDataFolders folders;
    return folders;
}
} // namespace

void SetCurrentDataFolders(const TDataFolders& folders)
{
    // Replaces the stored value by copy; references obtained from CurrentDataFolders see the new
    // values, and before the first call they see default-constructed folders.
    CurrentFolders() = folders;
}

const TDataFolders& CurrentDataFolders()
{
    return CurrentFolders();
}

bool EnsureSettingsFile(const QString& path)
{
    // An existing entry is never overwritten; it counts only when it is a regular file.
    if (QFileInfo::exists(path))
        return QFileInfo(path).isFile();
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // partial settings file; a failure to open or to commit returns false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("Settings file\r\n");
    // The content is written as UTF-16 little-endian after its byte order mark, with each code
    // unit low byte first.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    file.write(bytes);
    return file.commit();
}
