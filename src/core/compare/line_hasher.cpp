/*
 * Computes the CRC-32 of a line's UTF-16 bytes and gives each distinct normalised line a dense
 * key. Normalize strips blanks and upper-cases a line only when the options ask for it, and
 * HashOne hashes the result. KeyOf then looks the text up in an open-addressing table of hashes
 * and confirms a match by comparing the texts. Texts stay where the caller keeps them, or are
 * moved into FOwned when they came from the scratch strings FDecoded or FNormal, which every line
 * reuses.
 */
#include "core/compare/line_hasher.h"

#include <QChar>

#include <array>
#include <type_traits>

namespace {

using TCrcTables = std::array<std::array<quint32, 256>, 8>;

// Tables for eight bytes per step: table s gives the effect of a byte followed by s zero bytes.
constexpr TCrcTables MakeCrcTables()
{
    TCrcTables t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    for (size_t s = 1; s < 8; ++s)
        for (size_t i = 0; i < 256; ++i)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xff];
    return t;
}

constexpr TCrcTables kCrc = MakeCrcTables();

inline bool HasBlank(QStringView s)
{
    for (QChar c : s)
        if (IsCompareBlank(c.unicode()))
            return true;
    return false;
}

// Writes the normalised line to out and returns true when it differs from line; returns
// false, leaving out alone, when line already is its own normal form.
bool Normalize(QStringView line, TLineHashOptions options, const QLocale& locale, bool asciiUpper, QString& out)
{
    bool changed = false;
    QStringView view = line;
    // HasBlank is checked first so that a line without blanks is never copied.
    if (options.IgnoreBlanks && HasBlank(line)) {
        out.clear();
        out.reserve(line.size());
        for (QChar c : line)
            if (!IsCompareBlank(c.unicode()))
                out.append(c);
        view = out;
        changed = true;
    }
    // Without IgnoreCase, changed tells whether blanks were removed, and out then holds the
    // stripped line.
    if (!options.IgnoreCase)
        return changed;

    // The scan finds whether the text is pure ASCII and whether any a-z occurs; an ASCII line
    // without lower-case letters is already upper case, so it is returned as it is.
    bool ascii = true, lower = false;
    for (QChar c : view) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        lower = lower || (u >= 'a' && u <= 'z');
    }
    if (ascii && asciiUpper) {
        if (!lower)
            return changed;
        // When no blanks were removed, view still points at line, so it is copied into out first;
        // otherwise out already holds the stripped text and is upper-cased in place.
        if (!changed)
            out = view.toString();
        for (QChar& c : out)
            if (c.unicode() >= 'a' && c.unicode() <= 'z')
                c = QChar(char16_t(c.unicode() - 'a' + 'A'));
        return true;
    }
    // Non-ASCII text, and ASCII text under a locale that fails UpperCasesAsciiAsAscii, goes
    // through QLocale::toUpper; this path reports a change even when the result equals line.
    out = locale.toUpper(changed ? out : view.toString());
    return true;
}

} // namespace

quint32 Crc32Utf16(QStringView text)
{
    // Composing the little-endian bytes from the 16-bit units keeps the result independent
    // of the byte order of the machine.
    const char16_t* p = text.utf16();
    qsizetype n = text.size();
    quint32 crc = 0xFFFFFFFFu;
    // Each step folds four UTF-16 units, or eight bytes: lo holds bytes 0 to 3 mixed with the
    // running CRC and hi holds bytes 4 to 7, and the byte with the most bytes after it takes table
    // 7.
    for (; n >= 4; n -= 4, p += 4) {
        const quint32 lo = (quint32(p[0]) | quint32(p[1]) << 16) ^ crc;
        const quint32 hi = quint32(p[2]) | quint32(p[3]) << 16;
        crc = kCrc[7][lo & 0xff] ^ kCrc[6][(lo >> 8) & 0xff] ^ kCrc[5][(lo >> 16) & 0xff] ^ kCrc[4][lo >> 24]
            ^ kCrc[3][hi & 0xff] ^ kCrc[2][(hi >> 8) & 0xff] ^ kCrc[1][(hi >> 16) & 0xff] ^ kCrc[0][hi >> 24];
    }
    // The leftover units, at most three, are fed low byte then high byte, the same little-endian
    // order as the main loop.
    for (; n > 0; --n, ++p) {
        crc = kCrc[0][(crc ^ *p) & 0xff] ^ (crc >> 8);
        crc = kCrc[0][(crc ^ (*p >> 8)) & 0xff] ^ (crc >> 8);
    }
    // Empty text leaves the initial all-ones value, whose complement is 0.
    return ~crc;
}

