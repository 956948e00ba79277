/*
 * Converts the settings' shared value kinds between program values and the text a TMemIniFile
 * holds: colours, tilde-wrapped list entries, MRU lists, command lists and shortcut numbers.
 * Numbered sections go through NumberedKeys, which finds keys made of a prefix and a plain decimal
 * number and orders them by that number. The writers delete those keys first, so a shorter list
 * leaves no stale entries behind. Shortcuts pass through KeyOfCode and CodeOfKey. These handle
 * digits, letters, number-pad digits and F1–F24 by arithmetic, look up other keys in VirtualKeys,
 * and use ShiftedKeys for the characters Qt reports for shifted keys. No state is kept between
 * calls.
 */
#include "core/settings/settings_codecs.h"

#include <algorithm>
#include <map>

namespace {

// Entry i is the name of SystemColor(i). ColorFromText and SystemColorName both rely on this order
// and on the array holding SystemColorCount names.
const char* const SystemColorNames[SystemColorCount] = {
    "ScrollBar",   "Background",     "ActiveCaption", "InactiveCaption",     "Menu",
    "Window",      "WindowFrame",    "MenuText",      "WindowText",          "CaptionText",
    "ActiveBorder", "InactiveBorder", "AppWorkSpace",  "Highlight",           "HighlightText",
    "ThreeDFace",  "ButtonShadow",   "GrayText",      "ButtonText",          "InactiveCaptionText",
    "ButtonHighlight", "ThreeDDarkShadow", "ThreeDHighlight", "InfoText",    "InfoBackground",
};

// The numbered keys of a section with the given prefix, sorted by their number.
// Only plain decimal numbers count ("01" and "+1" are not the key of entry 1).
QList<QPair<int, QString>> NumberedKeys(const TMemIniFile& ini, const QString& section, QStringView prefix)
{
    QList<QPair<int, QString>> keys;
    for (const QString& key : ini.ReadSection(section)) {
        // The prefix is matched without regard to case, so "mru3" counts as entry 3 of "MRU". An
        // empty prefix matches every key, which leaves only purely numeric keys.
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QStringView digits = QStringView(key).sliced(prefix.size());
        // A lone "0" is accepted, so entry 0 can exist. Leading zeros are refused so that each
        // number has a single spelling.
        if (digits.isEmpty() || (digits.size() > 1 && digits.front() == QLatin1Char('0')))
            continue;
        // Checked by hand because toInt on its own would also take a sign.
        if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        bool ok = false;
        // Digits that overflow int, such as "99999999999", leave ok false, and the key is skipped.
        const int number = digits.toInt(&ok);
        if (ok)
            keys.append(qMakePair(number, key));
    }
    // The sort is stable, so keys with the same number keep their section order. Such keys can
    // differ only in the case of their prefix.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return keys;
}

void DeleteNumberedKeys(TMemIniFile& ini, const QString& section, QStringView prefix)
{
    // NumberedKeys returns a list of its own, so deleting keys inside this loop does not disturb
    // the iteration.
    for (const auto& key : NumberedKeys(ini, section, prefix))
        ini.DeleteKey(section, key.second);
}

// Windows virtual-key codes and the Qt keys they stand for. The first entry for a key code is
// the one a value is read as.
struct TVirtualKey
{
    int Code;
    Qt::Key Key;
    // Set for the number-pad variants. ShortcutToKey turns it into Qt::KeypadModifier, and
    // CodeOfKey matches on it, so Qt::Key_Asterisk maps to 0x6A on the pad and to the shifted 0x38
    // elsewhere.
    bool Keypad;
};

// KeyOfCode and CodeOfKey both search this table front to back. The order therefore decides which
// of two entries that share a code or a key wins.
const TVirtualKey VirtualKeys[] = {
    {0x08, Qt::Key_Backspace, false},
    {0x09, Qt::Key_Tab, false},
    {0x0C, Qt::Key_Clear, false},
    {0x0D, Qt::Key_Return, false},
    {0x13, Qt::Key_Pause, false},
    {0x14, Qt::Key_CapsLock, false},
    {0x1B, Qt::Key_Escape, false},
    {0x20, Qt::Key_Space, false},
    {0x21, Qt::Key_PageUp, false},
    {0x22, Qt::Key_PageDown, false},
    {0x23, Qt::Key_End, false},
    {0x24, Qt::Key_Home, false},
    {0x25, Qt::Key_Left, false},
    {0x26, Qt::Key_Up, false},
    {0x27, Qt::Key_Right, false},
    {0x28, Qt::Key_Down, false},
    {0x29, Qt::Key_Select, false},
    {0x2A, Qt::Key_Printer, false},
    {0x2B, Qt::Key_Execute, false},
    {0x2C, Qt::Key_Print, false},
    {0x2D, Qt::Key_Insert, false},
    {0x2E, Qt::Key_Delete, false},
    {0x2F, Qt::Key_Help, false},
    // 0x30-0x39 and 0x41-0x5A: digits and letters, handled by range.
    {0x5B, Qt::Key_Meta, false},
    {0x5D, Qt::Key_Menu, false},
    {0x5F, Qt::Key_Sleep, false},
    // 0x60-0x69: number-pad digits, handled by range.
    {0x6A, Qt::Key_Asterisk, true},
    {0x6B, Qt::Key_Plus, true},
    {0x6C, Qt::Key_Comma, true},
    {0x6D, Qt::Key_Minus, true},
    {0x6E, Qt::Key_Period, true},
    {0x6F, Qt::Key_Slash, true},
    // 0x70-0x87: F1-F24, handled by range.
    {0x90, Qt::Key_NumLock, false},
    {0x91, Qt::Key_ScrollLock, false},
    {0xA6, Qt::Key_Back, false},
    {0xA7, Qt::Key_Forward, false},
    {0xA8, Qt::Key_Refresh, false},
    {0xA9, Qt::Key_Stop, false},
    {0xAA, Qt::Key_Search, false},
    {0xAB, Qt::Key_Favorites, false},
    {0xAC, Qt::Key_HomePage, false},
    {0xAD, Qt::Key_VolumeMute, false},
    {0xAE, Qt::Key_VolumeDown, false},
    {0xAF, Qt::Key_VolumeUp, false},
    {0xB0, Qt::Key_MediaNext, false},
    {0xB1, Qt::Key_MediaPrevious, false},
    {0xB2, Qt::Key_MediaStop, false},
    {0xB3, Qt::Key_MediaTogglePlayPause, false},
    {0xB4, Qt::Key_LaunchMail, false},
    {0xB5, Qt::Key_LaunchMedia, false},
    {0xB6, Qt::Key_Launch0, false},
    {0xB7, Qt::Key_Launch1, false},
    // The punctuation keys, named by their unshifted character on a US layout.
    {0xBA, Qt::Key_Semicolon, false},
    {0xBB, Qt::Key_Equal, false},
    {0xBC, Qt::Key_Comma, false},
    {0xBD, Qt::Key_Minus, false},
    {0xBE, Qt::Key_Period, false},
    {0xBF, Qt::Key_Slash, false},
    {0xC0, Qt::Key_QuoteLeft, false},
    {0xDB, Qt::Key_BracketLeft, false},
    {0xDC, Qt::Key_Backslash, false},
    {0xDD, Qt::Key_BracketRight, false},
    {0xDE, Qt::Key_Apostrophe, false},
    {0xE2, Qt::Key_Less, false},
    // Keys that only ever go one way: the second name of a key code.
    {0x09, Qt::Key_Backtab, false},
    {0x0D, Qt::Key_Enter, false},
    {0x5C, Qt::Key_Meta, false},
};

// Characters that Qt reports for a key pressed with Shift (US layout), and the key they are on.
const std::pair<Qt::Key, int> ShiftedKeys[] = {
    {Qt::Key_Exclam, 0x31},     {Qt::Key_At, 0x32},          {Qt::Key_NumberSign, 0x33},
    {Qt::Key_Dollar, 0x34},     {Qt::Key_Percent, 0x35},     {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Ampersand, 0x37},  {Qt::Key_Asterisk, 0x38},    {Qt::Key_ParenLeft, 0x39},
    {Qt::Key_ParenRight, 0x30}, {Qt::Key_Colon, 0xBA},       {Qt::Key_Plus, 0xBB},
    {Qt::Key_Underscore, 0xBD}, {Qt::Key_Greater, 0xBE},     {Qt::Key_Question, 0xBF},
    {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BraceLeft, 0xDB},   {Qt::Key_Bar, 0xDC},
    {Qt::Key_BraceRight, 0xDD}, {Qt::Key_QuoteDbl, 0xDE},
};

// Reports through *keypad whether the code is a number-pad key. For example, 0x65 gives Qt::Key_5
// with *keypad true, and 0x09 gives Qt::Key_Tab because that entry comes before Qt::Key_Backtab.
Qt::Key KeyOfCode(int code, bool* keypad)
{
    *keypad = false;
    // Each block's Qt keys are contiguous too, so the offset from the block's first code gives the
    // key: 0x74 is F1 + 4, which is F5.
    if (code >= 0x30 && code <= 0x39)
        return Qt::Key(Qt::Key_0 + (code - 0x30));
    if (code >= 0x41 && code <= 0x5A)
        return Qt::Key(Qt::Key_A + (code - 0x41));
    if (code >= 0x60 && code <= 0x69) {
        *keypad = true;
        return Qt::Key(Qt::Key_0 + (code - 0x60));
    }
    if (code >= 0x70 && code <= 0x87)
        return Qt::Key(Qt::Key_F1 + (code - 0x70));
    for (const TVirtualKey& vk : VirtualKeys) {
        if (vk.Code == code) {
            *keypad = vk.Keypad;
            return vk.Key;
        }
    }
    // Any code not covered, including 0, gives Qt::Key_unknown, which ShortcutToKey treats as no
    // shortcut.
    return Qt::Key_unknown;
}

// The key code of a key; *shift is set when the key stands for a shifted character.
int CodeOfKey(Qt::Key key, bool keypad, bool* shift)
{
    *shift = false;
    // Digits go to 0x30–0x39, or to 0x60–0x69 when keypad is set.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (keypad ? 0x60 : 0x30) + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 0x41 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    for (const TVirtualKey& vk : VirtualKeys)
        if (vk.Key == key && vk.Keypad == keypad)
            return vk.Code;
    // The recursive call passes keypad false, so it never recurses again. For example,
    // Qt::Key_Enter with keypad set finds no keypad entry and maps to 0x0D.
    if (keypad) // keys such as Enter or the arrows on the number pad are the same keys to Windows
        return CodeOfKey(key, false, shift);
    // Reached only with keypad false. For example, Qt::Key_Plus has no plain entry in VirtualKeys,
    // so it becomes 0xBB with *shift set.
    for (const auto& [shifted, code] : ShiftedKeys) {
        if (shifted == key) {
            *shift = true;
            return code;
        }
    }
    // ShortcutFromKey treats 0 as a key without a code and stores no shortcut.
    return 0;
}

} // namespace

