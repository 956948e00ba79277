// The compare window: two texts side by side (or one above the other), line-aligned, with their
// differences coloured, an overview strip, difference navigation, search, bookmarks, copy,
// recompare, swap and the HTML compare report.
//
// What it does not do: it does not align lines itself (TDiff and TCompareLayout do), edit the
// texts it shows, or pick the sources (TFrmCompareOpt and the main window's commands do).
#pragma once

#include "core/compare/compare_rows.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QSplitter;
class QToolButton;
class TEditorControl;
class TMainHost;
class TCompareGutter;
class TCompareOverview;
class TCompareHeader;

// The line normalisation and display choices of one comparison.
struct TCompareRunOptions
{
    bool IgnoreCase = true;
    bool IgnoreBlanks = true;
    bool ShowSyntax = true;
};

// Where a pane search starts and which way it goes.
struct TCompareSearch
{
    QString Text;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Forward = true;
};

class TFrmCompare : public QMainWindow
{
    Q_OBJECT
public:
    // The one compare window, nullptr while there is none.
    static TFrmCompare* Instance();
    // Creates the window (there is at most one; the previous one must be gone).
    explicit TFrmCompare(TMainHost& host);
    ~TFrmCompare() override;

    // Loads both sides, compares and displays. selection: a document side gives only its
    // selected text. Returns false when there are no differences, when a side could not be read
    // or when the comparison was cancelled (the caller then destroys a window it has not shown)
    // and true otherwise.
    bool Execute(const TCompareSource& source1, const TCompareSource& source2, const TCompareRunOptions& options,
                 bool selection = false, bool revision = false, int revisionNumber = 0, bool refresh = false);

    // Commands. The navigation commands act on the active pane; only limits them to one kind.
    void NextDifference(TChangeKind only = ckNone);
    void PreviousDifference(TChangeKind only = ckNone);
    void FirstDifference();
    void LastDifference();
    void Recompare();
    void SwapFiles();
    void CopySelection();
    void SelectAll();
    void FindDialog();
    void QuickFind(bool forward);
    // Searches the active pane from the caret; true when found.
    bool SearchPane(const TCompareSearch& search);
    void ToggleIncrementalSearch();
    void GotoLine();
    void GotoLineNumber(int line);
    void ToggleBookmark();
    void NextBookmark();
    void PreviousBookmark();
    void ClearBookmarks();
    void ExportReport();
    // Writes the compare report to a file; false (with error set) when it could not be written.
    bool WriteReport(const QString& fileName, QString* error = nullptr) const;
    void ToggleView();
    void CloseCommand();
    void OpenFiles();
    // The compare window's commands take the shortcuts of the main window's commands of the same
    // names.
    void SyncShortcuts();

    // The state, for the main window and for tests.
    TEditorControl* Pane(TCompareSide side) const { return FPanes[side]; }
    TCompareSide ActiveSide() const { return FActive; }
    void SetActiveSide(TCompareSide side);
    const TCompareLayout& Layout() const { return FLayout; }
    const QStringList& Lines(TCompareSide side) const { return side == csSide1 ? FLines1 : FLines2; }
    TCompareSource Source(TCompareSide side) const { return side == csSide1 ? FSource1 : FSource2; }
    QString HeaderMarkup(TCompareSide side) const { return FHeaders[side]; }
    QString StatusText() const;
    bool Horizontal() const { return FHorizontal; }
    void SetHorizontal(bool horizontal);
    bool IncrementalSearch() const { return FIncSearch; }
    QAction* Action(const QString& name) const;
    QString ButtonText(TChangeKind kind) const;
    bool ButtonVisible(TChangeKind kind) const;
    // The background of a kind's rows.
    QColor KindColor(TChangeKind kind) const;
    // The line number the gutter of a side draws on a row (0: none).
    int GutterNumber(TCompareSide side, int row) const;
    // The row of the active pane's caret.
    int CaretRow() const;

Q_SIGNALS:
    // The window is closing; horizontal is the view to remember.
    void Closing(bool horizontal);
    // The Open Files command: the window has closed and the Compare Files dialog is wanted.
    void OpenFilesRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void CreateToolbar();
    void CreatePanes();
    void ArrangePanes();
    bool LoadSide(const TCompareSource& source, bool selection, QStringList& lines, QString& header, QString* error);
    void Display(class TLongOperation* operation);
    void ApplyPaneDisplay();
    void ShowRows();
    void UpdateCommandStates();
    void Jump(const TDiffJump& jump);
    void SelectRow(int row);
    void SetStatus(const QString& text);
    void PaneScrolled(TCompareSide side);
    void PaneKey(TCompareSide side, class QKeyEvent* event, bool& handled);
    void HighlightInBothPanes(const QString& text);
    void ClearHighlights();
    void ShowContextMenu(const QPoint& globalPos);
    void RevisionLinkClicked();
    void ShowFirstDifference();
    TEditorControl* ActivePane() const { return FPanes[FActive]; }

    TMainHost& FHost;
    std::unique_ptr<TDiff> Diff;
    QStringList FLines1, FLines2;
    TCompareLayout FLayout;
    TCompareSummary FSummary;
    TCompareSource FSource1, FSource2;
    TCompareRunOptions FOptions;
    bool FSelection = false;
    bool FRevision = false;
    int FRevisionNumber = 0;
    std::array<QString, 2> FHeaders;
    std::array<TEditorControl*, 2> FPanes{};
    std::array<TCompareGutter*, 2> FGutters{};
    std::array<TCompareHeader*, 2> FHeaderWidgets{};
    std::array<QWidget*, 2> FPaneBoxes{};
    TCompareOverview* FOverview = nullptr;
    QSplitter* FSplitter = nullptr;
    QWidget* FCentral = nullptr;
    QLabel* FStatusLabel = nullptr;
    std::array<QToolButton*, 4> FKindButtons{}; // indexed by TChangeKind (0 unused)
    std::array<QAction*, 4> FKindActions{};     // the toolbar's actions of those buttons
    QList<QAction*> FActions;
    TCompareSide FActive = csSide2;
    bool FHorizontal = false;
    bool FSyncing = false;
    bool FFirstRowIsDifference = false;
    bool FNoDifferences = false;
    bool bShowingProgress = false;
    // Incremental search: on/off, the text, and the caret positions to go back to on Backspace.
    bool FIncSearch = false;
    QString FIncText;
    QList<int> IncSearchList;
    QString FSearchText;
};
