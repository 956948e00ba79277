/*
 * Turns a stretch of the document into RTF lines. Write first builds a colour table from the four
 * look colours plus the set colours of runs inside the range. It then writes a header of font
 * table, colour table, alignment, spacing and the format of the first character, followed by one
 * line per paragraph. Within a line, a control word appears only where the run format changes.
 * EncodeLine turns each finished line into 7-bit bytes through RtfEncode, whose Windows-1252 table
 * comes from the shared codec.
 */
#include "core/export/plus_to_rtf.h"

#include "core/files/ansi_codec.h"

#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The bytes 0x80 to 0x9F of Windows-1252 by the character they stand for (0xA0 to 0xFF stand for
// themselves).
const QHash<char16_t, char>& AnsiHighBytes()
{
    // Built once on first use by running each byte 0x80 to 0x9F through AnsiToUnicode and keeping
    // the reverse mapping, so this table and the codec cannot disagree.
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int b = 0x80; b <= 0x9F; ++b) {
            const char byte = char(b);
            const QString decoded = AnsiToUnicode(QByteArrayView(&byte, 1));
            if (decoded.size() == 1)
                t.insert(decoded[0].unicode(), byte);
        }
        return t;
    }();
    return table;
}

// A colour counts as set in RTF when it is neither 0 nor -1 (and not the no-colour value).
bool IsRtfColorSet(TColor c)
{
    return c != 0 && c != clNone && c != clTransparent;
}

}  // namespace

QByteArray RtfEncode(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size() + 16);
    const auto& high = AnsiHighBytes();
    // For example U+00E9 gives "\'e9".
    const auto codePageByte = [&out](unsigned char byte) {
        // Bytes above 127 go in the escaped form: readers that take only 7-bit RTF drop them raw.
        out += "\\'";
        out += hex[byte >> 4];
        out += hex[byte & 15];
    };
    for (QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        if (u >= 0xA0 && u <= 0xFF) {
            codePageByte((unsigned char)u);
            continue;
        }
        // Only code units below U+20AC are looked up in the table; from there on every unit takes
        // the Unicode escape.
        if (u < 0x20AC) {
            const auto it = high.constFind(u);
            if (it != high.constEnd()) {
                codePageByte((unsigned char)*it);
                continue;
            }
        }
        // RTF reads the value as a signed 16-bit number. The fallback is "?", not a space: readers
        // that fold white space would swallow a real space after a space fallback.
        const int value = u > 32767 ? int(u) - 65536 : int(u);
        out += "\\uc1\\u";
        out += QByteArray::number(value);
        out += " ?";
    }
    return out;
}

QString TPlusToRTF::ClipboardFormat() const
{
    return QStringLiteral("Rich Text Format");
}

QByteArray TPlusToRTF::AnsiSelection()
{
    return RtfEncode(Selection());
}

QByteArray TPlusToRTF::EncodeLine(const QString& line) const
{
    return RtfEncode(line) + QByteArrayLiteral("\r\n");
}

