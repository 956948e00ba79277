/*
 * Highlights one paragraph across the whole chain. ChainLinks gives each link its global keyword
 * and block index bases. TBlockScanner opens and closes block spans, starting from the state
 * carried in from the previous paragraph and writing the state for the next one. FoldByIndent may
 * add indentation folds on top. Each active link's KeywordPass then adds its spans, marks and
 * function hits. FixRangeOfChain lets every active link adjust a range.
 */
#include "core/language/paragraph_highlighter.h"

#include <algorithm>
#include <array>

std::vector<TChainLink> ChainLinks(TCustomExtHighlighter* head)
{
    std::vector<TChainLink> links;
    int kw = 0;
    int ss = 0;
    // Bases accumulate along the chain. With A holding 3 keywords and 2 blocks, and B holding 5
    // and 1, the bases are A (0, 0), B (3, 2), and then (8, 3) for the next link.
    for (TCustomExtHighlighter* h = head; h; h = h->SubHighlighter()) {
        links.push_back({h, kw, ss});
        kw += h->Keywords().Count();
        ss += h->StartStopKeys().Count();
    }
    return links;
}

namespace {

struct TFrame {
    // Frame 0 of each scan has no Link and no Def and stands for the text outside all blocks.
    const TChainLink* Link = nullptr;  // nullptr: the paragraph outside every block
    const TExtStartStop* Def = nullptr;
    int Local = -1;  // index in the owner's start-stop list
    int Level = -1;
    int FoldLevel = 0;
    int Span = -1;
    int ContentStart = 0;
    bool OpenedHere = false;
    // The searches only move forward inside one frame, so their last answers are kept: a paragraph
    // with many short inner blocks does not rescan the outer block's text each time.
    int StopFrom = -1;
    // StopFrom is where the last stop search began; StopAt is its answer (-1 for none) and
    // StopLength is the matched length.
    int StopAt = -1;
    int StopLength = 0;
    int StartFrom = -1;
    // StartFrom and StartTo bound the last start search; HaveStart, Start and StartLink hold what
    // it found there.
    int StartTo = -1;
    bool HaveStart = false;
    TStartHit Start;
    const TChainLink* StartLink = nullptr;
};

// The open blocks of a paragraph scan, outermost first. Its size is bounded by the nesting limit,
// so it lives on the stack of the scan.
class TFrameStack
{
public:
    // There is no bounds check. Levels run from 0 to kMaxLevel, so at most kMaxLevel + 1 block
    // frames plus the base frame are pushed.
    void push_back(const TFrame& f) { FItems[FCount++] = f; }
    void pop_back() { --FCount; }
    TFrame& back() { return FItems[FCount - 1]; }
    TFrame& operator[](size_t i) { return FItems[i]; }
    size_t size() const { return FCount; }
    void resize(size_t n) { FCount = n; }

private:
    std::array<TFrame, kMaxLevel + 2> FItems;
    size_t FCount = 0;
};

class TBlockScanner
{
public:
    TBlockScanner(const std::vector<TChainLink>& links, TParagraphScan& scan) : FLinks(links), FScan(scan) {}

    void Run(const THighlightState& start, THighlightState& end, TParagraphFold& fold);

private:
    const TChainLink* LinkOfBlock(int blockIndex) const
    {
        // Maps a global block index to the link that owns it, or to nullptr when no link does.
        for (const TChainLink& l : FLinks)
            if (blockIndex >= l.StartStopBase && blockIndex < l.StartStopBase + l.Highlighter->StartStopKeys().Count())
                return &l;
        return nullptr;
    }
    void Push(const TChainLink* link, int local, int at, int keyLength, int level, int foldLevel, bool continued,
              bool openedHere);
    int FindStop(TFrame& f, int pos);
    bool FindStart(TFrame& f, int pos, int limit, TStartHit& hit, const TChainLink*& link);

