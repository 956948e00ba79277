/*
 * Shows a list of favourite files, one row per file with name and folder columns. Each row keeps
 * the file's full path in its user data, so Files() reads the list back in the order shown.
 * Execute reads the list from the settings file, builds the dialog and runs it, or hands it to a
 * test responder instead. It writes the list back only on OK, writes the column widths either way,
 * and reports a failed save. The side buttons add, remove and move rows, and UpdateButtons
 * re-enables them whenever the current row changes.
 */
#include "app/panels/frm_edit_favorites.h"

#include "app/host/main_host.h"
#include "app/ui/task_dialog.h"
#include "core/panels/browser_favorites.h"
#include "core/settings/mem_ini_file.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A function-local static, so a single test hook is shared by every dialog and is built on first
// use. While it is empty, Execute runs the dialog modally.
std::function<bool(TFrmEditFavorites&)>& Responder()
{
    static std::function<bool(TFrmEditFavorites&)> responder;
    return responder;
}

// The settings section holding both column widths, read in the constructor and written back in
// Execute.
const QString Columns = QStringLiteral("Columns");

} // namespace

TFrmEditFavorites::TFrmEditFavorites(TMainHost& host, const QStringList& files, QWidget* parent)
    : QDialog(parent), FHost(host), FList(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("FrmEditFavorites"));
    setWindowTitle(QStringLiteral("Organize Favorites"));
    FList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path")});
    FList->setRootIsDecorated(false);
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setAllColumnsShowFocus(true);
    const TMemIniFile ini(host.SettingsFileName());
    // With no stored widths, the name column is 120 pixels and the path column 310.
    FList->header()->resizeSection(0, ini.ReadInteger(Columns, QStringLiteral("FavoritesFileName"), 120));
    FList->header()->resizeSection(1, ini.ReadInteger(Columns, QStringLiteral("FavoritesPath"), 310));
    for (const QString& file : files)
        AddRow(file);

    auto* add = new QPushButton(QStringLiteral("&Add..."), this);
    FRemove = new QPushButton(QStringLiteral("&Remove"), this);
    FUp = new QPushButton(QStringLiteral("&Move up"), this);
    FDown = new QPushButton(QStringLiteral("Move Do&wn"), this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {add, FRemove, FUp, FDown})
        side->addWidget(b);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(FList, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    resize(560, 340);

    connect(add, &QPushButton::clicked, this, &TFrmEditFavorites::BtnAddClick);
    connect(FRemove, &QPushButton::clicked, this, &TFrmEditFavorites::BtnRemoveClick);
    connect(FUp, &QPushButton::clicked, this, &TFrmEditFavorites::BtnMoveUpClick);
    connect(FDown, &QPushButton::clicked, this, &TFrmEditFavorites::BtnMoveDownClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // UpdateButtons touches FRemove, FUp and FDown, so this connection and the SelectRow below
    // must come after the buttons are created.
    connect(FList, &QTreeWidget::currentItemChanged, this, &TFrmEditFavorites::UpdateButtons);
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Opens the stored full path through the host and leaves the dialog open.
        FHost.LoadFile(item->data(0, Qt::UserRole).toString(), false);
    });
    if (FList->topLevelItemCount() > 0)
        SelectRow(0);
    // Called directly because an empty list never changes its current item, so the signal would
    // not set the buttons.
    UpdateButtons();
}

void TFrmEditFavorites::SetTestResponder(std::function<bool(TFrmEditFavorites&)> responder)
{
    Responder() = std::move(responder);
}

bool TFrmEditFavorites::Execute(TMainHost& host, QWidget* parent)
{
    QStringList files = ReadFavoriteFiles(TMemIniFile(host.SettingsFileName()));
    TFrmEditFavorites dialog(host, files, parent);
    TDialogService::PrepareToShow();
    // A responder gets the dialog in place of exec, and its return value stands for OK.
    const bool ok = Responder() ? Responder()(dialog) : dialog.exec() == QDialog::Accepted;
    TMemIniFile ini(host.SettingsFileName());
    if (ok)
        WriteFavoriteFiles(ini, dialog.Files());
    ini.WriteInteger(Columns, QStringLiteral("FavoritesFileName"), dialog.FList->header()->sectionSize(0));
    ini.WriteInteger(Columns, QStringLiteral("FavoritesPath"), dialog.FList->header()->sectionSize(1));
    QString error;
    // A failed write is shown to the user, but the result still reflects the dialog's outcome.
    if (!ini.UpdateFile(&error))
        TDialogService::ShowMessage(tiError, QStringLiteral("The favorite files could not be saved"), error, parent);
    return ok;
}

