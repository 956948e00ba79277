/*
 * Walks UTF-8 bytes one character at a time with Utf8Width and converts between byte counts and
 * UTF-16 unit counts, including for a piece of text that may end inside a character.
 */
#include "app/editor/utf8_units.h"

int Utf8Width(const unsigned char* s, int i, int length)
{
    const auto isTrail = [&](int k) { return i + k < length && (s[i + k] & 0xC0) == 0x80; };
    const unsigned char c = s[i];
    // A lead byte starts a sequence only when all of its trail bytes lie before length; otherwise
    // it counts as a single byte.
    if (c >= 0xC2 && c <= 0xDF && isTrail(1))
        return 2;
    if (c >= 0xE0 && c <= 0xEF && isTrail(1) && isTrail(2))
        return 3;
    if (c >= 0xF0 && c <= 0xF4 && isTrail(1) && isTrail(2) && isTrail(3))
        return 4;
    return 1;
}

int Utf16LengthOf(const char* text, int length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int units = 0;
    for (int i = 0; i < length;) {
        const int width = Utf8Width(s, i, length);
        // Example: "a", a two-byte letter and a four-byte character take 1+2+4 bytes and give
        // 1+1+2 = 4 units.
        units += width == 4 ? 2 : 1;
        i += width;
    }
    return units;
}

int Utf8PrefixLength(const char* text, int length, bool atEnd)
{
    if (atEnd)
        return length;
    int i = length;
    // Step back over at most three trail bytes and their lead.
    for (int back = 0; back < 4 && i > 0; ++back) {
        const unsigned char c = static_cast<unsigned char>(text[i - 1]);
        if ((c & 0xC0) != 0x80) {
            // Example: a piece ending in bytes E2 82 steps back over 82, finds the lead E2 and
            // returns length - 2, so both bytes go with what follows.
            if (c >= 0xC0)
                return i - 1;  // a lead byte: its sequence may go on in the next chunk
            return length;
        }
        --i;
    }
    return length;
}

std::pair<int, int> Utf8BytesForUnits(const char* text, int length, int units)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int bytes = 0, counted = 0;
    while (bytes < length && counted < units) {
        const int width = Utf8Width(s, bytes, length);
        const int cost = width == 4 ? 2 : 1;
        // Example: with "a" followed by a four-byte character and units 2, the pair would make 3
        // after "a", so {1, 1} comes back.
        if (counted + cost > units)
            break;
        counted += cost;
        bytes += width;
    }
    return {bytes, counted};
}
