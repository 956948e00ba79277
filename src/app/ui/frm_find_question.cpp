/*
 * Builds the find dialog from a TFindQuestionInfo: a text field, the whole-word and match-case
 * boxes, an up/down pair and a button box. Only the Find Next button's clicked signal is wired to
 * the handler, which receives Answer() each time and leaves the dialog open. Cancel and Escape go
 * through the box's rejected signal to reject().
 */
#include "app/ui/frm_find_question.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TFrmFindQuestion::TFrmFindQuestion(const TFindQuestionInfo& spec, TDialogService::TFindHandler findNext,
                                   QWidget* parent)
    : QDialog(parent), FFindNextHandler(std::move(findNext))
{
    setWindowTitle(spec.Title);
    setObjectName(QStringLiteral("FrmFindQuestion"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), this));
    FEdit = new QLineEdit(this);
    FEdit->setText(spec.Proposed.Text);
    // Selecting the proposed text lets the user type a new search over it at once.
    FEdit->selectAll();
    row->addWidget(FEdit, 1);
    column->addLayout(row);
    FWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    FWholeWord->setChecked(spec.Proposed.WholeWord);
    FMatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    FMatchCase->setChecked(spec.Proposed.MatchCase);
    FUp = new QRadioButton(QStringLiteral("&Up"), this);
    FDown = new QRadioButton(QStringLiteral("&Down"), this);
    (spec.Proposed.Forward ? FDown : FUp)->setChecked(true);
    column->addWidget(FWholeWord);
    column->addWidget(FMatchCase);
    auto* direction = new QHBoxLayout;
    direction->addWidget(FUp);
    direction->addWidget(FDown);
    column->addLayout(direction);
    auto* buttons = new QDialogButtonBox(this);
    // The box's accepted signal is not connected, so this AcceptRole button never closes the
    // dialog; only the clicked handler below runs.
    FFindNext = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Enter in the text field presses Find Next.
    FFindNext->setDefault(true);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Find Next searches and leaves the dialog open for the next one.
    connect(FFindNext, &QPushButton::clicked, this, [this] {
        if (FFindNextHandler)
            FFindNextHandler(Answer());
    });
}

TFindQuestionResult TFrmFindQuestion::Answer() const
{
    // The fields go in the order of TFindQuestionResult's members; a checked Down means a forward
    // search.
    return {FEdit->text(), FWholeWord->isChecked(), FMatchCase->isChecked(), FDown->isChecked()};
}