    const std::vector<TChainLink>& FLinks;
    TParagraphScan& FScan;
    TFrameStack FFrames;
    int FMaxFold = 0;
};

void TBlockScanner::Push(const TChainLink* link, int local, int at, int keyLength, int level, int foldLevel,
                         bool continued, bool openedHere)
{
    const TExtStartStop& d = link->Highlighter->StartStopKeys().At(local);
    TFrame f;
    f.Link = link;
    f.Def = &d;
    f.Local = local;
    f.Level = level;
    f.FoldLevel = foldLevel;
    f.ContentStart = at + keyLength;
    f.OpenedHere = openedHere;
    TSpan s;
    s.Start = at;
    s.End = int(FScan.Text.size());
    s.Kind = TSpanKind::skBlock;
    // The span keeps the global block index plus kBlockIndexBias.
    s.DefIndex = link->StartStopBase + local + kBlockIndexBias;
    s.Style = std::uint8_t((d.Style & (kStyleFontMask | kStyleAltFont)) | kStyleMarkers);
    s.Foreground = d.Foreground;
    s.Background = d.Background;
    s.Cursor = d.Cursor;
    s.Context = d.Context;
    s.Priority = d.Priority;
    s.Level = std::int8_t(level);
    s.FoldLevel = std::int16_t(foldLevel);
    // Only an outline block opened in this paragraph marks a fold start; a block continued from an
    // earlier paragraph does not.
    s.FoldState = (openedHere && (d.Flags & bfOutline)) ? 1 : 0;
    s.StartKeyLength = std::uint16_t(std::min(keyLength + (d.StartLastIsWord && keyLength ? 1 : 0), 65535));
    // Both key lengths are capped to fit the 16-bit fields.
    s.StopKeyLength = std::uint16_t(std::min<qsizetype>(d.StopKey.size(), 65535));
    if (continued)
        s.Flags |= sfContinued;
    // The span index is taken before the push, so the frame can later set the span's End.
    f.Span = int(FScan.Spans.size());
    FScan.Spans.push_back(s);
    FFrames.push_back(f);
    FMaxFold = std::max(FMaxFold, foldLevel);
}

int TBlockScanner::FindStop(TFrame& f, int pos)
{
    // The cached answer is reused while pos lies between the last search start and the found stop,
    // or anywhere after it when none was found. Example: from 10 the stop was found at 40; a query
    // at 25 returns 40 without searching, while one at 45 searches again.
    if (f.StopFrom >= 0 && f.StopFrom <= pos && (f.StopAt < 0 || f.StopAt >= pos))
        return f.StopAt;
    f.StopFrom = pos;
    f.StopAt = f.Link->Highlighter->StopSearch(FScan, f.Local, f.ContentStart, pos, f.Link->StartStopBase,
                                               &f.StopLength);
    return f.StopAt;
}

bool TBlockScanner::FindStart(TFrame& f, int pos, int limit, TStartHit& hit, const TChainLink*& link)
{
    if (f.StartFrom >= 0 && f.StartFrom <= pos) {
        // A start found earlier at or after pos is still the earliest one; if it lies at or beyond
        // the new limit, no start qualifies.
        if (f.HaveStart && f.Start.Position >= pos) {
            if (f.Start.Position >= limit)
                return false;
            hit = f.Start;
            link = f.StartLink;
            return true;
        }
        // When nothing was found up to StartTo and the limit does not reach further, there is
        // still nothing. Otherwise the search resumes at StartTo rather than at pos.
        if (!f.HaveStart && limit <= f.StartTo)
            return false;
        if (!f.HaveStart)
            pos = std::max(pos, f.StartTo);
    }
    TBlockPlace place;
    if (f.Def) {
        place.Context = f.Def->Context;
        place.Priority = f.Def->Priority;
    }
    place.Level = f.Level;
    // The earliest start of any link wins; at one position the earlier link wins.
    bool found = false;
    // bestLimit shrinks to each hit's position, so later links only look before it.
    int bestLimit = limit;
    for (const TChainLink& l : FLinks) {
        TStartHit h;
        if (l.Highlighter->StartSearch(FScan, place, pos, bestLimit, l.StartStopBase, h)) {
            found = true;
            hit = h;
            link = &l;
            bestLimit = h.Position;
        }
    }
    // After a failed search StartFrom keeps its older, lower value, so the known empty interval
    // only grows.
    if (f.StartFrom < 0 || f.StartFrom > pos || f.HaveStart)
        f.StartFrom = pos;
    f.StartTo = limit;
    f.HaveStart = found;
    if (found) {
        f.Start = hit;
        f.StartLink = link;
    }
    return found;
}

void TBlockScanner::Run(const THighlightState& start, THighlightState& end, TParagraphFold& fold)
{
    const int len = int(FScan.Text.size());
    // The base frame is never popped: only a frame with a Def gets a stop, and only a stop pops.
    FFrames.push_back(TFrame{});
    int lastLevel = -1;
    for (const TOpenBlock& b : start.Blocks) {
        const TChainLink* link = LinkOfBlock(b.BlockIndex);
        // A state from another configuration cannot be trusted past its first unknown block.
        if (!link || b.Level <= lastLevel || b.Level > kMaxLevel)
            break;
        // Blocks carried over are reopened at column 0 with a key length of 0, marked continued
        // and not opened here.
        Push(link, b.BlockIndex - link->StartStopBase, 0, 0, b.Level, b.FoldLevel, true, false);
        lastLevel = b.Level;
    }
    fold.LevelAtStart = FFrames.back().FoldLevel;
    FMaxFold = fold.LevelAtStart;

    int pos = 0;
    for (;;) {
        TFrame& top = FFrames.back();
        const int stopAt = top.Def ? FindStop(top, pos) : -1;
        // The innermost block's stop bounds the start search, so an inner block can only start
        // before its parent ends.
        const int limit = stopAt >= 0 ? stopAt : len;
        TStartHit sh;
        const TChainLink* link = nullptr;
        // At kMaxLevel no deeper block opens; starts beyond that depth are ignored.
        if (top.Level < kMaxLevel && FindStart(top, pos, limit, sh, link)) {
            const TExtStartStop& d = sh.Owner->StartStopKeys().At(sh.Index);
            const int keyLength = int(d.StartKey.size());
            const int fl = top.FoldLevel + ((d.Flags & bfOutline) ? 1 : 0);
            Push(link, sh.Index, sh.Position, keyLength, top.Level + 1, fl, false, true);
            pos = sh.Position + keyLength;
            continue;
        }
        if (stopAt < 0)
            break;
        const int stopEnd = stopAt + top.StopLength;
        // The closed block's span ends after its stop key.
        FScan.Spans[top.Span].End = stopEnd;
        const TFrame closed = top;
        FFrames.pop_back();
        pos = stopEnd;
        // A closed block may hand over to a continuation definition. That definition opens at the
        // stop end, at the same level, with a key length of 0.
        const int next = closed.Link->Highlighter->ContinuationOf(closed.Local);
        if (next >= 0) {
            const TExtStartStop& d = closed.Link->Highlighter->StartStopKeys().At(next);
            const int fl = FFrames.back().FoldLevel + ((d.Flags & bfOutline) ? 1 : 0);
            Push(closed.Link, next, stopEnd, 0, closed.Level, fl, false, true);
        }
    }

    // A block bounded by its line ends here, and so does everything nested in it.
    for (size_t i = 1; i < FFrames.size(); ++i)
        if (FFrames[i].Def->Flags & bfEndAtPar) {
            // Drops the bfEndAtPar frame and every frame inside it. Their spans keep End at the
            // text length but get no sfOpenAtEnd, so they do not carry into the next paragraph.
            FFrames.resize(i);
            break;
        }
    end.Blocks.clear();
    fold.FoldStarts = 0;
    for (size_t i = 1; i < FFrames.size(); ++i) {
        const TFrame& f = FFrames[i];
        FScan.Spans[f.Span].Flags |= sfOpenAtEnd;
        // The carried state holds the global block index, the level and the fold level of each
        // open block.
        end.Blocks.push_back({f.Link->StartStopBase + f.Local, std::int8_t(f.Level), std::int16_t(f.FoldLevel)});
        if (f.OpenedHere && (f.Def->Flags & bfOutline))
            ++fold.FoldStarts;
    }
    fold.LevelAtEnd = FFrames.back().FoldLevel;
    fold.MaxLevel = FMaxFold;
    // Removes empty spans, such as a continuation opened exactly at the paragraph end. Frame span
    // indices are no longer used after this point.
    FScan.Spans.erase(std::remove_if(FScan.Spans.begin(), FScan.Spans.end(),
                                     [](const TSpan& s) { return s.End <= s.Start; }),
                      FScan.Spans.end());
}

// Column of a paragraph's first non-blank character (tabs to the next multiple of 8), or -1 when
// the paragraph is blank.
int IndentOf(QStringView text)
{
    int column = 0;
    for (QChar c : text) {
        if (c == QLatin1Char(' '))
            ++column;
        else if (c == QLatin1Char('\t'))
            column = (column / 8 + 1) * 8;
        else
            return column;
    }
    return -1;
}

// Folding by indentation, on top of the block folds. Runs on the block spans only (before any
// keyword pass). A block without a stop key (a line comment) counts as no text: it neither hides the
// key before it nor makes a line that holds only it end an indented block.
void FoldByIndent(QStringView text, const QString& key, const std::vector<TSpan>& blocks,
                  const THighlightState& start, TParagraphFold& fold, THighlightState& end)
{
    // A copy of the indentation stack from the previous paragraph, changed here and then moved
    // into the end state.
    std::vector<std::int16_t> indents = start.Indents;
    const int len = int(text.size());
    const bool insideBlock = !start.Blocks.empty();
    // A line inside a block neither closes nor opens indentation folds.
    int indent = insideBlock ? -1 : IndentOf(text);
    // A line that is only a comment (a block from its first character to its end) does not end
    // the indented block it stands in.
    if (indent >= 0) {
        int first = 0;
        while (first < len && (text[first] == QLatin1Char(' ') || text[first] == QLatin1Char('\t')))
            ++first;
        for (const TSpan& s : blocks)
            if (s.Start <= first && s.End == len && s.StopKeyLength == 0) {
                indent = -1;
                break;
            }
    }
    // Pops every level at least as deep as this line. For example, the stack [0, 4] with indent 4
    // becomes [0].
    if (indent >= 0)
        while (!indents.empty() && indents.back() >= indent)
            indents.pop_back();
    const int atStart = int(indents.size());
    bool header = false;
    if (indent >= 0) {
        int e = len;
        // Repeatedly trims trailing blanks and any trailing block without a stop key. In "if x:  #
        // note" the end moves back to just after ':' before the key is compared.
        for (bool moved = true; moved;) {
            moved = false;
            while (e > 0 && text[e - 1].isSpace())
                --e;
            for (const TSpan& s : blocks)
                if (s.Start < e && s.End >= e && s.StopKeyLength == 0) {
                    e = s.Start;
                    moved = true;
                    break;
                }
        }
        header = e >= key.size() && text.mid(e - key.size(), key.size()) == key;
    }
    // Indentation nesting is capped at kMaxLevel levels.
    if (header && indents.size() < size_t(kMaxLevel)) {
        indents.push_back(std::int16_t(std::min(indent, 32767)));
        ++fold.FoldStarts;
    }
    // Indentation levels are added on top of the block fold levels that Run already set.
    fold.LevelAtStart += atStart;
    fold.LevelAtEnd += int(indents.size());
    fold.MaxLevel += std::max(atStart, int(indents.size()));
    end.Indents = std::move(indents);
}

}  // namespace

