// The editor frame: one open document with its editor control, the second pane of the split
// view, the warning panel and every per-document state the program keeps.
#pragma once

#include "core/language/syntax_file.h"
#include "core/shell/navigation_history.h"
#include "core/settings/settings.h"
#include "core/files/text_file.h"

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <memory>

class QLabel;
class QSplitter;
class QTimer;
class TEditorControl;
class TFrameHighlighter;
class TFrameTyping;
class TCharacterRuler;
struct TTextFileRead;

enum TSplitMode { SmHorizontal, SmVertical };
// What a bookmark command did: passed the start or the end of the document (and went on from the
// other end), set or removed a bookmark.
enum TBookmarkEvent { tbmPassedUp = 0, tbmPassedDown = 1, tbmBookMarkSet = 2, tbmBookMarkUnset = 3 };
// What the warning strip above the text is about: the file changed on disk, the file is gone,
// the text as it was read, a document that follows its file (no close button).
enum TFrameWarning { fwNone, fwFileChanged, fwReadText, fwFileGone, fwMonitored, fwRecovered, fwRecoveredUnsaved };

// What a frame knows of its document and file.
struct TFrameState
{
    QString Document;                  // the file name, or "UntitledN"
    QString FileType;                  // the extension (without dot) that chooses the syntax
    QString SyntaxName;                // empty for plain text
    TSyntaxInfo SyntaxInfo;
    TVMEncoding Encoding = enAnsi;
    // Read from a file that was not valid UTF-8 and began with the UTF-8 signature: written back
    // in ANSI after that signature, until another encoding is chosen.
    bool KeepUtf8Signature = false;
    // The file ended in a byte that is no whole UTF-16 character; writing the file drops it.
    bool LoneTrailingByte = false;
    bool LoadedText = true;            // false while the text waits for on-demand loading
    bool BinaryFile = false;
    bool FileExisted = false;          // read from or written to a file
    bool bSavedOnce = false;
    QDateTime DataDos;                 // the file's time when last read or written
    bool bIgnoreDataDos = false;
    QDateTime ReportedDataDos;         // the last outside change the user was told of
    qint64 LastSaveBkTick = 0;         // when the last history backup was made
    int fLockHandle = -1;
    bool bLongLineDetected = false;    // one huge line: plain text without highlighting
    int LastHelpSelIndex = 0;          // the help file chosen last when the syntax names several
    bool InternalUseSpacesInsteadOfTabs = false;
    bool bSmartTabs = false;
    bool bSmartTabsEx = false;
    bool IsInSplitMode = false;
    TSplitMode SplitMode = SmHorizontal;
    bool bAutoReload = false;
    bool bAutoReloadLogMode = false;
    bool bAutoReloadPaused = false;
    bool bAutoScroll = false;
    int LastEditPos = -1;
    bool PreLoadedStuff = false;       // a place waits to be restored once the text is read
    QPoint PreLoadedPos;
    int PreLoadedTopOrigin = 0;
    QList<int> PreLoadedBookList;
    QList<int> PreLoadedFolds;         // header paragraphs of folds to collapse
    int LastSelPar = 0;
};

class TFrmEditor : public QWidget
{
    Q_OBJECT
public:
    // handle: the frame's id, unique within the run and never reused.
    explicit TFrmEditor(qint64 handle, QWidget* parent = nullptr);
    ~TFrmEditor() override;

    qint64 Handle() const { return FHandle; }
    // The pane that is typed in; after a click into the other pane of a split view it is the
    // one there.
    TEditorControl* Editor() const { return FEditor; }
    // The other pane of the split view, nullptr while the view is not split.
    TEditorControl* SecondEditor() const { return FState.IsInSplitMode ? FSecond : nullptr; }

    // The highlighting of the document (shared by both panes).
    TFrameHighlighter* Highlighter() const { return FHighlighter; }

    // Applies the editor settings: in full for a new frame, only the display for open ones.
    void Init(const TEditorOptions& options, bool onlyUpdate);
    // Applies only what the settings say about drawing the text (both panes, the rulers): the
    // view commands' way to change every open document.
    void ApplyDisplayOptions(const TEditorOptions& options);
    // Tab width and indentation by the settings and, when asked, by what the text does.
    void DetectIndentation(const TEditorOptions& options);
    // The indent type and tab width of the document, in both panes.
    void SetIndentation(bool useSpaces, int tabWidth);

