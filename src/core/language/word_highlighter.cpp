/*
 * Compiles the search keywords, then marks every hit in a paragraph. Compile fills FPlainKeys and
 * FCompiled with one entry per keyword in list order, and redoes this only when the keyword list's
 * generation or the expression options change. KeywordPass gathers hits for every keyword in
 * scope, sorts them by start and turns them into mkSearch marks through ProbeHits. Because these
 * are marks rather than spans, hits may overlap. FixRange widens a changed range to the whole stop
 * paragraph.
 */
#include "core/language/word_highlighter.h"

void TWordHighlighter::Compile()
{
    TRegexOptions base{false, ExtendedSyntax, GreedyStyle};
    // Any change to the keyword list, RegularExpression, ExtendedSyntax or GreedyStyle forces a
    // rebuild.
    if (FCompiledGeneration == FKeywords.Generation() && FCompiledAsRegex == RegularExpression
        && FCompiledOptions.Extended == base.Extended && FCompiledOptions.Greedy == base.Greedy)
        return;
    FCompiled.clear();
    FPlainKeys.clear();
    for (const TExtKeyword& k : FKeywords.Items()) {
        // Case-insensitive keys are folded so they can be compared with scan.Folded(). An empty
        // pattern is still pushed in plain mode, so index i addresses both vectors.
        FPlainKeys.push_back((k.Options & woMatchCase) ? k.Keyword : FoldText(k.Keyword));
        TRegexPattern p;
        if (RegularExpression) {
            TRegexOptions o = base;
            o.CaseSensitive = k.Options & woMatchCase;
            p.Compile(k.Keyword, o);
        }
        FCompiled.push_back(std::move(p));
    }
    FCompiledGeneration = FKeywords.Generation();
    FCompiledAsRegex = RegularExpression;
    FCompiledOptions = base;
}

void TWordHighlighter::KeywordPass(TParagraphScan& scan, int, int)
{
    if (FKeywords.Count() == 0)
        return;
    Compile();
    const QStringView text = scan.Text;
    const int len = int(text.size());
    std::vector<THit> hits;
    for (int i = 0; i < FKeywords.Count(); ++i) {
        const TExtKeyword& k = FKeywords.At(i);
        // A keyword with a non-zero Scope is skipped unless its priority is kPriorityAlways.
        if (k.Priority != kPriorityAlways && k.Scope != 0)
            continue;
        if (RegularExpression) {
            FCompiled[i].ForEachMatch(text, [&](int start, int length, QStringView) {
                hits.push_back({start, start + length, i, 0});
                return true;
            });
            continue;
        }
        const QString& key = FPlainKeys[i];
        if (key.isEmpty())
            continue;
        const bool matchCase = k.Options & woMatchCase;
        const QStringView hay = matchCase ? text : scan.Folded();
        const int kl = int(key.size());
        // Every occurrence counts, overlapping ones too: the next search starts one character on.
        for (qsizetype at = hay.indexOf(key, 0); at >= 0; at = hay.indexOf(key, at + 1)) {
            const int p = int(at);
            // The characters on both sides must be delimiters or a line edge. They are tested in
            // the unfolded text.
            if (k.Options & woWholeWordsOnly) {
                if (p > 0 && !FDelimiters.Contains(text[p - 1].unicode()))
                    continue;
                if (p + kl < len && !FDelimiters.Contains(text[p + kl].unicode()))
                    continue;
            }
            hits.push_back({p, p + kl, i, 0});
        }
    }
    if (hits.empty())
        return;
    // The stable sort keeps keyword order among hits that start at the same column.
    std::stable_sort(hits.begin(), hits.end(), [](const THit& a, const THit& b) { return a.Start < b.Start; });
    ProbeHits(scan.Spans, hits, [&](const THit& h, const THitContext& c) {
        // A hit that crosses a span boundary or sits at the deepest level is dropped. Any other
        // hit becomes a mark with its keyword's colours, context and priority.
        if (c.Level > kMaxLevel - 1 || c.Crosses)
            return;
        const TExtKeyword& k = FKeywords.At(h.Order);
        TMark m;
        m.Start = h.Start;
        m.Length = h.End - h.Start;
        m.Kind = TMarkKind::mkSearch;
        m.Foreground = k.Foreground;
        m.Background = k.Background;
        m.Context = k.Context;
        m.Priority = k.Priority;
        m.Style = std::uint8_t((k.Style & kStyleFontMask) | kStyleMarkers);
        scan.Marks.push_back(m);
    });
}

// Stretches the range to cover the whole stop paragraph. It returns true only when that actually
// changed the range.
bool TWordHighlighter::FixRange(QStringView stopText, const std::vector<TSpan>&, TTextRange& range, int, int) const
{
    const TTextRange before = range;
    range.StartCol = 0;
    range.StopCol = int(stopText.size());
    return !(range == before);
}
