/*
 * Locates structural partners in text read through IParagraphSource, paragraph by paragraph,
 * without changing it. MatchBracket and MatchTag both pick the item at the caret, then walk
 * forward or backward across paragraphs with a nesting depth. Items of the same kind raise the
 * depth and partners lower it, and the walk stops at zero. CharAt and ReadTag read single
 * characters and tags for these walks. NonBlankBlock widens around a paragraph while its
 * neighbours are non-blank. FindModifiedLine leaves the caret's modified run, then asks the
 * caller's callbacks for the next modified paragraph, retrying once from the far end to wrap.
 */
#include "core/editing/text_structure.h"

namespace {

// Maps each of the eight bracket characters to its partner; any other character gives a null
// QChar, which MatchBracket uses as its test for "not a bracket".
QChar Partner(QChar c)
{
    switch (c.unicode()) {
    case '(': return u')';
    case ')': return u'(';
    case '[': return u']';
    case ']': return u'[';
    case '{': return u'}';
    case '}': return u'{';
    case '<': return u'>';
    case '>': return u'<';
    default: return QChar();
    }
}

bool IsOpening(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{' || c == u'<';
}

// A null QChar for any point outside the text, including a column at or past the end of its
// paragraph, so a caret at a line end reads as no character.
QChar CharAt(const IParagraphSource& text, TTextPoint p)
{
    if (p.Paragraph < 0 || p.Paragraph >= text.ParagraphCount() || p.Column < 0)
        return QChar();
    const QStringView line = text.ParagraphText(p.Paragraph);
    return p.Column < line.size() ? line[p.Column] : QChar();
}

// Name characters run on across "-", ":" and ".", so "xs:element" or "my-tag" read as one name.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u':' || c == u'.';
}

// A tag that starts with "<" at column `at` of line: its name, whether it closes, and where it
// ends (after its ">", or after its name when the ">" is not on this line).
struct TTag
{
    QString Name;
    bool Closing = false;
    bool SelfClosing = false;
    int End = 0;
};

// Fails for "<" followed by no name, for a name not starting with a letter ("<1a>"), or for a name
// ended by anything but a blank, ">" or "/". The ">" is the first one after the name on this line,
// and a "/" just before it marks the tag self-closing: "<br/>" at column 0 gives name "br",
// SelfClosing and End 5.
bool ReadTag(QStringView line, int at, TTag& tag)
{
    int i = at + 1;
    tag.Closing = i < line.size() && line[i] == u'/';
    if (tag.Closing)
        ++i;
    const int nameStart = i;
    while (i < line.size() && IsNameChar(line[i]))
        ++i;
    if (i == nameStart || !line[nameStart].isLetter())
        return false;
    // The name ends at a blank, ">" or "/"; anything else ("<a=") is no tag.
    if (i < line.size() && !line[i].isSpace() && line[i] != u'>' && line[i] != u'/')
        return false;
    tag.Name = line.mid(nameStart, i - nameStart).toString();
    const qsizetype close = line.indexOf(u'>', i);
    tag.SelfClosing = close > 0 && line[close - 1] == u'/';
    tag.End = close >= 0 ? int(close) + 1 : i;
    return true;
}

} // namespace

