/*
 * The compare window. It loads two sides through TCompareRun and shows the resulting
 * TCompareLayout in two TComparePane editors and a TCompareOverview strip. It runs navigation,
 * search (through TCompareFinder), bookmarks, copying and the HTML report. Execute is the one way
 * into a comparison. It takes over the sources, lines, headers and layout that Recompare,
 * SwapFiles and navigation reuse only after the new rows are displayed. PaneScrolled keeps both
 * panes level, with a flag against recursion. Instance reaches the latest window, and closing
 * saves its placement and toolbar layout to the settings file.
 */
#include "app/compare/frm_compare.h"

#include "app/compare/compare_colors.h"
#include "app/compare/compare_finder.h"
#include "app/compare/compare_overview.h"
#include "app/compare/compare_pane.h"
#include "app/compare/compare_toolbar.h"
#include "app/editor/editor_control.h"
#include "app/platform/safe_file.h"
#include "app/host/main_host.h"
#include "app/ui/help_viewer.h"
#include "app/ui/long_operation.h"
#include "app/ui/task_dialog.h"
#include "app/ui/window_placement.h"
#include "core/files/text_file.h"
#include "core/settings/form_position.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QMenu>
#include <QPointer>
#include <QSplitter>

#include <algorithm>

namespace {

// Set by each new window and cleared by the destructor; QPointer also turns null once the window
// is deleted, so Instance gives null rather than a deleted window.
QPointer<TFrmCompare> GCompareWindow;

// The settings section of the toolbar layout (a "Toolbars" section of the window's own) and
// the version of the layout it holds.
const QString ToolbarSection = QStringLiteral("ToolbarsFrmCompare");
const QString ToolbarLayoutKey = QStringLiteral("Layout");
constexpr int ToolbarLayoutVersion = 1;

TCompareSide Other(TCompareSide side)
{
    return side == csSide1 ? csSide2 : csSide1;
}

} // namespace

TFrmCompare* TFrmCompare::Instance()
{
    return GCompareWindow.data();
}

// Order matters: actions exist before the toolbar proxies them, panes exist before ArrangePanes
// places them, and the toolbar layout is restored only after the toolbar is built.
TFrmCompare::TFrmCompare(TMainHost& host)
    : QMainWindow(nullptr), FHost(host), FRun(host), FCommands(this, host.Commands())
{
    // Registers before anything else, replacing any earlier window in GCompareWindow.
    GCompareWindow = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FrmCompare"));
    setWindowTitle(QStringLiteral("Quillory Compare"));
    setWindowIcon(host.HostWindow()->windowIcon());
    // The orientation starts from the application options; Closing reports the current one when
    // the window closes.
    FHorizontal = host.AppOptions().HorizontalCompare;
    CreateActions();
    CreateToolbar();
    CreatePanes();
    ArrangePanes();
    SyncShortcuts();
    UpdateCommandStates();
    RestoreToolbarLayout();
    resize(1000, 680);
    TFormPosition position;
    if (ReadFormPosition(TMemIniFile(FHost.SettingsFileName()), QStringLiteral("FrmCompare"), &position))
        PlaceWindow(this, position, QSize(200, 150));
    else
        CentreWindowOver(this, host.HostWindow());
}

TFrmCompare::~TFrmCompare()
{
    // The pointer is cleared only if no newer window has taken it over.
    if (GCompareWindow == this)
        GCompareWindow = nullptr;
    // Qt deletes the child widgets after the window's own members are gone: nothing they still
    // signal may reach the window.
    for (TComparePane* pane : FPanes) {
        // Each editor is disconnected as well as its pane, because CaretMoved and KeyPressed are
        // connected on the editors themselves.
        pane->disconnect(this);
        pane->Editor()->disconnect(this);
    }
    FOverview->disconnect(this);
    FToolbar->disconnect(this);
    FFinder->disconnect(this);
}

