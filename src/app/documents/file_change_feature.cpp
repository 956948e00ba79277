/*
 * Watches the files of open frames on disk and reacts when they change or disappear. A
 * QFileSystemWatcher holds the paths of existing documents; UpdateWatches rebuilds that set on a
 * zero-delay timer after a frame is created, saved or destroyed. Change signals feed automatic
 * reload and restart a settle timer, which resets the watches and, while the application is
 * active, runs CheckChangedFiles; that check also runs whenever the application becomes active.
 * The check compares each loaded document's file time with the times the frame holds, then shows a
 * strip or asks through the reload dialog. A missing file goes to FileGone, which waits until its
 * frame is current before asking. Automatic reload runs on a timer owned by the frame and either
 * reads the whole file or, in log mode, appends only the bytes added to its end.
 */
#include "app/documents/file_change_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/documents/frm_reload_every.h"
#include "app/documents/frm_reload_files.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/ui/task_dialog.h"
#include "core/files/file_names.h"
#include "core/files/text_file.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>

namespace {

// The strip's subject: the file's name in bold, or "This file" for a document that never had one.
QString Subject(const TFrmEditor* frame)
{
    // A document that never existed on disk gets the plain subject. For the others the file name
    // is HTML-escaped, because the strip is rich text carrying links.
    if (!frame->State().FileExisted)
        return QStringLiteral("This file");
    return QStringLiteral("<b>") + QFileInfo(frame->State().Document).fileName().toHtmlEscaped() + QStringLiteral("</b>");
}

} // namespace

TFileChangeFeature::TFileChangeFeature(TMainHost& host)
    : QObject(host.HostWindow()), FHost(host), FWatcher(new QFileSystemWatcher(this))
{
    setObjectName(QStringLiteral("FileChangeFeature"));
    TDocumentsService* documents = host.DocumentsService();
    connect(documents, &TDocumentsService::FrameCreated, this, &TFileChangeFeature::FrameCreated);
    connect(documents, &TDocumentsService::FrameActivated, this, &TFileChangeFeature::FrameActivated);
    connect(documents, &TDocumentsService::FrameSaved, this, &TFileChangeFeature::UpdateWatchesSoon);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The check is queued so it runs after the state change has been handled, and it is
        // skipped until the host reports it is ready.
        if (state == Qt::ApplicationActive && FHost.AppReady())
            QMetaObject::invokeMethod(this, &TFileChangeFeature::CheckChangedFiles, Qt::QueuedConnection);
    });
    host.Commands()->SetHandler("CmdReloadEvery", [this] { ToggleAutoReload(); });
    host.Commands()->SetHandler("CmdPauseAutoReload", [this] { TogglePause(); });
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TFileChangeFeature::FileChangedOnDisk);
    FFollowSoon.setSingleShot(true);
    // Change signals arrive in bursts: frames due for a follow gather in FFollowDue and are served
    // once after 20 ms, each frame ticked once however many signals came.
    FFollowSoon.setInterval(20);
    connect(&FFollowSoon, &QTimer::timeout, this, [this] {
        // The set is swapped out before ticking, so a frame that becomes due during the ticks
        // starts a new round. A frame closed in the meantime comes back null from FrameByHandle,
        // and AutoReloadTick ignores it.
        const QSet<qint64> due = std::exchange(FFollowDue, {});
        for (qint64 handle : due)
            AutoReloadTick(FHost.FrameByHandle(handle));
    });
    FWatchesSoon.setSingleShot(true);
    // A zero delay folds several requests made in one event loop pass into one UpdateWatches.
    FWatchesSoon.setInterval(0);
    connect(&FWatchesSoon, &QTimer::timeout, this, &TFileChangeFeature::UpdateWatches);
    FSettle.setSingleShot(true);
    // FSettle restarts on every change signal, so it fires 200 ms after the last signal of a
    // burst.
    FSettle.setInterval(200);
    connect(&FSettle, &QTimer::timeout, this, [this] {
        UpdateWatches();
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            CheckChangedFiles();
    });
}

TFileChangeFeature::~TFileChangeFeature() = default;