void HighlightParagraph(const std::vector<TChainLink>& links, QStringView text, const THighlightState& start,
                        TParagraphHighlight& out, THighlightState& end)
{
    TParagraphScan scan(text);
    // The scan works in a buffer kept between paragraphs; the result gets an exact copy.
    thread_local std::vector<TSpan> spanBuffer;
    scan.Spans.swap(spanBuffer);
    scan.Spans.clear();
    TBlockScanner blocks(links, scan);
    // Fold counts are reset here because Run and FoldByIndent only add to or set parts of them.
    out.Fold = {};
    blocks.Run(start, end, out.Fold);
    // Cleared so that, when no link folds by indentation, no indents carry into the next
    // paragraph.
    end.Indents.clear();
    for (const TChainLink& l : links)
        if (!l.Highlighter->IndentFoldAfter().isEmpty()) {
            FoldByIndent(text, l.Highlighter->IndentFoldAfter(), scan.Spans, start, out.Fold, end);
            break;
        }
    // Run searches the blocks of every link, active or not; only keyword passes are limited to
    // active links. They run in chain order.
    for (const TChainLink& l : links)
        if (l.Highlighter->Active())
            l.Highlighter->KeywordPass(scan, l.KeywordBase, l.StartStopBase);
    // A stable sort keeps insertion order among marks with equal starts.
    std::stable_sort(scan.Marks.begin(), scan.Marks.end(),
                     [](const TMark& a, const TMark& b) { return a.Start < b.Start; });
    out.Spans.assign(scan.Spans.begin(), scan.Spans.end());
    spanBuffer.swap(scan.Spans);
    out.Marks = std::move(scan.Marks);
    out.Functions = std::move(scan.Functions);
}

bool FixRangeOfChain(const std::vector<TChainLink>& links, QStringView stopText, const std::vector<TSpan>& stopSpans,
                     TTextRange& range)
{
    bool changed = false;
    for (const TChainLink& l : links)
        if (l.Highlighter->Active())
            changed = l.Highlighter->FixRange(stopText, stopSpans, range, l.KeywordBase, l.StartStopBase) || changed;
    return changed;
}
