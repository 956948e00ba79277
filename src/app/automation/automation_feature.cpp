/*
 * Wires the five macro commands to three key-macro recorders: a named recording that is offered
 * for saving as soon as it stops, a temporary macro, and a backup copy that the temporary macro
 * falls back on when a new recording comes out empty. Before each recording or playback, the
 * shortcut table is rebuilt from the main commands and the current editor's actions. Recorders use
 * it to turn keys into commands and to skip the macro commands' own keys. Playing a saved macro
 * loads its file into the named recorder; PlayMacro then runs it once, a set number of times, or
 * until the caret reaches the last paragraph, as one undo step. FInPlayback and FRunning tell the
 * status handler and the window's controls that a playback is under way.
 */
#include "app/automation/automation_feature.h"

#include "app/automation/frm_save_macro.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/platform/safe_file.h"
#include "app/ui/long_operation.h"
#include "app/ui/task_dialog.h"
#include "core/automation/macro_file.h"
#include "core/files/data_folders.h"
#include "core/settings/mem_ini_file.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// Settings section that keeps the playback dialog's last choices.
const QString SecMacros = QStringLiteral("Macros");
// Single-key shortcuts of these commands go into FMacroShortcuts, which the recorders'
// ignored-keys predicate checks.
const char* const MacroCommands[] = {"CmdRecordTempMacro", "CmdPlayBackTempMacro", "CmdSaveTemporaryMacro",
                                     "CmdKeyboardMacroRecord", "CmdKeyboardMacroPlayBak"};
// A playback shows its progress once it has run this long.
constexpr qint64 ProgressAfterMs = 500;
// Macro files are a few lines per key; a larger file is no macro of ours.
constexpr qint64 MaxMacroFileBytes = 64 * 1024 * 1024;

// The same int form that QKeySequence's toCombined yields, so it can look up FShortcuts and
// FMacroShortcuts.
int Combined(int key, Qt::KeyboardModifiers modifiers)
{
    return QKeyCombination(modifiers, Qt::Key(key)).toCombined();
}

// The pointer over a document being recorded: a text beam with a red dot.
QCursor MakeRecordingCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(8, 4), QPointF(8, 24));
    painter.drawLine(QPointF(5, 4), QPointF(11, 4));
    painter.drawLine(QPointF(5, 24), QPointF(11, 24));
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(220, 30, 30));
    painter.drawEllipse(QPointF(20, 20), 6, 6);
    painter.end();
    // The hotspot (8,14) lies on the beam drawn from y=4 to y=24, so the click point is the beam,
    // not the dot.
    return QCursor(pixmap, 8, 14);
}

} // namespace