TFileChangeFeature* TFileChangeFeature::Of(const QObject* window)
{
    return window ? window->findChild<TFileChangeFeature*>(QStringLiteral("FileChangeFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString TFileChangeFeature::ChangedStripText(const TFrmEditor* frame)
{
    // The link targets reload, compare and showall, like restore in GoneStripText, are the strings
    // WarningLink dispatches on.
    return Subject(frame)
           + QStringLiteral(" have been modified outside Quillory. You can <a href=\"reload\">reload</a> it or "
                            "<a href=\"compare\">compare</a> to see the differences. "
                            "&nbsp;&nbsp;<a href=\"showall\">Show All</a>");
}

QString TFileChangeFeature::GoneStripText(const TFrmEditor* frame)
{
    return Subject(frame)
           + QStringLiteral(" has been moved or deleted. You can <a href=\"restore\">restore</a> it to the original location.");
}

QString TFileChangeFeature::MonitoredStripText(const TFrmEditor* frame)
{
    return Subject(frame)
           + QStringLiteral(" is beeing monitored. Any changes will be discarded if the file has been modified outside Quillory.");
}

void TFileChangeFeature::FrameCreated(TFrmEditor* frame)
{
    // Links in the frame's warning strip come back through WarningLink. Destroying the frame
    // schedules a rebuild of the watches so its file is no longer watched.
    connect(frame, &TFrmEditor::WarningLinkActivated, this, &TFileChangeFeature::WarningLink);
    connect(frame, &QObject::destroyed, this, &TFileChangeFeature::UpdateWatchesSoon);
    UpdateWatchesSoon();
}

void TFileChangeFeature::UpdateWatchesSoon()
{
    FWatchesSoon.start();
}

void TFileChangeFeature::FrameActivated(TFrmEditor* frame)
{
    // Commands are synced to the new current frame first. A frame whose file vanished while it was
    // in the background is asked about only now.
    SyncAutoReloadCommands();
    if (!FGonePending.contains(frame->Handle()))
        return;
    const qint64 handle = frame->Handle();
    // After the activation has finished: the question may open a dialog.
    QMetaObject::invokeMethod(this, [this, handle] {
        TFrmEditor* gone = FHost.FrameByHandle(handle);
        if (gone && gone == FHost.CurrentFrame())
            FileGone(gone);
    }, Qt::QueuedConnection);
}

QStringList TFileChangeFeature::WatchedFiles() const
{
    return FWatcher->files();
}

void TFileChangeFeature::UpdateWatches()
{
    // Builds the set of paths that should be watched and applies only the difference, so watches
    // that stay wanted are left in place. For example, watched {a, b} and wanted {b, c} remove a
    // and add c.
    QSet<QString> wanted;
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        const TFrameState& state = FHost.FrameAt(i)->State();
        // Missing files are left out; they are added at a later update once the file exists again.
        if (state.FileExisted && QFileInfo::exists(state.Document))
            wanted.insert(state.Document);
    }
    const QStringList watchedList = FWatcher->files();
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    const QStringList gone((watched - wanted).values());
    if (!gone.isEmpty())
        FWatcher->removePaths(gone);
    const QStringList added((wanted - watched).values());
    if (!added.isEmpty())
        FWatcher->addPaths(added);
}

void TFileChangeFeature::FileChangedOnDisk(const QString& path)
{
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        TFrmEditor* frame = FHost.FrameAt(i);
        // Only frames following this path with automatic reload on and not paused are queued here;
        // all others are handled by CheckChangedFiles.
        if (frame->State().bAutoReload && !frame->State().bAutoReloadPaused && frame->State().Document == path) {
            FFollowDue.insert(frame->Handle());
            if (!FFollowSoon.isActive())
                FFollowSoon.start();
        }
    }
    // A save through a rename replaces the file: the watch goes with the old one and is set again
    // on the new one once the burst of changes settled.
    FSettle.start();
}

void TFileChangeFeature::CheckChangedFiles()
{
    // FChecking stops a nested call while a check, including its dialogs, is still running.
    if (FChecking || FHost.Exiting() || FHost.FrameCount() == 0)
        return;
    const TAppOptions& options = FHost.AppOptions();
    if (!options.DetectFileChange)
        return;
    FChecking = true;
    // Handles are collected first and each frame is looked up again, because a question about a
    // missing file can run while the loop is under way.
    QList<qint64> handles;
    for (int i = 0; i < FHost.FrameCount(); ++i)
        handles << FHost.FrameAt(i)->Handle();
    QList<TFrmEditor*> changed;
    for (qint64 handle : std::as_const(handles)) {
        if (FHost.Exiting())
            break;
        TFrmEditor* frame = FHost.FrameByHandle(handle);
        if (!frame)
            continue;
        const TFrameState& state = frame->State();
        // A document whose text is not read yet reads the file as it is when shown.
        if (!state.FileExisted || !state.LoadedText)
            continue;
        const QFileInfo info(state.Document);
        if (!info.exists()) {
            FileGone(frame);
            continue;
        }
        // The file exists, so any deferred question about its absence is dropped.
        FGonePending.remove(handle);
        // Frames that ignore the file time, or follow it with automatic reload, are not reported
        // here.
        if (state.bIgnoreDataDos || state.bAutoReload)
            continue;
        const QDateTime modified = info.lastModified();
        // A change is reported once per time stamp: a time equal to the loaded one or to the one
        // already reported is skipped.
        if (modified == state.DataDos || modified == state.ReportedDataDos)
            continue;
        frame->MarkChangeReported(modified);
        // Silent mode shows a strip for each frame; otherwise the changed frames are gathered and
        // asked about together in one dialog.
        if (options.DetectFileChangeSilent)
            frame->ShowWarning(ChangedStripText(frame), fwFileChanged);
        else
            changed << frame;
    }
    if (!changed.isEmpty() && !FHost.Exiting())
        AskReload(changed);
    FChecking = false;
}

void TFileChangeFeature::AskReload(const QList<TFrmEditor*>& frames)
{
    QWidget* window = FHost.HostWindow();
    TFrmReloadFiles dialog(FHost.SettingsFileName(), window);
    for (TFrmEditor* frame : frames)
        dialog.AddEntry(frame->Handle(), frame->State().Document, frame->Editor()->Modified());
    connect(&dialog, &TFrmReloadFiles::CompareRequested, this, [this](qint64 handle) {
        if (TFrmEditor* frame = FHost.FrameByHandle(handle))
            CompareWithSaved(frame);
    });
    // The window is restored and brought to the front so the question is visible.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    const bool reload = dialog.Run();
    const QList<qint64> checked = dialog.CheckedHandles();
    // Frames are looked up by handle again after the dialog. Only checked ones reload, and only
    // when Run returned true.
    if (reload) {
        for (qint64 handle : checked)
            if (TFrmEditor* frame = FHost.FrameByHandle(handle))
                FHost.DocumentsService()->ReloadFrame(frame, false);
    }
    if (TFrmEditor* current = FHost.CurrentFrame())
        FHost.RefreshFrame(current);
}

void TFileChangeFeature::ShowAllModifiedFiles()
{
    QList<TFrmEditor*> frames;
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        TFrmEditor* frame = FHost.FrameAt(i);
        // Only frames showing the changed strip whose file still exists are gathered. Their strips
        // are hidden because the dialog now asks about them.
        if (frame->Warning() == fwFileChanged && QFileInfo::exists(frame->State().Document)) {
            frame->HideWarning();
            frames << frame;
        }
    }
    if (!frames.isEmpty())
        AskReload(frames);
}

