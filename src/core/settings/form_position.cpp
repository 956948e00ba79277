/*
 * Stores a window's rectangle and state in a settings section and fits a stored rectangle onto the
 * available screen area. ReadFormPosition only overwrites the fields whose stored values are
 * usable, so the caller's TFormPosition supplies the defaults. FittedFormRect is applied to the
 * result before it is used.
 */
#include "core/settings/form_position.h"

#include <algorithm>

bool ReadFormPosition(const TMemIniFile& ini, const QString& section, TFormPosition* position)
{
    if (!ini.SectionExists(section))
        return false;
    position->Left = ini.ReadInteger(section, QStringLiteral("Left"), position->Left);
    position->Top = ini.ReadInteger(section, QStringLiteral("Top"), position->Top);
    // Width is read into a local first, so a stored 0 or negative width keeps the caller's value
    // instead of replacing it.
    const int width = ini.ReadInteger(section, QStringLiteral("Width"), position->Width);
    if (width > 0)
        position->Width = width;
    const int height = ini.ReadInteger(section, QStringLiteral("Height"), position->Height);
    if (height > 0)
        position->Height = height;
    const int state = ini.ReadInteger(section, QStringLiteral("WindowState"), position->WindowState);
    // An unknown state number is ignored rather than cast into TWindowState.
    if (state >= TFormPosition::wsNormal && state <= TFormPosition::wsMaximized)
        position->WindowState = state;
    return true;
}

void WriteFormPosition(TMemIniFile& ini, const QString& section, const TFormPosition& position)
{
    ini.WriteInteger(section, QStringLiteral("Left"), position.Left);
    ini.WriteInteger(section, QStringLiteral("Top"), position.Top);
    ini.WriteInteger(section, QStringLiteral("Width"), position.Width);
    ini.WriteInteger(section, QStringLiteral("Height"), position.Height);
    ini.WriteInteger(section, QStringLiteral("WindowState"), position.WindowState);
}

QRect FittedFormRect(const TFormPosition& position, const QRect& area, const QSize& minimum)
{
    // An empty QRect tells the caller not to move the window at all.
    if (position.Width < minimum.width() || position.Height < minimum.height() || area.isEmpty())
        return QRect();
    // In 64 bits: a right edge of left + width must not overflow for any numbers read.
    const qint64 left = position.Left, top = position.Top;
    const qint64 right = left + position.Width, bottom = top + position.Height;
    const qint64 areaRight = qint64(area.left()) + area.width(), areaBottom = qint64(area.top()) + area.height();
    // Edges are half-open, so a window whose right edge equals the area's left edge counts as not
    // touching the area.
    if (right <= area.left() || left >= areaRight || bottom <= area.top() || top >= areaBottom)
        return QRect();
    const int width = int(std::min<qint64>(position.Width, area.width()));
    const int height = int(std::min<qint64>(position.Height, area.height()));
    // Because width is never above area.width(), the upper bound is never below area.left(), which
    // clamp requires. For example, with area (0,0,1920,1080), Left 1800 and Width 400, x becomes
    // clamp(1800, 0, 1520) = 1520.
    const int x = int(std::clamp<qint64>(left, area.left(), areaRight - width));
    const int y = int(std::clamp<qint64>(top, area.top(), areaBottom - height));
    return QRect(x, y, width, height);
}

bool IsFirstRun(const TMemIniFile& ini)
{
    return !ini.SectionExists(QLatin1String(MainWindowSection));
}
