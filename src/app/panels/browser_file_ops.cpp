/*
 * Carries out the file browser's rename, copy, move and trash operations and gathers the results
 * in a TFileOpReport, where Done counts entries handled completely and Fail adds each problem as a
 * "path: reason" line with native separators. CopyTree walks folders depth-first and hands files
 * and symlinks to CopyFile. MoveEntries tries a rename first and falls back to CopyTree followed
 * by removal of the source. No step overwrites: an existing target, even a dangling symlink, is
 * reported and that entry is skipped.
 */
#include "app/panels/browser_file_ops.h"

#include "app/platform/trash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void Fail(TFileOpReport& report, const QString& path, const QString& reason)
{
    report.Failures << Native(path) + QStringLiteral(": ") + reason;
}

// Copies one file; a partial copy is removed.
bool CopyFile(const QString& from, const QString& to, TFileOpReport& report)
{
    // A dangling symlink gives exists() false but isSymLink() true, so both are checked before the
    // name counts as free.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        Fail(report, from, QStringLiteral("\"%1\" already exists").arg(Native(to)));
        return false;
    }
    QFile source(from);
    if (!source.copy(to)) {
        Fail(report, from, source.errorString());
        // Only a target whose size differs from the source is taken as a partial copy and removed.
        if (QFileInfo::exists(to) && QFileInfo(to).size() != QFileInfo(from).size())
            QFile::remove(to);
        return false;
    }
    return true;
}

bool CopyTree(const QString& from, const QString& to, TFileOpReport& report)
{
    const QFileInfo info(from);
    // Symlinks, including links to folders, go to CopyFile and are never descended into.
    if (!info.isDir() || info.isSymLink())
        return CopyFile(from, to, report);
    if (QFileInfo::exists(to)) {
        Fail(report, from, QStringLiteral("\"%1\" already exists").arg(Native(to)));
        return false;
    }
    if (!QDir().mkdir(to)) {
        Fail(report, from, QStringLiteral("the folder \"%1\" could not be made").arg(Native(to)));
        return false;
    }
    const QDir source(from);
    if (!info.isReadable() || !info.isExecutable()) {
        Fail(report, from, QStringLiteral("the folder cannot be read"));
        return false;
    }
    bool all = true;
    // Hidden and system entries are included so the copy holds everything; "." and ".." are
    // excluded, or the walk would recurse into the folder itself and its parent.
    const QFileInfoList entries = source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
        all = CopyTree(entry.filePath(), to + u'/' + entry.fileName(), report) && all;
    return all;
}

QString Target(const QString& path, const QString& folder)
{
    // The entry keeps its own name: /x/notes.txt into /y gives /y/notes.txt.
    return QDir(folder).filePath(QFileInfo(path).fileName());
}

// A folder copied into itself would never end.
bool Inside(const QString& folder, const QString& path)
{
    // The trailing slash keeps sibling prefixes apart: folder /a/b/c gives "/a/b/c/", which starts
    // with path "/a/b/", so it is inside; /a/bc/ does not start with "/a/b/"; a folder equal to
    // the path also counts.
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath()) + u'/';
    return f.startsWith(p);
}

bool CheckFolder(const QString& folder, const QStringList& paths, TFileOpReport& report)
{
    if (QFileInfo(folder).isDir())
        return true;
    // Each path gets its own failure line, so the report names every entry left undone.
    for (const QString& path : paths)
        Fail(report, path, QStringLiteral("the folder \"%1\" does not exist").arg(Native(folder)));
    return false;
}

} // namespace

TFileOpReport RenameEntry(const QString& path, const QString& newName)
{
    TFileOpReport report;
    const QString name = newName.trimmed();
    // The check uses the trimmed name, but the message quotes it as typed.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/')
#ifdef Q_OS_WIN
        || name.contains(u'\\')
#endif
    ) {
        Fail(report, path, QStringLiteral("\"%1\" is not a valid name").arg(newName));
        return report;
    }
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        Fail(report, path, QStringLiteral("it does not exist"));
        return report;
    }
    const QString target = info.dir().filePath(name);
    // Renaming to the current name counts as done without touching the disk.
    if (target == info.filePath()) {
        report.Done = 1;
        return report;
    }
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        Fail(report, path, QStringLiteral("\"%1\" already exists").arg(Native(target)));
        return report;
    }
    QFile file(path);
    if (info.isDir() ? QDir().rename(path, target) : file.rename(target))
        report.Done = 1;
    else
        Fail(report, path, info.isDir() ? QStringLiteral("the folder could not be renamed") : file.errorString());
    return report;
}

TFileOpReport CopyEntries(const QStringList& paths, const QString& folder)
{
    TFileOpReport report;
    if (!CheckFolder(folder, paths, report))
        return report;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir() && Inside(folder, path)) {
            Fail(report, path, QStringLiteral("a folder cannot be copied into itself"));
            continue;
        }
        if (!QFileInfo::exists(path)) {
            Fail(report, path, QStringLiteral("it does not exist"));
            continue;
        }
        // Done counts top-level entries only; a folder with one failed file inside is not counted,
        // though its other files are copied.
        if (CopyTree(path, Target(path, folder), report))
            ++report.Done;
    }
    return report;
}

TFileOpReport MoveEntries(const QStringList& paths, const QString& folder)
{
    TFileOpReport report;
    if (!CheckFolder(folder, paths, report))
        return report;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString target = Target(path, folder);
        if (!info.exists() && !info.isSymLink()) {
            Fail(report, path, QStringLiteral("it does not exist"));
            continue;
        }
        if (info.isDir() && Inside(folder, path)) {
            Fail(report, path, QStringLiteral("a folder cannot be moved into itself"));
            continue;
        }
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            Fail(report, path, QStringLiteral("\"%1\" already exists").arg(Native(target)));
            continue;
        }
        if (QDir().rename(path, target)) {
            ++report.Done;
            continue;
        }
        // Another file system (or a refusal): copy, and remove the source only after a whole copy.
        TFileOpReport copy;
        // A separate report collects the copy's failures so they are added only when the copy
        // fails; the source is then kept.
        if (!CopyTree(path, target, copy)) {
            report.Failures << copy.Failures;
            continue;
        }
        // Only a real folder is removed recursively; a symlink to a folder is removed as a link.
        const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (removed)
            ++report.Done;
        else
            Fail(report, path, QStringLiteral("copied, but the original could not be removed"));
    }
    return report;
}

TFileOpReport TrashEntries(const QStringList& paths)
{
    TFileOpReport report;
    for (const QString& path : paths) {
        QString error;
        if (MoveToTrash(path, &error))
            ++report.Done;
        else
            Fail(report, path, error);
    }
    return report;
}

QString FileOpSummary(const TFileOpReport& report, const QString& verb)
{
    if (report.Ok())
        return report.Done == 1 ? QStringLiteral(" 1 item %1").arg(verb) : QStringLiteral(" %1 items %2").arg(report.Done).arg(verb);
    // Deletion goes to the trash, so its failure message says "moved to the trash".
    const QString verbCould = verb == QLatin1String("deleted") ? QStringLiteral("moved to the trash") : verb;
    return QStringLiteral("These could not be %1:\n").arg(verbCould) + report.Failures.join(u'\n');
}
