/*
 * Block detection for a highlighter chain: configuration lives in the members, and PrepareBlocks
 * turns the start-stop list into a first-character index before StartSearch or StopSearch use it.
 * StartSearch filters the definitions by place once, then walks positions left to right and tries
 * each bucket's definitions in list order through StartMatches; StopSearch looks for the matching
 * stop key through StopKeySearch, or ends a word-bound block at the next delimiter. The veto hooks
 * OnStart and OnStop see chain-wide indices (startStopBase + local index + kBlockIndexBias), while
 * TStartHit and ContinuationOf use local indices.
 */
#include "core/language/custom_ext_highlighter.h"

#include <algorithm>

TCustomExtHighlighter::TCustomExtHighlighter() = default;
TCustomExtHighlighter::~TCustomExtHighlighter() = default;

bool TCustomExtHighlighter::SetSubHighlighter(TCustomExtHighlighter* sub, QString* error)
{
    // Walk the proposed chain iteratively; a loop that does not pass through this highlighter is
    // caught by bounding the walk with a visited list.
    std::vector<const TCustomExtHighlighter*> seen;
    // The walk starts at sub, so a null sub skips the loop and clears the link. Example: this is A
    // and sub is B with B -> C -> A; reaching A refuses the link. With B -> C -> B, the visited
    // list stops the walk at the second B instead of looping forever.
    for (const TCustomExtHighlighter* h = sub; h; h = h->FSubHighlighter) {
        if (h == this || std::find(seen.begin(), seen.end(), h) != seen.end()) {
            if (error)
                *error = QStringLiteral("Circular highlighting references");
            return false;
        }
        seen.push_back(h);
    }
    FSubHighlighter = sub;
    return true;
}

void TCustomExtHighlighter::ReApplyKeys()
{
    // Iterates over a copy, so a listener may add or remove listeners while being called.
    const auto listeners = FReApplyListeners;
    for (const auto& l : listeners)
        l.second();
}

void TCustomExtHighlighter::AddReApplyListener(const void* owner, std::function<void()> listener)
{
    FReApplyListeners.emplace_back(owner, std::move(listener));
}

void TCustomExtHighlighter::RemoveReApplyListener(const void* owner)
{
    FReApplyListeners.erase(std::remove_if(FReApplyListeners.begin(), FReApplyListeners.end(),
                                           [owner](const auto& l) { return l.first == owner; }),
                            FReApplyListeners.end());
}

void TCustomExtHighlighter::KeywordPass(TParagraphScan&, int, int) {}

void TCustomExtHighlighter::PrepareBlocks() const
{
    // The delimiters are handed over first, so the generation compared next reflects any change
    // they cause.
    FStartStops.UpdateDerived(FDelimiters);
    if (FStartIndexGeneration == FStartStops.Generation())
        return;
    // The 256 buckets are keyed by the low byte of a character, so unrelated characters can share
    // a bucket. StartMatches always compares the whole key, so a shared bucket costs time but
    // never gives a false match.
    FStartIndex.assign(256, {});
    FStartKeysCaseless = true;
    for (int i = 0; i < FStartStops.Count(); ++i) {
        const TExtStartStop& d = FStartStops.At(i);
        if (d.StartKey.isEmpty())
            continue;
        // The flag stays true only if every non-empty start key is compared exactly as written.
        // Then both the index and the search use raw characters; otherwise both use folded ones.
        FStartKeysCaseless = FStartKeysCaseless && (d.StartCaseless || (d.Options & woMatchCase));
    }
    for (int i = 0; i < FStartStops.Count(); ++i) {
        const QString& key = FStartStops.At(i).StartKey;
        if (!key.isEmpty())
            FStartIndex[(FStartKeysCaseless ? key.front().unicode() : FoldChar(key.front().unicode())) & 0xFF]
                .push_back(i);
    }
    FStartIndexGeneration = FStartStops.Generation();
}