TBracketMatch MatchBracket(const IParagraphSource& text, TTextPoint caret)
{
    TBracketMatch result;
    const int count = text.ParagraphCount();
    if (count == 0)
        return result;
    const bool atStart = caret.Paragraph == 0 && caret.Column == 0;
    const int lastLength = int(text.ParagraphText(count - 1).size());
    const bool atEnd = caret.Paragraph >= count - 1 && caret.Column >= lastLength;
    TTextPoint at = caret;
    QChar c = CharAt(text, at);
    if (Partner(c).isNull()) {
        // With no bracket after the caret, the one before it is tried. At (0, 0) there is nothing
        // before, so the second character (0, 1) is tried instead. At column 0 of a later
        // paragraph the column becomes -1 and CharAt gives no bracket.
        at = atStart ? TTextPoint{0, 1} : TTextPoint{caret.Paragraph, caret.Column - 1};
        c = CharAt(text, at);
        if (Partner(c).isNull())
            return result;
    }
    const bool forward = IsOpening(c);
    // An opening bracket is not searched with the caret at the text end, nor a closing one with
    // the caret at (0, 0); both flags come from the caret, not from the bracket chosen.
    if ((forward && atEnd) || (!forward && atStart))
        return result;
    const QChar partner = Partner(c);
    // depth counts unmatched brackets of the same kind: for "(a(b)c)" from column 0 it reaches 2
    // at column 2, 1 at column 4 and 0 at column 6, which is the partner.
    int depth = 1;
    TTextPoint p = at;
    if (forward) {
        ++p.Column;
        for (; p.Paragraph < count; ++p.Paragraph, p.Column = 0) {
            const QStringView line = text.ParagraphText(p.Paragraph);
            for (; p.Column < line.size(); ++p.Column) {
                if (line[p.Column] == c)
                    ++depth;
                else if (line[p.Column] == partner && --depth == 0)
                    return {true, at, p};
            }
        }
    } else {
        --p.Column;
        for (; p.Paragraph >= 0; --p.Paragraph) {
            const QStringView line = text.ParagraphText(p.Paragraph);
            // INT_MAX, set after each paragraph, means the earlier paragraph is scanned from its
            // last character; an empty paragraph gives -1 and is skipped.
            if (p.Column == INT_MAX || p.Column >= line.size())
                p.Column = int(line.size()) - 1;
            for (; p.Column >= 0; --p.Column) {
                if (line[p.Column] == c)
                    ++depth;
                else if (line[p.Column] == partner && --depth == 0)
                    return {true, at, p};
            }
            p.Column = INT_MAX;
        }
    }
    return result;
}

// Only the caret's paragraph is read to find the tag. The name's start is found by walking left
// from the caret over name characters, then checking for "<" or "</" just before it. In "<div>"
// with the caret at column 3, start backs up to 1 and tagStart is 0.
TTagMatch MatchTag(const IParagraphSource& text, TTextPoint caret, const std::function<bool()>& cancelled)
{
    TTagMatch result;
    if (caret.Paragraph < 0 || caret.Paragraph >= text.ParagraphCount())
        return result;
    const QString line = text.ParagraphText(caret.Paragraph).toString();
    int start = std::min(caret.Column, int(line.size()));
    while (start > 0 && IsNameChar(line[start - 1]))
        --start;
    // The character before the name: "<" opens, "</" closes, anything else is no tag.
    int tagStart = -1;
    if (start >= 1 && line[start - 1] == u'<')
        tagStart = start - 1;
    else if (start >= 2 && line[start - 1] == u'/' && line[start - 2] == u'<')
        tagStart = start - 2;
    TTag tag;
    // A self-closing opening tag has no partner; a self-closing closing tag still searches.
    if (tagStart < 0 || !ReadTag(line, tagStart, tag) || (!tag.Closing && tag.SelfClosing))
        return result;
    const QString name = tag.Name;
    const bool forward = !tag.Closing;
    int depth = 1;
    int steps = 0;
    const int count = text.ParagraphCount();
    // Only tags of the same name, in any letter case and not self-closing, move the depth; other
    // tags, and any "<" that reads as no tag, are skipped.
    const auto counts = [&](const TTag& t) { return !t.SelfClosing && t.Name.compare(name, Qt::CaseInsensitive) == 0; };
    if (forward) {
        int column = tag.End;
        for (int p = caret.Paragraph; p < count; ++p, column = 0) {
            const QStringView view = text.ParagraphText(p);
            for (qsizetype at = view.indexOf(u'<', column); at >= 0; at = view.indexOf(u'<', at + 1)) {
                // steps grows only when cancelled is given, so the callback is asked once per 1024
                // "<" read, across all paragraphs scanned.
                if (cancelled && ++steps % 1024 == 0 && cancelled())
                    return result;
                TTag t;
                if (!ReadTag(view, int(at), t) || !counts(t))
                    continue;
                depth += t.Closing ? -1 : 1;
                // The partner runs from its "<" to its End, which lies after its name when its ">"
                // is not on that line.
                if (depth == 0)
                    return {true, {p, int(at)}, {p, t.End}};
            }
        }
    } else {
        // The scan starts just before the caret's tag. QStringView::lastIndexOf treats a negative
        // from as counting from the end, so a -1 column and a hit at position 0 are guarded to end
        // the scan instead of restarting at the line end.
        int column = tagStart - 1;
        for (int p = caret.Paragraph; p >= 0; --p, column = INT_MAX) {
            const QStringView view = text.ParagraphText(p);
            if (column == INT_MAX)
                column = int(view.size()) - 1;
            for (qsizetype at = column >= 0 ? view.lastIndexOf(u'<', column) : -1; at >= 0;
                 at = at > 0 ? view.lastIndexOf(u'<', at - 1) : -1) {
                if (cancelled && ++steps % 1024 == 0 && cancelled())
                    return result;
                TTag t;
                if (!ReadTag(view, int(at), t) || !counts(t))
                    continue;
                // In "<a><a></a></a>" with the caret in the last tag, the inner "</a>" raises
                // depth to 2, the inner "<a>" lowers it to 1, and the first "<a>" gives 0.
                depth += t.Closing ? 1 : -1;
                if (depth == 0)
                    return {true, {p, int(at)}, {p, t.End}};
            }
        }
    }
    return result;
}

