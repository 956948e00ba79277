/*
 * Builds the Format Text dialog and converts between a TFormatSettings and its controls. Three
 * radio buttons choose where to wrap, a spin box holds the custom column, and a check box keeps
 * the original line breaks. The constructor lays out the widgets and connects Custom to the spin
 * box, then calls SetSettings so the remembered choice shows. Settings reads the buttons back,
 * while the width travels separately through CustomWidth and SetCustomWidth. Run either lets the
 * test responder answer or shows the dialog modally.
 */
#include "app/texttools/frm_format_text.h"

#include "app/ui/task_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// One responder is shared by every instance through this function-local static, and
// SetTestResponder sets it. While it is empty, Run shows the real dialog.
TFrmFormatText::TResponder& Responder()
{
    static TFrmFormatText::TResponder responder;
    return responder;
}

} // namespace

void TFrmFormatText::SetTestResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TFrmFormatText::TFrmFormatText(const TFormatSettings& settings, int rightLine, QWidget* parent)
    : QDialog(parent), FRightLine(rightLine)
{
    setObjectName(QStringLiteral("FrmFormatText"));
    setWindowTitle(QStringLiteral("Format Text"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Wrap at"), this);
    auto* grid = new QGridLayout(group);
    FEditorWidth = new QRadioButton(QStringLiteral("Editor width"), group);
    FRightLineButton = new QRadioButton(QStringLiteral("Right line"), group);
    // With no right line the button cannot be picked, and SetSettings also steers a remembered
    // right-line choice away from it.
    FRightLineButton->setEnabled(rightLine > 0);
    FCustom = new QRadioButton(QStringLiteral("Custom:"), group);
    FWidth = new QSpinBox(group);
    FWidth->setObjectName(QStringLiteral("WrapWidth"));
    // The box clamps what is typed into its range when the focus leaves it.
    FWidth->setRange(1, 550);
    FWidth->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    FWidth->setValue(80);
    grid->addWidget(FEditorWidth, 0, 0, 1, 2);
    grid->addWidget(FRightLineButton, 1, 0, 1, 2);
    grid->addWidget(FCustom, 2, 0);
    grid->addWidget(FWidth, 2, 1);
    layout->addWidget(group);
    FPreserve = new QCheckBox(QStringLiteral("Preserve original line breaks"), this);
    layout->addWidget(FPreserve);
    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    // Unchecking Custom disables the width box. The focus and the selection move only while the
    // dialog is visible, so the toggle SetSettings causes during construction does not take the
    // focus.
    connect(FCustom, &QRadioButton::toggled, this, [this](bool on) {
        FWidth->setEnabled(on);
        if (on && isVisible()) {
            FWidth->setFocus();
            FWidth->selectAll();
        }
    });
    SetSettings(settings);
}

void TFrmFormatText::SetSettings(const TFormatSettings& settings)
{
    TWrapAt at = settings.WrapAt;
    // Example: a remembered waRightLine with FRightLine 0 shows "Editor width" checked and leaves
    // the width box disabled.
    if (at == waRightLine && FRightLine <= 0)
        at = waEditorWidth;
    (at == waCustom ? FCustom : at == waRightLine ? FRightLineButton : FEditorWidth)->setChecked(true);
    FWidth->setEnabled(at == waCustom);
    FPreserve->setChecked(settings.PreserveLineBreaks);
}

TFormatSettings TFrmFormatText::Settings() const
{
    TFormatSettings s;
    // Custom is tested first, then Right line. Anything else reads back as waEditorWidth.
    s.WrapAt = FCustom->isChecked() ? waCustom : FRightLineButton->isChecked() ? waRightLine : waEditorWidth;
    s.PreserveLineBreaks = FPreserve->isChecked();
    return s;
}

int TFrmFormatText::CustomWidth() const
{
    return FWidth->value();
}

void TFrmFormatText::SetCustomWidth(int width)
{
    FWidth->setValue(width);
}

bool TFrmFormatText::Run()
{
    TDialogService::PrepareToShow();
    // A set responder answers instead of exec. Its return value is the result and the dialog is
    // never shown. PrepareToShow still runs first on both paths.
    if (Responder())
        return Responder()(*this);
    return exec() == QDialog::Accepted;
}