QString SystemColorName(int index)
{
    // An index outside 0 to SystemColorCount - 1 gives an empty string.
    return index >= 0 && index < SystemColorCount ? QString::fromLatin1(SystemColorNames[index]) : QString();
}

TColorValue ColorFromText(QStringView text)
{
    // Trimming comes first so that " #FF0000 " still parses.
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text = text.sliced(1);
    // The empty text and a lone "#" both give clAutomatic.
    if (text.isEmpty())
        return clAutomatic;
    // Names are compared case-sensitively. "Automatic" is not a system colour name and is longer
    // than six characters, so the size check turns it into clAutomatic.
    for (int i = 0; i < SystemColorCount; ++i)
        if (text == QLatin1String(SystemColorNames[i]))
            return SystemColor(i);
    // At most six digits keep the value within 0xFFFFFF, so IsRgbColor holds for any parsed
    // result. For example, "FF" gives 0x0000FF.
    if (text.size() > 6)
        return clAutomatic;
    TColorValue value = 0;
    for (QChar c : text) {
        const int digit = c >= u'0' && c <= u'9' ? c.unicode() - '0'
                        : c >= u'A' && c <= u'F' ? c.unicode() - 'A' + 10
                        : c >= u'a' && c <= u'f' ? c.unicode() - 'a' + 10
                                                 : -1;
        // A single non-hexadecimal character makes the whole text clAutomatic rather than a
        // partial value.
        if (digit < 0)
            return clAutomatic;
        value = value * 16 + digit;
    }
    return value;
}