void TFrmCompare::CreateActions()
{
    FCommands.Add("CmdCmpOpenFiles", [this] { OpenFiles(); });
    FCommands.Add("CmdCmpFirstDif", [this] { FirstDifference(); });
    FCommands.Add("CmdCmpPrevDif", [this] { PreviousDifference(); });
    FCommands.Add("CmdCmpNextDif", [this] { NextDifference(); });
    FCommands.Add("CmdCmpLastDif", [this] { LastDifference(); });
    FCommands.Add("CmdCmpReload", [this] { Recompare(); });
    FCommands.Add("CmdCmpCopy", [this] { CopySelection(); });
    FCommands.Add("CmdCmpSelectAll", [this] { SelectAll(); });
    FCommands.Add("CmdCmpFind", [this] { FindDialog(); });
    FCommands.Add("CmdCmpQuickFindForward", [this] { QuickFind(true); });
    FCommands.Add("CmdCmpQuickFindBackward", [this] { QuickFind(false); });
    // Its check mark is set from the finder's IncrementalSearchChanged signal, connected in
    // CreatePanes.
    FCommands.Add("CmdCmpIncSearch", [this] { ToggleIncrementalSearch(); })->setCheckable(true);
    FCommands.Add("CmdCmpGotoLine", [this] { GotoLine(); });
    FCommands.Add("CmdCmpToogleBookmark", [this] { ToggleBookmark(); });
    FCommands.Add("CmdCmpNextBookmark", [this] { NextBookmark(); });
    FCommands.Add("CmdCmpPrevBookmark", [this] { PreviousBookmark(); });
    FCommands.Add("CmdCmpClearBookmarks", [this] { ClearBookmarks(); });
    FCommands.Add("CmdCmpView", [this] { ToggleView(); });
    FCommands.Add("CmdSwapFiles", [this] { SwapFiles(); });
    FCommands.Add("CmdCmpHelp", [] { ShowHelp(QStringLiteral("FileCompare.htm")); });
    FCommands.Add("CmdCmpClose", [this] { CloseCommand(); });
    FCommands.Add("CmdCmpExport", [this] { ExportReport(); })->setText(QStringLiteral("E&xport Differences To HTML File"));
    // The application is closing (a comparison started from the close dialog): no new files.
    Action(QStringLiteral("CmdCmpOpenFiles"))->setVisible(!FHost.Exiting());
}

QAction* TFrmCompare::Action(const QString& name) const
{
    return FCommands.Action(name);
}

void TFrmCompare::SyncShortcuts()
{
    FCommands.SyncShortcuts();
}

void TFrmCompare::CreateToolbar()
{
    FToolbar = new TCompareToolbar(this);
    addToolBar(Qt::TopToolBarArea, FToolbar);
    // A hidden toolbar comes back through the panes' context menu.
    FToolbar->toggleViewAction()->setText(QStringLiteral("Show &Toolbar"));
    const std::pair<const char*, const char*> navigation[] = {
        {"CmdCmpFirstDif", "First"}, {"CmdCmpPrevDif", "Previous"}, {"CmdCmpNextDif", "Next"}, {"CmdCmpLastDif", "Last"}};
    for (const auto& [name, text] : navigation)
        FToolbar->AddCommand(Action(QLatin1String(name)), QLatin1String(text));
    FToolbar->addSeparator();
    FToolbar->AddKindButtons();
    // A kind button jumps forward to the next difference of that kind only.
    connect(FToolbar, &TCompareToolbar::KindClicked, this, [this](TChangeKind kind) { NextDifference(kind); });
    FToolbar->addSeparator();
    FToolbar->AddCommand(Action(QStringLiteral("CmdCmpReload")), QStringLiteral("Recompare"));
    FToolbar->addSeparator();
    FToolbar->AddCommand(Action(QStringLiteral("CmdCmpClose")), QStringLiteral("Close"));
    FToolbar->addSeparator();
    FToolbar->AddStatus();
}

void TFrmCompare::RestoreToolbarLayout()
{
    const TMemIniFile ini(FHost.SettingsFileName());
    // The layout is stored base64-encoded; a missing key decodes to an empty array and is skipped.
    const QByteArray layout = QByteArray::fromBase64(ini.ReadString(ToolbarSection, ToolbarLayoutKey, QString()).toLatin1());
    // A layout that cannot be read leaves the toolbar where it was made.
    if (!layout.isEmpty())
        restoreState(layout, ToolbarLayoutVersion);
}

void TFrmCompare::StoreToolbarLayout(TMemIniFile& ini)
{
    // saveState records the window's toolbar positions tagged with ToolbarLayoutVersion, and
    // restoreState rejects a layout saved under another version.
    const TIniSectionValues layout{ToolbarSection,
                                   {{ToolbarLayoutKey, QString::fromLatin1(saveState(ToolbarLayoutVersion).toBase64())}}};
    // The section is erased first so that no keys of an earlier layout remain next to the new one.
    ini.EraseSection(ToolbarSection);
    WriteToolbarLayout(ini, {layout});
    // The main window writes the toolbar sections it read at its start back when it saves its
    // settings; it must write this layout, not the one it found then.
    QList<TIniSectionValues>& remembered = FHost.MainState().ToolbarLayout;
    // Names are compared without case, so a remembered section spelt differently is replaced, not
    // duplicated.
    remembered.removeIf([](const TIniSectionValues& section) {
        return section.Name.compare(ToolbarSection, Qt::CaseInsensitive) == 0;
    });
    remembered.append(layout);
}

