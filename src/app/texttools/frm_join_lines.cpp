/*
 * Builds the Join Lines dialog: an editable history combo box for the delimiter and a check box
 * for keeping the joined lines. The history is read from the "JoinLineshst" section in the
 * constructor and written to the same section by SaveHistory. After Run returns true, the caller
 * reads Delimiter and KeepLines and passes a writable settings file to SaveHistory.
 */
#include "app/texttools/frm_join_lines.h"

#include "app/ui/task_dialog.h"
#include "app/ui/vm_history_combo_box.h"
#include "core/settings/mem_ini_file.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The constructor reads from this one section and SaveHistory writes to it, so renaming it leaves
// the stored history behind.
const QString HistorySection = QStringLiteral("JoinLineshst");

TFrmJoinLines::TResponder& Responder()
{
    static TFrmJoinLines::TResponder responder;
    return responder;
}

} // namespace

void TFrmJoinLines::SetTestResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TFrmJoinLines::TFrmJoinLines(const TMemIniFile& settings, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmJoinLines"));
    setWindowTitle(QStringLiteral("Join Lines"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FDelimiter = new TVMHistoryComboBox(this);
    FDelimiter->setObjectName(QStringLiteral("Delimiter"));
    FDelimiter->LoadFrom(settings, HistorySection);
    // Clears the edit text after loading, so the box opens empty whatever LoadFrom left in it.
    FDelimiter->setEditText(QString());
    form->addRow(QStringLiteral("&Delimiter:"), FDelimiter);
    layout->addLayout(form);
    FKeep = new QCheckBox(QStringLiteral("Do not delete the joined lines"), this);
    layout->addWidget(FKeep);
    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

QString TFrmJoinLines::Delimiter() const
{
    return FDelimiter->currentText();
}

void TFrmJoinLines::SetDelimiter(const QString& delimiter)
{
    FDelimiter->setEditText(delimiter);
}

bool TFrmJoinLines::KeepLines() const
{
    return FKeep->isChecked();
}

void TFrmJoinLines::SetKeepLines(bool keep)
{
    FKeep->setChecked(keep);
}

void TFrmJoinLines::SaveHistory(TMemIniFile& settings) const
{
    // Only an empty delimiter is skipped; a delimiter of spaces is added, because isEmpty does no
    // trimming. The history is written in both cases.
    if (!Delimiter().isEmpty())
        FDelimiter->AddToList(Delimiter());
    FDelimiter->SaveTo(settings, HistorySection);
}

bool TFrmJoinLines::Run()
{
    TDialogService::PrepareToShow();
    // With a responder set, its answer replaces exec and the dialog never appears.
    if (Responder())
        return Responder()(*this);
    return exec() == QDialog::Accepted;
}
