/*
 * Decides where top-level windows go on the screens present now. PlaceWindow fits a remembered
 * position into the union of all screens' free areas. CentreWindowOver sizes and centres a window
 * with no remembered place on a single screen.
 */
#include "app/ui/window_placement.h"

#include "core/settings/form_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect AvailableScreenArea()
{
    QRect area;
    // The union is the bounding rectangle of all areas, so screens of different sizes can leave
    // corners in it that no screen shows.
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

void CentreWindowOver(QWidget* window, const QWidget* over)
{
    QScreen* screen = over ? over->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The size is capped at nine tenths of the free area in each direction: on a 1920 × 1040 area,
    // a window can be at most 1728 × 936.
    const QSize size = window->size().boundedTo(area.size() * 9 / 10);
    const QPoint centre = over && over->isVisible() ? over->frameGeometry().center() : area.center();
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(centre);
    // The size never exceeds the area, so each clamp's upper bound is never below its lower one
    // and the window ends up wholly inside the free area.
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() + 1 - rect.width()));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() + 1 - rect.height()));
    window->resize(size);
    window->move(rect.topLeft());
}