void TFrmCompare::CreatePanes()
{
    FCentral = new QWidget(this);
    setCentralWidget(FCentral);
    FOverview = new TCompareOverview(FCentral);
    connect(FOverview, &TCompareOverview::RowClicked, this, &TFrmCompare::OverviewClicked);
    FSplitter = new QSplitter(FCentral);
    FSplitter->setChildrenCollapsible(false);
    // Each lambda captures side by value, so every pane's signals report their own side.
    for (TCompareSide side : {csSide1, csSide2}) {
        auto* pane = new TComparePane(side, FSplitter);
        FPanes[side] = pane;
        connect(pane, &TComparePane::LinkActivated, this, [this] { RevisionLinkClicked(); });
        connect(pane, &TComparePane::Scrolled, this, [this, side] { PaneScrolled(side); });
        connect(pane, &TComparePane::Activated, this, [this, side] {
            if (FActive != side)
                SetActiveSide(side);
        });
        connect(pane, &TComparePane::ContextMenuRequested, this,
                [this, side](const QPoint& globalPos) { ShowContextMenu(side, globalPos); });
        // Any click in a pane clears the status and ends an incremental search.
        connect(pane, &TComparePane::MousePressed, this, [this] {
            SetStatus(QString());
            if (IncrementalSearch())
                ToggleIncrementalSearch();
        });
        connect(pane, &TComparePane::WordSelected, this, [this, side] { FFinder->HighlightWord(side); });
        // FFinder is only created after this loop; the check skips caret moves signalled before it
        // exists.
        connect(pane->Editor(), &TEditorControl::CaretMoved, this, [this, side] {
            if (FFinder)
                FFinder->CaretMoved(side);
        });
        connect(pane, &TComparePane::ZoomRequested, this, [this, side](int step) { Zoom(side, step); });
    }
    FFinder = new TCompareFinder(FHost, FPanes, this);
    connect(FFinder, &TCompareFinder::StatusChanged, this, &TFrmCompare::SetStatus);
    connect(FFinder, &TCompareFinder::ViewMoved, this, &TFrmCompare::PaneScrolled);
    connect(FFinder, &TCompareFinder::IncrementalSearchChanged, this,
            [this](bool on) { Action(QStringLiteral("CmdCmpIncSearch"))->setChecked(on); });
    // Direct connection: the handler sets handled through a reference, which reaches the sender
    // only if the slot runs inside the emit call.
    for (TComparePane* pane : FPanes)
        connect(pane->Editor(), &TEditorControl::KeyPressed, this,
                [this, side = pane->Side()](QKeyEvent* event, bool& handled) { FFinder->PaneKey(side, event, handled); },
                Qt::DirectConnection);
    const TCompareKindColors colors = TCompareKindColors::FromOptions(FHost.AppOptions());
    for (TComparePane* pane : FPanes)
        pane->ApplyDisplay(FHost.EditorOptions(), colors);
    // The overview follows side 2's editor, the same pane OverviewClicked moves.
    FOverview->SetView(FPanes[csSide2]->Editor());
    SetActiveSide(csSide2);
}

void TFrmCompare::ArrangePanes()
{
    // Side 2 is the left (or upper) pane.
    FSplitter->setOrientation(FHorizontal ? Qt::Vertical : Qt::Horizontal);
    FSplitter->insertWidget(0, FPanes[csSide2]);
    FSplitter->insertWidget(1, FPanes[csSide1]);
    // Also runs on a view switch: insertWidget moves panes already in the splitter. max(1, ...)
    // keeps both sizes positive while the splitter has no size yet.
    const int total = FHorizontal ? FSplitter->height() : FSplitter->width();
    FSplitter->setSizes({std::max(1, total / 2), std::max(1, total / 2)});
    // The old layout is deleted first, because a widget that already has a layout does not take a
    // new one.
    delete FCentral->layout();
    auto* row = new QHBoxLayout(FCentral);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    if (FHost.AppOptions().CompareOverviewLeft) {
        row->addWidget(FOverview);
        row->addWidget(FSplitter, 1);
    } else {
        row->addWidget(FSplitter, 1);
        row->addWidget(FOverview);
    }
    if (QAction* view = Action(QStringLiteral("CmdCmpView")))
        view->setText(FHorizontal ? QStringLiteral("&View Vertical") : QStringLiteral("&View Horizontal"));
}

