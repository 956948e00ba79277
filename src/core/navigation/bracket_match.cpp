/*
 * Finds the partner of the bracket at or just before the caret, and decides where a smartly
 * inserted closing bracket should go. TBracketKinds keeps Open and Close in parallel, so an
 * opening bracket's index gives its closer. MatchBracket counts depth across paragraphs: forward
 * from an opening bracket, backward from a closing one. It counts only brackets of the same kind
 * and makes no exception for strings or comments.
 */
#include "core/navigation/bracket_match.h"

#include <algorithm>
#include <limits>

TBracketKinds::TBracketKinds(QStringView brackets)
{
    // Only these four pairs are known, taken in this fixed order, so "{(" gives Open "({" and
    // Close ")}".
    static const char16_t pairs[][2] = {{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}, {u'<', u'>'}};
    for (const auto& pair : pairs)
        if (brackets.contains(QChar(pair[0]))) {
            Open += QChar(pair[0]);
            Close += QChar(pair[1]);
        }
}

QChar TBracketKinds::CloseOf(QChar open) const
{
    const qsizetype i = Open.indexOf(open);
    return i < 0 ? QChar() : Close[i];
}

TBracketMatch MatchBracket(const IParagraphSource& text, int paragraph, int column, const TBracketKinds& kinds)
{
    TBracketMatch result;
    if (paragraph < 0 || paragraph >= text.ParagraphCount())
        return result;
    const QStringView line = text.ParagraphText(paragraph);
    auto at = [&line](int c) { return c >= 0 && c < line.size() ? line[c] : QChar(); };
    int col = column;
    // The character at the column is tried first, then the one before it. The one before is
    // refused when it is itself preceded by a bracket, so a caret after "()" matches nothing.
    if (!kinds.IsBracket(at(col))) {
        col = column - 1;
        if (!kinds.IsBracket(at(col)) || kinds.IsBracket(at(col - 1)))
            return result;
    }
    const QChar bracket = at(col);
    result.Bracket = {paragraph, col};
    const qsizetype openIndex = kinds.Open.indexOf(bracket);
    const bool forward = openIndex >= 0;
    const QChar partner = forward ? kinds.Close[openIndex] : kinds.Open[kinds.Close.indexOf(bracket)];
    int depth = 0;
    const int count = text.ParagraphCount();
    int p = paragraph;
    int c = col + (forward ? 1 : -1);
    while (p >= 0 && p < count) {
        const QStringView t = text.ParagraphText(p);
        if (forward) {
            for (; c < t.size(); ++c) {
                if (t[c] == bracket)
                    ++depth;
                else if (t[c] == partner && depth-- == 0) {
                    result.Partner = {p, c};
                    return result;
                }
            }
            ++p;
            c = 0;
        } else {
            // Going backward, the column is clamped to the paragraph's last character. The INT_MAX
            // set after moving up therefore means the end of the line, and an empty paragraph is
            // skipped.
            for (c = std::min<int>(c, int(t.size()) - 1); c >= 0; --c) {
                if (t[c] == bracket)
                    ++depth;
                else if (t[c] == partner && depth-- == 0) {
                    result.Partner = {p, c};
                    return result;
                }
            }
            --p;
            c = std::numeric_limits<int>::max();
        }
    }
    // Without a partner, Bracket is set but Partner keeps its default.
    return result;
}

int SmartBracketClosePosition(QStringView paragraph, int column, QChar open, const TBracketKinds& kinds,
                              QStringView delimiters)
{
    const QChar close = kinds.CloseOf(open);
    if (close.isNull())
        return -1;
    // Skips over the word at the column until a blank, tab or delimiter. For "abc def" at column 0
    // with '(', the result is 3. When the closer already stands there, the result is -1.
    int c = std::max(0, std::min<int>(column, int(paragraph.size())));
    while (c < paragraph.size()) {
        const QChar ch = paragraph[c];
        if (ch == u' ' || ch == u'\t' || delimiters.contains(ch))
            break;
        ++c;
    }
    if (c < paragraph.size() && paragraph[c] == close)
        return -1;
    return c;
}
