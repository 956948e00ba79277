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
class TCharacterRuler;

enum TSplitMode { SmHorizontal, SmVertical };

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
    TEditorControl* SecondEditor() const { return IsInSplitMode ? FSecond : nullptr; }

    // The highlighting of the document (shared by both panes).
    TFrameHighlighter* Highlighter() const { return FHighlighter; }

    // Applies the editor settings: in full for a new frame, only the display for open ones.
    void Init(const TEditorOptions& options, bool onlyUpdate);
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

    // The warning panel above the text: rich text with links, a close button.
    void ShowWarning(const QString& richText);
    void HideWarning();
    bool WarningVisible() const;

    // The ruler of the pane typed in, and of the other pane.
    TCharacterRuler* Ruler() const { return FRuler; }
    TCharacterRuler* SecondRuler() const { return FSecondRuler; }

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

    // Per-document state.
    QString Document;
    QString FileType;
    QString SyntaxName;
    TSyntaxInfo SyntaxInfo;
    TVMEncoding Encoding = enAnsi;
    bool LoadedText = true;
    bool fLoading = false;
    bool BinaryFile = false;
    bool FileExisted = false;
    bool bSavedOnce = false;
    QDateTime DataDos;
    bool bIgnoreDataDos = false;
    qint64 LastSaveBkTick = 0;
    int fLockHandle = -1;
    bool bLongLineDetected = false;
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
    bool PreLoadedStuff = false;
    QPoint PreLoadedPos;
    int PreLoadedTopOrigin = 0;
    QList<int> PreLoadedBookList;
    int LastSelPar = 0;

Q_SIGNALS:
    void FrameChanged(TFrmEditor* frame);
    void FrameCaretMoved(TFrmEditor* frame);
    void FrameProgress(TFrmEditor* frame, int percent);
    void FrameLongLine(TFrmEditor* frame, qint64 length);
    void FrameSplitChanged(TFrmEditor* frame);
    void WarningLinkActivated(TFrmEditor* frame, const QString& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TNavigationHost;
    void ConnectEditor(TEditorControl* editor);
    void DisconnectEditor(TEditorControl* editor);

    qint64 FHandle;
    TEditorControl* FEditor;
    TEditorControl* FSecond;
    TFrameHighlighter* FHighlighter;
    TCharacterRuler* FRuler;
    TCharacterRuler* FSecondRuler;
    QSplitter* FSplitter;
    QWidget* FWarning;
    QLabel* FWarningText;
    QTimer* FScrollTimer;
    std::unique_ptr<TNavigationHost> FNavigationHost;
    std::unique_ptr<TNavigationHistory> FNavigation;
    // Inside an undo or redo step the frame tells of its change once, at the end.
    int FChangeSteps = 0;
    bool FChangedInStep = false;
};