    TNavigationHistory& Navigation() { return *FNavigation; }
    // Adds the caret position (a jump) or an explicit position to the navigation history.
    void AddNavigationLocation(int position = -1);
    void NavigateTo(int position);

    // Split view: opens it in a mode, or closes it.
    void OpenSplit(TSplitMode mode);
    void CloseSplit();
    // Makes the given pane the one typed in, taking over its caret, selection and scroll.
    void SwapPanes();

    // The warning panel above the text: rich text with links, a close button. The kind says
    // what it is about: the file changed on disk (Reload then needs no question), or the text
    // as it was read.
    void ShowWarning(const QString& richText, TFrameWarning kind = fwFileChanged);
    void HideWarning();
    bool WarningVisible() const;
    // The kind of the warning shown, fwNone when none is.
    TFrameWarning Warning() const;
    QString WarningText() const;

    // The ruler of the pane typed in, and of the other pane.
    TCharacterRuler* Ruler() const { return FRuler; }
    TCharacterRuler* SecondRuler() const { return FSecondRuler; }

    // Bookmarks of the document (shared by both panes): toggled on a paragraph (any paragraph,
    // the last included), the next or previous one from the caret's paragraph (round the ends
    // when none lies beyond), all removed. Each raises BookmarkChanged.
    void ToggleBookmark(int paragraph);
    void NextBookmark();
    void PreviousBookmark();
    void ClearBookmarks();
    bool HasBookmarks() const;
    // Folds or unfolds the fold that starts on paragraph, in both panes.
    void ToggleFold(int paragraph);
    // The hint for the pointer resting at pos (the text area's coordinates) on a paragraph: over an address
    // that Ctrl+click opens, how to follow it; over the first line of a collapsed fold, the hidden
    // text; otherwise none.
    QString HoverHint(TEditorControl* editor, const QPoint& pos, int paragraph) const;
    // Every fold of the document folded or unfolded in both panes, the caret's line in the middle
    // of the view.
    void CollapseAll();
    void ExpandAll();
    // Selects the block of non-blank lines around the caret (a double-click left of the text).
    void SelectBlockAroundCaret();
    // Word wrap of this document: unfolds everything first and keeps the first visible line.
    void SetWordWrap(bool on);
    // The editor font size of both panes, keeping the first visible line.
    void SetFontSize(int size);
    // The typing aids' text of the last comment continuation; -1 when none.
    int LastCommentCharSpaces() const;

    // Auto scroll: the first visible line moves down one line per tick.
    void SetAutoScroll(bool on);
    // Lowers or raises the interval by 10 ms; returns the new interval ("LastScrollTime").
    int ScrollFaster();
    int ScrollSlower();
    int ScrollInterval() const;

    // Whether the file is read-only on disk.
    bool IsReadOnly() const;
    // The name shown for the document: its file name, or "UntitledN".
    QString DisplayName() const;
    bool FileExists() const;

    // The document's state: read by everyone, changed only through the methods below.
    const TFrameState& State() const { return FState; }
    void SetLastHelpSelIndex(int index) { FState.LastHelpSelIndex = index; }

