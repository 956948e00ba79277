// The compare window: two texts side by side (or one above the other), line-aligned, with their
// differences coloured, an overview strip, difference navigation, search, bookmarks, copy,
// recompare, swap and the HTML compare report.
//
// The window holds the commands and the arrangement and runs a comparison; its parts are their
// own widgets: the panes (compare_pane.h), the overview (compare_overview.h), the toolbar
// (compare_toolbar.h), and the search commands are TCompareFinder's.
//
// What it does not do: it does not align lines itself (TDiff and TCompareLayout do), edit the
// texts it shows, or pick the sources (TFrmCompareOpt and the main window's commands do).
#pragma once

#include "app/compare/compare_commands.h"
#include "app/compare/compare_run.h"
#include "app/compare/compare_search.h"
#include "core/compare/compare_rows.h"

#include <QMainWindow>
#include <QStringList>

#include <array>

class QAction;
class QSplitter;
class TCompareFinder;
class TCompareOverview;
class TComparePane;
class TCompareToolbar;
class TEditorControl;
class TLongOperation;
class TMainHost;
class TMemIniFile;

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
    TEditorControl* Pane(TCompareSide side) const;
    TComparePane* ComparePane(TCompareSide side) const { return FPanes[side]; }
    TCompareSide ActiveSide() const { return FActive; }
    void SetActiveSide(TCompareSide side);
    const TCompareLayout& Layout() const { return FLayout; }
    const QStringList& Lines(TCompareSide side) const { return side == csSide1 ? FLines1 : FLines2; }
    TCompareSource Source(TCompareSide side) const { return side == csSide1 ? FSource1 : FSource2; }
    QString HeaderMarkup(TCompareSide side) const { return FHeaders[side]; }
    QString StatusText() const;
    bool Horizontal() const { return FHorizontal; }
    void SetHorizontal(bool horizontal);
    bool IncrementalSearch() const;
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
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void CreateToolbar();
    // The toolbar's place and visibility, kept in the settings file between windows.
    void RestoreToolbarLayout();
    void StoreToolbarLayout(TMemIniFile& ini);
    void CreatePanes();
    void ArrangePanes();
    // Fills both panes with the rows of a comparison; operation, when given, lets Escape stop
    // the filling, which leaves the panes part-filled and returns false.
    bool Display(const TCompareLayout& layout, const QStringList& lines1, const QStringList& lines2,
                 TLongOperation* operation);
    void ShowRows();
    void UpdateCommandStates();
    void Jump(const TDiffJump& jump);
    void SelectRow(int row);
    void SetStatus(const QString& text);
    void PaneScrolled(TCompareSide side);
    void Zoom(TCompareSide side, int step);
    void OverviewClicked(int row);
    void ShowContextMenu(TCompareSide side, const QPoint& globalPos);
    void RevisionLinkClicked();
    void ShowFirstDifference();
    TComparePane* ActivePane() const { return FPanes[FActive]; }

    TMainHost& FHost;
    TCompareRun FRun;
    TCompareCommands FCommands;
    QStringList FLines1, FLines2;
    TCompareLayout FLayout;
    TCompareSummary FSummary;
    TCompareSource FSource1, FSource2;
    TCompareRunOptions FOptions;
    bool FSelection = false;
    bool FRevision = false;
    int FRevisionNumber = 0;
    std::array<QString, 2> FHeaders;
    std::array<TComparePane*, 2> FPanes{};
    TCompareFinder* FFinder = nullptr;
    TCompareOverview* FOverview = nullptr;
    TCompareToolbar* FToolbar = nullptr;
    QSplitter* FSplitter = nullptr;
    QWidget* FCentral = nullptr;
    TCompareSide FActive = csSide2;
    bool FHorizontal = false;
    bool FSyncing = false;
    bool FFirstRowIsDifference = false;
    bool FNoDifferences = false;
    bool bShowingProgress = false;
};