// Parented to the host window, so Of can find it as a direct child by the object name set below.
TAutomationFeature::TAutomationFeature(TMainHost& host)
    : QObject(host.HostWindow()),
      FHost(host),
      FKeyMacro(new TKeyMacro(this)),
      FKeyTempMacro(new TKeyMacro(this)),
      FKeyMacroBK(new TKeyMacro(this)),
      FRecordingCursor(MakeRecordingCursor())
{
    setObjectName(QStringLiteral("AutomationFeature"));
    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdRecordTempMacro", [this] { RecordTempMacro(); });
    commands->SetHandler("CmdPlayBackTempMacro", [this] { PlayBackTempMacro(); });
    commands->SetHandler("CmdSaveTemporaryMacro", [this] { SaveTemporaryMacro(); });
    commands->SetHandler("CmdKeyboardMacroRecord", [this] { RecordKeyboardMacro(); });
    commands->SetHandler("CmdKeyboardMacroPlayBak", [this] { PlayBackKeyboardMacro(); });
    // Triggering the checked, checkable action unchecks it, so its handler takes the stop branch.
    if (QAction* indicator = commands->ModeIndicator(miRecording)) {
        connect(indicator, &QAction::triggered, this, [this] {
            if (FRecorderAction)
                FRecorderAction->trigger();
        });
    }
    // All three recorders, the backup included, share the same key predicates.
    for (TKeyMacro* macro : {FKeyMacro, FKeyTempMacro, FKeyMacroBK}) {
        macro->SetIgnoredKeys([this](int key, Qt::KeyboardModifiers m) { return IsMacroShortcut(key, m); });
        macro->SetShortcutFinder([this](int key, Qt::KeyboardModifiers m) { return FindShortcut(key, m); });
    }
    connect(FKeyMacro, &TKeyMacro::Changed, this, &TAutomationFeature::KeyTempMacroChange);
    connect(FKeyTempMacro, &TKeyMacro::Changed, this, &TAutomationFeature::KeyTempMacroChange);
    // A recording whose document closed has ended: its command follows.
    connect(FKeyTempMacro, &TKeyMacro::Changed, this, [this](TKeyMacroStatus status) {
        // Deferred so that StopRecording, and with it EndRec, runs after this Changed emission has
        // returned. The checks are repeated when the call runs because the action or the recorder
        // may have changed in between.
        QAction* action = FHost.Commands()->Action(u"CmdRecordTempMacro");
        if (status != msRecording && action->isChecked())
            QMetaObject::invokeMethod(this, [this, action] {
                if (action->isChecked() && FKeyTempMacro->Status() != msRecording) {
                    action->setChecked(false);
                    StopRecording(action, FKeyTempMacro);
                }
            }, Qt::QueuedConnection);
    });
    connect(FKeyMacro, &TKeyMacro::Changed, this, [this](TKeyMacroStatus status) {
        // Same as for the temporary macro; stopping here may also open the save dialog.
        QAction* action = FHost.Commands()->Action(u"CmdKeyboardMacroRecord");
        if (status != msRecording && action->isChecked())
            QMetaObject::invokeMethod(this, [this, action] {
                if (action->isChecked() && FKeyMacro->Status() != msRecording) {
                    action->setChecked(false);
                    StopRecording(action, FKeyMacro);
                }
            }, Qt::QueuedConnection);
    });
}

TAutomationFeature::~TAutomationFeature() = default;

