/*
 * Converts between text and Windows-1252 through one 32-entry table for bytes 0x80 to 0x9F, with
 * every other byte being its own code point. The own-file helpers build on these two converters
 * and choose Windows-1252 or UTF-8 per string.
 */
#include "core/files/ansi_codec.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns the byte, or -1 when the code page has no byte for the character; the table is searched
// linearly.
int ToAnsi(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (High[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

QString AnsiToUnicode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray UnicodeToAnsi(QStringView text, bool* lossless)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int b = ToAnsi(c.unicode());
        if (b < 0) {
            all = false;
            // One character outside the code page is one '?', even when it takes two units.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
        bytes.append(char(b < 0 ? '?' : b));
    }
    if (lossless)
        *lossless = all;
    return bytes;
}

bool FitsAnsi(QStringView text)
{
    for (QChar c : text)
        if (ToAnsi(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray OwnFileStringToBytes(QStringView text)
{
    bool lossless = true;
    QByteArray ansi = UnicodeToAnsi(text, &lossless);
    // A string with even one character outside the code page is written wholly as UTF-8.
    return lossless ? ansi : text.toUtf8();
}

QString OwnFileStringFromBytes(QByteArrayView bytes)
{
    const bool high = std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
    // Pure ASCII skips the UTF-8 attempt, since both decodings agree on it; bytes that are not
    // valid UTF-8, such as a lone 0xE9, fall back to Windows-1252.
    if (high) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return AnsiToUnicode(bytes);
}