void TFrmCompare::SetHorizontal(bool horizontal)
{
    if (horizontal == FHorizontal)
        return;
    FHorizontal = horizontal;
    ArrangePanes();
}

void TFrmCompare::ToggleView()
{
    SetHorizontal(!FHorizontal);
}

void TFrmCompare::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Sizes set before showing rest on a splitter not yet laid out; they are split again once it
    // has its real size.
    const int total = FHorizontal ? FSplitter->height() : FSplitter->width();
    FSplitter->setSizes({total / 2, total / 2});
}

// ---- running a comparison ------------------------------------------------------------------------

bool TFrmCompare::Execute(const TCompareSource& source1, const TCompareSource& source2,
                          const TCompareRunOptions& options, bool selection, bool revision, int revisionNumber,
                          bool refresh)
{
    // Runs in stages: load both sides, diff, display rows, then commit state. True only when
    // differences are shown. False on a read error, a cancel or no differences; in the last case a
    // refresh still displays and commits the now-equal texts.
    SetStatus(QString());
    QStringList lines[2];
    QString headers[2], error;
    const TCompareSource* sources[] = {&source1, &source2};
    for (int i = 0; i < 2; ++i) {
        const TCompareSource& source = *sources[i];
        // The first side that cannot be read stops the run before anything changes; a file side's
        // message names the file and shows the loader's error as detail.
        if (!FRun.LoadSide(source, selection, font(), lines[i], headers[i], &error)) {
            const QString name = source.Kind == TCompareSource::skFile ? source.FileName : QString();
            TDialogService::ShowMessage(tiError,
                                        name.isEmpty() ? error : QStringLiteral("The file \"%1\" could not be read").arg(name),
                                        name.isEmpty() ? QString() : error, isVisible() ? this : FHost.HostWindow());
            return false;
        }
    }

    // More than 10000 lines on either side turns on the host's progress display; exactly 10000
    // does not.
    const bool big = lines[0].size() > 10000 || lines[1].size() > 10000;
    TLongOperation operation(isVisible() ? this : FHost.HostWindow());
    if (big) {
        FHost.ShowProgress(true, QStringLiteral("Comparing ..."), true, 0);
        bShowingProgress = true;
    }
    // Every exit after the progress display starts must end it; bShowingProgress records whether
    // it started.
    const auto stopProgress = [this] {
        if (bShowingProgress)
            FHost.ShowProgress(false);
        bShowingProgress = false;
    };
    const auto cancelled = [&] {
        stopProgress();
        FHost.SetStatusText(QStringLiteral(" Comparison cancelled"));
        return false;
    };
    TCompareLayout layout;
    if (!FRun.Compare(lines[0], lines[1], options, operation, layout))
        return cancelled();

    const TCompareSummary summary = TCompareSummary::FromStats(layout.Stats());
    // A first comparison without differences ends here, before any pane changes, with only a
    // caption and a message; a refresh goes on so the panes show the equal texts.
    if (summary.Differences() == 0 && !refresh) {
        stopProgress();
        setWindowTitle(summary.Caption());
        TDialogService::ShowMessage(tiInformation, QStringLiteral("No differences found"), QString(),
                                    isVisible() ? this : FHost.HostWindow());
        return false;
    }
    if (bShowingProgress)
        FHost.ShowProgress(true, QStringLiteral("Comparing ..."), false, 2 * layout.RowCount());
    if (!Display(layout, lines[0], lines[1], &operation)) {
        // What the window showed before stays: a window being made is not shown at all.
        if (refresh)
            Display(FLayout, FLines1, FLines2, nullptr);
        return cancelled();
    }

    // Committed only after a successful display, so a cancelled Recompare or SwapFiles keeps the
    // previous sources and lines for the next try.
    FSource1 = source1;
    FSource2 = source2;
    FOptions = options;
    FSelection = selection;
    FRevision = revision;
    FRevisionNumber = revisionNumber;
    FLines1 = std::move(lines[0]);
    FLines2 = std::move(lines[1]);
    FHeaders = {headers[0], headers[1]};
    if (revision)
        FHeaders[csSide1] = RevisionHeaderMarkup(revisionNumber);
    for (TCompareSide side : {csSide1, csSide2})
        FPanes[side]->SetHeaderMarkup(FHeaders[side]);
    FLayout = std::move(layout);
    FSummary = summary;
    FNoDifferences = FSummary.Differences() == 0;
    // Kept for ShowFirstDifference: a difference in row 0 is selected directly, because a search
    // from the caret at row 0 would look past it.
    FFirstRowIsDifference = FLayout.Kind(0) != ckNone;
    setWindowTitle(FSummary.Caption());
    ShowRows();
    // The progress display stays up through ShowRows and ends only after it.
    stopProgress();
    UpdateCommandStates();
    if (FNoDifferences) {
        TDialogService::ShowMessage(tiInformation, QStringLiteral("No differences found"), QString(), this);
        return false;
    }
    if (!refresh)
        QMetaObject::invokeMethod(this, [this] { ShowFirstDifference(); }, Qt::QueuedConnection);
    return true;
}

