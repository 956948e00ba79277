// Character helpers shared by the highlighters: case folding that keeps positions, and delimiter sets.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <bitset>

// Upper-cases one UTF-16 code unit without changing the text length (no "ß" -> "SS").
inline char16_t FoldChar(char16_t c)
{
    if (c < 128)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    const char32_t u = QChar::toUpper(char32_t(c));
    return u > 0xFFFF ? c : char16_t(u);
}

// The folded copy of a text, same length.
QString FoldText(QStringView text);

// A set of 8-bit delimiter characters; characters above 255 are tested (and added) as 255.
class TDelimiters
{
public:
    TDelimiters();
    // The set becomes the characters 0 to 26 plus every character of the text.
    void SetSeparators(QStringView text);
    // The members from 27 upward.
    QString Separators() const;
    bool Contains(char16_t c) const { return FBits[c > 255 ? 255 : c]; }
    bool operator==(const TDelimiters&) const = default;

private:
    std::bitset<256> FBits;
};
