/*
 * Turns the colour settings into the compare window's background and text colour for each kind of
 * difference, every value going through SettingsColor.
 */
#include "app/compare/compare_colors.h"

#include "core/settings/settings.h"

QColor SettingsColor(TColorValue value)
{
    // Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, so 0x336699 gives
    // QColor(0x33, 0x66, 0x99).
    return IsRgbColor(value) ? QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF) : QColor();
}

TCompareKindColors TCompareKindColors::FromOptions(const TAppOptions& a)
{
    TCompareKindColors colors;
    colors.Back[ckAdd] = SettingsColor(a.AddBackColor);
    colors.Back[ckModify] = SettingsColor(a.ModBackColor);
    colors.Back[ckDelete] = SettingsColor(a.DelBackColor);
    colors.ColorText = !(a.ShowSyntax && a.IgnoreForeColor);
    colors.Text[ckAdd] = SettingsColor(a.AddForeColor);
    colors.Text[ckModify] = SettingsColor(a.ModForeColor);
    colors.Text[ckDelete] = SettingsColor(a.DelForeColor);
    return colors;
}
