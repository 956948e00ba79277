/*
 * Lists the documents changed on disk in a three-column tree, with one checkable row per AddEntry.
 * Each row carries the caller's handle in a hidden item role, and the caller reads CheckedHandles
 * after Run returns true. Every check change reaches UpdateCounter through itemChanged; it
 * rewrites the counter label and enables "Yes, Reload" only while at least one row is checked.
 * Column widths are loaded from the settings file in the constructor and written back in the
 * destructor. The Y and N keys answer through AnswerKey, both from the dialog itself and, through
 * an event filter, from the list.
 */
#include "app/documents/frm_reload_files.h"

#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

TFrmReloadFiles::TResponder& Responder()
{
    static TFrmReloadFiles::TResponder responder;
    return responder;
}

const QString ColumnsSection = QStringLiteral("Columns");
// Paired by index with DefaultWidths and with tree columns 0..2; both arrays must keep the three
// entries that the loops' bound of 3 assumes.
const char* const ColumnKeys[] = {"ReloadWindowFileName", "ReloadWindowPath", "ReloadWindowModified"};
constexpr int DefaultWidths[] = {200, 320, 70};
// The handle sits on column 0 under a role above Qt::UserRole, apart from the displayed text.
constexpr int HandleRole = Qt::UserRole + 1;

} // namespace

