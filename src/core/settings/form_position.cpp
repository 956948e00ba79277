#include "core/settings/form_position.h"

bool ReadFormPosition(const TMemIniFile& ini, const QString& section, TFormPosition* position)
{
    if (!ini.SectionExists(section))
        return false;
    position->Left = ini.ReadInteger(section, QStringLiteral("Left"), position->Left);
    position->Top = ini.ReadInteger(section, QStringLiteral("Top"), position->Top);
    const int width = ini.ReadInteger(section, QStringLiteral("Width"), position->Width);
    if (width > 0)
        position->Width = width;
    const int height = ini.ReadInteger(section, QStringLiteral("Height"), position->Height);
    if (height > 0)
        position->Height = height;
    const int state = ini.ReadInteger(section, QStringLiteral("WindowState"), position->WindowState);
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

bool IsFirstRun(const TMemIniFile& ini)
{
    return !ini.SectionExists(QLatin1String(MainWindowSection));
}
