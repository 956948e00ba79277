/*
 * Presents one document's function list as a two-column table (1-based line and name), with a
 * filter box, two exclusive sort toggles and a context menu, and moves the editor caret to the
 * chosen entry. TFunctionsModel reads its rows live from TFrameFunctions: each value in ProcList()
 * is an index into Entries(), and only the row count is cached, so Reset must run whenever the
 * list changes. TFrmFunctions::SetFunctions subscribes to the new list's ListChanged, pushes the
 * panel's own filter text into that list, and then rebuilds through Refresh. Refresh keeps the
 * selected paragraph selected and emits the new caption. Key presses in both the filter box and
 * the tree go through eventFilter.
 */
#include "app/navigation/frm_functions.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/navigation/frame_functions.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

void TFunctionsModel::SetFunctions(TFrameFunctions* functions)
{
    FFunctions = functions;
    // Any attached view re-queries rowCount and data after this. A null list gives zero rows.
    Reset();
}

void TFunctionsModel::Reset()
{
    beginResetModel();
    // FRows is a snapshot taken here. data and ParagraphOf still check it against the live
    // ProcList size, so a list that shrinks before the next Reset cannot be indexed past its end.
    FRows = FFunctions ? int(FFunctions->List().ProcList().size()) : 0;
    endResetModel();
}

int TFunctionsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : FRows;
}

int TFunctionsModel::columnCount(const QModelIndex& parent) const
{
    // Column 0 holds the line and column 1 holds the name. headerData labels them in the same
    // order.
    return parent.isValid() ? 0 : 2;
}

int TFunctionsModel::ParagraphOf(int row) const
{
    if (!FFunctions || row < 0 || row >= FRows)
        return -1;
    const TFunctionList& list = FFunctions->List();
    const std::vector<int>& shown = list.ProcList();
    if (row >= int(shown.size()))
        return -1;
    // The row picks a position in ProcList, and that value picks the entry. For example, with
    // ProcList {4, 1}, row 1 gives Entries()[1].Paragraph.
    return list.Entries()[std::size_t(shown[std::size_t(row)])].Paragraph;
}

QVariant TFunctionsModel::data(const QModelIndex& index, int role) const
{
    if (!FFunctions || !index.isValid() || index.row() >= FRows)
        return {};
    const TFunctionList& list = FFunctions->List();
    const std::vector<int>& shown = list.ProcList();
    if (index.row() >= int(shown.size()))
        return {};
    const TFunctionEntry& entry = list.Entries()[std::size_t(shown[std::size_t(index.row())])];
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? QVariant(entry.Paragraph + 1) : QVariant(entry.FunctionName);
    if (role == Qt::ToolTipRole && index.column() == 1)
        return entry.LineText.trimmed();
    return {};
}

QVariant TFunctionsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Line") : QStringLiteral("Name");
}

