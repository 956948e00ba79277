// TCustomExtHighlighter: the base of every highlighter of a chain.
//
// A highlighter works on one paragraph at a time (TParagraphScan): blocks first (start and stop
// search, driven by HighlightParagraph in paragraph_highlighter.h), then each highlighter's keyword
// pass in chain order. Highlighters hold configuration only; they keep no per-document state, so one
// chain can serve any number of paragraphs in any order. Nothing here paints or touches an editor.
#pragma once

#include "core/language/ext_keyword_list.h"
#include "core/language/ext_start_stop_list.h"
#include "core/language/paragraph_scan.h"
#include "core/language/span.h"
#include "core/language/text_fold.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <utility>
#include <vector>

class TCustomExtHighlighter;

// A block start found by a start search.
struct TStartHit {
    int Position = -1;
    int Index = -1;  // in the owner's start-stop list
    const TCustomExtHighlighter* Owner = nullptr;
};

// What a start search needs to know about the place it searches in.
struct TBlockPlace {
    int Context = 0;
    int Priority = 0;
    int Level = -1;
};

// A paragraph range in (paragraph, column) coordinates, for FixRange.
struct TTextRange {
    int StartPar = 0;
    int StartCol = 0;
    int StopPar = 0;
    int StopCol = 0;
    bool operator==(const TTextRange&) const = default;
};

class TCustomExtHighlighter
{
public:
    TCustomExtHighlighter();
    virtual ~TCustomExtHighlighter();
    TCustomExtHighlighter(const TCustomExtHighlighter&) = delete;
    TCustomExtHighlighter& operator=(const TCustomExtHighlighter&) = delete;

    bool Active() const { return FActive; }
    void SetActive(bool active) { FActive = active; }

    TExtKeywordList& Keywords() { return FKeywords; }
    const TExtKeywordList& Keywords() const { return FKeywords; }
    TExtStartStopList& StartStopKeys() { return FStartStops; }
    const TExtStartStopList& StartStopKeys() const { return FStartStops; }

    // The set becomes the characters 0 to 26 plus every character of the text.
    void SetSeparators(const QString& separators) { FDelimiters.SetSeparators(separators); }
    QString Separators() const { return FDelimiters.Separators(); }
    const TDelimiters& Delimiters() const { return FDelimiters; }

    int Priority() const { return FPriority; }
    void SetPriority(int priority) { FPriority = priority; }
    int Scope() const { return FScope; }
    void SetScope(int scope) { FScope = scope; }

    // Folding by indentation: a line that ends (before any block that ends it, such as a comment)
    // with this text opens a fold holding the lines after it that are indented deeper. Empty: off.
    const QString& IndentFoldAfter() const { return FIndentFoldAfter; }
    void SetIndentFoldAfter(const QString& text) { FIndentFoldAfter = text; }

    TCustomExtHighlighter* SubHighlighter() const { return FSubHighlighter; }
    // Links the next highlighter. A sub-highlighter whose chain leads back here is refused with
    // the text "Circular highlighting references" in *error, and the link stays as it was.
    bool SetSubHighlighter(TCustomExtHighlighter* sub, QString* error = nullptr);

    // Veto hooks: return false to refuse a match (definition index in the whole chain, position, length).
    std::function<bool(int, int, int)> OnKeyword;
    std::function<bool(int, int, int)> OnStart;
    std::function<bool(int, int, int)> OnStop;

    // Asks every document that uses this highlighter to highlight again (after a configuration change).
    void ReApplyKeys();
    void AddReApplyListener(const void* owner, std::function<void()> listener);
    void RemoveReApplyListener(const void* owner);

    // This highlighter's own keyword-like spans for one paragraph; the chain calls every link.
    virtual void KeywordPass(TParagraphScan& scan, int keywordBase, int startStopBase);

    // Start search over [from, limit): the first position where one of this highlighter's block
    // definitions may open at the given place. Inactive highlighters and empty lists find nothing.
    bool StartSearch(TParagraphScan& scan, const TBlockPlace& place, int from, int limit, int startStopBase,
                     TStartHit& hit) const;

    // Stop search for an open block of this highlighter's definition `index` whose content starts at
    // contentStart: the first stop key at or after from, or for bfEndAtWord the end of the word
    // (the first delimiter at or after from, else the paragraph end) when that comes first. Returns
    // the stop's position or -1, and its length in *stopLength (0 for the end of a word).
    int StopSearch(TParagraphScan& scan, int index, int contentStart, int from, int startStopBase,
                   int* stopLength = nullptr) const;

    // The definition that continues a block of definition `index` after its stop, or -1.
    int ContinuationOf(int index) const;

    // Widens a range about to be rescanned so that position-dependent matches are re-evaluated.
    // stopText and stopSpans are the text and spans of the range's stop paragraph. Returns true when
    // the range changed.
    virtual bool FixRange(QStringView stopText, const std::vector<TSpan>& stopSpans, TTextRange& range,
                          int keywordBase, int startStopBase) const;

protected:
    // Rebuilds derived facts when the definitions or delimiters changed; called before each use.
    void PrepareBlocks() const;
    bool BlockMayOpen(const TExtStartStop& d, const TBlockPlace& place) const;
    bool StartMatches(TParagraphScan& scan, const TExtStartStop& d, int pos) const;
    int StopKeySearch(TParagraphScan& scan, const TExtStartStop& d, int index, int contentStart, int from,
                      int startStopBase) const;

    bool FActive = true;
    TExtKeywordList FKeywords;
    TExtStartStopList FStartStops;
    TDelimiters FDelimiters;
    int FPriority = 0;
    int FScope = 0;
    QString FIndentFoldAfter;
    TCustomExtHighlighter* FSubHighlighter = nullptr;

private:
    std::vector<std::pair<const void*, std::function<void()>>> FReApplyListeners;
    // First-character index of the start keys: folded first character & 0xFF -> definitions in list order.
    mutable std::vector<std::vector<int>> FStartIndex;
    mutable std::uint64_t FStartIndexGeneration = ~std::uint64_t(0);
    // Whether every start key can be looked up by the text's own characters (no upper-case copy).
    mutable bool FStartKeysCaseless = true;
    mutable std::vector<char> FAllowed;
};
