/*
 * Implements the paragraph searcher. FindNext clamps the selection and scope, then SearchForward
 * or SearchBackward walk the paragraphs and ask FindInLine for one hit per paragraph window;
 * FindAll loops FindInLine over each window and hands every non-overlapping hit to a receiver.
 * Plain text is matched against the paragraph alone, while an expression runs over Subject: the
 * paragraph plus one LF when another paragraph follows, so a hit may end one past the paragraph
 * length. FMatch is shared state: FindInLine and NextCandidate fill it, and ReplacementFor and
 * FindAll expand replacements from it right afterwards. ReplaceAllInText drives ReplaceAll with a
 * receiver that rebuilds one string.
 */
#include "core/search/doc_searcher.h"

#include "core/search/text_buffer_source.h"

#include <algorithm>

namespace {

// How often long runs report progress: often enough for a responsive Escape, rarely enough to cost nothing.
constexpr int ProgressParagraphs = 4096;
// FindAll calls Progress after every 1024th hit, on top of the paragraph count above.
constexpr int ProgressHits = 1024;

// Returns the code point that ends at pos, joining a surrogate pair when both halves are there,
// and 0 at the line start, which IsSearchWordChar treats as the edge. Example: in "a😀" (3 units),
// pos 3 gives U+1F600, not the lone low surrogate.
char32_t CodePointBefore(QStringView line, int pos)
{
    if (pos <= 0)
        return 0;
    const QChar c = line[pos - 1];
    if (c.isLowSurrogate() && pos >= 2 && line[pos - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(line[pos - 2], c);
    return c.unicode();
}

// Mirror of CodePointBefore for the code point that starts at pos, with 0 at or past the line end.
char32_t CodePointAt(QStringView line, int pos)
{
    if (pos >= line.size())
        return 0;
    const QChar c = line[pos];
    if (c.isHighSurrogate() && pos + 1 < line.size() && line[pos + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, line[pos + 1]);
    return c.unicode();
}

// A find text longer than 15 units keeps its first 15 and gains "..."; one of 15 or fewer is
// returned as it is.
QString Shortened(const QString& text)
{
    return text.size() > 15 ? text.left(15) + QStringLiteral("...") : text;
}

} // namespace

// FBuffer is non-null only when the source is a TTextBufferSource; it lets Subject borrow
// paragraphs with their LF and lets FindAll scan the whole buffer. A plain-text search compiles
// nothing, so its Error stays empty.
TDocSearcher::TDocSearcher(const IParagraphSource& source, const QString& findText, const TSearchOptions& options)
    : FSource(source), FBuffer(dynamic_cast<const TTextBufferSource*>(&source)), FFindText(findText), FOptions(options)
{
    // Scope is set in the body because WholeDocument reads FSource, which the initializer list has
    // already bound.
    Scope = WholeDocument();
    if (FOptions.RegEx) {
        TRegExprOptions reOptions;
        reOptions.MatchCase = options.MatchCase;
        reOptions.Greedy = options.Greedy;
        if (!FRegExpr.Compile(findText, reOptions))
            FError = FRegExpr.Error();
    }
}

void TDocSearcher::SetReplaceText(const QString& text, QStringView lineBreak)
{
    FReplaceText = text;
    FTemplate = TReplaceTemplate(text, lineBreak);
    // FReplaceSet makes FindAll attach a replacement to each hit; ReplaceAll sets an empty
    // replacement when none was given.
    FReplaceSet = true;
}

TSearchRange TDocSearcher::WholeDocument() const
{
    const int count = FSource.ParagraphCount();
    // With no paragraphs the range is {0,0}-{0,0}; otherwise it ends at the last paragraph's
    // length, since nothing follows it.
    if (count == 0)
        return {};
    return {{0, 0}, {count - 1, int(FSource.ParagraphText(count - 1).size())}};
}

// A paragraph below 0 maps to the start and one past the last maps to the end of the last
// paragraph; the column is clamped to the paragraph's length, never past its break. Example: {5,3}
// in a three-paragraph document gives {2, length of paragraph 2}.
TSearchPos TDocSearcher::Clamp(TSearchPos pos) const
{
    const int count = FSource.ParagraphCount();
    if (count == 0 || pos.Paragraph < 0)
        return {0, 0};
    if (pos.Paragraph >= count)
        return {count - 1, int(FSource.ParagraphText(count - 1).size())};
    pos.Column = std::clamp(pos.Column, 0, int(FSource.ParagraphText(pos.Paragraph).size()));
    return pos;
}

// Adds 1 for the LF an expression sees after every paragraph but the last. Example: "abc" followed
// by another paragraph gives 4.
int TDocSearcher::LineEnd(int paragraph) const
{
    const int length = int(FSource.ParagraphText(paragraph).size());
    return paragraph + 1 < FSource.ParagraphCount() ? length + 1 : length;
}

// Paragraphs before the one holding "to" are searched through their break; the last paragraph is
// cut at to.Column.
int TDocSearcher::WindowEnd(int paragraph, const TSearchPos& to) const
{
    if (paragraph < to.Paragraph)
        return LineEnd(paragraph);
    return to.Column;
}

// The last paragraph has no break and is returned bare. The fallback copy lives in FLine, so a
// returned view stays valid only until the next Subject call.
QStringView TDocSearcher::Subject(int paragraph)
{
    const QStringView text = FSource.ParagraphText(paragraph);
    if (paragraph + 1 >= FSource.ParagraphCount())
        return text;
    if (FBuffer) {
        const QStringView withLf = FBuffer->ParagraphWithLf(paragraph);
        if (!withLf.isEmpty())
            return withLf;
    }
    // Every line break, whatever the document's style, is one LF to the expression.
    FLine.resize(text.size() + 1);
    std::copy(text.begin(), text.end(), FLine.begin());
    FLine[text.size()] = u'\n';
    return FLine;
}

TSearchRange TDocSearcher::ToRange(int paragraph, const TLineHit& hit) const
{
    const int length = int(FSource.ParagraphText(paragraph).size());
    TSearchRange range{{paragraph, hit.Start}, {paragraph, hit.End}};
    // End exceeds the length only when the match took the LF. Example: a match 1..3 in paragraph 4
    // of length 2 becomes {4,1}-{5,0}.
    if (hit.End > length)
        range.End = {paragraph + 1, 0};
    return range;
}

bool IsSearchWordChar(char32_t c)
{
    // c == 0 is tested first so that the line edge always counts as a non-word character.
    return c != 0 && (c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c));
}

bool TDocSearcher::IsWholeWord(QStringView line, int start, int end) const
{
    return !IsSearchWordChar(CodePointBefore(line, start)) && !IsSearchWordChar(CodePointAt(line, end));
}

// Finds the first hit (last false) or the last hit (last true) of one paragraph inside columns
// [from, to); "to" may be LineEnd, past the paragraph's text.
TDocSearcher::TLineStatus TDocSearcher::FindInLine(int paragraph, int from, int to, bool last, TLineHit& hit)
{
    // An empty find text never matches, and a window that starts after its end holds nothing.
    if (from > to || FFindText.isEmpty())
        return lsNone;
    if (!FOptions.RegEx) {
        const QStringView line = FSource.ParagraphText(paragraph);
        const int n = int(FFindText.size());
        // Plain text never sees a line break, so a window reaching LineEnd is cut back to the
        // paragraph length.
        to = std::min(to, int(line.size()));
        if (to - from < n)
            return lsNone;
        const Qt::CaseSensitivity cs = FOptions.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // The window bounds where hits may end, but IsWholeWord reads the full line: in "foobar"
        // with the window cut at 3, "foo" is rejected because "b" follows it.
        const QStringView window = line.left(to);
        if (!last) {
            // Stepping one unit past a candidate the whole-word test rejected also tries
            // overlapping candidates.
            for (qsizetype at = window.indexOf(FFindText, from, cs); at >= 0; at = window.indexOf(FFindText, at + 1, cs)) {
                if (!FOptions.WholeWord || IsWholeWord(line, int(at), int(at) + n)) {
                    hit = {int(at), int(at) + n};
                    return lsFound;
                }
            }
        } else {
            // Starting at to - n makes the last candidate fit the window; the at > 0 guard ends
            // the loop instead of passing -1, which lastIndexOf would take as a search from the
            // end.
            for (qsizetype at = window.lastIndexOf(FFindText, to - n, cs); at >= from;
                 at = at > 0 ? window.lastIndexOf(FFindText, at - 1, cs) : -1) {
                if (!FOptions.WholeWord || IsWholeWord(line, int(at), int(at) + n)) {
                    hit = {int(at), int(at) + n};
                    return lsFound;
                }
            }
        }
        return lsNone;
    }
    if (FError.IsError())
        return lsError;
    QStringView subject = Subject(paragraph);
    const int length = int(FSource.ParagraphText(paragraph).size());
    unsigned flags = mfNotEmpty;
    // A window cut inside the line must not let "$" match at the cut (the caret), only at the real end.
    if (to < length)
        flags |= mfNotEol;
    // Cutting the subject at "to" keeps a match inside the window; a window ending at LineEnd
    // keeps the LF.
    subject = subject.left(to);
    bool found = false;
    // Going forward, the first match from "from" is taken; going backward, the loop goes on from
    // each match's end, so the hit is the last of the left-to-right, non-overlapping matches.
    for (qsizetype at = from;;) {
        const TRegExprStatus status = FRegExpr.Exec(subject, at, flags, FMatch);
        if (status == rsError) {
            FError = FRegExpr.Error();
            return lsError;
        }
        if (status == rsNoMatch)
            break;
        hit = {int(FMatch.Start()), int(FMatch.End())};
        found = true;
        if (!last)
            break;
        // Backward takes the last of the matches found going forward through the window.
        at = FMatch.End();
    }
    return found ? lsFound : lsNone;
}

// Found stays false; ErrorPos is where the failing window began.
TFindResult TDocSearcher::Failed(int paragraph, int column)
{
    TFindResult result;
    result.Error = FError;
    result.ErrorPos = {paragraph, column};
    return result;
}

TFindResult TDocSearcher::SearchForward(TSearchPos from, TSearchPos to)
{
    TLineHit hit;
    // Walking stops at the first paragraph with a hit, at "to", or at the paragraph count, and
    // only the first paragraph's window starts past column 0.
    for (int p = from.Paragraph; p <= to.Paragraph && p < FSource.ParagraphCount(); ++p) {
        const int start = p == from.Paragraph ? from.Column : 0;
        switch (FindInLine(p, start, WindowEnd(p, to), false, hit)) {
        case lsFound: {
            TFindResult result;
            result.Found = true;
            result.Range = ToRange(p, hit);
            return result;
        }
        case lsError:
            return Failed(p, start);
        case lsNone:
            break;
        }
    }
    return {};
}

TFindResult TDocSearcher::SearchBackward(TSearchPos from, TSearchPos to)
{
    TLineHit hit;
    // A hit that takes a line break ends at the start of the next paragraph, so the paragraph
    // before "to" is searched through its break when "to" is in column 0.
    for (int p = to.Paragraph; p >= from.Paragraph && p >= 0; --p) {
        const int start = p == from.Paragraph ? from.Column : 0;
        switch (FindInLine(p, start, WindowEnd(p, to), true, hit)) {
        case lsFound: {
            TFindResult result;
            result.Found = true;
            result.Range = ToRange(p, hit);
            return result;
        }
        case lsError:
            return Failed(p, start);
        case lsNone:
            break;
        }
    }
    return {};
}

TFindResult TDocSearcher::FindNext(const TSearchRange& selection)
{
    // A compile error is reported at {0,0}, since no paragraph was searched.
    if (FError.IsError())
        return Failed(0, 0);
    if (FSource.ParagraphCount() == 0 || FFindText.isEmpty())
        return {};
    const TSearchRange scope =
        FOptions.SelectionOnly ? TSearchRange{Clamp(Scope.Start), Clamp(Scope.End)} : WholeDocument();
    // The selection is normalized, so the anchor may sit on either side.
    const TSearchPos selStart = Clamp(std::min(selection.Start, selection.End));
    const TSearchPos selEnd = Clamp(std::max(selection.Start, selection.End));
    TFindResult result;
    if (FOptions.Forward) {
        const TSearchPos from = FOptions.FromEdge ? scope.Start : std::clamp(selEnd, scope.Start, scope.End);
        result = SearchForward(from, scope.End);
        // The rerun covers the whole scope and happens only when the first pass did not already
        // start at the scope's start. Example: whole document, selection ending at {10,0}, nothing
        // after it, a hit at {3,2}: the second pass finds it and Wrapped is true.
        if (!result.Found && !result.Error.IsError() && FOptions.Wrap && !FOptions.FromEdge && from != scope.Start) {
            result = SearchForward(scope.Start, scope.End);
            result.Wrapped = result.Found;
        }
    } else {
        const TSearchPos to = FOptions.FromEdge ? scope.End : std::clamp(selStart, scope.Start, scope.End);
        result = SearchBackward(scope.Start, to);
        // Backward counterpart: the wrap is needed only when the first pass did not already reach
        // the scope's end.
        if (!result.Found && !result.Error.IsError() && FOptions.Wrap && !FOptions.FromEdge && to != scope.End) {
            result = SearchBackward(scope.Start, scope.End);
            result.Wrapped = result.Found;
        }
    }
    return result;
}

bool TDocSearcher::IsOccurrence(const TSearchRange& selection)
{
    if (selection.IsEmpty() || FError.IsError() || FSource.ParagraphCount() == 0)
        return false;
    const TSearchPos start = std::min(selection.Start, selection.End);
    const TSearchPos end = std::max(selection.Start, selection.End);
    // The selection must start at a real position and lie in one paragraph, or end exactly at
    // {next paragraph, 0}, which is how a hit that takes the line break ends.
    if (Clamp(start) != start || end.Paragraph > start.Paragraph + 1 ||
        (end.Paragraph > start.Paragraph && end.Column != 0))
        return false;
    // A selection taking the break is checked up to LineEnd. Example: {2,3}-{3,0}, with paragraph
    // 2 five units long and not last, gives limit column 6.
    const TSearchPos limit = end.Paragraph > start.Paragraph ? TSearchPos{start.Paragraph, LineEnd(start.Paragraph)} : end;
    // The window ends at the selection, as the search that selected it saw the text (a backward
    // search cuts its window at the caret): whatever FindNext selected is an occurrence.
    TLineHit hit;
    if (FindInLine(start.Paragraph, start.Column, limit.Column, false, hit) != lsFound)
        return false;
    // The first forward hit from the selection start must cover exactly the selection; a shorter
    // or longer match there does not count.
    return hit.Start == start.Column && hit.End == limit.Column;
}

QString TDocSearcher::ReplacementFor(const TSearchRange& occurrence)
{
    if (!IsOccurrence(occurrence))
        return {};
    // Plain text returns FReplaceText as stored, which is empty when SetReplaceText was never
    // called.
    if (!FOptions.RegEx)
        return FReplaceText;
    // IsOccurrence left the occurrence's groups in FMatch, over the paragraph's subject.
    return FTemplate.Expand(Subject(std::min(occurrence.Start, occurrence.End).Paragraph), FMatch);
}

TReplaceResult TDocSearcher::FindAll(const TSearchRange& range, ISearchReceiver& receiver)
{
    TReplaceResult result;
    if (FError.IsError()) {
        result.Error = FError;
        return result;
    }
    const int count = FSource.ParagraphCount();
    if (count == 0 || FFindText.isEmpty())
        return result;
    const TSearchPos from = Clamp(std::min(range.Start, range.End));
    const TSearchPos to = Clamp(std::max(range.Start, range.End));
    const bool replacing = FReplaceSet;
    const bool constant = !FOptions.RegEx || FTemplate.IsConstant();
    // A constant replacement is computed once and shared by every hit; otherwise each hit expands
    // the template from FMatch over Subject(p).
    const QString constantText = FOptions.RegEx ? FTemplate.Expand({}, {}) : FReplaceText;
    TSearchHit found;
    if (replacing && constant)
        found.Replacement = constantText;
    TLineHit hit;
    int sinceProgress = 0;
    // NextCandidate runs over the whole buffer, where an expression sees the buffer's own breaks
    // and the edges of the whole text, so it scans only when every break is LF and the expression
    // does not depend on subject edges.
    bool scan = FBuffer && (!FOptions.RegEx || (FBuffer->OnlyLf() && !TRegExpr::DependsOnSubjectEdges(FFindText)));
    for (int p = from.Paragraph; p <= to.Paragraph; ++p) {
        // Paragraphs skipped by the scan are not counted, so progress is reported only for
        // paragraphs visited.
        if (++sinceProgress >= ProgressParagraphs) {
            sinceProgress = 0;
            if (!receiver.Progress(p, count)) {
                result.Cancelled = true;
                return result;
            }
        }
        int at = p == from.Paragraph ? from.Column : 0;
        // The candidate is only a hint for which paragraph to visit: FindInLine still confirms the
        // hit inside that paragraph's window, applying WholeWord and the range end. A candidate
        // before "to" in the same paragraph keeps "at".
        if (scan) {
            // One scan of the whole buffer finds the next line worth matching.
            const qsizetype offset = FBuffer->ParagraphStart(p) + at;
            const qsizetype next = NextCandidate(offset);
            if (next == -2) {
                scan = false; // the scan hit a limit: go on line by line
            } else if (next < 0) {
                break;
            } else {
                const int q = FBuffer->ParagraphAt(next);
                if (q > to.Paragraph)
                    break;
                if (q > p) {
                    p = q;
                    at = 0;
                }
            }
        }
        const int end = WindowEnd(p, to);
        // Resuming at hit.End keeps hits non-overlapping; after a hit that took the break, "at"
        // exceeds "end" and the loop ends.
        for (; at <= end;) {
            const TLineStatus status = FindInLine(p, at, end, false, hit);
            if (status == lsError) {
                result.Error = FError;
                result.ErrorPos = {p, at};
                return result;
            }
            if (status == lsNone)
                break;
            found.Range = ToRange(p, hit);
            if (replacing && !constant) {
                found.Replacement.clear();
                FTemplate.AppendTo(found.Replacement, Subject(p), FMatch);
            }
            // Count is raised before Hit, so a receiver that stops still has its hit counted.
            ++result.Count;
            if (!receiver.Hit(found))
                return result;
            if (result.Count % ProgressHits == 0 && !receiver.Progress(p, count)) {
                result.Cancelled = true;
                return result;
            }
            at = hit.End;
        }
    }
    return result;
}

// Plain text uses indexOf on the whole buffer with the case option only, with WholeWord left to
// FindInLine. An expression fills FMatch here, and FindInLine overwrites it before any replacement
// is expanded.
qsizetype TDocSearcher::NextCandidate(qsizetype offset)
{
    const QString& text = FBuffer->Text();
    if (!FOptions.RegEx)
        return text.indexOf(FFindText, offset, FOptions.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    switch (FRegExpr.Exec(text, offset, mfNotEmpty, FMatch)) {
    case rsMatch:
        return FMatch.Start();
    case rsNoMatch:
        return -1;
    case rsError:
        break;
    }
    return -2;
}

TReplaceResult TDocSearcher::ReplaceAll(const TSearchPos& caret, ISearchReceiver& receiver)
{
    // The expression "\n" alone returns an empty result: no hits and no error.
    if (FOptions.RegEx && FFindText == u"\\n")
        return {};
    if (!FReplaceSet)
        SetReplaceText({});
    const TSearchRange whole = WholeDocument();
    TSearchRange range = whole;
    // SelectionOnly takes Scope as it stands, while a caret range is clamped first.
    if (FOptions.SelectionOnly)
        range = Scope;
    else if (!FOptions.Wrap && !FOptions.FromEdge)
        range = FOptions.Forward ? TSearchRange{Clamp(caret), whole.End} : TSearchRange{whole.Start, Clamp(caret)};
    return FindAll(range, receiver);
}

QString TDocSearcher::NotFoundMessage(const QString& findText, bool regEx)
{
    return (regEx ? QStringLiteral(" Regular Expression \"") : QStringLiteral(" Search text \"")) + Shortened(findText) +
           QStringLiteral("\" not found");
}

QString TDocSearcher::NotFoundInSelectionMessage(const QString& findText, bool regEx)
{
    // Unlike NotFoundMessage, this one puts in the find text at full length.
    return (regEx ? QStringLiteral(" Regular Expression \"") : QStringLiteral(" Search text \"")) + findText +
           QStringLiteral("\" not found in selection");
}

QString TDocSearcher::PassedMessage(bool forward)
{
    return forward ? QStringLiteral(" Passed the end of the document") : QStringLiteral(" Passed the start of the document");
}

// Every status text starts with a space; %1 takes the count.
QString TDocSearcher::ReplacementsDoneMessage(int count)
{
    return QStringLiteral(" %1 Replacements Done.").arg(count);
}

namespace {

// Rebuilds the text from the unchanged stretches and the replacements, in one pass.
class TTextReplacer : public ISearchReceiver
{
public:
    TTextReplacer(const TTextBufferSource& source, const std::function<bool(int, int)>& progress)
        : FSource(source), FProgress(progress)
    {
    }
    // Hits arrive in order and do not overlap, so each one copies the unchanged text from the last
    // hit's end to its own start and then the replacement. Example: "a-b-c", "-" to "+": "a" "+"
    // "b" "+", and Finish adds "c".
    bool Hit(const TSearchHit& hit) override
    {
        const qsizetype start = Offset(hit.Range.Start);
        Out.append(QStringView(FSource.Text()).mid(FDone, start - FDone));
        Out.append(hit.Replacement);
        FDone = Offset(hit.Range.End);
        return true;
    }
    bool Progress(int paragraph, int paragraphCount) override
    {
        return !FProgress || FProgress(paragraph, paragraphCount);
    }
    void Finish() { Out.append(QStringView(FSource.Text()).mid(FDone)); }

    QString Out;

private:
    // A hit ending at {p+1,0} maps to the start of paragraph p+1, so the line break it took is not
    // copied.
    qsizetype Offset(const TSearchPos& pos) const { return FSource.ParagraphStart(pos.Paragraph) + pos.Column; }

    const TTextBufferSource& FSource;
    const std::function<bool(int, int)>& FProgress;
    qsizetype FDone = 0;
};

} // namespace

// Forcing Wrap and clearing SelectionOnly makes ReplaceAll cover the whole text, so the caret
// passed is irrelevant. The text is rebuilt only when there was at least one hit, and it is
// assigned after the search because the source reads it during the run.
TReplaceResult ReplaceAllInText(QString& text, const QString& findText, const QString& replaceText,
                                TSearchOptions options, QStringView lineBreak,
                                const std::function<bool(int, int)>& progress)
{
    options.SelectionOnly = false;
    options.Wrap = true;
    TTextBufferSource source(text);
    TDocSearcher searcher(source, findText, options);
    searcher.SetReplaceText(replaceText, lineBreak);
    TTextReplacer replacer(source, progress);
    TReplaceResult result = searcher.ReplaceAll({}, replacer);
    if (result.Count > 0) {
        replacer.Finish();
        text = std::move(replacer.Out);
    }
    return result;
}
