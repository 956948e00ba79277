/*
 * Keyword spans for one paragraph. PrepareKeywords sorts the definitions into two lookups: hash
 * maps for whole-word keywords made only of word characters, and a first-character index for the
 * rest. KeywordPass collects raw hits from both and hands them to InsertHitsInOrder, which asks
 * Accept whether each hit may become a span at its place. FixRange widens rescans when position
 * options like woFirstParWord are in use.
 */
#include "core/language/ext_highlighter.h"

#include <algorithm>

namespace {

std::u16string_view View(QStringView s)
{
    // The view points into the given string; the map keys built from it therefore point into the
    // keyword texts held by FKeywords, which is why the maps are rebuilt whenever the list's
    // generation changes.
    return std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

}  // namespace

void TExtHighlighter::PrepareKeywords()
{
    // The maps depend on the delimiters as well, because whether a keyword is made of word
    // characters decides which lookup holds it.
    if (FIndexGeneration == FKeywords.Generation() && FIndexDelimiters == FDelimiters)
        return;
    FExactWords.clear();
    FFoldedWords.clear();
    FOtherIndex.assign(256, {});
    FHaveOthers = false;
    for (int i = 0; i < FKeywords.Count(); ++i) {
        const TExtKeyword& k = FKeywords.At(i);
        if (k.Keyword.isEmpty())
            continue;
        const bool wordOnly = std::none_of(k.Keyword.begin(), k.Keyword.end(),
                                           [&](QChar c) { return FDelimiters.Contains(c.unicode()); });
        // A whole-word keyword that contains a delimiter cannot be a single word run, so it falls
        // back to the position search.
        if ((k.Options & woWholeWordsOnly) && wordOnly) {
            auto& map = (k.Options & woMatchCase) ? FExactWords : FFoldedWords;
            map[View(k.Keyword)].push_back(i);
        } else {
            FOtherIndex[FoldChar(k.Keyword.front().unicode()) & 0xFF].push_back(i);
            FHaveOthers = true;
        }
    }
    FNextAllowed.assign(FKeywords.Count(), 0);
    FIndexGeneration = FKeywords.Generation();
    FIndexDelimiters = FDelimiters;
}

bool TExtHighlighter::Accept(TParagraphScan& scan, const THit& hit, const THitContext& c, TSpan& s,
                             int keywordBase) const
{
    const TExtKeyword& k = FKeywords.At(hit.Order);
    // A keyword would go one level deeper, so none is accepted at kMaxLevel.
    if (c.Level >= kMaxLevel)
        return false;
    const bool candidate = (k.Priority == kPriorityAlways) || (k.Scope == 0 && c.Priority < k.Priority)
        || (k.Scope == 0 && FPriority > 0) || (k.Scope == c.Context);
    if (!candidate || c.Crosses)
        return false;
    // Refused if any span inside the hit is a block or sits at a lower level than the hit's place.
    for (const TSpan* in = c.InsideBegin; in != c.InsideEnd; ++in)
        if (in->Level < c.Level || in->IsBlock())
            return false;
    if (!scan.PositionAllowed(k.Options, hit.Start, FDelimiters))
        return false;
    if (OnKeyword && !OnKeyword(keywordBase + hit.Order, hit.Start, hit.End - hit.Start))
        return false;
    s.Kind = TSpanKind::skKeyword;
    s.DefIndex = keywordBase + hit.Order;
    // The keyword span nests one level below its place.
    s.Level = std::int8_t(c.Level + 1);
    s.Style = std::uint8_t((k.Style & (kStyleFontMask | kStyleAltFont)) | kStyleMarkers);
    s.Foreground = k.Foreground;
    s.Background = k.Background;
    s.Cursor = k.Cursor;
    s.Context = k.Context;
    s.Priority = k.Priority;
    return true;
}

void TExtHighlighter::KeywordPass(TParagraphScan& scan, int keywordBase, int)
{
    if (FKeywords.Count() == 0)
        return;
    PrepareKeywords();
    const QStringView text = scan.Text;
    const int len = int(text.size());
    const bool needFolded = !FFoldedWords.empty() || FHaveOthers;
    const QStringView folded = needFolded ? scan.Folded() : text;
    FHits.clear();

    // Whole words: every maximal run of word characters is looked up as it is and upper-cased.
    if (!FExactWords.empty() || !FFoldedWords.empty()) {
        int i = 0;
        while (i < len) {
            while (i < len && FDelimiters.Contains(text[i].unicode()))
                ++i;
            const int start = i;
            while (i < len && !FDelimiters.Contains(text[i].unicode()))
                ++i;
            if (i == start)
                continue;
            // A word can hit both maps and several definitions in each; every one becomes a hit
            // and Accept decides.
            if (!FExactWords.empty()) {
                auto it = FExactWords.find(View(text.mid(start, i - start)));
                if (it != FExactWords.end())
                    for (int d : it->second)
                        FHits.push_back({start, i, d, 0});
            }
            if (!FFoldedWords.empty()) {
                auto it = FFoldedWords.find(View(folded.mid(start, i - start)));
                if (it != FFoldedWords.end())
                    for (int d : it->second)
                        FHits.push_back({start, i, d, 0});
            }
        }
    }

    // Everything else: each definition's occurrences, left to right, the search going on behind a hit.
    if (FHaveOthers) {
        for (int i = 0; i < FKeywords.Count(); ++i)
            FNextAllowed[i] = 0;
        for (int p = 0; p < len; ++p) {
            const std::vector<int>& bucket = FOtherIndex[folded[p].unicode() & 0xFF];
            for (int d : bucket) {
                // FNextAllowed stops a definition from matching inside its own previous hit.
                // Example: keyword aa in aaa hits at 0 and sets next allowed to 2; position 1 is
                // skipped, and at 2 the key would run past the end.
                if (p < FNextAllowed[d])
                    continue;
                const TExtKeyword& k = FKeywords.At(d);
                const int kl = int(k.Keyword.size());
                if (p + kl > len)
                    continue;
                // Both lookups index by folded characters, so the folded text is always prepared
                // when this search runs.
                const QStringView hay = (k.Options & woMatchCase) ? text : folded;
                if (hay.mid(p, kl) != QStringView(k.Keyword))
                    continue;
                if (k.Options & woWholeWordsOnly) {
                    if (p > 0 && !FDelimiters.Contains(text[p - 1].unicode()))
                        continue;
                    if (p + kl < len && !FDelimiters.Contains(text[p + kl].unicode()))
                        continue;
                }
                FHits.push_back({p, p + kl, d, 0});
                FNextAllowed[d] = p + kl;
            }
        }
    }
    if (FHits.empty())
        return;
    InsertHitsInOrder(scan.Spans, FHits, [&](const THit& h, const THitContext& c, TSpan& s) {
        return Accept(scan, h, c, s, keywordBase);
    });
}

bool TExtHighlighter::FixRange(QStringView stopText, const std::vector<TSpan>& stopSpans, TTextRange& range, int,
                               int startStopBase) const
{
    const int used = FKeywords.OptionsUnion() | [&] {
        int u = 0;
        for (int i = 0; i < FStartStops.Count(); ++i)
            u |= FStartStops.At(i).Options;
        return u;
    }();
    // Without a position option in any keyword or block definition, no match depends on its
    // column, and the range stays as it is.
    if (!(used & (woFirstParWord | woFirstNonBlank)))
        return false;
    const TTextRange before = range;
    int first = 0;
    if (used & woFirstParWord) {
        // Example: stopText "   if" gives first = 3 with either option, so a range stopping at
        // column 1 is widened to 3.
        while (first < stopText.size() && FDelimiters.Contains(stopText[first].unicode()))
            ++first;
    } else {
        while (first < stopText.size() && (stopText[first] == QLatin1Char(' ') || stopText[first] == QLatin1Char('\t')))
            ++first;
    }
    // An edit in the leading blanks changes what counts as the first word.
    if (range.StopCol < first)
        range.StopCol = first;
    // A block that opens the paragraph at its first word and owes that to a position option is
    // re-evaluated from its start.
    for (const TSpan& s : stopSpans) {
        // Spans are walked in the given order; the walk ends at the first span that starts after
        // the first word.
        if (s.Start > first)
            break;
        // Turns the chain-wide index back into this highlighter's own; indices of other links fall
        // outside 0 to Count-1 and are skipped.
        const int local = s.DefIndex - kBlockIndexBias - startStopBase;
        if (s.IsBlock() && !(s.Flags & sfContinued) && s.Start == first && range.StopCol >= s.Start
            && range.StopCol < s.End && local >= 0 && local < FStartStops.Count()
            && (FStartStops.At(local).Options & (woFirstParWord | woFirstNonBlank))) {
            range.StopCol = s.Start;
            break;
        }
    }
    // Keeps a one-paragraph range from starting after its widened stop.
    if (range.StartPar == range.StopPar && range.StartCol > range.StopCol)
        range.StartCol = range.StopCol;
    return !(range == before);
}
