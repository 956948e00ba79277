/*
 * Turns a document's paragraphs and resolved style runs into HTML lines for files and the
 * clipboard. Write emits the page head only for the whole text, then a body, style and DIV line,
 * then the paragraphs. Each paragraph becomes pending text ended by <BR>, except a paragraph with
 * a line background, whose div stays in pending. One TTagStack serves the whole range, so style
 * tags may stay open across line ends. Address spans become links, and every style tag closes
 * before a link opens or closes. The clipboard helpers wrap a fragment in a fixed UTF-8 page with
 * a byte-offset header.
 */
#include "core/export/plus_to_html.h"

#include "core/files/ansi_codec.h"
#include "core/language/url_highlighter.h"

#include <QIODevice>
#include <QSet>
#include <QtEndian>

namespace {

// An address the highlighter marked in a paragraph, and what its link points to.
struct TAddress {
    int Start = 0;
    int End = 0;
    QString Href;
};

std::vector<TAddress> AddressesOf(const std::vector<TSpan>& spans, const QString& text)
{
    std::vector<TAddress> addresses;
    for (const TSpan& span : spans) {
        if (span.Kind != TSpanKind::skAddress || span.Start < 0 || span.End > text.size() || span.Start >= span.End)
            continue;
        if (!addresses.empty() && span.Start < addresses.back().End)
            continue;
        const QStringView address = QStringView(text).mid(span.Start, span.End - span.Start);
        const int opener = TURLHighlighter::OpenerOf(address);
        const QString href = opener == 1 ? QStringLiteral("http://") + address.toString()
                                         : TURLHighlighter::LaunchText(address, opener);
        addresses.push_back({span.Start, span.End, href});
    }
    return addresses;
}

// The colour and alternative-font tags get bits of their own beside kStyleFontMask. Change opens
// the bits from 1 up to kBitAltFont in ascending order, so when several bits open at once the
// lower ones end up outside.
constexpr int kBitColor = 0x10;
constexpr int kBitAltFont = 0x20;
constexpr int kHtmlStyleBits = kStyleFontMask | kBitColor | kBitAltFont;

// Bits decides which tags are open; the colours matter only with kBitColor set.
struct THtmlStyle {
    int Bits = 0;
    TColor Foreground = clTransparent;
    TColor Background = clTransparent;
};

// The open tags: each level of the stack adds one tag and holds every bit open at that level.
// Tags close in the reverse order of their opening, so the output is always well nested.
class TTagStack
{
public:
    explicit TTagStack(const TExportLook& look) : FLook(look) {}

    void Change(const THtmlStyle& next, QString& out)
    {
        // close starts as the bits now open but not wanted. An open colour tag with other colours
        // must close too, since a FONT STYLE tag cannot be changed once written.
        int close = Top() & ~next.Bits;
        if ((Top() & kBitColor) && (next.Foreground != FForeground || next.Background != FBackground))
            close |= kBitColor;
        while (!FLevels.empty() && (FLevels.back() & close)) {
            const int below = FLevels.size() > 1 ? FLevels[FLevels.size() - 2] : 0;
            // The bit a level added is its bits minus those of the level below, so each pop writes
            // one closing tag.
            out += CloseTag(FLevels.back() & ~below);
            FLevels.pop_back();
        }
        for (int bit = 1; bit <= kBitAltFont; bit <<= 1) {
            if ((next.Bits & bit) && !(Top() & bit)) {
                out += OpenTag(bit, next);
                FLevels.push_back(Top() | bit);
            }
        }
        // The colours are remembered even when no colour tag opened, and the next change compares
        // against them.
        FForeground = next.Foreground;
        FBackground = next.Background;
    }

private:
    int Top() const { return FLevels.empty() ? 0 : FLevels.back(); }

