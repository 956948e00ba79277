/*
 * Implements the line commands: case changes on a QString, and per-line conversions, trimming and
 * line filtering on raw bytes. The filters take a span of line views and return the indexes of the
 * lines to keep, leaving the building of the new text to the caller. ConvertLine appends to a
 * caller's buffer rather than returning a new one. CycleCaseMode keeps its alternation in a state
 * integer the caller owns and passes back each time.
 */
#include "core/texttools/line_tools.h"

#include <QStringView>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

bool IsAsciiLower(char32_t c)
{
    return c >= 'a' && c <= 'z';
}

// Only A-Z are lowered; other letters keep their case.
QString LowerAscii(QString text)
{
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}

// The length in UTF-16 units of the character at i (a surrogate pair is one character).
qsizetype CharLength(const QString& text, qsizetype i)
{
    // An unpaired high surrogate, or one at the end, has length 1.
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

} // namespace

QString ChangeCase(const QString& text, TCaseMode mode)
{
    switch (mode) {
    case SmUpperCase:
        return text.toUpper();
    case SmLowerCase:
        return text.toLower();
    case SmCapitalize: {
        // Non-ASCII letters are neither lowered nor capitalized, and only a space before a letter
        // starts a word (a tab does not).
        QString result = LowerAscii(text);
        for (qsizetype i = 0; i < result.size(); ++i)
            if (IsAsciiLower(result.at(i).unicode()) && (i == 0 || result.at(i - 1) == u' '))
                result[i] = QChar(result.at(i).unicode() - ('a' - 'A'));
        return result;
    }
    case SmSentence: {
        QString result = LowerAscii(text);
        if (result.isEmpty())
            return result;
        const qsizetype first = CharLength(result, 0);
        // The whole first character, a surrogate pair included, is upper-cased; the rest is
        // already lowered ASCII.
        return result.left(first).toUpper() + result.mid(first);
    }
    case SmInvert: {
        QString result;
        result.reserve(text.size());
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype n = CharLength(text, i);
            const QString c = text.mid(i, n);
            const QString upper = c.toUpper();
            // A character that upper-casing leaves unchanged is lowered, so "aB" becomes "Ab".
            result += upper == c ? c.toLower() : upper;
            i += n;
        }
        return result;
    }
    case SmCycle:
        break;
    }
    return text;
}

TCaseMode CycleCaseMode(QStringView selection, int& state)
{
    const QStringView trimmed = selection;
    qsizetype i = 0;
    // Leading characters with codes up to 32 are skipped to find the first visible one.
    while (i < trimmed.size() && trimmed.at(i).unicode() <= 32)
        ++i;
    // A blank selection leaves state untouched.
    if (i == trimmed.size())
        return SmCycle;
    const char16_t first = trimmed.at(i).unicode();
    // An upper-case ASCII first letter always gives lower case; a first character that is no ASCII
    // letter alternates via state, upper first from 0, then lower.
    if ((first >= 'A' && first <= 'Z') || (!(first >= 'a' && first <= 'z') && state == 1)) {
        state = 0;
        return SmLowerCase;
    }
    state = 1;
    return SmUpperCase;
}

QByteArrayView TrimTrailingSpaces(QByteArrayView line)
{
    if (line.isEmpty())
        return line;
    const char last = line.back();
    qsizetype end = line.size();
    // When the line ends in a space, every trailing byte up to 32 goes; when it ends in a tab,
    // only trailing bytes up to 9; any other last byte leaves the line as it is.
    if (last == ' ')
        while (end > 0 && uchar(line[end - 1]) <= 32)
            --end;
    if (last == '\t')
        while (end > 0 && uchar(line[end - 1]) <= 9)
            --end;
    return line.first(end);
}

bool IsBlankLine(QByteArrayView line)
{
    for (char c : line)
        if (uchar(c) > 32)
            return false;
    return true;
}

