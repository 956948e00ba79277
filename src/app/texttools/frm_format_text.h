// TFrmFormatText, the "Format Text" dialog: the width to wrap text at.
#pragma once

#include "core/texttools/layout_settings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QRadioButton;
class QSpinBox;

class TFrmFormatText : public QDialog
{
    Q_OBJECT
public:
    // rightLine: the editor's right-line column; "Right line" can be chosen only when it is above
    // 0, and a remembered "Right line" becomes "Editor width" otherwise.
    TFrmFormatText(const TFormatSettings& settings, int rightLine, QWidget* parent);

    TFormatSettings Settings() const;
    void SetSettings(const TFormatSettings& settings);
    // The custom column (1 to 550).
    int CustomWidth() const;
    void SetCustomWidth(int width);

    bool Run();
    using TResponder = std::function<bool(TFrmFormatText& dialog)>;
    static void SetTestResponder(TResponder responder);

private:
    int FRightLine;
    QRadioButton* FEditorWidth;
    QRadioButton* FRightLineButton;
    QRadioButton* FCustom;
    QSpinBox* FWidth;
    QCheckBox* FPreserve;
};
