/*
 * Runs find, replace, quick find, incremental search, search highlighting and line bookmarking
 * inside one editor frame. TFrameSearch is attached to a TFrmEditor as a child object and converts
 * between the control's flat character offsets and the paragraph/column positions (TSearchPos)
 * used by the single-step TDocSearcher. Replace All and replace-in-selection work differently: a
 * TBufferSearcher runs over the control's UTF-8 text, THitCollector gathers every hit, and
 * ApplyHits writes them in batches inside one undo action. Status text, progress, regular
 * expression errors and the last search text all go back through the ISearchHost. Incremental
 * search is a mode: the toggle hooks the control's key and mouse events, and EndIncrementalSearch
 * unhooks them.
 */
#include "app/search/frame_search.h"

#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/documents/frm_editor.h"
#include "app/ui/long_operation.h"
#include "app/ui/wait_cursor.h"
#include "core/language/highlighter_chain.h"
#include "core/search/buffer_searcher.h"
#include "core/settings/settings.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// The colour of search highlights when "LineSearchColor" is automatic (0x00BBGGRR).
constexpr TColor AutomaticSearchColor = 0x0080EEFF;
// Temporary highlights mark at most this many hits, so a short word in a huge text stays cheap.
constexpr int MaxTempHighlights = 10000;
// Hits handed to the control at once during Replace All, between two looks at the event queue.
constexpr size_t ApplyBatch = 4096;
// Documents with this many paragraphs are not highlighted while Replace All works on them.
constexpr int BulkParagraphs = 50000;

const QString SearchingFor = QStringLiteral(" Searching for: ");

// Whole-word test for bookmarking. Only ASCII letters, digits and underscore count as word
// characters, so a letter outside ASCII next to a match does not stop it being a whole word.
bool IsAsciiWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

// Characters that go on with an incremental search rather than ending it.
bool IsIncSearchCharacter(QChar c)
{
    // Printable ASCII from space to tilde continues the search, except for four punctuation
    // characters; one extra code outside that range is also accepted.
    const char16_t u = c.unicode();
    if (u == 167)
        return true;
    return u >= ' ' && u <= '~' && u != '\'' && u != '@' && u != '^' && u != '`';
}

// Holds the background highlighting of a frame for the length of a bulk operation (the events let
// through to keep the window painting would otherwise format the text in between, and each edit
// would rescan what it touched); formatting goes on from the first change when it ends.
class THighlighterHold
{
public:
    // With hold false, or a null highlighter, the pointer stays null and neither constructor nor
    // destructor touches the highlighter. Callers can therefore always create the guard and pass
    // their size test as the flag.
    THighlighterHold(TFrameHighlighter* highlighter, bool hold) : FHighlighter(hold ? highlighter : nullptr)
    {
        if (FHighlighter)
            FHighlighter->Hold();
    }
    ~THighlighterHold()
    {
        if (FHighlighter)
            FHighlighter->Release();
    }
    THighlighterHold(const THighlighterHold&) = delete;
    THighlighterHold& operator=(const THighlighterHold&) = delete;

private:
    TFrameHighlighter* FHighlighter;
};

// Collects the hits of a Replace All, reporting the first half of the progress. The search reads
// the control's text where it lies: should anything change it while events are let through, the
// search stops there.
class THitCollector : public ITextHitReceiver
{
public:
    // The text version is taken at construction. Any later difference means the text moved under
    // the hits already collected.
    THitCollector(TEditorControl& editor, TLongOperation& operation, ISearchHost& host)
        : FEditor(editor), FOperation(operation), FHost(host), FVersion(editor.TextVersion())
    {
    }
    bool Hit(const TTextHit& hit) override
    {
        // Every hit is kept. Returning true asks the searcher to go on.
        Hits.push_back(hit);
        return true;
    }
    bool Progress(int percent) override
    {
        // Searching is reported as the first half of the bar (0 to 50); ApplyHits reports the
        // second half.
        FHost.UpdateProgress(percent / 2);
        const bool go = FOperation.KeepGoing();
        // This is computed even when the user cancelled. ReplaceAllHits then drops every hit
        // instead of applying hits that point at stale text.
        ChangedUnderneath = FEditor.TextVersion() != FVersion;
        return go && !ChangedUnderneath;
    }
    std::vector<TTextHit> Hits;
    bool ChangedUnderneath = false;

private:
    TEditorControl& FEditor;
    TLongOperation& FOperation;
    ISearchHost& FHost;
    const quint64 FVersion;
};

} // namespace

