// TStyleAllocator: maps text styles (font style, foreground, background) to Scintilla style numbers.
//
// One number per distinct combination, handed out on first use and reused afterwards. Number 0 is
// the plain text style and is never handed out; 32-39 belong to Scintilla. When all free numbers are
// taken, a new combination gets the nearest existing one (same font style first, then the closest
// colours), so painting degrades instead of failing. This class does not talk to Scintilla: the
// editor control defines the style when StyleFor reports a new number.
#pragma once

#include <QColor>

#include <map>
#include <tuple>
#include <vector>

// Font style bits of a text style.
enum TFontStyleFlag : int {
    tfBold = 1,
    tfItalic = 2,
    tfUnderline = 4,
};

// A colour that is not valid means "the editor's own colour".
struct TTextStyle {
    int FontStyle = 0;
    QColor Foreground;
    QColor Background;

    bool operator==(const TTextStyle& other) const
    {
        return FontStyle == other.FontStyle && Foreground == other.Foreground
               && Background == other.Background;
    }
};

class TStyleAllocator
{
public:
    static constexpr int kPlainStyle = 0;
    // Numbers that may be handed out: 1-31 and 40-255.
    static constexpr int kCapacity = 31 + 216;

    // The number for style; isNew (when given) tells whether the number was just taken and must be
    // defined. Never fails.
    int StyleFor(const TTextStyle& style, bool* isNew = nullptr);
    // The style a handed-out number stands for (the plain style for 0 or an unused number).
    TTextStyle Style(int number) const;
    // Numbers handed out so far, in order.
    const std::vector<int>& UsedNumbers() const { return FUsed; }
    bool IsFull() const { return int(FUsed.size()) >= kCapacity; }
    void Clear();

private:
    using TKey = std::tuple<int, qint64, qint64>;
    static TKey KeyOf(const TTextStyle& style);
    int Nearest(const TTextStyle& style) const;
    int NextFreeNumber() const;

    std::map<TKey, int> FByKey;
    std::vector<int> FUsed;
    std::vector<TTextStyle> FStyles = std::vector<TTextStyle>(256);
};