TAutomationFeature* TAutomationFeature::Of(const QObject* window)
{
    // A null window gives null.
    return window ? window->findChild<TAutomationFeature*>(QStringLiteral("AutomationFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString TAutomationFeature::MacrosFolder() const
{
    // The name is appended without a separator, so DataFolder must end with one.
    return FHost.Folders().DataFolder + QStringLiteral("Macros");
}

void TAutomationFeature::KeyTempMacroChange(TKeyMacroStatus status)
{
    // Changes during PlayMacro are ignored because it sets FRunning itself; otherwise FRunning
    // follows the msRunning status.
    if (status == msRecording || FInPlayback)
        return;
    FRunning = status == msRunning;
    FHost.UpdateControls();
}

void TAutomationFeature::BuildShortcutTable()
{
    // Rebuilt at each start, so shortcuts changed since the last time and the current editor's own
    // actions are included.
    FShortcuts.clear();
    FMacroShortcuts.clear();
    QList<QAction*> actions = FHost.Commands()->ActionList();
    if (TFrmEditor* frame = FHost.CurrentFrame())
        actions += frame->Editor()->actions();
    for (QAction* action : std::as_const(actions)) {
        for (const QKeySequence& sequence : action->shortcuts()) {
            // Only one-chord sequences count. The first action to claim a combination keeps it,
            // and main commands come before the editor's actions.
            if (sequence.count() == 1 && !FShortcuts.contains(sequence[0].toCombined()))
                FShortcuts.insert(sequence[0].toCombined(), action);
        }
    }
    for (const char* name : MacroCommands) {
        if (QAction* action = FHost.Commands()->Action(QString::fromLatin1(name))) {
            for (const QKeySequence& sequence : action->shortcuts()) {
                if (sequence.count() == 1)
                    FMacroShortcuts.insert(sequence[0].toCombined());
            }
        }
    }
}

QAction* TAutomationFeature::FindShortcut(int key, Qt::KeyboardModifiers modifiers) const
{
    if (QAction* action = FShortcuts.value(Combined(key, modifiers)))
        return action;
    // Keypad fallback: keypad plus finds plain plus when no keypad-specific entry exists.
    return modifiers & Qt::KeypadModifier ? FShortcuts.value(Combined(key, modifiers & ~Qt::KeypadModifier)) : nullptr;
}

bool TAutomationFeature::IsMacroShortcut(int key, Qt::KeyboardModifiers modifiers) const
{
    // Matches with or without the keypad flag.
    return FMacroShortcuts.contains(Combined(key, modifiers))
           || FMacroShortcuts.contains(Combined(key, modifiers & ~Qt::KeypadModifier));
}

void TAutomationFeature::ShowRecorder(QAction* action, TKeyMacro* macro, bool show)
{
    if (TEditorControl* control = macro->Control()) {
        if (show)
            control->viewport()->setCursor(FRecordingCursor);
        else
            control->viewport()->unsetCursor();
    }
    if (show)
        FRecorderAction = action;
    // The indicator stays while the other recording goes on.
    const bool other = (macro == FKeyMacro ? FKeyTempMacro : FKeyMacro)->Status() == msRecording;
    // The indicator stays visible while either recording runs.
    FHost.Commands()->SetModeVisible(miRecording, show || other);
    if (!show && other)
        FRecorderAction = FHost.Commands()->Action(macro == FKeyMacro ? u"CmdRecordTempMacro" : u"CmdKeyboardMacroRecord");
}

void TAutomationFeature::RecordTempMacro()
{
    QAction* action = FHost.Commands()->Action(u"CmdRecordTempMacro");
    // The handler runs after the toggle, so an unchecked action means stop.
    if (!action->isChecked()) {
        StopRecording(action, FKeyTempMacro);
        return;
    }
    TFrmEditor* frame = FHost.CurrentFrame();
    // No document, or the temporary macro is playing: the toggle is undone.
    if (!frame || FKeyTempMacro->Status() == msRunning) {
        action->setChecked(false);
        return;
    }
    // An empty new recording must not cost the macro recorded before it.
    if (FKeyTempMacro->HaveData())
        FKeyMacroBK->Assign(*FKeyTempMacro);
    else
        FKeyMacroBK->Clear();
    BuildShortcutTable();
    FKeyTempMacro->SetControl(frame->Editor());
    FKeyTempMacro->BeginRec();
    ShowRecorder(action, FKeyTempMacro, true);
    FHost.UpdateControls();
}

void TAutomationFeature::RecordKeyboardMacro()
{
    QAction* action = FHost.Commands()->Action(u"CmdKeyboardMacroRecord");
    if (!action->isChecked()) {
        StopRecording(action, FKeyMacro);
        return;
    }
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame || FKeyMacro->Status() == msRunning) {
        action->setChecked(false);
        return;
    }
    BuildShortcutTable();
    FKeyMacro->SetControl(frame->Editor());
    FKeyMacro->BeginRec();
    ShowRecorder(action, FKeyMacro, true);
    FHost.UpdateControls();
}

void TAutomationFeature::StopRecording(QAction* action, TKeyMacro* macro)
{
    ShowRecorder(action, macro, false);
    macro->EndRec();
    if (macro == FKeyTempMacro) {
        // For example, starting and stopping with no keys gives back the macro recorded before.
        if (!FKeyTempMacro->HaveData() && FKeyMacroBK->HaveData())
            FKeyTempMacro->Assign(*FKeyMacroBK);
        FHost.UpdateControls();
        return;
    }
    FHost.UpdateControls();
    // The named recording is offered for saving when it stops; SaveMacro clears it whether or not
    // it is saved.
    if (FKeyMacro->HaveData())
        SaveMacro(FKeyMacro);
}

void TAutomationFeature::PlayBackTempMacro()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame || !FKeyTempMacro->HaveData())
        return;
    TEditorControl* editor = frame->Editor();
    // If execution destroys the editor, the guard becomes null and the closing calls are skipped.
    QPointer<TEditorControl> guard(editor);
    BuildShortcutTable();
    FKeyTempMacro->SetControl(editor);
    // The playback is one undo action; the pairs are closed in reverse order.
    editor->BeginUndoAction();
    editor->BeginChanges();
    FKeyTempMacro->Execute();
    if (guard) {
        guard->EndChanges();
        guard->EndUndoAction();
    }
}

void TAutomationFeature::SaveTemporaryMacro()
{
    if (FKeyTempMacro->HaveData())
        SaveMacro(FKeyTempMacro);
}