// One TFrameSearch per frame: an existing direct child is reused, and the host passed on later
// calls is ignored. A new object gets the frame as its Qt parent, so it is deleted with the frame.
TFrameSearch* TFrameSearch::Of(TFrmEditor* frame, ISearchHost* host)
{
    if (!frame)
        return nullptr;
    if (auto* search = frame->findChild<TFrameSearch*>(QString(), Qt::FindDirectChildrenOnly))
        return search;
    return new TFrameSearch(frame, host);
}

TFrameSearch::TFrameSearch(TFrmEditor* frame, ISearchHost* host) : QObject(frame), FFrame(frame), FHost(host) {}

TFrameSearch::~TFrameSearch() = default;

TEditorControl* TFrameSearch::Editor() const
{
    return FFrame ? FFrame->Editor() : nullptr;
}

// The column is clamped to the paragraph's length. For example, offset 25 in a paragraph that
// starts at 20 with length 3 gives column 3, so an offset inside a line break maps to the end of
// that line.
TSearchPos TFrameSearch::PosOf(int offset) const
{
    TEditorControl* e = Editor();
    const int paragraph = e->ParagraphFromPosition(offset);
    const int column = std::clamp(offset - e->ParagraphStart(paragraph), 0, e->ParagraphLength(paragraph));
    return {paragraph, column};
}

int TFrameSearch::OffsetOf(const TSearchPos& pos) const
{
    TEditorControl* e = Editor();
    // A paragraph past the last one maps to the end of the text, so a range reaching beyond the
    // document still gives a valid offset.
    if (pos.Paragraph >= e->ParagraphCount())
        return e->TextLength();
    return e->ParagraphStart(pos.Paragraph) + pos.Column;
}

TSearchRange TFrameSearch::Selection() const
{
    TEditorControl* e = Editor();
    const int start = e->SelStart();
    return {PosOf(start), PosOf(start + e->SelLength())};
}

void TFrameSearch::Select(const TSearchRange& range, bool caretAtStart)
{
    const int start = OffsetOf(range.Start);
    const int end = OffsetOf(range.End);
    // A negative length puts the caret at the start. For example, the range 10..15 searched
    // backward becomes SetSelection(15, -5).
    if (caretAtStart)
        Editor()->SetSelection(end, start - end);
    else
        Editor()->SetSelection(start, end - start);
}

TSearchOptions TFrameSearch::Options(bool forward, bool wrap, bool regEx, bool fromEdge, bool wholeWord,
                                     bool matchCase) const
{
    TSearchOptions o;
    o.Forward = forward;
    o.Wrap = wrap;
    o.RegEx = regEx;
    o.FromEdge = fromEdge;
    // Whole word is switched off for regular expressions, whatever the caller passed.
    o.WholeWord = wholeWord && !regEx;
    o.MatchCase = matchCase;
    o.Greedy = FHost->EditorOptions().GreedyRE;
    return o;
}

QString TFrameSearch::LineBreakText() const
{
    // "\n" in a replacement inserts the document's own line break, so a replacement never mixes
    // break styles in one document.
    return ::LineBreakText(Editor()->LineBreak());
}

