// Counting UTF-16 code units in UTF-8 text the way Scintilla's character index counts them.
//
// A byte that does not start a valid sequence counts as one character of one unit; a four-byte
// sequence counts two units (a surrogate pair). These functions never read past `length`.
#pragma once

#include <utility>

// Width in bytes of the character at s[i] (1 to 4).
int Utf8Width(const unsigned char* s, int i, int length);

// UTF-16 length of a UTF-8 piece.
int Utf16LengthOf(const char* text, int length);

// Length of the longest prefix of text that does not end inside a character; all of it when atEnd
// (nothing follows).
int Utf8PrefixLength(const char* text, int length, bool atEnd);

// The bytes at the start of text that hold at most `units` UTF-16 units, and the units they hold;
// a character is never split, so fewer units come back when the limit falls inside a pair.
std::pair<int, int> Utf8BytesForUnits(const char* text, int length, int units);
