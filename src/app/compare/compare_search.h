// The compare window's text searches over the rows of a pane, through TDocSearcher: find and find
// again, the incremental search's steps and the occurrences the panes highlight.
#pragma once

#include "core/search/doc_searcher.h"

#include <QList>
#include <QString>

// What a pane search looks for and which way it goes.
struct TCompareSearch
{
    QString Text;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Forward = true;
};

// The next occurrence from a selection of rows: forward, the first that starts at or after the
// selection's end; backward, the last that starts before the selection's start (it may reach
// into the selection). With wrap a search that finds nothing goes on from the other edge and the
// result says Wrapped. Whole words are bounded by anything but letters, digits, marks and "_".
TFindResult FindInRows(const IParagraphSource& rows, const TCompareSearch& search, const TSearchRange& selection,
                       bool wrap);

// The incremental search's step: the first occurrence of text, in any case, that starts at or
// after from; no wrapping.
TFindResult FindTyped(const IParagraphSource& rows, const QString& text, const TSearchPos& from);

// The occurrences of text in any case, in order and not overlapping, at most limit of them.
QList<TSearchRange> FindOccurrences(const IParagraphSource& rows, const QString& text, int limit);