bool TFrameSearch::DoFind(const QString& text, bool goForward, bool showStatus, bool wrap, bool interactive,
                          bool regEx, bool fromEdge, bool wholeWord, bool matchCase)
{
    TEditorControl* e = Editor();
    if (!e || text.isEmpty())
        return false;
    // The search starts from the current selection, so a repeated Find moves on from the last hit
    // rather than finding it again.
    TDocSearcher searcher(*e, text, Options(goForward, wrap, regEx, fromEdge, wholeWord, matchCase));
    TFindResult result;
    if (searcher.Error().IsError())
        result.Error = searcher.Error();
    else
        result = searcher.FindNext(Selection());
    if (result.Found) {
        Select(result.Range, !goForward);
        if (showStatus)
            FHost->SetStatusText(result.Wrapped ? TDocSearcher::PassedMessage(goForward) : QString(), false, result.Wrapped);
    } else if (showStatus) {
        FHost->SetStatusText(TDocSearcher::NotFoundMessage(text, regEx));
    }
    // SearchDone is told of the text whether or not it was found.
    FHost->SearchDone(text);
    if (interactive) {
        e->ScrollCaretIntoView();
        FFrame->AddNavigationLocation();
    }
    // A bad pattern is reported only after the status and caret work, so the error message comes
    // last.
    if (result.Error.IsError())
        FHost->ShowRegExprError(result.Error);
    return result.Found;
}

// Returns how many hits were written, which is fewer than hits.size() if the user cancelled or the
// text changed between batches. *delta receives the total change in text length.
int TFrameSearch::ApplyHits(const std::vector<TTextHit>& hits, TLongOperation* operation, int* delta)
{
    TEditorControl* e = Editor();
    if (delta)
        *delta = 0;
    if (hits.empty() || e->ReadOnly())
        return 0;
    // After each batch, version is reset to the control's own new version. Only a change made
    // outside ReplaceHits, while events are let through, fails the check.
    quint64 version = e->TextVersion();
    size_t applied = 0;
    qsizetype offset = 0;
    // Rescanning the highlighting after each batch would cost more than the edits: the
    // highlighter holds and formats the result once.
    const THighlighterHold hold(FFrame->Highlighter(), hits.size() > ApplyBatch);
    // All batches form one undo step, so a single Undo reverts the whole replace even when it ran
    // in many batches.
    e->BeginUndoAction();
    e->BeginUpdate();
    while (applied < hits.size()) {
        if (applied > 0) {
            // The multiplication is done in 64 bits so large counts cannot overflow. For example,
            // 4096 of 8192 hits applied gives 50 + 25 = 75.
            FHost->UpdateProgress(50 + int(qint64(applied) * 50 / qint64(hits.size())));
            FHost->SetStatusText(TDocSearcher::ReplacementsDoneMessage(int(applied)));
            // Should anything change the text while events are let through, the hits left no
            // longer point at it: stop there.
            if ((operation && !operation->KeepGoing()) || e->TextVersion() != version)
                break;
        }
        const size_t n = std::min(ApplyBatch, hits.size() - applied);
        // Hit positions refer to the text before any edit. offset carries the length change so
        // far, so later batches are shifted. For example, 4096 replacements of "a" by "abc" move
        // the next batch by 8192.
        offset += e->ReplaceHits(std::span<const TTextHit>(hits).subspan(applied, n), offset);
        version = e->TextVersion();
        applied += n;
    }
    e->EndUpdate();
    e->EndUndoAction();
    if (delta)
        *delta = int(offset);
    return int(applied);
}

