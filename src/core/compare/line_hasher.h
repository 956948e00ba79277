// Turns lines of text into what the diff engine compares: a CRC-32 hash per line and a key
// that is equal exactly when the lines are equal under the compare options.
//
// What it does not do: it does not split text into lines, and it never treats two lines as
// equal because their hashes are: hashes are confirmed by comparing the normalised texts.
#pragma once

#include "core/compare/diff.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

struct TLineHashOptions
{
    // Removes every blank from the line before comparing: tab, line feed, vertical tab, form
    // feed, carriage return, space, U+0085, U+00A0 and every character above U+00FF that is a
    // space, line or paragraph separator. Blanks inside the line count too.
    bool IgnoreBlanks = false;
    // Upper-cases the line (after removing blanks) by the linguistic rules of a locale.
    bool IgnoreCase = false;
};

// CRC-32 with the IEEE polynomial (reflected, 0xEDB88320), initial value all ones and final
// complement, over the UTF-16 little-endian bytes of text. Empty text gives 0.
quint32 Crc32Utf16(QStringView text);

// True for the characters that IgnoreBlanks removes.
bool IsCompareBlank(char16_t c);

// The line as a comparison under options sees it. The locale decides how IgnoreCase
// upper-cases; the same locale must serve both sides of a comparison.
QString NormalizeLine(QStringView line, TLineHashOptions options, const QLocale& locale = QLocale());

// Crc32Utf16 of the normalised line. A line of blanks hashes to 0 under IgnoreBlanks.
quint32 HashLine(QStringView line, TLineHashOptions options, const QLocale& locale = QLocale());

// Hashes the sides of one comparison. Every side hashed by one object shares the keys: two
// lines get the same key exactly when their normalised texts are equal. The object keeps one
// copy of each distinct normalised line (shared with the caller's strings when the options
// change nothing) until it is destroyed.
class TLineHasher
{
public:
    explicit TLineHasher(TLineHashOptions options, const QLocale& locale = QLocale());

    TDiffLines Hash(const QStringList& lines);
    // The number of distinct normalised lines seen so far.
    qsizetype DistinctLines() const { return qsizetype(FTexts.size()); }

private:
    quint32 KeyOf(quint32 hash, QStringView text, const QString& owner);
    void Grow();

    TLineHashOptions FOptions;
    QLocale FLocale;
    bool FAsciiUpper; // the locale upper-cases ASCII letters as ASCII does
    struct TSlot
    {
        quint32 Hash = 0;
        quint32 Key = 0; // key + 1; 0 marks an empty slot
    };
    std::vector<TSlot> FSlots;
    std::vector<QString> FTexts; // normalised text of each key
};
