// TEditorControl: the text-editing widget every frame and engine uses (a wrapper over Scintilla).
//
// Every position it takes or returns is a UTF-16 code unit offset into the whole text (what QString
// counts); paragraphs are the text's lines as separated by line breaks, counted from 0; columns are
// UTF-16 code units from the paragraph start unless a name says "display column" (tabs expanded,
// virtual space included). Scintilla's byte positions never leave this class, and nothing outside it
// sends Scintilla messages.
//
// Two controls may share one document (split view): the second shows and edits the same text, undo
// history, styles, marks, bookmarks and fold levels; each keeps its own caret, selection, folds,
// scroll position and position trackers.
//
// What it does not do: highlighting (the highlighter chain computes spans, this control only paints
// them), file encodings (it takes and gives Unicode text), the gutter's bookmark list semantics or
// the frame's typing behaviour.
#pragma once

#include "app/editor/position_trackers.h"
#include "app/editor/style_allocator.h"
#include "core/text/paragraph_source.h"
#include "core/search/text_hit.h"
#include "core/text/line_break.h"

// The program builds with QT_NO_KEYWORDS; QScintilla's header still says "signals" and "slots".
#ifndef signals
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintillabase.h>
#undef signals
#undef slots
#else
#include <Qsci/qsciscintillabase.h>
#endif

#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QPointer>

#include <array>
#include <memory>
#include <span>

class QKeyEvent;

// What the control draws and how it lays out text. Colours that are not valid are automatic: they
// follow the system palette.
struct TEditorDisplay {
    QString FontName = QStringLiteral("DejaVu Sans Mono");
    int FontSize = 10;
    int TabWidth = 8;
    bool IndentWithSpaces = false;
    bool ShowTabs = false;
    bool ShowSpaces = false;
    bool ShowParagraphs = false;
    QColor SpaceColor;
    bool IndentGuides = false;
    QColor IndentGuidesColor = QColor(0xCD, 0xCD, 0xCD);
    int RightLine = 0;  // column of the right-margin line; 0 draws none
    QColor RightLineColor;
    bool HighlightCurrentLine = false;
    QColor CurrentLineColor = QColor(0xEE, 0xF7, 0xFF);
    bool WordWrap = false;
    bool WrapAtRightLine = false;  // with WordWrap: wrap at RightLine instead of the window edge
    bool VirtualSpace = false;
    QColor Foreground, Background;
    QColor SelForeground, SelBackground;
    QColor GutterForeground = QColor(0x00, 0x80, 0x80);
    QColor GutterBackground;
    bool LineNumbers = true;
    bool BookmarkMargin = true;
    bool FoldMargin = false;
    bool NumberAllLines = true;  // off: only 1, 10, 20, ... are numbered, "." between
    bool ShowCurrentLine = true; // with NumberAllLines off: the caret's line shows its number, bold
    bool ChangeMarks = false;
    QColor ChangedColor = QColor(0xFF, 0xD8, 0x00);       // changed, not saved
    QColor ChangedSavedColor = QColor(0xB8, 0xE0, 0x1B);  // changed and saved
    QColor FoldColor = QColor(0xCD, 0xCD, 0xCD);
};

// A run of styled text inside one paragraph: UTF-16 offsets, End exclusive. A colour that is not
// valid lets the colour beneath show through; FontStyle < 0 keeps the font style beneath.
struct TPaintRun {
    int Start = 0;
    int End = 0;
    int FontStyle = -1;
    QColor Foreground;
    QColor Background;
};

// A column (rectangular) block: from the anchor corner to the caret corner, in display columns.
struct TColumnBlock {
    int AnchorParagraph = 0;
    int AnchorColumn = 0;
    int CaretParagraph = 0;
    int CaretColumn = 0;
    bool operator==(const TColumnBlock&) const = default;
};

// Marks on whole paragraphs (shown in the gutter).
enum TLineMark {
    lmBookmark = 1,
    lmChanged = 2,       // changed since the last save
    lmChangedSaved = 3,  // changed before the last save
    // Whole-line backgrounds (across the full width, empty lines included), in the colours
    // SetLineMarkBackground gives them; not shown in the gutter.
    lmBackground1 = 4,
    lmBackground2 = 5,
    lmBackground3 = 6,
};

// Marks on ranges of text (drawn over it).
enum TTextMark {
    tmSearch,     // search hits
    tmSpelling,   // misspelled words
    tmLink,       // addresses under the pointer
    tmHighlight,  // the temporary word highlight
};

