#include "app/automation/key_macro.h"

#include "app/editor/editor_control.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

// The toolkit's own: sets the application's keyboard modifiers, then offers a key to an object and
// to the shortcuts (the test library uses it the same way).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace {

// Keys between two chances for the window to paint during a playback.
constexpr int KeysPerPump = 256;

// Recorders recording now, anywhere: while one is, every key is delivered as a key, so that it
// sees them all.
int RecordersRecording = 0;

} // namespace

TKeyMacro::TKeyMacro(QObject* owner) : QObject(owner) {}

TKeyMacro::~TKeyMacro()
{
    FDestroying = true;
    EndRec();
    CancelExe();
    Unhook();
}

void TKeyMacro::SetStatus(TKeyMacroStatus status)
{
    if (FStatus == status)
        return;
    if (FStatus == msRecording)
        --RecordersRecording;
    if (status == msRecording)
        ++RecordersRecording;
    FStatus = status;
    if (!FDestroying)
        Q_EMIT Changed(status);
}

void TKeyMacro::SetControl(TEditorControl* control)
{
    if (FControl == control)
        return;
    if (FControl)
        disconnect(FControl, &QObject::destroyed, this, nullptr);
    if (FStatus == msRecording) {
        Unhook();
        FControl = control;
        if (!control) {
            CancelRec();
            return;
        }
        Hook();
    } else {
        FControl = control;
    }
    if (control)
        connect(control, &QObject::destroyed, this, &TKeyMacro::ControlDestroyed);
}

void TKeyMacro::ControlDestroyed()
{
    // The control is half gone: only the bookkeeping is left to do.
    FHooked = nullptr;
    FControl = nullptr;
    if (FStatus == msRecording)
        EndRec();
    else if (FStatus == msRunning)
        CancelExe();
}

void TKeyMacro::Hook()
{
    if (FControl && FHooked != FControl) {
        Unhook();
        FControl->installEventFilter(this);
        FHooked = FControl;
    }
    FPending = false;
}

void TKeyMacro::Unhook()
{
    if (FHooked)
        FHooked->removeEventFilter(this);
    FHooked = nullptr;
}

void TKeyMacro::BeginRec()
{
    if (!FControl || FStatus == msRecording || FStatus == msRunning)
        return;
    FList.Clear();
    FStrokesValid = false;
    SetStatus(msRecording);
    Hook();
}

void TKeyMacro::EndRec()
{
    if (FStatus != msRecording)
        return;
    SetStatus(msWaiting);
    Unhook();
}

void TKeyMacro::CancelRec()
{
    if (FStatus != msRecording)
        return;
    EndRec();
    FList.Clear();
    FStrokesValid = false;
    SetStatus(msNone);
}

void TKeyMacro::CancelExe()
{
    if (FStatus == msRunning)
        SetStatus(msWaiting);
}

void TKeyMacro::Clear()
{
    EndRec();
    CancelExe();
    SetStatus(msNone);
    FList.Clear();
    FStrokesValid = false;
}

QString TKeyMacro::SaveToText() const
{
    return KeyMacroEventLines(FList.Items());
}

bool TKeyMacro::LoadFromText(QStringView text, int* errorLine)
{
    Clear();
    const TKeyMacroLoad load = ReadKeyMacroEvents(text);
    if (errorLine)
        *errorLine = load.ErrorLine;
    if (!load.Ok)
        return false;
    SetEvents(load.Events);
    return true;
}

void TKeyMacro::SetEvents(const QList<TKeyMacroData>& events)
{
    Clear();
    for (const TKeyMacroData& e : events)
        FList.Append(e);
    if (!events.isEmpty())
        SetStatus(msWaiting);
}

void TKeyMacro::Assign(const TKeyMacro& other)
{
    if (&other != this)
        SetEvents(other.List().Items());
}

bool TKeyMacro::Ignored(int key, Qt::KeyboardModifiers modifiers) const
{
    return FIgnored && FIgnored(key, modifiers);
}

void TKeyMacro::Record(const QList<TKeyMacroData>& records)
{
    for (const TKeyMacroData& r : records)
        FList.Record(r);
    FStrokesValid = false;
}

