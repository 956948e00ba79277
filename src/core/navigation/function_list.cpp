/*
 * Finds function definitions paragraph by paragraph with TFunctionMatcher and keeps them in
 * TFunctionList's FEntries, sorted by paragraph. Entries come from a full scan (ScanAll), from a
 * sliced background scan (Restart, then repeated ScanSome calls, with FScanNext marking the first
 * unscanned paragraph) or from edits (TextChanged, which shifts entries and then calls Rescan).
 * Each change to the entries, the filter or the sort kind calls Invalidate. The readers (ProcList,
 * CurrentFunction, NextFunction, PreviousFunction) then rebuild the filtered and sorted view
 * lazily through RebuildView. Rescan stops short of FScanNext, so scanned entries stay before it
 * and ScanSome can append.
 */
#include "core/navigation/function_list.h"

#include <algorithm>

bool TFunctionMatcher::SetExpression(const QString& functions, const QString& subs)
{
    FSubs = subs;
    FActive = false;
    // A blank expression also drops the previously compiled expression, not just the active flag.
    if (functions.trimmed().isEmpty()) {
        FRegExpr = TRegExpr();
        return false;
    }
    TRegExprOptions options;
    options.MatchCase = true;
    // The shipped syntax files write their expressions in the common dialect: greedy repetition,
    // blanks and "#" taken literally (markdown's headings start with "#").
    options.Greedy = true;
    options.MultiLine = false;
    options.Extended = false;
    // FActive follows Compile's result, so an invalid expression leaves the matcher inactive with
    // its error kept in FRegExpr.
    FActive = FRegExpr.Compile(functions, options);
    return FActive;
}

QString TFunctionMatcher::TrimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Anything below code 33 counts as blank: the space and the control characters, tabs included.
    // Example: "\t foo() \r" gives "foo()".
    while (start < end && text[start].unicode() < 33)
        ++start;
    while (end > start && text[end - 1].unicode() < 33)
        --end;
    return text.mid(start, end - start).toString();
}

