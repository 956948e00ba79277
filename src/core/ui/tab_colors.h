// The colours of the document tab strips for each of the program's visual themes. Colours are
// 0xRRGGBB values; theme 0 is made of the system colours it is given. Knows no widgets.
#pragma once

#include <QtGlobal>

// The system colours theme 0 is built from.
struct TSystemColors
{
    quint32 ButtonFace = 0xF0F0F0;
    quint32 ButtonText = 0x000000;
    quint32 ButtonShadow = 0xA0A0A0;
    quint32 ButtonHighlight = 0xFFFFFF;
    quint32 Highlight = 0x0078D7;
};

struct TTabBarColors
{
    quint32 Background = 0;
    quint32 Caption = 0;
    quint32 Hover = 0;
    quint32 HoverText = 0;
    quint32 InactiveOutline = 0;   // also the disabled glyphs
    quint32 Glyphs = 0;
    quint32 Highlight = 0;         // the active strip's highlight
};

// `percentA` % of a and the rest of b, per red, green and blue channel, rounded to the nearest.
quint32 MixColors(quint32 a, quint32 b, int percentA);
// Every channel moved by `delta`, clamped to 0..255.
quint32 ShiftColor(quint32 color, int delta);

// The strip colours of theme 0 (system colours), 1 or 2; other themes are theme 0.
TTabBarColors TabBarColors(int theme, const TSystemColors& system);
