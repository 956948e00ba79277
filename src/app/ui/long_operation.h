// Keeps the window painting during long work on the user-interface thread and lets Escape
// stop it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

// While it lives, input to the program's windows is held back except Escape, which (while the
// main window or one of its tool windows is active) marks the operation cancelled. KeepGoing lets
// pending events through at most every PumpIntervalMs and says whether to continue. Work already done stays
// done: the caller decides what a cancel leaves behind.
class TLongOperation : public QObject
{
    Q_OBJECT
public:
    explicit TLongOperation(QWidget* mainWindow);
    ~TLongOperation() override;

    // Call it often; returns false once the user pressed Escape.
    bool KeepGoing();
    bool Cancelled() const { return FCancelled; }
    // Marks the operation cancelled, as Escape does.
    void Cancel() { FCancelled = true; }

    static constexpr int PumpIntervalMs = 50;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> FMainWindow;
    QElapsedTimer FSincePump;
    bool FCancelled = false;
};
