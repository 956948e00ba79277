// TFrmFindQuestion: the small find dialog behind TDialogService::AskFind.
#pragma once

#include "app/ui/task_dialog.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The find question's window, filled from its spec. "&Find Next" runs the find handler with
// Answer() and leaves the dialog open; "Cancel" and Escape close it. Show it with exec().
class TFrmFindQuestion : public QDialog
{
    Q_OBJECT
public:
    TFrmFindQuestion(const TFindQuestionInfo& spec, TDialogService::TFindHandler findNext, QWidget* parent);

    // What the dialog asks for now.
    TFindQuestionResult Answer() const;

    // The fields, for tests.
    QLineEdit* EdtFind() const { return FEdit; }
    QCheckBox* ChkWholeWord() const { return FWholeWord; }
    QCheckBox* ChkMatchCase() const { return FMatchCase; }
    QRadioButton* RbUp() const { return FUp; }
    QRadioButton* RbDown() const { return FDown; }
    QPushButton* BtnFindNext() const { return FFindNext; }

private:
    TDialogService::TFindHandler FFindNextHandler;
    QLineEdit* FEdit = nullptr;
    QCheckBox* FWholeWord = nullptr;
    QCheckBox* FMatchCase = nullptr;
    QRadioButton* FUp = nullptr;
    QRadioButton* FDown = nullptr;
    QPushButton* FFindNext = nullptr;
};
