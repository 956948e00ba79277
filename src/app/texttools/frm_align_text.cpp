/*
 * Builds a modal dialog that picks the separator to align lines on: one radio button per
 * TAlignSeparator value, a text box for the "Other" choice and an anchor check box. SetSettings
 * pushes a TAlignSettings into the controls and Settings reads it back, so a caller constructs the
 * dialog with the current settings, calls Run and, on true, takes Settings(). A double click on a
 * separator button selects it and accepts at once. When a test responder is set, Run hands the
 * dialog to it instead of showing it.
 */
#include "app/texttools/frm_align_text.h"

#include "app/ui/task_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A function-local static shared by every dialog. It stays empty until SetTestResponder is called,
// and while it is empty Run uses exec.
TFrmAlignText::TResponder& Responder()
{
    static TFrmAlignText::TResponder responder;
    return responder;
}

} // namespace

void TFrmAlignText::SetTestResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TFrmAlignText::TFrmAlignText(const TAlignSettings& settings, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAlignText"));
    setWindowTitle(QStringLiteral("Align Text Separator"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Separator"), this);
    auto* grid = new QGridLayout(group);
    // Two columns, as the separators are usually read: the common ones left, the rest right.
    const struct {
        TAlignSeparator Sep;
        const char* Caption;
        int Row, Column;
    } buttons[] = {{asSpace, "Space", 0, 0},      {asComma, "Comma (,)", 0, 1}, {asTab, "Tab", 1, 0},
                   {asColon, "Colon (:)", 1, 1},  {asSemicolon, "Semicolon (;)", 2, 0},
                   {asEqual, "Equal (=)", 2, 1},  {asDot, "Dot (.)", 3, 0},  {asOther, "Other:", 4, 0}};
    for (const auto& b : buttons) {
        auto* button = new QRadioButton(QString::fromLatin1(b.Caption), group);
        // The dialog filters each button's events so that eventFilter can catch a double click on
        // it.
        button->installEventFilter(this);
        FButtons[b.Sep] = button;
        grid->addWidget(button, b.Row, b.Column);
    }
    FOther = new QLineEdit(group);
    FOther->setObjectName(QStringLiteral("SepOther"));
    grid->addWidget(FOther, 4, 1);
    layout->addWidget(group);
    FAnchor = new QCheckBox(QStringLiteral("Anchor Separator"), this);
    layout->addWidget(FAnchor);
    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    // The settings are applied before the toggled connection exists, so loading them does not move
    // focus into the box.
    SetSettings(settings);
    connect(FButtons[asOther], &QRadioButton::toggled, this, [this](bool on) {
        FOther->setEnabled(on);
        // Focus and select-all happen only while the dialog is shown. A SetSettings call on a
        // hidden dialog just enables the box.
        if (on && isVisible()) {
            FOther->setFocus();
            FOther->selectAll();
        }
    });
}

void TFrmAlignText::SetSettings(const TAlignSettings& settings)
{
    // The radio buttons share a parent and are auto-exclusive, so checking one unchecks the
    // others.
    FButtons[settings.Sep]->setChecked(true);
    FOther->setText(settings.SepOther);
    FOther->setEnabled(settings.Sep == asOther);
    FAnchor->setChecked(settings.SepAnchor);
}

TAlignSettings TFrmAlignText::Settings() const
{
    TAlignSettings s;
    // Scans every index. If none is checked, s.Sep keeps the default value of TAlignSettings.
    for (int i = 0; i <= asOther; ++i)
        if (FButtons[i]->isChecked())
            s.Sep = TAlignSeparator(i);
    s.SepOther = FOther->text();
    s.SepAnchor = FAnchor->isChecked();
    return s;
}

bool TFrmAlignText::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on a separator chooses it and confirms.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* button = qobject_cast<QRadioButton*>(watched)) {
            button->setChecked(true);
            accept();
            // Returning true consumes the event, so the button does not also handle the double
            // click.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmAlignText::Run()
{
    // Called on both paths so that a responder sees the same preparation as a shown dialog.
    TDialogService::PrepareToShow();
    if (Responder())
        return Responder()(*this);
    return exec() == QDialog::Accepted;
}
