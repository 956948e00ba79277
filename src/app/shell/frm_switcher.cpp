/*
 * Builds the Ctrl+Tab switcher: a wrapping list of open documents beside a fixed list of tool
 * panels, with a footer naming the selected entry. Only one list holds the selection at a time;
 * FOnDocuments tracks which one, and SelectList sets it. Tab keys step the selection through an
 * event filter on both lists. Take records the choice once, when Ctrl is released, an entry is
 * clicked, Return is pressed or a 20 ms poll finds Ctrl no longer held. It leaves either a
 * document handle or a panel row, while Escape rejects and leaves neither.
 */
#include "app/shell/frm_switcher.h"

#include "core/shell/document_tabs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Fills the rows of modified and read-only documents unless they are selected.
class TSwitcherDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // UserRole+1 holds the row's fill as an RGB value, set by the constructor only when
        // highlighting is on. Selected rows skip it so the selection colour shows, and the fill is
        // painted before the base paint so the text and icon draw over it.
        const QVariant fill = index.data(Qt::UserRole + 1);
        if (fill.isValid() && !(option.state & QStyle::State_Selected))
            painter->fillRect(option.rect, QColor::fromRgb(fill.toUInt()));
        QStyledItemDelegate::paint(painter, option, index);
    }
};

} // namespace

const QList<TSwitcherPanel>& SwitcherPanels()
{
    // The order here is the row order of the panel list, so ChosenPanel indexes into this list.
    static const QList<TSwitcherPanel> panels = {
        {"Bookmark Window", "Bookmarks of every open document", "CmdViewBookmarkWindow"},
        {"Clipboard Window", "Text copied to the clipboard, ready to paste again", "CmdViewClipboardWindow"},
        {"File Browser Window", "Folders and files of the disk, and favourites", "CmdViewFileBrowser"},
        {"Function List Window", "Functions found in the current document", "CmdViewFunctionList"},
        {"Output Window", "Output captured from external tools", "CmdViewOutputWindow"},
        {"Project Window", "The files of the open project", "CmdViewProjectWindow"},
        {"Snippets Window", "Pieces of text to insert by name", "CmdViewSnippetsWindow"},
        {"Search Results Windo", "Hits of the last searches in files", "CmdViewSearchResultsWindow"},
        {"Workspace Window", "The open documents as a list", "CmdViewWorkspaceWindow"},
    };
    return panels;
}

TFrmSwitcher::TFrmSwitcher(const QList<TSwitcherItem>& documents, bool backward, bool highlight, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmSwitcher"));
    setWindowTitle(QStringLiteral("Select a document..."));
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    // The window has no frame of its own, so this box draws its border.
    frame->setFrameShape(QFrame::Box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    auto* lists = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    auto* docTitle = new QLabel(QStringLiteral("Active Documents"), frame);
    QFont bold = docTitle->font();
    bold.setBold(true);
    docTitle->setFont(bold);
    left->addWidget(docTitle);
    FDocuments = new QListWidget(frame);
    // Top-to-bottom flow with wrapping lays the documents out in columns, which are laid out again
    // when the list is resized.
    FDocuments->setFlow(QListView::TopToBottom);
    FDocuments->setWrapping(true);
    FDocuments->setResizeMode(QListView::Adjust);
    FDocuments->setFrameShape(QFrame::NoFrame);
    FDocuments->setItemDelegate(new TSwitcherDelegate(FDocuments));
    FDocuments->setUniformItemSizes(true);
    for (const TSwitcherItem& item : documents) {
        auto* row = new QListWidgetItem(item.Icon, item.Name, FDocuments);
        // UserRole holds the handle that Take returns; UserRole+2 holds the detail shown in the
        // footer.
        row->setData(Qt::UserRole, item.Handle);
        row->setData(Qt::UserRole + 2, item.Detail);
        row->setToolTip(item.Detail);
        // Modified wins over read-only when a document is both.
        if (highlight && item.Modified)
            row->setData(Qt::UserRole + 1, 0xF9EDEDu);
        else if (highlight && item.ReadOnly)
            row->setData(Qt::UserRole + 1, 0xECF1F6u);
    }
    left->addWidget(FDocuments, 1);
    lists->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* panelTitle = new QLabel(QStringLiteral("Active Tool Windows"), frame);
    panelTitle->setFont(bold);
    right->addWidget(panelTitle);
    FPanels = new QListWidget(frame);
    FPanels->setFrameShape(QFrame::NoFrame);
    for (const TSwitcherPanel& panel : SwitcherPanels()) {
        auto* row = new QListWidgetItem(QString::fromLatin1(panel.Caption), FPanels);
        // Panel rows carry only a description, with no handle or icon, so the footer shows no icon
        // for them.
        row->setData(Qt::UserRole + 2, QString::fromLatin1(panel.Description));
    }
    FPanels->setFixedWidth(200);
    right->addWidget(FPanels, 1);
    lists->addLayout(right);
    layout->addLayout(lists, 1);

    auto* footer = new QHBoxLayout;
    FFooterIcon = new QLabel(frame);
    FFooterIcon->setFixedSize(32, 32);
    auto* texts = new QVBoxLayout;
    FFooterName = new QLabel(frame);
    FFooterName->setFont(bold);
    FFooterDetail = new QLabel(frame);
    texts->addWidget(FFooterName);
    texts->addWidget(FFooterDetail);
    footer->addWidget(FFooterIcon);
    footer->addLayout(texts, 1);
    layout->addLayout(footer);

    // The list fills columns of 14 rows; the width follows the number of documents.
    const int rowHeight = std::max(18, FDocuments->fontMetrics().height() + 4);
    FDocuments->setIconSize(QSize(16, 16));
    FDocuments->setGridSize(QSize(230, rowHeight));
    FDocuments->setMinimumHeight(SwitcherRowsPerColumn * rowHeight + 4);
    // The width from SwitcherWidth is scaled by logical DPI over 96, so at 144 DPI it grows by
    // half; the extra 110 pixels of height leave room for the titles and footer.
    const qreal scale = logicalDpiX() / 96.0;
    resize(int(SwitcherWidth(int(documents.size())) * scale), SwitcherRowsPerColumn * rowHeight + 110);

    // A negative index puts the selection on the first panel instead.
    const int initial = SwitcherInitialIndex(int(documents.size()), backward);
    if (initial >= 0)
        SelectList(true, initial);
    else
        SelectList(false, 0);
    for (QListWidget* list : {FDocuments, FPanels}) {
        // The filter lets the switcher handle Tab, the arrows and the Ctrl release before the
        // focused list does.
        list->installEventFilter(this);
        connect(list, &QListWidget::currentRowChanged, this, [this, list](int row) {
            // Up and down within a list keep the selection there.
            if (row >= 0 && (list == FDocuments) != FOnDocuments && list->hasFocus())
                FOnDocuments = list == FDocuments;
            UpdateFooter();
        });
        connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
            // A click both selects and takes, so a single click chooses.
            SelectList(list == FDocuments, list->row(item));
            Take();
        });
    }
    UpdateFooter();
    // The poll catches a Ctrl release even when no key-release event reaches the dialog.
    FPoll.setInterval(20);
    connect(&FPoll, &QTimer::timeout, this, &TFrmSwitcher::PollCtrl);
    FPoll.start();
}

