/*
 * Lists a file's Full History copies, newest first, and formats their count and time for display.
 * HistoryRevisions looks only in the folder HistoryFolder names, and keeps only names of the exact
 * "<name>.~N~" form.
 */
#include "core/files/file_history.h"

#include "core/files/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

QList<TFileRevision> HistoryRevisions(const QString& document)
{
    QList<TFileRevision> out;
    const QString name = QFileInfo(document).fileName();
    if (name.isEmpty())
        return out;
    const QDir folder(HistoryFolder(document));
    // The escaped name keeps other files' copies out, and the 1 to 9 digits always fit an int.
    // "a.txt.~12~" gives 12, while "a.txt.bak" and "a.txt.old.~1~" are skipped.
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(name) + QStringLiteral("\\.~(\\d{1,9})~$"));
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = pattern.match(info.fileName());
        if (!m.hasMatch())
            continue;
        TFileRevision r;
        r.Path = info.absoluteFilePath();
        r.Number = m.captured(1).toInt();
        r.Modified = info.lastModified();
        r.Size = info.size();
        out << r;
    }
    std::sort(out.begin(), out.end(), [](const TFileRevision& a, const TFileRevision& b) { return a.Number > b.Number; });
    return out;
}

QString RevisionCountText(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" revision found") : QStringLiteral(" revisions found"));
}

QString RevisionTimeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}