QString ColorToText(TColorValue color)
{
    if (IsSystemColor(color))
        return SystemColorName(SystemColorIndex(color));
    if (IsRgbColor(color))
        return QStringLiteral("%1").arg(color, 6, 16, QLatin1Char('0')).toUpper();
    // This covers clAutomatic and any negative or out-of-range number.
    return QStringLiteral("Automatic");
}

TColorValue ReadColor(const TMemIniFile& ini, const QString& section, const QString& key, TColorValue def)
{
    // Text that is present but cannot be parsed gives clAutomatic, not def. Only an absent key
    // falls back to def.
    if (!ini.ValueExists(section, key))
        return def;
    return ColorFromText(ini.ReadString(section, key, QString()));
}

void WriteColor(TMemIniFile& ini, const QString& section, const QString& key, TColorValue color)
{
    ini.WriteString(section, key, ColorToText(color));
}

QString ListEntryToValue(const QString& entry)
{
    // The leading tilde alone would let the trimming of values eat trailing spaces.
    const bool closed = !entry.isEmpty() && (entry.back().unicode() <= 0x20 || entry.back() == QLatin1Char('~'));
    // For example, "abc " becomes "~abc ~", "abc" becomes "~abc", and the empty entry becomes "~".
    return QLatin1Char('~') + entry + (closed ? QStringLiteral("~") : QString());
}

