/*
 * Finds web, mail, news, file and other addresses in one paragraph and turns them into address
 * spans. FindAddresses scans the text once, trying the openers of the table that begin with the
 * current character, and extends each hit up to a terminator. KeywordPass hands those hits to
 * InsertHits, which applies the Priority and Scope rules. Each span's context is BaseContext plus
 * the opener's table index, so the table order is part of the span data. AddressAt reads that
 * index back, and AddressToOpen keeps only the schemes the program opens.
 */
#include "core/language/url_highlighter.h"

namespace {

bool OpenerBefore(QChar c)
{
    switch (c.unicode()) {
    case '\t': case ' ': case '"': case '\'': case '(': case ')': case '<': case '=': case '>': case '[': case ']':
        return true;
    default:
        return false;
    }
}

// The same set without '=', so an address ends at a blank, quote, bracket or angle bracket but
// runs on through the '=' of a query such as "?a=b".
bool Terminator(QChar c)
{
    return c != QLatin1Char('=') && OpenerBefore(c);
}

}  // namespace

TURLHighlighter::TURLHighlighter()
{
    WebURL.Style = fsUnderline;
    WebURL.Foreground = 0xFF0000;  // blue (0x00BBGGRR)
    EmailURL.Style = fsUnderline;
    EmailURL.Foreground = 0x008000;  // green
    NNTP_URL.Style = fsUnderline;
    NNTP_URL.Foreground = 0x0000FF;  // red
    FileURL.Style = fsUnderline;
    FileURL.Foreground = 0xFF00FF;  // magenta
    OtherURL.Style = fsItalic;
    OtherURL.Background = 0xE1FFFF;  // tooltip yellow
    OtherURL.Foreground = 0xC0C0C0;  // silver
}

const std::array<TURLHighlighter::TOpener, 16>& TURLHighlighter::Openers()
{
    static const std::array<TOpener, 16> table = {{
        {"HTTP://", TUrlType::utWeb, false},       {"WWW.", TUrlType::utWeb, false},
        {"MAILTO:", TUrlType::utEmail, false},     {"@", TUrlType::utEmail, true},
        {"NEWS:", TUrlType::utNews, false},        {"NNTP://", TUrlType::utNews, false},
        {"FTP://", TUrlType::utFile, false},       {"FTP.", TUrlType::utFile, false},
        {"GOPHER://", TUrlType::utOther, false},   {"GOPHER.", TUrlType::utOther, false},
        {"TELNET://", TUrlType::utOther, false},   {"TN3270://", TUrlType::utOther, false},
        {"WAIS://", TUrlType::utOther, false},     {"PROSPERO://", TUrlType::utOther, false},
        {"HTTPS://", TUrlType::utWeb, false},      {"FILE://", TUrlType::utFile, false},
    }};
    return table;
}

QString TURLHighlighter::LaunchText(QStringView spanText, int openerIndex)
{
    // Index 3 is the bare "@" address, 7 is "FTP." and 9 is "GOPHER.". None of these names a
    // scheme of its own.
    switch (openerIndex) {
    case 3: return QStringLiteral("mailto:") + spanText.toString();
    case 7: return QStringLiteral("ftp://") + spanText.toString();
    case 9: return QStringLiteral("gopher://") + spanText.toString();
    default: return spanText.toString();
    }
}

QString TURLHighlighter::AddressToOpen(QStringView spanText, int openerIndex)
{
    if (openerIndex < 0 || openerIndex >= int(Openers().size()))
        return QString();
    QString url = LaunchText(spanText, openerIndex);
    if (openerIndex == 1)
        url = QStringLiteral("http://") + url;
    // The scheme must be followed by at least one more character. NNTP, gopher, telnet, tn3270,
    // wais and prospero addresses fall through to an empty string.
    static const char* const allowed[] = {"http://", "https://", "ftp://", "mailto:", "news:", "file:"};
    for (const char* scheme : allowed)
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive) && url.size() > int(qstrlen(scheme)))
            return url;
    return QString();
}

int TURLHighlighter::OpenerOf(QStringView address)
{
    const auto& openers = Openers();
    // Prefix openers are tried first, so "mailto:a@b" reports MAILTO (2) rather than the infix "@"
    // (3). Only after that is "@" looked for anywhere in the text.
    for (int o = 0; o < int(openers.size()); ++o)
        if (!openers[o].Infix && address.startsWith(QLatin1String(openers[o].Text), Qt::CaseInsensitive))
            return o;
    for (int o = 0; o < int(openers.size()); ++o)
        if (openers[o].Infix && address.contains(QLatin1String(openers[o].Text)))
            return o;
    return -1;
}

QString TURLHighlighter::AddressAt(const std::vector<TSpan>& spans, QStringView text, int pos) const
{
    // The address span may hold other spans (a number inside it), so look along the whole chain of
    // spans at pos, innermost first.
    std::vector<int> stack;
    // Spans are walked in Start order, keeping a stack of the spans that still enclose the current
    // one. A span that ends before the next one starts is popped. For spans [0,20) and [5,8) and
    // pos 6, the stack is both of them, innermost last.
    for (int i = 0; i < int(spans.size()) && spans[i].Start <= pos; ++i) {
        while (!stack.empty() && spans[stack.back()].End <= spans[i].Start)
            stack.pop_back();
        stack.push_back(i);
    }
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        const TSpan& s = spans[*it];
        // Spans that started before pos but already ended are still on the stack and are skipped
        // here.
        if (s.End <= pos || s.Kind != TSpanKind::skAddress)
            continue;
        // The context gives back the opener index. An index outside the table, or a span running
        // past the text, yields an empty string instead of reading out of range.
        const int opener = s.Context - BaseContext;
        if (opener < 0 || opener > 15 || s.End > text.size())
            return QString();
        return AddressToOpen(text.mid(s.Start, s.End - s.Start), opener);
    }
    return QString();
}