bool TAutomationFeature::SaveMacro(TKeyMacro* macro)
{
    bool saved = false;
    TFrmSaveMacro dialog(MacrosFolder(), false, QString(), FHost.HostWindow());
    // If the dialog is cancelled, nothing is written and false is returned.
    if (dialog.Run()) {
        const QString path = dialog.FilePath();
        QString error;
        if (WriteFileSafely(path, MacroFileBytes(dialog.DescriptionLines(), macro->List().Items()), &error))
            saved = true;
        else
            TDialogService::ShowMessage(tiError, QStringLiteral("The macro could not be saved to \"%1\".")
                                                     .arg(QDir::toNativeSeparators(path)),
                                        error, FHost.HostWindow());
    }
    // A named recording lives only to be saved.
    if (macro == FKeyMacro)
        FKeyMacro->Clear();
    return saved;
}

bool TAutomationFeature::LoadMacroFile(const QString& path)
{
    // Cleared first, so any failure below leaves the named recorder empty rather than holding an
    // older macro.
    FKeyMacro->Clear();
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The macro file \"%1\" cannot be read.").arg(shown),
                                    file.errorString(), FHost.HostWindow());
        return false;
    }
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > MaxMacroFileBytes) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The macro file \"%1\" cannot be read.").arg(shown),
                                    QStringLiteral("The file is too large to be a macro."), FHost.HostWindow());
        return false;
    }
    const TMacroFileContent content = ReadMacroFile(file.readAll());
    if (!content.Events.Ok) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The macro file \"%1\" cannot be read.").arg(shown),
                                    QStringLiteral("Line %1 is not a macro event. The file was left as it is.")
                                        .arg(content.Events.ErrorLine),
                                    FHost.HostWindow());
        return false;
    }
    FKeyMacro->SetEvents(content.Events.Events);
    return true;
}

void TAutomationFeature::PlayBackKeyboardMacro()
{
    if (!FHost.CurrentFrame())
        return;
    QList<TMacroClassInfo> entries = SavedMacros(MacrosFolder());
    // The temporary macro, when it has data, becomes row 0 and shifts the saved macros down by
    // one.
    const bool tempRow = FKeyTempMacro->HaveData();
    if (tempRow) {
        TMacroClassInfo temp;
        temp.Title = QStringLiteral("Temporary Macro");
        temp.Description = QStringLiteral("Current recorded temporary macro");
        temp.IsTempMacro = true;
        entries.prepend(temp);
    }
    TFrmPlaybackMacro dialog(MacrosFolder(), entries, FHost.HostWindow());
    {
        const TMemIniFile settings(FHost.SettingsFileName());
        // The stored index counts saved macros only. With a temporary row, stored 2 selects row 3;
        // an out-of-range index falls back to row 0.
        int selected = settings.ReadInteger(SecMacros, QStringLiteral("SelMacro"), 0) + (tempRow ? 1 : 0);
        if (selected < 0 || selected >= entries.size())
            selected = 0;
        dialog.SetSelected(selected);
        const int repeat = settings.ReadInteger(SecMacros, QStringLiteral("RepeatSel"), 0);
        // Any unknown stored value becomes mrOnce.
        dialog.SetRepeat(repeat == mrUntilEnd ? mrUntilEnd : repeat == mrCount ? mrCount : mrOnce);
        if (repeat == mrCount)
            dialog.SetRepeatCount(settings.ReadInteger(SecMacros, QStringLiteral("Repeat"), 1));
    }
    if (!dialog.Run() || dialog.Selected() < 0)
        return;
    {
        TMemIniFile settings(FHost.SettingsFileName());
        // Choosing the temporary row stores -1. The next time this gives row 0 if a temporary
        // macro exists, and otherwise is out of range and reset to 0.
        settings.WriteInteger(SecMacros, QStringLiteral("SelMacro"), dialog.Selected() - (tempRow ? 1 : 0));
        settings.WriteInteger(SecMacros, QStringLiteral("RepeatSel"), dialog.Repeat());
        settings.WriteInteger(SecMacros, QStringLiteral("Repeat"), dialog.RepeatCount());
        settings.UpdateFile();
    }
    // value() yields a default entry if the index is out of range.
    const TMacroClassInfo entry = dialog.Entries().value(dialog.Selected());
    TKeyMacro* macro = FKeyTempMacro;
    if (!entry.IsTempMacro) {
        if (!LoadMacroFile(entry.Path))
            return;
        macro = FKeyMacro;
    }
    PlayMacro(macro, dialog.Repeat(), dialog.Repeat() == mrCount ? dialog.RepeatCount() : 1);
}