    QString OpenTag(int bit, const THtmlStyle& s) const
    {
        switch (bit) {
        case fsBold: return QStringLiteral("<B>");
        case fsItalic: return QStringLiteral("<I>");
        case fsUnderline: return QStringLiteral("<U>");
        case fsStrikeOut: return QStringLiteral("<S>");
        case kBitColor: {
            QString part;
            // The style names only the colours that are real, with "; " between them only when
            // both are.
            if (IsSpanColor(s.Foreground))
                part = QStringLiteral("color: ") + HtmlColorText(s.Foreground);
            if (IsSpanColor(s.Foreground) && IsSpanColor(s.Background))
                part += QStringLiteral("; ");
            if (IsSpanColor(s.Background))
                part += QStringLiteral("background-color: ") + HtmlColorText(s.Background);
            return QStringLiteral("<FONT STYLE=\"") + part + QStringLiteral("\">");
        }
        // Any bit not matched above opens the alternative font, with its face and size from the
        // look.
        default:
            return QStringLiteral("<FONT FACE=\"") + FLook.AltFontName + QStringLiteral("\" STYLE=\"")
                + HtmlFontSizeText(FLook.AltFontSize) + QStringLiteral("\">");
        }
    }

    static QString CloseTag(int bit)
    {
        switch (bit) {
        case fsBold: return QStringLiteral("</B>");
        case fsItalic: return QStringLiteral("</I>");
        case fsUnderline: return QStringLiteral("</U>");
        case fsStrikeOut: return QStringLiteral("</S>");
        // The colour and alternative-font levels both close with </FONT>.
        default: return QStringLiteral("</FONT>");
        }
    }

