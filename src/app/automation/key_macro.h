// One keyboard-macro recorder: it records the keys that reach an editor control and plays them
// back into one. Recording watches the control's events and never changes what the control
// does; playback sends each recorded key to the control as a key event carrying the recorded
// modifiers (the keyboard's modifier state as the program sees it is put back after each key). A recorded key that is the
// shortcut of one of the program's commands runs that command, as the key itself would; a run of
// plain characters is typed into the control at once, as its keys would type it.
#pragma once

#include "core/automation/key_macro_data.h"
#include "core/automation/key_strokes.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class TEditorControl;

enum TKeyMacroStatus { msNone, msRecording, msWaiting, msRunning };

class TKeyMacro : public QObject
{
    Q_OBJECT
public:
    explicit TKeyMacro(QObject* owner = nullptr);
    ~TKeyMacro() override;

    // The control recorded or played into. Changing it while recording moves the recording to
    // the new control; none cancels the recording. A control that is destroyed is forgotten (a
    // recording in it ends, keeping what it recorded).
    TEditorControl* Control() const { return FControl; }
    void SetControl(TEditorControl* control);
    TKeyMacroStatus Status() const { return FStatus; }

    // Nothing without a control, while recording or while playing; otherwise the events are
    // cleared and recording starts.
    void BeginRec();
    // Only while recording: the recorded events are kept (status msWaiting).
    void EndRec();
    // Only while recording: ends it and drops what it recorded.
    void CancelRec();
    // Plays the events once into the control: only while waiting, with a control and events.
    void Execute();
    // Only while playing: the playback stops after the current key.
    void CancelExe();
    // Ends a recording or playback and drops every event.
    void Clear();
    bool HaveData() const { return !FList.IsEmpty(); }
    const TKeyMacroDataList& List() const { return FList; }

    // The event lines of the macro file format, and reading them back: true with status
    // msWaiting, or false with the macro cleared (errorLine, when given, gets the bad line).
    QString SaveToText() const;
    bool LoadFromText(QStringView text, int* errorLine = nullptr);
    // Takes these events (status msWaiting, or msNone for none).
    void SetEvents(const QList<TKeyMacroData>& events);
    // Takes the events of another macro (a copy).
    void Assign(const TKeyMacro& other);

    // Keys that are neither recorded nor played (the macro commands' own shortcuts).
    using TKeyFilter = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    void SetIgnoredKeys(TKeyFilter ignored) { FIgnored = std::move(ignored); }
    // The command a key runs as a shortcut, nullptr for none.
    using TShortcutFinder = std::function<QAction*(int key, Qt::KeyboardModifiers modifiers)>;
    void SetShortcutFinder(TShortcutFinder finder) { FShortcuts = std::move(finder); }
    // Called between keys during playback (every 256 keys), so a long run can let the window
    // paint; returning false stops the playback.
    void SetKeepGoing(std::function<bool()> keepGoing) { FKeepGoing = std::move(keepGoing); }

Q_SIGNALS:
    // The status changed (not while the recorder is being destroyed).
    void Changed(TKeyMacroStatus status);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetStatus(TKeyMacroStatus status);
    void Hook();
    void Unhook();
    void ControlDestroyed();
    void Record(const QList<TKeyMacroData>& records);
    void Play(const TMacroStroke& stroke);
    static void RestoreModifiers(Qt::KeyboardModifiers modifiers);
    // A key that types its text and nothing else: a character without Control or Alt that is
    // no command's shortcut.
    bool Typable(const TMacroStroke& stroke) const;
    bool Ignored(int key, Qt::KeyboardModifiers modifiers) const;

    QPointer<TEditorControl> FControl;
    TKeyMacroDataList FList;
    // The list as key presses, made when a playback first needs it.
    QList<TMacroStroke> FStrokes;
    bool FStrokesValid = false;
    TKeyMacroStatus FStatus = msNone;
    QPointer<TEditorControl> FHooked;
    // The key whose shortcut check the control saw and whose press has not come yet: its key-down
    // is recorded already.
    bool FPending = false;
    int FPendingKey = 0;
    Qt::KeyboardModifiers FPendingModifiers;
    bool FDestroying = false;
    TKeyFilter FIgnored;
    TShortcutFinder FShortcuts;
    std::function<bool()> FKeepGoing;
};
