/*
 * Builds the tab strip colour sets: fixed values for themes 1 and 2, and for any other theme a set
 * derived from the system colours by blending and darkening channels. Colours are 0xRRGGBB, with
 * channels at shifts 16, 8 and 0; Channel masks each to 8 bits, so bits above the 24 are dropped.
 */
#include "core/ui/tab_colors.h"

#include <algorithm>

namespace {

int Channel(quint32 color, int shift)
{
    return int((color >> shift) & 0xFF);
}

} // namespace

quint32 MixColors(quint32 a, quint32 b, int percentA)
{
    // The clamp keeps both weights within 0..100, so a mixed channel stays within 0..255.
    percentA = std::clamp(percentA, 0, 100);
    quint32 out = 0;
    for (int shift : {16, 8, 0}) {
        // Integer rounding to the nearest: (x * 2 + 100) / 200 is x / 100 rounded half up.
        const int mixed = (2 * (Channel(a, shift) * percentA + Channel(b, shift) * (100 - percentA)) + 100) / 200;
        // For example, ButtonShadow 0xA0A0A0 mixed 70 % with ButtonFace 0xF0F0F0 gives (160 × 70 +
        // 240 × 30) / 100 = 184 per channel, so Hover is 0xB8B8B8.
        out |= quint32(mixed) << shift;
    }
    return out;
}

quint32 ShiftColor(quint32 color, int delta)
{
    quint32 out = 0;
    for (int shift : {16, 8, 0})
        out |= quint32(std::clamp(Channel(color, shift) + delta, 0, 255)) << shift;
    return out;
}

TTabBarColors TabBarColors(int theme, const TSystemColors& s)
{
    TTabBarColors c;
    // Any theme other than 1 or 2, negative ones included, takes the default branch.
    switch (theme) {
    case 1:
        c = {0x293955, 0xFFFFFF, 0xF5CC84, 0x000000, 0x465A7D, 0xCCD5F0, 0xF5CC84};
        break;
    case 2:
        c = {0x2D2D30, 0xFFFFFF, 0x007ACC, 0xFFFFFF, 0x3F3F46, 0x777777, 0x007ACC};
        break;
    default:
        c.Background = s.ButtonFace;
        c.Caption = s.ButtonText;
        c.Hover = MixColors(s.ButtonShadow, s.ButtonFace, 70);
        c.HoverText = 0xFFFFFF;
        c.InactiveOutline = s.ButtonShadow;
        c.Glyphs = ShiftColor(s.ButtonShadow, -50);
        c.Highlight = MixColors(s.ButtonHighlight, s.Highlight, 30);
        break;
    }
    return c;
}
