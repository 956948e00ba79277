// Runs a highlighter chain over one paragraph: (text, state at its start) -> (result, state at its end).
// Blocks are found first (start and stop search with nesting, escapes and continuations), then
// every active link's keyword pass runs in chain order. Memory and time are linear in the paragraph
// (plus the spans it produces); nesting is bounded by kMaxLevel, and nothing recurses.
#pragma once

#include "core/language/custom_ext_highlighter.h"
#include "core/language/span.h"

#include <QStringView>

#include <vector>

// One highlighter of a chain with the index bases of its definitions.
struct TChainLink {
    TCustomExtHighlighter* Highlighter = nullptr;
    int KeywordBase = 0;
    int StartStopBase = 0;
};

// The links from head on, each numbering its definitions after the previous links'.
std::vector<TChainLink> ChainLinks(TCustomExtHighlighter* head);

void HighlightParagraph(const std::vector<TChainLink>& links, QStringView text, const THighlightState& start,
                        TParagraphHighlight& out, THighlightState& end);

// Asks every link to widen a range about to be rescanned; true when any did.
bool FixRangeOfChain(const std::vector<TChainLink>& links, QStringView stopText,
                     const std::vector<TSpan>& stopSpans, TTextRange& range);
