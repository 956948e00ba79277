/*
 * Hands out Scintilla style numbers, one per distinct style. StyleFor looks a style up by a key of
 * its font bits and RGB values and takes the next free number when the key is new. Once all
 * numbers are taken, it caches the number of the nearest used style under the new key. FStyles
 * records the style behind each number so that Nearest and Style can read it back.
 */
#include "app/editor/style_allocator.h"

#include <limits>

TStyleAllocator::TKey TStyleAllocator::KeyOf(const TTextStyle& style)
{
    // An invalid colour keys as -1, which no unsigned rgb() value can equal, so "editor colour"
    // never merges with black.
    const auto colourKey = [](const QColor& c) -> qint64 { return c.isValid() ? qint64(c.rgb()) : -1; };
    return {style.FontStyle, colourKey(style.Foreground), colourKey(style.Background)};
}

int TStyleAllocator::NextFreeNumber() const
{
    // The count of used numbers picks the next one: 0 used gives 1, 30 gives 31, 31 gives 40, and
    // 246 gives 255.
    const int n = int(FUsed.size());
    // 1..31, then 40..255: Scintilla's predefined styles sit in between.
    return n < 31 ? n + 1 : n - 31 + 40;
}

int TStyleAllocator::StyleFor(const TTextStyle& style, bool* isNew)
{
    if (isNew)
        *isNew = false;
    // The default style maps to 0 without using up a number or a key.
    if (style == TTextStyle())
        return kPlainStyle;
    const TKey key = KeyOf(style);
    if (const auto it = FByKey.find(key); it != FByKey.end())
        return it->second;
    // Once its fallback is cached, a combination returns through the lookup above with isNew left
    // false.
    if (IsFull()) {
        // Remember the fallback so that the search runs once per combination.
        const int nearest = Nearest(style);
        FByKey.emplace(key, nearest);
        return nearest;
    }
    const int number = NextFreeNumber();
    FUsed.push_back(number);
    FStyles[number] = style;
    FByKey.emplace(key, number);
    if (isNew)
        *isNew = true;
    return number;
}

TTextStyle TStyleAllocator::Style(int number) const
{
    return number >= 0 && number < 256 ? FStyles[number] : TTextStyle();
}

int TStyleAllocator::Nearest(const TTextStyle& style) const
{
    // Missing colours only match missing colours well; the penalty exceeds any real distance.
    const auto distance = [](const QColor& a, const QColor& b) -> qint64 {
        if (a.isValid() != b.isValid())
            return 3 * 255 * 255 + 1;
        if (!a.isValid())
            return 0;
        const qint64 dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
        return dr * dr + dg * dg + db * db;
    };
    int best = kPlainStyle;
    qint64 bestScore = std::numeric_limits<qint64>::max();
    for (int number : FUsed) {
        const TTextStyle& s = FStyles[number];
        qint64 score = distance(s.Foreground, style.Foreground) + distance(s.Background, style.Background);
        // The font-style penalty, 2^40, far exceeds the largest colour total of 2 × (3·255² + 1),
        // so any style with the same font bits beats any style without them. Ties keep the number
        // used earlier.
        if (s.FontStyle != style.FontStyle)
            score += qint64(1) << 40;
        if (score < bestScore) {
            bestScore = score;
            best = number;
        }
    }
    return best;
}

void TStyleAllocator::Clear()
{
    FByKey.clear();
    FUsed.clear();
    // Refilling with default styles makes Style return the plain style for numbers handed out
    // before the clear.
    FStyles.assign(256, TTextStyle());
}
