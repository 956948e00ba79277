// TSpanStore: the highlighting of one document, paragraph by paragraph, kept up to date after edits.
//
// For every paragraph it keeps the chain's result, the state at its start and the state at its end.
// Paragraphs [0, FormattedCount()) are known to be right. After an edit the changed paragraphs are
// rescanned at once, and the rescan goes on only while a paragraph's end state differs from what
// the next paragraph was scanned with; at most ImmediateLimit paragraphs are rescanned at once, the
// rest is left to FormatSlice (background formatting) or to on-demand access. The store reads text
// through IParagraphSource and never changes it; it does not paint.
#pragma once

#include "core/language/highlighter_chain.h"
#include "core/text/paragraph_source.h"
#include "core/language/span.h"

#include <memory>
#include <vector>

class TSpanStore
{
public:
    // The store listens to the chain and starts over when a link asks to re-apply its keys (or the
    // spelling link changes). The chain must outlive the store.
    TSpanStore(const IParagraphSource& text, THighlighterChain& chain);
    ~TSpanStore();
    TSpanStore(const TSpanStore&) = delete;
    TSpanStore& operator=(const TSpanStore&) = delete;

    // Forgets every result (after a change of configuration); formatting starts again from the top.
    void Reset();
    // Reads the same text through another source (another view of the same document); results
    // are kept.
    void SetSource(const IParagraphSource& text) { FText = &text; }

    // The text changed: `removed` paragraphs starting at `first` were replaced by `inserted` ones
    // (a change inside one paragraph is first, 1, 1). Rescans what the change affects, up to
    // ImmediateLimit paragraphs; returns how many paragraphs were rescanned.
    int ParagraphsChanged(int first, int removed, int inserted);

    // Background formatting: formats up to maxParagraphs more; returns true when the document is done.
    bool FormatSlice(int maxParagraphs);
    void FormatAll();
    // Formatting progress in percent (100 when every paragraph is known).
    int Percent() const;
    int FormattedCount() const { return FFormatted; }
    bool IsComplete() const { return FFormatted >= FCount; }

    // The result of one paragraph, formatting the paragraphs before it first when needed
    // (an index outside the document gives an empty result).
    const TParagraphHighlight& Paragraph(int index);
    // The states at the start and the end of a paragraph (formats on demand like Paragraph).
    const THighlightState& StartState(int index);
    const THighlightState& EndState(int index);
    int ParagraphCount() const { return FCount; }

    // The next (or previous) paragraph after (before) `from` that holds a search hit, or -1.
    // Formats on demand.
    int NextSearchHit(int from, bool forward);

    int ImmediateLimit = 2000;

private:
    struct TEntry {
        TParagraphHighlight Result;
        // States are shared between neighbours: most paragraphs end in the state they start with.
        std::shared_ptr<const THighlightState> Start;
        std::shared_ptr<const THighlightState> End;
        bool HasData = false;
    };
    // Formats paragraph FFormatted and advances; skips ahead over paragraphs whose stored data was
    // computed from the state they now start with.
    void FormatNext();
    void EnsureFormatted(int index);

    const IParagraphSource* FText;
    THighlighterChain& FChain;
    std::vector<TChainLink> FLinks;
    // Entries of the paragraphs from the first one up to the last one ever formatted; the
    // paragraphs after them have no data yet, so a document costs nothing here until it is
    // highlighted.
    std::vector<TEntry> FParagraphs;
    int FCount = 0;  // paragraphs in the document
    int FFormatted = 0;
    // After an edit, the paragraphs in (FChainFrom, FChainedUpTo) are the ones formatted before it
    // that the edit did not touch: their states still follow one another, so once the rescan has
    // settled past FChainFrom it can jump over them instead of comparing them one by one.
    int FChainFrom = 0;
    int FChainedUpTo = 0;
    THighlightState FScratchState;
    std::shared_ptr<const THighlightState> FEmpty;
};
