/*
 * Builds the search results panel: a tree view over TSearchResultsModel whose Context column is
 * painted by THitDelegate with the hits in bold, plus context-menu actions wired to the panel's
 * commands. The owning feature fills the model. The panel watches the model's insert, remove and
 * reset signals to keep remove, clear, transfer and export enabled only while results exist, and
 * SetRunning turns the two remove commands off during a search. Jumps, leaving the tree with
 * Escape and transfers are not carried out here; they are emitted as signals for the owner.
 */
#include "app/search/frm_search_results.h"

#include "app/platform/safe_file.h"
#include "app/platform/shell_open.h"
#include "app/search/search_results_model.h"
#include "app/ui/task_dialog.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Draws a hit line's text with the hit in bold: the expression's match, or every occurrence of
// the plain search text (case ignored).
class THitDelegate : public QStyledItemDelegate
{
public:
    THitDelegate(TSearchResultsModel* model, QObject* parent) : QStyledItemDelegate(parent), FModel(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the Context column of hit lines is drawn here; the Line column, file entries and
        // indexes without a node use the default painting.
        const TSearchNode* node = FModel->Node(index);
        if (index.column() != 1 || !node || node->Data.IsHeaderFile) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        // The item is drawn with its text emptied so the style paints background, selection and
        // focus, and the text is then drawn on top in runs of normal and bold.
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect rect = opt.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        QList<QPair<qsizetype, qsizetype>> bold;
        const TSearchData& d = node->Data;
        if (d.IsRe) {
            // Start counts from 1 and ContextOffset is subtracted to land in the shown context;
            // Stop serves as the length, at least 1 and cut at the text's end. Example: Start 11,
            // ContextOffset 4, Stop 3 on a 20-character context bolds positions 6 to 8.
            const qsizetype start = d.Start - 1 - d.ContextOffset;
            if (start >= 0 && start < text.size())
                bold.append({start, std::min<qsizetype>(std::max(d.Stop, 1), text.size() - start)});
        } else if (!d.Text.isEmpty()) {
            // Each search resumes after the end of the last occurrence, so the runs never overlap
            // and come in ascending order, as the drawing loop needs.
            for (qsizetype at = text.indexOf(d.Text, 0, Qt::CaseInsensitive); at >= 0;
                 at = text.indexOf(d.Text, at + d.Text.size(), Qt::CaseInsensitive))
                bold.append({at, d.Text.size()});
        }
        painter->save();
        // Clipped to the text rectangle so runs past the right edge do not spill into the
        // neighbouring cell.
        painter->setClipRect(rect);
        const bool selected = opt.state & QStyle::State_Selected;
        QColor color = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        // Visited hits go gray unless selected, matching the gray the model gives them.
        if (!selected && d.Visited)
            color = Qt::gray;
        painter->setPen(color);
        QFont normal = opt.font;
        QFont strong = opt.font;
        strong.setBold(true);
        // x walks left to right from a 2-pixel inset; pos is the first character not yet drawn.
        int x = rect.left() + 2;
        qsizetype pos = 0;
        // Draws one run at x and advances x by its width; empty or negative runs are skipped.
        auto draw = [&](qsizetype from, qsizetype length, const QFont& font) {
            if (length <= 0)
                return;
            const QString part = text.mid(from, length);
            painter->setFont(font);
            painter->drawText(QRect(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignVCenter | Qt::TextSingleLine, part);
            x += QFontMetrics(font).horizontalAdvance(part);
        };
        // Normal text up to each hit, then the hit in bold; once x passes the right edge the rest
        // would be clipped anyway, so the loop stops early.
        for (const auto& [start, length] : bold) {
            draw(pos, start - pos, normal);
            draw(start, length, strong);
            pos = start + length;
            if (x > rect.right())
                break;
        }
        // The tail after the last drawn hit, or after the early stop; anything beyond the edge is
        // clipped.
        draw(pos, text.size() - pos, normal);
        painter->restore();
    }

private:
    TSearchResultsModel* FModel;
};

} // namespace

