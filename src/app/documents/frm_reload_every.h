// The "Reload automatically" dialog: how often a document checks its file, and whether it follows
// the file's end like a log.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QSpinBox;

class TFrmReloadEvery : public QDialog
{
    Q_OBJECT
public:
    TFrmReloadEvery(int seconds, bool logMode, QWidget* parent);

    int Seconds() const;
    void SetSeconds(int seconds);
    bool LogMode() const;
    void SetLogMode(bool on);

    // Shows the dialog modally, or lets the test responder answer: true for OK.
    bool Run();
    using TResponder = std::function<bool(TFrmReloadEvery& dialog)>;
    static void SetTestResponder(TResponder responder);

private:
    QSpinBox* FSeconds;
    QCheckBox* FLogMode;
};
