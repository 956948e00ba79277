// Crash recovery, the writing side: while documents are open, a timer copies the text of every
// modified document into this instance's own recovery folder and writes the index of all open
// documents; a clean shutdown removes the folder. The folder is named by a number, created by
// this instance alone, and holds a lock for as long as the instance runs, so a folder whose lock
// is free was left behind by a run that ended abnormally.
#pragma once

#include "core/files/recovery_files.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <thread>

class QLockFile;
class TMainHost;

class TRecoveryFeature : public QObject
{
    Q_OBJECT
public:
    explicit TRecoveryFeature(TMainHost& host);
    ~TRecoveryFeature() override;

    static TRecoveryFeature* Of(const QObject* window);
    static QString LockFileName();

    // The timer's interval and whether it runs, from the settings ("Recover", "RecoverInterval").
    void ApplyOptions();
    // One recovery save: snapshots the modified documents here and writes them on a worker.
    // Does nothing while no document is open, or while the previous write is still running.
    void SaveNow();
    // Waits for a write that is running (tests, and before the folder is removed).
    void WaitForWrite();
    // This instance's folder; empty before the first save.
    QString Folder() const { return FFolder; }
    // The clean shutdown: the folder and its lock go.
    void RemoveFolder();

    // At start-up: the first folder left behind by a run that ended abnormally (one whose lock no
    // running instance holds) is offered: its modified texts in the "Quillory Recovered Files"
    // dialog, or the question whether to reopen the documents that were open. The folder is
    // removed afterwards, so it is offered once. Returns whether the automatic workspace may
    // still be restored (nothing was offered).
    bool RestoreAtStartUp();
    // The strip texts of recovered documents.
    static QString RecoveredStripText(const QString& fileName);
    static QString RecoveredUnsavedStripText(const QString& fileName);

Q_SIGNALS:
    // A write finished (ok or not); error is empty when it succeeded.
    void Written(const QString& error);

private:
    bool EnsureFolder();
    bool RestoreFolder(const QString& folder);
    // Opens one recovered text; false (and why) when its copy cannot be read.
    bool RecoverEntry(const QString& copy, const QString& document, QString* error);
    void WriteDone(const TRecoveryWrite& result, const QList<qint64>& handles, const QList<quint64>& versions);
    // Copies the texts of the documents still waiting, a few milliseconds' worth at a time (all of
    // them when all is set), then starts the write.
    void SnapshotSlice(bool all);
    void StartWrite();

    TMainHost& FHost;
    QTimer FTimer;
    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
    std::thread FWorker;
    bool FWriting = false;
    // Per document handle: the copy written last time and the text version it holds.
    struct TCopy {
        QString Path;
        quint64 Version = 0;
    };
    QHash<qint64, TCopy> FCopies;
    // The save under way: the documents whose texts are still to be copied, and those copied.
    struct TSnapshot {
        bool Active = false;
        QList<qint64> Pending;
        QList<TRecoveryDocument> Documents;
        QList<qint64> Handles;
        QList<quint64> Versions;
    };
    TSnapshot FSnapshot;
};
