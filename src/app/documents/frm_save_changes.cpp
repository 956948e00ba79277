/*
 * Asks which modified documents to save before they close, and returns the pressed button with the
 * handles of the checked rows. Execute takes one of three paths. The first is the class's own test
 * responder. The second is the dialog-service responder, which gets a plain question listing the
 * names and treats every document as checked. The third is the real dialog, whose sort column and
 * direction are restored from the settings file and written back only if the user changed them. In
 * the real dialog each button and each letter key goes through Finish, which records FButton
 * before closing; Result then reads FButton and the check states after exec returns.
 */
#include "app/documents/frm_save_changes.h"

#include "app/ui/help_viewer.h"
#include "app/ui/task_dialog.h"
#include "core/shell/document_tabs.h"
#include "core/settings/mem_ini_file.h"

#include <QDialogButtonBox>
#include <algorithm>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

TFrmSaveChanges::TResponder& Responder()
{
    static TFrmSaveChanges::TResponder responder;
    return responder;
}

const QString SecColumns = QStringLiteral("Columns");

} // namespace

void TFrmSaveChanges::SetResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TSaveChangesResult TFrmSaveChanges::Execute(const QList<TSaveChangesItem>& items, const QString& settingsFile,
                                            QWidget* parent, std::function<void(qint64)> compare)
{
    if (Responder())
        return Responder()(items);
    // Runs only when the generic dialog service is scripted; the document names become the content
    // text, one per line.
    if (TDialogService::HasResponder()) {
        TTaskDialogInfo spec;
        spec.Title = QStringLiteral("Save Changes");
        spec.MainText = QStringLiteral("Save changes to the selected files?");
        QStringList names;
        for (const TSaveChangesItem& item : items)
            names << item.Name;
        spec.Content = names.join(QLatin1Char('\n'));
        // The footer counts every item, because this path treats all documents as checked.
        spec.Footer = SaveChangesCounterText(int(items.size()));
        spec.Buttons = {{scYes, QStringLiteral("&Yes, Save"), {}},
                        {scDontSave, QStringLiteral("Do&n't Save"), {}},
                        {scCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = scCancel;
        TSaveChangesResult result;
        result.Button = TDialogService::Ask(spec, parent).Button;
        // Any other id the service returns, such as a closed window, is turned into Cancel, so
        // callers only ever see the three answers.
        if (result.Button != scYes && result.Button != scDontSave)
            result.Button = scCancel;
        for (const TSaveChangesItem& item : items)
            result.Checked << item.Handle;
        return result;
    }
    TFrmSaveChanges dialog(items, parent);
    dialog.FCompare = std::move(compare);
    TMemIniFile settings(settingsFile);
    // Only column 0 (Name) and column 1 (Path) exist, so a stored 5 becomes 1 and a negative value
    // becomes 0. The direction is descending only for an exact 1.
    const int column = std::clamp(settings.ReadInteger(SecColumns, QStringLiteral("CloseWindowSortColumn"), 0), 0, 1);
    const bool descending = settings.ReadInteger(SecColumns, QStringLiteral("CloseWindowSortDir"), 0) == 1;
    // Sorting before exec shows the list already ordered, and because sorting is enabled the
    // header's indicator reflects this choice, which the comparison below relies on.
    dialog.FList->sortItems(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    dialog.exec();
    const QHeaderView* header = dialog.FList->header();
    // Settings are written only if the user clicked a header to change the sort. For example,
    // stored column 0 ascending becomes column 1 descending when the user sorts by Path
    // descending, and 1 and 1 are saved.
    if (header->sortIndicatorSection() != column
        || (header->sortIndicatorOrder() == Qt::DescendingOrder) != descending) {
        settings.WriteInteger(SecColumns, QStringLiteral("CloseWindowSortColumn"), header->sortIndicatorSection());
        settings.WriteInteger(SecColumns, QStringLiteral("CloseWindowSortDir"),
                              header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
        settings.UpdateFile();
    }
    // If Escape or the window's close button ended the dialog, reject ran without Finish, so
    // FButton keeps its default scCancel.
    return dialog.Result();
}

TFrmSaveChanges::TFrmSaveChanges(const QList<TSaveChangesItem>& items, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSaveChanges"));
    setWindowTitle(QStringLiteral("Save Changes"));
    resize(560, 340);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Save changes to the selected files?"), this);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    layout->addWidget(text);

    FList = new QTreeWidget(this);
    FList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path")});
    FList->setRootIsDecorated(false);
    FList->setSortingEnabled(true);
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    FList->installEventFilter(this);
    QFileIconProvider icons;
    for (const TSaveChangesItem& item : items) {
        auto* row = new QTreeWidgetItem(FList, {item.Name, item.Path});
        // The handle is stored in Qt::UserRole on column 0, where both Result and the compare
        // action read it.
        row->setData(0, Qt::UserRole, item.Handle);
        row->setCheckState(0, Qt::Checked);
        // An empty folder marks a never-saved document, which gets the generic file icon; any
        // other row gets the icon for the path built from its folder and name.
        row->setIcon(0, item.Path.isEmpty() ? icons.icon(QFileIconProvider::File)
                                            : icons.icon(QFileInfo(QDir(item.Path).filePath(item.Name))));
    }
    FList->header()->resizeSection(0, 200);
    layout->addWidget(FList, 1);
    FCounter = new QLabel(this);
    layout->addWidget(FCounter);

    auto* buttons = new QHBoxLayout;
    FYes = new QPushButton(QStringLiteral("&Yes, Save"), this);
    FYes->setDefault(true);
    auto* dontSave = new QPushButton(QStringLiteral("Do&n't Save"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    buttons->addStretch(1);
    for (QPushButton* b : {FYes, dontSave, cancel, help}) {
        buttons->addWidget(b);
        // Filtering the buttons as well as the list makes the letter keys answer whichever of them
        // has the focus.
        b->installEventFilter(this);
    }
    layout->addLayout(buttons);
    connect(FYes, &QPushButton::clicked, this, [this] { Finish(scYes); });
    connect(dontSave, &QPushButton::clicked, this, [this] { Finish(scDontSave); });
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(scCancel); });
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("closefiles.htm")); });
    connect(FList, &QTreeWidget::itemChanged, this, &TFrmSaveChanges::UpdateCounter);
    connect(FList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QTreeWidgetItem* row = FList->itemAt(pos);
        QAction* compare = menu.addAction(QStringLiteral("&Compare with saved version..."));
        // Compare needs a row, a compare callback and a folder; a never-saved document has an
        // empty Path cell and nothing on disk to compare with.
        compare->setEnabled(row && FCompare && !row->text(1).isEmpty());
        menu.addSeparator();
        QAction* all = menu.addAction(QStringLiteral("&Check All"));
        QAction* none = menu.addAction(QStringLiteral("&Uncheck All"));
        QAction* chosen = menu.exec(FList->viewport()->mapToGlobal(pos));
        if (chosen == compare && row)
            FCompare(row->data(0, Qt::UserRole).toLongLong());
        else if (chosen == all || chosen == none)
            SetAllChecked(chosen == all);
    });
    UpdateCounter();
}

