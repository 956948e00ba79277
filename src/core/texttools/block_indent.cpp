/*
 * Indents or unindents text by one step, a tab or Width spaces, with Width raised to at least 1.
 * It works in three shapes: one paragraph as a QString, a run of UTF-8 lines copied in one pass
 * with their breaks, and the rows of a column block. The first two leave alone empty lines and
 * lines made only of the step character. The block form lets its first non-blank row decide
 * whether unindenting happens at all.
 */
#include "core/texttools/block_indent.h"

#include <algorithm>

namespace {

bool OnlyOf(const QString& text, QChar c)
{
    return std::all_of(text.begin(), text.end(), [c](QChar x) { return x == c; });
}

int LeadingCount(const QString& text, QChar c)
{
    int n = 0;
    while (n < text.size() && text[n] == c)
        ++n;
    return n;
}

// Any code up to 32 counts as blank here, which is wider than OnlyOf, so indenting a block also
// skips rows of mixed control characters.
bool IsBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}

} // namespace

std::optional<QString> IndentParagraph(const QString& text, const TIndentStep& step)
{
    const int width = std::max(step.Width, 1);
    const QChar unit = step.UseSpaces ? QLatin1Char(' ') : QLatin1Char('\t');
    if (text.isEmpty() || OnlyOf(text, unit))
        return std::nullopt;
    if (step.Indent)
        return (step.UseSpaces ? QString(width, QLatin1Char(' ')) : QStringLiteral("\t")) + text;
    // In tab mode a paragraph without a leading tab still loses up to Width leading spaces below.
    if (!step.UseSpaces && text.startsWith(QLatin1Char('\t')))
        return text.mid(1);
    // With Width 4, six leading spaces lose four; a paragraph with no leading space is left alone.
    const int spaces = std::min(LeadingCount(text, QLatin1Char(' ')), width);
    if (spaces == 0)
        return std::nullopt;
    return text.mid(spaces);
}

QByteArray IndentParagraphsUtf8(QByteArrayView text, const TIndentStep& step)
{
    const int width = std::max(step.Width, 1);
    const char unit = step.UseSpaces ? ' ' : '\t';
    const qsizetype growth = step.Indent ? (step.UseSpaces ? width : 1) : 0;
    QByteArray out;
    // Only LF is counted, so the reserve is a size hint; CR-only breaks may make the buffer grow.
    const qsizetype lines = std::count(text.begin(), text.end(), '\n') + 1;
    out.reserve(text.size() + (step.Indent ? lines * growth : 0));
    const char* p = text.data();
    const char* const end = p + text.size();
    while (true) {
        const char* lineEnd = p;
        while (lineEnd != end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        const char* body = p;
        const bool onlyUnit = std::all_of(p, lineEnd, [unit](char c) { return c == unit; });
        // Empty lines and lines of only the step character are copied unchanged.
        if (p != lineEnd && !onlyUnit) {
            if (step.Indent) {
                out.append(growth, unit);
            } else if (!step.UseSpaces && *p == '\t') {
                ++body;
            } else {
                const char* spaces = p;
                while (spaces != lineEnd && spaces - p < width && *spaces == ' ')
                    ++spaces;
                body = spaces;
            }
        }
        // The line and its break as they were.
        const char* next = lineEnd;
        // A CR LF pair is one break, and a lone CR or a lone LF is one too; an LF right after an
        // LF starts the next, empty line.
        if (next != end && *next == '\r')
            ++next;
        if (next != end && *next == '\n' && (next == lineEnd || next[-1] == '\r'))
            ++next;
        // Copying from body drops the removed prefix and keeps the break; a text ending in a break
        // stops here without an extra empty line.
        out.append(body, next - body);
        if (next == end)
            break;
        p = next;
    }
    return out;
}

std::optional<QStringList> IndentBlockRows(const QStringList& rows, const TIndentStep& step)
{
    const int width = std::max(step.Width, 1);
    const QChar unit = step.UseSpaces ? QLatin1Char(' ') : QLatin1Char('\t');
    QStringList result = rows;
    if (step.Indent) {
        const QString piece = step.UseSpaces ? QString(width, QLatin1Char(' ')) : QStringLiteral("\t");
        bool any = false;
        for (QString& row : result)
            if (!IsBlank(row)) {
                row.prepend(piece);
                any = true;
            }
        // Nothing is returned when every row is blank.
        return any ? std::optional(result) : std::nullopt;
    }
    const auto indented = [&](const QString& row) {
        return step.UseSpaces ? LeadingCount(row, QLatin1Char(' ')) >= width : row.startsWith(QLatin1Char('\t'));
    };
    const auto firstNonBlank = std::find_if(rows.begin(), rows.end(), [](const QString& r) { return !IsBlank(r); });
    // The first non-blank row decides for the whole block: when it lacks a full step, nothing is
    // removed anywhere.
    if (firstNonBlank == rows.end() || !indented(*firstNonBlank))
        return std::nullopt;
    bool above = false;
    for (QString& row : result) {
        // The condition parses as (empty or only the unit) ? above : indented(row), so a blank row
        // takes the verdict of the row above it, and the first row takes false.
        const bool counts = row.isEmpty() || OnlyOf(row, unit) ? above : indented(row);
        // remove stops at the row's end, so an inherited row of two spaces under Width 4 becomes
        // empty.
        if (counts && !row.isEmpty())
            row.remove(0, step.UseSpaces ? width : 1);
        above = counts;
    }
    return result;
}
