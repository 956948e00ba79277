// TFunctionList: the function definitions of one document, found by its syntax's "Functions"
// expression, kept up to date paragraph by paragraph as the text changes, and the sorted and
// filtered views the function panel, the drop-down and the navigation commands read.
//
// It reads text only through IParagraphSource and never touches a window. It does not run on a
// thread of its own: the caller decides when to scan (ScanSome in slices keeps typing free).
// Paragraphs longer than MaxParagraphLength are never matched.
#pragma once

#include "core/search/reg_expr.h"
#include "core/text/paragraph_source.h"

#include <QString>
#include <QStringView>

#include <vector>

enum TFuncSortKind { SkLineNumber, SkLineContent };

// One function definition: the paragraph it starts on, the offset of the match start in it, the
// name the list shows and the paragraph's text (for sorting by content and the drop-down).
struct TFunctionEntry {
    int Paragraph = 0;
    int Offset = 0;
    QString FunctionName;
    QString LineText;
    // Index in the filtered list, -1 when filtered out or without a filter (kept with the view).
    mutable int FilteredIndex = -1;
};

// The expression of a syntax and the substitution that turns a match into a name.
class TFunctionMatcher
{
public:
    static constexpr int MaxParagraphLength = 1000;

    // Compiles the "Functions" expression (case-sensitive; "(?i)" in it ignores case) and keeps the "FunctionSubs" substitution. An empty or invalid
    // expression leaves the matcher inactive; ErrorText says why for an invalid one.
    bool SetExpression(const QString& functions, const QString& subs);
    bool IsActive() const { return FActive; }
    QString ErrorText() const { return FRegExpr.Error().Message; }

    // Whether the paragraph defines a function; when it does, the match start and the name: the
    // substitution trimmed of characters below 33, or the whole paragraph trimmed when there is no
    // substitution or it comes out blank. Over-long paragraphs and matching errors give false.
    bool Match(QStringView paragraph, int& offset, QString& name);

    // The substitution: "\0"-"\9" and "$0"-"$9" stand for the groups, "\\" and "$$" for the
    // characters themselves; a group that did not take part gives nothing.
    static QString Substitute(QStringView subs, QStringView subject, const TRegExprMatch& match);
    // Trims characters below 33 from both ends.
    static QString TrimBlanks(QStringView text);

private:
    TRegExpr FRegExpr;
    QString FSubs;
    bool FActive = false;
};

class TFunctionList
{
public:
    // Sets the syntax's expressions and empties the list; the next scans use them.
    void SetExpression(const QString& functions, const QString& subs);
    bool HasExpression() const { return FMatcher.IsActive(); }
    void Clear();

    // Scans the whole text at once (replacing every entry).
    void ScanAll(const IParagraphSource& source);
    // Background scanning: Restart marks the whole text unscanned; ScanSome scans up to count more
    // paragraphs and returns whether paragraphs remain. Complete is true once everything is scanned.
    void Restart();
    bool ScanSome(const IParagraphSource& source, int count);
    bool Complete() const { return FScanNext < 0; }

    // The text changed: old paragraphs [first, oldLast] are now [first, newLast]. Entries of the
    // lines that went are removed, later ones move, and the changed paragraphs are scanned again.
    // Returns whether the list changed.
    bool TextChanged(const IParagraphSource& source, int first, int oldLast, int newLast);
    // Scans paragraphs [first, last] again; returns whether the list changed.
    bool Rescan(const IParagraphSource& source, int first, int last);

    // All entries in paragraph order.
    const std::vector<TFunctionEntry>& Entries() const { return FEntries; }
    int Count() const { return int(FEntries.size()); }

    TFuncSortKind SortKind() const { return FSortKind; }
    void SetSortKind(TFuncSortKind kind);
    const QString& Filter() const { return FFilter; }
    // Sets the filter (case ignored, "contains"); returns whether the shown list changed.
    bool SetFilter(const QString& filter);

    // The list the panel shows: the filtered entries when there is a filter, else all of them,
    // in the sort order; indexes into Entries().
    const std::vector<int>& ProcList() const;

    // Whether a function starts on the paragraph.
    bool IsFunctionStart(int paragraph) const;
    // The shown entry with the greatest paragraph not above the given one; -1 when none. An index
    // into Entries().
    int CurrentFunction(int paragraph) const;
    // The next entry after (or the last one before) the paragraph among the shown entries, -1 when
    // none; no wrapping.
    int NextFunction(int paragraph) const;
    int PreviousFunction(int paragraph) const;

private:
    // First entry whose paragraph is at or after the given one.
    std::vector<TFunctionEntry>::iterator LowerBound(int paragraph);
    void ScanRange(const IParagraphSource& source, int first, int last, std::vector<TFunctionEntry>& out);
    void Invalidate() { FViewValid = false; }
    void RebuildView() const;

    TFunctionMatcher FMatcher;
    std::vector<TFunctionEntry> FEntries;  // sorted by paragraph
    TFuncSortKind FSortKind = SkLineNumber;
    QString FFilter;
    QString FFilterUpper;
    int FScanNext = -1;  // first paragraph not yet scanned; -1 when the scan is complete

    // The shown list and the filtered positions in paragraph order, rebuilt on demand.
    mutable bool FViewValid = false;
    mutable std::vector<int> FProcList;
    mutable std::vector<int> FShownByParagraph;
};
