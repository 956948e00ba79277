/*
 * Records keyboard-macro events, writes them as text lines and reads such lines back. Record and
 * Clear keep the event list together with a count of input-method characters whose echo has not
 * come yet. KeyMacroEventLines writes each event as labelled numbers. ReadKeyMacroEvents splits
 * the text into lines, tokenizes each with LineIntegers and uses only the first six integers of a
 * line, so labels, separators and the readable tail never reach a field.
 */
#include "core/automation/key_macro_data.h"


// Each input-method character raises the count, and each later typed character lowers it and is
// dropped, whatever character it holds. After two input-method characters, the next two typed
// characters are left out and the third is kept; a key-down neither changes the count nor is
// dropped.
bool TKeyMacroDataList::Record(const TKeyMacroData& event)
{
    if (event.Msg == kmImeChar) {
        ++FIMECharCount;
    } else if (event.Msg == kmChar && FIMECharCount > 0) {
        --FIMECharCount;
        return false;
    }
    FItems.append(event);
    return true;
}

// The pending count is reset too, so a new recording does not drop its first typed characters as
// echoes from the last one.
void TKeyMacroDataList::Clear()
{
    FItems.clear();
    FIMECharCount = 0;
}

namespace {

QString Label(quint32 msg)
{
    switch (msg) {
    case kmImeChar: return QStringLiteral("WM_IME_CHAR: ");
    case kmKeyDown: return QStringLiteral("CN_KEYDOWN: ");
    case kmChar: return QStringLiteral("CN_CHAR: ");
    default: return QStringLiteral("MSG: ");
    }
}

// One byte of a character's readable form. A control character written as itself would break
// the line (10, 13) or the file (0), and the line after it would no longer read as an event.
QString ReadableByte(int code)
{
    return code < 32 ? QStringLiteral("#%1").arg(code) : QString(QChar(char16_t(code)));
}

// A code above 255 is shown as two bytes, high byte first, each through ReadableByte; a tab, code
// 9, reads as #9.
QString Readable(quint16 code)
{
    if (code > 255)
        return ReadableByte(code >> 8) + ReadableByte(code & 0xff);
    return ReadableByte(code);
}

bool IsNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(QChar c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The value of an integer token; one that does not convert (a lone "-" or "$", too many
// digits) is 0.
qint64 IntegerValue(QStringView token)
{
    // At most 16 hex digits fit 64 bits; the unsigned value is reinterpreted as signed, so
    // $FFFFFFFFFFFFFFFF gives -1.
    if (token.startsWith(u'$')) {
        const QStringView digits = token.mid(1);
        if (digits.isEmpty() || digits.size() > 16)
            return 0;
        bool ok = false;
        const quint64 value = digits.toULongLong(&ok, 16);
        return ok ? qint64(value) : 0;
    }
    bool ok = false;
    const qint64 value = token.toLongLong(&ok, 10);
    return ok ? value : 0;
}

// The integer tokens of one line, in order; *tokens counts every token of the line.
QList<qint64> LineIntegers(QStringView line, int* tokens)
{
    QList<qint64> integers;
    *tokens = 0;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        const QChar c = line[i];
        // Any code up to 32 (space, tab, CR and the other control characters) separates tokens and
        // is not one.
        if (c.unicode() <= 32) {
            ++i;
            continue;
        }
        // Every token counts, integer or not, so a line of only names or punctuation has tokens
        // but fewer than six integers and fails the load.
        ++*tokens;
        const qsizetype start = i;
        if (IsNameStart(c)) {
            ++i;
            while (i < n && (IsNameStart(line[i]) || IsDigit(line[i])))
                ++i;
        } else if (c == u'-' || IsDigit(c)) {
            // A lone "-" with no digits after it stays an integer token, of value 0.
            ++i;
            while (i < n && IsDigit(line[i]))
                ++i;
            bool isFloat = false;
            // A dot, exponent letter or sign straight after the digits makes the token a float
            // that is passed over: 1.5, 2e3 and 12-3 give no integer.
            while (i < n && (IsDigit(line[i]) || line[i] == u'.' || line[i] == u'e' || line[i] == u'E'
                             || line[i] == u'+' || line[i] == u'-')) {
                ++i;
                isFloat = true;
            }
            if (i < n && QStringView(u"cCdDsS").contains(line[i])) {
                ++i;
                isFloat = true;
            }
            if (!isFloat)
                integers.append(IntegerValue(line.mid(start, i - start)));
        } else if (c == u'$') {
            ++i;
            while (i < n && IsHexDigit(line[i]))
                ++i;
            // A lone "$" is still kept, as an integer of 0.
            integers.append(IntegerValue(line.mid(start, i - start)));
        } else if (c == u'#' || c == u'\'') {
            // A string: quoted parts ('' for a quote) and #nnn codes; an open quote ends with the line.
            for (;;) {
                if (i < n && line[i] == u'#') {
                    ++i;
                    while (i < n && IsDigit(line[i]))
                        ++i;
                } else if (i < n && line[i] == u'\'') {
                    ++i;
                    for (;;) {
                        if (i >= n)
                            break;
                        if (line[i] == u'\'') {
                            ++i;
                            if (i < n && line[i] == u'\'') {
                                ++i;
                                continue;
                            }
                            break;
                        }
                        ++i;
                    }
                } else {
                    break;
                }
            }
        } else {
            ++i;
        }
    }
    return integers;
}

} // namespace

QString KeyMacroEventLines(const QList<TKeyMacroData>& events)
{
    QString text;
    text.reserve(events.size() * 80);
    for (const TKeyMacroData& e : events) {
        text += Label(e.Msg) + QString::number(e.Msg) + QStringLiteral(", CharCode: ") + QString::number(e.CharCode)
                + QStringLiteral(", KeyData: ") + QString::number(e.KeyData) + QStringLiteral(", Shift: ")
                + QString::number(e.Shift) + QStringLiteral(", Ctrl: ") + QString::number(e.Ctrl)
                + QStringLiteral(", Alt: ") + QString::number(e.Alt);
        if (e.Msg != kmKeyDown)
            text += QStringLiteral(" // ") + Readable(e.CharCode);
        text += QStringLiteral("\r\n");
    }
    return text;
}

TKeyMacroLoad ReadKeyMacroEvents(QStringView text)
{
    TKeyMacroLoad result;
    int lineNumber = 0;
    qsizetype pos = 0;
    // The <= test lets a last line without a line feed be read; a trailing line feed yields a
    // final empty line that is skipped, and an empty text loads with no events.
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        const QStringView line = text.mid(pos, end - pos);
        ++lineNumber;
        pos = end + 1;
        int tokens = 0;
        const QList<qint64> integers = LineIntegers(line, &tokens);
        if (tokens == 0)
            continue;
        // Integers past the sixth are ignored, so a digit in the readable tail does not matter.
        if (integers.size() < 6) {
            result.Events.clear();
            result.ErrorLine = lineNumber;
            return result;
        }
        TKeyMacroData e;
        // Each value is cut to its field's width, as the fields of the record hold it.
        e.Msg = quint32(integers[0]);
        e.CharCode = quint16(integers[1]);
        // Cut through quint32 first: $FFFFFFFF is 4294967295, kept as its 32 bits and then read as
        // -1.
        e.KeyData = qint32(quint32(integers[2]));
        e.Shift = quint8(integers[3]);
        e.Ctrl = quint8(integers[4]);
        e.Alt = quint8(integers[5]);
        result.Events.append(e);
    }
    result.Ok = true;
    return result;
}
