/*
 * Lets the user pick a program to open a document with, and add programs to or remove them from
 * the list. All changes go to FPrograms, a copy, which Choose writes back to the caller's list
 * whether or not a program was chosen. Choose returns the chosen row in the list as it stands
 * afterwards, or -1. TFrmAddProgram asks for a program file and a name and refuses OK until both
 * are non-blank.
 */
#include "app/tools/frm_open_with.h"

#include "app/ui/task_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A function-local static, empty until SetResponder gives it a function; while it holds one,
// Choose asks it instead of showing the dialog.
TFrmOpenWith::TResponder& Responder()
{
    static TFrmOpenWith::TResponder responder;
    return responder;
}

} // namespace

TFrmOpenWith::TFrmOpenWith(const QString& documentName, const QList<TOpenWithProgram>& programs, QWidget* parent)
    : QDialog(parent), FPrograms(programs), FList(new QListWidget(this))
{
    setObjectName(QStringLiteral("FrmOpenWith"));
    setWindowTitle(QStringLiteral("Open With - ") + documentName);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Choose the program you want to use to open this document"), this));
    left->addWidget(FList);
    layout->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    auto* open = new QPushButton(QStringLiteral("&Open"), this);
    open->setDefault(true);
    auto* add = new QPushButton(QStringLiteral("&Add..."), this);
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    for (QPushButton* b : {open, add, remove, close})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(open, &QPushButton::clicked, this, &TFrmOpenWith::Open);
    connect(FList, &QListWidget::itemDoubleClicked, this, &TFrmOpenWith::Open);
    connect(add, &QPushButton::clicked, this, &TFrmOpenWith::Add);
    connect(remove, &QPushButton::clicked, this, &TFrmOpenWith::Remove);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    Fill();
    // The first program starts selected, so Open, the default button, works at once; an empty list
    // has no current row.
    FList->setCurrentRow(FPrograms.isEmpty() ? -1 : 0);
    resize(460, 300);
}

void TFrmOpenWith::Fill()
{
    // The list is rebuilt from FPrograms each time, so list rows match FPrograms indexes; callers
    // set the current row afterwards, because clear leaves none.
    FList->clear();
    for (const TOpenWithProgram& program : std::as_const(FPrograms)) {
        auto* item = new QListWidgetItem(program.FriendlyName, FList);
        item->setToolTip(program.Path);
    }
}

void TFrmOpenWith::Open()
{
    // With no row selected, Open does nothing and the dialog stays open.
    FChosen = FList->currentRow();
    if (FChosen >= 0)
        accept();
}

void TFrmOpenWith::Add()
{
    // A cancelled TFrmAddProgram leaves the list unchanged; an accepted one appends its program,
    // which is then selected.
    TFrmAddProgram dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FPrograms.append(dialog.Program());
    Fill();
    FList->setCurrentRow(int(FPrograms.size()) - 1);
}

void TFrmOpenWith::Remove()
{
    const int row = FList->currentRow();
    if (row < 0)
        return;
    FPrograms.removeAt(row);
    Fill();
    // The row that took the removed one's place stays selected, or else the new last row: removing
    // row 2 of 3 selects row 1, and removing the only program gives -1, no selection.
    FList->setCurrentRow(std::min(row, int(FPrograms.size()) - 1));
}

int TFrmOpenWith::Choose(const QString& documentName, QList<TOpenWithProgram>& programs, QWidget* parent)
{
    // A set responder answers alone, with no dialog, and may change programs itself.
    if (Responder())
        return Responder()(programs);
    TFrmOpenWith dialog(documentName, programs, parent);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // The caller's list gets the additions and removals even when the dialog closes without a
    // choice.
    programs = dialog.Programs();
    return chosen ? dialog.Chosen() : -1;
}

void TFrmOpenWith::SetResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TFrmAddProgram::TFrmAddProgram(QWidget* parent)
    : QDialog(parent), FProgram(new QLineEdit(this)), FName(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FrmAddProgram"));
    setWindowTitle(QStringLiteral("Add Program"));
    auto* form = new QFormLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(FProgram, 1);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    row->addWidget(browse);
    form->addRow(QStringLiteral("Program:"), row);
    form->addRow(QStringLiteral("Name:"), FName);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmAddProgram::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QToolButton::clicked, this, &TFrmAddProgram::Browse);
    form->addRow(buttons);
    resize(420, sizeHint().height());
}

void TFrmAddProgram::Browse()
{
    TFileDialogInfo spec;
    spec.Title = QStringLiteral("Program");
    spec.Filters = {QStringLiteral("Programs (*)"), QStringLiteral("All Files (*.*)")};
    spec.FileName = FProgram->text();
    const TFileDialogResult result = TDialogService::AskFile(spec, this);
    if (!result.Accepted || result.Files.isEmpty())
        return;
    FProgram->setText(result.Files.first());
    // Linux programs carry no description: the file's name is the best guess at a name.
    if (FName->text().isEmpty())
        FName->setText(QFileInfo(result.Files.first()).fileName());
}

TOpenWithProgram TFrmAddProgram::Program() const
{
    // Both values come back trimmed, with every '|' removed.
    return {FName->text().trimmed().remove(QLatin1Char('|')), FProgram->text().trimmed().remove(QLatin1Char('|'))};
}

// Runs for OK; a blank program or name shows an error, moves the focus to that field and keeps the
// dialog open.
void TFrmAddProgram::accept()
{
    if (FProgram->text().trimmed().isEmpty()) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Please select an executable file"), QString(), this);
        FProgram->setFocus();
        return;
    }
    if (FName->text().trimmed().isEmpty()) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Please select a name for this program"), QString(), this);
        FName->setFocus();
        return;
    }
    QDialog::accept();
}
