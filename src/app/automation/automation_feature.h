// Keyboard macros in the main window: the temporary macro (recorded, played and saved with one
// command each), named macros recorded into files of the data folder's "Macros" folder and
// chosen in the playback dialog, the "&Recording" indicator, and playing a macro once, a number
// of times or until the caret reaches the last line (Escape stops it; the window keeps painting).
// A whole playback is one undo step.
#pragma once

#include "app/automation/frm_playback_macro.h"
#include "app/automation/key_macro.h"

#include <QCursor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QAction;
class TMainHost;

class TAutomationFeature : public QObject
{
    Q_OBJECT
public:
    explicit TAutomationFeature(TMainHost& host);
    ~TAutomationFeature() override;

    static TAutomationFeature* Of(const QObject* window);

    // The three recorders: named macros (recorded, and saved ones played), the temporary
    // macro, and the copy of the temporary macro kept while a new one is recorded.
    TKeyMacro* KeyMacro() const { return FKeyMacro; }
    TKeyMacro* KeyTempMacro() const { return FKeyTempMacro; }
    TKeyMacro* KeyMacroBK() const { return FKeyMacroBK; }

    // For the enabling of the commands.
    bool TempMacroHasEvents() const { return FKeyTempMacro->HaveData(); }
    bool TempRecording() const { return FKeyTempMacro->Status() == msRecording; }
    bool Running() const { return FRunning; }

    // The folder of the saved macros (it may not exist yet).
    QString MacrosFolder() const;

    // The commands.
    void RecordTempMacro();
    void PlayBackTempMacro();
    void SaveTemporaryMacro();
    void RecordKeyboardMacro();
    void PlayBackKeyboardMacro();

    // Plays a macro into the current document: once, count times, or until the caret is on
    // the last line after a run (that line gets one more run). Escape (or the program closing)
    // stops it between keys; false then, and the status bar says so. One undo step.
    bool PlayMacro(TKeyMacro* macro, TMacroRepeat repeat, int count);
    // The save dialog, then the file; a named recording is dropped afterwards either way. True
    // when the file was written.
    bool SaveMacro(TKeyMacro* macro);
    // Reads a saved macro into KeyMacro. A file that cannot be read or holds a damaged event
    // line is reported and left as it is; false then, and KeyMacro holds nothing.
    bool LoadMacroFile(const QString& path);

private:
    void KeyTempMacroChange(TKeyMacroStatus status);
    void StopRecording(QAction* action, TKeyMacro* macro);
    void ShowRecorder(QAction* action, TKeyMacro* macro, bool show);
    void BuildShortcutTable();
    QAction* FindShortcut(int key, Qt::KeyboardModifiers modifiers) const;
    bool IsMacroShortcut(int key, Qt::KeyboardModifiers modifiers) const;

    TMainHost& FHost;
    TKeyMacro* FKeyMacro;
    TKeyMacro* FKeyTempMacro;
    TKeyMacro* FKeyMacroBK;
    bool FRunning = false;
    // While a playback runs its many status changes wait for its end to refresh the commands.
    bool FInPlayback = false;
    // The recording command the indicator stops.
    QPointer<QAction> FRecorderAction;
    QCursor FRecordingCursor;
    // Command shortcuts (combined key and modifiers) and the macro commands' own.
    QHash<int, QAction*> FShortcuts;
    QSet<int> FMacroShortcuts;
};
