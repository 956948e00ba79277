/*
 * Builds the Insert/Remove Column Text dialog. It maps a TColumnTextSettings, plus a free text,
 * onto three groups of controls: the action (insert text, insert incrementing numbers or remove
 * characters), the line range and the start point. SetSettings writes the record into the controls
 * and Settings reads it back, while Text and SetText handle the text separately. The text's combo
 * box keeps a history that is loaded from, and saved to, the InsertTextHistory section of a
 * TMemIniFile. UpdateControls runs on every radio toggle and text edit: it enables only the
 * controls of the chosen action and range, and keeps OK disabled while the text to insert is
 * empty.
 */
#include "app/texttools/frm_edit_column_text.h"

#include "app/ui/task_dialog.h"
#include "app/ui/vm_history_combo_box.h"
#include "core/settings/mem_ini_file.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

const QString HistorySection = QStringLiteral("InsertTextHistory");

// A static shared by all instances. While it is empty, Run falls back to exec.
TFrmEditColumnText::TResponder& Responder()
{
    static TFrmEditColumnText::TResponder responder;
    return responder;
}

} // namespace

void TFrmEditColumnText::SetTestResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TFrmEditColumnText::TFrmEditColumnText(const TColumnTextSettings& column, const TMemIniFile& settings, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEditColumnText"));
    setWindowTitle(QStringLiteral("Insert/Remove Column Text"));
    auto* layout = new QVBoxLayout(this);
    // Each spin box clamps a typed value to its range instead of rejecting it. For example, 0
    // typed into a 1..9999 box becomes 1.
    const auto spin = [this](int low, int high) {
        auto* box = new QSpinBox(this);
        box->setRange(low, high);
        box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        return box;
    };

    auto* what = new QGroupBox(QStringLiteral("Action"), this);
    auto* grid = new QGridLayout(what);
    FInsertText = new QRadioButton(QStringLiteral("Insert &Text:"), what);
    FText = new TVMHistoryComboBox(what);
    FText->setObjectName(QStringLiteral("ColumnText"));
    FText->LoadFrom(settings, HistorySection);
    // The box starts with empty text even when the loaded history has items.
    FText->setEditText(QString());
    grid->addWidget(FInsertText, 0, 0);
    grid->addWidget(FText, 0, 1, 1, 4);
    FInsertNumbers = new QRadioButton(QStringLiteral("Insert Incremental &Numbers:"), what);
    // Neither the first number nor the increment can be zero or negative, so each inserted number
    // is larger than the one before it.
    FFirstNumber = spin(1, INT_MAX);
    FIncrement = spin(1, INT_MAX);
    FLeadingZeros = new QCheckBox(QStringLiteral("Leading &Zeros"), what);
    grid->addWidget(FInsertNumbers, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("First:"), what), 1, 1);
    grid->addWidget(FFirstNumber, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Increment:"), what), 1, 3);
    grid->addWidget(FIncrement, 1, 4);
    grid->addWidget(FLeadingZeros, 2, 1, 1, 4);
    FRemove = new QRadioButton(QStringLiteral("Re&move Text:"), what);
    FCharsToDelete = spin(1, 9999);
    FLeaveBlank = new QCheckBox(QStringLiteral("&Leave Blank Space"), what);
    grid->addWidget(FRemove, 3, 0);
    grid->addWidget(FCharsToDelete, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("characters"), what), 3, 3, 1, 2);
    grid->addWidget(FLeaveBlank, 4, 1, 1, 4);
    layout->addWidget(what);

    auto* bottom = new QHBoxLayout;
    auto* range = new QGroupBox(QStringLiteral("Range"), this);
    auto* rangeLayout = new QGridLayout(range);
    FNextLines = new QRadioButton(QStringLiteral("&N&ext: "), range);
    FLines = spin(1, 9999);
    FUntilEmptyLine = new QRadioButton(QStringLiteral("Until an empt&y line"), range);
    FUntilEnd = new QRadioButton(QStringLiteral("&Until the end of document"), range);
    rangeLayout->addWidget(FNextLines, 0, 0);
    rangeLayout->addWidget(FLines, 0, 1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("lines"), range), 0, 2);
    rangeLayout->addWidget(FUntilEmptyLine, 1, 0, 1, 3);
    rangeLayout->addWidget(FUntilEnd, 2, 0, 1, 3);
    bottom->addWidget(range);
    auto* start = new QGroupBox(QStringLiteral("Start"), this);
    auto* startLayout = new QVBoxLayout(start);
    FAllText = new QRadioButton(QStringLiteral("All Te&xt"), start);
    FFromCursor = new QRadioButton(QStringLiteral("F&rom cursor"), start);
    startLayout->addWidget(FAllText);
    startLayout->addWidget(FFromCursor);
    startLayout->addStretch(1);
    bottom->addWidget(start);
    layout->addLayout(bottom);

    auto* box = new QDialogButtonBox(this);
    FOk = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    FOk->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);

    // Connected before SetSettings, so the settings load and every later toggle keep the enabled
    // states in step. An exclusive switch fires once for the button turned off and once for the
    // one turned on.
    for (QRadioButton* b : {FInsertText, FInsertNumbers, FRemove, FNextLines, FUntilEmptyLine, FUntilEnd})
        connect(b, &QRadioButton::toggled, this, &TFrmEditColumnText::UpdateControls);
    connect(FText, &QComboBox::editTextChanged, this, &TFrmEditColumnText::UpdateControls);
    SetSettings(column);
}

