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
#include <QUtf8StringView>

#include <span>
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

// CRC-32 as Crc32Utf16 of the UTF-16 form of ASCII text (every byte below 0x80).
quint32 Crc32AsciiAsUtf16(QLatin1StringView ascii);

// Hashes the sides of one comparison. Every side hashed by one object shares the keys: two
// lines get the same key exactly when their normalised texts are equal, whichever form (UTF-16
// or UTF-8) they came in; a UTF-8 line gets the hash of its UTF-16 form.
//
// The object refers to the caller's text where it can: UTF-16 lines that the options leave as
// they are, and UTF-8 lines of ASCII characters only. So the lines of every side must stay
// alive and unchanged until the object is destroyed. It keeps its own copy of each distinct
// line that it had to decode or normalise.
class TLineHasher
{
public:
    explicit TLineHasher(TLineHashOptions options, const QLocale& locale = QLocale());

    TDiffLines Hash(const QStringList& lines);
    TDiffLines Hash(std::span<const QStringView> lines);
    // Hashes one more line of a side and appends its hash and key to side, for callers that
    // produce lines one at a time.
    void Append(TDiffLines& side, QStringView line);
    // The same for a line of UTF-8 text, decoded as QString::fromUtf8 decodes it.
    void Append(TDiffLines& side, QUtf8StringView line);
    // The number of distinct normalised lines seen so far.
    qsizetype DistinctLines() const { return qsizetype(FTexts.size()); }

private:
    // The normalised text of one key: UTF-16, or ASCII held one byte per character.
    struct TText
    {
        const void* Data;
        qsizetype Size;
        bool Ascii;
    };

    template <typename TLines>
    TDiffLines HashAll(const TLines& lines);
    void HashOne(QStringView line, bool owned, quint32& hash, quint32& key);
    template <typename TView>
    quint32 KeyOf(quint32 hash, TView text, QString* owner);
    void Grow();

    TLineHashOptions FOptions;
    QLocale FLocale;
    bool FAsciiUpper; // the locale upper-cases ASCII letters as ASCII does
    QString FDecoded; // scratch for a decoded line
    QString FNormal;  // scratch for a normalised line
    struct TSlot
    {
        quint32 Hash = 0;
        quint32 Key = 0; // key + 1; 0 marks an empty slot
    };
    std::vector<TSlot> FSlots;
    std::vector<TText> FTexts;   // normalised text of each key
    std::vector<QString> FOwned; // the texts decoded or normalised here
};
