/*
 * Lists the stored revisions of one document, newest first as the deletion code expects, and lets
 * the user open, compare, delete or locate them. Refresh rebuilds the list from HistoryRevisions
 * and keeps each revision's file path in the item's Qt::UserRole data; SelectedFile reads it back
 * from the current item. Opening and comparing are only signalled to the owner, while deleting
 * removes the files here and then calls Refresh. The buttons, the double click and the context
 * menu share the same lambdas.
 */
#include "app/shell/frm_file_history.h"
#include "app/platform/shell_open.h"

#include "app/ui/task_dialog.h"
#include "core/files/file_history.h"
#include "core/shell/status_texts.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

TFrmFileHistory::TFrmFileHistory(const QString& document, QWidget* parent) : QDialog(parent), FDocument(document)
{
    setObjectName(QStringLiteral("FrmFileHistory"));
    setWindowTitle(QStringLiteral("File History"));
    resize(560, 360);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    FList = new QTreeWidget(this);
    FList->setRootIsDecorated(false);
    FList->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Size")});
    FList->header()->resizeSection(0, 200);
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(FList, 1);
    FCount = new QLabel(this);
    left->addWidget(FCount);
    layout->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    auto* compare = new QPushButton(QStringLiteral("&Compare..."), this);
    auto* open = new QPushButton(QStringLiteral("Open in editor"), this);
    auto* del = new QPushButton(QStringLiteral("&Delete This Revision"), this);
    auto* delOlder = new QPushButton(QStringLiteral("Delete This Revision\n And &Older"), this);
    auto* props = new QPushButton(QStringLiteral("File &Properties"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    for (QPushButton* b : {compare, open, del, delOlder, props})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Each action does nothing when no item is current, because SelectedFile then returns an empty
    // string.
    const auto openFile = [this] {
        if (const QString file = SelectedFile(); !file.isEmpty())
            Q_EMIT OpenRevision(file);
    };
    const auto compareFile = [this] {
        if (const QString file = SelectedFile(); !file.isEmpty())
            Q_EMIT CompareRevision(file);
    };
    // Opens the folder that holds the revision file, not the file itself.
    const auto properties = [this] {
        if (const QString file = SelectedFile(); !file.isEmpty())
            ShellOpenFolder(QFileInfo(file).absolutePath());
    };
    connect(compare, &QPushButton::clicked, this, compareFile);
    connect(open, &QPushButton::clicked, this, openFile);
    connect(del, &QPushButton::clicked, this, [this] { DeleteSelected(false); });
    connect(delOlder, &QPushButton::clicked, this, [this] { DeleteSelected(true); });
    connect(props, &QPushButton::clicked, this, properties);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(FList, &QTreeWidget::itemDoubleClicked, this, openFile);
    // The lambdas are copied into this handler, so the menu runs the same actions as the buttons;
    // exec blocks until the menu closes, and the menu is destroyed on return.
    connect(FList, &QWidget::customContextMenuRequested, this, [=, this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("&Compare With Current Version"), this, compareFile);
        menu.addAction(QStringLiteral("Open &File"), this, openFile);
        menu.addSeparator();
        menu.addAction(QStringLiteral("&Delete This Revision"), this, [this] { DeleteSelected(false); });
        menu.addAction(QStringLiteral("Delete This Revision And &Older"), this, [this] { DeleteSelected(true); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("File &Properties"), this, properties);
        menu.exec(FList->viewport()->mapToGlobal(pos));
    });
    Refresh();
}

void TFrmFileHistory::Refresh()
{
    // Cleared first, so items for files that were just deleted do not linger.
    FList->clear();
    const QList<TFileRevision> revisions = HistoryRevisions(FDocument);
    for (const TFileRevision& r : revisions) {
        auto* item = new QTreeWidgetItem(FList, {RevisionTimeText(r.Modified), SizeText(r.Size)});
        item->setData(0, Qt::UserRole, r.Path);
    }
    // The newest revision is preselected, so the buttons work without a click; with no revisions
    // nothing is current, and every action does nothing.
    if (FList->topLevelItemCount() > 0)
        FList->setCurrentItem(FList->topLevelItem(0));
    FCount->setText(RevisionCountText(int(revisions.size())));
}

QString TFrmFileHistory::SelectedFile() const
{
    const QTreeWidgetItem* item = FList->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void TFrmFileHistory::DeleteSelected(bool older)
{
    QTreeWidgetItem* item = FList->currentItem();
    if (!item)
        return;
    const QString question = older ? QStringLiteral("Are you sure you want to delete the selected revision and all older revisions?")
                                   : QStringLiteral("Are you sure you want to delete the selected revision?");
    if (!TDialogService::Confirm(question, QString(), this))
        return;
    // Newest first: the older revisions follow the selected one.
    const int from = FList->indexOfTopLevelItem(item);
    const int to = older ? FList->topLevelItemCount() - 1 : from;
    for (int i = from; i <= to; ++i)
        QFile::remove(FList->topLevelItem(i)->data(0, Qt::UserRole).toString());
    // Rebuilds the list from the history store, which also moves the selection back to the newest
    // revision.
    Refresh();
}