std::pair<int, int> NonBlankBlock(const IParagraphSource& text, int paragraph)
{
    // Blank means nothing but whitespace. For paragraphs "a", "b", "", "c", paragraph 1 gives {0,
    // 1}.
    const auto blank = [&text](int p) { return text.ParagraphText(p).trimmed().isEmpty(); };
    if (paragraph < 0 || paragraph >= text.ParagraphCount() || blank(paragraph))
        return {-1, -1};
    int first = paragraph;
    while (first > 0 && !blank(first - 1))
        --first;
    int last = paragraph;
    while (last + 1 < text.ParagraphCount() && !blank(last + 1))
        ++last;
    return {first, last};
}

TModifiedLine FindModifiedLine(int caretParagraph, int paragraphCount, bool down,
                               const std::function<bool(int)>& isModified,
                               const std::function<int(int)>& nextModified,
                               const std::function<int(int)>& previousModified)
{
    TModifiedLine result;
    if (paragraphCount <= 0)
        return result;
    // An out-of-range caret is clamped, so it counts as the first or last paragraph.
    int p = std::clamp(caretParagraph, 0, paragraphCount - 1);
    if (down) {
        // Past the run that holds the caret.
        while (p < paragraphCount && isModified(p))
            ++p;
        // The caret's run reached the last paragraph, so the search starts again at the top, which
        // counts as wrapping.
        if (p >= paragraphCount) {
            p = 0;
            result.Wrapped = true;
        }
        // Take modified paragraphs 2, 3 and 7 of 10 with the caret on 3: going down skips 3 and
        // finds 7. From 7, nextModified(8) gives -1, so the search restarts at 0, finds 2 and sets
        // Wrapped. When the caret's run is the only one, the wrap finds that run again.
        int found = nextModified(p);
        if (found < 0) {
            found = nextModified(0);
            result.Wrapped = true;
        }
        result.Paragraph = found;
    } else {
        while (p >= 0 && isModified(p))
            --p;
        if (p < 0) {
            p = paragraphCount - 1;
            result.Wrapped = true;
        }
        int found = previousModified(p);
        if (found < 0) {
            found = previousModified(paragraphCount - 1);
            result.Wrapped = true;
        }
        result.Paragraph = found;
    }
    // With no modified paragraph anywhere the result is -1 and not wrapped, whatever the retries
    // set.
    if (result.Paragraph < 0)
        result.Wrapped = false;
    return result;
}
