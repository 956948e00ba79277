#include "core/text/utf8_cursor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr quint64 HighBits = 0x8080808080808080ull;

// Eight bytes at a time: a buffer of tens of megabytes is walked in a few milliseconds.
quint64 Word(const char* p)
{
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// How many bytes of a mask have their bit 7 set (the only bits it may have): the multiply adds
// them up in the top byte, without depending on a population-count instruction.
inline int CountHighBits(quint64 mask)
{
    return int(((mask >> 7) * 0x0101010101010101ull) >> 56);
}

// The units of the characters whose lead bytes are among the eight bytes of w. Inline: it is the
// body of the walks' inner loops.
inline int UnitsOf(quint64 w)
{
    // Bit 7 of each byte, set when the byte is 10xxxxxx, or 1111xxxx.
    const quint64 continuation = w & ~(w << 1) & HighBits;
    const quint64 fourByteLead = w & (w << 1) & (w << 2) & (w << 3) & HighBits;
    return 8 - CountHighBits(continuation) + CountHighBits(fourByteLead);
}

// The same for 32 bytes; text that is mostly ASCII goes by at one test for all of them.
inline int UnitsOf32(const char* p)
{
    const quint64 a = Word(p);
    const quint64 b = Word(p + 8);
    const quint64 c = Word(p + 16);
    const quint64 d = Word(p + 24);
    if (((a | b | c | d) & HighBits) == 0)
        return 32;
    return UnitsOf(a) + UnitsOf(b) + UnitsOf(c) + UnitsOf(d);
}

int UnitsOf(uchar b)
{
    return ((b & 0xC0) != 0x80) + (b >= 0xF0);
}

} // namespace

qsizetype TUtf8Cursor::UnitAt(qsizetype byte)
{
    const char* data = FText.data();
    byte = std::min(byte, FText.size());
    while (FByte + 32 <= byte) {
        FUnit += UnitsOf32(data + FByte);
        FByte += 32;
    }
    while (FByte + 8 <= byte) {
        FUnit += UnitsOf(Word(data + FByte));
        FByte += 8;
    }
    for (; FByte < byte; ++FByte)
        FUnit += UnitsOf(uchar(data[FByte]));
    return FUnit;
}

qsizetype TUtf8Cursor::ByteAt(qsizetype unit)
{
    const char* data = FText.data();
    const qsizetype size = FText.size();
    // Whole words while every character starting in them ends at or before unit (32 bytes never
    // hold more than 32 units); a character that goes on into the next word is stepped over below.
    while (FByte + 32 <= size && FUnit + 32 <= unit) {
        FUnit += UnitsOf32(data + FByte);
        FByte += 32;
    }
    while (FByte + 8 <= size) {
        const int units = UnitsOf(Word(data + FByte));
        if (FUnit + units > unit)
            break;
        FUnit += units;
        FByte += 8;
    }
    for (; FByte < size; ++FByte) {
        const uchar b = uchar(data[FByte]);
        if ((b & 0xC0) == 0x80)
            continue;
        if (FUnit >= unit)
            break;
        FUnit += 1 + (b >= 0xF0);
    }
    return FByte;
}

qsizetype TUtf8Cursor::Utf16Length(QByteArrayView text)
{
    return TUtf8Cursor(text).UnitAt(text.size());
}