    const TExportLook& FLook;
    std::vector<int> FLevels;
    TColor FForeground = clTransparent;
    TColor FBackground = clTransparent;
};

QString SixDigits(TColor c)
{
    // Reorders 0x00BBGGRR into RRGGBB in upper-case hex: 0x0000FF gives "FF0000".
    return QStringLiteral("%1%2%3")
        .arg(RedOf(c), 2, 16, QLatin1Char('0'))
        .arg(GreenOf(c), 2, 16, QLatin1Char('0'))
        .arg(BlueOf(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

bool IsBlank(QStringView text)
{
    // Every character at or below a space counts as blank, and an empty text is blank too.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= ' '; });
}

bool IsControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

int DecimalDigits(int n)
{
    // 0 to 9 give 1, and 1234 gives 4.
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

QString HtmlColorText(TColor color)
{
    // clTransparent gives no text at all rather than a colour.
    if (color == clTransparent)
        return QString();
    return QLatin1Char('#') + SixDigits(color);
}

QString HtmlFontSizeText(int size)
{
    if (size >= 1)
        return QStringLiteral("font-size: %1pt").arg(size);
    // Zero or below is a pixel height written without its sign, so -13 gives "font-size: 13px".
    // The value is widened to qint64 before negating, so the lowest int doesn't overflow.
    return QStringLiteral("font-size: %1px").arg(-qint64(size));
}

QString HtmlEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Only "&", "<" and ">" are escaped, and quotes stay as they are; the link href adds
        // "&quot;" itself.
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString TPlusToHTML::ClipboardFormat() const
{
    return QStringLiteral("HTML Format");
}

QByteArray TPlusToHTML::AnsiSelection()
{
    return UnicodeToAnsi(Selection());
}

QByteArray TPlusToHTML::EncodeLine(const QString& line) const
{
    const QString withBreak = line + QStringLiteral("\r\n");
    if (UTF8)
        return withBreak.toUtf8();
    // Without UTF-8, each UTF-16 unit is written as two little-endian bytes, matching the FF FE
    // preamble.
    QByteArray bytes(withBreak.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < withBreak.size(); ++i)
        qToLittleEndian<quint16>(withBreak[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

void TPlusToHTML::Write(TTextPos a, TTextPos b, QStringList* list, QIODevice* stream)
{
    if (!ClampRange(a, b))
        return;
    TLineSink sink(*this, list, stream);
    IFormattedSource& src = *PlusMemo;
    const TExportLook look = src.Look();
    // Compared after clamping, so any range that covers the text from start to end counts as
    // whole.
    const bool whole = a == TextStart() && b == TextEnd();

    // The DOCTYPE, HTML, HEAD and TITLE lines come only for the whole text and not in DifMode; the
    // BODY, style and DIV lines come for any range.
    if (whole && !DifMode) {
        if (!DocType.isEmpty())
            sink.Add(QStringLiteral("<!DOCTYPE HTML PUBLIC \"") + DocType + QStringLiteral("\">"));
        if (HeadTag) {
            sink.Add(QStringLiteral("<HTML>"));
            sink.Add(QStringLiteral("<HEAD>"));
        }
        if (!Title.isEmpty())
            sink.Add(QStringLiteral("<TITLE>") + HtmlEscape(Title) + QStringLiteral("</TITLE>"));
        if (HeadTag)
            sink.Add(QStringLiteral("</HEAD>"));
    }
    const TColor fontColor = src.ResolveColor(look.FontColor);
    if (BodyTag)
        sink.Add(QStringLiteral("<BODY BGCOLOR=") + HtmlColorText(src.ResolveColor(look.Background))
                 + QStringLiteral(" TEXT=") + HtmlColorText(fontColor) + QStringLiteral(">"));
    if (BaseFont) {
        QString line = QStringLiteral("<style>body{ ");
        if (!look.FontName.isEmpty())
            line += QStringLiteral("font-family:") + look.FontName + QStringLiteral("; ");
        line += QStringLiteral("color: ") + HtmlColorText(fontColor) + QStringLiteral("; ");
        if (look.FontSize != 0)
            line += HtmlFontSizeText(look.FontSize) + QLatin1Char(';');
        sink.Add(line + QStringLiteral("}</style>"));
    }
    // paJustify is written as LEFT, like paLeft.
    const char* align = look.Alignment == paRight ? "RIGHT" : look.Alignment == paCenter ? "CENTER" : "LEFT";
    sink.Add(QStringLiteral("<DIV ALIGN=") + QLatin1String(align) + QLatin1Char('>'));

    const auto styleOf = [&](const TStyleRun* run) {
        THtmlStyle s;
        // No run, or DynFormat off, gives the plain style, which closes every tag. kBitColor is
        // set from the resolved colours, each counting only when it is a real colour.
        if (!run || !DynFormat)
            return s;
        s.Bits = run->Style & (kStyleFontMask | kBitAltFont);
        const TColor fg = src.ResolveColor(run->Foreground);
        const TColor bg = src.ResolveColor(run->Background);
        if (IsSpanColor(fg)) {
            s.Foreground = fg;
            s.Bits |= kBitColor;
        }
        if (IsSpanColor(bg)) {
            s.Background = bg;
            s.Bits |= kBitColor;
        }
        s.Bits &= kHtmlStyleBits;
        return s;
    };
    // A paragraph's style runs and, when they are links, its addresses: from one read of its spans.
    const auto formatOf = [&](int paragraph, const QString& text, std::vector<TStyleRun>& runs,
                              std::vector<TAddress>& addresses) {
        if (!DynFormat)
            return;
        // The spans are read once per paragraph. ResolveRuns turns them into the flat runs written
        // below, and with UrlsAsATags the same spans give the links.
        const std::vector<TSpan> spans = src.ParagraphSpans(paragraph);
        runs = ResolveRuns(spans, int(text.size()));
        if (UrlsAsATags)
            addresses = AddressesOf(spans, text);
    };

    TTagStack tags(look);
    QString pending;
    {
        std::vector<TStyleRun> runs;
        std::vector<TAddress> addresses;
        formatOf(a.Paragraph, src.ParagraphText(a.Paragraph).toString(), runs, addresses);
        // The last run containing a.Offset wins, and its style opens before any paragraph output.
        const TStyleRun* at = nullptr;
        for (const TStyleRun& r : runs)
            if (r.Start <= a.Offset && a.Offset < r.Start + r.Length)
                at = &r;
        // Inside an address the style opens within its link.
        for (const TAddress& address : addresses)
            if (address.Start <= a.Offset && a.Offset < address.End)
                at = nullptr;
        tags.Change(styleOf(at), pending);
    }

    QSet<int> ignored;
    if (DifMode)
        for (const QString& n : LinesToIgnore) {
            bool ok = false;
            // Entries that are not whole numbers after trimming are dropped; the numbers are
            // compared with 0-based paragraph indexes.
            const int v = n.trimmed().toInt(&ok);
            if (ok)
                ignored.insert(v);
        }
    // Line numbers are padded on the left with &nbsp; to the digit count of the paragraph count,
    // so with 120 paragraphs, 7 follows two &nbsp;.
    const int width = DecimalDigits(src.ParagraphCount());
    const QString numberColor = SixDigits(src.ResolveColor(LineNumberFontColor));
    // A tab becomes TabWidth &nbsp; wherever it stands, not spaces up to a tab stop.
    const QString tab = QStringLiteral("&nbsp;").repeated(std::max(0, look.TabWidth));
    // Numbers count the paragraphs written, from 1, rather than using paragraph indexes, and
    // ignored lines in DifMode skip a number.
    int counter = 1;

    for (int p = a.Paragraph; p <= b.Paragraph; ++p) {
        // A copy: the source's views live only until a few more paragraphs are read.
        const QString text = src.ParagraphText(p).toString();
        const int from = p == a.Paragraph ? a.Offset : 0;
        const int to = p == b.Paragraph ? b.Offset : int(text.size());
        const TColor background = src.ResolveColor(src.ParagraphBackground(p));
        bool div = false;
        // The div stays in pending and this paragraph gets no <BR>. Paragraphs with a background
        // therefore land in the output line of the next paragraph without one, or in the final
        // line.
        if (LineBackground && IsSpanColor(background)) {
            pending += QStringLiteral("<div style=\"background-color: #") + SixDigits(background) + QStringLiteral(";\">");
            div = true;
        }
        if (LineNumbers) {
            if (!(DifMode && ignored.contains(p))) {
                const QString number = QString::number(counter++);
                pending += QStringLiteral("<FONT STYLE=\"color: #") + numberColor + QStringLiteral("\">")
                    + QStringLiteral("&nbsp;").repeated(std::max(0, width - int(number.size()))) + number
                    + QStringLiteral("</FONT>&nbsp;");
            } else if (IsSpanColor(background) && IsBlank(text)) {
                pending += QStringLiteral("&nbsp;");
            }
        }
        std::vector<TStyleRun> runs;
        std::vector<TAddress> addresses;
        formatOf(p, text, runs, addresses);
        const auto writeChars = [&](int start, int end) {
            int run = start;  // start of the ordinary characters not yet copied
            for (int i = start; i < end; ++i) {
                const char16_t c = text[i].unicode();
                const char* entity = nullptr;
                // In a run of spaces, all but the last become &nbsp;, so "a   b" gives
                // "a&nbsp;&nbsp; b". The look-ahead uses to, not end, so spaces split by a style
                // change are treated the same.
                if (c == ' ' && i + 1 < to && text[i + 1] == QLatin1Char(' '))
                    entity = "&nbsp;";
                else if (c == '&')
                    entity = "&amp;";
                else if (c == '<')
                    entity = "&lt;";
                else if (c == '>')
                    entity = "&gt;";
                else if (IsControl(c) && c != '\t')
                    entity = " ";  // HTML allows no control characters; a form feed shows as space anyway
                else if (c != '\t')
                    continue;
                // Ordinary characters wait for one bulk copy. A special one first flushes those
                // before it, then writes its entity; a tab writes tab, and any other control
                // character writes a space.
                pending += QStringView(text).mid(run, i - run);
                if (entity)
                    pending += QLatin1String(entity);
                else
                    pending += tab;
                run = i + 1;
            }
            pending += QStringView(text).mid(run, end - run);
        };
        // Without runs, from DynFormat off or no spans, the characters go out with no tags and no
        // links.
        if (runs.empty()) {
            writeChars(from, to);
        } else {
            // Links hold whole style tags: every tag closes before a link opens and before it closes.
            size_t next = 0;
            const TAddress* open = nullptr;
            for (const TStyleRun& r : runs) {
                int start = std::max(r.Start, from);
                const int end = std::min(r.Start + r.Length, to);
                while (start < end) {
                    // Skips addresses ending at or before this piece; none is skipped while a link
                    // is open.
                    while (!open && next < addresses.size() && addresses[next].End <= start)
                        ++next;
                    int stop = end;
                    // A link opens only at an address covering start, after every style tag
                    // closes; the Change below reopens the run's style inside the link.
                    if (!open && next < addresses.size() && addresses[next].Start <= start && start < addresses[next].End) {
                        open = &addresses[next++];
                        tags.Change(THtmlStyle(), pending);
                        pending += QStringLiteral("<A href=\"") + HtmlEscape(open->Href).replace(QLatin1Char('"'), QStringLiteral("&quot;"))
                                   + QStringLiteral("\">");
                    }
                    // A piece never crosses a link's end or the next address's start, so links
                    // open and close between pieces of one run.
                    if (open)
                        stop = std::min(stop, open->End);
                    else if (next < addresses.size() && addresses[next].Start > start)
                        stop = std::min(stop, addresses[next].Start);
                    tags.Change(styleOf(&r), pending);
                    writeChars(start, stop);
                    start = stop;
                    if (open && start >= open->End) {
                        // Style tags close before </A>, so none straddles the link.
                        tags.Change(THtmlStyle(), pending);
                        pending += QStringLiteral("</A>");
                        open = nullptr;
                    }
                }
            }
            if (open) {
                // The range ends inside the address.
                tags.Change(THtmlStyle(), pending);
                pending += QStringLiteral("</A>");
            }
        }
        if (div) {
            pending += QStringLiteral("</div>");
        } else {
            // Only a paragraph without a background div flushes pending, with <BR> after it.
            sink.Add(pending + QStringLiteral("<BR>"));
            pending.clear();
        }
        // Progress is checked once per paragraph but fires only as ProgressInterval allows.
        Progress(false);
    }
    // Closes whatever the last run left open and flushes pending. The flushed line may be empty or
    // may hold background paragraphs still waiting.
    tags.Change(THtmlStyle(), pending);
    sink.Add(pending);
    sink.Add(QStringLiteral("</DIV>"));
    // The closing BODY and HTML lines come only for the whole text.
    if (whole) {
        if (BodyTag)
            sink.Add(QStringLiteral("</BODY>"));
        if (HeadTag)
            sink.Add(QStringLiteral("</HTML>"));
    }
    Progress(true);
}

namespace {

// The fragment markers end the head and begin the tail; HtmlClipboardData measures its offsets
// from these two constants.
const QByteArray ClipboardHead = QByteArrayLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"
    "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head>"
    "<body><!--StartFragment-->");
const QByteArray ClipboardTail = QByteArrayLiteral("<!--EndFragment--></body></html>");

} // namespace

QByteArray HtmlClipboardPage(const QString& fragment)
{
    // The fragment is encoded as UTF-8, matching the charset the head declares.
    return ClipboardHead + fragment.toUtf8() + ClipboardTail;
}

QByteArray HtmlClipboardData(const QString& fragment)
{
    // Each field is zero-padded to eight digits, so the header has the same length whatever the
    // numbers. Measuring it with zeros therefore gives the page's real offset.
    const auto header = [](int startHtml, int endHtml, int startFragment, int endFragment) {
        return QStringLiteral("Version:1.0\r\nStartHTML:%1\r\nEndHTML:%2\r\nStartFragment:%3\r\nEndFragment:%4\r\n")
            .arg(startHtml, 8, 10, QLatin1Char('0'))
            .arg(endHtml, 8, 10, QLatin1Char('0'))
            .arg(startFragment, 8, 10, QLatin1Char('0'))
            .arg(endFragment, 8, 10, QLatin1Char('0'))
            .toLatin1();
    };
    const QByteArray page = HtmlClipboardPage(fragment);
    // All offsets count bytes from the start of the data. With a header of L bytes, a head of H
    // and a fragment of F, StartFragment is L + H and EndFragment is L + H + F.
    const int startHtml = int(header(0, 0, 0, 0).size());
    const int startFragment = startHtml + int(ClipboardHead.size());
    const int endHtml = startHtml + int(page.size());
    const int endFragment = endHtml - int(ClipboardTail.size());
    QByteArray data = header(startHtml, endHtml, startFragment, endFragment);
    data += page;
    // A NUL ends the data, after EndHTML.
    data += '\0';
    return data;
}
