// Moving by the structure of a text rather than by its characters: the partner of a bracket or
// of an HTML tag, the block of non-blank lines around a line, the next changed line. Positions
// are (paragraph, column) pairs in UTF-16 units, so any paragraph source can be walked.
#pragma once

#include "core/text/paragraph_source.h"

#include <QString>

#include <functional>

struct TTextPoint
{
    int Paragraph = 0;
    int Column = 0;
    bool operator==(const TTextPoint&) const = default;
    bool operator<(const TTextPoint& other) const
    {
        return Paragraph != other.Paragraph ? Paragraph < other.Paragraph : Column < other.Column;
    }
};

struct TBracketMatch
{
    bool Found = false;
    TTextPoint Bracket;   // the bracket at the caret
    TTextPoint Partner;   // its partner
};

// The bracket next to the caret ( ) [ ] { } < > and its partner, counted by depth over the raw
// text (whatever the syntax): the character after the caret first, else the one before it (at the
// very start of the text, the character after the caret and then the next one).
TBracketMatch MatchBracket(const IParagraphSource& text, TTextPoint caret);

struct TTagMatch
{
    bool Found = false;
    TTextPoint Start;     // the partner tag, from its "<" to after its ">"
    TTextPoint End;
};

// The partner of the HTML or XML tag whose name holds the caret (or follows "<" or "</" at the
// start of the selection): an opening tag finds its closing tag forward, a closing tag its
// opening tag backward, nested pairs of the same name skipped. Names compare without letter case;
// a self-closing tag "<x/>" is no opening tag. The walk stops when cancelled() says so.
TTagMatch MatchTag(const IParagraphSource& text, TTextPoint caret, const std::function<bool()>& cancelled = {});

// The block of consecutive non-blank paragraphs around paragraph: {first, last}; {-1, -1} when
// the paragraph itself is blank.
std::pair<int, int> NonBlankBlock(const IParagraphSource& text, int paragraph);

struct TModifiedLine
{
    int Paragraph = -1;   // -1: no modified line at all
    bool Wrapped = false; // passed the end (going down) or the start (going up)
};

// The next (or previous) modified paragraph from the caret's: first past the run of modified
// paragraphs that holds the caret, then the first modified one beyond it, wrapping round the
// text. nextModified(from) gives the first modified paragraph at or after from (or -1), and
// previousModified(from) the last at or before from.
TModifiedLine FindModifiedLine(int caretParagraph, int paragraphCount, bool down,
                               const std::function<bool(int)>& isModified,
                               const std::function<int(int)>& nextModified,
                               const std::function<int(int)>& previousModified);