void TFrmReloadFiles::SetTestResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TFrmReloadFiles::TFrmReloadFiles(const QString& settingsFile, QWidget* parent)
    : QDialog(parent), FSettingsFile(settingsFile)
{
    setObjectName(QStringLiteral("FrmReloadFiles"));
    setWindowTitle(QStringLiteral("Reload modified files"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(QStringLiteral("The following file(s) have been modified outside Quillory. \n"
                                           "Do you want to reload them?"),
                            this);
    top->addWidget(text, 1);
    layout->addLayout(top);

    FList = new QTreeWidget(this);
    FList->setRootIsDecorated(false);
    FList->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Path"), QStringLiteral("Modfied")});
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    FList->setUniformRowHeights(true);
    FList->installEventFilter(this);
    const TMemIniFile ini(FSettingsFile);
    for (int c = 0; c < 3; ++c)
        FList->setColumnWidth(c, std::clamp(ini.ReadInteger(ColumnsSection, QLatin1String(ColumnKeys[c]), DefaultWidths[c]), 20, 2000));
    // Any item change, including each check-box toggle, triggers a recount.
    connect(FList, &QTreeWidget::itemChanged, this, [this] { UpdateCounter(); });
    connect(FList, &QWidget::customContextMenuRequested, this, &TFrmReloadFiles::ShowContextMenu);
    layout->addWidget(FList, 1);

    FCounter = new QLabel(this);
    layout->addWidget(FCounter);
    auto* buttons = new QDialogButtonBox(this);
    FReload = buttons->addButton(QStringLiteral("&Yes, Reload"), QDialogButtonBox::AcceptRole);
    QPushButton* keep = buttons->addButton(QStringLiteral("Do&n't Reload"), QDialogButtonBox::RejectRole);
    FReload->setDefault(true);
    connect(FReload, &QPushButton::clicked, this, &QDialog::accept);
    connect(keep, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 320);
    // Runs once while the list is empty, so the dialog starts with "No files will be reloaded" and
    // a disabled Reload button until entries arrive.
    UpdateCounter();
}

TFrmReloadFiles::~TFrmReloadFiles()
{
    // Widths are saved in the destructor, so they are kept however the dialog ended, including
    // when a test responder answered without showing it.
    TMemIniFile ini(FSettingsFile);
    for (int c = 0; c < 3; ++c)
        ini.WriteInteger(ColumnsSection, QLatin1String(ColumnKeys[c]), FList->columnWidth(c));
    ini.UpdateFile();
}

void TFrmReloadFiles::AddEntry(qint64 handle, const QString& path, bool modified)
{
    const QFileInfo info(path);
    auto* item = new QTreeWidgetItem(FList, {info.fileName(), QDir::toNativeSeparators(info.absolutePath()),
                                             modified ? QStringLiteral("Yes") : QStringLiteral("No")});
    item->setData(0, HandleRole, handle);
    // The item already belongs to FList, so setting its check state emits itemChanged as well.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    UpdateCounter();
}

int TFrmReloadFiles::EntryCount() const
{
    return FList->topLevelItemCount();
}

qint64 TFrmReloadFiles::EntryHandle(int index) const
{
    const QTreeWidgetItem* item = FList->topLevelItem(index);
    // An out-of-range index yields 0 rather than failing, the same as an unset handle.
    return item ? item->data(0, HandleRole).toLongLong() : 0;
}

QStringList TFrmReloadFiles::EntryTexts(int index) const
{
    const QTreeWidgetItem* item = FList->topLevelItem(index);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList();
}

bool TFrmReloadFiles::IsChecked(int index) const
{
    const QTreeWidgetItem* item = FList->topLevelItem(index);
    return item && item->checkState(0) == Qt::Checked;
}

void TFrmReloadFiles::SetChecked(int index, bool on)
{
    if (QTreeWidgetItem* item = FList->topLevelItem(index))
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void TFrmReloadFiles::CheckAll(bool on)
{
    for (int i = 0; i < EntryCount(); ++i)
        SetChecked(i, on);
}

QList<qint64> TFrmReloadFiles::CheckedHandles() const
{
    QList<qint64> handles;
    // Rows are walked in the order they are shown, so handles come back in list order; an empty
    // list gives an empty result.
    for (int i = 0; i < EntryCount(); ++i)
        if (IsChecked(i))
            handles << EntryHandle(i);
    return handles;
}

QString TFrmReloadFiles::CounterText() const
{
    return FCounter->text();
}

bool TFrmReloadFiles::ReloadEnabled() const
{
    return FReload->isEnabled();
}

void TFrmReloadFiles::UpdateCounter()
{
    // With 3 of 5 rows checked, this gives "3 files selected to be reloaded" and keeps Reload
    // enabled; with 0, it gives the "No files" text and disables the button.
    const qsizetype checked = CheckedHandles().size();
    FCounter->setText(checked == 0   ? QStringLiteral("No files will be reloaded")
                      : checked == 1 ? QStringLiteral("1 file selected to be reloaded")
                                     : QString::number(checked) + QStringLiteral(" files selected to be reloaded"));
    FReload->setEnabled(checked > 0);
}

void TFrmReloadFiles::ShowContextMenu(const QPoint& pos)
{
    QMenu menu(this);
    QTreeWidgetItem* item = FList->itemAt(pos);
    QAction* compare = menu.addAction(QStringLiteral("&Compare with saved version..."));
    // Right-clicking empty space still offers Check All and Uncheck All, with Compare disabled
    // because there is no row.
    compare->setEnabled(item != nullptr);
    menu.addSeparator();
    QAction* all = menu.addAction(QStringLiteral("&Check All"));
    QAction* none = menu.addAction(QStringLiteral("&Uncheck All"));
    // exec blocks in a nested event loop and returns null when the menu is dismissed, which
    // matches none of the actions.
    QAction* chosen = menu.exec(FList->viewport()->mapToGlobal(pos));
    if (chosen == compare && item)
        Q_EMIT CompareRequested(item->data(0, HandleRole).toLongLong());
    else if (chosen == all)
        CheckAll(true);
    else if (chosen == none)
        CheckAll(false);
}

bool TFrmReloadFiles::AnswerKey(const QKeyEvent* event)
{
    // Any modifier, Shift included, leaves the key to normal handling, so Alt mnemonics and
    // capital letters behave as usual.
    if (event->modifiers() != Qt::NoModifier)
        return false;
    // Y does nothing while no row is checked, just as the disabled button does; the key then falls
    // through.
    if (event->key() == Qt::Key_Y && FReload->isEnabled()) {
        accept();
        return true;
    }
    if (event->key() == Qt::Key_N) {
        reject();
        return true;
    }
    return false;
}

void TFrmReloadFiles::keyPressEvent(QKeyEvent* event)
{
    if (!AnswerKey(event))
        QDialog::keyPressEvent(event);
}

bool TFrmReloadFiles::eventFilter(QObject* watched, QEvent* event)
{
    // The list has the focus and would take the letters for its type-ahead search.
    if (watched == FList && event->type() == QEvent::KeyPress && AnswerKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TFrmReloadFiles::Run()
{
    TDialogService::PrepareToShow();
    // A responder's yes counts only when at least one row is checked, so a test cannot accept
    // through a disabled button.
    if (Responder())
        return Responder()(*this) && ReloadEnabled();
    return exec() == QDialog::Accepted;
}
