/*
 * Normalises paths with cleanPath after turning native separators into '/'. It then compares or
 * keys them with the platform's case rule, so SamePath and PathKey agree. AddRecentPath relies on
 * SamePath to drop other spellings of the same path.
 */
#include "core/files/path_compare.h"

#include <QDir>

bool SamePath(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return QDir::cleanPath(QDir::fromNativeSeparators(a)).compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), cs) == 0;
}

QString PathKey(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
#ifdef Q_OS_WIN
    return clean.toCaseFolded();
#else
    return clean;
#endif
}

void AddRecentPath(QStringList& list, const QString& path, qsizetype max)
{
    list.removeIf([&path](const QString& p) { return SamePath(p, path); });
    list.prepend(path);
    // With max 0 or less the list ends empty.
    while (list.size() > max)
        list.removeLast();
}