void TFileChangeFeature::FileGone(TFrmEditor* frame)
{
    const qint64 handle = frame->Handle();
    // Silent mode only shows the strip, once, and never asks.
    if (FHost.AppOptions().DetectFileChangeSilent) {
        if (frame->Warning() != fwFileGone)
            frame->ShowWarning(GoneStripText(frame), fwFileGone);
        return;
    }
    // A background frame is remembered and asked about when FrameActivated sees it become current.
    if (frame != FHost.CurrentFrame()) {
        FGonePending.insert(handle);
        return;
    }
    // Asked once for this absence; a file that comes back and goes again asks again.
    FGonePending.remove(handle);
    // A frame already showing the gone strip has had its question, so no second dialog opens.
    if (frame->Warning() == fwFileGone)
        return;
    AskRestore(frame, frame->DisplayName(), QStringLiteral("Do you want to restore it?"));
}

void TFileChangeFeature::AskRestore(TFrmEditor* frame, const QString& name, const QString& question)
{
    TTaskDialogInfo spec;
    spec.Icon = tiWarning;
    spec.MainText = QStringLiteral("The file ") + Quoted(name) + QStringLiteral(" has been deleted or moved");
    spec.Content = question;
    spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    spec.CancelButton = tbNo;
    // The guard becomes null if the frame is destroyed while the dialog is open, and then the
    // frame is not touched.
    const QPointer<TFrmEditor> guard(frame);
    const bool restore = TDialogService::Ask(spec, FHost.HostWindow()).Button == tbYes;
    if (!guard)
        return;
    // Declining, or a restore that fails, leaves the gone strip with its restore link.
    if (!restore || !RestoreFile(frame))
        frame->ShowWarning(GoneStripText(frame), fwFileGone);
}

