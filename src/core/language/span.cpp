/*
 * Answers questions about a paragraph's span list and renders it, relying on spans being in
 * pre-order and never crossing. SpanValueAt and DefinitionsAt rebuild, with a stack, the chain of
 * spans covering one position. ResolveRuns flattens the nesting into adjacent style runs, where
 * each span takes the font bits of its own style and inherits colours from its enclosing span.
 * DumpParagraph writes an indented text listing of fold numbers, blocks still open at the end,
 * spans, marks and function hits.
 */
#include "core/language/span.h"

#include <QStringList>

TSpanValue SpanValueAt(const std::vector<TSpan>& spans, int pos)
{
    // Spans are in pre-order and never cross, so the spans covering pos are a chain that a stack
    // rebuilds in one pass.
    std::vector<int> stack;
    // The scan stops at the first span starting after pos. For spans [0,10), [2,5), [6,8) and pos
    // 7, it pushes 0 and 1, pops 1 at index 2 (since 5 <= 6), then pushes 2, leaving {0,2}.
    for (int i = 0; i < int(spans.size()) && spans[i].Start <= pos; ++i) {
        while (!stack.empty() && spans[stack.back()].End <= spans[i].Start)
            stack.pop_back();
        stack.push_back(i);
    }
    // The top may start at or before pos yet end there; with pos 5, [2,5) would be on top and is
    // dropped here.
    while (!stack.empty() && spans[stack.back()].End <= pos)
        stack.pop_back();
    TSpanValue v;
    // When no span covers pos, v keeps its default values.
    if (!stack.empty()) {
        const TSpan& s = spans[stack.back()];
        v.Context = s.Context;
        v.Priority = s.Priority;
        v.Level = s.Level;
        v.SpanIndex = stack.back();
    }
    return v;
}

std::array<int, kMaxLevel + 1> DefinitionsAt(const std::vector<TSpan>& spans, int pos)
{
    std::array<int, kMaxLevel + 1> defs;
    defs.fill(kNoDefinition);
    std::vector<int> stack;
    for (int i = 0; i < int(spans.size()) && spans[i].Start <= pos; ++i) {
        while (!stack.empty() && spans[stack.back()].End <= spans[i].Start)
            stack.pop_back();
        stack.push_back(i);
    }
    // The stack is not trimmed against pos here, so End > pos filters out spans already ended.
    // Inner spans come later and overwrite an outer span's entry on the same level, and levels
    // outside 0..kMaxLevel are ignored.
    for (int i : stack) {
        const TSpan& s = spans[i];
        if (s.End > pos && s.Level >= 0 && s.Level <= kMaxLevel)
            defs[s.Level] = s.DefIndex;
    }
    return defs;
}

namespace {

struct TLook {
    int Style = 0;
    TColor Foreground = clTransparent;
    TColor Background = clTransparent;
    int Context = 0;
    int End = 0;
};

TLook Inherit(const TLook& parent, const TSpan& s)
{
    TLook l;
    // Style is not inherited: only the span's own font and alternate-font bits are kept.
    l.Style = s.Style & (kStyleFontMask | kStyleAltFont);
    if (s.Foreground == clTransparent)
        l.Foreground = parent.Foreground;
    else if (s.Foreground == clNone)
        l.Foreground = clTransparent;  // the editor's own font colour
    else
        l.Foreground = s.Foreground;
    // Unlike the foreground, a clNone background also falls back to the parent's background.
    l.Background = (s.Background == clTransparent || s.Background == clNone) ? parent.Background : s.Background;
    l.Context = s.Context;
    l.End = s.End;
    return l;
}

void EmitRun(std::vector<TStyleRun>& runs, int from, int to, const TLook& look)
{
    if (to <= from)
        return;
    // A run adjacent to the last one with an identical look extends it, so nested spans that look
    // alike leave one run.
    if (!runs.empty()) {
        TStyleRun& last = runs.back();
        if (last.Start + last.Length == from && last.Style == look.Style && last.Foreground == look.Foreground
            && last.Background == look.Background && last.Context == look.Context) {
            last.Length += to - from;
            return;
        }
    }
    runs.push_back({from, to - from, look.Style, look.Foreground, look.Background, look.Context});
}

QString ColorText(TColor c)
{
    if (c == clTransparent)
        return QStringLiteral("-");
    if (c == clNone)
        return QStringLiteral("none");
    // Other colours print as six upper-case hex digits, zero-padded.
    return QStringLiteral("%1").arg(c, 6, 16, QLatin1Char('0')).toUpper();
}

QString KindText(TSpanKind k)
{
    switch (k) {
    case TSpanKind::skBlock: return QStringLiteral("block");
    case TSpanKind::skKeyword: return QStringLiteral("keyword");
    case TSpanKind::skNumber: return QStringLiteral("number");
    case TSpanKind::skAddress: return QStringLiteral("address");
    case TSpanKind::skOther: break;
    }
    return QStringLiteral("other");
}

QString DefText(int def)
{
    if (def == kNoDefinition)
        return QStringLiteral("-");
    // Negative indices denote start/stop blocks and are shown with kBlockIndexBias removed.
    if (def < 0)
        return QStringLiteral("ss%1").arg(def - kBlockIndexBias);
    return QStringLiteral("kw%1").arg(def);
}

}  // namespace

