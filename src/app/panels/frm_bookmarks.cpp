/*
 * Implements the bookmarks panel. Refresh collects each bookmarked paragraph of each open editor
 * frame into FRows, sorts them with FSort, and Fill rebuilds the tree from FRows. Fill adds the
 * tree items in FRows order, so tree row i is always FRows[i]. Jump and the context-menu commands
 * look up FRows by the focused row, find the frame by its handle, and call Refresh afterwards.
 * RefreshSoon merges many requests into one Refresh through a zero-interval single-shot timer.
 */
#include "app/panels/frm_bookmarks.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "core/panels/path_shortening.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmBookmarks::TFrmBookmarks(TMainHost& host, QWidget* parent)
    : QWidget(parent), FHost(host), FTree(new QTreeWidget(this)), FMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("FrmBookmarks"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);
    // The View command's focus goes to the list.
    setFocusProxy(FTree);
    FTree->setObjectName(QStringLiteral("BookmarksList"));
    FTree->setRootIsDecorated(false);
    FTree->setUniformRowHeights(true);
    FTree->setAllColumnsShowFocus(true);
    FTree->setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Context"), QStringLiteral("Document")});
    FTree->header()->resizeSection(0, 60);
    FTree->header()->resizeSection(1, 250);
    FTree->header()->setStretchLastSection(true);
    FTree->header()->setSectionsClickable(true);
    FTree->header()->setSortIndicatorShown(true);
    // The indicator starts on FSort's column, ascending; HeaderClicked keeps it in step with FSort
    // afterwards.
    FTree->header()->setSortIndicator(FSort.Column, Qt::AscendingOrder);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see Escape and Enter before the tree itself handles them.
    FTree->installEventFilter(this);
    connect(FTree->header(), &QHeaderView::sectionClicked, this, &TFrmBookmarks::HeaderClicked);
    // Fill shortens document paths to this column's width, so a resize needs new texts;
    // RefreshSoon turns a drag's many resize events into one rebuild.
    connect(FTree->header(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == bcDocument)
            RefreshSoon();
    });
    // The tree's top-level index equals the FRows index because Fill adds items in FRows order.
    connect(FTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        Jump(FTree->indexOfTopLevelItem(item));
    });
    connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // ContextMenu sets each item's enabled state before the menu is shown.
        ContextMenu()->popup(FTree->viewport()->mapToGlobal(pos));
    });

    // With no focused row, FocusedRow gives -1 and Jump returns at once.
    FJump = FMenu->addAction(QStringLiteral("&Jump To"), this, [this] { Jump(FocusedRow()); });
    QFont bold = FJump->font();
    bold.setBold(true);
    FJump->setFont(bold);
    // The list command is added only when the host's commands have an action of that name.
    if (QAction* list = FHost.Commands()->Action(u"CmdListBookmarks"))
        FMenu->addAction(list);
    FMenu->addSeparator();
    FDelete = FMenu->addAction(QStringLiteral("&Delete Bookmark"), this, &TFrmBookmarks::DeleteBookmark);
    FClearDocument = FMenu->addAction(QStringLiteral("Clear All &Bookmarks In Document"), this,
                                      &TFrmBookmarks::ClearDocumentBookmarks);
    FClearAll = FMenu->addAction(QStringLiteral("&Clear All Bookmarks"), this, &TFrmBookmarks::ClearAllBookmarks);

    // Zero interval with single shot: the timeout comes on the next event-loop turn, and each
    // start() before then restarts the same timer, so several calls give one Refresh.
    FRefreshSoon.setSingleShot(true);
    FRefreshSoon.setInterval(0);
    connect(&FRefreshSoon, &QTimer::timeout, this, &TFrmBookmarks::Refresh);
}

QString TFrmBookmarks::Caption() const
{
    return BookmarksCaption(int(FRows.size()));
}

void TFrmBookmarks::RefreshSoon()
{
    FRefreshSoon.start();
}

