// TFrmAlignText, the "Align Text Separator" dialog: which separator to align lines on.
#pragma once

#include "core/texttools/layout_settings.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TFrmAlignText : public QDialog
{
    Q_OBJECT
public:
    TFrmAlignText(const TAlignSettings& settings, QWidget* parent);

    TAlignSettings Settings() const;
    void SetSettings(const TAlignSettings& settings);
    QRadioButton* SeparatorButton(TAlignSeparator separator) const { return FButtons[separator]; }
    QLineEdit* OtherBox() const { return FOther; }

    // Shows the dialog modally, or lets the test responder answer: true for OK.
    bool Run();
    using TResponder = std::function<bool(TFrmAlignText& dialog)>;
    static void SetTestResponder(TResponder responder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QRadioButton*, asOther + 1> FButtons{};
    QLineEdit* FOther;
    QCheckBox* FAnchor;
};
