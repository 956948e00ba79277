// The compare window's colours, taken from the settings: each kind of difference's background
// and text colour.
#pragma once

#include "core/compare/diff.h"
#include "core/settings/settings_codecs.h"

#include <QColor>

#include <array>

struct TAppOptions;

// A colour setting as a QColor; a value that is no RGB colour gives an invalid one.
QColor SettingsColor(TColorValue value);

struct TCompareKindColors
{
    // Indexed by TChangeKind; ckNone has invalid colours.
    std::array<QColor, 4> Back;
    // Whether difference rows are written in their kind's Text colour; they keep their own text
    // colours when syntax colouring is set to ignore the foreground setting.
    bool ColorText = true;
    std::array<QColor, 4> Text;

    static TCompareKindColors FromOptions(const TAppOptions& options);
};