void TFrmBookmarks::Refresh()
{
    // Stops a queued timeout so a pending RefreshSoon does not rebuild the list a second time.
    FRefreshSoon.stop();
    // The focused row's frame handle and paragraph are copied before FRows is cleared, because
    // Fill replaces every tree item.
    const int focused = FocusedRow();
    const TBookData keep = focused >= 0 ? FRows[focused] : TBookData();
    FRows.clear();
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        TFrmEditor* frame = FHost.FrameAt(i);
        const TEditorControl* editor = frame->Editor();
        // Each bookmarked paragraph index becomes one row with that paragraph's text, the frame's
        // document and the frame handle.
        for (int paragraph : editor->LineMarks(lmBookmark))
            FRows.append({paragraph, editor->Paragraph(paragraph), frame->State().Document, frame->Handle()});
    }
    SortBookRows(FRows, FSort);
    Fill();
    // The focus is restored only if a row with the same frame handle and paragraph still exists.
    // If nothing was focused, or the bookmark is gone, setCurrentItem is not called.
    for (int i = 0; i < FRows.size() && focused >= 0; ++i)
        if (FRows[i].ChildHandle == keep.ChildHandle && FRows[i].Paragraph == keep.Paragraph) {
            FTree->setCurrentItem(FTree->topLevelItem(i));
            break;
        }
}

void TFrmBookmarks::ClearBookWindow(qint64 frameHandle)
{
    // Removing rows keeps the sorted order, so no sort is needed. Fill runs only if at least one
    // row was removed.
    const qsizetype before = FRows.size();
    FRows.removeIf([frameHandle](const TBookData& row) { return row.ChildHandle == frameHandle; });
    if (FRows.size() != before)
        Fill();
}

void TFrmBookmarks::Fill()
{
    const QIcon icon = FHost.Commands()->Action(u"CmdToggleBookmark")->icon();
    const TFrmEditor* current = FHost.CurrentFrame();
    const QColor otherDocument = palette().color(QPalette::Disabled, QPalette::Text);
    const QFontMetrics metrics(FTree->font());
    // This width, less 15, is the pixel budget ShortenPath has for each document text, measured
    // with the tree's font.
    const int documentWidth = FTree->header()->sectionSize(bcDocument) - 15;
    // Painting is held off while the tree is cleared and all items are added in one call.
    FTree->setUpdatesEnabled(false);
    FTree->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(FRows.size());
    for (const TBookData& row : FRows) {
        auto* item = new QTreeWidgetItem;
        // A negative paragraph shows as "N/A". Otherwise the line number is one-based, so
        // paragraph 0 shows "1".
        const bool known = row.Paragraph >= 0;
        item->setText(bcLine, known ? QString::number(row.Paragraph + 1) : QStringLiteral("N/A"));
        item->setText(bcContext, known ? row.Text.trimmed() : QStringLiteral("N/A"));
        item->setText(bcDocument, ShortenPath(row.Document, documentWidth,
                                              [&metrics](const QString& t) { return metrics.horizontalAdvance(t); }));
        item->setToolTip(bcLine, known ? QString::number(row.Paragraph + 1) : QString());
        item->setToolTip(bcContext, known ? row.Text.trimmed() : QStringLiteral("HintText"));
        item->setToolTip(bcDocument, row.Document);
        item->setIcon(bcLine, icon);
        // Rows of any document other than the current one are drawn in the palette's disabled text
        // colour. All rows are drawn that way when there is no current frame.
        if (!current || current->Handle() != row.ChildHandle)
            for (int c = 0; c < 3; ++c)
                item->setForeground(c, otherDocument);
        items.append(item);
    }
    FTree->addTopLevelItems(items);
    FTree->resizeColumnToContents(bcLine);
    FTree->setUpdatesEnabled(true);
    Q_EMIT CaptionChanged(Caption());
}

int TFrmBookmarks::FocusedRow() const
{
    QTreeWidgetItem* item = FTree->currentItem();
    return item ? FTree->indexOfTopLevelItem(item) : -1;
}