QString TFunctionMatcher::Substitute(QStringView subs, QStringView subject, const TRegExprMatch& match)
{
    QString out;
    out.reserve(subs.size() + 32);
    for (qsizetype i = 0; i < subs.size(); ++i) {
        const QChar c = subs[i];
        if ((c == u'\\' || c == u'$') && i + 1 < subs.size()) {
            const QChar next = subs[i + 1];
            // Only one ASCII digit is read, so "\12" means group 1 followed by "2". The two
            // characters are consumed even when the group is out of range or did not take part,
            // and then they add nothing.
            if (next.isDigit() && next.unicode() < 128) {
                const std::size_t group = std::size_t(next.unicode() - u'0');
                if (group < match.Groups.size() && match.Groups[group].Start >= 0)
                    out += subject.mid(match.Groups[group].Start, match.Groups[group].End - match.Groups[group].Start);
                ++i;
                continue;
            }
            // A doubled "\\" or "$$" gives one character; any other following character leaves the
            // "\" or "$" as written.
            if (next == c) {
                out += c;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool TFunctionMatcher::Match(QStringView paragraph, int& offset, QString& name)
{
    // Over-long paragraphs are rejected before the expression is run.
    if (!FActive || paragraph.size() > MaxParagraphLength)
        return false;
    TRegExprMatch match;
    // Matching starts at column 0 with mfNotEmpty; any result other than rsMatch, an error
    // included, gives false.
    if (FRegExpr.Exec(paragraph, 0, mfNotEmpty, match) != rsMatch)
        return false;
    offset = int(match.Start());
    // Example: subs "\1" with group 1 covering "  foo " gives "foo"; a name that comes out blank
    // is replaced by the trimmed paragraph.
    name = FSubs.isEmpty() ? QString() : TrimBlanks(Substitute(FSubs, paragraph, match));
    if (name.isEmpty())
        name = TrimBlanks(paragraph);
    return true;
}

void TFunctionList::SetExpression(const QString& functions, const QString& subs)
{
    // Clear sets FScanNext to -1, so after a new expression nothing is scanned until ScanAll or
    // Restart is called.
    FMatcher.SetExpression(functions, subs);
    Clear();
}

void TFunctionList::Clear()
{
    FEntries.clear();
    FScanNext = -1;
    Invalidate();
}

void TFunctionList::ScanRange(const IParagraphSource& source, int first, int last, std::vector<TFunctionEntry>& out)
{
    // last is clamped to the text's end; offset and name are reused between paragraphs, and each
    // entry keeps its own copy of the paragraph text.
    last = std::min(last, source.ParagraphCount() - 1);
    int offset = 0;
    QString name;
    for (int p = first; p <= last; ++p) {
        const QStringView text = source.ParagraphText(p);
        if (FMatcher.Match(text, offset, name))
            out.push_back({p, offset, name, text.toString()});
    }
}

void TFunctionList::ScanAll(const IParagraphSource& source)
{
    FEntries.clear();
    FScanNext = -1;
    if (FMatcher.IsActive())
        ScanRange(source, 0, source.ParagraphCount() - 1, FEntries);
    Invalidate();
}

void TFunctionList::Restart()
{
    FEntries.clear();
    // An inactive matcher marks the scan complete at once, so ScanSome then does nothing.
    FScanNext = FMatcher.IsActive() ? 0 : -1;
    Invalidate();
}

bool TFunctionList::ScanSome(const IParagraphSource& source, int count)
{
    if (FScanNext < 0)
        return false;
    const int total = source.ParagraphCount();
    // At least one paragraph is scanned per call. Example: FScanNext 1000, count 500, 1200
    // paragraphs: scans 1000..1199, FScanNext becomes -1 and false is returned.
    const int last = std::min(total - 1, FScanNext + std::max(1, count) - 1);
    // Entries already lie before FScanNext only, so new ones are appended in order.
    ScanRange(source, FScanNext, last, FEntries);
    FScanNext = last + 1 >= total ? -1 : last + 1;
    Invalidate();
    return FScanNext >= 0;
}

std::vector<TFunctionEntry>::iterator TFunctionList::LowerBound(int paragraph)
{
    return std::lower_bound(FEntries.begin(), FEntries.end(), paragraph,
                            [](const TFunctionEntry& e, int p) { return e.Paragraph < p; });
}

bool TFunctionList::Rescan(const IParagraphSource& source, int first, int last)
{
    if (!FMatcher.IsActive())
        return false;
    first = std::max(0, first);
    last = std::min(last, source.ParagraphCount() - 1);
    // Paragraphs the background scan has not reached are left to it.
    if (FScanNext >= 0)
        last = std::min(last, FScanNext - 1);
    if (last < first)
        return false;
    // The fresh results for [first, last] are compared with the entries LowerBound delimits for
    // that range; when they are equal, the list and the view stay untouched and false is returned.
    std::vector<TFunctionEntry> found;
    ScanRange(source, first, last, found);
    auto from = LowerBound(first);
    auto to = LowerBound(last + 1);
    const bool same = std::equal(from, to, found.begin(), found.end(), [](const TFunctionEntry& a, const TFunctionEntry& b) {
        return a.Paragraph == b.Paragraph && a.Offset == b.Offset && a.FunctionName == b.FunctionName
               && a.LineText == b.LineText;
    });
    if (same)
        return false;
    // Otherwise the range is replaced in place; found is in paragraph order and lies between its
    // neighbours, so FEntries stays sorted.
    from = FEntries.erase(from, to);
    FEntries.insert(from, std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    Invalidate();
    return true;
}

bool TFunctionList::TextChanged(const IParagraphSource& source, int first, int oldLast, int newLast)
{
    if (!FMatcher.IsActive())
        return false;
    // Example: first 10, oldLast 12, newLast 14 give delta 2. Entries on 11 and 12 are erased,
    // those from 13 on move to 15 on, and 10..14 are rescanned. Paragraph first itself is kept
    // here and left to Rescan.
    const int delta = newLast - oldLast;
    bool changed = false;
    if (delta != 0) {
        // The lines after the first changed one that went, and the move of every later entry.
        auto from = LowerBound(first + 1);
        auto to = LowerBound(oldLast + 1);
        changed = from != to;
        auto rest = FEntries.erase(from, to);
        changed = changed || rest != FEntries.end();
        for (; rest != FEntries.end(); ++rest)
            rest->Paragraph += delta;
        // A scan position past the changed block moves with the text. One inside it goes back to
        // first + 1, so ScanSome, not Rescan, scans the new lines there.
        if (FScanNext > oldLast)
            FScanNext += delta;
        else if (FScanNext > first)
            FScanNext = first + 1;
        Invalidate();
    }
    // With delta 0 only the rescan runs; changed records erasures or moved entries, so the result
    // is true even when the rescan finds nothing new.
    return Rescan(source, first, newLast) || changed;
}

void TFunctionList::SetSortKind(TFuncSortKind kind)
{
    if (FSortKind != kind) {
        FSortKind = kind;
        Invalidate();
    }
}

bool TFunctionList::SetFilter(const QString& filter)
{
    if (filter == FFilter)
        return false;
    FFilter = filter;
    // RebuildView matches this upper-cased copy against the upper-cased names.
    FFilterUpper = filter.toUpper();
    Invalidate();
    return true;
}

void TFunctionList::RebuildView() const
{
    if (FViewValid)
        return;
    // FShownByParagraph gets the indexes of entries whose upper-cased name contains the filter, in
    // paragraph order; every entry's FilteredIndex is reset first.
    FShownByParagraph.clear();
    FShownByParagraph.reserve(FEntries.size());
    for (int i = 0; i < int(FEntries.size()); ++i) {
        const TFunctionEntry& e = FEntries[std::size_t(i)];
        e.FilteredIndex = -1;
        if (FFilterUpper.isEmpty() || e.FunctionName.toUpper().contains(FFilterUpper))
            FShownByParagraph.push_back(i);
    }
    FProcList = FShownByParagraph;
    // The content sort compares upper-cased line texts by UTF-16 code units, and the stable sort
    // keeps paragraph order for equal texts; keys are made for shown entries only.
    if (FSortKind == SkLineContent) {
        std::vector<QString> keys(FEntries.size());
        for (int i : FProcList)
            keys[std::size_t(i)] = FEntries[std::size_t(i)].LineText.toUpper();
        std::stable_sort(FProcList.begin(), FProcList.end(), [&keys](int a, int b) {
            return keys[std::size_t(a)] < keys[std::size_t(b)];
        });
    }
    // FilteredIndex holds each shown entry's position in FProcList, and only while a filter is
    // set.
    if (!FFilterUpper.isEmpty())
        for (int i = 0; i < int(FProcList.size()); ++i)
            FEntries[std::size_t(FProcList[std::size_t(i)])].FilteredIndex = i;
    FViewValid = true;
}

const std::vector<int>& TFunctionList::ProcList() const
{
    RebuildView();
    return FProcList;
}

bool TFunctionList::IsFunctionStart(int paragraph) const
{
    // Reads all entries, not the filtered view, so the filter does not affect it and no rebuild is
    // needed.
    auto it = std::lower_bound(FEntries.begin(), FEntries.end(), paragraph,
                               [](const TFunctionEntry& e, int p) { return e.Paragraph < p; });
    return it != FEntries.end() && it->Paragraph == paragraph;
}

int TFunctionList::CurrentFunction(int paragraph) const
{
    RebuildView();
    // upper_bound finds the first shown entry after paragraph, and the one before it is the
    // answer. Example: shown entries on 3, 10 and 20 with paragraph 12 give the entry on 10;
    // paragraph 2 gives -1.
    auto it = std::upper_bound(FShownByParagraph.begin(), FShownByParagraph.end(), paragraph,
                               [this](int p, int i) { return p < FEntries[std::size_t(i)].Paragraph; });
    return it == FShownByParagraph.begin() ? -1 : *(it - 1);
}

int TFunctionList::NextFunction(int paragraph) const
{
    RebuildView();
    // With shown entries on 3, 10 and 20: paragraph 10 gives the entry on 20, and paragraph 20
    // gives -1.
    auto it = std::upper_bound(FShownByParagraph.begin(), FShownByParagraph.end(), paragraph,
                               [this](int p, int i) { return p < FEntries[std::size_t(i)].Paragraph; });
    return it == FShownByParagraph.end() ? -1 : *it;
}

int TFunctionList::PreviousFunction(int paragraph) const
{
    RebuildView();
    // lower_bound stops at the first entry at or after paragraph, so an entry on the paragraph
    // itself is passed over: paragraph 10 gives the entry on 3, paragraph 12 the one on 10.
    auto it = std::lower_bound(FShownByParagraph.begin(), FShownByParagraph.end(), paragraph,
                               [this](int i, int p) { return FEntries[std::size_t(i)].Paragraph < p; });
    return it == FShownByParagraph.begin() ? -1 : *(it - 1);
}
