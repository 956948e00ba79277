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

}  // namespace

TNumberHighlighter::TNumberHighlighter() = default;

bool TNumberHighlighter::IsNumber(QStringView t) const
{
    if (t.isEmpty())
        return false;
    if (t[0] == QLatin1Char('$')) {
        for (qsizetype i = 1; i < t.size(); ++i)
            if (!IsHexDigit(t[i]))
                return false;
        return true;
    }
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
        while (i < len && FDelimiters.Contains(text[i].unicode()))
            ++i;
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
        const int scopeThere = !c.Parent ? 0 : (c.Parent->IsBlock() ? c.Parent->Context : -32768);
        if (scopeThere != FScope && !(c.Priority < FPriority))
            return false;
        if (OnQueryHilit && !OnQueryHilit(h.Start, h.End - h.Start))
            return false;
        s.Kind = TSpanKind::skNumber;
        s.Level = std::int8_t(c.Level + 1);
        s.Style = std::uint8_t((Style & kStyleFontMask) | (AltFont ? kStyleAltFont : 0) | kStyleMarkers);
        s.Foreground = Foreground;
        s.Background = Background;
        s.Context = std::int16_t(ContextNum);
        s.Priority = FPriority;
        return true;
    });
}