QString ListEntryFromValue(const QString& value)
{
    QString entry = value.startsWith(QLatin1Char('~')) ? value.sliced(1) : value;
    // Only a tilde after a space, a control character or another tilde counts as the closing one.
    // So "~abc ~" reads back as "abc ", and "~a~~" reads back as "a~".
    if (entry.size() >= 2 && entry.back() == QLatin1Char('~')) {
        const QChar before = entry.at(entry.size() - 2);
        if (before.unicode() <= 0x20 || before == QLatin1Char('~'))
            entry.chop(1);
    }
    return entry;
}

QStringList ReadListSection(const TMemIniFile& ini, const QString& section)
{
    QStringList entries;
    // With an empty prefix, keys "0", "2" and "10" give three entries in that order, and the gap
    // at 1 is ignored.
    for (const auto& key : NumberedKeys(ini, section, {}))
        entries.append(ListEntryFromValue(ini.ReadString(section, key.second, QString())));
    return entries;
}

void WriteListSection(TMemIniFile& ini, const QString& section, const QStringList& entries)
{
    // Deleting first means that a list shorter than the stored one leaves no old higher-numbered
    // keys. Non-numeric keys are untouched.
    DeleteNumberedKeys(ini, section, {});
    for (qsizetype i = 0; i < entries.size(); ++i)
        ini.WriteString(section, QString::number(i), ListEntryToValue(entries[i]));
}

QStringList ReadMruList(const TMemIniFile& ini, const QString& section, int maxItems)
{
    QStringList entries;
    // Keys are read by name from MRU1 up, so MRU0 and keys past maxItems are never read. Empty
    // values are skipped without ending the loop.
    for (int i = 1; i <= maxItems; ++i) {
        const QString value = ini.ReadString(section, QStringLiteral("MRU%1").arg(i), QString());
        if (!value.isEmpty())
            entries.append(value);
    }
    return entries;
}

void WriteMruList(TMemIniFile& ini, const QString& section, const QStringList& entries, int maxItems)
{
    int n = 0;
    for (const QString& entry : entries) {
        // n counts the keys written, so the cap applies to non-empty entries, not to positions in
        // entries.
        if (n == maxItems)
            break;
        // Whitespace-only entries are dropped, but the entries that are kept are written
        // untrimmed.
        if (entry.trimmed().isEmpty())
            continue;
        ini.WriteString(section, QStringLiteral("MRU%1").arg(++n), entry);
    }
    // Removes every MRU key above n, plus MRU0. For example, writing 3 entries over 5 stored ones
    // deletes MRU4 and MRU5.
    for (const auto& key : NumberedKeys(ini, section, u"MRU"))
        if (key.first > n || key.first == 0)
            ini.DeleteKey(section, key.second);
}

