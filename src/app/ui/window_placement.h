// Putting a window where the settings remember it, on the screens there are now.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;
struct TFormPosition;

// The space all screens offer for windows together.
QRect AvailableScreenArea();
// Gives a window its remembered rectangle fitted to the screens (see FittedFormRect) and its
// maximised state; a position that does not fit at all leaves the window's geometry alone.
void PlaceWindow(QWidget* window, const TFormPosition& position, const QSize& minimum);
// Gives a window without a remembered place a size that fits the screen it opens on and centres
// it over `over` (the window it belongs to), kept inside that screen's free area.
void CentreWindowOver(QWidget* window, const QWidget* over);