bool TFrmCompare::Display(const TCompareLayout& layout, const QStringList& lines1, const QStringList& lines2,
                          TLongOperation* operation)
{
    const TCompareKindColors colors = TCompareKindColors::FromOptions(FHost.AppOptions());
    // Every 100 rows filled (of both panes together) move the progress display and let the
    // window paint and Escape through.
    int filled = 0;
    // Both panes call rowFilled once per row and share the counter, so with 150 rows the progress
    // moves at 100, 200 and 300. Without an operation, as when the old rows are shown again,
    // nothing is polled and the fill cannot be cancelled.
    const auto rowFilled = [this, &filled, operation] {
        if (++filled % 100 != 0 || !operation)
            return true;
        if (bShowingProgress)
            FHost.UpdateProgress(filled);
        return operation->KeepGoing();
    };
    // && skips side 2 once side 1's fill is cancelled.
    return FPanes[csSide1]->ShowRows(layout, lines1, colors, rowFilled)
           && FPanes[csSide2]->ShowRows(layout, lines2, colors, rowFilled);
}

void TFrmCompare::ShowRows()
{
    const std::pair<TChangeKind, QString> texts[] = {
        {ckAdd, FSummary.AddedButtonText()}, {ckModify, FSummary.ModifiedButtonText()}, {ckDelete, FSummary.DeletedButtonText()}};
    for (const auto& [kind, text] : texts) {
        const int count = kind == ckAdd ? FSummary.Adds : kind == ckModify ? FSummary.Modifies : FSummary.Deletes;
        // A kind's button is shown only when its count is above zero.
        FToolbar->SetKindButton(kind, text, KindColor(kind), count > 0);
    }
    // Indexed by TChangeKind; ckNone gets the editor's base colour, so unchanged rows in the
    // overview match the panes' background.
    std::array<QColor, 4> colors;
    for (TChangeKind kind : {ckNone, ckAdd, ckModify, ckDelete})
        colors[kind] = KindColor(kind);
    FOverview->ShowLayout(FLayout, colors);
}

QColor TFrmCompare::KindColor(TChangeKind kind) const
{
    if (kind == ckNone)
        return FPanes[csSide1]->Editor()->palette().color(QPalette::Base);
    return TCompareKindColors::FromOptions(FHost.AppOptions()).Back[kind];
}

QString TFrmCompare::ButtonText(TChangeKind kind) const
{
    return FToolbar->KindButtonText(kind);
}

bool TFrmCompare::ButtonVisible(TChangeKind kind) const
{
    return FToolbar->KindButtonVisible(kind);
}

int TFrmCompare::GutterNumber(TCompareSide side, int row) const
{
    return FLayout.LineNumber(side, row);
}

void TFrmCompare::UpdateCommandStates()
{
    // Navigation needs differences and at least one row; bookmark commands follow only the active
    // pane's bookmarks, which is why SetActiveSide refreshes these states.
    const bool differences = !FNoDifferences && FLayout.RowCount() > 0;
    for (const char* name : {"CmdCmpFirstDif", "CmdCmpPrevDif", "CmdCmpNextDif", "CmdCmpLastDif"})
        Action(QLatin1String(name))->setEnabled(differences);
    FToolbar->SetKindButtonsEnabled(differences);
    const bool marks = ActivePane()->HasBookmarks();
    for (const char* name : {"CmdCmpNextBookmark", "CmdCmpPrevBookmark", "CmdCmpClearBookmarks"})
        Action(QLatin1String(name))->setEnabled(marks);
    // Matches the early return in SwapFiles: a revision comparison is not swapped.
    Action(QStringLiteral("CmdSwapFiles"))->setEnabled(!FRevision);
}

