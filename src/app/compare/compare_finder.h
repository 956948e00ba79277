// TCompareFinder: the compare window's search commands: the find dialog, find again forward and
// backward, the incremental search typed into a pane and the highlight of a text in both panes.
#pragma once

#include "app/compare/compare_search.h"
#include "core/compare/compare_rows.h"

#include <QObject>
#include <QString>

#include <array>

class QKeyEvent;
class QWidget;
class TComparePane;
class TMainHost;

// Searches run over a pane's rows (compare_search.h) and select what they find in its view;
// the window learns through the signals which view moved and what its status line says.
class TCompareFinder : public QObject
{
    Q_OBJECT
public:
    // window is the parent of the find dialog; the panes must outlive the finder.
    TCompareFinder(TMainHost& host, const std::array<TComparePane*, 2>& panes, QWidget* window);

    // Searches a pane from its selection and selects the hit; the text is then highlighted in
    // both panes. Wrapping follows the "CompareWrapSearchs" setting. true when found.
    bool Search(TCompareSide side, const TCompareSearch& search);
    // Searches for the pane's selection when it is one line, otherwise for the last text searched.
    void QuickFind(TCompareSide side, bool forward);
    // The find dialog (through the dialog service): each "Find Next" searches the pane.
    void FindDialog(TCompareSide side);

    bool IncrementalSearch() const { return FIncSearch; }
    void ToggleIncrementalSearch();
    // A key typed into a pane: while the incremental search is on, a character extends the text
    // searched for, Backspace takes the last one back and a moving key ends the search. handled
    // is set when the key was used.
    void PaneKey(TCompareSide side, QKeyEvent* event, bool& handled);

    // The quick highlight: every occurrence of a one-line text in both panes (any case), in
    // place of the one before. It lasts until a pane's caret moves away from where it stood.
    void Highlight(const QString& text);
    // The word selected in a pane (a double click, a click with Ctrl): highlighted in both
    // panes and, while a document is open, in the current document as well.
    void HighlightWord(TCompareSide side);
    // Clears the quick highlight of both panes and, when there was one, the current document's
    // search highlight with it.
    void ClearHighlights();
    // A pane's caret moved: a caret that left its place ends the quick highlight.
    void CaretMoved(TCompareSide side);

Q_SIGNALS:
    void StatusChanged(const QString& text);
    // A search moved the view of a side; the other view follows it.
    void ViewMoved(TCompareSide side);
    void IncrementalSearchChanged(bool on);

private:
    void Select(TComparePane* pane, const TSearchRange& range);
    void ClearMarks();

    TMainHost& FHost;
    std::array<TComparePane*, 2> FPanes;
    QWidget* FWindow;
    QString FSearchText;
    // The incremental search: on or off, the text, and the positions to go back to on Backspace.
    bool FIncSearch = false;
    QString FIncText;
    QList<int> FIncStarts;
    // The quick highlight is up, and where the panes' carets stood when it was set.
    bool FHighlighted = false;
    std::array<int, 2> FHighlightCarets{};
};
