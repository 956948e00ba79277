/*
 * Finds number tokens in a paragraph and inserts them as number spans. KeywordPass walks
 * delimiter-separated tokens. In plain mode a whole token must pass IsNumber. Under
 * LanguageLiterals, LiteralLength measures a literal from the token start instead, and the literal
 * must end at a delimiter or at the text end. InsertHits places each hit; its callback refuses
 * hits that nest too deep, cross or straddle a span, fail the scope and priority test, or are
 * vetoed by OnQueryHilit.
 */
#include "core/language/number_highlighter.h"

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return IsDigit(c) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

bool IsDigitIn(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (base == 2)
        return u == '0' || u == '1';
    if (base == 8)
        return u >= '0' && u <= '7';
    if (base == 16)
        return IsHexDigit(c);
    return IsDigit(c);
}

// Digits of a base from p on, with single underscores between digits; returns the end.
int SkipDigits(QStringView t, int p, int base)
{
    const int len = int(t.size());
    while (p < len) {
        if (IsDigitIn(t[p], base))
            ++p;
        else if (t[p] == QLatin1Char('_') && p > 0 && IsDigitIn(t[p - 1], base) && p + 1 < len && IsDigitIn(t[p + 1], base))
            ++p;
        else
            break;
    }
    return p;
}

bool StartsWithAt(QStringView t, int p, const char* s)
{
    const int n = int(qstrlen(s));
    // The bounds test comes first, so mid never reads past the end.
    return p + n <= t.size() && t.mid(p, n) == QLatin1String(s, n);
}

// A type suffix at p ("u", "UL", "ull", "f", "L", "m", "i32", "usize", "f64", "n" ...); returns the end.
int SkipSuffix(QStringView t, int p)
{
    if (p >= t.size())
        return p;
    const char16_t c = t[p].unicode();
    // A width after u or i wins over the letter run: "i32" ends at p+3 and "usize" at p+5.
    if (c == 'u' || c == 'i' || c == 'U' || c == 'I')
        for (const char* width : {"128", "16", "32", "64", "8", "size"})
            if (StartsWithAt(t, p + 1, width))
                return p + 1 + int(qstrlen(width));
    if ((c == 'f' || c == 'F') && (StartsWithAt(t, p + 1, "32") || StartsWithAt(t, p + 1, "64")))
        return p + 3;
    static const QLatin1String letters("uUlLfFdDmMzZjJn");
    int q = p;
    // At most three letters are taken. "ull" is read whole, but "ulll" leaves the fourth letter,
    // which then fails KeywordPass's delimiter test.
    while (q < t.size() && q - p < 3 && letters.contains(t[q]))
        ++q;
    return q;
}

}  // namespace

TNumberHighlighter::TNumberHighlighter() = default;

int TNumberHighlighter::LiteralLength(QStringView t, int pos) const
{
    const int len = int(t.size());
    if (pos >= len)
        return 0;
    int p = pos;
    if (t[p] == QLatin1Char('$')) {
        // A lone "$" is no literal of any language ("$(" in a makefile, "$" in a regular expression).
        ++p;
        while (p < len && IsHexDigit(t[p]))
            ++p;
        // Worked cases: "$1F" gives 3, while "$" and "$g" give 0.
        return p - pos > 1 ? p - pos : 0;
    }
    const bool leadingPoint = t[p] == QLatin1Char('.') && p + 1 < len && IsDigit(t[p + 1]);
    if (!IsDigit(t[p]) && !leadingPoint)
        return 0;
    if (t[p] == QLatin1Char('0') && p + 2 < len) {
        // OR-ing with 0x20 lowers ASCII letters, so "0X1F" and "0x1F" take the same path. The p+2
        // < len test sends a bare "0x" on to the decimal reading, which stops at the x.
        const char16_t x = t[p + 1].unicode() | 0x20;
        const int base = x == 'x' ? 16 : x == 'b' ? 2 : x == 'o' ? 8 : 0;
        if (base && IsDigitIn(t[p + 2], base))
            return SkipSuffix(t, SkipDigits(t, p + 2, base)) - pos;
    }
    // Assembler hexadecimal: digits and hex letters closed by "h" ("0FFh").
    {
        int q = p;
        while (q < len && IsHexDigit(t[q]))
            ++q;
        // This is tried before decimal, so "12h" and "0FFh" are read whole. "12hz" fails here
        // because z is not a delimiter; the decimal reading then gives "12", which KeywordPass
        // rejects.
        if (q > p && q < len && (t[q] == QLatin1Char('h') || t[q] == QLatin1Char('H'))
            && (q + 1 == len || FDelimiters.Contains(t[q + 1].unicode())))
            return q + 1 - pos;
    }
    p = SkipDigits(t, p, 10);
    if (p < len && t[p] == QLatin1Char('.')) {
        if (p + 1 < len && IsDigit(t[p + 1]))
            p = SkipDigits(t, p + 1, 10);
        else if (p > pos && (p + 1 == len || (FDelimiters.Contains(t[p + 1].unicode()) && t[p + 1] != QLatin1Char('.'))))
            ++p;  // "1." is a number, "1..5" a range and "3.times" a call
    }
    if (p < len && (t[p] == QLatin1Char('e') || t[p] == QLatin1Char('E'))) {
        // The exponent is taken only when a digit follows. For "1e" the e is left over, and the
        // token is rejected.
        int q = p + 1;
        if (q < len && (t[q] == QLatin1Char('+') || t[q] == QLatin1Char('-')))
            ++q;
        if (q < len && IsDigit(t[q]))
            p = SkipDigits(t, q, 10);
    }
    return SkipSuffix(t, p) - pos;
}