class TEditorControl : public QsciScintillaBase, public IParagraphSource
{
    Q_OBJECT

    // Raw messages and byte positions stay inside this class.
    using QsciScintillaBase::SendScintilla;
    using QsciScintillaBase::SendScintillaPtrResult;

public:
    explicit TEditorControl(QWidget* parent = nullptr);
    ~TEditorControl() override;

    // Paragraphs (IParagraphSource). A view returned by ParagraphText stays valid until the text
    // changes or four other paragraphs have been read.
    int ParagraphCount() const override;
    QStringView ParagraphText(int index) const override;
    QString Paragraph(int index) const;
    int ParagraphStart(int index) const;
    // Length without the line break.
    int ParagraphLength(int index) const;
    int ParagraphFromPosition(int position) const;

    // Whole text.
    QString Text() const;
    // Replaces the whole text as one undoable edit.
    void SetText(const QString& text);
    // Loads a document: replaces the text without undo history, clears the modified flag and puts
    // the caret at the start. Fast for large texts (chunked, with change notifications held back;
    // one change event is raised at the end). Invalid UTF-8 becomes replacement characters.
    void LoadText(const QString& text);
    void LoadUtf8(QByteArrayView utf8);
    // The text in UTF-8 without copying it into a QString (valid until the next change), for
    // searching it where it lies.
    QByteArrayView Utf8Text() const;
    int TextLength() const;
    QString TextRange(int start, int length) const;
    // Paragraph count; the display line count (wrapped lines counted one by one) is separate.
    int LineCount() const { return ParagraphCount(); }
    int DisplayLineCount() const;

    // Selection. SelStart is the smaller end; SetSelection puts the caret at start + length (a
    // negative length puts it before start).
    int SelStart() const;
    int SelLength() const;
    bool HasSelection() const { return SelLength() > 0; }
    void SetSelection(int start, int length);
    int AnchorPosition() const;
    // For a column block: its lines joined by the line break, without one after the last.
    QString SelectedText() const;
    // Replaces the selection (or inserts at the caret) like typing; the caret ends after the text.
    void ReplaceSelection(const QString& text);
    void SelectAll();
    void SelectWord();
    bool IsColumnBlock() const;
    // The selected text of each row of a column block, top to bottom, as (start, length); one
    // range for any other selection.
    QList<QPair<int, int>> SelectionRanges() const;
    TColumnBlock ColumnBlock() const;
    void SetColumnBlock(const TColumnBlock& block);

    // Caret.
    int CaretPosition() const;
    // Moves the caret (dropping the selection) and scrolls it into view.
    void SetCaretPosition(int position);
    int CaretParagraph() const;
    int CaretColumn() const;
    int CaretDisplayColumn() const;
    void SetCaret(int paragraph, int column);
    void ScrollCaretIntoView();
    void CenterCaret();
    // The word around the caret (empty between delimiters) and the word around position.
    QString CurrentWord() const;
    QString WordAt(int position) const;
    // How many of the length units from start are CR or LF: a selection's characters without its
    // line breaks, counted where the text lies rather than copied out.
    int LineBreakUnits(int start, int length) const;
    // How long the pointer must rest before HoverStarted; 0 or less turns hovering off (the default).
    void SetHoverDelay(int milliseconds);
    // The code point right after the caret (a surrogate pair gives one code point); 0 at the end.
    char32_t CurrentCharacter() const;
    // Word separators besides space and tab (ASCII only; by default all ASCII punctuation but '_').
    void SetDelimiters(const QString& delimiters);

    // View.
    int FirstVisibleLine() const;
    void SetFirstVisibleLine(int displayLine);
    int FirstVisibleParagraph() const;
    void SetFirstVisibleParagraph(int paragraph);
    int LinesOnScreen() const;
    // Horizontal scroll in pixels; left edge of the text area (after the margins) in pixels; width
    // of a "0" in the editor font (for a ruler above the text).
    int HorizontalOffset() const;
    void SetHorizontalOffset(int pixels);
    int TextAreaLeft() const;
    int CharWidth() const;
    // The height of one display line in pixels.
    int LineHeight() const;
    // The position nearest to a point of the viewport, and the viewport point of a position (the top
    // left of its character cell).
    int PositionFromPoint(const QPoint& point) const;
    QPoint PointFromPosition(int position) const;

