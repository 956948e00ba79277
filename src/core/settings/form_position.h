// A window's remembered position and size: its own section of the settings file.
#pragma once

#include "core/settings/mem_ini_file.h"

#include <QRect>
#include <QSize>
#include <QString>

// The section of the main window; its absence marks the program's first run.
inline constexpr const char* MainWindowSection = "FrmMain";

// Keys "Left", "Top", "Width", "Height" and "WindowState" of a section named after the window.
// For a maximised window the rectangle is the normal (restored) one.
struct TFormPosition
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int WindowState = wsNormal;

    enum TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

    bool operator==(const TFormPosition&) const = default;
};

// Reads the section into *position when it exists; keys that are missing or out of range
// (a width or height below 1, an unknown window state) keep the values *position holds.
// Returns false, leaving *position alone, when the section does not exist.
bool ReadFormPosition(const TMemIniFile& ini, const QString& section, TFormPosition* position);
void WriteFormPosition(TMemIniFile& ini, const QString& section, const TFormPosition& position);

// The rectangle a remembered position gets on an area (the screens' available space): no larger
// than the area and moved inside it, so a window is never bigger than the screens or out of
// reach. An empty rectangle when the position is smaller than minimum or does not meet the area
// at all (a screen set-up that is gone): the window then keeps its own place. Any numbers,
// however large or negative, are safe.
QRect FittedFormRect(const TFormPosition& position, const QRect& area, const QSize& minimum);

// True when the settings hold no main-window position yet.
bool IsFirstRun(const TMemIniFile& ini);