    // Takes a file's text and facts into the frame: the text into the editor (an empty undo
    // list, not modified), the encoding and line breaks, the indentation guessed from the text,
    // and plain-text mode for one huge line. fileName names the document's file; an empty name
    // keeps the document untitled (a template, a copy). The caller then chooses the syntax and
    // calls ApplyPendingPlace.
    void ApplyRead(const TTextFileRead& read, const QString& fileName, const TEditorOptions& options);
    // A binary file shown as text or hex: fileName empty for a copy, which starts modified.
    void ApplyBinary(const QString& text, const QString& fileName, const QDateTime& modified);
    // The document names a file whose text is read when the tab is first shown.
    void SetOnDemand(const QString& fileName, const QDateTime& modified);
    // A text of the program's own making (an import, a file list), loaded as one step.
    void LoadDocumentText(const QString& text);
    // The file name (or "UntitledN"), the file type that chooses the syntax, the encoding.
    void SetDocument(const QString& fileName);
    void SetFileType(const QString& fileType);
    // A chosen encoding writes its own signature; keepUtf8Signature gives a document read from
    // invalid UTF-8 with a signature its ANSI-after-signature writing back.
    void SetEncoding(TVMEncoding encoding, bool keepUtf8Signature = false);
    void SetSyntax(const QString& syntaxName, const TSyntaxInfo& info);
    // The document was written to its file: not modified, change marks saved, the file's
    // time remembered. With ignoreLaterChanges the file's later changes are not this
    // document's business (it now belongs to another user).
    void MarkWritten(const QDateTime& modified, bool ignoreLaterChanges = false);
    // An outside change of the file (its new time) was reported to the user: it is not reported
    // again, while a save still asks before replacing it.
    void MarkChangeReported(const QDateTime& modified);
    // Text read from the file was added to the document: the file's time as of that read.
    void MarkFileRead(const QDateTime& modified);
    // Automatic reload: the document checks its file on a timer (the caller's) and follows it.
    void SetAutoReload(bool on, bool logMode);
    void SetAutoReloadPaused(bool paused);
    void SetLastSaveBackupTick(qint64 tick);
    // A place to restore once the text is read: caret (x: column, y: line), first visible
    // line, bookmarks, collapsed folds. ApplyPendingPlace applies it when the text is there; the
    // folds follow as the highlighter reaches their lines.
    void SetPendingPlace(const QPoint& caret, int firstVisibleLine = 0, const QList<int>& bookmarks = {},
                         const QList<int>& folds = {});
    void ApplyPendingPlace();
    // The advisory lock on the document's file; held until UnlockDocumentFile or the frame ends.
    void LockDocumentFile();
    void UnlockDocumentFile();

Q_SIGNALS:
    void FrameChanged(TFrmEditor* frame);
    void FrameCaretMoved(TFrmEditor* frame);
    void FrameProgress(TFrmEditor* frame, int percent);
    void FrameLongLine(TFrmEditor* frame, qint64 length);
    void FrameSplitChanged(TFrmEditor* frame);
    void WarningLinkActivated(TFrmEditor* frame, const QString& link);
    void BookmarkChanged(TFrmEditor* frame, TBookmarkEvent event);
    // Ctrl+wheel over either pane: the font is to grow or shrink by steps points.
    void ZoomRequested(TFrmEditor* frame, int steps);
    // The editor's context menu is asked for (right button, menu key) at a global position.
    void ContextMenuRequested(TFrmEditor* frame, const QPoint& globalPos);
    // A Ctrl+click on an address in the text, in either pane.
    void AddressActivated(TFrmEditor* frame, const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TNavigationHost;
    void ConnectEditor(TEditorControl* editor);
    void ConnectMargins(TEditorControl* editor);
    // The settings' display; with documentToo also word wrap and indentation, which are each
    // document's own once it is open.
    void ApplyDisplay(const TEditorOptions& options, bool documentToo);
    void DisconnectEditor(TEditorControl* editor);
    void CollapsePendingFolds();

    qint64 FHandle;
    TEditorControl* FEditor;
    TEditorControl* FSecond;
    TFrameHighlighter* FHighlighter;
    TFrameTyping* FTyping;
    TCharacterRuler* FRuler;
    TCharacterRuler* FSecondRuler;
    QSplitter* FSplitter;
    QWidget* FWarning;
    QLabel* FWarningText;
    QWidget* FWarningClose;
    TFrameWarning FWarningKind = fwNone;
    QTimer* FScrollTimer;
    QTimer* FFoldTimer = nullptr;
    QList<int> FPendingFolds;
    int FPendingFoldsTop = 0;
    bool FPendingFoldsLastTry = false;
    std::unique_ptr<TNavigationHost> FNavigationHost;
    std::unique_ptr<TNavigationHistory> FNavigation;
    TFrameState FState;
    bool fLoading = false; // the text is being loaded: no change is the user's
    // Inside an undo or redo step the frame tells of its change once, at the end.
    int FChangeSteps = 0;
    bool FChangedInStep = false;
};
