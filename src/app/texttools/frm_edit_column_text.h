// TFrmEditColumnText, the "Insert/Remove Column Text" dialog: text, incremental numbers or a
// removal at the caret's column, over which lines and from where.
#pragma once

#include "core/texttools/layout_settings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TMemIniFile;
class TVMHistoryComboBox;

class TFrmEditColumnText : public QDialog
{
    Q_OBJECT
public:
    // The text history comes from section "InsertTextHistory" of the settings.
    TFrmEditColumnText(const TColumnTextSettings& column, const TMemIniFile& settings, QWidget* parent);

    TColumnTextSettings Settings() const;
    void SetSettings(const TColumnTextSettings& column);
    QString Text() const;
    void SetText(const QString& text);
    QPushButton* OkButton() const { return FOk; }
    // Adds a non-blank text to the history and writes the history.
    void SaveHistory(TMemIniFile& settings) const;

    bool Run();
    using TResponder = std::function<bool(TFrmEditColumnText& dialog)>;
    static void SetTestResponder(TResponder responder);

private:
    void UpdateControls();

    QRadioButton* FInsertText;
    QRadioButton* FInsertNumbers;
    QRadioButton* FRemove;
    TVMHistoryComboBox* FText;
    QSpinBox* FFirstNumber;
    QSpinBox* FIncrement;
    QCheckBox* FLeadingZeros;
    QSpinBox* FCharsToDelete;
    QCheckBox* FLeaveBlank;
    QRadioButton* FNextLines;
    QSpinBox* FLines;
    QRadioButton* FUntilEmptyLine;
    QRadioButton* FUntilEnd;
    QRadioButton* FAllText;
    QRadioButton* FFromCursor;
    QPushButton* FOk;
};
