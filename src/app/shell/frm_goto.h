// The Go To dialog: jumps to a line or column, or steps to the next or previous bookmark or
// modified line of one document; reduced to a line field for Go To Line.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrmEditor;

class TFrmGoTo : public QDialog
{
    Q_OBJECT
public:
    enum TGotoKind { gkLine, gkColumn, gkBookmark, gkFunction, gkModifiedLine, gkSearchHighlight };

    // Reads its last choices from section "GotoDialog" of the settings file and writes them
    // back when it closes (the reduced form keeps the list entry alone).
    TFrmGoTo(TFrmEditor* frame, bool lineOnly, const QString& settingsFile, QWidget* parent = nullptr);
    ~TFrmGoTo() override;

    QComboBox* Kind() const { return FKind; }
    QLineEdit* Value() const { return FValue; }
    QCheckBox* Extended() const { return FExtended; }
    QCheckBox* Preview() const { return FPreview; }
    QLabel* ValueLabel() const { return FValueLabel; }

    // The OK button: a Line or Column jump, then the dialog closes; false when the value is
    // not a number.
    bool JumpNow();
    // Next or Previous for bookmarks, modified lines and the search highlight; false when there
    // is none.
    bool Step(bool forward);
    // How the search highlight's next or previous hit is reached (the find feature's); without
    // it that entry finds nothing.
    void SetSearchHighlightStep(std::function<bool(bool forward)> step) { FSearchHighlightStep = std::move(step); }
    // How the next or previous function is reached (the function list's); without it that entry
    // finds nothing.
    void SetFunctionStep(std::function<bool(bool forward)> step) { FFunctionStep = std::move(step); }

Q_SIGNALS:
    void StatusMessage(const QString& text);

private:
    void UpdateButtons();
    void PreviewValue();
    QList<int> MarkedLines() const;

    TFrmEditor* FFrame;
    std::function<bool(bool forward)> FSearchHighlightStep;
    std::function<bool(bool forward)> FFunctionStep;
    bool FLineOnly;
    QString FSettingsFile;
    int FStartLine = 0;
    int FStartColumn = 0;
    int FStartFirstLine = 0;
    bool FJumped = false;
    QComboBox* FKind = nullptr;
    QLabel* FValueLabel = nullptr;
    QLineEdit* FValue = nullptr;
    QCheckBox* FExtended = nullptr;
    QCheckBox* FPreview = nullptr;
    QPushButton* FNext = nullptr;
    QPushButton* FPrevious = nullptr;
};
