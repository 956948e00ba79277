#include "app/ui/window_placement.h"

#include "core/settings/form_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QRect AvailableScreenArea()
{
    QRect area;
    for (QScreen* screen : QGuiApplication::screens())
        area |= screen->availableGeometry();
    return area;
}

void PlaceWindow(QWidget* window, const TFormPosition& position, const QSize& minimum)
{
    const QRect fitted = FittedFormRect(position, AvailableScreenArea(), minimum);
    if (!fitted.isEmpty())
        window->setGeometry(fitted);
    if (position.WindowState == TFormPosition::wsMaximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}