bool TNumberHighlighter::IsNumber(QStringView t) const
{
    if (t.isEmpty())
        return false;
    // In plain mode a lone "$" passes, because the loop has nothing to check.
    if (t[0] == QLatin1Char('$')) {
        for (qsizetype i = 1; i < t.size(); ++i)
            if (!IsHexDigit(t[i]))
                return false;
        return true;
    }
    // The size > 2 test makes a bare "0x" fall through to the digit loop, which fails on the x.
    if (CTypeHex && t.size() > 2 && t[0] == QLatin1Char('0') && (t[1] == QLatin1Char('x') || t[1] == QLatin1Char('X'))) {
        for (qsizetype i = 2; i < t.size(); ++i)
            if (!IsHexDigit(t[i]))
                return false;
        return true;
    }
    for (QChar c : t)
        if (!IsDigit(c))
            return false;
    return true;
}

void TNumberHighlighter::KeywordPass(TParagraphScan& scan, int, int)
{
    const QStringView text = scan.Text;
    const int len = int(text.size());
    std::vector<THit>& hits = FHits;
    hits.clear();
    int i = 0;
    while (i < len) {
        // Skips delimiters up to the next token, but stops on a point that begins a fraction such
        // as ".5".
        while (i < len && FDelimiters.Contains(text[i].unicode())) {
            // A fraction without its leading zero (".5") starts at a point that is a delimiter.
            if (LanguageLiterals && text[i] == QLatin1Char('.') && (i == 0 || FDelimiters.Contains(text[i - 1].unicode()))
                && i + 1 < len && IsDigit(text[i + 1]))
                break;
            ++i;
        }
        if (LanguageLiterals && i < len) {
            const int n = LiteralLength(text, i);
            // The literal must end at a delimiter. For "12ab", LiteralLength gives 2, text[2] is
            // 'a', and the token is skipped.
            if (n > 0 && (i + n == len || FDelimiters.Contains(text[i + n].unicode()))) {
                hits.push_back({i, i + n, 0, 0});
                i += n;
                continue;
            }
            // Not a literal: skip the token (a point that is a delimiter on its own).
            if (FDelimiters.Contains(text[i].unicode()))
                ++i;
            while (i < len && !FDelimiters.Contains(text[i].unicode()))
                ++i;
            continue;
        }
        const int start = i;
        while (i < len && !FDelimiters.Contains(text[i].unicode()))
            ++i;
        if (i > start && IsNumber(text.mid(start, i - start)))
            hits.push_back({start, i, 0, 0});
    }
    if (hits.empty())
        return;
    InsertHits(scan.Spans, hits, [&](const THit& h, const THitContext& c, TSpan& s) {
        // A number never contains or crosses a span boundary.
        if (c.Level >= kMaxLevel || c.Crosses || c.InsideBegin != c.InsideEnd)
            return false;
        // The scope at the hit is 0 outside every span and the block's context inside a block.
        // Inside a non-block span it is -32768.
        const int scopeThere = !c.Parent ? 0 : (c.Parent->IsBlock() ? c.Parent->Context : -32768);
        // A hit is allowed where the scope matches, or where the surrounding priority is lower
        // than this highlighter's.
        if (scopeThere != FScope && !(c.Priority < FPriority))
            return false;
        if (OnQueryHilit && !OnQueryHilit(h.Start, h.End - h.Start))
            return false;
        s.Kind = TSpanKind::skNumber;
        s.Level = std::int8_t(c.Level + 1);
        // Only the font bits of Style are kept, plus the alt-font bit when AltFont is set and the
        // marker bits.
        s.Style = std::uint8_t((Style & kStyleFontMask) | (AltFont ? kStyleAltFont : 0) | kStyleMarkers);
        s.Foreground = Foreground;
        s.Background = Background;
        s.Context = std::int16_t(ContextNum);
        s.Priority = FPriority;
        return true;
    });
}
