#include "core/language/span_store.h"

#include <algorithm>

namespace {

bool SameState(const std::shared_ptr<const THighlightState>& a, const std::shared_ptr<const THighlightState>& b)
{
    return a == b || (a && b && *a == *b);
}

}  // namespace

TSpanStore::TSpanStore(const IParagraphSource& text, THighlighterChain& chain)
    : FText(&text), FChain(chain), FEmpty(std::make_shared<const THighlightState>())
{
    chain.AddReApplyListener(this, [this] { Reset(); });
    Reset();
}

TSpanStore::~TSpanStore()
{
    FChain.RemoveReApplyListener(this);
}

void TSpanStore::Reset()
{
    FLinks = FChain.Links();
    FParagraphs.clear();
    FCount = std::max(0, FText->ParagraphCount());
    FFormatted = 0;
    FChainFrom = FChainedUpTo = 0;
}

void TSpanStore::FormatNext()
{
    // A document that changed without telling the store is highlighted again from the top rather
    // than read out of range.
    if (FCount != FText->ParagraphCount())
        Reset();
    const int count = FCount;
    if (FFormatted >= count)
        return;
    const int p = FFormatted;
    if (p == int(FParagraphs.size())) {
        // Room for the whole document at once: its pages are only touched as formatting goes on.
        if (FParagraphs.capacity() < size_t(count))
            FParagraphs.reserve(size_t(count));
        FParagraphs.emplace_back();
    }
    TEntry& e = FParagraphs[p];
    e.Start = p > 0 ? FParagraphs[p - 1].End : FEmpty;
    HighlightParagraph(FLinks, FText->ParagraphText(p), *e.Start, e.Result, FScratchState);
    if (FScratchState == *e.Start)
        e.End = e.Start;
    else if (FScratchState.IsEmpty())
        e.End = FEmpty;
    else
        e.End = std::make_shared<const THighlightState>(FScratchState);
    e.HasData = true;
    ++FFormatted;
    // Paragraphs after this one that were scanned from the state this one ends with are still
    // right: skip them. This is where an edit stops costing anything.
    while (FFormatted < int(FParagraphs.size())) {
        const TEntry& next = FParagraphs[FFormatted];
        if (!next.HasData || !SameState(next.Start, FParagraphs[FFormatted - 1].End))
            break;
        ++FFormatted;
        if (FFormatted > FChainFrom && FFormatted < FChainedUpTo)
            FFormatted = FChainedUpTo;
    }
}

int TSpanStore::ParagraphsChanged(int first, int removed, int inserted)
{
    const int oldCount = FCount;
    first = std::clamp(first, 0, oldCount);
    removed = std::clamp(removed, 0, oldCount - first);
    inserted = std::max(0, inserted);
    // What was formatted after the changed paragraphs stays chained, shifted by the change.
    FChainFrom = first + inserted;
    FChainedUpTo = FFormatted > first + removed ? FFormatted - removed + inserted : 0;
    FCount = oldCount - removed + inserted;
    const int stored = int(FParagraphs.size());
    if (first + removed >= stored) {
        // Nothing stored after the change: what it touched goes, the rest has no data anyway.
        if (first < stored)
            FParagraphs.resize(size_t(first));
    } else if (removed == inserted) {
        for (int i = first; i < first + inserted; ++i)
            FParagraphs[i].HasData = false;
    } else {
        FParagraphs.erase(FParagraphs.begin() + first, FParagraphs.begin() + first + removed);
        FParagraphs.insert(FParagraphs.begin() + first, size_t(inserted), TEntry{});
    }
    // The source is the truth: should the caller's counts disagree with it, start over.
    if (FCount != FText->ParagraphCount()) {
        Reset();
        return 0;
    }
    if (first > FFormatted) {
        FChainFrom = FChainedUpTo = 0;
        return 0;
    }
    FFormatted = std::min(FFormatted, first);
    const int target = first + inserted;  // the first paragraph the change did not touch
    int scanned = 0;
    while (FFormatted < FCount && scanned < ImmediateLimit) {
        const int p = FFormatted;
        FormatNext();
        ++scanned;
        if (FFormatted != p + 1 || FFormatted >= FCount)
            break;  // settled: the rest was scanned from the state it starts with now
        if (FFormatted >= target && (FFormatted >= int(FParagraphs.size()) || !FParagraphs[FFormatted].HasData))
            break;  // what follows was never formatted: background work, not this change's
    }
    return scanned;
}

bool TSpanStore::FormatSlice(int maxParagraphs)
{
    for (int i = 0; i < maxParagraphs && FFormatted < FCount; ++i)
        FormatNext();
    return IsComplete();
}

void TSpanStore::FormatAll()
{
    while (FFormatted < FCount)
        FormatNext();
}

int TSpanStore::Percent() const
{
    if (FCount == 0)
        return 100;
    return int(qint64(FFormatted) * 100 / qint64(FCount));
}

void TSpanStore::EnsureFormatted(int index)
{
    if (FCount != FText->ParagraphCount())
        Reset();
    while (FFormatted <= index && FFormatted < FCount)
        FormatNext();
}

const TParagraphHighlight& TSpanStore::Paragraph(int index)
{
    static const TParagraphHighlight none;
    EnsureFormatted(index);
    if (index < 0 || index >= FFormatted)
        return none;
    return FParagraphs[index].Result;
}

const THighlightState& TSpanStore::StartState(int index)
{
    EnsureFormatted(index);
    if (index < 0 || index >= FFormatted)
        return *FEmpty;
    return *FParagraphs[index].Start;
}

const THighlightState& TSpanStore::EndState(int index)
{
    EnsureFormatted(index);
    if (index < 0 || index >= FFormatted)
        return *FEmpty;
    return *FParagraphs[index].End;
}

int TSpanStore::NextSearchHit(int from, bool forward)
{
    const int count = FCount;
    auto hasHit = [&](int i) {
        const auto& marks = Paragraph(i).Marks;
        return std::any_of(marks.begin(), marks.end(), [](const TMark& m) { return m.Kind == TMarkKind::mkSearch; });
    };
    if (forward) {
        for (int i = std::max(0, from + 1); i < count; ++i)
            if (hasHit(i))
                return i;
    } else {
        for (int i = std::min(from - 1, count - 1); i >= 0; --i)
            if (hasHit(i))
                return i;
    }
    return -1;
}