void TFrmSaveChanges::SetAllChecked(bool checked)
{
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        FList->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // Each setCheckState already emits itemChanged and recounts; this last call keeps the counter
    // right even when no row changed.
    UpdateCounter();
}

void TFrmSaveChanges::UpdateCounter()
{
    int checked = 0;
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        checked += FList->topLevelItem(i)->checkState(0) == Qt::Checked;
    FCounter->setText(SaveChangesCounterText(checked));
    FYes->setEnabled(checked > 0);
}

void TFrmSaveChanges::Finish(int button)
{
    // FButton must be set before accept or reject ends exec, because Result reads it afterwards.
    FButton = button;
    if (button == scCancel)
        reject();
    else
        accept();
}

TSaveChangesResult TFrmSaveChanges::Result() const
{
    TSaveChangesResult result;
    result.Button = FButton;
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        if (FList->topLevelItem(i)->checkState(0) == Qt::Checked)
            result.Checked << FList->topLevelItem(i)->data(0, Qt::UserRole).toLongLong();
    return result;
}

bool TFrmSaveChanges::eventFilter(QObject* watched, QEvent* event)
{
    // Y, N, C and H answer without Alt, also while the list has the focus.
    if ((watched == FList || qobject_cast<QPushButton*>(watched)) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier other than Shift or keypad, such as Ctrl or Alt, passes the key on, so Alt
        // mnemonics keep working while Y and Shift+Y act alike.
        if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
            return QDialog::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Y:
            // Y is consumed even while Yes is disabled, so it never reaches the list's type-ahead
            // search.
            if (FYes->isEnabled())
                Finish(scYes);
            return true;
        case Qt::Key_N: Finish(scDontSave); return true;
        case Qt::Key_C: Finish(scCancel); return true;
        // H opens help without closing the dialog.
        case Qt::Key_H: ShowHelp(QStringLiteral("closefiles.htm")); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
