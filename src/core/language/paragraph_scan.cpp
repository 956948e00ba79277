#include "core/language/paragraph_scan.h"

#include <algorithm>

QStringView TParagraphScan::Folded()
{
    if (!FHaveFolded) {
        FFolded = FoldText(Text);
        FHaveFolded = true;
    }
    return FFolded;
}

int TParagraphScan::FirstNonBlank()
{
    if (FFirstNonBlank < 0) {
        int i = 0;
        while (i < Text.size() && (Text[i] == QLatin1Char(' ') || Text[i] == QLatin1Char('\t')))
            ++i;
        FFirstNonBlank = i;
    }
    return FFirstNonBlank;
}

int TParagraphScan::FirstNonDelimiter(const TDelimiters& delimiters)
{
    if (FFirstNonDelimiter < 0 || FDelimitersOf != &delimiters || !(FDelimitersCopy == delimiters)) {
        int i = 0;
        while (i < Text.size() && delimiters.Contains(Text[i].unicode()))
            ++i;
        FFirstNonDelimiter = i;
        FDelimitersOf = &delimiters;
        FDelimitersCopy = delimiters;
    }
    return FFirstNonDelimiter;
}

bool TParagraphScan::PositionAllowed(int options, int pos, const TDelimiters& delimiters)
{
    if (options & woStartPar)
        return pos == 0;
    if (options & woFirstNonBlank)
        return pos <= FirstNonBlank();
    if (options & woFirstParWord)
        return pos <= FirstNonDelimiter(delimiters);
    return true;
}

namespace {

void FillContext(THitContext& c, const TSpan* parent)
{
    c.Parent = parent;
    c.Context = parent ? parent->Context : 0;
    c.Priority = parent ? parent->Priority : 0;
    c.Level = parent ? parent->Level : -1;
}

bool Encloses(const TSpan& s, const THit& h)
{
    return s.Start == h.Start && (s.End > h.End || (s.End == h.End && s.IsBlock()));
}

}  // namespace

void InsertHits(std::vector<TSpan>& spans, const std::vector<THit>& hits,
                const std::function<bool(const THit&, const THitContext&, TSpan&)>& decide)
{
    if (hits.empty())
        return;
    // Two buffers take turns (this one and the caller's), so a paragraph scan allocates nothing.
    thread_local std::vector<TSpan> out;
    out.clear();
    out.reserve(spans.size() + hits.size());
    // Indices into out of the spans containing the sweep position (kept between calls: no allocation
    // per paragraph).
    thread_local std::vector<int> stack;
    stack.clear();
    auto emit = [&](const TSpan& s) {
        while (!stack.empty() && out[stack.back()].End <= s.Start)
            stack.pop_back();
        out.push_back(s);
        stack.push_back(int(out.size()) - 1);
    };
    const int n = int(spans.size());
    int j = 0;
    for (const THit& h : hits) {
        while (j < n && spans[j].Start < h.Start)
            emit(spans[j++]);
        // Spans that begin with the hit but reach beyond it enclose it, and so does a block of the
        // hit's own extent (a "begin" that opens a block, an "end" that closes one on its own line):
        // blocks are found before anything nests in them.
        while (j < n && Encloses(spans[j], h))
            emit(spans[j++]);
        while (!stack.empty() && out[stack.back()].End <= h.Start)
            stack.pop_back();
        THitContext c;
        FillContext(c, stack.empty() ? nullptr : &out[stack.back()]);
        c.Crosses = c.Parent && c.Parent->End < h.End;
        int k = j;
        while (k < n && spans[k].Start < h.End) {
            if (spans[k].End > h.End)
                c.Crosses = true;
            ++k;
        }
        c.InsideBegin = spans.data() + j;
        c.InsideEnd = spans.data() + k;
        TSpan s;
        if (decide(h, c, s)) {
            s.Start = h.Start;
            s.End = h.End;
            emit(s);
        }
    }
    while (j < n)
        emit(spans[j++]);
    spans.swap(out);
}

void InsertHitsInOrder(std::vector<TSpan>& spans, std::vector<THit>& hits,
                       const std::function<bool(const THit&, const THitContext&, TSpan&)>& decide)
{
    if (hits.empty())
        return;
    std::sort(hits.begin(), hits.end(), [](const THit& a, const THit& b) {
        return a.Start != b.Start ? a.Start < b.Start : a.Order < b.Order;
    });
    bool overlap = false;
    int maxEnd = -1;
    for (const THit& h : hits) {
        if (h.Start < maxEnd) {
            overlap = true;
            break;
        }
        maxEnd = std::max(maxEnd, h.End);
    }
    if (!overlap) {
        // Hits that do not overlap cannot influence each other: one sweep gives the same result as
        // applying them definition by definition.
        InsertHits(spans, hits, decide);
        return;
    }
    std::stable_sort(hits.begin(), hits.end(), [](const THit& a, const THit& b) { return a.Order < b.Order; });
    std::vector<THit> group;
    for (size_t i = 0; i < hits.size();) {
        size_t e = i;
        group.clear();
        while (e < hits.size() && hits[e].Order == hits[i].Order)
            group.push_back(hits[e++]);
        // One definition's hits never overlap (each search goes on behind the previous hit), but a
        // caller may hand in overlapping ones: keep the earlier of two.
        std::vector<THit> disjoint;
        int end = -1;
        for (const THit& h : group)
            if (h.Start >= end) {
                disjoint.push_back(h);
                end = h.End;
            }
        InsertHits(spans, disjoint, decide);
        i = e;
    }
}

void ProbeHits(const std::vector<TSpan>& spans, const std::vector<THit>& hits,
               const std::function<void(const THit&, const THitContext&)>& report)
{
    std::vector<int> stack;  // indices into spans
    const int n = int(spans.size());
    int j = 0;
    for (const THit& h : hits) {
        while (j < n && spans[j].Start < h.Start) {
            while (!stack.empty() && spans[stack.back()].End <= spans[j].Start)
                stack.pop_back();
            stack.push_back(j++);
        }
        while (!stack.empty() && spans[stack.back()].End <= h.Start)
            stack.pop_back();
        const TSpan* parent = stack.empty() ? nullptr : &spans[stack.back()];
        int k = j;
        while (k < n && Encloses(spans[k], h))
            parent = &spans[k++];
        THitContext c;
        FillContext(c, parent);
        c.Crosses = parent && parent->End < h.End;
        const int insideBegin = k;
        while (k < n && spans[k].Start < h.End) {
            if (spans[k].End > h.End)
                c.Crosses = true;
            ++k;
        }
        c.InsideBegin = spans.data() + insideBegin;
        c.InsideEnd = spans.data() + k;
        report(h, c);
    }
}