void TFrmCompare::ShowFirstDifference()
{
    if (!isVisible())
        return;
    raise();
    activateWindow();
    FOverview->Rebuild();
    ActivePane()->Editor()->setFocus();
    if (FFirstRowIsDifference)
        SelectRow(0);
    else
        NextDifference();
}

// ---- the panes -------------------------------------------------------------------------------------

TEditorControl* TFrmCompare::Pane(TCompareSide side) const
{
    return FPanes[side]->Editor();
}

void TFrmCompare::SetActiveSide(TCompareSide side)
{
    FActive = side;
    FPanes[side]->SetActive(true);
    FPanes[Other(side)]->SetActive(false);
    FFinder->ClearHighlights();
    // UpdateCommandStates looks actions up by name, so it is skipped while no command is
    // registered.
    if (!FCommands.IsEmpty())
        UpdateCommandStates();
}

int TFrmCompare::CaretRow() const
{
    return ActivePane()->Editor()->CaretParagraph();
}

void TFrmCompare::PaneScrolled(TCompareSide side)
{
    // FSyncing stops recursion: moving the other pane emits its own Scrolled, which would
    // otherwise sync back. Only values that differ are set.
    if (FSyncing)
        return;
    FSyncing = true;
    TEditorControl* from = Pane(side);
    TEditorControl* to = Pane(Other(side));
    if (to->FirstVisibleLine() != from->FirstVisibleLine())
        to->SetFirstVisibleLine(from->FirstVisibleLine());
    if (to->HorizontalOffset() != from->HorizontalOffset())
        to->SetHorizontalOffset(from->HorizontalOffset());
    FSyncing = false;
    // Gutters and overview are refreshed even when neither pane moved.
    FPanes[csSide1]->UpdateGutter();
    FPanes[csSide2]->UpdateGutter();
    FOverview->update();
}

void TFrmCompare::Zoom(TCompareSide side, int step)
{
    // Zooming one pane zooms both, so that their rows stay level.
    const int size = std::clamp(Pane(side)->FontSize() + step, 4, 72);
    // A size change moves the other pane's top line, so it is saved and restored, and the sync
    // then runs from that pane to level the zoomed one.
    const int top = Pane(Other(side))->FirstVisibleLine();
    for (TComparePane* pane : FPanes)
        pane->SetFontSize(size);
    Pane(Other(side))->SetFirstVisibleLine(top);
    PaneScrolled(Other(side));
}

void TFrmCompare::OverviewClicked(int row)
{
    TEditorControl* pane = Pane(csSide2);
    pane->SetCaret(row, 0);
    // Centres the clicked row: with 40 lines on screen, row 100 puts row 80 at the top; max keeps
    // rows near the start from scrolling above 0.
    pane->SetFirstVisibleLine(std::max(0, row - pane->LinesOnScreen() / 2));
    SetActiveSide(csSide2);
    pane->setFocus();
}

void TFrmCompare::ShowContextMenu(TCompareSide side, const QPoint& globalPos)
{
    if (FActive != side)
        SetActiveSide(side);
    QMenu menu(this);
    FCommands.FillContextMenu(menu, FToolbar->toggleViewAction());
    menu.exec(globalPos);
}

void TFrmCompare::SetStatus(const QString& text)
{
    if (FToolbar)
        FToolbar->SetStatus(text);
}

QString TFrmCompare::StatusText() const
{
    return FToolbar->Status();
}

// ---- navigation ----------------------------------------------------------------------------------

void TFrmCompare::SelectRow(int row)
{
    // Rows out of range, including any row of an empty layout, are ignored.
    if (row < 0 || row >= FLayout.RowCount())
        return;
    // The active pane selects the row; the other pane only moves its caret there and then follows
    // the scroll.
    ActivePane()->SelectRow(row);
    Pane(Other(FActive))->SetCaret(row, 0);
    PaneScrolled(FActive);
}

void TFrmCompare::Jump(const TDiffJump& jump)
{
    // A negative row means there is no target; only the message is shown.
    if (jump.Row >= 0) {
        if (jump.Select) {
            SelectRow(jump.Row);
        } else {
            Pane(FActive)->SetCaret(jump.Row, 0);
            Pane(FActive)->CenterCaret();
            PaneScrolled(FActive);
        }
    }
    SetStatus(jump.Message);
}

