// Comparing file paths the way the platform does: without regard to case on Windows, exactly
// elsewhere.
#pragma once

#include <QString>
#include <QStringList>

bool SamePath(const QString& a, const QString& b);
// The form of a path under which SamePath paths are equal: for hash keys over many paths.
QString PathKey(const QString& path);

// A recently-used list: the path goes to the front, once, and the list keeps at most max entries.
void AddRecentPath(QStringList& list, const QString& path, qsizetype max);