int TFrameSearch::DoReplace(const QString& text, const QString& replaceText, bool wrap, bool regEx, bool replaceAll,
                            bool fromEdge, bool wholeWord, bool matchCase, bool goForward)
{
    TEditorControl* e = Editor();
    if (!e || text.isEmpty())
        return 0;
    TDocSearcher searcher(*e, text, Options(goForward, wrap, regEx, fromEdge, wholeWord, matchCase));
    if (searcher.Error().IsError()) {
        FHost->SetStatusText(TDocSearcher::NotFoundMessage(text, regEx));
        FHost->ShowRegExprError(searcher.Error());
        return 0;
    }
    searcher.SetReplaceText(replaceText, LineBreakText());

    if (!replaceAll) {
        // The first click finds, the next one replaces what was found.
        const TSearchRange selection = Selection();
        if (!searcher.IsOccurrence(selection)) {
            e->SetCaretPosition(e->CaretPosition());
            // The selection is not a hit, so this click only finds; nothing is replaced and 0 is
            // returned.
            DoFind(text, goForward, true, wrap, true, regEx, fromEdge, wholeWord, matchCase);
            return 0;
        }
        const QString replacement = searcher.ReplacementFor(selection);
        const int start = OffsetOf(selection.Start);
        e->ReplaceRange(start, OffsetOf(selection.End) - start, replacement);
        // Upward, the search goes on from before the replacement so it never finds it.
        e->SetCaretPosition(goForward ? start + int(replacement.size()) : start);
        // fromEdge is false here, so the follow-up find continues from the caret instead of
        // restarting at the document's edge.
        DoFind(text, goForward, true, wrap, true, regEx, false, wholeWord, matchCase);
        return 1;
    }

    const TWaitCursor cursor;
    FHost->SetStatusText(QStringLiteral(" Replacing in current document..."));
    // A tracker keeps the caret's place as the replacements move text around it; it is removed on
    // every path below.
    const int savedCaret = e->AddTracker(e->CaretPosition());
    // Highlighting is held only for documents of at least BulkParagraphs paragraphs; smaller ones
    // keep highlighting as they change.
    const THighlighterHold hold(FFrame->Highlighter(), e->ParagraphCount() >= BulkParagraphs);
    TLongOperation operation(FHost->MainWindow());
    FHost->ShowProgress(true, QStringLiteral("Replacing..."), 100);
    const TSearchOptions options = Options(goForward, wrap, regEx, fromEdge, wholeWord, matchCase);
    // A selected hit at the start of the run is replaced too.
    const int selStart = e->SelStart();
    const int caret = goForward ? selStart : selStart + e->SelLength();
    TBufferSearcher bulk(e->Utf8Text(), text, replaceText, options, LineBreakText());
    TReplaceResult found;
    const int count = ReplaceAllHits(bulk, caret, operation, found, nullptr);
    if (found.Error.IsError()) {
        FHost->ShowProgress(false);
        e->RemoveTracker(savedCaret);
        FHost->SetStatusText(TDocSearcher::NotFoundMessage(text, regEx));
        FHost->ShowRegExprError(found.Error);
        return 0;
    }
    FHost->ShowProgress(false);
    if (count > 0) {
        // Without wrap or fromEdge, the caret goes to the document start rather than to the
        // tracked position.
        e->SetCaretPosition(wrap || fromEdge ? e->TrackerPosition(savedCaret) : 0);
        FHost->SearchDone(text);
        FFrame->AddNavigationLocation();
        FHost->SetStatusText(TDocSearcher::ReplacementsDoneMessage(count), false, true);
    } else {
        FHost->SetStatusText(TDocSearcher::NotFoundMessage(text, regEx));
    }
    e->RemoveTracker(savedCaret);
    return count;
}

int TFrameSearch::ReplaceAllHits(TBufferSearcher& searcher, int caret, TLongOperation& operation,
                                 TReplaceResult& found, int* delta)
{
    TEditorControl* e = Editor();
    found = {};
    if (delta)
        *delta = 0;
    // A read-only control returns 0 before searching, with found left cleared.
    if (e->ReadOnly())
        return 0;
    THitCollector collector(*e, operation, *FHost);
    found = searcher.ReplaceAll(caret, collector);
    // If the text changed during the search, nothing is applied and 0 is returned even though hits
    // were collected.
    if (found.Error.IsError() || collector.ChangedUnderneath)
        return 0;
    // Escape while searching keeps the hits found so far; Escape while replacing stops there.
    return ApplyHits(collector.Hits, found.Cancelled ? nullptr : &operation, delta);
}

