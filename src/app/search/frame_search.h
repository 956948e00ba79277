// TFrameSearch: the search operations of one editor frame (find, replace, replace all, replace in
// the selection, quick find, incremental search, search highlights, bookmarking every hit) and the
// frame's search state. The matching is TDocSearcher's; this class moves the caret and selection,
// edits the text and reports outcomes through its host's status text. It never shows the Find window.
#pragma once

#include "core/search/doc_searcher.h"
#include "core/search/text_hit.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QKeyEvent;
class QWidget;
class TEditorControl;
class TFrmEditor;
struct TEditorOptions;

// What a frame's search needs from the main window.
class ISearchHost
{
public:
    virtual ~ISearchHost() = default;
    virtual void SetStatusText(const QString& text, bool highlight = false, bool keep = false) = 0;
    // A search ran with text: it becomes the last find and quick-find text, the histories take
    // it and the Find Again commands are refreshed.
    virtual void SearchDone(const QString& text) = 0;
    // Only the last texts, without touching the histories (incremental search, key by key).
    virtual void SetLastFindText(const QString& text) = 0;
    virtual void SetLastQuickFindText(const QString& text) = 0;
    virtual QWidget* MainWindow() const = 0;
    virtual const TEditorOptions& EditorOptions() const = 0;
    virtual void ShowProgress(bool show, const QString& caption = QString(), int maximum = 0) = 0;
    virtual void UpdateProgress(int position) = 0;
    // An expression that could not be compiled or run: the regular-expression error dialog.
    virtual void ShowRegExprError(const TRegExprError& error) = 0;
};

class TFrameSearch : public QObject
{
    Q_OBJECT
public:
    // The search object of a frame, created on first use as the frame's child.
    static TFrameSearch* Of(TFrmEditor* frame, ISearchHost* host);

    TFrameSearch(TFrmEditor* frame, ISearchHost* host);
    ~TFrameSearch() override;

    // Finds the next hit from the selection and selects it; false when nothing was found.
    bool DoFind(const QString& text, bool goForward, bool showStatus, bool wrap, bool interactive, bool regEx,
                bool fromEdge, bool wholeWord, bool matchCase);
    // Replace: replaces the selection when it is a hit, then finds the next one (a selection that is
    // no hit is only found). Replace All: every hit of the document (with wrap) or from the caret in
    // the direction, as one undo step, with progress; Escape stops it and keeps what was replaced.
    // Returns the number of replacements.
    int DoReplace(const QString& text, const QString& replaceText, bool wrap, bool regEx, bool replaceAll,
                  bool fromEdge, bool wholeWord, bool matchCase, bool goForward);
    // Replaces the hits lying wholly inside [rangeStart, rangeEnd) and selects the shifted range.
    int DoReplaceSel(const QString& text, const QString& replaceText, int rangeEnd, int rangeStart, bool regEx,
                     bool wholeWord, bool matchCase);
    // Quick find of the selection (one line) or else lastText; lastText takes the text used.
    bool DoQuickFindForward(QString& lastText, bool wrapQuickSearch);
    bool DoQuickFindBackward(QString& lastText, bool wrapQuickSearch);

    void DoToogleIncrementalSearch();
    bool bAreWeInIncrementalSearch = false;
    QStringList IncSearchList;
    int IncrementalSearchFirstLine = 0;
    // The text typed so far in incremental search.
    QString IncSearchText() const { return FIncText; }

    void DoHighlightWord(const QString& word, bool wholeWord, bool regEx, bool matchCase);
    void DoHighlightTempWord(const QString& word);
    void DoClearSearchHighlight();
    // The next or previous hit of the search highlight from the caret's line; false when there is none.
    bool DoJumpToNextSearchHighligh();
    bool DoJumpToPreviousSearchHighligh();
    bool HasSearchHighlight = false;

    // Sets a bookmark on every line holding a hit; returns the number of lines that hold one.
    int DoBookmarkWord(const QString& text, bool goForward, bool regEx, bool wholeDocument, bool wholeWord,
                       bool matchCase);

Q_SIGNALS:
    // Incremental search ended; the host refreshes what depends on it.
    void IncrementalSearchEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEditorControl* Editor() const;
    TSearchPos PosOf(int offset) const;
    int OffsetOf(const TSearchPos& pos) const;
    TSearchRange Selection() const;
    void Select(const TSearchRange& range, bool caretAtStart);
    TSearchOptions Options(bool forward, bool wrap, bool regEx, bool fromEdge, bool wholeWord, bool matchCase) const;
    QString LineBreakText() const;
    // Replace All: the searcher (over the control's text) finds the hits from caret first, then they
    // are applied as one undo step. found tells how the search ended, delta (when given) the change
    // in length. Returns the number of replacements made.
    int ReplaceAllHits(class TBufferSearcher& searcher, int caret, class TLongOperation& operation,
                       TReplaceResult& found, int* delta);
    // Applies hits (positions in the unchanged text) in order, in batches, as one undo step; stops
    // early when the operation is cancelled (without one nothing stops it) or the text changes
    // between batches. Returns the number applied and their total change in length.
    int ApplyHits(const std::vector<TTextHit>& hits, class TLongOperation* operation, int* delta);
    bool QuickFind(QString& lastText, bool wrapQuickSearch, bool forward);
    void IncSearchKey(QKeyEvent* event, bool& handled);
    void IncSearchCharacter(QChar c);
    void IncSearchBackspace();
    void EndIncrementalSearch();
    bool JumpToSearchHighlight(bool forward);

    QPointer<TFrmEditor> FFrame;
    QPointer<TEditorControl> FIncEditor;
    ISearchHost* FHost;
    QString FIncText;
    bool FIncNotFound = false;
    // The word of the search highlight and its options, for the jumps to its hits.
    QString FHighlightWord;
    TSearchOptions FHighlightOptions;
};