bool TFileChangeFeature::RestoreFile(TFrmEditor* frame)
{
    // Restores the file by saving the document's text back to its old path, creating missing
    // folders first, and returns false on failure.
    const QString path = frame->State().Document;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Failed to save ") + Quoted(path),
                                    QStringLiteral("The folder ") + Quoted(folder) + QStringLiteral(" could not be made."),
                                    FHost.HostWindow());
        return false;
    }
    if (!FHost.DocumentsService()->SaveFrameFile(frame, path, false))
        return false;
    frame->HideWarning();
    FGonePending.remove(frame->Handle());
    // The restored file is watched again on the next update.
    UpdateWatchesSoon();
    FHost.RefreshFrame(frame);
    return true;
}

void TFileChangeFeature::WarningLink(TFrmEditor* frame, const QString& link)
{
    if (link == QLatin1String("reload"))
        ReloadFromStrip(frame);
    else if (link == QLatin1String("compare"))
        CompareWithSaved(frame);
    else if (link == QLatin1String("restore"))
        RestoreFile(frame);
    else if (link == QLatin1String("showall"))
        ShowAllModifiedFiles();
}

void TFileChangeFeature::ReloadFromStrip(TFrmEditor* frame)
{
    const QPointer<TFrmEditor> guard(frame);
    // The user is asked only when there are unsaved edits; the guard covers the frame closing
    // during the dialog.
    if (frame->Editor()->Modified()) {
        TTaskDialogInfo spec;
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("Do you want to reload the file ") + Quoted(frame->DisplayName()) + QLatin1Char('?');
        spec.Content = QStringLiteral("Changes made to the document will be lost.");
        spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
        spec.CancelButton = tbNo;
        if (TDialogService::Ask(spec, FHost.HostWindow()).Button != tbYes || !guard)
            return;
    }
    // If the file has gone by now, the reload link turns into the restore question.
    if (QFileInfo::exists(frame->State().Document)) {
        if (FHost.DocumentsService()->ReloadFrame(frame, false) && guard)
            frame->HideWarning();
        return;
    }
    AskRestore(frame, frame->State().Document, QStringLiteral("Do you want to restore it ?"));
}

void TFileChangeFeature::CompareWithSaved(TFrmEditor* frame)
{
    // The compare command works on the current frame, so the frame is activated first, and nothing
    // happens if that fails.
    if (!FHost.ActivateFrame(frame))
        return;
    if (QAction* compare = FHost.Commands()->Action(u"CmdComparCurrentFileWithSaved"))
        compare->trigger();
}

// ---- automatic reload ---------------------------------------------------------------------------

void TFileChangeFeature::ToggleAutoReload()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    if (frame->State().bAutoReload) {
        SetAutoReload(frame, false);
        return;
    }
    if (!frame->FileExists()) {
        TDialogService::ShowMessage(tiInformation, QStringLiteral("Current document is not saved"), QString(),
                                    FHost.HostWindow());
        // Syncing puts the command's check mark back to off, since no auto-reload was started.
        SyncAutoReloadCommands();
        return;
    }
    TAppOptions& options = FHost.AppOptionsForUpdate();
    // The stored interval is in milliseconds but shown in seconds, clamped to 1..999; for example,
    // 2500 ms shows 2 and 0 shows 1.
    TFrmReloadEvery dialog(std::clamp(options.AutoReloadEvery / 1000, 1, 999), options.AutoReloadLogMode, FHost.HostWindow());
    if (!dialog.Run()) {
        FHost.SetStatusText(QString());
        SyncAutoReloadCommands();
        return;
    }
    // The choice is stored in the options before starting, so the next dialog opens with it.
    options.AutoReloadEvery = dialog.Seconds() * 1000;
    options.AutoReloadLogMode = dialog.LogMode();
    SetAutoReload(frame, true, options.AutoReloadEvery, options.AutoReloadLogMode);
}

void TFileChangeFeature::TogglePause()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame || !frame->State().bAutoReload)
        return;
    frame->SetAutoReloadPaused(!frame->State().bAutoReloadPaused);
    // Going on after a pause for unsaved changes: the strip of that change has done its work.
    if (!frame->State().bAutoReloadPaused)
        frame->ShowWarning(MonitoredStripText(frame), fwMonitored);
    SyncAutoReloadCommands();
}

