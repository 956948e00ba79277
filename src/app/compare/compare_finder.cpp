/*
 * Runs the compare window's searches over the two panes' rows and selects each hit in the pane's
 * view. Search is the one path for the find dialog and QuickFind: it converts the view's selection
 * to rows and columns, calls FindInRows, selects through Select (which emits ViewMoved) and then
 * highlights the text in both panes. PaneKey drives the incremental search with FIncText and
 * FIncStarts, which ToggleIncrementalSearch empties. FSearchText keeps the last text searched for
 * QuickFind and FindDialog to reuse. FHighlighted and FHighlightCarets let CaretMoved end the
 * quick highlight only when a caret leaves the place it held when the highlight was set.
 */
#include "app/compare/compare_finder.h"

#include "app/compare/compare_pane.h"
#include "app/editor/editor_control.h"
#include "app/host/main_host.h"
#include "app/ui/task_dialog.h"
#include "core/settings/settings.h"

#include <QKeyEvent>

namespace {

// The most occurrences a highlight marks in one pane.
constexpr int HighlightLimit = 5000;

// True for non-empty text with no line break: "foo" passes, "" and "a\nb" fail. Only such text is
// used as a search text taken from a selection, or highlighted.
bool IsOneLine(const QString& text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char('\n'));
}

} // namespace

TCompareFinder::TCompareFinder(TMainHost& host, const std::array<TComparePane*, 2>& panes, QWidget* window)
    : QObject(window), FHost(host), FPanes(panes), FWindow(window)
{
}

// Both ends of the row and column range become view positions, and the length is their difference.
// For example, range (2,3) to (2,7) with row 2 starting at 40 selects 43 with length 4.
void TCompareFinder::Select(TComparePane* pane, const TSearchRange& range)
{
    const int start = pane->Position(range.Start);
    pane->Editor()->SetSelection(start, pane->Position(range.End) - start);
    pane->Editor()->ScrollCaretIntoView();
    Q_EMIT ViewMoved(pane->Side());
}

bool TCompareFinder::Search(TCompareSide side, const TCompareSearch& search)
{
    Q_EMIT StatusChanged(QString());
    if (search.Text.isEmpty()) {
        Q_EMIT StatusChanged(QStringLiteral("No selection to find"));
        return false;
    }
    // The text is kept before searching, so even a failed search becomes the text that QuickFind
    // and FindDialog reuse.
    FSearchText = search.Text;
    TComparePane* pane = FPanes[side];
    TEditorControl* view = pane->Editor();
    const int selStart = view->SelStart();
    // The selection's start and end in rows and columns are what FindInRows searches from.
    const TSearchRange selection{pane->SearchPos(selStart), pane->SearchPos(selStart + view->SelLength())};
    const TFindResult found = FindInRows(*pane, search, selection, FHost.AppOptions().CompareWrapSearchs);
    if (!found.Found) {
        Q_EMIT StatusChanged(QStringLiteral("Search text not found. ")
                             + (search.Forward ? QStringLiteral("Reached the end of the document")
                                               : QStringLiteral("Reached the start of the document")));
        return false;
    }
    Select(pane, found.Range);
    // This must follow Select: Highlight records the carets where Select left them, so the caret
    // move of the hit does not end the highlight at once.
    Highlight(search.Text);
    if (found.Wrapped)
        Q_EMIT StatusChanged(search.Forward ? QStringLiteral("Passed the start of the document")
                                            : QStringLiteral("Passed the end of the document"));
    else
        Q_EMIT StatusChanged(QString());
    return true;
}

void TCompareFinder::QuickFind(TCompareSide side, bool forward)
{
    const QString selected = FPanes[side]->Editor()->SelectedText();
    TCompareSearch search;
    // A multi-line or empty selection falls back to the last text; if that is empty too, Search
    // reports "No selection to find".
    search.Text = IsOneLine(selected) ? selected : FSearchText;
    search.Forward = forward;
    Search(side, search);
}

void TCompareFinder::FindDialog(TCompareSide side)
{
    TEditorControl* view = FPanes[side]->Editor();
    const QString selected = view->SelectedText();
    TFindQuestionInfo spec;
    // Unlike QuickFind, the last searched text comes first, then a one-line selection, then the
    // word at the caret.
    spec.Proposed.Text = !FSearchText.isEmpty() ? FSearchText : IsOneLine(selected) ? selected : view->CurrentWord();
    TDialogService::AskFind(
        spec,
        [this, side](const TFindQuestionResult& answer) {
            // The answer's fields fill the TCompareSearch in its declared order.
            Search(side, {answer.Text, answer.MatchCase, answer.WholeWord, answer.Forward});
        },
        FWindow);
}

void TCompareFinder::ToggleIncrementalSearch()
{
    // Both turning on and turning off empty the text and the Backspace stack, so each incremental
    // search starts from nothing.
    FIncSearch = !FIncSearch;
    Q_EMIT IncrementalSearchChanged(FIncSearch);
    FIncText.clear();
    FIncStarts.clear();
    Q_EMIT StatusChanged(FIncSearch ? QStringLiteral(" Searching for:") : QString());
}

