/*
 * Translates between Qt key events and the virtual-key records of keyboard macros, in both
 * directions, through one table. Recording goes from a Qt key to a table row: KeyPressRecords
 * looks the key up with VirtualKeyFromQt and builds a key-down and character records whose KeyData
 * packs the row's scan code and extended flag. Playing goes the other way: MacroStrokes walks the
 * records in order, turns each key-down code back into a Qt key with QtKeyFromVirtualKey and joins
 * the characters that follow into the same stroke. Each lookup is a linear scan of the table,
 * where some codes and some Qt keys have several rows.
 */
#include "core/automation/key_strokes.h"

#include <QChar>

namespace {

struct TKeyRow
{
    // Virtual-key code, as a key-down record holds it in CharCode.
    quint16 Code;
    // Qt key the row matches when recording and plays as.
    int Key;
    // Goes into bits 16 to 23 of KeyData when recording.
    quint8 ScanCode;
    // Sets bit 24 of KeyData.
    bool Extended;
    // The row matches only a key reported with KeypadModifier, and playing it adds that modifier.
    bool Keypad;
};

// Virtual keys of a US keyboard with their Qt keys and scan codes. The first row of a code is the
// one it plays as.
constexpr TKeyRow KeyTable[] = {
    {0x08, Qt::Key_Backspace, 0x0E, false, false},
    {0x09, Qt::Key_Tab, 0x0F, false, false},
    {0x0C, Qt::Key_Clear, 0x4C, false, true},
    {0x0D, Qt::Key_Return, 0x1C, false, false},
    {0x0D, Qt::Key_Enter, 0x1C, true, true},
    {0x10, Qt::Key_Shift, 0x2A, false, false},
    {0x11, Qt::Key_Control, 0x1D, false, false},
    {0x12, Qt::Key_Alt, 0x38, false, false},
    {0x13, Qt::Key_Pause, 0x45, false, false},
    {0x14, Qt::Key_CapsLock, 0x3A, false, false},
    {0x1B, Qt::Key_Escape, 0x01, false, false},
    {0x20, Qt::Key_Space, 0x39, false, false},
    {0x21, Qt::Key_PageUp, 0x49, true, false},
    {0x22, Qt::Key_PageDown, 0x51, true, false},
    {0x23, Qt::Key_End, 0x4F, true, false},
    {0x24, Qt::Key_Home, 0x47, true, false},
    {0x25, Qt::Key_Left, 0x4B, true, false},
    {0x26, Qt::Key_Up, 0x48, true, false},
    {0x27, Qt::Key_Right, 0x4D, true, false},
    {0x28, Qt::Key_Down, 0x50, true, false},
    {0x2C, Qt::Key_Print, 0x37, true, false},
    {0x2D, Qt::Key_Insert, 0x52, true, false},
    {0x2E, Qt::Key_Delete, 0x53, true, false},
    {0x2F, Qt::Key_Help, 0x00, false, false},
    // The navigation keys of the keypad with Num Lock off.
    {0x21, Qt::Key_PageUp, 0x49, false, true},
    {0x22, Qt::Key_PageDown, 0x51, false, true},
    {0x23, Qt::Key_End, 0x4F, false, true},
    {0x24, Qt::Key_Home, 0x47, false, true},
    {0x25, Qt::Key_Left, 0x4B, false, true},
    {0x26, Qt::Key_Up, 0x48, false, true},
    {0x27, Qt::Key_Right, 0x4D, false, true},
    {0x28, Qt::Key_Down, 0x50, false, true},
    {0x2D, Qt::Key_Insert, 0x52, false, true},
    {0x2E, Qt::Key_Delete, 0x53, false, true},
    {0x30, Qt::Key_0, 0x0B, false, false},
    {0x31, Qt::Key_1, 0x02, false, false},
    {0x32, Qt::Key_2, 0x03, false, false},
    {0x33, Qt::Key_3, 0x04, false, false},
    {0x34, Qt::Key_4, 0x05, false, false},
    {0x35, Qt::Key_5, 0x06, false, false},
    {0x36, Qt::Key_6, 0x07, false, false},
    {0x37, Qt::Key_7, 0x08, false, false},
    {0x38, Qt::Key_8, 0x09, false, false},
    {0x39, Qt::Key_9, 0x0A, false, false},
    {0x41, Qt::Key_A, 0x1E, false, false},
    {0x42, Qt::Key_B, 0x30, false, false},
    {0x43, Qt::Key_C, 0x2E, false, false},
    {0x44, Qt::Key_D, 0x20, false, false},
    {0x45, Qt::Key_E, 0x12, false, false},
    {0x46, Qt::Key_F, 0x21, false, false},
    {0x47, Qt::Key_G, 0x22, false, false},
    {0x48, Qt::Key_H, 0x23, false, false},
    {0x49, Qt::Key_I, 0x17, false, false},
    {0x4A, Qt::Key_J, 0x24, false, false},
    {0x4B, Qt::Key_K, 0x25, false, false},
    {0x4C, Qt::Key_L, 0x26, false, false},
    {0x4D, Qt::Key_M, 0x32, false, false},
    {0x4E, Qt::Key_N, 0x31, false, false},
    {0x4F, Qt::Key_O, 0x18, false, false},
    {0x50, Qt::Key_P, 0x19, false, false},
    {0x51, Qt::Key_Q, 0x10, false, false},
    {0x52, Qt::Key_R, 0x13, false, false},
    {0x53, Qt::Key_S, 0x1F, false, false},
    {0x54, Qt::Key_T, 0x14, false, false},
    {0x55, Qt::Key_U, 0x16, false, false},
    {0x56, Qt::Key_V, 0x2F, false, false},
    {0x57, Qt::Key_W, 0x11, false, false},
    {0x58, Qt::Key_X, 0x2D, false, false},
    {0x59, Qt::Key_Y, 0x15, false, false},
    {0x5A, Qt::Key_Z, 0x2C, false, false},
    {0x5B, Qt::Key_Meta, 0x5B, true, false},
    {0x5D, Qt::Key_Menu, 0x5D, true, false},
    {0x60, Qt::Key_0, 0x52, false, true},
    {0x61, Qt::Key_1, 0x4F, false, true},
    {0x62, Qt::Key_2, 0x50, false, true},
    {0x63, Qt::Key_3, 0x51, false, true},
    {0x64, Qt::Key_4, 0x4B, false, true},
    {0x65, Qt::Key_5, 0x4C, false, true},
    {0x66, Qt::Key_6, 0x4D, false, true},
    {0x67, Qt::Key_7, 0x47, false, true},
    {0x68, Qt::Key_8, 0x48, false, true},
    {0x69, Qt::Key_9, 0x49, false, true},
    {0x6A, Qt::Key_Asterisk, 0x37, false, true},
    {0x6B, Qt::Key_Plus, 0x4E, false, true},
    {0x6C, Qt::Key_Comma, 0x53, false, true},
    {0x6D, Qt::Key_Minus, 0x4A, false, true},
    {0x6E, Qt::Key_Period, 0x53, false, true},
    {0x6F, Qt::Key_Slash, 0x35, true, true},
    {0x70, Qt::Key_F1, 0x3B, false, false},
    {0x71, Qt::Key_F2, 0x3C, false, false},
    {0x72, Qt::Key_F3, 0x3D, false, false},
    {0x73, Qt::Key_F4, 0x3E, false, false},
    {0x74, Qt::Key_F5, 0x3F, false, false},
    {0x75, Qt::Key_F6, 0x40, false, false},
    {0x76, Qt::Key_F7, 0x41, false, false},
    {0x77, Qt::Key_F8, 0x42, false, false},
    {0x78, Qt::Key_F9, 0x43, false, false},
    {0x79, Qt::Key_F10, 0x44, false, false},
    {0x7A, Qt::Key_F11, 0x57, false, false},
    {0x7B, Qt::Key_F12, 0x58, false, false},
    {0x7C, Qt::Key_F13, 0x64, false, false},
    {0x7D, Qt::Key_F14, 0x65, false, false},
    {0x7E, Qt::Key_F15, 0x66, false, false},
    {0x7F, Qt::Key_F16, 0x67, false, false},
    {0x80, Qt::Key_F17, 0x68, false, false},
    {0x81, Qt::Key_F18, 0x69, false, false},
    {0x82, Qt::Key_F19, 0x6A, false, false},
    {0x83, Qt::Key_F20, 0x6B, false, false},
    {0x84, Qt::Key_F21, 0x6C, false, false},
    {0x85, Qt::Key_F22, 0x6D, false, false},
    {0x86, Qt::Key_F23, 0x6E, false, false},
    {0x87, Qt::Key_F24, 0x76, false, false},
    {0x90, Qt::Key_NumLock, 0x45, true, false},
    {0x91, Qt::Key_ScrollLock, 0x46, false, false},
    // The left and right forms of the modifiers play as the plain ones.
    {0xA0, Qt::Key_Shift, 0x2A, false, false},
    {0xA1, Qt::Key_Shift, 0x36, false, false},
    {0xA2, Qt::Key_Control, 0x1D, false, false},
    {0xA3, Qt::Key_Control, 0x1D, true, false},
    {0xA4, Qt::Key_Alt, 0x38, false, false},
    {0xA5, Qt::Key_Alt, 0x38, true, false},
    {0xBA, Qt::Key_Semicolon, 0x27, false, false},
    {0xBB, Qt::Key_Equal, 0x0D, false, false},
    {0xBC, Qt::Key_Comma, 0x33, false, false},
    {0xBD, Qt::Key_Minus, 0x0C, false, false},
    {0xBE, Qt::Key_Period, 0x34, false, false},
    {0xBF, Qt::Key_Slash, 0x35, false, false},
    {0xC0, Qt::Key_QuoteLeft, 0x29, false, false},
    {0xDB, Qt::Key_BracketLeft, 0x1A, false, false},
    {0xDC, Qt::Key_Backslash, 0x2B, false, false},
    {0xDD, Qt::Key_BracketRight, 0x1B, false, false},
    {0xDE, Qt::Key_Apostrophe, 0x28, false, false},
};

// What Qt names after the shifted character: the key it is typed with on a US keyboard.
constexpr std::pair<int, int> ShiftedKeys[] = {
    {Qt::Key_Exclam, Qt::Key_1},        {Qt::Key_At, Qt::Key_2},          {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},        {Qt::Key_Percent, Qt::Key_5},     {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},     {Qt::Key_Asterisk, Qt::Key_8},    {Qt::Key_ParenLeft, Qt::Key_9},
    {Qt::Key_ParenRight, Qt::Key_0},    {Qt::Key_Underscore, Qt::Key_Minus}, {Qt::Key_Plus, Qt::Key_Equal},
    {Qt::Key_Colon, Qt::Key_Semicolon}, {Qt::Key_QuoteDbl, Qt::Key_Apostrophe}, {Qt::Key_Less, Qt::Key_Comma},
    {Qt::Key_Greater, Qt::Key_Period},  {Qt::Key_Question, Qt::Key_Slash}, {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
    {Qt::Key_BraceLeft, Qt::Key_BracketLeft}, {Qt::Key_Bar, Qt::Key_Backslash},
    {Qt::Key_BraceRight, Qt::Key_BracketRight}, {Qt::Key_Backtab, Qt::Key_Tab},
};

// First row where both the key and the keypad flag agree, so Key_PageUp without the keypad
// modifier finds the extended row, not the keypad's.
const TKeyRow* FindQtKey(int key, bool keypad)
{
    for (const TKeyRow& row : KeyTable) {
        if (row.Key == key && row.Keypad == keypad)
            return &row;
    }
    return nullptr;
}

// The Qt key of a character typed without its key-down: what Qt reports for the key that types it.
int KeyOfCharacter(char16_t c)
{
    switch (c) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 10:
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: break;
    }
    // Codes 1 to 26 are what Ctrl with a letter types, so 1 gives Key_A and 3 gives Key_C; the
    // cases above have already taken the codes that have keys of their own.
    if (c >= 1 && c <= 26)
        return Qt::Key_A + (c - 1);
    // Other control characters have no key and give 0.
    if (c < 32)
        return 0;
    // Qt's keys for Latin characters equal the upper-case code, so 'a' gives Key_A and '!' gives
    // Key_Exclam.
    return QChar(c).toUpper().unicode();
}

TMacroStroke KeyStroke(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    TMacroStroke stroke;
    stroke.Key = key;
    stroke.Modifiers = modifiers;
    stroke.Text = text;
    return stroke;
}

} // namespace

