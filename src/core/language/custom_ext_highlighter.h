// TCustomExtHighlighter: the base of every highlighter of a chain, and the per-paragraph scan they share.
//
// A highlighter works on one paragraph at a time (TParagraphScan): blocks first (start and stop
// search, driven by HighlightParagraph in paragraph_highlighter.h), then each highlighter's keyword
// pass in chain order. Highlighters hold configuration only; they keep no per-document state, so one
// chain can serve any number of paragraphs in any order. Nothing here paints or touches an editor.
#pragma once

#include "core/language/ext_keyword_list.h"
#include "core/language/ext_start_stop_list.h"
#include "core/language/span.h"
#include "core/language/text_fold.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <utility>
#include <vector>

class TCustomExtHighlighter;

// One paragraph being highlighted, with the lazily built facts every pass may need.
class TParagraphScan
{
public:
    explicit TParagraphScan(QStringView text) : Text(text) {}

    QStringView Text;
    std::vector<TSpan> Spans;  // pre-order
    std::vector<TMark> Marks;
    std::vector<TFunctionHit> Functions;

    // The upper-case copy of the paragraph, made at most once.
    QStringView Folded();
    // Index of the first character that is not a tab or space (length when none).
    int FirstNonBlank();
    // Index of the first character that is not one of these delimiters (length when none).
    int FirstNonDelimiter(const TDelimiters& delimiters);
    // Whether a match at pos passes the position options (woStartPar, woFirstNonBlank, woFirstParWord).
    bool PositionAllowed(int options, int pos, const TDelimiters& delimiters);

private:
    QString FFolded;
    bool FHaveFolded = false;
    int FFirstNonBlank = -1;
    const TDelimiters* FDelimitersOf = nullptr;
    TDelimiters FDelimitersCopy;
    int FFirstNonDelimiter = -1;
};

// A candidate for a new span: [Start, End), with the index of what produced it.
struct THit {
    int Start = 0;
    int End = 0;
    int Order = 0;  // definition (or opener) index inside the highlighter
    int Extra = 0;
};

// What the span tree says about a candidate before it is inserted.
struct THitContext {
    const TSpan* Parent = nullptr;  // innermost span that contains the hit, nullptr outside every span
    int Context = 0;                // of Parent, or 0
    int Priority = 0;               // of Parent, or 0
    int Level = -1;                 // of Parent, or -1
    bool Crosses = false;           // some span begins before and ends inside, or begins inside and ends after
    const TSpan* InsideBegin = nullptr;  // spans lying inside the hit, in pre-order
    const TSpan* InsideEnd = nullptr;
};

// Inserts hits as spans. Hits must be sorted by start and must not overlap each other. For each hit
// decide(hit, context, span) fills span (Start and End are set afterwards) and returns whether to
// insert it; spans inside an inserted hit stay nested in it. Linear in spans + hits.
void InsertHits(std::vector<TSpan>& spans, const std::vector<THit>& hits,
                const std::function<bool(const THit&, const THitContext&, TSpan&)>& decide);

// Sorts hits by (start, order) and inserts them. Hits that overlap each other are applied
// definition by definition in Order, so an earlier definition wins where they conflict.
void InsertHitsInOrder(std::vector<TSpan>& spans, std::vector<THit>& hits,
                       const std::function<bool(const THit&, const THitContext&, TSpan&)>& decide);

// Reports, without inserting, what the tree says about each hit (hits sorted by start, may overlap).
void ProbeHits(const std::vector<TSpan>& spans, const std::vector<THit>& hits,
               const std::function<void(const THit&, const THitContext&)>& report);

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
    // contentStart: the first stop key at or after from. Returns the stop key's position or -1.
    int StopSearch(TParagraphScan& scan, int index, int contentStart, int from, int startStopBase) const;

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

    bool FActive = true;
    TExtKeywordList FKeywords;
    TExtStartStopList FStartStops;
    TDelimiters FDelimiters;
    int FPriority = 0;
    int FScope = 0;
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