std::vector<TStyleRun> ResolveRuns(const std::vector<TSpan>& spans, int length)
{
    std::vector<TStyleRun> runs;
    std::vector<TLook> stack;
    // Text outside every span gets transparent colours, style 0 and context 0.
    const TLook outside{0, clTransparent, clTransparent, 0, length};
    int cur = 0;
    auto top = [&]() -> const TLook& { return stack.empty() ? outside : stack.back(); };
    for (const TSpan& s : spans) {
        // Positions are clipped to length, so spans reaching past the text produce no runs beyond
        // it.
        const int start = std::min(s.Start, length);
        // Spans that ended before this start emit their remaining tail, and cur never moves
        // backwards.
        while (!stack.empty() && stack.back().End <= start) {
            const int end = std::min(stack.back().End, length);
            EmitRun(runs, cur, end, stack.back());
            cur = std::max(cur, end);
            stack.pop_back();
        }
        // The gap before this span takes the look of whatever encloses it.
        EmitRun(runs, cur, start, top());
        cur = std::max(cur, start);
        stack.push_back(Inherit(top(), s));
    }
    while (!stack.empty()) {
        const int end = std::min(stack.back().End, length);
        EmitRun(runs, cur, end, stack.back());
        cur = std::max(cur, end);
        stack.pop_back();
    }
    // Text after the last span is emitted with the outside look.
    EmitRun(runs, cur, length, outside);
    return runs;
}

QString DumpParagraph(const TParagraphHighlight& p, const THighlightState& endState)
{
    QStringList lines;
    QString head = QStringLiteral("fold %1>%2 max %3 starts %4").arg(p.Fold.LevelAtStart).arg(p.Fold.LevelAtEnd)
                       .arg(p.Fold.MaxLevel).arg(p.Fold.FoldStarts);
    if (!endState.Blocks.empty()) {
        head += QStringLiteral(" | open");
        for (const TOpenBlock& b : endState.Blocks)
            head += QStringLiteral(" ss%1@L%2/F%3").arg(b.BlockIndex).arg(b.Level).arg(b.FoldLevel);
    }
    lines << head;
    std::vector<int> stack;
    for (const TSpan& s : p.Spans) {
        // The stack holds the End of each enclosing span, and each one indents the line by two
        // more spaces.
        while (!stack.empty() && stack.back() <= s.Start)
            stack.pop_back();
        QString line = QString(2 + 2 * int(stack.size()), QLatin1Char(' '));
        line += QStringLiteral("%1 [%2,%3) L%4 %5 ctx %6 pri %7 style %8 fg %9 bg %10")
                    .arg(KindText(s.Kind)).arg(s.Start).arg(s.End).arg(s.Level).arg(DefText(s.DefIndex))
                    .arg(s.Context).arg(s.Priority).arg(s.Style, 2, 16, QLatin1Char('0'))
                    .arg(ColorText(s.Foreground)).arg(ColorText(s.Background));
        if (s.Cursor)
            line += QStringLiteral(" cur %1").arg(s.Cursor);
        if (s.IsBlock()) {
            line += QStringLiteral(" fold %1%2 keys %3/%4").arg(s.FoldLevel)
                        .arg(s.FoldState ? QStringLiteral(" start") : QString())
                        .arg(s.StartKeyLength).arg(s.StopKeyLength);
            if (s.Flags & sfContinued)
                line += QStringLiteral(" continued");
            if (s.Flags & sfOpenAtEnd)
                line += QStringLiteral(" open");
        }
        lines << line;
        stack.push_back(s.End);
    }
    for (const TMark& m : p.Marks)
        lines << QStringLiteral("  mark %1 [%2,%3) ctx %4 fg %5 bg %6")
                     .arg(m.Kind == TMarkKind::mkSearch ? QStringLiteral("search") : QStringLiteral("spelling"))
                     .arg(m.Start).arg(m.Start + m.Length).arg(m.Context)
                     .arg(ColorText(m.Foreground)).arg(ColorText(m.Background));
    for (const TFunctionHit& f : p.Functions)
        lines << QStringLiteral("  function [%1,%2) \"%3\"").arg(f.Start).arg(f.Start + f.Length).arg(f.Text);
    return lines.join(QLatin1Char('\n'));
}