TFrmFunctions::TFrmFunctions(TMainHost& host, QWidget* parent)
    : QWidget(parent), FHost(host), FModel(new TFunctionsModel(this)), FList(new QTreeView(this)),
      FFilter(new QLineEdit(this)), FSortLine(new QToolButton(this)), FSortContent(new QToolButton(this)),
      FMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("FrmFunctions"));
    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    FSortLine->setText(QStringLiteral("Sort by line"));
    FSortLine->setToolTip(QStringLiteral("Sort by line number"));
    FSortLine->setCheckable(true);
    FSortLine->setChecked(true);
    FSortContent->setText(QStringLiteral("Sort by line content"));
    FSortContent->setToolTip(QStringLiteral("Sort by line content"));
    FSortContent->setCheckable(true);
    FSortLine->setIcon(QIcon::fromTheme(QStringLiteral("view-sort-ascending")));
    FSortContent->setIcon(QIcon::fromTheme(QStringLiteral("view-sort-descending")));
    bar->addWidget(FSortLine);
    bar->addWidget(FSortContent);
    FFilter->setPlaceholderText(QStringLiteral("Filter"));
    FFilter->setClearButtonEnabled(true);
    // The Find Functions button exists only when the host has commands and holds that command,
    // whose icon it borrows. Clicking it only emits FindFunctionsRequested.
    if (QAction* find = FHost.Commands() ? FHost.Commands()->Action(u"CmdListFunctionsSections") : nullptr) {
        QAction* open = bar->addAction(find->icon(), QStringLiteral("Find Functions..."));
        connect(open, &QAction::triggered, this, &TFrmFunctions::FindFunctionsRequested);
    }

    FList->setModel(FModel);
    FList->setRootIsDecorated(false);
    FList->setUniformRowHeights(true);
    FList->setAllColumnsShowFocus(true);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->header()->setStretchLastSection(true);
    FList->setColumnWidth(0, 64);
    // The menu opens where the tree reports the click, after mapping the viewport point to global
    // coordinates.
    FList->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // The filter box has a row of its own: in a narrow dock it would drop off the toolbar.
    layout->addWidget(FFilter);
    layout->addWidget(FList, 1);

    FMenu->addAction(QStringLiteral("&Jump To"), this, &TFrmFunctions::JumpTo);
    FMenu->addAction(QStringLiteral("&Select"), this, &TFrmFunctions::SelectIt);
    FMenu->addAction(QStringLiteral("&Bookmark It"), this, &TFrmFunctions::BookmarkIt);
    FMenu->addSeparator();
    FMenu->addAction(QStringLiteral("&Filter"), this, [this] { FFilter->setFocus(Qt::OtherFocusReason); });
    FMenu->addAction(QStringLiteral("Clear Filte&r"), this, [this] { FFilter->clear(); });
    FMenu->addSeparator();
    FMenu->addAction(QStringLiteral("Sort By &Line Number"), this, [this] { SetSort(false); });
    FMenu->addAction(QStringLiteral("Sort By Line &Content"), this, [this] { SetSort(true); });

    connect(FList, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& pos) { FMenu->popup(FList->viewport()->mapToGlobal(pos)); });
    connect(FList, &QTreeView::doubleClicked, this, [this] { JumpTo(); });
    connect(FFilter, &QLineEdit::textChanged, this, &TFrmFunctions::FilterEdited);
    connect(FSortLine, &QToolButton::clicked, this, [this] { SetSort(false); });
    connect(FSortContent, &QToolButton::clicked, this, [this] { SetSort(true); });
    // Both children are filtered so eventFilter sees their key presses before they do.
    FFilter->installEventFilter(this);
    FList->installEventFilter(this);
    // Giving focus to the panel gives it to the tree.
    setFocusProxy(FList);
}

void TFrmFunctions::SetFunctions(TFrameFunctions* functions)
{
    if (functions != FFunctions) {
        // Connections are changed only when a different list arrives. Calling again with the same
        // list only reapplies the filter and resyncs the buttons.
        disconnect(FListConnection);
        FFunctions = functions;
        if (functions)
            FListConnection = connect(functions, &TFrameFunctions::ListChanged, this, &TFrmFunctions::Refresh);
    }
    if (FFunctions) {
        // The filter box belongs to the panel: every document shown is filtered by its text.
        FFunctions->List().SetFilter(FFilter->text());
        // Each list keeps its own sort kind, so the buttons are set from the list rather than kept
        // from the previous document.
        const bool byContent = FFunctions->List().SortKind() == SkLineContent;
        FSortLine->setChecked(!byContent);
        FSortContent->setChecked(byContent);
    }
    // The model is pointed at the list only after the filter is applied, so Reset counts the
    // filtered rows.
    FModel->SetFunctions(FFunctions);
    Refresh();
}

void TFrmFunctions::Refresh()
{
    // The selection is saved as a paragraph, not a row, because the reset invalidates indices and
    // rows may move. If that paragraph is no longer shown, nothing stays current.
    const int paragraph = SelectedParagraph();
    FModel->Reset();
    // Keep the selected function selected where it is still shown.
    if (paragraph >= 0)
        for (int row = 0; row < FModel->rowCount(); ++row)
            if (FModel->ParagraphOf(row) == paragraph) {
                FList->setCurrentIndex(FModel->index(row, 0));
                break;
            }
    // Emitted on every refresh, even when the count is unchanged.
    Q_EMIT CaptionChanged(Caption());
}

