// The revisions the "Full History" backup keeps of a file: the copies "<name>.~N~" in the
// "__history" folder beside it. Lists and names them; never writes or deletes.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct TFileRevision
{
    QString Path;
    int Number = 0;       // N of "<name>.~N~"
    QDateTime Modified;
    qint64 Size = 0;
};

// The revisions of a file, newest (largest number) first; empty when there are none.
QList<TFileRevision> HistoryRevisions(const QString& document);
// "1 revision found" or N + " revisions found".
QString RevisionCountText(int count);
// "dd/mm/yyyy HH:NN:SS" of a revision's time.
QString RevisionTimeText(const QDateTime& time);