    // Editing.
    void InsertAtCaret(const QString& text);
    void ReplaceRange(int start, int length, const QString& text);
    // The same with the new text in UTF-8 (valid UTF-8; nothing is converted on the way).
    void ReplaceRangeUtf8(int start, int length, QByteArrayView utf8);
    // The paragraphs first to last in UTF-8, with the line breaks between them but not the last
    // one's, read where they lie (valid until the next change).
    QByteArrayView ParagraphsUtf8(int first, int last) const;
    // Puts utf8 (valid UTF-8) in place of what ParagraphsUtf8(first, last) gives, as one edit of
    // the stretch between what the two have in common at their ends; nothing when they are equal.
    // Whole-document line commands go this way without a QString of the text.
    void ReplaceParagraphsUtf8(int first, int last, QByteArrayView utf8);
    // Text the file gained at its end: no undo step, no changed-line marks, and the document stays
    // as unmodified as it was, for it is still what the file holds.
    void AppendFromFile(QByteArrayView utf8);
    // Many replacements at once: positions [Start, End) of each hit, moved on by offset, become its
    // Replacement. They must be in text order and must not overlap. Each is an edit of its own for
    // undo, line marks, folds and text marks, but the stretch they cover is announced as one change
    // (one BeforeChange, one Changed); trackers move as each replacement would move them (one just
    // after a replacement stays after it), and with change tracking every line a replacement
    // touches is marked. Returns how many UTF-16 units longer the text became, the offset for hits
    // that follow in the same unchanged text. A read-only control changes nothing.
    qsizetype ReplaceHits(std::span<const TTextHit> hits, qsizetype offset = 0);
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void BeginUndoAction();
    void EndUndoAction();
    void ClearUndo();
    bool Modified() const;
    // A read-only control refuses every edit, the program's own included: lift it to load text.
    void SetReadOnly(bool on);
    bool ReadOnly() const;
    // false marks the save point; true marks the text modified until the next save point.
    void SetModified(bool modified);
    // Changes whenever the text changes (in any view of the document).
    quint64 TextVersion() const;
    bool Overwrite() const;
    void SetOverwrite(bool overwrite);

    TVMLineBreak LineBreak() const;
    // Sets the line break for new lines; with convert, every existing line break is changed too (one
    // undoable edit, raised as one change of the whole text; trackers keep paragraph and column).
    void SetLineBreak(TVMLineBreak lineBreak, bool convert = true);

    // Types text as presses of the keys of its characters would, in one insertion: replacing
    // the selection, the caret after it and its column remembered for moves up and down. False,
    // typing nothing, where typing is not one insertion: overwrite mode, a column block or several
    // selections, the caret in virtual space, a read-only control, or someone taking the
    // control's keys (KeyPressed is connected).
    bool TypeText(const QString& text);

    // Many edits that belong together (a keyboard macro's playback): BeginChanges raises
    // ChangesBegin in every view of the document at once, and the matching EndChanges raises
    // ChangesEnd, so that receivers put their work off until the edits are done. Pairs nest. A
    // control destroyed while changes are open raises nothing more.
    void BeginChanges();
    void EndChanges();

    // Display lock: while any BeginUpdate is open the control neither repaints nor raises caret
    // events; the last EndUpdate repaints once and raises one CaretMoved.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateLock > 0; }

    // Position trackers (follow every insertion and deletion, from either pane of a split view).
    int AddTracker(int position, TTrackerGravity gravity = tgBefore);
    void RemoveTracker(int id);
    // The tracker's offset clamped to the text, or -1 for an unknown id.
    int TrackerPosition(int id) const;
    void SetTrackerPosition(int id, int position);

    // Folding. Levels count from 0; a header paragraph starts a fold.
    void SetFoldLevel(int paragraph, int level, bool header);
    int FoldLevel(int paragraph) const;
    bool IsFoldHeader(int paragraph) const;
    // The header paragraph of the fold that holds paragraph, or -1.
    int FoldParent(int paragraph) const;
    void Collapse(int paragraph);
    void Expand(int paragraph);
    bool IsCollapsed(int paragraph) const;
    // The header paragraphs of every collapsed fold, in order.
    QList<int> CollapsedParagraphs() const;
    void CollapseAll();
    void ExpandAll();
    // The last paragraph of the fold that header starts (header itself when it starts none).
    int FoldEnd(int header) const;
    // Hides or shows a range of paragraphs regardless of fold levels.
    void HideParagraphs(int first, int last);
    void ShowParagraphs(int first, int last);
    bool IsParagraphVisible(int paragraph) const;