void TFrmCompare::NextDifference(TChangeKind only)
{
    SetStatus(QString());
    // The search starts from the active pane's caret row and wraps only when the option is set;
    // only limits it to one kind.
    Jump(FLayout.NextDifference(CaretRow(), only, FHost.AppOptions().CompareWrapSearchs));
}

void TFrmCompare::PreviousDifference(TChangeKind only)
{
    SetStatus(QString());
    Jump(FLayout.PreviousDifference(CaretRow(), only, FHost.AppOptions().CompareWrapSearchs));
}

void TFrmCompare::FirstDifference()
{
    SetStatus(QString());
    Jump(FLayout.FirstDifference());
}

void TFrmCompare::LastDifference()
{
    SetStatus(QString());
    Jump(FLayout.LastDifference());
}

// ---- recompare, swap, copy -----------------------------------------------------------------------

void TFrmCompare::Recompare()
{
    // Each document side must still be open; the first closed one clears its pane and stops before
    // any comparison.
    for (const TCompareSource& source : {FSource1, FSource2}) {
        if (source.Kind == TCompareSource::skDocument && !FHost.FrameByHandle(source.Handle)) {
            TDialogService::ShowMessage(tiWarning, QStringLiteral("The internal document has been closed"), QString(), this);
            FPanes[source == FSource1 ? csSide1 : csSide2]->Clear();
            return;
        }
    }
    // Top line and caret offset are taken before the refresh and put back after it, so the view
    // stays where it was while the rows are rebuilt.
    TEditorControl* pane = Pane(FActive);
    const int top = pane->FirstVisibleLine();
    const int caret = pane->CaretPosition();
    Execute(FSource1, FSource2, FOptions, FSelection, FRevision, FRevisionNumber, true);
    pane->SetCaretPosition(caret);
    pane->SetFirstVisibleLine(top);
    PaneScrolled(FActive);
}

void TFrmCompare::SwapFiles()
{
    if (FRevision)
        return;
    // Copies: Execute takes the sources over only once the swapped comparison is shown.
    const TCompareSource side1 = FSource2, side2 = FSource1;
    Execute(side1, side2, FOptions, FSelection, FRevision, FRevisionNumber, true);
}