// The range may come in either order and is swapped into order. Only text inside it is searched
// and replaced, and it is selected again afterwards.
int TFrameSearch::DoReplaceSel(const QString& text, const QString& replaceText, int rangeEnd, int rangeStart,
                               bool regEx, bool wholeWord, bool matchCase)
{
    TEditorControl* e = Editor();
    if (!e || text.isEmpty())
        return 0;
    if (rangeEnd < rangeStart)
        std::swap(rangeEnd, rangeStart);
    // Selection-only replace always runs forward without wrapping; the caller's direction does not
    // apply.
    TSearchOptions options = Options(true, false, regEx, false, wholeWord, matchCase);
    options.SelectionOnly = true;
    TBufferSearcher searcher(e->Utf8Text(), text, replaceText, options, LineBreakText());
    if (searcher.Error().IsError()) {
        FHost->SetStatusText(TDocSearcher::NotFoundInSelectionMessage(text, regEx));
        FHost->ShowRegExprError(searcher.Error());
        return 0;
    }
    searcher.SetScope(rangeStart, rangeEnd);

    const TWaitCursor cursor;
    const THighlighterHold hold(FFrame->Highlighter(), e->ParagraphCount() >= BulkParagraphs);
    TLongOperation operation(FHost->MainWindow());
    FHost->ShowProgress(true, QStringLiteral("Replacing..."), 100);
    TReplaceResult found;
    int delta = 0;
    const int count = ReplaceAllHits(searcher, rangeStart, operation, found, &delta);
    FHost->ShowProgress(false);
    // The new selection grows or shrinks by delta. For example, 100..200 with five replacements
    // that each add two characters becomes start 100, length 110.
    e->SetSelection(rangeStart, rangeEnd - rangeStart + delta);
    if (count > 0) {
        e->ScrollCaretIntoView();
        FHost->SetStatusText(TDocSearcher::ReplacementsDoneMessage(count), false, true);
    } else {
        FHost->SetStatusText(TDocSearcher::NotFoundInSelectionMessage(text, regEx));
    }
    if (found.Error.IsError())
        FHost->ShowRegExprError(found.Error);
    return count;
}

// lastText is in-out: a selection within one paragraph replaces it, otherwise the previous text is
// searched again. Quick find is always plain text, case-insensitive and not whole-word.
bool TFrameSearch::QuickFind(QString& lastText, bool wrapQuickSearch, bool forward)
{
    TEditorControl* e = Editor();
    if (!e)
        return false;
    QString text = lastText;
    if (e->HasSelection() && e->ParagraphFromPosition(e->SelStart()) ==
                                 e->ParagraphFromPosition(e->SelStart() + e->SelLength()))
        text = e->SelectedText();
    if (text.isEmpty()) {
        FHost->SetStatusText(forward ? QStringLiteral(" No selection to find")
                                     : QStringLiteral(" No current selection to find"));
        return false;
    }
    lastText = text;
    TSearchOptions options = Options(forward, false, false, false, false, false);
    TFindResult result = TDocSearcher(*e, text, options).FindNext(Selection());
    bool wrapped = false;
    // The wrap is a second search with FromEdge set. It runs only when the first one failed, and
    // wrapped is true only if that second search finds something.
    if (!result.Found && wrapQuickSearch) {
        options.FromEdge = true;
        result = TDocSearcher(*e, text, options).FindNext(Selection());
        wrapped = result.Found;
    }
    if (result.Found) {
        Select(result.Range, !forward);
        e->ScrollCaretIntoView();
        // Quick find names the edge it came from, not the one it passed.
        FHost->SetStatusText(wrapped ? TDocSearcher::PassedMessage(!forward) : QString(), false, wrapped);
    } else {
        FHost->SetStatusText(TDocSearcher::NotFoundMessage(text, false));
    }
    // A navigation location is added even when nothing was found.
    FFrame->AddNavigationLocation();
    return result.Found;
}

bool TFrameSearch::DoQuickFindForward(QString& lastText, bool wrapQuickSearch)
{
    return QuickFind(lastText, wrapQuickSearch, true);
}

bool TFrameSearch::DoQuickFindBackward(QString& lastText, bool wrapQuickSearch)
{
    return QuickFind(lastText, wrapQuickSearch, false);
}

