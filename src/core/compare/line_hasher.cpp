#include "core/compare/line_hasher.h"

#include <QChar>

#include <array>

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
    if (options.IgnoreBlanks && HasBlank(line)) {
        out.clear();
        out.reserve(line.size());
        for (QChar c : line)
            if (!IsCompareBlank(c.unicode()))
                out.append(c);
        view = out;
        changed = true;
    }
    if (!options.IgnoreCase)
        return changed;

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
        if (!changed)
            out = view.toString();
        for (QChar& c : out)
            if (c.unicode() >= 'a' && c.unicode() <= 'z')
                c = QChar(char16_t(c.unicode() - 'a' + 'A'));
        return true;
    }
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
    for (; n >= 4; n -= 4, p += 4) {
        const quint32 lo = (quint32(p[0]) | quint32(p[1]) << 16) ^ crc;
        const quint32 hi = quint32(p[2]) | quint32(p[3]) << 16;
        crc = kCrc[7][lo & 0xff] ^ kCrc[6][(lo >> 8) & 0xff] ^ kCrc[5][(lo >> 16) & 0xff] ^ kCrc[4][lo >> 24]
            ^ kCrc[3][hi & 0xff] ^ kCrc[2][(hi >> 8) & 0xff] ^ kCrc[1][(hi >> 16) & 0xff] ^ kCrc[0][hi >> 24];
    }
    for (; n > 0; --n, ++p) {
        crc = kCrc[0][(crc ^ *p) & 0xff] ^ (crc >> 8);
        crc = kCrc[0][(crc ^ (*p >> 8)) & 0xff] ^ (crc >> 8);
    }
    return ~crc;
}

bool IsCompareBlank(char16_t c)
{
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
    return Normalize(line, options, locale, UpperCasesAsciiAsAscii(locale), out) ? out : line.toString();
}

quint32 HashLine(QStringView line, TLineHashOptions options, const QLocale& locale)
{
    QString out;
    return Crc32Utf16(Normalize(line, options, locale, UpperCasesAsciiAsAscii(locale), out) ? QStringView(out) : line);
}

TLineHasher::TLineHasher(TLineHashOptions options, const QLocale& locale)
    : FOptions(options), FLocale(locale), FAsciiUpper(UpperCasesAsciiAsAscii(locale))
{
}

TDiffLines TLineHasher::Hash(const QStringList& lines)
{
    TDiffLines result;
    result.Hashes.resize(lines.size());
    result.Keys.resize(lines.size());
    QString normal;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const bool changed = Normalize(line, FOptions, FLocale, FAsciiUpper, normal);
        const QStringView text = changed ? QStringView(normal) : QStringView(line);
        const quint32 hash = Crc32Utf16(text);
        result.Hashes[i] = hash;
        result.Keys[i] = KeyOf(hash, text, changed ? normal : line);
    }
    return result;
}

quint32 TLineHasher::KeyOf(quint32 hash, QStringView text, const QString& owner)
{
    if (2 * (FTexts.size() + 1) > FSlots.size())
        Grow();
    const size_t mask = FSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        TSlot& s = FSlots[i];
        if (s.Key == 0) {
            s.Hash = hash;
            s.Key = quint32(FTexts.size()) + 1;
            FTexts.push_back(owner);
            return s.Key - 1;
        }
        if (s.Hash == hash && FTexts[s.Key - 1] == text)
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
        size_t i = s.Hash & mask;
        while (FSlots[i].Key != 0)
            i = (i + 1) & mask;
        FSlots[i] = s;
    }
}
