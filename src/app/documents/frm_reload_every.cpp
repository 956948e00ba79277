/*
 * Builds the "Reload automatically" dialog around a seconds spin box and a log-mode check box. The
 * constructor seeds both widgets, and the accessors read the values straight back from them. Run
 * is the one way to ask: it lets the dialog service prepare, then hands the dialog to a test
 * responder if one is set, or runs it modally.
 */
#include "app/documents/frm_reload_every.h"

#include "app/ui/task_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A function-local static, so one responder is shared by every dialog in the process and is
// created on first use.
TFrmReloadEvery::TResponder& Responder()
{
    static TFrmReloadEvery::TResponder responder;
    return responder;
}

} // namespace

void TFrmReloadEvery::SetTestResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TFrmReloadEvery::TFrmReloadEvery(int seconds, bool logMode, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmReloadEvery"));
    setWindowTitle(QStringLiteral("Reload automatically"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Check for changes every "), this));
    FSeconds = new QSpinBox(this);
    // The spin box clamps any value to 1..999, so a stored 0 or 5000 passed to the constructor
    // shows as 1 or 999, and Seconds returns the clamped number.
    FSeconds->setRange(1, 999);
    row->addWidget(FSeconds);
    row->addWidget(new QLabel(QStringLiteral("seconds"), this));
    row->addStretch(1);
    layout->addLayout(row);
    FLogMode = new QCheckBox(QStringLiteral("Log mode (Jump to last line when file is loaded)"), this);
    layout->addWidget(FLogMode);
    auto* note = new QLabel(QStringLiteral("Changes will be discarded when the document is automatically reloaded"), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    SetSeconds(seconds);
    SetLogMode(logMode);
}

int TFrmReloadEvery::Seconds() const
{
    return FSeconds->value();
}

void TFrmReloadEvery::SetSeconds(int seconds)
{
    FSeconds->setValue(seconds);
}

bool TFrmReloadEvery::LogMode() const
{
    return FLogMode->isChecked();
}

void TFrmReloadEvery::SetLogMode(bool on)
{
    FLogMode->setChecked(on);
}

bool TFrmReloadEvery::Run()
{
    TDialogService::PrepareToShow();
    // A set responder replaces exec entirely: its return value is the answer, and the widgets hold
    // whatever the responder put in them.
    if (Responder())
        return Responder()(*this);
    return exec() == QDialog::Accepted;
}