TFrmSearchResults::TFrmSearchResults(QWidget* parent) : QWidget(parent), FModel(new TSearchResultsModel(this))
{
    setObjectName(QStringLiteral("FrmSearchResults"));
    LvwSearch = new QTreeView(this);
    LvwSearch->setObjectName(QStringLiteral("LvwSearch"));
    LvwSearch->setModel(FModel);
    // The delegate needs the model to map an index to its node.
    LvwSearch->setItemDelegate(new THitDelegate(FModel, LvwSearch));
    LvwSearch->setUniformRowHeights(true);
    // With ActionsContextMenu the actions added to the view form its context menu, in the order
    // added.
    LvwSearch->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The Line column starts at 40 pixels and FitLineColumn widens it later; Context takes the
    // rest.
    LvwSearch->header()->resizeSection(0, 40);
    LvwSearch->header()->setStretchLastSection(true);
    LvwSearch->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LvwSearch);

    // Creates an action, connects it to a member slot of the panel and appends it to the menu.
    auto add = [this](const QString& caption, void (TFrmSearchResults::*slot)()) {
        auto* action = new QAction(caption, this);
        connect(action, &QAction::triggered, this, slot);
        LvwSearch->addAction(action);
        return action;
    };
    ActGoToLine = add(QStringLiteral("&Go To Line"), &TFrmSearchResults::GoToLine);
    QFont font = ActGoToLine->font();
    font.setBold(true);
    ActGoToLine->setFont(font);
    ActOpenLocation = add(QStringLiteral("&Open File Location"), &TFrmSearchResults::OpenFileLocation);
    ActExpandAll = new QAction(QStringLiteral("&Expand All"), this);
    // Expand and collapse go straight to the view's slots.
    connect(ActExpandAll, &QAction::triggered, LvwSearch, &QTreeView::expandAll);
    LvwSearch->addAction(ActExpandAll);
    ActCollapseAll = new QAction(QStringLiteral("&Collpase All"), this);
    connect(ActCollapseAll, &QAction::triggered, LvwSearch, &QTreeView::collapseAll);
    LvwSearch->addAction(ActCollapseAll);
    ActRemoveItem = add(QStringLiteral("Remove Selected &Item"), &TFrmSearchResults::RemoveSelectedItem);
    ActClearAll = add(QStringLiteral("Clear All Search &Results"), &TFrmSearchResults::ClearAll);
    ActTransfer = new QAction(QStringLiteral("Transfer Results To a &New Editor Window"), this);
    // The text is built from the results and the current time at the moment of the click; the
    // owner opens the new document.
    connect(ActTransfer, &QAction::triggered, this,
            [this] { Q_EMIT TransferRequested(TransferText(FModel->Results(), NowText())); });
    LvwSearch->addAction(ActTransfer);
    ActExportXml = add(QStringLiteral("Export Results to &XML..."), &TFrmSearchResults::ExportToXml);

    // The index argument is dropped; GoToLine works from the current index, which activation has
    // just set.
    connect(LvwSearch, &QTreeView::activated, this, [this] { GoToLine(); });
    // A root's caption runs over both columns.
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        // Only top-level rows (runs) span both columns; every insertion also re-checks the
        // commands.
        if (!parent.isValid())
            for (int row = first; row <= last; ++row)
                LvwSearch->setFirstColumnSpanned(row, QModelIndex(), true);
        UpdateActions();
    });
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TFrmSearchResults::UpdateActions);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TFrmSearchResults::UpdateActions);
    // The model starts empty, so the four result-dependent commands start disabled.
    UpdateActions();
}

QString TFrmSearchResults::NowText()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    // Used as the time stamp for transfers and XML exports.
    return locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat);
}

void TFrmSearchResults::UpdateActions()
{
    // Transfer and export only read the results, so they stay on during a run; remove and clear
    // also need no search running.
    const bool any = !FModel->Results().Roots().empty();
    ActRemoveItem->setEnabled(any && !FRunning);
    ActClearAll->setEnabled(any && !FRunning);
    ActTransfer->setEnabled(any);
    ActExportXml->setEnabled(any);
}

void TFrmSearchResults::SetRunning(bool running)
{
    FRunning = running;
    UpdateActions();
}

