/*
 * Holds the text-only logic behind the align, wrap, join and column-text commands, working on
 * lines and strings handed in by the caller. SplitTextLines and TrimControls are the shared
 * primitives. AlignLines splits trimmed lines into fields, measures columns in characters, then
 * rebuilds each line, and PlaceAlignedLines adds the prefix and line breaks for putting the result
 * back. BreakText scans once, remembering the last break opportunity. ApplyColumnText edits the
 * lines in place in up to two passes, polling keepGoing before each line.
 */
#include "core/texttools/layout_tools.h"

#include <algorithm>

namespace {

// Characters, a surrogate pair counting as one.
int CharCount(QStringView text)
{
    // A low surrogate is skipped only when the unit before it is a high surrogate; an unpaired
    // surrogate counts as one character.
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text[i].isLowSurrogate() || i == 0 || !text[i - 1].isHighSurrogate())
            ++n;
    return n;
}

bool IsBlankText(QStringView text)
{
    // Blank means nothing but characters with codes up to 32.
    return TrimControls(text).isEmpty();
}

bool IsBreakChar(QChar c)
{
    return c == u' ' || c == u'+' || c == u'-';
}

} // namespace

QStringList SplitTextLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // The line itself excludes the break; an empty line between two breaks becomes an empty
        // string.
        lines.append(text.sliced(start, i - start).toString());
        // CR followed by LF is consumed as one break.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes a line only when non-empty, so a trailing break adds no
    // empty line.
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

bool EndsWithLineBreak(QStringView text)
{
    return !text.isEmpty() && (text.back() == u'\r' || text.back() == u'\n');
}

QStringView TrimControls(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Codes up to 32 cover space, tab, CR, LF and the other control characters.
    while (from < to && text[from].unicode() <= 32)
        ++from;
    while (to > from && text[to - 1].unicode() <= 32)
        --to;
    return text.sliced(from, to - from);
}

// ---- align -------------------------------------------------------------------------------------

QStringList AlignLines(const QStringList& lines, const QString& separator, bool anchor)
{
    // An empty separator would match everywhere, so no result is given for it.
    if (separator.isEmpty())
        return {};
    struct TSplit {
        QStringView Trimmed;
        qsizetype Pieces = 0;
        QList<QStringView> Fields;
    };
    QList<TSplit> splits;
    splits.reserve(lines.size());
    QList<int> widths;
    for (const QString& line : lines) {
        TSplit s;
        s.Trimmed = TrimControls(line);
        qsizetype from = 0;
        while (true) {
            // Every occurrence cuts, so "a==b" with "=" gives pieces "a", "" and "b", and the
            // empty middle field is dropped.
            const qsizetype at = s.Trimmed.indexOf(separator, from);
            const QStringView piece = s.Trimmed.sliced(from, (at < 0 ? s.Trimmed.size() : at) - from);
            ++s.Pieces;
            if (const QStringView field = TrimControls(piece); !field.isEmpty())
                s.Fields.append(field);
            if (at < 0)
                break;
            from = at + separator.size();
        }
        // Only lines with at least two non-empty fields set column widths; other lines are still
        // rebuilt but use widths from the rest.
        if (s.Fields.size() >= 2) {
            for (qsizetype j = 0; j < s.Fields.size(); ++j) {
                if (j >= widths.size())
                    widths.append(0);
                widths[j] = std::max(widths[j], CharCount(s.Fields[j]));
            }
        }
        splits.append(s);
    }
    if (widths.isEmpty())
        return {};
    // For a space separator the padding itself is the separator, so nothing is added before or
    // after it.
    const bool space = separator == QLatin1String(" ");
    const QString before = space || !anchor ? QString() : separator;
    const QString after = space || anchor ? QString() : separator + QLatin1Char(' ');
    QStringList result;
    result.reserve(splits.size());
    for (const TSplit& s : std::as_const(splits)) {
        // One piece means the separator never occurred in the line.
        if (s.Pieces == 1) {
            result.append(s.Trimmed.toString());
            continue;
        }
        QString line;
        if (s.Trimmed.startsWith(separator))
            line = separator + QLatin1Char(' ');
        for (qsizetype j = 0; j < s.Fields.size(); ++j) {
            line += s.Fields[j];
            if (j + 1 < s.Fields.size()) {
                // A line with one field more than any other has no width for it; none is needed.
                const int width = j < widths.size() ? widths[j] : 0;
                // For "a=1" and "bbb=22" without anchor, widths are 3 and 2, so the first line
                // becomes "a" plus three spaces plus "= 1" and the second "bbb = 22".
                line += before + QString(std::max(0, width - CharCount(s.Fields[j])) + 1, QLatin1Char(' ')) + after;
            } else if (s.Trimmed.endsWith(separator)) {
                line += separator;
            }
        }
        result.append(line);
    }
    return result;
}

QString PlaceAlignedLines(const QStringList& lines, const TAlignPlacement& placement, const QString& lineBreak)
{
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Blank lines never get the prefix.
        if (!IsBlankText(lines[i]) && (i > 0 || placement.PrefixFirst))
            text += placement.Prefix;
        text += lines[i];
        if (i + 1 < lines.size() || placement.FinalBreak)
            text += lineBreak;
    }
    return text;
}

// ---- wrap --------------------------------------------------------------------------------------