bool TAutomationFeature::PlayMacro(TKeyMacro* macro, TMacroRepeat repeat, int count)
{
    TFrmEditor* frame = FHost.CurrentFrame();
    // Refuses while this recorder is recording or already playing, i.e. whenever its status is not
    // waiting.
    if (!frame || !macro->HaveData() || macro->Status() != msWaiting)
        return false;
    TEditorControl* editor = frame->Editor();
    QPointer<TEditorControl> guard(editor);
    QPointer<TFrmEditor> frameGuard(frame);
    FHost.SetStatusText(QStringLiteral(" Playing Macro..."), false, true);
    macro->SetControl(editor);
    BuildShortcutTable();

    bool cancelled = false;
    bool progressShown = false;
    int runs = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 lastPump = 0;
    // Between keys and runs: let the window paint and take Escape, at most every 50 ms.
    const auto keepGoing = [&]() -> bool {
        // A closed document or an exiting application ends the playback as cancelled.
        if (!guard || FHost.Exiting()) {
            cancelled = true;
            return false;
        }
        const qint64 now = clock.elapsed();
        if (now - lastPump >= TLongOperation::PumpIntervalMs) {
            lastPump = now;
            // Progress appears only after 500 ms, so short playbacks never show it; its position
            // is updated only when there is a run count to measure against.
            if (!progressShown && now >= ProgressAfterMs) {
                progressShown = true;
                FHost.ShowProgress(true, QStringLiteral("Playing Macro..."), repeat == mrUntilEnd, count);
            }
            if (progressShown && repeat != mrUntilEnd)
                FHost.UpdateProgress(runs);
            // The document catches up and paints; only while the pump runs is the user's input
            // held back, as the macro's own keys must reach the editor.
            guard->EndUpdate();
            guard->EndChanges();
            {
                // The long-operation scope is open only during the pump, and its Cancelled result
                // cancels the playback.
                TLongOperation operation(FHost.HostWindow());
                QCoreApplication::processEvents(QEventLoop::AllEvents, TLongOperation::PumpIntervalMs);
                if (operation.Cancelled())
                    cancelled = true;
            }
            // Checked again because processing events can close the document or start exiting.
            if (!guard || FHost.Exiting()) {
                cancelled = true;
                return false;
            }
            // Reopened in reverse order of closing, so the nesting matches the outer BeginChanges
            // and BeginUpdate.
            guard->BeginChanges();
            guard->BeginUpdate();
        }
        return !cancelled;
    };
    macro->SetKeepGoing(keepGoing);
    FInPlayback = true;
    FRunning = true;
    FHost.UpdateControls();
    editor->BeginUndoAction();
    // What follows each key (status panels, the window's title, highlighting) waits for the
    // keys between two pumps, and the control paints only at the pumps.
    editor->BeginChanges();
    editor->BeginUpdate();
    // After each run, if the caret is on the last paragraph, one more run is made and the loop
    // stops; with 100 paragraphs that happens once the caret reaches paragraph 99.
    if (repeat == mrUntilEnd) {
        for (;;) {
            macro->Execute();
            ++runs;
            if (cancelled || !guard)
                break;
            if (guard->CaretParagraph() == guard->ParagraphCount() - 1) {
                macro->Execute();
                break;
            }
            if (!keepGoing())
                break;
        }
    } else {
        for (int i = 0; i < count; ++i) {
            macro->Execute();
            ++runs;
            if (!keepGoing())
                break;
        }
    }
    // Closed in reverse order of opening: update, then changes, then the undo action.
    if (guard) {
        guard->EndUpdate();
        guard->EndChanges();
        guard->EndUndoAction();
    }
    // keepGoing captures this call's locals by reference, so it must be removed before they go out
    // of scope.
    macro->SetKeepGoing({});
    FInPlayback = false;
    FRunning = false;
    if (progressShown)
        FHost.ShowProgress(false);
    FHost.UpdateControls();
    // A cancelled playback shows its message; otherwise the status text is cleared.
    FHost.SetStatusText(cancelled ? QStringLiteral(" Macro playback canceled") : QString(), cancelled, cancelled);
    if (guard)
        guard->setFocus();
    return !cancelled;
}
