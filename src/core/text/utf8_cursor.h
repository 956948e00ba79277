// TUtf8Cursor: a forward walk over UTF-8 text that turns byte offsets into UTF-16 positions and back
// without decoding, for engines that search a UTF-8 buffer and talk to an editor in UTF-16 units.
#pragma once

#include <QByteArrayView>

// Characters are counted by their lead bytes: every byte that is not a continuation byte
// (10xxxxxx) starts one character of one UTF-16 unit, or of two (a surrogate pair) when it starts
// a four-byte sequence. That is how the editor counts valid UTF-8, and QString too when a leading
// byte-order mark is kept as a character; valid text is all this is meant for (the editor keeps its
// buffer valid).
class TUtf8Cursor
{
public:
    // A walk over text starting at byte, a character start with unit UTF-16 units before it.
    explicit TUtf8Cursor(QByteArrayView text, qsizetype byte = 0, qsizetype unit = 0)
        : FText(text), FByte(byte), FUnit(unit)
    {
    }

    qsizetype Byte() const { return FByte; }
    // The UTF-16 units before Byte().
    qsizetype Unit() const { return FUnit; }

    // Moves on to byte (a character start, not before Byte()) and returns the units before it.
    qsizetype UnitAt(qsizetype byte);
    // Moves on to the first character that starts at or after unit (a position inside a surrogate
    // pair goes to the character after it; one past the text to its end) and returns its byte.
    // Never moves back: a unit before Unit() leaves the cursor where it is.
    qsizetype ByteAt(qsizetype unit);

    // The UTF-16 length of a piece of UTF-8 text.
    static qsizetype Utf16Length(QByteArrayView text);

private:
    QByteArrayView FText;
    qsizetype FByte;
    qsizetype FUnit;
};