    // Line marks (bookmarks, change marks). They move with their paragraph.
    void SetLineMark(int paragraph, TLineMark mark, bool on);
    bool HasLineMark(int paragraph, TLineMark mark) const;
    // Next paragraph from `from` on (inclusive) with the mark, or -1; Previous searches backward.
    int NextLineMark(int from, TLineMark mark) const;
    int PreviousLineMark(int from, TLineMark mark) const;
    // The same for a paragraph with any of several marks.
    int NextLineMark(int from, std::initializer_list<TLineMark> marks) const;
    int PreviousLineMark(int from, std::initializer_list<TLineMark> marks) const;
    QList<int> LineMarks(TLineMark mark) const;
    void ClearLineMarks(TLineMark mark);
    // The colour of one of the lmBackground marks.
    void SetLineMarkBackground(TLineMark mark, const QColor& color);
    // With tracking on, each edited paragraph gets lmChanged; MarkChangesSaved turns them into
    // lmChangedSaved (call it after saving).
    void SetTrackChanges(bool on) { FTrackChanges = on; }
    void MarkChangesSaved();

    // Text marks over ranges.
    void AddTextMark(TTextMark mark, int start, int length);
    void ClearTextMarks(TTextMark mark, int start = 0, int length = -1);
    bool HasTextMark(TTextMark mark, int position) const;
    // Ranges as (start, length) pairs, in text order.
    QList<QPair<int, int>> TextMarks(TTextMark mark) const;
    void SetTextMarkColor(TTextMark mark, const QColor& color);
    // Bracket highlight: a matched pair (two single-unit brackets) in the pair colour, or one
    // unmatched bracket (second < 0) in the error colour; first < 0 removes it.
    void SetBracketHighlight(int first, int second);
    QPair<int, int> BracketHighlight() const { return FBracketHighlight; }
    void SetBracketColors(const QColor& pair, const QColor& error);
    // The colour the highlighted bracket is drawn in: the pair's or the error colour; invalid
    // while none is highlighted.
    QColor BracketHighlightColor() const;

    // Styling (spans turned into styles). Runs are painted in order; later runs lie over earlier
    // ones. The paragraph's other text gets the plain style.
    void SetParagraphStyle(int paragraph, const QList<TPaintRun>& runs);
    void ClearStyles();
    const TStyleAllocator& Styles() const;
    // The style at a position (for tests and exporters).
    TTextStyle StyleAt(int position) const;
    // Formatting progress in percent, raised on behalf of whoever formats this control's text.
    void ReportFormattingProgress(int percent) { Q_EMIT FormattingProgress(percent); }

    // Display options.
    const TEditorDisplay& Display() const { return FDisplay; }
    void SetDisplay(const TEditorDisplay& display);
    int TabWidth() const { return FDisplay.TabWidth; }
    void SetTabWidth(int width);
    void SetIndentWithSpaces(bool on);
    void SetWordWrap(bool on);
    bool WordWrap() const { return FDisplay.WordWrap; }
    int FontSize() const { return FDisplay.FontSize; }
    void SetFontSize(int size);
    void SetRightLine(int column);
    // For texts with very long paragraphs: layouts are cached for the whole document and no wrapping,
    // indent guides or current-line highlight are drawn. Off restores the display options.
    void SetLongLineMode(bool on);
    bool LongLineMode() const { return FLongLineMode; }