bool TKeyMacro::eventFilter(QObject* watched, QEvent* event)
{
    if (FStatus != msRecording || watched != FControl)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Every key press asks here first whether the control takes it before it may run a
        // command: its key-down is recorded now, as the command may take the press itself.
        const auto* key = static_cast<QKeyEvent*>(event);
        FPending = false;
        if (Ignored(key->key(), key->modifiers()))
            break;
        Record(KeyPressRecords(key->key(), key->modifiers(), QString(), key->isAutoRepeat(), true));
        FPending = true;
        FPendingKey = key->key();
        FPendingModifiers = key->modifiers();
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool downRecorded = FPending && FPendingKey == key->key() && FPendingModifiers == key->modifiers();
        FPending = false;
        if (Ignored(key->key(), key->modifiers()))
            break;
        Record(KeyPressRecords(key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), !downRecorded));
        break;
    }
    case QEvent::InputMethod: {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        QList<TKeyMacroData> records;
        for (QChar c : input->commitString())
            records.append(ImeCharRecord(c.unicode(), QGuiApplication::keyboardModifiers()));
        Record(records);
        break;
    }
    default:
        break;
    }
    return false;
}

void TKeyMacro::Play(const TMacroStroke& stroke)
{
    TEditorControl* control = FControl;
    if (stroke.Kind == TMacroStroke::skInputMethod) {
        QInputMethodEvent commit;
        commit.setCommitString(stroke.Text);
        QCoreApplication::sendEvent(control, &commit);
        return;
    }
    if (stroke.Key == 0 || Ignored(stroke.Key, stroke.Modifiers))
        return;
    // A command's shortcut runs the command, unless the control claims the key first; this
    // holds whether or not the window is active yet (a dialog may just have closed).
    if (QAction* action = FShortcuts ? FShortcuts(stroke.Key, stroke.Modifiers) : nullptr; action && action->isEnabled()) {
        QKeyEvent shortcutOverride(QEvent::ShortcutOverride, stroke.Key, stroke.Modifiers, stroke.Text);
        QCoreApplication::sendEvent(control, &shortcutOverride);
        if (!FControl)
            return;
        if (!shortcutOverride.isAccepted()) {
            action->trigger();
            return;
        }
    }
    // The application offers a key press that it did not get from the window system to the
    // shortcuts first, as it would a real one.
    QKeyEvent press(QEvent::KeyPress, stroke.Key, stroke.Modifiers, stroke.Text);
    QCoreApplication::sendEvent(control, &press);
}

bool TKeyMacro::Typable(const TMacroStroke& stroke) const
{
    if (stroke.Kind != TMacroStroke::skKey || stroke.Text.isEmpty()
        || (stroke.Modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    for (QChar c : stroke.Text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    if (Ignored(stroke.Key, stroke.Modifiers))
        return false;
    const QAction* action = FShortcuts ? FShortcuts(stroke.Key, stroke.Modifiers) : nullptr;
    return !action || !action->isEnabled();
}

void TKeyMacro::RestoreModifiers(Qt::KeyboardModifiers modifiers)
{
    if (QGuiApplication::keyboardModifiers() == modifiers)
        return;
    // Delivering a key press makes its modifiers the application's idea of the keyboard's
    // state. Only this function of the toolkit sets that state back; with no key it asks no
    // shortcut, and the object it notifies ignores the question.
    QObject nobody;
    qt_sendShortcutOverrideEvent(&nobody, 0, Qt::Key_unknown, modifiers);
}

void TKeyMacro::Execute()
{
    if (FStatus != msWaiting || !FControl || FList.IsEmpty())
        return;
    if (!FStrokesValid) {
        FStrokes = MacroStrokes(FList.Items());
        FStrokesValid = true;
    }
    SetStatus(msRunning);
    // A copy: a key may run a command that changes this macro.
    const QList<TMacroStroke> strokes = FStrokes;
    // The modifiers each key carries are the keyboard's only while the key is delivered.
    const Qt::KeyboardModifiers keyboard = QGuiApplication::keyboardModifiers();
    int sincePump = 0;
    const qsizetype n = strokes.size();
    for (qsizetype i = 0; i < n;) {
        if (FStatus != msRunning || !FControl)
            break;
        qsizetype next = i + 1;
        // A run of plain characters is typed in one go: the same text, caret and undo step as
        // key after key, without laying the line out again for every character.
        bool typed = false;
        if (RecordersRecording == 0 && Typable(strokes[i])) {
            QString run = strokes[i].Text;
            while (next < n && Typable(strokes[next]))
                run += strokes[next++].Text;
            typed = next - i > 1 && FControl->TypeText(run);
            if (!typed)
                next = i + 1;
        }
        if (!typed) {
            Play(strokes[i]);
            RestoreModifiers(keyboard);
        }
        sincePump += int(next - i);
        i = next;
        if (FKeepGoing && sincePump >= KeysPerPump) {
            sincePump = 0;
            if (!FKeepGoing())
                break;
        }
    }
    if (FStatus == msRunning)
        SetStatus(msWaiting);
}
