// TTextHit: one replacement in a whole text, placed in UTF-16 code units (what QString and the
// editor control count), as searches hand them to whoever applies them.
#pragma once

#include <QString>

// Units [Start, End) of the text become Replacement.
struct TTextHit {
    qsizetype Start = 0;
    qsizetype End = 0;
    QString Replacement;
    bool operator==(const TTextHit&) const = default;
};