QKeyCombination ShortcutToKey(int value)
{
    // The modifiers are bits 0x2000, 0x4000 and 0x8000, and the low byte holds the key code. Any
    // bit from 0x100 to 0x1FFF makes the value invalid.
    const int modifierBits = ShortcutShift | ShortcutCtrl | ShortcutAlt;
    // For example, 0x4041 passes and becomes Ctrl+A, while 0x10041 or any negative value gives an
    // empty combination.
    if (value <= 0 || (value & ~(modifierBits | 0xFF)) != 0)
        return QKeyCombination();
    bool keypad = false;
    const Qt::Key key = KeyOfCode(value & 0xFF, &keypad);
    // A value that holds only modifiers, such as 0x2000, ends here because code 0 is unknown to
    // KeyOfCode.
    if (key == Qt::Key_unknown)
        return QKeyCombination();
    Qt::KeyboardModifiers modifiers;
    if (value & ShortcutShift)
        modifiers |= Qt::ShiftModifier;
    if (value & ShortcutCtrl)
        modifiers |= Qt::ControlModifier;
    if (value & ShortcutAlt)
        modifiers |= Qt::AltModifier;
    // This keeps number-pad keys apart from the main-row keys that share their Qt key.
    if (keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeyCombination(modifiers, key);
}

int ShortcutFromKey(QKeyCombination key)
{
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    // Meta and group switch have no bit in the value, so such combinations are refused rather than
    // stored without those modifiers.
    if (modifiers & (Qt::MetaModifier | Qt::GroupSwitchModifier))
        return 0;
    bool shift = false;
    // The keypad flag is passed on, so "*" on the number pad gives 0x6A while the main-row "*"
    // gives 0x38 with Shift.
    const int code = CodeOfKey(key.key(), modifiers.testFlag(Qt::KeypadModifier), &shift);
    if (code == 0)
        return 0;
    int value = code;
    // Shift is set when the modifier is held or when the key is a shifted character. For example,
    // Ctrl+"!" gives 0x31 | ShortcutShift | ShortcutCtrl = 0x6031, which ShortcutToKey reads back
    // as Ctrl+Shift+1.
    if (shift || modifiers.testFlag(Qt::ShiftModifier))
        value |= ShortcutShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        value |= ShortcutCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        value |= ShortcutAlt;
    return value;
}

QList<QPair<QString, int>> ReadShortcuts(const TMemIniFile& ini, const std::function<bool(const QString&)>& commandExists)
{
    const QString section = QStringLiteral("Shortcuts");
    QList<QPair<QString, int>> shortcuts;
    // Entries whose text is not an integer, or whose name commandExists rejects, are skipped. A
    // parsed 0 or negative value is kept as it is.
    for (const auto& [name, text] : ini.ReadSectionValues(section)) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok && commandExists(name))
            shortcuts.append(qMakePair(name, value));
    }
    return shortcuts;
}

void WriteShortcuts(TMemIniFile& ini, const QList<QPair<QString, int>>& shortcuts)
{
    // Keys are only written, never deleted, so a command that is missing from shortcuts keeps its
    // stored value.
    for (const auto& [name, value] : shortcuts)
        ini.WriteInteger(QStringLiteral("Shortcuts"), name, value);
}

QStringList ReadCommandList(const TMemIniFile& ini, const QString& section,
                            const std::function<bool(const QString&)>& commandExists)
{
    QStringList commands;
    for (const auto& key : NumberedKeys(ini, section, u"Cmd")) {
        const QString name = ini.ReadString(section, key.second, QString());
        // A separator is kept without asking commandExists, and empty values are skipped without
        // calling it.
        if (name == QLatin1String(CommandSeparator) || (!name.isEmpty() && commandExists(name)))
            commands.append(name);
    }
    return commands;
}

void WriteCommandList(TMemIniFile& ini, const QString& section, const QStringList& commands)
{
    // Every Cmd key is deleted first, so a shorter list leaves no stale entries, and the numbering
    // restarts at Cmd0.
    DeleteNumberedKeys(ini, section, u"Cmd");
    for (qsizetype i = 0; i < commands.size(); ++i)
        ini.WriteString(section, QStringLiteral("Cmd%1").arg(i), commands[i]);
}
