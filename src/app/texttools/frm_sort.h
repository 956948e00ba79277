// TFrmSort, the "Sort Text" dialog: which lines to sort, by what key, in which order.
#pragma once

#include "core/texttools/sort_settings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TFrmSort : public QDialog
{
    Q_OBJECT
public:
    // hasSelection enables "Selected text"; without it a remembered "Selected text" becomes
    // "All text".
    TFrmSort(const TSortSettings& settings, bool hasSelection, QWidget* parent);

    TSortSettings Settings() const;
    void SetSettings(const TSortSettings& settings);

    // What OK does: checks the boxes ("Please insert a numeric value", "Please insert a delimiter
    // value", the focus going to the box at fault) and closes the dialog when they are right.
    bool TryAccept();

    // Shows the dialog modally, or lets the test responder answer: true for OK.
    bool Run();
    using TResponder = std::function<bool(TFrmSort& dialog)>;
    static void SetTestResponder(TResponder responder);

private:
    void UpdateBoxes();

    bool FHasSelection;
    QRadioButton* FAllText;
    QRadioButton* FSelectedText;
    QRadioButton* FFromCursor;
    QRadioButton* FLineStart;
    QRadioButton* FPartOfLine;
    QRadioButton* FField;
    QLineEdit* FFrom;
    QLineEdit* FLength;
    QLineEdit* FFieldNum;
    QLineEdit* FDelimiter;
    QCheckBox* FNumeric;
    QCheckBox* FIgnoreBlanks;
    QCheckBox* FIgnoreCase;
    QCheckBox* FOutputNew;
    QRadioButton* FAscending;
    QRadioButton* FDescending;
};
