/*
 * Builds the Sort Text dialog and converts between TSortSettings and its controls. Three radio
 * groups choose the range, the order and the key. After each key toggle, UpdateBoxes enables only
 * the From/Length or Field #/Delimiter boxes that belong to that key. OK goes through TryAccept,
 * which validates the chosen key's boxes and closes the dialog only when they pass. Run either
 * lets the test responder answer or shows the dialog modally, returning true for OK.
 */
#include "app/texttools/frm_sort.h"

#include "app/ui/help_viewer.h"
#include "app/ui/task_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

TFrmSort::TResponder& Responder()
{
    static TFrmSort::TResponder responder;
    return responder;
}

// Text counts as a number when its trimmed form converts to int. " 7 " passes; "", "12a" and a
// value beyond int's range fail.
bool IsNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

void TFrmSort::SetTestResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TFrmSort::TFrmSort(const TSortSettings& settings, bool hasSelection, QWidget* parent)
    : QDialog(parent), FHasSelection(hasSelection)
{
    setObjectName(QStringLiteral("FrmSort"));
    setWindowTitle(QStringLiteral("Sort Text"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* range = new QGroupBox(QStringLiteral("Range"), this);
    auto* rangeLayout = new QVBoxLayout(range);
    FAllText = new QRadioButton(QStringLiteral("&All text"), range);
    FSelectedText = new QRadioButton(QStringLiteral("&Selected text"), range);
    FFromCursor = new QRadioButton(QStringLiteral("From &cursor"), range);
    // Without a selection the button is disabled, and SetSettings also moves a remembered
    // "Selected text" to "All text".
    FSelectedText->setEnabled(hasSelection);
    for (QRadioButton* b : {FAllText, FSelectedText, FFromCursor})
        rangeLayout->addWidget(b);
    rangeLayout->addStretch(1);
    top->addWidget(range);

    auto* order = new QGroupBox(QStringLiteral("Sorting order"), this);
    auto* orderLayout = new QVBoxLayout(order);
    FAscending = new QRadioButton(QStringLiteral("Asce&nding"), order);
    FDescending = new QRadioButton(QStringLiteral("&Descending"), order);
    orderLayout->addWidget(FAscending);
    orderLayout->addWidget(FDescending);
    orderLayout->addStretch(1);
    top->addWidget(order);
    layout->addLayout(top);

    auto* on = new QGroupBox(QStringLiteral("Sort on"), this);
    auto* onLayout = new QGridLayout(on);
    FLineStart = new QRadioButton(QStringLiteral("&Beginning of line"), on);
    FPartOfLine = new QRadioButton(QStringLiteral("&Part of line"), on);
    FField = new QRadioButton(QStringLiteral("&Field"), on);
    // The three numeric boxes share one validator, which accepts only digits, the empty string
    // included. Text placed by SetSettings is not filtered this way, so TryAccept still checks
    // every box.
    const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    const auto edit = [on, digits](bool numeric) {
        auto* e = new QLineEdit(on);
        e->setMaximumWidth(70);
        if (numeric)
            e->setValidator(digits);
        return e;
    };
    FFrom = edit(true);
    FLength = edit(true);
    FFieldNum = edit(true);
    FDelimiter = edit(false);
    // The delimiter is limited to one character and has no validator, so any single character is
    // accepted.
    FDelimiter->setMaxLength(1);
    const auto label = [on](const QString& text, QLineEdit* buddy) {
        auto* l = new QLabel(text, on);
        l->setBuddy(buddy);
        return l;
    };
    onLayout->addWidget(FLineStart, 0, 0, 1, 5);
    onLayout->addWidget(FPartOfLine, 1, 0);
    onLayout->addWidget(label(QStringLiteral("F&rom:"), FFrom), 1, 1);
    onLayout->addWidget(FFrom, 1, 2);
    onLayout->addWidget(label(QStringLiteral("&Length:"), FLength), 1, 3);
    onLayout->addWidget(FLength, 1, 4);
    onLayout->addWidget(FField, 2, 0);
    onLayout->addWidget(label(QStringLiteral("Field &#:"), FFieldNum), 2, 1);
    onLayout->addWidget(FFieldNum, 2, 2);
    onLayout->addWidget(label(QStringLiteral("D&elimiter:"), FDelimiter), 2, 3);
    onLayout->addWidget(FDelimiter, 2, 4);
    layout->addWidget(on);
    // Every toggle, on or off, reruns UpdateBoxes, so the enabled boxes always follow the checked
    // key.
    for (QRadioButton* b : {FLineStart, FPartOfLine, FField})
        connect(b, &QRadioButton::toggled, this, &TFrmSort::UpdateBoxes);

    FNumeric = new QCheckBox(QStringLiteral("&Treat fields as numeric"), this);
    FIgnoreBlanks = new QCheckBox(QStringLiteral("Ignore leading blan&ks"), this);
    FIgnoreCase = new QCheckBox(QStringLiteral("&Ignore case"), this);
    FOutputNew = new QCheckBox(QStringLiteral("&Output to a new document"), this);
    for (QCheckBox* c : {FNumeric, FIgnoreBlanks, FIgnoreCase, FOutputNew})
        layout->addWidget(c);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    ok->setDefault(true);
    // OK goes to TryAccept instead of accept, so invalid input keeps the dialog open. Cancel
    // rejects directly.
    connect(ok, &QPushButton::clicked, this, &TFrmSort::TryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(QStringLiteral("SortDialog.htm"), QString(), this); });
    // F1 clicks the Help button, so both routes open the same help page.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, help, &QPushButton::click);
    layout->addWidget(buttons);
    SetSettings(settings);
}

void TFrmSort::SetSettings(const TSortSettings& s)
{
    // Example: a remembered srSelectedText with hasSelection false checks "All text" instead.
    const TSortRange range = s.Range == srSelectedText && !FHasSelection ? srAllText : s.Range;
    (range == srSelectedText ? FSelectedText : range == srFromCursor ? FFromCursor : FAllText)->setChecked(true);
    (s.SortOn == soPartOfLine ? FPartOfLine : s.SortOn == soField ? FField : FLineStart)->setChecked(true);
    (s.Ascending ? FAscending : FDescending)->setChecked(true);
    FNumeric->setChecked(s.FieldAsNumeric);
    FIgnoreBlanks->setChecked(s.IgnoreBlanks);
    FIgnoreCase->setChecked(s.IgnoreCase);
    FOutputNew->setChecked(s.OutputNew);
    FFrom->setText(s.PartFrom);
    FLength->setText(s.PartLength);
    FFieldNum->setText(s.FieldNum);
    FDelimiter->setText(s.FieldDel);
    // Checking a button that is already checked emits no toggled signal, so the boxes are brought
    // up to date explicitly here.
    UpdateBoxes();
}

TSortSettings TFrmSort::Settings() const
{
    TSortSettings s;
    s.Range = FSelectedText->isChecked() ? srSelectedText : FFromCursor->isChecked() ? srFromCursor : srAllText;
    s.SortOn = FPartOfLine->isChecked() ? soPartOfLine : FField->isChecked() ? soField : soLineStart;
    s.Ascending = FAscending->isChecked();
    s.FieldAsNumeric = FNumeric->isChecked();
    s.IgnoreBlanks = FIgnoreBlanks->isChecked();
    s.IgnoreCase = FIgnoreCase->isChecked();
    s.OutputNew = FOutputNew->isChecked();
    s.PartFrom = FFrom->text();
    s.PartLength = FLength->text();
    s.FieldNum = FFieldNum->text();
    s.FieldDel = FDelimiter->text();
    return s;
}

void TFrmSort::UpdateBoxes()
{
    const bool part = FPartOfLine->isChecked();
    const bool field = FField->isChecked();
    FFrom->setEnabled(part);
    FLength->setEnabled(part);
    FFieldNum->setEnabled(field);
    FDelimiter->setEnabled(field);
}

bool TFrmSort::TryAccept()
{
    // The refuse helper warns, puts the focus in the box at fault and returns false, so each check
    // can simply return its result.
    const auto refuse = [this](QLineEdit* box, const QString& message) {
        TDialogService::ShowMessage(tiWarning, message, QString(), this);
        box->setFocus();
        return false;
    };
    // Only the chosen key's boxes are checked; "Beginning of line" needs none. Example: From "5"
    // with an empty Length is refused at Length.
    if (FPartOfLine->isChecked()) {
        if (!IsNumber(FFrom->text()))
            return refuse(FFrom, QStringLiteral("Please insert a numeric value"));
        if (!IsNumber(FLength->text()))
            return refuse(FLength, QStringLiteral("Please insert a numeric value"));
    } else if (FField->isChecked()) {
        // Field numbers count from 1 in the dialog.
        if (!IsNumber(FFieldNum->text()) || FFieldNum->text().trimmed().toInt() < 1)
            return refuse(FFieldNum, QStringLiteral("Please insert a numeric value"));
        // Only an empty delimiter is refused; a single space passes.
        if (FDelimiter->text().isEmpty())
            return refuse(FDelimiter, QStringLiteral("Please insert a delimiter value"));
    }
    // accept ends exec with Accepted, which makes Run return true. A responder can call TryAccept
    // itself to get the same checks.
    accept();
    return true;
}

bool TFrmSort::Run()
{
    TDialogService::PrepareToShow();
    if (Responder())
        return Responder()(*this);
    return exec() == QDialog::Accepted;
}
