// Changes other programs make to the files of open documents: checked whenever the program
// becomes active (and when a watched file changes while it is), reported in one "Reload modified
// files" dialog or, in silent mode, as warning strips; files that are gone are offered for
// restoring.
#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>

class QFileSystemWatcher;
class TFrmEditor;
class TMainHost;

class TFileChangeFeature : public QObject
{
    Q_OBJECT
public:
    explicit TFileChangeFeature(TMainHost& host);
    ~TFileChangeFeature() override;

    static TFileChangeFeature* Of(const QObject* window);

    // Compares every document's remembered file time with the file's: the check that runs on
    // activation. Does nothing while an earlier check's dialog is open or the program exits.
    void CheckChangedFiles();
    // The "Show All" link: every document with a visible change strip into one dialog.
    void ShowAllModifiedFiles();
    // A document's file is gone: a strip in silent mode, else the restore question when the
    // document is the current one (others ask when they are next shown).
    void FileGone(TFrmEditor* frame);
    // Writes the document to its original path, making the folders that are missing.
    bool RestoreFile(TFrmEditor* frame);

    // The strip texts.
    static QString ChangedStripText(const TFrmEditor* frame);
    static QString GoneStripText(const TFrmEditor* frame);
    static QString MonitoredStripText(const TFrmEditor* frame);

    // The paths watched for changes now (the open documents' files).
    QStringList WatchedFiles() const;

    // Automatic reload of one document: every intervalMs its file is checked and, when it
    // changed, read again; in log mode only what was appended is read when the start of the file
    // is unchanged, and the caret follows the end. A document with unsaved changes is never
    // reloaded over them: its automatic reload pauses and says why.
    void SetAutoReload(TFrmEditor* frame, bool on, int intervalMs = 3000, bool logMode = true);
    // One tick of a document's timer (tests call it instead of waiting).
    void AutoReloadTick(TFrmEditor* frame);

Q_SIGNALS:
    // A line for the output panel: a followed document was reloaded.
    void OutputLine(const QString& line);

private:
    void FrameCreated(TFrmEditor* frame);
    void FrameActivated(TFrmEditor* frame);
    void WarningLink(TFrmEditor* frame, const QString& link);
    void ReloadFromStrip(TFrmEditor* frame);
    void CompareWithSaved(TFrmEditor* frame);
    // Runs the dialog over the given documents; reloads the checked ones.
    void AskReload(const QList<TFrmEditor*>& frames);
    void UpdateWatches();
    // Many frames come and go at once (a session of hundreds of files): the watches follow once.
    void UpdateWatchesSoon();
    // The restore question for a file that is gone; No (or a failed restore) leaves the strip.
    void AskRestore(TFrmEditor* frame, const QString& name, const QString& question);
    void ToggleAutoReload();
    void TogglePause();
    void SyncAutoReloadCommands();
    // Adds what was appended to the file to the document.
    enum TFollow { flReadWhole, flNothingNew, flAppended };
    // How many bytes of the file the document's text stands for when its UTF-8 text is the file's
    // bytes (UTF-8, and ANSI while plain ASCII); -1 for encodings where it never is.
    static qint64 FileBytesHeld(const TFrmEditor* frame);
    TFollow FollowAppended(TFrmEditor* frame, const QDateTime& modified);
    void FileChangedOnDisk(const QString& path);

    TMainHost& FHost;
    bool FChecking = false;
    // Documents whose file went while they were not the current one: they ask when shown.
    QSet<qint64> FGonePending;
    QFileSystemWatcher* FWatcher;
    // Changes that arrive in a burst (a checkout) are checked once.
    QTimer FSettle;
    // Documents that follow their file read what was written soon after the watcher says so,
    // without waiting for their timer.
    QSet<qint64> FFollowDue;
    QTimer FFollowSoon;
    QTimer FWatchesSoon;
};