void ConvertLine(QByteArrayView line, TLineConversion conversion, int tabWidth, QByteArray& out)
{
    // A tab width below 1 is treated as 1.
    const qsizetype n = std::max(1, tabWidth);
    qsizetype lead = 0;
    while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t'))
        ++lead;
    const auto tabsToSpaces = [&out, n](QByteArrayView part) {
        for (char c : part) {
            if (c == '\t')
                out.append(n, ' ');
            else
                out.append(c);
        }
    };
    switch (conversion) {
    case lcTabsToSpaces:
        if (!line.contains('\t')) {
            out.append(line);
            return;
        }
        tabsToSpaces(line);
        return;
    case lcLeadingTabsToSpaces:
        tabsToSpaces(line.first(lead));
        out.append(line.sliced(lead));
        return;
    case lcSpacesToTabs: {
        qsizetype run = 0;
        for (char c : line) {
            if (c == ' ') {
                // Any run of n spaces, anywhere in the line, becomes one tab; with n 4, six spaces
                // give a tab and two spaces.
                if (++run == n) {
                    out.append('\t');
                    run = 0;
                }
                continue;
            }
            // A shorter run is written back as spaces before the next non-space byte.
            out.append(run, ' ');
            run = 0;
            out.append(c);
        }
        out.append(run, ' ');
        return;
    }
    case lcLeadingSpacesToTabs: {
        qsizetype spaces = 0;
        for (char c : line.first(lead))
            spaces += c == '\t' ? n : 1;
        out.append(spaces / n, '\t');
        out.append(spaces % n, ' ');
        out.append(line.sliced(lead));
        return;
    }
    case lcTrimTrailingSpaces:
        out.append(TrimTrailingSpaces(line));
        return;
    }
}

std::vector<qsizetype> RemoveEmptyLines(std::span<const QByteArrayView> lines)
{
    std::vector<qsizetype> kept;
    kept.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            kept.push_back(qsizetype(i));
    return kept;
}

std::vector<qsizetype> RemoveDoubleEmptyLines(std::span<const QByteArrayView> lines)
{
    std::vector<qsizetype> kept;
    kept.reserve(lines.size());
    bool previousBlank = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool blank = IsBlankLine(lines[i]);
        // The first blank line of a run is kept and the blank lines directly after it are dropped.
        if (!(blank && previousBlank))
            kept.push_back(qsizetype(i));
        previousBlank = blank;
    }
    return kept;
}

std::vector<qsizetype> RemoveDuplicateLines(std::span<const QByteArrayView> lines, const std::function<bool()>& keepGoing)
{
    std::vector<qsizetype> kept;
    kept.reserve(lines.size());
    // Keys compare case-insensitively, so "Abc" after "abc" counts as a duplicate.
    std::unordered_set<std::string_view> seen;
    seen.reserve(lines.size());
    // Folded copies of lines that are not plain lower-case ASCII; the views in `seen` point here.
    std::deque<std::string> folded;
    for (size_t i = 0; i < lines.size(); ++i) {
        // keepGoing is asked once every 65536 lines, and stopping returns no indexes at all.
        if (keepGoing && (i & 0xFFFF) == 0xFFFF && !keepGoing())
            return {};
        const QByteArrayView line = lines[i];
        // Blank lines are always kept and never enter the set.
        if (IsBlankLine(line)) {
            kept.push_back(qsizetype(i));
            continue;
        }
        bool ascii = true;
        bool upper = false;
        for (char c : line) {
            ascii = ascii && uchar(c) < 0x80;
            upper = upper || (c >= 'A' && c <= 'Z');
        }
        std::string_view key(line.data(), size_t(line.size()));
        if (!ascii || upper) {
            std::string copy;
            if (ascii) {
                copy.assign(key);
                for (char& c : copy)
                    if (c >= 'A' && c <= 'Z')
                        c = char(c + ('a' - 'A'));
            } else {
                // Non-ASCII lines are case-folded through UTF-16 and back to UTF-8.
                copy = QString::fromUtf8(line).toCaseFolded().toStdString();
            }
            // Only a line seen for the first time needs its folded copy kept.
            if (seen.contains(copy))
                continue;
            folded.push_back(std::move(copy));
            // The key now points into the deque, so the folded text outlives this iteration.
            key = folded.back();
        } else if (seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        kept.push_back(qsizetype(i));
    }
    return kept;
}

int LeadingWhite(QStringView text)
{
    int n = 0;
    // Counts leading spaces and tabs in UTF-16 units, each tab counting as one.
    while (n < text.size() && (text[n] == u' ' || text[n] == u'\t'))
        ++n;
    return n;
}