void TPlusToRTF::Write(TTextPos a, TTextPos b, QStringList* list, QIODevice* stream)
{
    // A range that ClampRange rejects writes nothing, not even the header.
    if (!ClampRange(a, b))
        return;
    TLineSink sink(*this, list, stream);
    IFormattedSource& src = *PlusMemo;
    const TExportLook look = src.Look();

    const auto runsOf = [&](int paragraph, int length) {
        // Without DynFormat there are no runs, so every paragraph is written as plain text in the
        // default format.
        return DynFormat ? ResolveRuns(src.ParagraphSpans(paragraph), length) : std::vector<TStyleRun>();
    };
    const auto rangeOf = [&](int paragraph, int length) {
        return std::make_pair(paragraph == a.Paragraph ? a.Offset : 0, paragraph == b.Paragraph ? b.Offset : length);
    };

    sink.Add(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deftab720{\\fonttbl{\\f0\\fnil ") + look.FontName
             + QStringLiteral(";}{\\f1\\fnil ") + look.AltFontName + QStringLiteral(";}}"));
    sink.Add(QStringLiteral("{\\colortbl"));

    // The first four entries are always present, so index 0 is the font colour; indexOf falls back
    // to 0 for a colour it cannot find, and it returns the first match when look colours repeat.
    std::vector<TColor> table = {src.ResolveColor(look.FontColor), src.ResolveColor(look.HighlightText),
                                 src.ResolveColor(look.Background), src.ResolveColor(look.HighlightBackground)};
    const auto indexOf = [&](TColor c) {
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i] == c)
                return int(i);
        return 0;
    };
    if (DynFormat) {
        const auto add = [&](TColor c) {
            // Run colours are added once each and only when set, and only for runs that overlap
            // the written range.
            if (IsRtfColorSet(c) && std::find(table.begin(), table.end(), c) == table.end())
                table.push_back(c);
        };
        for (int p = a.Paragraph; p <= b.Paragraph; ++p) {
            const int length = int(src.ParagraphText(p).size());
            const auto [from, to] = rangeOf(p, length);
            for (const TStyleRun& r : runsOf(p, length)) {
                if (r.Start + r.Length <= from || r.Start >= to)
                    continue;
                add(src.ResolveColor(r.Foreground));
                add(src.ResolveColor(r.Background));
            }
        }
    }

    const auto charFormat = [&](const TStyleRun* run) {
        const int bits = run && DynFormat ? run->Style : 0;
        QString f = QStringLiteral("\\plain");
        if (bits & kStyleAltFont)
            f += QStringLiteral("\\f1\\fs%1").arg(2 * std::abs(qint64(look.AltFontSize)));
        else
            f += QStringLiteral("\\f0\\fs%1").arg(2 * std::abs(qint64(look.FontSize)));
        if (bits & fsBold)
            f += QStringLiteral("\\b");
        if (bits & fsItalic)
            f += QStringLiteral("\\i");
        if (bits & fsUnderline)
            f += QStringLiteral("\\ul");
        const TColor fg = run ? src.ResolveColor(run->Foreground) : clTransparent;
        const TColor bg = run ? src.ResolveColor(run->Background) : clTransparent;
        // Each format starts with \plain, so it resets whatever came before; a run with only a
        // background still gets \cf0, so its text keeps the default colour.
        if (run && DynFormat && (IsRtfColorSet(fg) || IsRtfColorSet(bg))) {
            f += QStringLiteral("\\cf%1").arg(IsRtfColorSet(fg) ? indexOf(fg) : 0);
            if (IsRtfColorSet(bg))
                f += QStringLiteral("\\highlight%1").arg(indexOf(bg));
        } else {
            f += QStringLiteral("\\cf0");
        }
        // The trailing space ends the last control word, so the text that follows is not read as
        // part of it.
        return f + QLatin1Char(' ');
    };

    QString line;
    for (TColor c : table)
        line += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(RedOf(c)).arg(GreenOf(c)).arg(BlueOf(c));
    line += QLatin1Char('}');
    switch (look.Alignment) {
    case paJustify: line += QStringLiteral("\\pard\\qj"); break;
    case paRight: line += QStringLiteral("\\pard\\qr"); break;
    case paCenter: line += QStringLiteral("\\pard\\qc"); break;
    case paLeft: line += QStringLiteral("\\pard\\ql"); break;
    }
    // Above 0 the value is in inches: 0.25 gives \sl360. Below 0 it is a multiple of 240: -1 gives
    // \sl240\slmult1, and -1.5 gives \sl360\slmult1.
    if (RTFLeading > 0)
        line += QStringLiteral("\\sl%1").arg(qint64(std::nearbyint(double(RTFLeading) * 1440.0)));
    else if (RTFLeading < 0)
        line += QStringLiteral("\\sl%1\\slmult1").arg(qint64(std::nearbyint(-240.0 * double(RTFLeading))));
    QString lastFormat;
    {
        const int length = int(src.ParagraphText(a.Paragraph).size());
        const std::vector<TStyleRun> runs = runsOf(a.Paragraph, length);
        // The starting format is that of the run holding the first character; when there is no
        // such run, charFormat(nullptr) gives the plain default, and later runs are compared
        // against it.
        const TStyleRun* at = nullptr;
        for (const TStyleRun& r : runs)
            if (r.Start <= a.Offset && a.Offset < r.Start + r.Length)
                at = &r;
        lastFormat = charFormat(at);
    }
    sink.Add(line + lastFormat);

    for (int p = a.Paragraph; p <= b.Paragraph; ++p) {
        const QString text = src.ParagraphText(p).toString();
        auto [from, to] = rangeOf(p, int(text.size()));
        line = p == a.Paragraph ? QString() : QStringLiteral("\\par ");
        // A paragraph that starts with a form feed and is not the last is written with a page
        // break in place of the paragraph break, and the form feed itself is dropped.
        if (p != b.Paragraph && from == 0 && to > 0 && text[0] == QLatin1Char('\f')) {
            line = QStringLiteral("\\page ");
            from = 1;
        }
        const auto writeChars = [&](int start, int end) {
            // Unescaped stretches are copied in one piece, and each backslash or brace gets a
            // backslash in front, so "a{b" becomes "a\{b".
            int run = start;
            for (int i = start; i < end; ++i) {
                const QChar c = text[i];
                if (c != QLatin1Char('\\') && c != QLatin1Char('{') && c != QLatin1Char('}'))
                    continue;
                line += QStringView(text).mid(run, i - run);
                line += QLatin1Char('\\');
                line += c;
                run = i + 1;
            }
            line += QStringView(text).mid(run, end - run);
        };
        const std::vector<TStyleRun> runs = runsOf(p, int(text.size()));
        if (runs.empty()) {
            writeChars(from, to);
        } else {
            for (const TStyleRun& r : runs) {
                const int start = std::max(r.Start, from);
                const int end = std::min(r.Start + r.Length, to);
                if (start >= end)
                    continue;
                const QString format = charFormat(&r);
                // A control word is written only when the format differs from the last one
                // written, and that last format carries over from one paragraph to the next.
                if (format != lastFormat) {
                    line += format;
                    lastFormat = format;
                }
                writeChars(start, end);
            }
        }
        sink.Add(line);
        Progress(false);
    }
    // Closes the last paragraph and the document group; the NUL character is part of this last
    // line.
    sink.Add(QStringLiteral("\\par }") + QChar(0));
    Progress(true);
}
