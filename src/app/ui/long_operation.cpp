#include "app/ui/long_operation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TLongOperation::TLongOperation(QWidget* mainWindow) : FMainWindow(mainWindow)
{
    qApp->installEventFilter(this);
    FSincePump.start();
}

TLongOperation::~TLongOperation()
{
    qApp->removeEventFilter(this);
}

bool TLongOperation::KeepGoing()
{
    if (FSincePump.elapsed() >= PumpIntervalMs) {
        FSincePump.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents, PumpIntervalMs);
    }
    return !FCancelled;
}

bool TLongOperation::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    // A window whose command has Escape for its shortcut (Close) only gets the override: taking
    // it keeps the shortcut from firing and lets the key itself through to here.
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        const QWidget* active = QApplication::activeWindow();
        // The main window's own tool windows (the Find window) count as the main window.
        const bool ours = active && FMainWindow &&
                          (active == FMainWindow->window() ||
                           (active->parentWidget() && active->parentWidget()->window() == FMainWindow->window()));
        if (key->key() == Qt::Key_Escape && ours)
            FCancelled = true;
        event->accept();
        return true;
    }
    // Nothing else the user does may start new work in the middle of this one.
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // Closing the window waits until the work is done or cancelled.
        if (watched == FMainWindow) {
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
