/*
 * Sorts lines given as UTF-8 byte views and returns a permutation of their indexes rather than
 * moving any text. SplitUtf8Lines cuts a text into such views, and JoinUtf8Lines writes them back
 * in a given order. SetSwitches decides how KeyOf cuts a key out of each line, and the options
 * choose numeric or text comparison, so both must be set before SortOrder. SortOrder builds one
 * key record per line, then stable-sorts the records. A text key is compared first by an 8-byte
 * packed prefix of byte ranks, then by its remaining bytes, then by length. Cancellation is an
 * exception thrown from the comparator and caught inside SortOrder.
 */
#include "core/texttools/super_sort.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Raised by a comparison once the caller asked to stop; never leaves SortOrder.
struct TSortCancelled {};

// A text key: where it lies, its first eight bytes (in comparison order, big-endian) and the line.
struct TTextKey {
    // Points into the caller's line bytes; the key's text is not copied.
    const uchar* Data;
    quint32 Length;
    // The line's original index, which is what ends up in the returned order.
    quint32 Index;
    // Up to eight ranks packed high byte first and padded with zeros, so comparing two prefixes as
    // integers orders their first eight bytes: "AB" gives 0x4142000000000000.
    quint64 Prefix;
};

struct TNumberKey {
    double Value;
    quint32 Index;
};

// Byte ranks that make a byte-wise comparison of UTF-8 agree with UTF-16 code-unit order: lead
// bytes of four-byte sequences (surrogate pairs in UTF-16, D800..DFFF) rank below the lead bytes
// EE and EF (U+E000..U+FFFF). Continuation bytes only ever meet continuation bytes at the first
// difference, so they keep their values.
std::array<uchar, 256> RankTable(bool ignoreCase)
{
    std::array<uchar, 256> rank{};
    for (int b = 0; b < 256; ++b)
        rank[size_t(b)] = uchar(b);
    // With case ignored, 'a' ranks as 'A' (0x41), so lowercase letters sort before '[' (0x5B) and
    // the other bytes between 'Z' and 'a'.
    if (ignoreCase)
        for (int b = 'a'; b <= 'z'; ++b)
            rank[size_t(b)] = uchar(b - 'a' + 'A');
    // F0..F4 move down to EE..F2, and EE and EF move up to F3 and F4; for example U+10000 (lead
    // F0, D800 in UTF-16) then ranks below U+E000 (lead EE).
    rank[0xF0] = 0xEE;
    rank[0xF1] = 0xEF;
    rank[0xF2] = 0xF0;
    rank[0xF3] = 0xF1;
    rank[0xF4] = 0xF2;
    rank[0xEE] = 0xF3;
    rank[0xEF] = 0xF4;
    return rank;
}

bool IsBlank(uchar c)
{
    // Control bytes and the space count as blank; bytes from 0x80 up never do, so multi-byte
    // characters are never trimmed.
    return c <= 0x20;
}

QByteArrayView Trimmed(QByteArrayView key)
{
    qsizetype b = 0;
    qsizetype e = key.size();
    while (b < e && IsBlank(uchar(key[b])))
        ++b;
    while (e > b && IsBlank(uchar(key[e - 1])))
        --e;
    // A key made only of blanks leaves b equal to e, which gives an empty view.
    return key.sliced(b, e - b);
}

