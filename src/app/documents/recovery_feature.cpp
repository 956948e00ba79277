/*
 * Keeps crash-recovery copies of the open documents and offers them at the next start. A timer,
 * started or stopped by ApplyOptions, calls SaveNow, which claims a locked per-process folder and
 * begins a snapshot. SnapshotSlice copies the texts on the UI thread in time-boxed slices, and
 * StartWrite hands the snapshot to a worker thread whose result comes back as a queued WriteDone.
 * WriteDone remembers which copy file matches which text version, so an unchanged document's copy
 * is kept instead of rewritten. At start-up, RestoreAtStartUp looks for a folder whose lock is
 * free, and RestoreFolder offers its texts or its workspace, then either removes the folder or
 * keeps it with a warning.
 */
#include "app/documents/recovery_feature.h"

#include "app/documents/frm_editor.h"
#include "app/documents/frm_recovered_files.h"
#include "app/editor/editor_control.h"
#include "app/host/main_host.h"
#include "app/ui/task_dialog.h"
#include "core/files/data_folders.h"
#include "core/files/recovery_files.h"
#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

// Parented to the host window, so Of finds it as a direct child under this object name.
TRecoveryFeature::TRecoveryFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    setObjectName(QStringLiteral("RecoveryFeature"));
    connect(&FTimer, &QTimer::timeout, this, &TRecoveryFeature::SaveNow);
    ApplyOptions();
}

TRecoveryFeature::~TRecoveryFeature()
{
    // Joining here means the worker thread never outlives the feature.
    WaitForWrite();
}

