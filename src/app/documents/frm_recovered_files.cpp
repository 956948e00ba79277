/*
 * Builds the dialog shown after an unexpected shutdown that lists the recovered documents, one
 * checkable row each, with a checkbox for restoring the workspace. Callers fill it with AddEntry
 * and then call Run, which shows it modally and tells whether recovery was chosen. The accessors
 * read or set a row's check mark by its index, and the workspace choice. A responder set with
 * SetTestResponder takes the place of the modal loop.
 */
#include "app/documents/frm_recovered_files.h"

#include "app/ui/task_dialog.h"
#include "core/files/recovery_files.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A function-local static responder is created on first use and shared by every dialog for the
// rest of the run. It is empty until SetTestResponder gives it a callable.
TFrmRecoveredFiles::TResponder& Responder()
{
    static TFrmRecoveredFiles::TResponder responder;
    return responder;
}

} // namespace

void TFrmRecoveredFiles::SetTestResponder(TResponder responder)
{
    // Affects every later Run call; an empty responder brings back the modal dialog.
    Responder() = std::move(responder);
}

TFrmRecoveredFiles::TFrmRecoveredFiles(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRecoveredFiles"));
    setWindowTitle(QStringLiteral("Quillory Recovered Files"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(QStringLiteral("Quillory encountered a problem and was unexpectedly shutdown. We are sorry for "
                                           "this inconvenience. Quillory will try to recover the following information for you:"),
                            this);
    text->setWordWrap(true);
    top->addWidget(text, 1);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Recovered Files:"), this));
    FList = new QTreeWidget(this);
    FList->setRootIsDecorated(false);
    FList->setUniformRowHeights(true);
    FList->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Last Saved"), QStringLiteral("Path")});
    FList->setColumnWidth(0, 200);
    FList->setColumnWidth(1, 160);
    layout->addWidget(FList, 1);
    auto* note = new QLabel(QStringLiteral("Recovered files will be opened in the editor buffer. You can review and compare "
                                           "the changes with the original file "),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    FWorkspace = new QCheckBox(QStringLiteral("Try to restore the last known workspace"), this);
    FWorkspace->setChecked(true);
    layout->addWidget(FWorkspace);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* recover = buttons->addButton(QStringLiteral("Recover Selected Files"), QDialogButtonBox::AcceptRole);
    QPushButton* skip = buttons->addButton(QStringLiteral("Do Not Recover"), QDialogButtonBox::RejectRole);
    recover->setDefault(true);
    connect(recover, &QPushButton::clicked, this, &QDialog::accept);
    connect(skip, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 380);
}

TFrmRecoveredFiles::~TFrmRecoveredFiles() = default;

void TFrmRecoveredFiles::AddEntry(const QString& document, const QString& when)
{
    // The unsaved-document marker is shown as it is, with no path. A file shows its name and
    // folder, so "C:/work/notes.txt" gives "notes.txt" and, on Windows, "C:\work".
    const bool unsaved = document == RecoveryUnsaved;
    const QFileInfo info(document);
    auto* item = new QTreeWidgetItem(FList, {unsaved ? document : info.fileName(), when,
                                             unsaved ? QString() : QDir::toNativeSeparators(info.absolutePath())});
    // Every entry starts checked, so by default every listed document is recovered.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
}

int TFrmRecoveredFiles::EntryCount() const
{
    return FList->topLevelItemCount();
}

QStringList TFrmRecoveredFiles::EntryTexts(int index) const
{
    // An index outside 0 to EntryCount() - 1 gives a null item. EntryTexts then returns an empty
    // list, IsChecked returns false and SetChecked does nothing.
    const QTreeWidgetItem* item = FList->topLevelItem(index);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList();
}

bool TFrmRecoveredFiles::IsChecked(int index) const
{
    const QTreeWidgetItem* item = FList->topLevelItem(index);
    return item && item->checkState(0) == Qt::Checked;
}

void TFrmRecoveredFiles::SetChecked(int index, bool on)
{
    if (QTreeWidgetItem* item = FList->topLevelItem(index))
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

bool TFrmRecoveredFiles::RestoreWorkspace() const
{
    return FWorkspace->isChecked();
}

void TFrmRecoveredFiles::SetRestoreWorkspace(bool on)
{
    FWorkspace->setChecked(on);
}

bool TFrmRecoveredFiles::Run()
{
    // This runs before either branch, so a responder-driven run is prepared the same way.
    TDialogService::PrepareToShow();
    // With a responder set, exec is never called and the responder's answer becomes the result.
    if (Responder())
        return Responder()(*this);
    // Only the Recover button accepts. Do Not Recover, Escape or closing the window reject, which
    // gives false.
    return exec() == QDialog::Accepted;
}
