/*
 * Lists the files under one or more folders whose names match ";"-separated wildcard masks.
 * TFileMasks splits the filter once, and Execute builds one per call. Execute walks each top
 * folder with a queue: it reads one folder's entries, sorts its files and subfolders, queues the
 * subfolders and then appends the files to Files, calling fileFound for each. The cancel flag is
 * checked only between folders, so a folder already being read is finished first.
 */
#include "core/search/vm_find_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <queue>

namespace {

// Windows paths compare without case and other platforms' paths compare with it, and every mask
// comparison goes through SameChar.
constexpr Qt::CaseSensitivity PathCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

bool SameChar(QChar a, QChar b)
{
    return PathCase == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
}

// "*" and "?" over a name, with the usual backtracking to the last star.
bool WildcardMatch(QStringView mask, QStringView name)
{
    // m and n walk the mask and the name; star is the position of the last "*" seen, and starName
    // is where in the name that star's run ends for now. For example, "a*c" against "abbc": "a"
    // matches, "*" sets star=1, then "c" fails on each "b" and the star takes one more character
    // each time, until "c" meets "c" and the mask is used up.
    qsizetype m = 0, n = 0, star = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || (mask[m] != u'*' && SameChar(mask[m], name[n])))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            starName = n;
        } else if (star >= 0) {
            m = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the mask match the empty rest of the name, so "abc*" matches
    // "abc".
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

} // namespace

// Pieces that are blank after trimming are dropped, so a filter of only ";" or spaces yields no
// masks, and Execute then lists nothing.
TFileMasks::TFileMasks(const QString& filter)
{
    for (const QString& part : filter.split(u';', Qt::SkipEmptyParts)) {
        const QString mask = part.trimmed();
        if (mask.isEmpty())
            continue;
        // "*" or "*.*" sets FAll, which lets Matches accept every name without wildcard matching,
        // so "*.*" also accepts names with no dot.
        if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
            FAll = true;
        FMasks << mask;
    }
}

bool TFileMasks::Matches(QStringView name) const
{
    if (FAll)
        return true;
    return std::any_of(FMasks.begin(), FMasks.end(), [name](const QString& mask) { return WildcardMatch(mask, name); });
}

void TVMFindFile::Execute(const std::atomic_bool* cancel, const std::function<void(const QString&)>& fileFound)
{
    Files.clear();
    const TFileMasks masks(Filter);
    if (masks.IsEmpty())
        return;
    // A null cancel pointer means the walk can never be cancelled.
    auto canceled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    // Without QDir::System: pipes, sockets and devices are no files to search (a pipe has no end).
    QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot;
    if (HiddenFiles)
        filters |= QDir::Hidden;
    for (const QString& top : Directory.split(u';', Qt::SkipEmptyParts)) {
        // A top entry that is blank after cleaning or is not an existing folder is skipped without
        // any error.
        const QString folder = QDir::cleanPath(top.trimmed());
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        std::queue<QString> queue;
        queue.push(folder);
        while (!queue.empty() && !canceled()) {
            const QString dir = queue.front();
            queue.pop();
            QStringList files;
            QStringList folders;
            QDirIterator it(dir, filters);
            while (it.hasNext()) {
                it.next();
                const QFileInfo info = it.fileInfo();
                // Links to files and links to folders are both skipped.
                if (info.isSymLink())
                    continue;
                if (info.isDir()) {
                    if (Recurse)
                        folders << info.filePath();
                } else if (info.isFile() && masks.Matches(info.fileName())) {
                    files << info.filePath();
                }
            }
            // Each folder's names are sorted before anything is reported, which gives name order
            // within a folder whatever order the iterator returned.
            files.sort();
            folders.sort();
            // Subfolders go to the back of the queue, behind folders found earlier, and this
            // ordering is what makes the walk breadth-first.
            for (const QString& sub : std::as_const(folders))
                queue.push(sub);
            for (const QString& file : std::as_const(files)) {
                Files << file;
                if (fileFound)
                    fileFound(file);
            }
        }
    }
}