QStringList TFrmEditFavorites::Files() const
{
    QStringList files;
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        files << FList->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return files;
}

void TFrmEditFavorites::AddRow(const QString& file)
{
    const QFileInfo info(file);
    // The path column is the folder plus a slash, e.g. "/home/u/a.txt" shows "a.txt" and
    // "/home/u/".
    auto* item = new QTreeWidgetItem(FList, {info.fileName(), info.path() + u'/'});
    item->setData(0, Qt::UserRole, file);
    if (info.exists()) {
        item->setIcon(0, QFileIconProvider().icon(info));
    } else {
        // Gone from the disk: kept, in the colour of things that are not there.
        for (int c = 0; c < 2; ++c)
            item->setForeground(c, QApplication::palette().color(QPalette::Dark));
    }
}

void TFrmEditFavorites::SelectRow(int row)
{
    // topLevelItem gives null for a row out of range, so such a row is ignored.
    if (QTreeWidgetItem* item = FList->topLevelItem(row)) {
        FList->setCurrentItem(item);
        item->setSelected(true);
    }
}

void TFrmEditFavorites::UpdateButtons()
{
    // -1 with no current row disables all three buttons. For row 0 of 3, Remove and Down are
    // enabled but not Up; on row 2, Down is disabled.
    const int row = FList->currentItem() ? FList->indexOfTopLevelItem(FList->currentItem()) : -1;
    FRemove->setEnabled(row >= 0);
    FUp->setEnabled(row > 0);
    FDown->setEnabled(row >= 0 && row < FList->topLevelItemCount() - 1);
}

bool TFrmEditFavorites::HasFocusedRow()
{
    if (FList->currentItem())
        return true;
    TDialogService::ShowMessage(tiInformation, QStringLiteral("Please select an item"), QString(), this);
    // Focus goes back to the list so the user can pick a row at once.
    FList->setFocus();
    return false;
}

void TFrmEditFavorites::BtnAddClick()
{
    TFileDialogInfo spec;
    spec.Title = QStringLiteral("Open");
    spec.MultiSelect = true;
    spec.Filters = {QStringLiteral("All files (*.*)")};
    spec.Places = FHost.FileDialogPlaces();
    const TFileDialogResult chosen = TDialogService::AskFile(spec, this);
    // Cancelling leaves the list unchanged. Files already listed are not checked, so adding one
    // again gives a second row.
    if (!chosen.Accepted)
        return;
    for (const QString& file : chosen.Files)
        AddRow(file);
    // Adding rows does not change the current item, so the buttons are updated here, e.g. Down
    // turns on when the current row was the last.
    UpdateButtons();
}

void TFrmEditFavorites::BtnRemoveClick()
{
    if (!HasFocusedRow())
        return;
    TTaskDialogInfo spec;
    spec.MainText = QStringLiteral("Are you sure you want to remove the selected favorite file? ");
    spec.Icon = tiQuestion;
    spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    spec.CancelButton = tbNo;
    if (TDialogService::Ask(spec, this).Button != tbYes)
        return;
    // The selection is copied before deleting, since deleting an item removes it from the tree.
    // With nothing selected, the focused row alone is removed.
    const QList<QTreeWidgetItem*> selected = FList->selectedItems();
    for (QTreeWidgetItem* item : selected.isEmpty() ? QList<QTreeWidgetItem*>{FList->currentItem()} : selected)
        delete item;
    UpdateButtons();
}

void TFrmEditFavorites::BtnMoveUpClick()
{
    if (!HasFocusedRow())
        return;
    const int row = FList->indexOfTopLevelItem(FList->currentItem());
    if (row <= 0)
        return;
    // Only the current row moves, even when several are selected. Taking it out and inserting it
    // one place higher, then making it current again, keeps the focus on it.
    QTreeWidgetItem* item = FList->takeTopLevelItem(row);
    FList->insertTopLevelItem(row - 1, item);
    FList->clearSelection();
    SelectRow(row - 1);
}

void TFrmEditFavorites::BtnMoveDownClick()
{
    if (!HasFocusedRow())
        return;
    const int row = FList->indexOfTopLevelItem(FList->currentItem());
    // The last row cannot move down, e.g. row 4 of 5 is refused.
    if (row < 0 || row >= FList->topLevelItemCount() - 1)
        return;
    QTreeWidgetItem* item = FList->takeTopLevelItem(row);
    FList->insertTopLevelItem(row + 1, item);
    FList->clearSelection();
    SelectRow(row + 1);
}