void TCompareFinder::PaneKey(TCompareSide side, QKeyEvent* event, bool& handled)
{
    if (!FIncSearch)
        return;
    TComparePane* pane = FPanes[side];
    TEditorControl* view = pane->Editor();
    const int key = event->key();
    // A moving, Enter, Escape, Tab or F1 to F10 key ends the search without setting handled.
    if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_PageUp
        || key == Qt::Key_PageDown || key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Right
        || key == Qt::Key_Up || key == Qt::Key_Down || (key >= Qt::Key_F1 && key <= Qt::Key_F10)) {
        ToggleIncrementalSearch();
        return;
    }
    // While the search is on, Backspace is always taken. Each pop restores the start that was
    // pushed for the removed character. Example: caret at 10, typing "a" (hit at 12) and then "b"
    // (hit "ab" at 12) pushes 10 and 12. One Backspace selects 12 with length 1; a second one
    // selects 10 with length 0.
    if (key == Qt::Key_Backspace) {
        handled = true;
        if (FIncStarts.isEmpty())
            return;
        FIncText.chop(1);
        const int position = FIncStarts.takeLast();
        view->SetSelection(position, FIncText.isEmpty() ? 0 : int(FIncText.size()));
        Q_EMIT StatusChanged(QStringLiteral(" Searching for: ") + FIncText);
        return;
    }
    const QString typed = event->text();
    // Non-printing keys and Ctrl or Alt chords are left to the view.
    if (typed.isEmpty() || !typed.at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    handled = true;
    // The search starts from the selection's start, so a longer text can match where the shorter
    // one did.
    const int from = view->HasSelection() ? view->SelStart() : view->CaretPosition();
    FIncStarts.append(from);
    const QString wanted = FIncText + typed;
    const TFindResult found = FindTyped(*pane, wanted, pane->SearchPos(from));
    if (!found.Found) {
        Q_EMIT StatusChanged(QStringLiteral(" Searching for: ") + wanted + QStringLiteral(" not found"));
        // Auto-correction drops the character that found nothing.
        if (FHost.EditorOptions().AutoCorrectIncSearch) {
            // The start pushed for the rejected character is popped, and FIncText keeps its old
            // value, so text and stack stay the same length.
            FIncStarts.removeLast();
            return;
        }
        // Without auto-correction, the failing character stays in the text and its start stays
        // pushed, so Backspace can take it back.
        FIncText = wanted;
        return;
    }
    FIncText = wanted;
    Select(pane, found.Range);
    Q_EMIT StatusChanged(QStringLiteral(" Searching for: ") + FIncText);
    // Only texts longer than 3 characters are highlighted: "abcd" is, "abc" is not.
    if (FIncText.size() > 3)
        Highlight(FIncText);
}

// Removes the highlight marks only; FHighlighted is left as it is.
void TCompareFinder::ClearMarks()
{
    for (TComparePane* pane : FPanes)
        pane->Editor()->ClearTextMarks(tmHighlight);
}

void TCompareFinder::ClearHighlights()
{
    // The host's search highlight is cleared only when this finder set a highlight, so a document
    // highlight the finder did not set survives.
    ClearMarks();
    if (!FHighlighted)
        return;
    FHighlighted = false;
    FHost.ClearSearchHighlight();
}

void TCompareFinder::Highlight(const QString& text)
{
    // Old marks go first, so a new highlight replaces the previous one. A multi-line text leaves
    // nothing marked and FHighlighted unchanged.
    ClearMarks();
    if (!IsOneLine(text))
        return;
    for (TComparePane* pane : FPanes)
        for (const TSearchRange& range : FindOccurrences(*pane, text, HighlightLimit)) {
            const int start = pane->Position(range.Start);
            pane->Editor()->AddTextMark(tmHighlight, start, pane->Position(range.End) - start);
        }
    FHighlighted = true;
    // The caret moves that put the text there must not take the highlight away again, however
    // late the view reports them.
    for (TComparePane* pane : FPanes)
        FHighlightCarets[pane->Side()] = pane->Editor()->CaretPosition();
}

void TCompareFinder::HighlightWord(TCompareSide side)
{
    const QString word = FPanes[side]->Editor()->SelectedText();
    // An empty, multi-line or whitespace-only selection highlights nothing.
    if (!IsOneLine(word) || word.trimmed().isEmpty())
        return;
    Highlight(word);
    // The current document is highlighted only while at least one frame is open.
    if (FHost.FrameCount() > 0)
        FHost.HighlightTempWord(word);
}

void TCompareFinder::CaretMoved(TCompareSide side)
{
    // A caret report at the position recorded by Highlight keeps the highlight; any other position
    // clears it.
    if (FHighlighted && FPanes[side]->Editor()->CaretPosition() != FHighlightCarets[side])
        ClearHighlights();
}
