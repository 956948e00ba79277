/*
 * Counts characters, words and lines in one pass over UTF-16 text. endLine closes each line at a
 * break, updates the line, empty-line and longest-line tallies, and resets the per-line state. It
 * runs once more at the end only if characters follow the last break.
 */
#include "core/texttools/doc_stats.h"

#include <algorithm>

bool IsWordSeparator(char32_t c)
{
    return c <= 35 || c == 37 || c == 38 || (c >= 40 && c <= 47) || (c >= 58 && c <= 62) || c == 94
           || (c >= 123 && c <= 126);
}

TDocStats ComputeDocStats(QStringView text)
{
    TDocStats stats;
    qint64 lineLength = 0;
    bool lineBlank = true;
    bool inWord = false;
    bool lineOpen = false;
    const auto endLine = [&] {
        ++stats.Lines;
        if (lineBlank)
            ++stats.EmptyLines;
        stats.LongestLine = std::max(stats.LongestLine, lineLength);
        lineLength = 0;
        lineBlank = true;
        inWord = false;
        lineOpen = false;
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'\r' || u == u'\n') {
            // A CR directly followed by LF is one break.
            if (u == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            endLine();
            continue;
        }
        lineOpen = true;
        char32_t c = u;
        // A high surrogate followed by a low one is one character; an unpaired surrogate counts as
        // one on its own.
        if (QChar::isHighSurrogate(u) && i + 1 < size && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(u, text[++i].unicode());
        ++lineLength;
        ++stats.Characters;
        // Only the characters themselves are blanks, never one that merely shares a low byte.
        if (c == U' ' || c == U'\t')
            ++stats.BlankCharacters;
        if (c > 32)
            lineBlank = false;
        const bool word = !IsWordSeparator(c);
        // A word is counted where a non-separator follows a separator or starts a line, since
        // endLine resets inWord.
        if (word && !inWord)
            ++stats.Words;
        inWord = word;
    }
    if (lineOpen)
        endLine();
    stats.NonBlankCharacters = stats.Characters - stats.BlankCharacters;
    return stats;
}