// Calling this during an incremental search ends it, so one command both starts and stops the
// mode.
void TFrameSearch::DoToogleIncrementalSearch()
{
    if (bAreWeInIncrementalSearch) {
        EndIncrementalSearch();
        return;
    }
    TEditorControl* e = Editor();
    if (!e)
        return;
    bAreWeInIncrementalSearch = true;
    FIncEditor = e;
    // The caret moves to the selection's start, and that offset becomes the first entry of
    // IncSearchList, the point Backspace returns to.
    e->SetCaretPosition(e->SelStart());
    IncSearchList = {QString::number(e->CaretPosition())};
    IncrementalSearchFirstLine = e->CaretPosition();
    FIncText.clear();
    FIncNotFound = false;
    FHost->SetLastQuickFindText(QString());
    FHost->SetStatusText(SearchingFor, false, true);
    e->viewport()->setCursor(Qt::CrossCursor);
    e->viewport()->installEventFilter(this);
    // A direct connection is needed because the handler writes to handled by reference, and the
    // editor must see that value before it acts on the key.
    connect(e, &TEditorControl::KeyPressed, this, &TFrameSearch::IncSearchKey, Qt::DirectConnection);
}

// Ends the mode whether the trigger was a key, a mouse press or the toggle; does nothing if the
// mode is not on. The selected text is read before FIncEditor is cleared and becomes the host's
// last search text.
void TFrameSearch::EndIncrementalSearch()
{
    if (!bAreWeInIncrementalSearch)
        return;
    bAreWeInIncrementalSearch = false;
    IncSearchList.clear();
    if (FIncEditor) {
        disconnect(FIncEditor, &TEditorControl::KeyPressed, this, &TFrameSearch::IncSearchKey);
        FIncEditor->viewport()->removeEventFilter(this);
        FIncEditor->viewport()->unsetCursor();
    }
    FHost->SetStatusText(QString());
    const QString selected = FIncEditor ? FIncEditor->SelectedText() : QString();
    FIncEditor = nullptr;
    FHost->SearchDone(selected);
    Q_EMIT IncrementalSearchEnded();
}

bool TFrameSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (bAreWeInIncrementalSearch && FIncEditor && watched == FIncEditor->viewport() &&
        event->type() == QEvent::MouseButtonPress)
        EndIncrementalSearch();
    // A mouse press ends the search but is not consumed: it still reaches the viewport and places
    // the caret.
    return QObject::eventFilter(watched, event);
}

// Leaving handled false lets the editor process the key as usual; setting it true swallows the
// key.
void TFrameSearch::IncSearchKey(QKeyEvent* event, bool& handled)
{
    if (!bAreWeInIncrementalSearch)
        return;
    const int key = event->key();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The key ends the search and then does its usual work.
        EndIncrementalSearch();
        return;
    case Qt::Key_Escape:
        EndIncrementalSearch();
        handled = true;
        return;
    case Qt::Key_Backspace:
        IncSearchBackspace();
        handled = true;
        break;
    default:
        if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
            EndIncrementalSearch();
            return;
        }
        // An empty text with handled still false lets the editor see the key and keeps the search
        // running.
        if (event->text().isEmpty())
            return; // a modifier on its own
        handled = true;
        // A character that cannot be searched for ends the search, and it is swallowed rather than
        // typed.
        if (!IsIncSearchCharacter(event->text().at(0))) {
            EndIncrementalSearch();
            return;
        }
        IncSearchCharacter(event->text().at(0));
        break;
    }
    FHost->SetLastFindText(FIncText);
    FHost->SetLastQuickFindText(FIncText);
    // Temporary highlighting starts only once the text is longer than three characters, so short
    // prefixes do not mark thousands of hits.
    if (FIncText.size() > 3)
        DoHighlightTempWord(FIncText);
}

void TFrameSearch::IncSearchCharacter(QChar c)
{
    TEditorControl* e = FIncEditor;
    if (!e)
        return;
    // With auto-correct, a character that was not found is replaced by the next one typed. For
    // example, "abx" not found followed by "c" tries "abc".
    if (FHost->EditorOptions().AutoCorrectIncSearch && FIncNotFound && !FIncText.isEmpty()) {
        FIncText.chop(1);
        FIncNotFound = false;
    }
    const QString candidate = FIncText + c;
    const TSearchPos from = PosOf(e->SelStart());
    // The search starts at the current match's start, so a longer text can still match in the same
    // place.
    TDocSearcher searcher(*e, candidate, Options(true, false, false, false, false, false));
    const TFindResult result = searcher.FindNext({from, from});
    if (result.Found) {
        FIncText = candidate;
        FIncNotFound = false;
        Select(result.Range, false);
        IncSearchList << QString::number(OffsetOf(result.Range.Start));
        e->ScrollCaretIntoView();
        FHost->SetStatusText(SearchingFor + FIncText, false, true);
    } else {
        // Only the first failing character is kept. For example, "ab" found, then "x" and "y" not
        // found, leaves the text "abx".
        if (!FIncNotFound)
            FIncText = candidate;
        FIncNotFound = true;
        FHost->SetStatusText(SearchingFor + FIncText + QStringLiteral(" not found"), false, true);
    }
}