const THighlightInfo& TURLHighlighter::Info(TUrlType t) const
{
    switch (t) {
    case TUrlType::utWeb: return WebURL;
    case TUrlType::utEmail: return EmailURL;
    case TUrlType::utNews: return NNTP_URL;
    case TUrlType::utFile: return FileURL;
    case TUrlType::utOther: break;
    }
    return OtherURL;
}

std::vector<THit> TURLHighlighter::FindAddresses(QStringView text) const
{
    struct TByFirst {
        // Every opener text is ASCII, so 128 slots are enough. The lengths are cached so the scan
        // calls qstrlen only once per opener.
        std::array<std::vector<int>, 128> Openers;  // first character -> openers in table order
        std::array<int, 16> Lengths;
    };
    static const TByFirst index = [] {
        TByFirst t;
        for (int o = 0; o < int(Openers().size()); ++o) {
            t.Openers[uchar(Openers()[o].Text[0])].push_back(o);
            t.Lengths[o] = int(qstrlen(Openers()[o].Text));
        }
        return t;
    }();
    std::vector<THit> hits;
    const auto& openers = Openers();
    const int len = int(text.size());
    int lastEnd = 0;
    for (int p = 0; p < len; ++p) {
        const char16_t first = FoldChar(text[p].unicode());
        if (first >= 128 || index.Openers[first].empty())
            continue;
        for (int o : index.Openers[first]) {
            // The cheap test first: what precedes the opener.
            if (openers[o].Infix ? (p == 0 || Terminator(text[p - 1])) : (p > 0 && !OpenerBefore(text[p - 1])))
                continue;
            const char* key = openers[o].Text;
            const int kl = index.Lengths[o];
            if (p + kl >= len)  // the character after the opener must be present
                continue;
            bool same = true;
            for (int i = 1; i < kl && same; ++i)
                same = FoldChar(text[p + i].unicode()) == char16_t(key[i]);
            if (!same || Terminator(text[p + kl]))
                continue;
            int start = p;
            // Never look back past the previous address: each character is walked over once.
            if (openers[o].Infix)
                while (start > lastEnd && !Terminator(text[start - 1]))
                    --start;
            int end = p + kl;
            while (end < len && !Terminator(text[end]))
                ++end;
            while (end - start > 1 && (text[end - 1] == QLatin1Char(',') || text[end - 1] == QLatin1Char('.')
                                       || text[end - 1] == QLatin1Char(';')))
                --end;
            if (end > start) {
                hits.push_back({start, end, o, 0});
                lastEnd = end;
                // The scan resumes just after the address. The break stops any other opener from
                // being tried at this position.
                p = end - 1;
            }
            break;
        }
    }
    return hits;
}

void TURLHighlighter::KeywordPass(TParagraphScan& scan, int, int)
{
    std::vector<THit> hits = FindAddresses(scan.Text);
    if (hits.empty())
        return;
    // Addresses longer than 65535 characters are cut to that length.
    for (THit& h : hits)
        h.End = std::min(h.End, h.Start + 65535);
    const auto& openers = Openers();
    InsertHits(scan.Spans, hits, [&](const THit& h, const THitContext& c, TSpan& s) {
        // An address is refused at the deepest nesting level or when it would cut across another
        // span.
        if (c.Level >= kMaxLevel || c.Crosses)
            return false;
        // With Priority off, addresses are only marked in the FScope context, and only when their
        // first and last characters fall in the same innermost span (checked below).
        if (!FPriority && c.Context != FScope)
            return false;
        // Innermost span at the last character of the address, among the spans inside it.
        const TSpan* atEnd = c.Parent;
        // atStart is a span inside the address that starts exactly where it does. atEnd is the
        // last listed inside span covering the address's final character. Either one defaults to
        // the parent.
        const TSpan* atStart = c.Parent;
        for (const TSpan* in = c.InsideBegin; in != c.InsideEnd; ++in) {
            if (in->Start == h.Start)
                atStart = in;
            if (in->Start <= h.End - 1 && in->End >= h.End)
                atEnd = in;
        }
        if (!FPriority && atStart != atEnd)
            return false;
        const THighlightInfo& info = Info(openers[h.Order].Type);
        s.Kind = TSpanKind::skAddress;
        s.Level = std::int8_t(c.Level + 1);
        // The parent's font bits and alternate font are kept, and the address style is added to
        // them.
        const int inherited = c.Parent ? (c.Parent->Style & (kStyleFontMask | kStyleAltFont)) : 0;
        s.Style = std::uint8_t(inherited | (info.Style & kStyleFontMask) | (info.AltFont ? kStyleAltFont : 0)
                               | kStyleMarkers);
        s.Cursor = info.Cursor;
        s.Background = info.Background;
        s.Foreground = info.Foreground;
        // With AutoUrlColors, the foreground comes from the span at the address end, else from the
        // parent, else it stays transparent. The background still comes from the address type.
        if (AutoUrlColors) {
            TColor fg = clTransparent;
            if (atEnd && atEnd->Foreground != clTransparent)
                fg = atEnd->Foreground;
            else if (c.Parent)
                fg = c.Parent->Foreground;
            s.Foreground = fg;
        }
        // This context is what AddressAt later turns back into the opener index.
        s.Context = std::int16_t(BaseContext + h.Order);
        return true;
    });
}