TVirtualKey VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad row is tried first; a keypad key that the table lists only without the flag falls
    // back to its plain row.
    const bool keypad = modifiers & Qt::KeypadModifier;
    const TKeyRow* row = FindQtKey(key, keypad);
    if (!row && keypad)
        row = FindQtKey(key, false);
    // Shifted punctuation is looked up through its unshifted key, and Backtab through Tab, always
    // as a plain row.
    if (!row) {
        for (const auto& [shifted, plain] : ShiftedKeys) {
            if (shifted == key) {
                row = FindQtKey(plain, false);
                break;
            }
        }
    }
    // An unknown key gives code 0, which KeyPressRecords takes as "no key-down".
    if (!row)
        return {};
    return {row->Code, row->ScanCode, row->Extended};
}

int QtKeyFromVirtualKey(quint16 code, bool* keypad)
{
    // The first row of a code wins, so a code shared by the main block and the keypad plays as the
    // main block's key.
    for (const TKeyRow& row : KeyTable) {
        if (row.Code == code) {
            if (keypad)
                *keypad = row.Keypad;
            return row.Key;
        }
    }
    // keypad may be null; when it is given, it is cleared for an unknown code as well.
    if (keypad)
        *keypad = false;
    return 0;
}

Qt::KeyboardModifiers ModifiersOfRecord(const TKeyMacroData& record)
{
    Qt::KeyboardModifiers modifiers;
    // Only bit 7 is read; a toggled state alone (bit 0) adds no modifier.
    if (record.Shift & KeyStateDown)
        modifiers |= Qt::ShiftModifier;
    if (record.Ctrl & KeyStateDown)
        modifiers |= Qt::ControlModifier;
    if (record.Alt & KeyStateDown)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

void SetRecordModifiers(TKeyMacroData& record, Qt::KeyboardModifiers modifiers)
{
    // Each byte becomes 0x80 or 0, so toggle bits are not written and Meta and keypad are not
    // stored; a round trip through ModifiersOfRecord keeps only Shift, Control and Alt.
    record.Shift = (modifiers & Qt::ShiftModifier) ? KeyStateDown : 0;
    record.Ctrl = (modifiers & Qt::ControlModifier) ? KeyStateDown : 0;
    record.Alt = (modifiers & Qt::AltModifier) ? KeyStateDown : 0;
}

QList<TKeyMacroData> KeyPressRecords(int key, Qt::KeyboardModifiers modifiers, const QString& text, bool autoRepeat,
                                     bool keyDown)
{
    // Pressing a modifier is pressing it down, whatever state the event reports.
    if (key == Qt::Key_Shift)
        modifiers |= Qt::ShiftModifier;
    else if (key == Qt::Key_Control)
        modifiers |= Qt::ControlModifier;
    else if (key == Qt::Key_Alt)
        modifiers |= Qt::AltModifier;
    // Looked up after the adjustment above, with the event's KeypadModifier choosing the keypad
    // row.
    const TVirtualKey vk = VirtualKeyFromQt(key, modifiers);
    // Repeat count 1, the scan code, the extended-key flag and, for a repeat, the key's previous state.
    const qint32 keyData = qint32(1u | (quint32(vk.ScanCode) << 16) | (vk.Extended ? 1u << 24 : 0u)
                                  | (autoRepeat ? 1u << 30 : 0u));
    // With scan code 0x1C, no extended flag and no repeat, the KeyData above is 0x1C0001; every
    // record of this press shares that value.
    QList<TKeyMacroData> records;
    // Without keyDown, or for a key with no virtual-key code, only character records are made; an
    // unknown key with empty text gives no records.
    if (keyDown && vk.Code != 0) {
        TKeyMacroData down;
        down.Msg = kmKeyDown;
        down.CharCode = vk.Code;
        down.KeyData = keyData;
        SetRecordModifiers(down, modifiers);
        records.append(down);
    }
    // One record per UTF-16 unit, so a character outside the basic plane gives two records, high
    // surrogate first.
    for (QChar c : text) {
        TKeyMacroData ch;
        ch.Msg = kmChar;
        ch.CharCode = c.unicode();
        ch.KeyData = keyData;
        SetRecordModifiers(ch, modifiers);
        records.append(ch);
    }
    return records;
}

TKeyMacroData ImeCharRecord(char16_t unit, Qt::KeyboardModifiers modifiers)
{
    TKeyMacroData record;
    record.Msg = kmImeChar;
    record.CharCode = unit;
    // Repeat count 1 only: no scan code or flags, since no key is known.
    record.KeyData = 1;
    SetRecordModifiers(record, modifiers);
    return record;
}

QList<TMacroStroke> MacroStrokes(const QList<TKeyMacroData>& records)
{
    QList<TMacroStroke> strokes;
    const qsizetype n = records.size();
    for (qsizetype i = 0; i < n; ++i) {
        const TKeyMacroData& r = records[i];
        // A key-down takes every character record right after it, up to the first record of
        // another message; the index moves past them so they are not played again.
        if (r.Msg == kmKeyDown) {
            QString text;
            while (i + 1 < n && records[i + 1].Msg == kmChar)
                text += QChar(records[++i].CharCode);
            bool keypad = false;
            int key = QtKeyFromVirtualKey(r.CharCode, &keypad);
            Qt::KeyboardModifiers modifiers = ModifiersOfRecord(r);
            if (keypad)
                modifiers |= Qt::KeypadModifier;
            // Shift with Tab plays as Backtab, the key Qt reports for it, the reverse of the
            // mapping in VirtualKeyFromQt.
            if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))
                key = Qt::Key_Backtab;
            // A code the table does not know still plays when characters followed it, as the key
            // of the first character.
            if (key == 0 && !text.isEmpty())
                key = KeyOfCharacter(text.front().unicode());
            // A key-down of an unknown code with no characters is dropped.
            if (key != 0)
                strokes.append(KeyStroke(key, modifiers, text));
        } else if (r.Msg == kmChar) {
            // A lone character plays as a press of its own; a control code without a key gives key
            // 0 but keeps its text.
            strokes.append(KeyStroke(KeyOfCharacter(r.CharCode), ModifiersOfRecord(r), QString(QChar(r.CharCode))));
        } else if (r.Msg == kmImeChar) {
            // A commit grows only while the record before was also an input-method character, so a
            // key or character in between starts a new commit; the commit keeps the modifiers of
            // its first record. Input-method, input-method, character, input-method gives a
            // two-character commit, a key press and a one-character commit.
            if (!strokes.isEmpty() && strokes.back().Kind == TMacroStroke::skInputMethod && i > 0
                && records[i - 1].Msg == kmImeChar) {
                strokes.back().Text += QChar(r.CharCode);
            } else {
                TMacroStroke stroke;
                stroke.Kind = TMacroStroke::skInputMethod;
                stroke.Modifiers = ModifiersOfRecord(r);
                stroke.Text = QString(QChar(r.CharCode));
                strokes.append(stroke);
            }
        }
    }
    return strokes;
}
