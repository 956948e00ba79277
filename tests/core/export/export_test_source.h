// A document for the writers' tests: lines with spans set by hand or by a syntax file, a fixed look.
#pragma once

#include "core/export/formatted_source.h"
#include "core/language/highlighter_chain.h"
#include "core/language/span_store.h"
#include "core/language/syntax_file.h"
#include "core/settings/settings.h"

#include <QFile>
#include <QMap>

class TTestSource : public IFormattedSource
{
public:
    TTestSource() = default;
    explicit TTestSource(QStringList lines) : Lines(std::move(lines)) {}

    int ParagraphCount() const override { return int(Lines.size()); }
    QStringView ParagraphText(int index) const override { return Lines[index]; }
    bool Available() const override { return Alive; }
    TExportLook Look() const override { return LookValue; }
    std::vector<TSpan> ParagraphSpans(int index) override
    {
        ++SpanRequests;
        return Spans.value(index);
    }
    TColor ParagraphBackground(int index) const override { return Backgrounds.value(index, clTransparent); }
    void Selection(TTextPos& start, TTextPos& end) const override
    {
        start = SelStart;
        end = SelEnd;
    }

    // Highlights the lines with a syntax file as a frame does; false when it cannot be read.
    bool HighlightWith(const QString& syntaxFile)
    {
        TSyntaxCache cache;
        if (!LoadSyntaxFile(syntaxFile, TSyntaxColors(), QString(), cache).Ok)
            return false;
        THighlighterChain chain;
        // As a frame does: the user's (default) delimiters, then the syntax.
        chain.ApplyUserDelimiters(DefaultDelimiters());
        ApplySyntaxToChain(cache, chain);
        TStringListSource text(Lines);
        TSpanStore store(text, chain);
        for (int i = 0; i < store.ParagraphCount(); ++i)
            Spans[i] = store.Paragraph(i).Spans;
        return true;
    }

    QStringList Lines;
    QMap<int, std::vector<TSpan>> Spans;
    QMap<int, TColor> Backgrounds;
    TExportLook LookValue = DefaultLook();
    TTextPos SelStart, SelEnd;
    bool Alive = true;
    int SpanRequests = 0;

    static TExportLook DefaultLook()
    {
        TExportLook l;
        l.FontName = QStringLiteral("DejaVu Sans Mono");
        l.FontSize = 10;
        l.FontColor = 0x000000;
        l.Background = 0xFFFFFF;
        l.HighlightText = 0xFFFFFF;
        l.HighlightBackground = 0xD77800;
        l.AltFontName = QStringLiteral("DejaVu Serif");
        l.AltFontSize = 12;
        l.TabWidth = 4;
        return l;
    }
};

// A span as the highlighters make it (with the dynamic marker).
inline TSpan MakeSpan(int start, int end, TColor fg, TColor bg = clTransparent, int style = 0, int level = 0)
{
    TSpan s;
    s.Start = start;
    s.End = end;
    s.Foreground = fg;
    s.Background = bg;
    s.Style = std::uint8_t(style | kStyleMarkers);
    s.Level = std::int8_t(level);
    return s;
}

inline QStringList ReadFixtureLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}