int TFrmSwitcher::DocumentIndex() const
{
    // Both indices follow FOnDocuments, so at most one of DocumentIndex and PanelIndex is
    // non-negative.
    return FOnDocuments ? FDocuments->currentRow() : -1;
}

int TFrmSwitcher::PanelIndex() const
{
    return FOnDocuments ? -1 : FPanels->currentRow();
}

void TFrmSwitcher::SelectList(bool documents, int row)
{
    FOnDocuments = documents;
    QListWidget* on = documents ? FDocuments : FPanels;
    QListWidget* off = documents ? FPanels : FDocuments;
    // Clearing the other list leaves a single visible selection.
    off->setCurrentRow(-1);
    on->setCurrentRow(row);
    on->setFocus();
    UpdateFooter();
}

void TFrmSwitcher::Step(bool forward)
{
    // The panel list is stepped only when it holds the selection and there are fewer than two
    // documents. Otherwise the document list is stepped, starting from -1 when coming from the
    // panels.
    if (!FOnDocuments && FDocuments->count() < 2)
        SelectList(false, SwitcherStep(FPanels->currentRow(), FPanels->count(), forward));
    else
        SelectList(true, SwitcherStep(DocumentIndex(), FDocuments->count(), forward));
}

QString TFrmSwitcher::FooterText() const
{
    // Joins name and detail with a newline so the footer can be read as one string.
    return FFooterName->text() + QLatin1Char('\n') + FFooterDetail->text();
}

void TFrmSwitcher::UpdateFooter()
{
    const int doc = DocumentIndex();
    // With no document selected, the current panel row is used; item(-1) gives null, which blanks
    // the footer.
    QListWidgetItem* item = doc >= 0 ? FDocuments->item(doc) : FPanels->item(FPanels->currentRow());
    FFooterName->setText(item ? item->text() : QString());
    FFooterDetail->setText(item ? item->data(Qt::UserRole + 2).toString() : QString());
    FFooterIcon->setPixmap(doc >= 0 && item ? item->icon().pixmap(32, 32) : QPixmap());
}

void TFrmSwitcher::PollCtrl()
{
    if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
        Take();
}

void TFrmSwitcher::Take()
{
    // Take can be reached from the poll, both key-release paths, a click and Return; this flag
    // makes only the first call count.
    if (FTaken)
        return;
    FTaken = true;
    FPoll.stop();
    // Only one chosen value is set; the other keeps its default, 0 for the document and -1 for the
    // panel.
    const int doc = DocumentIndex();
    if (doc >= 0)
        FChosenDocument = FDocuments->item(doc)->data(Qt::UserRole).toLongLong();
    else
        FChosenPanel = FPanels->currentRow();
    accept();
}

void TFrmSwitcher::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab: Step(true); return;
    case Qt::Key_Backtab: Step(false); return;
    case Qt::Key_Escape:
        // Setting FTaken first stops a later Ctrl release or poll tick from taking a selection
        // after the reject.
        FTaken = true;
        FPoll.stop();
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: Take(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void TFrmSwitcher::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control)
        Take();
    else
        QDialog::keyReleaseEvent(event);
}

bool TFrmSwitcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift+Tab may arrive as Backtab or as Tab with Shift; both step backward.
            Step(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // The arrows cross between the lists at their edges.
        if (watched == FPanels && key->key() == Qt::Key_Left && FDocuments->count() > 0) {
            SelectList(true, 0);
            return true;
        }
        // Right leaves the documents only from the last column. With R rows per column, row r has
        // an item to its right only while r + R is below the count. For example, with R = 10 and
        // 25 documents, row 17 crosses to the panels, while row 12 stays in the list.
        if (watched == FDocuments && key->key() == Qt::Key_Right
            && FDocuments->currentRow() + SwitcherRowsPerColumn >= FDocuments->count()) {
            SelectList(false, 0);
            return true;
        }
    }
    // A Ctrl release while a list has focus takes the selection and is consumed.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
        Take();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
