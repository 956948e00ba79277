// Bracket matching for the caret's bracket highlight and the closing of brackets as they are
// typed. Brackets are matched by counting the nesting of the same kind only: strings and comments
// are not considered, and other kinds of brackets between the two do not matter.
#pragma once

#include "core/text/paragraph_source.h"

#include <QString>
#include <QStringView>

// A place in the text: paragraph and UTF-16 column.
struct TTextPlace {
    int Paragraph = -1;
    int Column = -1;
    bool IsValid() const { return Paragraph >= 0; }
    bool operator==(const TTextPlace&) const = default;
};

struct TBracketMatch {
    TTextPlace Bracket;  // the bracket at the caret; invalid when there is none
    TTextPlace Partner;  // its partner; invalid when the bracket has none
};

// The active kinds of a syntax's "brackets" value: of "(", "{", "[" and "<" those that occur in it,
// each with its closing partner, as opening and closing strings of equal length.
struct TBracketKinds {
    explicit TBracketKinds(QStringView brackets = u"([{<");
    QString Open;
    QString Close;
    bool IsBracket(QChar c) const { return Open.contains(c) || Close.contains(c); }
    // The closing partner of an active opening bracket, or a null character.
    QChar CloseOf(QChar open) const;
};

// The bracket the caret stands at (line, column) and its partner: the character at the caret,
// or else the one before it unless the character before that is a bracket too; the partner is
// searched forward from an opening bracket and backward from a closing one, to the text's ends.
TBracketMatch MatchBracket(const IParagraphSource& text, int paragraph, int column, const TBracketKinds& kinds);

// Where typing the opening bracket open at column should put its closing partner: at the first
// word separator (a blank or a character of delimiters) from column on, or the paragraph's end.
// -1 when the character there already is the closing partner or open is no active bracket.
int SmartBracketClosePosition(QStringView paragraph, int column, QChar open, const TBracketKinds& kinds,
                              QStringView delimiters);