void TFrameSearch::IncSearchBackspace()
{
    TEditorControl* e = FIncEditor;
    if (!e || FIncText.isEmpty())
        return;
    FIncText.chop(1);
    // After a failed character, Backspace only removes it: the selection stays on the last real
    // match and no list entry is dropped.
    if (!FIncNotFound && !IncSearchList.isEmpty()) {
        int position = 0;
        // The last entry is the starting point: Backspace returns there and empties the list, so
        // later Backspaces shorten the text without moving.
        if (IncSearchList.size() == 1) {
            position = IncSearchList.first().toInt();
            IncSearchList.clear();
        } else {
            IncSearchList.removeLast();
            position = IncSearchList.last().toInt();
        }
        e->SetSelection(position, int(FIncText.size()));
        e->ScrollCaretIntoView();
    }
    FIncNotFound = false;
    FHost->SetStatusText(SearchingFor + FIncText, false, true);
}

void TFrameSearch::DoHighlightWord(const QString& word, bool wholeWord, bool regEx, bool matchCase)
{
    if (!FFrame || word.isEmpty())
        return;
    // clAutomatic is replaced by this file's built-in colour; any other configured value is used
    // as it is.
    const TColorValue configured = FHost->EditorOptions().LineSearchColor;
    const TColor colour = configured == clAutomatic ? AutomaticSearchColor : TColor(configured);
    FFrame->Highlighter()->Chain().SetSearchHighlight(word, wholeWord, matchCase, regEx, colour);
    HasSearchHighlight = true;
    FHighlightWord = word;
    // The word and its options are kept so that JumpToSearchHighlight can search for exactly what
    // is highlighted.
    FHighlightOptions = Options(true, false, regEx, false, wholeWord, matchCase);
}

void TFrameSearch::DoHighlightTempWord(const QString& word)
{
    TEditorControl* e = Editor();
    if (!e || word.trimmed().isEmpty())
        return;
    // Earlier temporary marks are cleared first, so only the latest word stays marked.
    e->ClearTextMarks(tmHighlight);
    TDocSearcher searcher(*e, word, Options(true, false, false, false, false, false));
    struct TMarker : ISearchReceiver {
        TFrameSearch* Self;
        TEditorControl* Editor;
        int Count = 0;
        bool Hit(const TSearchHit& hit) override
        {
            const int start = Self->OffsetOf(hit.Range.Start);
            Editor->AddTextMark(tmHighlight, start, Self->OffsetOf(hit.Range.End) - start);
            // Returning false ends FindAll after MaxTempHighlights marks.
            return ++Count < MaxTempHighlights;
        }
    } marker;
    marker.Self = this;
    marker.Editor = e;
    searcher.FindAll(searcher.WholeDocument(), marker);
}

void TFrameSearch::DoClearSearchHighlight()
{
    if (!FFrame)
        return;
    THighlighterChain& chain = FFrame->Highlighter()->Chain();
    chain.ClearSearchHighlight();
    chain.SearchWord.SetActive(false);
    Editor()->ClearTextMarks(tmHighlight);
    HasSearchHighlight = false;
    // Clearing FHighlightWord also turns off jumping between highlights until a new word is
    // highlighted.
    FHighlightWord.clear();
}

