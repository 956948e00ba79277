// The keystrokes of a keyboard macro as the program records and stores them: one record per
// key-down, typed character or input-method character, and the event lines of a ".tfm" file.
// Nothing here sends a key anywhere or knows a window: playing the records is the editor's work.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The message numbers a record carries, as macro files written on Windows hold them.
enum TKeyMacroMsg : quint32 {
    kmImeChar = 646,    // a character committed by an input method
    kmKeyDown = 48384,  // a key went down (CharCode: its virtual-key code)
    kmChar = 48386,     // a typed character (CharCode: one UTF-16 code unit)
};

// State byte of a modifier key: bit 7 set while the key is down, bit 0 when it is toggled.
inline constexpr quint8 KeyStateDown = 0x80;

// One recorded key event.
struct TKeyMacroData
{
    quint32 Msg = 0;
    quint16 CharCode = 0;
    qint32 KeyData = 0;   // repeat count, scan code and flags of the key
    quint8 Shift = 0;     // state bytes of Shift, Control and Alt when the event happened
    quint8 Ctrl = 0;
    quint8 Alt = 0;

    bool operator==(const TKeyMacroData&) const = default;
};

// The events of one macro in recording order. Record applies the recording rule for input
// methods: the character echo that follows a committed input-method character is the same
// character again and is left out.
class TKeyMacroDataList
{
public:
    // Appends an event as recording meets it; false when it was the echo of an input-method
    // character and was not kept.
    bool Record(const TKeyMacroData& event);
    // Appends an event as it stands (reading a file).
    void Append(const TKeyMacroData& event) { FItems.append(event); }
    void Clear();

    const QList<TKeyMacroData>& Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }

private:
    QList<TKeyMacroData> FItems;
    // Input-method characters recorded whose echo has not been seen yet.
    int FIMECharCount = 0;
};

// The event lines of a macro file, each ended by CR LF, without the header line:
//   CN_KEYDOWN: 48384, CharCode: 13, KeyData: 1835009, Shift: 0, Ctrl: 0, Alt: 0
// Lines of characters end with " // " and a readable form of the character, never read back.
QString KeyMacroEventLines(const QList<TKeyMacroData>& events);

// What reading event lines gave: the events, or the line (1-based, of the text read) that held
// fewer than six numbers; a load that fails holds no events.
struct TKeyMacroLoad
{
    bool Ok = false;
    QList<TKeyMacroData> Events;
    int ErrorLine = 0;
};

// Reads event lines: on each line the first six integers (decimal with an optional "-", or "$"
// and hexadecimal) are Msg, CharCode, KeyData, Shift, Ctrl and Alt, each cut to its field's
// width; names, punctuation, quoted strings and numbers with a fraction or exponent are passed
// over. Empty lines are skipped. A line with fewer than six integers fails the load, the last
// line included. Message numbers are not checked here: the player ignores those it does not know.
TKeyMacroLoad ReadKeyMacroEvents(QStringView text);