int TFrmFunctions::RowCount() const
{
    return FModel->rowCount();
}

QString TFrmFunctions::Caption() const
{
    const int count = RowCount();
    // For example, 3 rows give "Functions (3)", while 0 rows give plain "Functions".
    return count > 0 ? QStringLiteral("Functions (%1)").arg(count) : QStringLiteral("Functions");
}

void TFrmFunctions::FilterEdited(const QString& text)
{
    // A refresh happens only when SetFilter returns true. Without a list the text is still kept in
    // the box, and SetFunctions applies it later.
    if (FFunctions && FFunctions->List().SetFilter(text))
        Refresh();
}

void TFrmFunctions::SetSort(bool byContent)
{
    // The buttons are set even without a list, so they always act as a pair with exactly one
    // checked.
    FSortLine->setChecked(!byContent);
    FSortContent->setChecked(byContent);
    if (!FFunctions)
        return;
    FFunctions->List().SetSortKind(byContent ? SkLineContent : SkLineNumber);
    Refresh();
}

int TFrmFunctions::SelectedParagraph() const
{
    const QModelIndex current = FList->currentIndex();
    // A tree with no current row yields -1, which the menu commands treat as "nothing selected".
    return current.isValid() ? FModel->ParagraphOf(current.row()) : -1;
}

void TFrmFunctions::FocusEditor()
{
    if (FFunctions)
        FFunctions->Frame()->Editor()->setFocus(Qt::OtherFocusReason);
}

void TFrmFunctions::JumpTo()
{
    const int paragraph = SelectedParagraph();
    // The list can lag behind edits, so a paragraph beyond the editor's current count is ignored
    // rather than handed to SetCaret.
    if (!FFunctions || paragraph < 0)
        return;
    TFrmEditor* frame = FFunctions->Frame();
    TEditorControl* editor = frame->Editor();
    if (paragraph >= editor->ParagraphCount())
        return;
    // The location is recorded both before and after the caret moves, so the navigation history
    // holds the place left and the place reached.
    frame->AddNavigationLocation();
    editor->SetCaret(paragraph, 0);
    frame->AddNavigationLocation();
    editor->ScrollCaretIntoView();
    // The frame is activated before its editor is focused, so focus lands in the frame the host
    // now shows.
    FHost.ActivateFrame(frame);
    FocusEditor();
}

void TFrmFunctions::SelectIt()
{
    if (SelectedParagraph() < 0)
        return;
    // The caret is moved onto the function first, because CmdSelectFunctionExecute selects the
    // entry at or before the caret paragraph.
    JumpTo();
    Q_EMIT SelectFunctionRequested();
}

void TFrmFunctions::BookmarkIt()
{
    const int paragraph = SelectedParagraph();
    // Toggles, so choosing it twice removes the bookmark again.
    if (FFunctions && paragraph >= 0)
        FFunctions->Frame()->ToggleBookmark(paragraph);
}

bool TFrmFunctions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == FFilter) {
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            const int rows = FModel->rowCount();
            // With an empty list, the arrow keys are still swallowed so the line edit does not act
            // on them.
            if (rows == 0)
                return true;
            int row = FList->currentIndex().isValid() ? FList->currentIndex().row() : -1;
            // Examples: with no current row, Down gives row 0 (min(rows-1, 0)) and Up also gives
            // row 0 (max(0, -2)). With 5 rows and row 4 current, Down stays on row 4.
            row = key->key() == Qt::Key_Down ? std::min(rows - 1, row + 1) : std::max(0, row - 1);
            FList->setCurrentIndex(FModel->index(row, 0));
            FList->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter with nothing current picks the first row, so typing a filter and pressing
            // Enter jumps to the top match.
            if (!FList->currentIndex().isValid() && FModel->rowCount() > 0)
                FList->setCurrentIndex(FModel->index(0, 0));
            JumpTo();
            return true;
        }
    } else if (watched == FList) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            JumpTo();
            return true;
        }
    }
    // Escape from either child returns focus to the editor and is consumed. Other keys pass
    // through unchanged.
    if (key->key() == Qt::Key_Escape) {
        FocusEditor();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
