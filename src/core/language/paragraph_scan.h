// TParagraphScan: one paragraph being highlighted, and the rules for inserting spans into its tree.
// Spans are kept in pre-order and never cross; these helpers insert candidates without breaking
// that, in time linear in spans plus candidates. They decide nothing themselves: each highlighter
// says, per candidate, whether it becomes a span.
#pragma once

#include "core/language/span.h"
#include "core/language/text_fold.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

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