void TFrmEditColumnText::SetSettings(const TColumnTextSettings& c)
{
    (c.Action == caRemove ? FRemove : c.Action == caInsertNumbers ? FInsertNumbers : FInsertText)->setChecked(true);
    FFirstNumber->setValue(c.FirstNumber);
    FIncrement->setValue(c.IncrementBy);
    FLeadingZeros->setChecked(c.LeadingZeros);
    FCharsToDelete->setValue(c.CharsToDelete);
    FLeaveBlank->setChecked(c.LeaveBlank);
    (c.Range == crNextLines ? FNextLines : c.Range == crUntilEmptyLine ? FUntilEmptyLine : FUntilEnd)->setChecked(true);
    FLines->setValue(c.Lines);
    (c.Start == csAllText ? FAllText : FFromCursor)->setChecked(true);
    // Called explicitly because toggled fires only when a button's state changes. If the wanted
    // buttons were already checked, no update would happen otherwise.
    UpdateControls();
}

TColumnTextSettings TFrmEditColumnText::Settings() const
{
    TColumnTextSettings c;
    // Reads the controls back in the order SetSettings writes them. Values pass through the spin
    // boxes' ranges, so a FirstNumber of 0 comes back as 1.
    c.Action = FRemove->isChecked() ? caRemove : FInsertNumbers->isChecked() ? caInsertNumbers : caInsertText;
    c.FirstNumber = FFirstNumber->value();
    c.IncrementBy = FIncrement->value();
    c.LeadingZeros = FLeadingZeros->isChecked();
    c.CharsToDelete = FCharsToDelete->value();
    c.LeaveBlank = FLeaveBlank->isChecked();
    c.Range = FNextLines->isChecked() ? crNextLines : FUntilEmptyLine->isChecked() ? crUntilEmptyLine : crUntilEnd;
    c.Lines = FLines->value();
    c.Start = FAllText->isChecked() ? csAllText : csFromCursor;
    return c;
}

QString TFrmEditColumnText::Text() const
{
    // The text shown in the combo box, whether typed or picked from the history.
    return FText->currentText();
}

void TFrmEditColumnText::SetText(const QString& text)
{
    FText->setEditText(text);
}

void TFrmEditColumnText::SaveHistory(TMemIniFile& settings) const
{
    // Blank or whitespace-only text is not added to the history, but the history is written either
    // way. A non-blank text is stored untrimmed.
    if (!Text().trimmed().isEmpty())
        FText->AddToList(Text());
    FText->SaveTo(settings, HistorySection);
}

void TFrmEditColumnText::UpdateControls()
{
    const bool text = FInsertText->isChecked();
    const bool numbers = FInsertNumbers->isChecked();
    const bool remove = FRemove->isChecked();
    FText->setEnabled(text);
    FFirstNumber->setEnabled(numbers);
    FIncrement->setEnabled(numbers);
    FLeadingZeros->setEnabled(numbers);
    FCharsToDelete->setEnabled(remove);
    FLeaveBlank->setEnabled(remove);
    // The line count matters only for the "Next" range.
    FLines->setEnabled(FNextLines->isChecked());
    // OK is blocked only for Insert Text with an empty box. A box holding only spaces still
    // passes, because this test does not trim.
    FOk->setEnabled(!text || !FText->currentText().isEmpty());
}

bool TFrmEditColumnText::Run()
{
    // Called on both paths so that a responder sees the same preparation as a shown dialog.
    TDialogService::PrepareToShow();
    if (Responder())
        return Responder()(*this);
    return exec() == QDialog::Accepted;
}