void TFrmBookmarks::HeaderClicked(int column)
{
    // The column is clamped to 0..2 before it becomes a TBookColumn. The Refresh below then
    // re-sorts with the new state.
    FSort.HeaderClicked(TBookColumn(std::clamp(column, 0, 2)));
    FTree->header()->setSortIndicator(FSort.Column, FSort.Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    Refresh();
}

void TFrmBookmarks::Jump(int row)
{
    if (row < 0 || row >= FRows.size() || FHost.FrameCount() == 0)
        return;
    TFrmEditor* frame = FHost.FrameByHandle(FRows[row].ChildHandle);
    // Nothing happens if the frame has closed or the host does not activate it.
    if (!frame || !FHost.ActivateFrame(frame))
        return;
    TEditorControl* editor = frame->Editor();
    // Called while the caret is still at its old place, before SetCaret moves it.
    frame->AddNavigationLocation();
    // Clamps to the document's last paragraph if the document has shrunk. For example, paragraph
    // 120 in a 100-paragraph document puts the caret on paragraph 99.
    editor->SetCaret(std::min(FRows[row].Paragraph, editor->ParagraphCount() - 1), 0);
    editor->CenterCaret();
    editor->setFocus(Qt::OtherFocusReason);
}

void TFrmBookmarks::FillDropDown(QMenu* menu)
{
    // Refresh runs first, so the menu lists the same rows, in the same order, as the panel.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Refresh();
    menu->clear();
    const QIcon icon = FHost.Commands()->Action(u"CmdToggleBookmark")->icon();
    for (int i = 0; i < FRows.size(); ++i) {
        const TBookData& row = FRows[i];
        QString hint;
        const QString text = BookmarkMenuText(row.Document, row.Paragraph, row.Text, &hint);
        QAction* item = menu->addAction(icon, text);
        item->setToolTip(hint);
        // The lambda keeps its own copy of the row because FRows can be rebuilt or re-sorted
        // before the entry is chosen. If no row then matches both the handle and the paragraph,
        // choosing it does nothing.
        const TBookData chosen = row;
        connect(item, &QAction::triggered, this, [this, chosen] {
            // The list may have changed since the menu opened: find the row again.
            for (int r = 0; r < FRows.size(); ++r)
                if (FRows[r].ChildHandle == chosen.ChildHandle && FRows[r].Paragraph == chosen.Paragraph) {
                    // Makes the jumped-to row the list's current row as well.
                    FTree->setCurrentItem(FTree->topLevelItem(r));
                    Jump(r);
                    return;
                }
        });
    }
    QGuiApplication::restoreOverrideCursor();
}

void TFrmBookmarks::DeleteBookmark()
{
    const int row = FocusedRow();
    if (row < 0)
        return;
    if (TFrmEditor* frame = FHost.FrameByHandle(FRows[row].ChildHandle)) {
        // The mark is checked first because toggling a paragraph that is no longer bookmarked
        // would add a bookmark instead of removing it.
        if (frame->Editor()->HasLineMark(FRows[row].Paragraph, lmBookmark))
            frame->ToggleBookmark(FRows[row].Paragraph);
        Refresh();
        FHost.UpdateControls();
    }
}

void TFrmBookmarks::ClearDocumentBookmarks()
{
    const int row = FocusedRow();
    if (row < 0)
        return;
    // The list is refreshed even when the row's frame is no longer found, which drops its stale
    // rows.
    if (TFrmEditor* frame = FHost.FrameByHandle(FRows[row].ChildHandle))
        frame->ClearBookmarks();
    Refresh();
    FHost.UpdateControls();
}

void TFrmBookmarks::ClearAllBookmarks()
{
    for (int i = 0; i < FHost.FrameCount(); ++i)
        FHost.FrameAt(i)->ClearBookmarks();
    Refresh();
    FHost.UpdateControls();
}

QMenu* TFrmBookmarks::ContextMenu()
{
    // All four items follow only whether the list has rows. Jump and Delete still return when no
    // row is focused.
    const bool rows = !FRows.isEmpty();
    for (QAction* a : {FJump, FDelete, FClearDocument, FClearAll})
        a->setEnabled(rows);
    return FMenu;
}

bool TFrmBookmarks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FTree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape is consumed even with no current frame; focus then simply stays in the list.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (TFrmEditor* frame = FHost.CurrentFrame())
                frame->Editor()->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            Jump(FocusedRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