void TFrmCompare::CopySelection()
{
    TEditorControl* pane = Pane(FActive);
    QString text;
    if (pane->HasSelection()) {
        // Both ends of the selection are turned into a row and a column, and the layout rebuilds
        // the text from the side's own lines, leaving out placeholder rows.
        const int start = pane->SelStart(), end = start + pane->SelLength();
        const int startRow = pane->ParagraphFromPosition(start), endRow = pane->ParagraphFromPosition(end);
        text = FLayout.TextWithoutPlaceholders(FActive, Lines(FActive), startRow, start - pane->ParagraphStart(startRow),
                                               endRow, end - pane->ParagraphStart(endRow));
    } else if (FHost.EditorOptions().CopyCutNoSelection) {
        const int row = pane->CaretParagraph();
        if (row < 0 || FLayout.Row(row).IsPlaceholder(FActive))
            return;
        text = Lines(FActive).value(FLayout.Row(row).Line(FActive)) + QLatin1Char('\n');
    } else {
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}

void TFrmCompare::SelectAll()
{
    Pane(FActive)->SelectAll();
}

// ---- search ----------------------------------------------------------------------------------------

bool TFrmCompare::SearchPane(const TCompareSearch& search)
{
    return FFinder->Search(FActive, search);
}

void TFrmCompare::QuickFind(bool forward)
{
    FFinder->QuickFind(FActive, forward);
}

void TFrmCompare::FindDialog()
{
    FFinder->FindDialog(FActive);
}

void TFrmCompare::ToggleIncrementalSearch()
{
    FFinder->ToggleIncrementalSearch();
}

bool TFrmCompare::IncrementalSearch() const
{
    return FFinder->IncrementalSearch();
}

// ---- go to line, bookmarks ---------------------------------------------------------------------------

void TFrmCompare::GotoLine()
{
    // The prompt's upper bound is the side's line count plus one, for example (1-501) for 500
    // lines.
    const int n = FLayout.LineCount(FActive) + 1;
    QString answer;
    if (!TDialogService::InputQuery(QStringLiteral("Go to line"),
                                    QStringLiteral("Line Number ") + QStringLiteral("(1-") + QString::number(n) + QStringLiteral(")")
                                        + QStringLiteral(":"),
                                    answer, this))
        return;
    bool ok = false;
    // Text that is not a number is dropped without a message.
    const int line = answer.trimmed().toInt(&ok);
    if (ok)
        GotoLineNumber(line);
}

void TFrmCompare::GotoLineNumber(int line)
{
    const int row = FLayout.RowOfLine(FActive, line);
    // A negative row means the number has no row on this side.
    if (row < 0)
        return;
    Pane(FActive)->SetCaret(row, 0);
    Pane(FActive)->CenterCaret();
    PaneScrolled(FActive);
}

void TFrmCompare::ToggleBookmark()
{
    ActivePane()->ToggleBookmark();
    UpdateCommandStates();
}

void TFrmCompare::NextBookmark()
{
    if (ActivePane()->NextBookmark())
        PaneScrolled(FActive);
}

void TFrmCompare::PreviousBookmark()
{
    if (ActivePane()->PreviousBookmark())
        PaneScrolled(FActive);
}

void TFrmCompare::ClearBookmarks()
{
    ActivePane()->ClearBookmarks();
    UpdateCommandStates();
}

// ---- report, closing -------------------------------------------------------------------------------------

bool TFrmCompare::WriteReport(const QString& fileName, QString* error) const
{
    // The report takes its colours from the options, not from the panes, and each pane's rows as
    // HTML.
    const TAppOptions& a = FHost.AppOptions();
    TCompareReport report;
    report.Summary = FSummary;
    report.Colors.AddBack = a.AddBackColor;
    report.Colors.ModBack = a.ModBackColor;
    report.Colors.DelBack = a.DelBackColor;
    report.Header1 = FHeaders[csSide1];
    report.Header2 = FHeaders[csSide2];
    const TCompareKindColors colors = TCompareKindColors::FromOptions(a);
    report.PaneHtml1 = FPanes[csSide1]->ReportHtml(colors);
    report.PaneHtml2 = FPanes[csSide2]->ReportHtml(colors);
    const QDateTime now = QDateTime::currentDateTime();
    // The stamp follows the user's locale: a short date, then the long time format.
    report.Stamp = QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                   + QLocale().toString(now.time(), QLocale::LongFormat);
    // The text is written as UTF-8; on failure WriteFileSafely sets error for the caller's
    // message.
    return WriteFileSafely(fileName, CompareReportText(report).toUtf8(), error);
}

void TFrmCompare::ExportReport()
{
    TFileDialogInfo spec;
    spec.Title = QStringLiteral("Export Differences To HTML File");
    spec.Save = true;
    spec.FileName = QStringLiteral("Compare.htm");
    spec.Filters = {QStringLiteral("HTML Files (*.htm *.html)"), QStringLiteral("All Files (*)")};
    spec.DefaultSuffix = QStringLiteral("htm");
    const TFileDialogResult chosen = TDialogService::AskFile(spec, this);
    // A cancelled dialog or an empty choice writes nothing.
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return;
    QString error;
    if (!WriteReport(chosen.Files.first(), &error))
        TDialogService::ShowMessage(tiError, QStringLiteral("The file \"%1\" could not be written").arg(chosen.Files.first()),
                                    error, this);
}

void TFrmCompare::RevisionLinkClicked()
{
    // The file history dialog picks another revision; the comparison then runs again with it.
}

void TFrmCompare::OpenFiles()
{
    // close runs closeEvent, which saves the position, and the window, deleted later through
    // WA_DeleteOnClose, still exists to emit the signal.
    close();
    Q_EMIT OpenFilesRequested();
}

void TFrmCompare::CloseCommand()
{
    // When another window, such as a dialog, is active, that window is closed instead of this one.
    QWidget* active = QApplication::activeWindow();
    if (!active || active == this)
        close();
    else
        active->close();
}

void TFrmCompare::closeEvent(QCloseEvent* event)
{
    TMemIniFile ini(FHost.SettingsFileName());
    // normalGeometry keeps the restored size of a maximised window; when it is invalid, the
    // current geometry is used instead.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    WriteFormPosition(ini, QStringLiteral("FrmCompare"),
                      {normal.left(), normal.top(), normal.width(), normal.height(),
                       isMaximized() ? TFormPosition::wsMaximized : TFormPosition::wsNormal});
    StoreToolbarLayout(ini);
    ini.UpdateFile();
    // Closing reports the orientation the window ends with.
    Q_EMIT Closing(FHorizontal);
    QMainWindow::closeEvent(event);
}