bool TCustomExtHighlighter::BlockMayOpen(const TExtStartStop& d, const TBlockPlace& place) const
{
    // A definition may open if its priority is kPriorityAlways, or it is unscoped and outranks the
    // place, or its scope equals the place's context, or it is bfSmart and shares the place's
    // context.
    return d.Priority == kPriorityAlways || (d.Scope == 0 && place.Priority < d.Priority)
        || d.Scope == place.Context || ((d.Flags & bfSmart) && d.Context == place.Context);
}

namespace {

// Number of escape characters immediately before pos, not looking before floor.
int EscapesBefore(QStringView text, int pos, int floor, QChar escape)
{
    // Example: in the text a\\" with pos at the quote, two backslashes precede it, so the count is
    // 2 (even) and the quote is not escaped. Setting floor stops the count from reaching into text
    // before the block's content.
    int n = 0;
    while (pos - n - 1 >= floor && text[pos - n - 1] == escape)
        ++n;
    return n;
}

bool KeyAt(QStringView text, QStringView folded, int pos, const QString& key, bool matchCase)
{
    // A key running past the paragraph end never matches.
    if (pos + key.size() > text.size())
        return false;
    if (matchCase)
        return text.mid(pos, key.size()) == key;
    // Compares the folded paragraph against the key folded character by character, so the key
    // itself needs no folded copy.
    const QStringView f = folded.mid(pos, key.size());
    for (qsizetype i = 0; i < key.size(); ++i)
        if (f[i].unicode() != FoldChar(key[i].unicode()))
            return false;
    return true;
}

}  // namespace

bool TCustomExtHighlighter::StartMatches(TParagraphScan& scan, const TExtStartStop& d, int pos) const
{
    const QStringView text = scan.Text;
    const int len = int(d.StartKey.size());
    const bool exact = (d.Options & woMatchCase) || d.StartCaseless;
    if (!KeyAt(text, exact ? text : scan.Folded(), pos, d.StartKey, exact))
        return false;
    // An escaped start key is text, unless the escape is itself escaped (an even run of escapes).
    if (!d.Escape.isEmpty() && EscapesBefore(text, pos, 0, d.Escape[0]) % 2 == 1)
        return false;
    // Requires a delimiter (or the paragraph start) before the key, and in the next check one
    // after it (or the paragraph end).
    if (d.StartFirstIsWord && pos > 0 && !FDelimiters.Contains(text[pos - 1].unicode()))
        return false;
    if (d.StartLastIsWord && pos + len < text.size() && !FDelimiters.Contains(text[pos + len].unicode()))
        return false;
    return scan.PositionAllowed(d.Options, pos, FDelimiters);
}

bool TCustomExtHighlighter::StartSearch(TParagraphScan& scan, const TBlockPlace& place, int from, int limit,
                                        int startStopBase, TStartHit& hit) const
{
    // Nothing opens once the nesting has reached kMaxLevel.
    if (!FActive || FStartStops.Count() == 0 || place.Level >= kMaxLevel)
        return false;
    PrepareBlocks();
    // Which definitions may open here depends only on the place, so filter once per search.
    bool any = false;
    std::vector<char>& allowed = FAllowed;
    allowed.resize(FStartStops.Count());
    for (int i = 0; i < FStartStops.Count(); ++i) {
        allowed[i] = BlockMayOpen(FStartStops.At(i), place);
        any = any || allowed[i];
    }
    if (!any)
        return false;
    const QStringView folded = FStartKeysCaseless ? scan.Text : scan.Folded();
    limit = std::min(limit, int(scan.Text.size()));
    // The first position with an accepted match wins; at one position, bucket (list) order
    // decides. A vetoed match lets the search go on to later definitions and positions.
    for (int p = std::max(0, from); p < limit; ++p) {
        const std::vector<int>& bucket = FStartIndex[folded[p].unicode() & 0xFF];
        for (int i : bucket) {
            if (!allowed[i])
                continue;
            const TExtStartStop& d = FStartStops.At(i);
            if (!StartMatches(scan, d, p))
                continue;
            if (OnStart && !OnStart(startStopBase + i + kBlockIndexBias, p, int(d.StartKey.size())))
                continue;
            hit.Position = p;
            hit.Index = i;
            hit.Owner = this;
            return true;
        }
    }
    return false;
}

