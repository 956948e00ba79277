/*
 * Pure text helpers behind typing and pasting: column and tab-stop arithmetic, what Tab and
 * Shift+Tab insert or delete, and the comment marker Enter repeats. They also compute the
 * indentation removed on copy and added on paste. IndentText and IndentedPaste both cut text with
 * SplitLines, which keeps each line's own break. IndentText rejoins with those breaks,
 * IndentedPaste with the caller's.
 */
#include "core/editing/typing_rules.h"

#include <QRegularExpression>

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The lines of text with the break after each (empty for the last).
QList<std::pair<QString, QString>> SplitLines(const QString& text)
{
    QList<std::pair<QString, QString>> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        const qsizetype breakLength = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        lines.append({text.mid(start, i - start), text.mid(i, breakLength)});
        i += breakLength - 1;
        start = i + 1;
    }
    lines.append({text.mid(start), QString()});
    return lines;
}

} // namespace

int DisplayWidth(QStringView text, int tabWidth)
{
    // A tab width below 1 counts as 1. With width 4, "a\tb" ends at column 5: the a reaches 1, the
    // tab 4, the b 5.
    const int width = std::max(1, tabWidth);
    int column = 0;
    for (QChar c : text)
        column = c == u'\t' ? (column / width + 1) * width : column + 1;
    return column;
}

QString CommentContinuation(QStringView lineAbove, const QString& marker)
{
    if (marker.isEmpty())
        return QString();
    qsizetype i = 0;
    while (i < lineAbove.size() && IsBlank(lineAbove[i]))
        ++i;
    if (i == lineAbove.size() || !lineAbove.mid(i).startsWith(marker))
        return QString();
    const qsizetype after = i + marker.size();
    return after < lineAbove.size() && lineAbove[after] == u' ' ? marker + QLatin1Char(' ') : marker;
}

int SpacesToTabStop(int displayColumn, int tabWidth)
{
    const int width = std::max(1, tabWidth);
    // Column 5 with width 4 gives 3 and column 8 gives 4; negative columns count as 0.
    return width - std::max(0, displayColumn) % width;
}

int ShiftTabDeleteCount(QStringView beforeCaret, int tabWidth)
{
    if (beforeCaret.isEmpty())
        return 0;
    if (beforeCaret.back() == u'\t')
        return 1;
    if (beforeCaret.back() != u' ')
        return 0;
    const int width = std::max(1, tabWidth);
    const int column = DisplayWidth(beforeCaret, width);
    // With width 4, "ab   " ends at column 5, the previous stop is 4, and only one space goes. "
    // " ends at 4, and all four spaces go back to stop 0.
    const int previousStop = (column - 1) / width * width;
    int count = 0;
    while (count < column - previousStop && count < beforeCaret.size()
           && beforeCaret[beforeCaret.size() - 1 - count] == u' ')
        ++count;
    return count;
}

QString IndentText(const QString& selection, QStringView firstParagraph, int column)
{
    // c skips the blanks after the selection start, so the indentation removed is counted in
    // characters up to the first-paragraph's first non-blank; a tab counts as one.
    int c = std::clamp(column, 0, int(firstParagraph.size()));
    while (c < firstParagraph.size() && IsBlank(firstParagraph[c]))
        ++c;
    if (c == 0)
        return selection;
    QString result;
    const auto lines = SplitLines(selection);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i].first;
        if (i == 0) {
            qsizetype blanks = 0;
            while (blanks < line.size() && IsBlank(line[blanks]))
                ++blanks;
            // The first line loses its own leading blanks. Later lines lose c characters only when
            // all of them are blanks, and blank lines are kept as they are.
            line.remove(0, blanks);
        } else if (!line.trimmed().isEmpty() && line.size() >= c) {
            bool allBlank = true;
            for (int k = 0; k < c && allBlank; ++k)
                allBlank = IsBlank(line[k]);
            if (allBlank)
                line.remove(0, c);
        }
        result += line + lines[i].second;
    }
    return result;
}

QString PastePrefix(QStringView caretLine, int caretColumn, int virtualSpaces)
{
    QString prefix;
    const int end = std::clamp(caretColumn, 0, int(caretLine.size()));
    prefix.reserve(end + std::max(0, virtualSpaces));
    // Non-blank characters become spaces, so "\tx = foo(" with the caret at 9 gives a tab and
    // eight spaces.
    for (int i = 0; i < end; ++i)
        prefix += IsBlank(caretLine[i]) ? caretLine[i] : QChar(u' ');
    prefix += QString(std::max(0, virtualSpaces), u' ');
    return prefix;
}

TIndentedPaste IndentedPaste(const QString& indentText, const QString& prefix, const QString& lineBreak,
                             bool caretLineEmpty)
{
    TIndentedPaste result;
    auto lines = SplitLines(indentText);
    // A trailing break leaves an empty last entry, which is dropped and its break added back after
    // the join. "a\nb\n" with prefix "  " gives "a", lineBreak, "  b", lineBreak, and AfterCaret "
    // ".
    const bool endsWithBreak = !lines.isEmpty() && lines.size() > 1 && lines.back().first.isEmpty();
    if (endsWithBreak)
        lines.removeLast();
    QStringList parts;
    for (qsizetype i = 0; i < lines.size(); ++i)
        parts << (i > 0 && !lines[i].first.isEmpty() ? prefix + lines[i].first : lines[i].first);
    result.Text = parts.join(lineBreak);
    if (endsWithBreak)
        result.Text += lineBreak;
    if (endsWithBreak || caretLineEmpty)
        result.AfterCaret = prefix;
    return result;
}