void TFileChangeFeature::SetAutoReload(TFrmEditor* frame, bool on, int intervalMs, bool logMode)
{
    // The timer is a named direct child of the frame, so it is found again here and is destroyed
    // along with the frame.
    auto* timer = frame->findChild<QTimer*>(QStringLiteral("AutoReloadTimer"), Qt::FindDirectChildrenOnly);
    frame->SetAutoReload(on, logMode);
    if (on) {
        if (!timer) {
            timer = new QTimer(frame);
            timer->setObjectName(QStringLiteral("AutoReloadTimer"));
            // The raw frame pointer is captured; the timer belongs to the frame and is destroyed
            // with it.
            connect(timer, &QTimer::timeout, this, [this, frame] { AutoReloadTick(frame); });
        }
        // Intervals under one second are raised to 1000 ms. Calling start on a running timer
        // restarts it with the new interval.
        timer->start(std::max(1000, intervalMs));
        frame->ShowWarning(MonitoredStripText(frame), fwMonitored);
    } else {
        // Deleting a null timer does nothing, so switching off a frame that never had a timer is a
        // no-op.
        delete timer;
        // Only the monitoring strip is hidden; a changed or gone strip stays.
        if (frame->Warning() == fwMonitored)
            frame->HideWarning();
    }
    SyncAutoReloadCommands();
    FHost.UpdateControls();
}

void TFileChangeFeature::SyncAutoReloadCommands()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    const bool on = frame && frame->State().bAutoReload;
    TMainCommands* commands = FHost.Commands();
    if (QAction* reload = commands->Action(u"CmdReloadEvery"))
        reload->setChecked(on);
    if (QAction* pause = commands->Action(u"CmdPauseAutoReload"))
        pause->setChecked(on && frame->State().bAutoReloadPaused);
    commands->SetModeVisible(miReloadEvery, on);
    commands->SetModeVisible(miPauseAutoReload, on);
}

void TFileChangeFeature::AutoReloadTick(TFrmEditor* frame)
{
    // Runs from the frame's timer and from file change signals. A null frame comes from a handle
    // whose frame has been closed.
    if (!frame || !frame->State().bAutoReload || FHost.Exiting())
        return;
    FHost.SetStatusText(QString());
    if (frame->State().bAutoReloadPaused)
        return;
    const QString path = frame->State().Document;
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // A file that cannot be opened counts as changed: the reload says what is wrong.
    const QDateTime modified = QFile(path).open(QIODevice::ReadOnly) ? info.lastModified() : QDateTime();
    // The clock's grain may hide a write made within the same tick as the last read: a followed
    // file that is longer than the document holds has news all the same.
    const TFrameState& state = frame->State();
    // Held bytes are counted only in log mode with no unsaved edits; -1 turns off growth
    // detection.
    const qint64 held = state.bAutoReloadLogMode && !frame->Editor()->Modified() ? FileBytesHeld(frame) : -1;
    const bool grew = held >= 0 && info.size() > held;
    // Nothing new when the file time matches the loaded one and the file has not grown. A file
    // that cannot be opened gives an invalid time and is handled below.
    if (modified.isValid() && modified == state.DataDos && !grew)
        return;
    // Unsaved edits are never overwritten: following pauses and the change shows as a strip until
    // the user resumes it with the pause command.
    if (frame->Editor()->Modified()) {
        frame->SetAutoReloadPaused(true);
        frame->MarkChangeReported(modified);
        frame->ShowWarning(ChangedStripText(frame), fwFileChanged);
        SyncAutoReloadCommands();
        FHost.SetStatusText(QStringLiteral(" Automatic reload paused: the document has unsaved changes"));
        return;
    }
    const bool logMode = frame->State().bAutoReloadLogMode;
    const QPointer<TFrmEditor> guard(frame);
    // Log mode tries to append only the new tail. Otherwise, or when the time is unknown, the
    // whole file is reloaded.
    const TFollow follow = logMode && modified.isValid() ? FollowAppended(frame, modified) : flReadWhole;
    if (follow == flNothingNew)
        return;
    // A failed reload, or a frame closed during it, ends the tick.
    if (follow == flReadWhole && (!FHost.DocumentsService()->ReloadFrame(frame, false) || !guard))
        return;
    if (follow == flAppended)
        FHost.RefreshFrame(frame); // the file's size on disk
    if (logMode) {
        TEditorControl* editor = frame->Editor();
        // In log mode the caret moves to the end of the text, and a time-stamped line is sent
        // through OutputLine.
        editor->SetCaretPosition(editor->TextLength());
        const QDateTime now = QDateTime::currentDateTime();
        const QLocale locale;
        Q_EMIT OutputLine(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                          + locale.toString(now.time(), QLocale::ShortFormat) + QStringLiteral(" - Document ")
                          + Quoted(QFileInfo(path).fileName()) + QStringLiteral(" changed and reloaded."));
    }
    FHost.SetStatusText(QStringLiteral(" Document reloaded"));
}