// The byte after `units` UTF-16 units from byte `from` (a four-byte sequence is two units).
qsizetype AdvanceUnits(QByteArrayView line, qsizetype from, qsizetype units)
{
    // The sequence length comes from the lead byte, and each step is clamped to the line end. A
    // four-byte character is passed whole even when only one unit is left: advancing 2 units in
    // "a😀b" passes 'a' (1 unit left), then the 4-byte character (units becomes -1), and stops at
    // byte 5.
    qsizetype i = from;
    while (i < line.size() && units > 0) {
        const uchar c = uchar(line[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units -= length == 4 ? 2 : 1;
        i = std::min(line.size(), i + length);
    }
    return i;
}

// Parses an integer switch value: false for anything but an optional sign and digits.
bool ParseInt(const QString& text, int& value)
{
    bool ok = false;
    // toInt reads base 10 and fails on empty text, so an empty value is rejected.
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

TUtf8Lines SplitUtf8Lines(QByteArrayView text)
{
    // Each CR, LF and CR LF ends a line. For "a\r\nb\n" the CR at 1 ends "a" and its LF is
    // skipped, the LF at 4 ends "b", and start reaches n, so EndsWithBreak is set. An empty text
    // gives no lines and EndsWithBreak false.
    TUtf8Lines result;
    const char* p = text.data();
    const qsizetype n = text.size();
    result.Lines.reserve(size_t(n / 40 + 1));
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const void* hit = std::memchr(p + i, '\n', size_t(n - i));
        // A CR on its own breaks a line as well: look for one before the next LF.
        const qsizetype lf = hit ? static_cast<const char*>(hit) - p : n;
        const void* cr = std::memchr(p + i, '\r', size_t(lf - i));
        if (cr) {
            const qsizetype at = static_cast<const char*>(cr) - p;
            result.Lines.emplace_back(p + start, at - start);
            i = at + 1 < n && p[at + 1] == '\n' ? at + 2 : at + 1;
            start = i;
            continue;
        }
        if (!hit)
            break;
        result.Lines.emplace_back(p + start, lf - start);
        i = lf + 1;
        start = i;
    }
    // Text after the last break becomes the last line, and in that case EndsWithBreak stays false.
    if (start < n)
        result.Lines.emplace_back(p + start, n - start);
    else
        result.EndsWithBreak = n > 0;
    return result;
}

QByteArray JoinUtf8Lines(std::span<const QByteArrayView> lines, std::span<const qsizetype> order,
                         QByteArrayView lineBreak, bool lastBreak)
{
    // The output is sized once and filled with memcpy. Each index in order must lie within lines;
    // none is checked.
    qsizetype total = 0;
    for (qsizetype index : order)
        total += lines[size_t(index)].size() + lineBreak.size();
    QByteArray out;
    out.resize(total);
    char* w = out.data();
    for (qsizetype index : order) {
        const QByteArrayView line = lines[size_t(index)];
        // An empty view may have a null data pointer, which memcpy must not be given even with a
        // zero length.
        if (!line.isEmpty())
            std::memcpy(w, line.data(), size_t(line.size()));
        w += line.size();
        std::memcpy(w, lineBreak.data(), size_t(lineBreak.size()));
        w += lineBreak.size();
    }
    // Only the final break is removed, and an empty order yields an empty array.
    if (!lastBreak && !order.empty())
        out.chop(lineBreak.size());
    return out;
}

bool TSuperSort::ParseNumber(QByteArrayView text, double& value)
{
    // Every comma is dropped wherever it stands, so "1,2,3" reads as 123. More than 128 remaining
    // bytes fails.
    text = Trimmed(text);
    char buffer[128];
    qsizetype n = 0;
    for (char c : text) {
        if (c == ',')
            continue;
        if (n == qsizetype(sizeof buffer))
            return false;
        buffer[n++] = c;
    }
    const char* p = buffer;
    const char* end = buffer + n;
    bool negative = false;
    // The sign is taken here because from_chars rejects a leading '+'. Checking the next character
    // then keeps "--5" and "-inf" out. "-1,234.5" becomes "-1234.5", parses as 1234.5 and returns
    // -1234.5.
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Only digits or a decimal point may start the number: no "inf", "nan" or hexadecimal.
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.'))
        return false;
    double parsed = 0;
    const auto [stop, error] = std::from_chars(p, end, parsed, std::chars_format::general);
    // The whole text must be consumed ("12abc" fails), and an out-of-range value such as "1e400"
    // fails as well.
    if (error != std::errc() || stop != end || !std::isfinite(parsed))
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

bool TSuperSort::SetSwitches(const QStringList& switches)
{
    // Results go into locals and are stored only after every switch has passed, so a failing
    // switch leaves the engine as it was. A later switch of the same name overrides an earlier
    // one, and unknown names are ignored.
    bool positional = false;
    bool delimited = false;
    int field = 0;
    int start = 1;
    int length = 0;
    QByteArray delimiter = QByteArrayLiteral(" ");
    for (const QString& raw : switches) {
        const QString text = raw.trimmed();
        const QString name = text.left(2).toUpper();
        const QString value = text.mid(2).trimmed().left(1022);
        if (name == QLatin1String("-K")) {
            const qsizetype comma = value.indexOf(QLatin1Char(','));
            if (comma < 0 || !ParseInt(value.left(comma), start) || !ParseInt(value.mid(comma + 1), length)
                || length < 0) {
                FError = QStringLiteral("Invalid -k Switch");
                return false;
            }
            // A start below 1 counts as 1: "-K 0,5" takes the first five units.
            start = std::max(start, 1);
            positional = true;
        } else if (name == QLatin1String("-F")) {
            if (!ParseInt(value, field) || field < 0) {
                FError = QStringLiteral("Invalid -f Switch");
                return false;
            }
            delimited = true;
        } else if (name == QLatin1String("-D")) {
            // The switch's value is one character; a blank one (a tab) would be lost to trimming,
            // so the character right after "-D " is taken as it stands.
            QString rest = raw.mid(raw.indexOf(text.left(2)) + 2);
            if (rest.size() > 1 && rest.front() == QLatin1Char(' '))
                rest.remove(0, 1);
            if (!value.isEmpty())
                rest = value;
            if (!rest.isEmpty()) {
                // A surrogate pair is kept whole, so the delimiter is one character of 1 to 4
                // UTF-8 bytes.
                const qsizetype units = rest.front().isHighSurrogate() && rest.size() > 1 ? 2 : 1;
                delimiter = rest.left(units).toUtf8();
            }
        }
    }
    FError.clear();
    FIsPositional = positional;
    // When both -K and -F are given, the column range wins.
    FIsDelimited = delimited && !positional;
    FFieldNum = field;
    FStartPos = start;
    FEndPos = length;
    FDelimiter = delimiter;
    return true;
}

QByteArrayView TSuperSort::KeyOf(QByteArrayView line) const
{
    if (FIsPositional) {
        // Both ends are clamped to the line, so a short line gives an empty key. "-K 3,2" on
        // "abcdef" gives "cd".
        const qsizetype from = AdvanceUnits(line, 0, FStartPos - 1);
        const qsizetype to = AdvanceUnits(line, from, FEndPos);
        return line.sliced(from, to - from);
    }
    if (FIsDelimited) {
        // Skips FFieldNum delimiters. Adjacent delimiters give empty fields: with a space
        // delimiter, field 1 of "a  b" is empty and field 1 of "x y z" is "y".
        qsizetype from = 0;
        for (int n = 0; n < FFieldNum; ++n) {
            const qsizetype at = line.indexOf(FDelimiter, from);
            if (at < 0)
                return {};
            from = at + FDelimiter.size();
        }
        const qsizetype at = line.indexOf(FDelimiter, from);
        return line.sliced(from, (at < 0 ? line.size() : at) - from);
    }
    return line;
}

std::vector<qsizetype> TSuperSort::SortOrder(std::span<const QByteArrayView> lines,
                                             const std::function<bool()>& keepGoing)
{
    QElapsedTimer clock;
    clock.start();
    const bool descending = FOptions.Has(srtDescending);
    std::vector<qsizetype> order;
    order.reserve(lines.size());
    // Asked every few thousand comparisons: often enough for Escape to be felt, seldom enough
    // not to be measured.
    quint32 tick = 0;
    // The mask makes keepGoing run once every 16384 polls. The exception leaves std::stable_sort
    // from inside the comparison and is caught below, so the half-sorted keys are simply dropped.
    const auto poll = [&keepGoing, &tick] {
        if (keepGoing && (++tick & 0x3FFF) == 0 && !keepGoing())
            throw TSortCancelled();
    };
    try {
        if (FOptions.Has(srtEvalNumeric)) {
            std::vector<TNumberKey> keys(lines.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                double value = 0;
                if (!ParseNumber(KeyOf(lines[i]), value))
                    value = 0;
                keys[i] = {value, quint32(i)};
                poll();
            }
            const auto less = [&](const TNumberKey& a, const TNumberKey& b) {
                poll();
                // Descending swaps the arguments instead of negating the result, so equal keys
                // compare false both ways and stay stable.
                return descending ? b.Value < a.Value : a.Value < b.Value;
            };
            std::stable_sort(keys.begin(), keys.end(), less);
            for (const TNumberKey& k : keys)
                order.push_back(k.Index);
        } else {
            const bool ignoreCase = FOptions.Has(srtIgnoreCase);
            const std::array<uchar, 256> rank = RankTable(ignoreCase);
            std::vector<TTextKey> keys(lines.size());
            // Plain keys (no letters to fold, no bytes whose rank differs) compare with memcmp.
            bool plain = !ignoreCase;
            for (size_t i = 0; i < lines.size(); ++i) {
                QByteArrayView key = KeyOf(lines[i]);
                if (FOptions.Has(srtIgnoreBlank))
                    key = Trimmed(key);
                const auto* data = reinterpret_cast<const uchar*>(key.data());
                quint64 prefix = 0;
                const qsizetype head = std::min<qsizetype>(8, key.size());
                // Zero padding can tie "ab" with "ab\0"; the length check at the end then puts the
                // shorter key first.
                for (qsizetype b = 0; b < 8; ++b)
                    prefix = (prefix << 8) | (b < head ? rank[data[b]] : 0u);
                if (plain)
                    for (qsizetype b = 0; b < key.size(); ++b)
                        if (data[b] >= 0xEE) {
                            plain = false;
                            break;
                        }
                keys[i] = {data, quint32(key.size()), quint32(i), prefix};
                poll();
            }
            const auto compare = [&rank, plain](const TTextKey& a, const TTextKey& b) {
                if (a.Prefix != b.Prefix)
                    return a.Prefix < b.Prefix ? -1 : 1;
                const quint32 n = std::min(a.Length, b.Length);
                // Equal prefixes mean the first min(8, n) ranks already match, so only bytes from
                // offset 8 are left to compare.
                if (n > 8) {
                    if (plain) {
                        const int c = std::memcmp(a.Data + 8, b.Data + 8, n - 8);
                        if (c != 0)
                            return c;
                    } else {
                        for (quint32 i = 8; i < n; ++i)
                            if (a.Data[i] != b.Data[i] && rank[a.Data[i]] != rank[b.Data[i]])
                                return rank[a.Data[i]] < rank[b.Data[i]] ? -1 : 1;
                    }
                }
                return a.Length == b.Length ? 0 : a.Length < b.Length ? -1 : 1;
            };
            const auto less = [&](const TTextKey& a, const TTextKey& b) {
                poll();
                return descending ? compare(b, a) < 0 : compare(a, b) < 0;
            };
            std::stable_sort(keys.begin(), keys.end(), less);
            for (const TTextKey& k : keys)
                order.push_back(k.Index);
        }
    } catch (const TSortCancelled&) {
        order.clear();
    }
    // The time is recorded also when the sort was cancelled.
    FSortTime = clock.elapsed();
    return order;
}

bool TSuperSort::SortStrings(QStringList& list, const QStringList& switches, TSuperSortOptionSet options)
{
    if (!SetSwitches(switches))
        return false;
    SetOptions(options);
    // A list shorter than two is already in order, but the switches and options have been applied.
    if (list.size() < 2)
        return true;
    std::vector<QByteArray> utf8;
    utf8.reserve(size_t(list.size()));
    for (const QString& s : std::as_const(list))
        utf8.push_back(s.toUtf8());
    // The views point into utf8, which stays alive until the order has been used. No keepGoing is
    // passed, so the order always covers every line.
    const std::vector<QByteArrayView> views(utf8.begin(), utf8.end());
    const std::vector<qsizetype> order = SortOrder(views);
    QStringList sorted;
    sorted.reserve(list.size());
    // The list is rebuilt from the original QStrings, so no UTF-8 round trip reaches the caller.
    for (qsizetype index : order)
        sorted.append(list.at(index));
    list = std::move(sorted);
    return true;
}
