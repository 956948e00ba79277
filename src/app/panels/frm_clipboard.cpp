/*
 * Implements the clipboard-history panel. It holds no history of its own: SetEntries fills the
 * list, and the toolbar, popup menu, item activation and Escape only emit signals carrying a row
 * index for the owner to act on. CurrentRow is -1 unless the current item is also selected.
 * UpdateButtons enables the actions from that value and from the row count.
 */
#include "app/panels/frm_clipboard.h"

#include "app/host/main_commands.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

TFrmClipboard::TFrmClipboard(QWidget* parent)
    : QWidget(parent), FToolBar(new QToolBar(this)), FList(new QListWidget(this)), FMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("FrmClipboard"));
    FList->setObjectName(QStringLiteral("ClipList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(FList);
    setFocusProxy(FList);
    FList->setWordWrap(false);
    FList->setTextElideMode(Qt::ElideRight);
    FList->setIconSize(QSize(16, 16));
    FList->setAlternatingRowColors(true);
    FList->setSpacing(1);

    // The actions call this lambda when triggered, so they read the row current at that moment,
    // not at construction.
    const auto selected = [this] { return CurrentRow(); };
    FToolBar->setIconSize(QSize(16, 16));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FPaste = FToolBar->addAction(CommandIcon(QStringLiteral("edit-paste")), QStringLiteral("Paste"), this,
                                 [this, selected] { Q_EMIT PasteRequested(selected(), false); });
    FPasteNew = FToolBar->addAction(CommandIcon(QStringLiteral("paste-new")), QStringLiteral("Paste New"), this,
                                    [this, selected] { Q_EMIT PasteRequested(selected(), true); });
    FToolBar->addSeparator();
    FDeleteAll = FToolBar->addAction(CommandIcon(QStringLiteral("edit-delete")), QStringLiteral("Delete All"), this,
                                     [this] { Q_EMIT DeleteAllRequested(); });

    FMenuSend = FMenu->addAction(QStringLiteral("Send to &Clipboard"), this, [this, selected] { Q_EMIT SendRequested(selected()); });
    FMenuPaste = FMenu->addAction(QStringLiteral("&Paste"), this, [this, selected] { Q_EMIT PasteRequested(selected(), false); });
    FMenuPasteNew = FMenu->addAction(QStringLiteral("Paste &New"), this, [this, selected] { Q_EMIT PasteRequested(selected(), true); });
    FMenuDelete = FMenu->addAction(QStringLiteral("&Delete"), this, [this, selected] { Q_EMIT DeleteRequested(selected()); });
    FMenu->addSeparator();
    FMenuDeleteAll = FMenu->addAction(QStringLiteral("Delete &All..."), this, [this] { Q_EMIT DeleteAllRequested(); });

    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right-click on empty space shows no menu. On an item, it makes that item current and
        // updates the actions before the popup opens.
        QListWidgetItem* item = FList->itemAt(pos);
        if (!item)
            return;
        FList->setCurrentItem(item);
        UpdateButtons();
        FMenu->popup(FList->viewport()->mapToGlobal(pos));
    });
    connect(FList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Activation passes the item's row directly, without going through CurrentRow.
        Q_EMIT PasteRequested(FList->row(item), false);
    });
    connect(FList, &QListWidget::itemSelectionChanged, this, &TFrmClipboard::UpdateButtons);
    FList->installEventFilter(this);
    UpdateButtons();
}

bool TFrmClipboard::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is consumed with any modifiers and handed to the owner through EscapePressed.
    if (watched == FList && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Q_EMIT EscapePressed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString TFrmClipboard::DrawnText(const TListC& entry)
{
    // Entries of up to four lines show whole; longer ones show only their first five lines. Tabs
    // become four spaces after the 1000-character cut, so a shown text can run past 1001
    // characters.
    QString text = (entry.aList.size() > 4 ? entry.aList.mid(0, 5) : entry.aList).join(QLatin1Char('\n')).trimmed();
    if (text.size() > 1000)
        text = text.left(1000) + QStringLiteral("...");
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return text;
}

QString TFrmClipboard::HintText(const TListC& entry)
{
    // Up to 500 lines the hint is the whole text; longer entries give their first 1500 characters
    // plus "(...)". chop(2) removes the trailing line break, so a long hint ends with "\r\n(...)".
    QString hint = entry.aList.size() <= 500 ? entry.Text() + QStringLiteral("\r\n")
                                             : entry.Text().left(1500) + QStringLiteral("\r\n(...)\r\n");
    hint.chop(2);
    return hint;
}

void TFrmClipboard::SetEntries(const QList<TListC>& entries, int selected)
{
    FList->setUpdatesEnabled(false);
    FList->clear();
    for (const TListC& entry : entries) {
        auto* item = new QListWidgetItem(CommandIcon(QStringLiteral("edit-paste")), DrawnText(entry), FList);
        item->setToolTip(HintText(entry));
    }
    // An out-of-range row, or -1, leaves no current row, and the row-based actions stay disabled.
    if (selected >= 0 && selected < FList->count())
        FList->setCurrentRow(selected);
    FList->setUpdatesEnabled(true);
    UpdateButtons();
}

int TFrmClipboard::CurrentRow() const
{
    QListWidgetItem* item = FList->currentItem();
    // An item can stay current after its selection is cleared; it then counts as no row.
    return item && item->isSelected() ? FList->row(item) : -1;
}

void TFrmClipboard::UpdateButtons()
{
    const bool chosen = CurrentRow() >= 0;
    FPaste->setEnabled(chosen);
    FPasteNew->setEnabled(chosen);
    // Delete All needs only some entries, not a chosen one.
    FDeleteAll->setEnabled(FList->count() > 0);
    FMenuSend->setEnabled(chosen);
    FMenuPaste->setEnabled(chosen);
    FMenuPasteNew->setEnabled(chosen);
    FMenuDelete->setEnabled(chosen);
    FMenuDeleteAll->setEnabled(FList->count() > 0);
}