void TFrmSearchResults::ShowRun(TSearchNode* root, bool expandAll)
{
    const QModelIndex index = FModel->IndexOf(root);
    // A null root, or one not placed in the tree, has no index, so nothing is shown.
    if (!index.isValid())
        return;
    FitLineColumn();
    // Everything is collapsed first so only this run is open afterwards.
    LvwSearch->collapseAll();
    if (expandAll)
        LvwSearch->expandRecursively(index);
    else
        LvwSearch->expand(index);
    LvwSearch->setCurrentIndex(index);
    LvwSearch->scrollTo(index);
}

void TFrmSearchResults::FitLineColumn()
{
    // File entries carry their name in the first column: it widens to show them, up to half the
    // panel, and never narrows while entries are added.
    const int before = LvwSearch->columnWidth(0);
    LvwSearch->resizeColumnToContents(0);
    // Example: width 40, contents 300, viewport 400 gives a cap of 200, so 200; later contents of
    // 150 leave it at 200. The cap never drops below 120 on a narrow panel.
    const int cap = std::max(LvwSearch->viewport()->width() / 2, 120);
    LvwSearch->setColumnWidth(0, std::max(before, std::min(LvwSearch->columnWidth(0), cap)));
}

TSearchNode* TFrmSearchResults::FocusedNode() const
{
    return FModel->Node(LvwSearch->currentIndex());
}

void TFrmSearchResults::GoToLine()
{
    TSearchNode* node = FocusedNode();
    // Entries marked IsHeaderFile are not jumped to; the owner receives the node and does the
    // jump.
    if (node && !node->Data.IsHeaderFile)
        Q_EMIT JumpRequested(node);
}

void TFrmSearchResults::RemoveSelectedItem()
{
    if (FRunning)
        return;
    const QModelIndexList selected = LvwSearch->selectionModel()->selectedRows();
    // The first selected row wins; with no selection the current row is used.
    TSearchNode* node = selected.isEmpty() ? FocusedNode() : FModel->Node(selected.first());
    if (!node)
        return;
    // Only a whole run asks for confirmation; file and hit entries are removed without asking.
    if (node->Data.isRootitem
        && !TDialogService::Confirm(QStringLiteral("Are you sure you want to remove the selected search results?"),
                                    QString(), window()))
        return;
    // The model's row removal signal then re-checks the commands.
    FModel->Remove(node);
}

void TFrmSearchResults::ClearAll()
{
    // Returns without a dialog while running or when empty.
    if (FRunning || FModel->Results().Roots().empty())
        return;
    if (!TDialogService::Confirm(QStringLiteral("Are you sure you want to clear all search results?"), QString(), window()))
        return;
    FModel->Clear();
}

void TFrmSearchResults::OpenFileLocation()
{
    const TSearchNode* node = FocusedNode();
    // Runs and internal entries have no folder to show; a file no longer on disk is ignored.
    if (!node || node->Data.isRootitem || node->Data.IsInternal)
        return;
    const QFileInfo info(node->Data.FileName);
    if (info.exists())
        ShellOpenFolder(info.absolutePath());
}

bool TFrmSearchResults::WriteXml(const QString& fileName)
{
    QString error;
    // On failure the message shows the file name with the error text from WriteFileSafely, and
    // false is returned.
    if (WriteFileSafely(fileName, ExportXml(FModel->Results(), NowText()), &error))
        return true;
    TDialogService::ShowMessage(tiError, QStringLiteral("Unable to write \"%1\"").arg(fileName), error, window());
    return false;
}

void TFrmSearchResults::ExportToXml()
{
    TFileDialogInfo spec;
    spec.Title = QStringLiteral("Export Results to XML");
    spec.FileName = QStringLiteral("Search Results.xml");
    spec.Filters = {QStringLiteral("XML files (*.xml)"), QStringLiteral("All files (*.*)")};
    spec.Save = true;
    spec.DefaultSuffix = QStringLiteral("xml");
    const TFileDialogResult answer = TDialogService::AskFile(spec, window());
    // A cancelled dialog does nothing; WriteXml reports its own errors.
    if (answer.Accepted && !answer.Files.isEmpty())
        WriteXml(answer.Files.first());
}

bool TFrmSearchResults::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LvwSearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape is consumed so the view does not act on it; every other event passes on.
        if (key->key() == Qt::Key_Escape) {
            Q_EMIT LeaveRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