bool IsCompareBlank(char16_t c)
{
    // Up to U+00FF the blanks are listed explicitly; higher units are tested by their Unicode
    // category, one UTF-16 unit at a time.
    if (c <= 0xFF)
        return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0;
    switch (QChar::category(char32_t(c))) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

static bool UpperCasesAsciiAsAscii(const QLocale& locale)
{
    // Turkish and Azerbaijani upper-case i to U+0130; every other locale leaves ASCII to ASCII.
    return locale.language() != QLocale::Turkish && locale.language() != QLocale::Azerbaijani;
}

QString NormalizeLine(QStringView line, TLineHashOptions options, const QLocale& locale)
{
    QString out;
    // Normalize leaves out untouched when it reports no change, so in that case the line itself is
    // copied.
    return Normalize(line, options, locale, UpperCasesAsciiAsAscii(locale), out) ? out : line.toString();
}

quint32 HashLine(QStringView line, TLineHashOptions options, const QLocale& locale)
{
    QString out;
    // Under IgnoreBlanks, for example, "a b" and "ab" hash alike because both are hashed as "ab".
    return Crc32Utf16(Normalize(line, options, locale, UpperCasesAsciiAsAscii(locale), out) ? QStringView(out) : line);
}

quint32 Crc32AsciiAsUtf16(QLatin1StringView ascii)
{
    // Each character is its byte followed by a zero byte.
    const uchar* p = reinterpret_cast<const uchar*>(ascii.data());
    qsizetype n = ascii.size();
    quint32 crc = 0xFFFFFFFFu;
    // This is the same eight-byte step as in Crc32Utf16, with each ASCII byte standing for a
    // UTF-16 unit whose high byte is zero, so both functions give the same hash for the same text.
    for (; n >= 4; n -= 4, p += 4) {
        const quint32 lo = (quint32(p[0]) | quint32(p[1]) << 16) ^ crc;
        const quint32 hi = quint32(p[2]) | quint32(p[3]) << 16;
        crc = kCrc[7][lo & 0xff] ^ kCrc[6][(lo >> 8) & 0xff] ^ kCrc[5][(lo >> 16) & 0xff] ^ kCrc[4][lo >> 24]
            ^ kCrc[3][hi & 0xff] ^ kCrc[2][(hi >> 8) & 0xff] ^ kCrc[1][(hi >> 16) & 0xff] ^ kCrc[0][hi >> 24];
    }
    for (; n > 0; --n, ++p) {
        crc = kCrc[0][(crc ^ *p) & 0xff] ^ (crc >> 8);
        // This second step feeds the zero high byte of the unit.
        crc = kCrc[0][crc & 0xff] ^ (crc >> 8);
    }
    return ~crc;
}

TLineHasher::TLineHasher(TLineHashOptions options, const QLocale& locale)
    : FOptions(options), FLocale(locale), FAsciiUpper(UpperCasesAsciiAsAscii(locale))
{
}

TDiffLines TLineHasher::Hash(const QStringList& lines)
{
    return HashAll(lines);
}

TDiffLines TLineHasher::Hash(std::span<const QStringView> lines)
{
    return HashAll(lines);
}

template <typename TLines>
TDiffLines TLineHasher::HashAll(const TLines& lines)
{
    const qsizetype count = qsizetype(std::size(lines));
    TDiffLines result;
    result.Hashes.resize(count);
    result.Keys.resize(count);
    for (qsizetype i = 0; i < count; ++i)
        HashOne(lines[i], false, result.Hashes[i], result.Keys[i]);
    return result;
}

void TLineHasher::Append(TDiffLines& side, QStringView line)
{
    quint32 hash, key;
    HashOne(line, false, hash, key);
    side.Hashes.append(hash);
    side.Keys.append(key);
}

void TLineHasher::Append(TDiffLines& side, QUtf8StringView line)
{
    quint32 hash, key;
    const QLatin1StringView bytes(line.data(), line.size());
    // A pure ASCII line under no options needs neither decoding nor normalising, so it is hashed
    // as its UTF-16 form would be and referred to in place as ASCII bytes.
    if (QtPrivate::isAscii(bytes)) {
        if (!FOptions.IgnoreBlanks && !FOptions.IgnoreCase) {
            hash = Crc32AsciiAsUtf16(bytes);
            key = KeyOf(hash, bytes, nullptr);
        } else {
            // With options, the bytes are widened into FDecoded so that Normalize can work on
            // UTF-16; owned lets KeyOf keep that copy for a new key.
            FDecoded = bytes;
            HashOne(FDecoded, true, hash, key);
        }
    } else {
        FDecoded = QString::fromUtf8(line.data(), line.size());
        HashOne(FDecoded, true, hash, key);
    }
    side.Hashes.append(hash);
    side.Keys.append(key);
}

// owned: line is FDecoded, which must be copied if kept.
void TLineHasher::HashOne(QStringView line, bool owned, quint32& hash, quint32& key)
{
    // When Normalize changed the text, FNormal becomes the owner of a new key; otherwise an owned
    // line hands over FDecoded, and a caller's line is only referred to.
    const bool changed = Normalize(line, FOptions, FLocale, FAsciiUpper, FNormal);
    const QStringView text = changed ? QStringView(FNormal) : line;
    hash = Crc32Utf16(text);
    key = KeyOf(hash, text, changed ? &FNormal : owned ? &FDecoded : nullptr);
}

namespace {

inline bool SameText(QStringView a, QStringView b) { return a == b; }
inline bool SameText(QStringView a, QLatin1StringView b) { return a == b; }
inline bool SameText(QLatin1StringView a, QStringView b) { return b == a; }
inline bool SameText(QLatin1StringView a, QLatin1StringView b) { return a == b; }

} // namespace

// The key of text; a new key when no earlier line had the same text. A new text is taken
// over from owner when given (a scratch string of this object), else referred to where it lies.
template <typename TView>
quint32 TLineHasher::KeyOf(quint32 hash, TView text, QString* owner)
{
    // The table is kept at most half full, counting the entry about to be added, so a probe always
    // meets an empty slot. The first call grows the empty table to 1024 slots, and sizes stay
    // powers of two so that the mask wraps each probe.
    if (2 * (FTexts.size() + 1) > FSlots.size())
        Grow();
    const size_t mask = FSlots.size() - 1;
    // Probing is linear from the hash's home slot. Keys run 0, 1, 2, ... in order of first
    // appearance, so the lines "x", "y", "x" get the keys 0, 1, 0.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        TSlot& s = FSlots[i];
        if (s.Key == 0) {
            s.Hash = hash;
            s.Key = quint32(FTexts.size()) + 1;
            if (owner) {
                // The string's buffer, and so the text's address, stays put when the vector grows.
                FOwned.push_back(std::move(*owner));
                owner->clear();
                FTexts.push_back({FOwned.back().constData(), FOwned.back().size(), false});
            } else {
                FTexts.push_back({text.data(), text.size(), std::is_same_v<TView, QLatin1StringView>});
            }
            return s.Key - 1;
        }
        // Equal hashes are not enough: the stored text is compared with the new one, mixing the
        // ASCII and UTF-16 forms as needed.
        if (s.Hash != hash)
            continue;
        const TText& t = FTexts[s.Key - 1];
        const bool same = t.Ascii ? SameText(QLatin1StringView(static_cast<const char*>(t.Data), t.Size), text)
                                  : SameText(QStringView(static_cast<const QChar*>(t.Data), t.Size), text);
        if (same)
            return s.Key - 1;
    }
}

void TLineHasher::Grow()
{
    std::vector<TSlot> old(std::max<size_t>(1024, FSlots.size() * 2));
    old.swap(FSlots);
    const size_t mask = FSlots.size() - 1;
    for (const TSlot& s : old) {
        if (s.Key == 0)
            continue;
        // Stored entries are distinct, so reinsertion only probes by hash for a free slot, and
        // every key keeps its value.
        size_t i = s.Hash & mask;
        while (FSlots[i].Key != 0)
            i = (i + 1) & mask;
        FSlots[i] = s;
    }
}