int TCustomExtHighlighter::StopSearch(TParagraphScan& scan, int index, int contentStart, int from,
                                      int startStopBase, int* stopLength) const
{
    if (index < 0 || index >= FStartStops.Count())
        return -1;
    PrepareBlocks();
    const TExtStartStop& d = FStartStops.At(index);
    const QStringView text = scan.Text;
    int wordEnd = -1;
    if (d.Flags & bfEndAtWord) {
        // The word is measured from the later of from and contentStart, so a search resumed inside
        // the block does not rescan the start key.
        wordEnd = std::max(from, contentStart);
        while (wordEnd < text.size() && !FDelimiters.Contains(text[wordEnd].unicode()))
            ++wordEnd;
    }
    const int at = StopKeySearch(scan, d, index, contentStart, from, startStopBase);
    // A stop key wins a tie. Example: with the word ending at 7 and a stop key at 7, the key at 7
    // is returned with its full length.
    if (wordEnd >= 0 && (at < 0 || wordEnd < at)) {
        if (stopLength)
            *stopLength = 0;
        return wordEnd;
    }
    if (stopLength)
        *stopLength = int(d.StopKey.size());
    return at;
}

int TCustomExtHighlighter::StopKeySearch(TParagraphScan& scan, const TExtStartStop& d, int index, int contentStart,
                                         int from, int startStopBase) const
{
    if (d.StopKey.isEmpty())
        return -1;
    const QStringView text = scan.Text;
    const bool matchCase = (d.Options & woMatchCase) || d.StopCaseless;
    const QStringView hay = matchCase ? text : scan.Folded();
    const QString& key = matchCase ? d.StopKey : d.FoldedStopKey;
    const int len = int(key.size());
    // Each rejected hit resumes one position later, so overlapping candidates are still tried.
    for (int p = std::max(0, from); p + len <= text.size();) {
        const qsizetype h = hay.indexOf(key, p, Qt::CaseSensitive);
        if (h < 0)
            return -1;
        const int at = int(h);
        p = at + 1;
        // Escapes are counted only from contentStart, so characters of the start key never count
        // as escapes for the stop key.
        if (!d.Escape.isEmpty() && EscapesBefore(text, at, contentStart, d.Escape[0]) % 2 == 1)
            continue;
        if (d.StopFirstIsWord && at > 0 && !FDelimiters.Contains(text[at - 1].unicode()))
            continue;
        if (d.StopLastIsWord && at + len < text.size() && !FDelimiters.Contains(text[at + len].unicode()))
            continue;
        if (OnStop && !OnStop(startStopBase + index + kBlockIndexBias, at, len))
            continue;
        return at;
    }
    return -1;
}

int TCustomExtHighlighter::ContinuationOf(int index) const
{
    if (index < 0 || index >= FStartStops.Count())
        return -1;
    const TExtStartStop& closed = FStartStops.At(index);
    // Only definitions after index are searched, and the first with this predecessor, scope and
    // priority is taken.
    for (int j = index + 1; j < FStartStops.Count(); ++j) {
        const TExtStartStop& d = FStartStops.At(j);
        if (d.Predecessor == index && d.Scope == closed.Scope && d.Priority == closed.Priority)
            return j;
    }
    return -1;
}

// The base widens nothing and reports no change.
bool TCustomExtHighlighter::FixRange(QStringView, const std::vector<TSpan>&, TTextRange&, int, int) const
{
    return false;
}
