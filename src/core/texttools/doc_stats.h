// Document statistics: character, word and line counts of a text.
//
// What it does not do: read a document or format the figures for display.
#pragma once

#include <QString>
#include <QStringView>

struct TDocStats {
    qint64 Characters = 0;         // characters of all lines, line breaks not counted
    qint64 NonBlankCharacters = 0; // the same without tabs and spaces
    qint64 BlankCharacters = 0;    // tabs and spaces
    qint64 Words = 0;              // runs of word characters
    qint64 Lines = 0;              // lines of text
    qint64 EmptyLines = 0;         // lines empty once characters up to code 32 are trimmed
    qint64 LongestLine = 0;        // characters of the longest line
    bool operator==(const TDocStats&) const = default;
};

// The statistics of a text. Lines end at CR LF, CR or LF; a final line break ends the last line
// and starts none, so "a\nb" and "a\nb\n" both have two lines and an empty text has none.
// Characters are code points (a surrogate pair is one). Word separators are the characters with
// codes 0-35, 37, 38, 40-47, 58-62, 94 and 123-126; every other character, all above 126
// included, belongs to words.
TDocStats ComputeDocStats(QStringView text);

// Whether a character separates words.
bool IsWordSeparator(char32_t c);