bool TFrameSearch::JumpToSearchHighlight(bool forward)
{
    TEditorControl* e = Editor();
    if (!e || FHighlightWord.isEmpty())
        return false;
    TSearchOptions options = FHighlightOptions;
    options.Forward = forward;
    options.Wrap = false;
    const int line = e->CaretParagraph();
    // Forward starts below the caret's line, backward above it.
    const TSearchPos from = forward ? (line + 1 < e->ParagraphCount() ? TSearchPos{line + 1, 0}
                                                                        : TSearchPos{line, e->ParagraphLength(line)})
                                    : TSearchPos{line, 0};
    TDocSearcher searcher(*e, FHighlightWord, options);
    TFindResult result = searcher.FindNext({from, from});
    bool wrapped = false;
    // A pattern error is not retried from the edge; the jump just fails.
    if (!result.Found && !result.Error.IsError()) {
        options.FromEdge = true;
        result = TDocSearcher(*e, FHighlightWord, options).FindNext({from, from});
        wrapped = result.Found;
    }
    if (!result.Found)
        return false;
    e->SetCaretPosition(OffsetOf(result.Range.Start));
    e->ScrollCaretIntoView();
    if (wrapped)
        FHost->SetStatusText(TDocSearcher::PassedMessage(forward), false, true);
    return true;
}

bool TFrameSearch::DoJumpToNextSearchHighligh()
{
    return JumpToSearchHighlight(true);
}

bool TFrameSearch::DoJumpToPreviousSearchHighligh()
{
    return JumpToSearchHighlight(false);
}

// Bookmarks every line in range that contains text. Forward runs from the caret line to the end,
// backward from the start to the caret line. The return value counts matching lines, including
// lines that were already bookmarked.
int TFrameSearch::DoBookmarkWord(const QString& text, bool goForward, bool regEx, bool wholeDocument,
                                 bool wholeWord, bool matchCase)
{
    TEditorControl* e = Editor();
    if (!e || text.isEmpty())
        return 0;
    int first = 0;
    int last = e->ParagraphCount() - 1;
    if (!wholeDocument) {
        if (goForward)
            first = e->CaretParagraph();
        else
            last = e->CaretParagraph();
    }
    // A fresh engine at its default settings: the Find window's options do not apply to it.
    TRegExpr expression;
    if (regEx && !expression.Compile(text)) {
        FHost->SetStatusText(QStringLiteral(" No lines bookmarked"));
        FHost->ShowRegExprError(expression.Error());
        return 0;
    }
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    TRegExprMatch match;
    int lines = 0;
    for (int p = first; p <= last; ++p) {
        const QStringView line = e->ParagraphText(p);
        bool hit = false;
        if (regEx) {
            // mfNotEmpty keeps a pattern that can match nothing from bookmarking every line.
            const TRegExprStatus status = expression.Exec(line, 0, mfNotEmpty, match);
            if (status == rsError) {
                FHost->ShowRegExprError(expression.Error());
                // An error stops the scan; lines bookmarked so far stay bookmarked and are
                // counted.
                break;
            }
            hit = status == rsMatch;
        } else {
            // Occurrences are tried in turn until one passes the whole-word test. For example,
            // "cat" in "concat cat" fails at 3 (preceded by "n") and succeeds at 7.
            for (qsizetype at = line.indexOf(text, 0, cs); at >= 0 && !hit; at = line.indexOf(text, at + 1, cs)) {
                const qsizetype end = at + text.size();
                hit = !wholeWord || ((at == 0 || !IsAsciiWordChar(line[at - 1])) &&
                                     (end >= line.size() || !IsAsciiWordChar(line[end])));
            }
        }
        if (hit) {
            ++lines;
            // The mark is set only when it is missing, so a line that is already bookmarked stays
            // as it is.
            if (!e->HasLineMark(p, lmBookmark))
                e->SetLineMark(p, lmBookmark, true);
        }
    }
    if (lines == 0)
        FHost->SetStatusText(QStringLiteral(" No lines bookmarked"));
    else if (lines == 1)
        FHost->SetStatusText(QStringLiteral(" 1 line bookmarked"));
    else
        FHost->SetStatusText(QStringLiteral(" %1 lines bookmarked").arg(lines));
    return lines;
}
