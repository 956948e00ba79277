/*
 * Maps the compare window's searches onto TDocSearcher over a pane's rows. FindInRows copies a
 * TCompareSearch into search options and moves a backward start point. FindTyped runs a search
 * with default options except wrap. FindOccurrences collects FindAll hits through a receiver that
 * turns false at a limit.
 */
#include "app/compare/compare_search.h"

#include <algorithm>

namespace {

class TOccurrences : public ISearchReceiver
{
public:
    explicit TOccurrences(int limit) : FLimit(limit) {}
    // Turns false once Found holds limit ranges: with limit 3, the third hit is appended and the
    // result is false.
    bool Hit(const TSearchHit& hit) override
    {
        Found.append(hit.Range);
        return Found.size() < FLimit;
    }

    QList<TSearchRange> Found;

private:
    int FLimit;
};

} // namespace

TFindResult FindInRows(const IParagraphSource& rows, const TCompareSearch& search, const TSearchRange& selection,
                       bool wrap)
{
    TSearchOptions options;
    options.MatchCase = search.MatchCase;
    options.WholeWord = search.WholeWord;
    options.Forward = search.Forward;
    options.Wrap = wrap;
    TDocSearcher searcher(rows, search.Text, options);
    // Backward, the selection collapses to one point a little past its start. Example: start
    // column 10 and text "abc" give column 12. So "abc" starting at 9 ends at 12 and still counts,
    // while one starting at 10 ends at 13 and does not. Column 0 is left as it is.
    if (search.Forward || rows.ParagraphCount() == 0)
        return searcher.FindNext(selection);
    // The searcher takes only hits that end by the selection's start; an occurrence that starts
    // before it ends at most a text's length less one further on.
    TSearchPos end = std::min(selection.Start, selection.End);
    if (end.Paragraph >= 0 && end.Paragraph < rows.ParagraphCount() && end.Column > 0) {
        const int length = int(rows.ParagraphText(end.Paragraph).size());
        end.Column = std::min(end.Column - 1 + int(search.Text.size()), length);
    }
    return searcher.FindNext({end, end});
}

TFindResult FindTyped(const IParagraphSource& rows, const QString& text, const TSearchPos& from)
{
    TSearchOptions options;
    options.Wrap = false;
    TDocSearcher searcher(rows, text, options);
    return searcher.FindNext({from, from});
}

QList<TSearchRange> FindOccurrences(const IParagraphSource& rows, const QString& text, int limit)
{
    TOccurrences occurrences(limit);
    // A limit of zero or less returns no ranges and runs no search.
    if (limit <= 0)
        return {};
    TDocSearcher searcher(rows, text, TSearchOptions());
    searcher.FindAll(searcher.WholeDocument(), occurrences);
    return occurrences.Found;
}