QString JoinParagraphs(const QStringList& lines, const QString& lineBreak)
{
    QString text;
    bool previousNonEmpty = false;
    for (const QString& line : lines) {
        // An empty line ends a paragraph: ["a","b","","c"] with LF gives "a b", two LFs, then "c".
        if (line.isEmpty()) {
            text += lineBreak + lineBreak;
            previousNonEmpty = false;
            continue;
        }
        if (previousNonEmpty)
            text += QLatin1Char(' ');
        text += line;
        previousNonEmpty = true;
    }
    return text;
}

QString BreakText(QStringView text, int width, const QString& lineBreak)
{
    // Width 0 or below is treated as 1.
    width = std::max(width, 1);
    const qsizetype size = text.size();
    const qsizetype breakSize = lineBreak.size();
    QString result;
    // The reserve is only a size guess of one break per max(width, 8) characters.
    result.reserve(size + size / std::max(width, 8) * breakSize);
    qsizetype lineStart = 0;  // L
    qsizetype breakAt = -1;   // K: the last break opportunity, none yet
    qsizetype column = 1;     // C
    qsizetype pos = 0;
    while (pos < size) {
        bool existing = false;
        // A line break already in the text is matched as the whole lineBreak string, not as single
        // CR or LF characters.
        if (breakSize > 0 && text.sliced(pos).startsWith(lineBreak)) {
            existing = true;
            // pos is left on the break's last unit so the slice emitted below ends with the whole
            // break.
            pos += breakSize - 1;
            breakAt = pos;
        } else if (IsBreakChar(text[pos])) {
            breakAt = pos;
        }
        // A surrogate pair is one character of the line.
        if (text[pos].isHighSurrogate() && pos + 1 < size && text[pos + 1].isLowSurrogate())
            ++pos;
        ++pos;
        ++column;
        // A line is cut only when a break opportunity lies after its start, so a word longer than
        // the width is left in one piece.
        if (existing || (column > width && breakAt > lineStart)) {
            result += text.sliced(lineStart, breakAt - lineStart + 1);
            const qsizetype scanned = pos;
            while (pos < size && (IsBreakChar(text[pos]) || text[pos] == u'\r' || text[pos] == u'\n'))
                ++pos;
            // No break is inserted after an existing one, nor when fewer than two units of text
            // remain.
            if (!existing && size - pos >= 2)
                result += lineBreak;
            column = scanned - breakAt;
            lineStart = breakAt + 1;
            breakAt = lineStart;
        }
    }
    // The text after the last cut is added unchanged.
    if (lineStart < size)
        result += text.sliced(lineStart);
    return result;
}

// ---- join --------------------------------------------------------------------------------------

QString JoinLines(const QStringList& lines, const QString& delimiter)
{
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += delimiter;
        // Each line is trimmed before joining; the delimiter goes only between lines.
        text += TrimControls(lines[i]);
    }
    return text;
}

// ---- column text -------------------------------------------------------------------------------

int ColumnNumberWidth(const TColumnTextJob& job)
{
    // 64-bit arithmetic keeps the product from overflowing: Increment 1, FirstNumber 1,
    // LastLineIndex 99 give 100 and width 3.
    const qint64 top = qint64(job.Increment) * (qint64(job.FirstNumber) + job.LastLineIndex);
    return int(QString::number(top).size());
}

bool ApplyColumnText(QStringList& lines, const TColumnTextJob& job, const std::function<bool()>& keepGoing)
{
    // A negative column counts as column 0.
    const qsizetype column = std::max(job.Column, 0);
    const auto stopsAt = [&job](const QString& line) { return job.UntilEmptyLine && IsBlankText(line); };
    // The removal pass runs first over all lines, and the insertion pass below runs only for
    // insertions or for a removal with LeaveBlank.
    if (job.Kind == ctRemove) {
        const qsizetype count = std::max(job.CharsToDelete, 0);
        for (QString& line : lines) {
            if (keepGoing && !keepGoing())
                return false;
            if (stopsAt(line))
                break;
            // A line not longer than the column is left untouched by the removal.
            if (line.size() > column)
                line.remove(column, count);
        }
        if (!job.LeaveBlank)
            return true;
    }
    // Without leading zeros the width is 0, so rightJustified pads nothing.
    const int width = job.LeadingZeros ? ColumnNumberWidth(job) : 0;
    qint64 number = job.FirstNumber;
    for (QString& line : lines) {
        if (keepGoing && !keepGoing())
            return false;
        if (stopsAt(line))
            break;
        QString piece;
        switch (job.Kind) {
        case ctInsertText: piece = job.Text; break;
        case ctRemove: piece = QString(std::max(job.CharsToDelete, 0), QLatin1Char(' ')); break;
        case ctInsertNumbers:
            // For a negative number the zeros go between the minus sign and the digits.
            piece = number < 0 ? QLatin1Char('-') + QString::number(-number).rightJustified(width, QLatin1Char('0'))
                               : QString::number(number).rightJustified(width, QLatin1Char('0'));
            // 64 bits: 32-bit steps over any number of lines never wrap around.
            number += job.Increment;
            break;
        }
        // Short lines are padded with spaces up to the column so the insertion lands at it.
        if (line.size() < column)
            line += QString(column - line.size(), QLatin1Char(' '));
        line.insert(column, piece);
    }
    return true;
}
