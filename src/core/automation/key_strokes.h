// The keys of a macro as the program presses them: the one table between the virtual-key codes
// of macro files (those of a US keyboard on Windows) and Qt's keys, the records one key press
// gives, and the key presses a list of records plays as. Keys that have no virtual-key code (the
// letters of other layouts) are kept as their characters only.
#pragma once

#include "core/automation/key_macro_data.h"

#include <Qt>
#include <QList>
#include <QString>

// A virtual-key code with the scan code and extended-key flag a key press of it carries.
struct TVirtualKey
{
    quint16 Code = 0;     // 0: the key has none
    quint8 ScanCode = 0;
    bool Extended = false;
};

// The virtual key of a Qt key (with KeypadModifier for the numeric keypad's keys). Shifted
// punctuation maps to its key ("!" to the key of "1"); Backtab to Tab.
TVirtualKey VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers);
// The Qt key a virtual key plays as; *keypad is set for the numeric keypad's keys. 0 for a code
// the table does not know.
int QtKeyFromVirtualKey(quint16 code, bool* keypad = nullptr);

// The modifiers of a record's state bytes (bit 7: down), and the state bytes of modifiers.
Qt::KeyboardModifiers ModifiersOfRecord(const TKeyMacroData& record);
void SetRecordModifiers(TKeyMacroData& record, Qt::KeyboardModifiers modifiers);

// The records of one key press that reached the editor: the key-down (when keyDown is set and
// the key has a virtual-key code) and one character record per UTF-16 unit of text. The press of
// a modifier key counts that modifier as down.
QList<TKeyMacroData> KeyPressRecords(int key, Qt::KeyboardModifiers modifiers, const QString& text, bool autoRepeat,
                                     bool keyDown);
// The record of one character committed by an input method.
TKeyMacroData ImeCharRecord(char16_t unit, Qt::KeyboardModifiers modifiers);

// One key press or input-method commit as it is played.
struct TMacroStroke
{
    enum TKind { skKey, skInputMethod };
    TKind Kind = skKey;
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
};

// How the records play: a key-down joined with the characters recorded right after it; a
// character without its key-down as a key press of its own; a run of input-method characters as
// one commit. Records of unknown messages and key-downs of unknown keys without characters
// play as nothing.
QList<TMacroStroke> MacroStrokes(const QList<TKeyMacroData>& records);