TRecoveryFeature* TRecoveryFeature::Of(const QObject* window)
{
    return window ? window->findChild<TRecoveryFeature*>(QStringLiteral("RecoveryFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString TRecoveryFeature::LockFileName()
{
    return QStringLiteral("Instance.lock");
}

void TRecoveryFeature::ApplyOptions()
{
    const TAppOptions& options = FHost.AppOptions();
    if (!options.Recover) {
        FTimer.stop();
        return;
    }
    // Intervals below one second are raised to 1000 ms. The timer restarts only if its interval
    // changed, so reapplying the same options does not reset the countdown.
    const int interval = std::max(1000, options.RecoverInterval);
    if (!FTimer.isActive() || FTimer.interval() != interval)
        FTimer.start(interval);
}

bool TRecoveryFeature::EnsureFolder()
{
    // The folder is reused while it exists; if it was deleted, the code below recreates the same
    // path and takes a fresh lock.
    if (!FFolder.isEmpty() && QFileInfo(FFolder).isDir())
        return true;
    const QString root = FHost.Folders().DataFolder + QStringLiteral("Recover/");
    if (!QDir().mkpath(root))
        return false;
    if (FFolder.isEmpty()) {
        // A number no other folder has: a left-behind folder of an earlier run with the same
        // process number is never taken over (it waits for the next start to offer it).
        for (qint64 number = QCoreApplication::applicationPid();; ++number) {
            const QString candidate = root + QString::number(number);
            if (QDir().mkdir(candidate)) {
                FFolder = candidate;
                break;
            }
            // If mkdir fails on an existing name, another folder holds that number and the next
            // one is tried; if it fails on a missing name, the loop ends instead of counting on
            // forever.
            if (!QFileInfo::exists(candidate))
                return false; // the root itself cannot be written
        }
    } else if (!QDir().mkpath(FFolder)) {
        return false;
    }
    FLock = std::make_unique<QLockFile>(FFolder + QLatin1Char('/') + LockFileName());
    // Age alone never makes this lock stale, so another holder's lock is not taken over just
    // because it is old.
    FLock->setStaleLockTime(0);
    // tryLock(0) does not wait; if it fails, the lock object is dropped and this tick saves
    // nothing.
    if (!FLock->tryLock(0)) {
        FLock.reset();
        return false;
    }
    return true;
}

void TRecoveryFeature::SaveNow()
{
    if (FWriting || FSnapshot.Active || FHost.Exiting())
        return;
    // Pending events, such as a close or an exit, are handled first, which is why the frame count
    // and the exit flag are checked again after this call.
    QCoreApplication::processEvents();
    if (FHost.FrameCount() == 0 || FHost.Exiting())
        return; // the folder keeps what the last save wrote
    if (!EnsureFolder())
        return;
    // The new snapshot lists every frame's handle now; each slice looks its frames up again by
    // handle, because frames can close between slices.
    FSnapshot = TSnapshot();
    FSnapshot.Active = true;
    for (int i = 0; i < FHost.FrameCount(); ++i)
        FSnapshot.Pending << FHost.FrameAt(i)->Handle();
    SnapshotSlice(false);
}

void TRecoveryFeature::SnapshotSlice(bool all)
{
    // Texts are copied a few at a time between the window's other work, so that a tick over many
    // large documents never holds up typing; each document's copy is whole and consistent.
    constexpr qint64 SliceNs = 4'000'000;
    if (!FSnapshot.Active)
        return;
    QElapsedTimer clock;
    clock.start();
    while (!FSnapshot.Pending.isEmpty()) {
        if (!all && clock.nsecsElapsed() >= SliceNs) {
            QTimer::singleShot(0, this, [this] { SnapshotSlice(false); });
            return;
        }
        TFrmEditor* frame = FHost.FrameByHandle(FSnapshot.Pending.takeFirst());
        if (!frame)
            continue; // closed meanwhile: nothing of it is left to recover
        TEditorControl* editor = frame->Editor();
        TRecoveryDocument d;
        d.Modified = editor->Modified();
        // A document has a file only if it has a path and that file existed. A modified document
        // without one is recorded as RecoveryUnsaved; an unmodified one is recorded under its
        // display name.
        const bool hasFile = !frame->State().Document.isEmpty() && frame->State().FileExisted;
        d.Document = d.Modified && !hasFile ? RecoveryUnsaved
                     : hasFile             ? QDir::toNativeSeparators(frame->State().Document)
                                           : frame->DisplayName();
        if (d.Modified) {
            const TCopy copy = FCopies.value(frame->Handle());
            // If the last good write left a copy of this frame at the same text version, that file
            // is kept instead of copying the text again. Unmodified documents carry no text, only
            // their entry.
            if (!copy.Path.isEmpty() && copy.Version == editor->TextVersion()) {
                d.KeepCopy = copy.Path;
            } else {
                const QByteArrayView text = editor->Utf8Text();
                d.Utf8 = QByteArray(text.data(), text.size());
                d.Encoding = frame->State().Encoding;
            }
        }
        FSnapshot.Documents << d;
        FSnapshot.Handles << frame->Handle();
        FSnapshot.Versions << editor->TextVersion();
    }
    FSnapshot.Active = false;
    // Empty only when every listed frame closed meanwhile; no write starts, and FWriting stays
    // false.
    if (FSnapshot.Documents.isEmpty())
        return;
    StartWrite();
}

void TRecoveryFeature::StartWrite()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const QString when = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                         + locale.toString(now.time(), QLocale::LongFormat);
    // A joinable std::thread must be joined before it is assigned a new thread, or the program
    // terminates.
    if (FWorker.joinable())
        FWorker.join();
    FWriting = true;
    const QString folder = FFolder;
    const QStringList keep{LockFileName()};
    const QPointer<TRecoveryFeature> self(this);
    // std::exchange moves the lists into the thread and leaves them empty for the next snapshot;
    // the worker owns everything it uses by value.
    FWorker = std::thread([self, folder, documents = std::exchange(FSnapshot.Documents, {}), when, keep,
                           handles = std::exchange(FSnapshot.Handles, {}), versions = std::exchange(FSnapshot.Versions, {})] {
        const TRecoveryWrite result = WriteRecoveryFolder(folder, documents, when, keep);
        // The result is posted back to this object's thread, and the QPointer check drops it if
        // the feature is gone by then.
        QMetaObject::invokeMethod(
            self.data(), [self, result, handles, versions] {
                if (self)
                    self->WriteDone(result, handles, versions);
            },
            Qt::QueuedConnection);
    });
}

void TRecoveryFeature::WriteDone(const TRecoveryWrite& result, const QList<qint64>& handles, const QList<quint64>& versions)
{
    if (FWorker.joinable())
        FWorker.join();
    FWriting = false;
    // A failed write keeps the copies of the last good one; the next one copies every text afresh.
    FCopies.clear();
    if (result.Ok) {
        // Copies pair with handles by index, bounded by the shorter list. An empty path is not
        // remembered, so that document is copied afresh next time.
        for (qsizetype i = 0; i < handles.size() && i < result.Copies.size(); ++i) {
            if (!result.Copies[i].isEmpty())
                FCopies.insert(handles[i], TCopy{result.Copies[i], versions[i]});
        }
    }
    // An empty string means success; a failure that carries no message reports "error", so
    // listeners can still tell it failed.
    Q_EMIT Written(result.Ok ? QString() : (result.Error.isEmpty() ? QStringLiteral("error") : result.Error));
}

void TRecoveryFeature::WaitForWrite()
{
    // A snapshot under way is finished first, so that its write is the one waited for.
    SnapshotSlice(true);
    if (FWorker.joinable())
        FWorker.join();
    // The result's queued call still arrives; a later save must not wait for it.
    FWriting = false;
}

void TRecoveryFeature::RemoveFolder()
{
    FSnapshot = TSnapshot(); // nothing is left to write into a folder that goes
    WaitForWrite();
    if (FFolder.isEmpty())
        return;
    // The lock file lives inside the folder, so it is released before removal. FFolder keeps its
    // path, so the next save recreates the same folder.
    FLock.reset();
    RemoveRecoveryFolder(FFolder);
    FCopies.clear();
}

QString TRecoveryFeature::RecoveredStripText(const QString& fileName)
{
    // The file name is HTML-escaped so that characters such as < or & cannot break the markup;
    // "reload" and "compare" are the link targets the strip receives.
    return QStringLiteral("<b>") + fileName.toHtmlEscaped()
           + QStringLiteral("</b> have been recovered. You can <a href=\"reload\">reload</a> it or "
                            "<a href=\"compare\">compare</a> to see the difference to the original file.");
}

QString TRecoveryFeature::RecoveredUnsavedStripText(const QString& fileName)
{
    // An empty name, used for a never-saved document, reads as "This file".
    return (fileName.isEmpty() ? QStringLiteral("This file") : QStringLiteral("<b>") + fileName.toHtmlEscaped() + QStringLiteral("</b>"))
           + QStringLiteral(" have been recovered. It was not saved or the original file cannot be found.");
}

bool TRecoveryFeature::RestoreAtStartUp()
{
    if (!FHost.AppOptions().Recover)
        return true;
    const QString root = FHost.Folders().DataFolder + QStringLiteral("Recover/");
    // Hidden folders are included, and the list is unsorted, so when several folders are left
    // behind, the file system's order decides which comes first.
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : names) {
        bool number = false;
        // Only names that parse as a number count; the instance's own folder and folders without
        // an index are skipped.
        name.toLongLong(&number);
        const QString folder = root + name;
        if (!number || folder == FFolder || !QFileInfo::exists(folder + QLatin1Char('/') + RecoveryIndexName))
            continue;
        // A running instance holds its folder's lock; a folder whose lock is free was left behind.
        QLockFile lock(folder + QLatin1Char('/') + LockFileName());
        lock.setStaleLockTime(0);
        // A running instance holds its folder's lock, so tryLock fails there and the folder is
        // passed over.
        if (!lock.tryLock(0))
            continue;
        const bool offered = RestoreFolder(folder);
        lock.unlock();
        // Only the first free folder is handled per start; the result is false when the user was
        // asked something and true when nothing was offered.
        return !offered;
    }
    return true;
}

bool TRecoveryFeature::RestoreFolder(const QString& folder)
{
    const QString prefix = folder + QLatin1Char('/');
    const bool doRestore = QFileInfo::exists(prefix + RecoveryDoRestoreName);
    QFile indexFile(prefix + RecoveryIndexName);
    const TRecoveryIndex index = indexFile.open(QIODevice::ReadOnly) ? ReadRecoveryIndex(indexFile.readAll()) : TRecoveryIndex{{}, {1}};
    indexFile.close();
    QList<TRecoveryIndexEntry> recover;
    QStringList reopen;
    for (const TRecoveryIndexEntry& e : index.Entries) {
        // Modified entries have recovered text to offer. Unmodified ones are only reopened if
        // their file still exists, and are dropped otherwise.
        if (e.Modified())
            recover << e;
        else if (QFileInfo::exists(e.Document))
            reopen << e.Document;
    }
    QStringList problems;
    if (!index.BadLines.isEmpty()) {
        QStringList numbers;
        for (int line : index.BadLines)
            numbers << QString::number(line);
        problems << QStringLiteral("Lines %1 of \"%2\" could not be read.").arg(numbers.join(QStringLiteral(", ")), RecoveryIndexName);
    }
    bool offered = false;
    // Copies listed without the flag (a write cut short by an older version) are offered all the
    // same: they are never removed unseen.
    if (doRestore || !recover.isEmpty()) {
        offered = true;
        // The splash screen closes first, so the modal dialog is not shown alongside it.
        FHost.CloseSplash();
        TFrmRecoveredFiles dialog(FHost.HostWindow());
        for (const TRecoveryIndexEntry& e : std::as_const(recover))
            dialog.AddEntry(e.Document, e.When);
        if (dialog.Run()) {
            for (int i = 0; i < recover.size(); ++i) {
                QString error;
                // Dialog rows match recover by index because they were added in that order. Each
                // failure adds its message and recovery continues with the rest.
                if (dialog.IsChecked(i) && !RecoverEntry(recover[i].First, recover[i].Document, &error))
                    problems << error;
            }
            if (dialog.RestoreWorkspace())
                for (const QString& path : std::as_const(reopen))
                    FHost.LoadFile(path, false);
        }
    } else if (!reopen.isEmpty()) {
        offered = true;
        TTaskDialogInfo spec;
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("Quillory encountered a problem and was unexpectedly shutdown. We are sorry for this inconvenience");
        spec.Content = QStringLiteral("Do you wish to restore last known workspace?");
        spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
        spec.CancelButton = tbNo;
        if (TDialogService::Ask(spec, FHost.HostWindow()).Button == tbYes)
            for (const QString& path : std::as_const(reopen))
                FHost.LoadFile(path, false);
    }
    if (problems.isEmpty()) {
        // With no problems, the folder is removed even when the user declined or left entries
        // unchecked.
        RemoveRecoveryFolder(folder);
    } else {
        // What could not be read stays where it is, for the user to look at; the folder is not
        // offered again.
        QFile::rename(prefix + RecoveryIndexName, prefix + QStringLiteral("Index.unread"));
        TDialogService::ShowMessage(tiWarning, QStringLiteral("Not everything could be recovered"),
                                    problems.join(QLatin1Char('\n')) + QStringLiteral("\nThe recovery files are kept in \"")
                                        + QDir::toNativeSeparators(folder) + QStringLiteral("\"."),
                                    FHost.HostWindow());
    }
    return offered;
}

bool TRecoveryFeature::RecoverEntry(const QString& copy, const QString& document, QString* error)
{
    QFile file(QDir::fromNativeSeparators(copy));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The recovered text of \"%1\" could not be read: %2").arg(document, file.errorString());
        return false;
    }
    const QString text = RecoveryCopyText(file.readAll());
    // A document whose file still exists is loaded into its own frame and its text replaced; any
    // other document gets a new frame.
    const bool hasFile = document != RecoveryUnsaved && QFileInfo::exists(document);
    TFrmEditor* frame = nullptr;
    if (hasFile && FHost.LoadFile(document, false))
        frame = FHost.CurrentFrame();
    if (!frame)
        frame = FHost.CreateFrame(true);
    if (!frame) {
        *error = QStringLiteral("No document could be made for the recovered text of \"%1\".").arg(document);
        return false;
    }
    TEditorControl* editor = frame->Editor();
    // One step: Undo brings back the file's text.
    editor->BeginUndoAction();
    editor->ReplaceRange(0, editor->TextLength(), text);
    editor->EndUndoAction();
    // Marked modified because the text differs from the file; the change marks are cleared so the
    // whole replaced text is not flagged as changed.
    editor->SetModified(true);
    editor->ClearLineMarks(lmChanged);
    // The reload/compare strip appears only when the frame shows that exact file; an unsaved
    // document, a missing file or a new frame gets the plain notice.
    if (hasFile && frame->State().Document == document)
        frame->ShowWarning(RecoveredStripText(QFileInfo(document).fileName()), fwRecovered);
    else
        frame->ShowWarning(RecoveredUnsavedStripText(document == RecoveryUnsaved ? QString() : QFileInfo(document).fileName()),
                           fwRecoveredUnsaved);
    return true;
}