qint64 TFileChangeFeature::FileBytesHeld(const TFrmEditor* frame)
{
    // Predicts the file's length from the document: the signature's size when the encoding writes
    // one, plus the text as UTF-8. For example, enUtf8NoSig holding "abc" gives 3. Returns -1 for
    // any encoding or state where the prediction is not made.
    const TFrameState& state = frame->State();
    const bool utf8 = state.Encoding == enUtf8 || state.Encoding == enUtf8NoSig;
    if ((!utf8 && state.Encoding != enAnsi) || state.KeepUtf8Signature || state.BinaryFile)
        return -1;
    return (state.Encoding == enUtf8 ? Utf8Signature.size() : 0) + frame->Editor()->Utf8Text().size();
}

TFileChangeFeature::TFollow TFileChangeFeature::FollowAppended(TFrmEditor* frame, const QDateTime& modified)
{
    const qint64 have = FileBytesHeld(frame);
    if (have < 0)
        return flReadWhole;
    const TFrameState& state = frame->State();
    const bool utf8 = state.Encoding != enAnsi;
    TEditorControl* editor = frame->Editor();
    // The document's text as the file's bytes: true for UTF-8 and for ANSI that is plain ASCII;
    // anything else fails the comparison below and is read whole.
    const QByteArrayView signature = state.Encoding == enUtf8 ? Utf8Signature : QByteArrayView();
    const QByteArrayView text = editor->Utf8Text();
    QFile file(state.Document);
    if (!file.open(QIODevice::ReadOnly))
        return flReadWhole;
    const qint64 size = file.size();
    // A file no longer than what the document holds has been truncated or rewritten, so it is read
    // whole.
    if (size <= have)
        return flReadWhole;
    // The signature, and the start and the end of what the document holds, must still be the file's.
    constexpr qint64 Sample = 4096;
    const qint64 head = std::min<qint64>(Sample, text.size());
    const qint64 tail = std::max<qint64>(0, text.size() - Sample);
    if (file.read(signature.size()) != signature || file.read(head) != text.first(head)
        || !file.seek(signature.size() + tail) || file.read(text.size() - tail) != text.sliced(tail))
        return flReadWhole;
    // Reads what lies beyond the held bytes up to the size taken when the file was opened;
    // anything written after that waits for a later tick.
    QByteArray added = file.read(size - have);
    if (added.isEmpty())
        return flNothingNew;
    QString addedText;
    bool cut = false;
    if (utf8) {
        // A character cut by the writer waits for its other bytes.
        qsizetype end = added.size();
        qsizetype lead = end - 1;
        // Walks back over at most three continuation bytes to the last lead byte. For example,
        // bytes ending E2 82 find lead E2, which needs 3 bytes with only 2 present, so those 2 are
        // held back.
        while (lead > 0 && lead > end - 4 && (uchar(added[lead]) & 0xC0) == 0x80)
            --lead;
        const uchar c = uchar(added[lead]);
        // A stray continuation byte or an invalid lead counts as 1, so decoding below fails on it
        // and the file is read whole.
        const qsizetype need = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (lead + need > end) {
            added.truncate(lead);
            cut = true;
        }
        // Any decoding error falls back to reading the whole file.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        addedText = decoder.decode(added);
        if (decoder.hasError())
            return flReadWhole;
    } else {
        // Plain ASCII stays what it is; other bytes may change what the file is read as.
        for (char c : std::as_const(added))
            if (uchar(c) >= 0x80)
                return flReadWhole;
        addedText = QString::fromLatin1(added);
    }
    if (!addedText.isEmpty())
        editor->AppendFromFile(added); // valid UTF-8, or plain ASCII, which is the same bytes
    // With a character held back the next tick looks again even when the file is quiet by then.
    frame->MarkFileRead(cut ? QDateTime() : modified);
    // Nothing but a held-back partial character counts as nothing new.
    return addedText.isEmpty() ? flNothingNew : flAppended;
}