    // Split view: show and edit other's document in this control. Caret, selection, folds and
    // trackers stay this control's own. ShareDocumentWith(nullptr) gives it a new empty document.
    void ShareDocumentWith(TEditorControl* other);
    bool SharesDocumentWith(const TEditorControl* other) const;

Q_SIGNALS:
    // The text changed: removedLength units went and insertedLength units came at position. Raised
    // once per Scintilla edit (a replacement is a removal, then an insertion), in every view of the
    // document, by the time the editing call or event returns; trackers have moved already.
    void Changed(int position, int removedLength, int insertedLength);
    // The text is about to change at position: removedLength units go (0 for an insertion).
    // Receivers must not edit the text (Scintilla ignores edits made during another).
    void BeforeChange(int position, int removedLength);
    // Several changes follow as one step (an undo or redo); ChangesEnd comes after the last of
    // them. Receivers may put work off until then. Raised in every view of the document.
    void ChangesBegin();
    void ChangesEnd();
    void CaretMoved();
    // The view scrolled (vertically or horizontally).
    void Scrolled();
    void ModifiedChanged(bool modified);
    void FormattingProgress(int percent);
    // A click into the fold margin on the paragraph's line (folds toggle there), and a
    // double-click into the margins left of the text: on the line numbers or bookmarks, or
    // further right (the change marks and folds).
    void FoldMarginClicked(int paragraph);
    void MarginDoubleClicked(int paragraph, bool onNumbers);
    // Ctrl+wheel: the font is to grow (positive) or shrink by steps points.
    void ZoomRequested(int steps);
    // The context menu is asked for at a global position (the right button, the menu key).
    void ContextMenuRequested(const QPoint& globalPos);
    // The pointer rested for the hover delay at pos (the text area's coordinates) on the paragraph's line
    // (-1 below the last line); HoverEnded follows when it moves on or a key is pressed.
    void HoverStarted(const QPoint& pos, int paragraph);
    void HoverEnded();
    // Before the control handles a key; a receiver that sets handled stops the control's handling.
    // Connect directly (the flag is passed by reference).
    void KeyPressed(QKeyEvent* event, bool& handled);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TPendingChange;
    struct TSharedDocument;
    class TChangeStep;
    // One replacement in bytes: [Start, End) of the text become [ReplacementStart, ReplacementEnd)
    // of a buffer of replacements.
    struct TByteHit {
        long Start = 0;
        long End = 0;
        qsizetype ReplacementStart = 0;
        qsizetype ReplacementEnd = 0;
    };

    // Conversions between UTF-16 offsets and Scintilla's byte positions.
    long ToByte(int position) const;
    int CountUnits(long from, long to) const;
    // The byte position `units` UTF-16 units after from; short of it (by one) when that would end
    // inside a surrogate pair, or at the end of the text. advanced receives the units gone.
    long AdvanceUnits(long from, int units, int* advanced = nullptr) const;
    int ToUtf16(long bytePosition) const;
    long ParagraphStartByte(int paragraph) const;
    long ParagraphEndByte(int paragraph) const;
    QString BytesToString(long start, long end) const;
    int ClampPosition(int position) const;

    void OnModified(int position, int type, int length);
    // Passes the change Scintilla last announced on to every view: trackers, marks, Changed.
    void FlushChanges();
    void CompleteChange(int start, int removed, int inserted, int firstLine, int lastLine);
    void OnUpdateUi(int updated);
    // The numbers of the visible lines while not every line is numbered.
    void FillLineNumberTexts();
    void AttachDocument();
    void DetachDocument();
    void ApplyDisplay();
    void ApplyWrapMargin();
    void DefineStyle(int number, const TTextStyle& style);
    void ResolveStyles();
    void SetupMargins();
    void MarkChangedLines(int firstLine, int lastLine);
    void BulkLoadBegin();
    void BulkLoadEnd(int oldLength);
    bool JoinsLineBreak(long bytePosition) const;
    // ReplaceHits in bytes of the current text (in order, not overlapping).
    void ReplaceBytes(std::span<const TByteHit> hits, QByteArrayView replacements);
    void RebuildCharacterIndex();
    void ResetCaches();

    TEditorDisplay FDisplay;
    std::array<QColor, 3> FLineBackgrounds; // of lmBackground1 ... lmBackground3
    std::shared_ptr<TSharedDocument> FShared;
    TPositionTrackers FTrackers;
    int FUpdateLock = 0;
    // The first of the two styles of the numbers margin's texts (regular, bold).
    long FMarginStyles = -1;
    int FWheelZoom = 0;  // wheel steps with Ctrl not yet a whole notch
    // Open BeginChanges calls, and the views told that changes began.
    int FChangesDepth = 0;
    QList<QPointer<TEditorControl>> FChangesViews;
    bool FTrackChanges = false;
    QPair<int, int> FBracketHighlight{-1, -1};
    QColor FBracketColor = Qt::red;
    QColor FBracketErrorColor = Qt::red;
    bool FForcedModified = false;
    bool FLongLineMode = false;
    // Count of changes announced, the same in every view of a document.
    quint64 FChangeSerial = 0;
    int FParagraphCountShown = 0;
    // Last conversion on one line, so that repeated conversions in a long line count from there.
    mutable long FConvLine = -1;
    mutable long FConvByte = 0;
    mutable int FConvUtf16 = 0;
    // Paragraph texts handed out as views (ring of recent reads).
    mutable std::array<std::pair<int, QString>, 4> FParagraphCache;
    mutable int FParagraphCacheNext = 0;
};
