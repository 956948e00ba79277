// Which commands are enabled, as a pure function of the program's state.
#pragma once

#include <QHash>
#include <QString>

// What the enabling rule looks at.
struct TControlState
{
    int MainTabCount = 0;           // a document is open exactly when this is above 0
    bool ClipboardHasText = false;
    bool ClipboardHasFiles = false;
    bool Outline = true;            // setting "Outline"
    bool TempMacroHasEvents = false;
    bool TempMacroRecording = false; // the temporary macro is being recorded
    bool MacroRunning = false;       // a macro is being played
    bool ReloadEveryChecked = false;
    // Of the current document:
    bool AutoScrolling = false;
    bool SplitOpen = false;
    bool Modified = false;
    bool FileExists = false;
    bool CanNavigateBack = false;
    bool CanNavigateForward = false;
};

// The enabled state of every command of the catalogue. Commands the rule does not name are
// always enabled. It says nothing about whether a command has behaviour yet: the main window
// keeps commands without a handler disabled on top of this.
QHash<QString, bool> CommandStates(const TControlState& state);
