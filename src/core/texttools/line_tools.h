// Line and case tools: the pure parts of the small editing commands that re-case text, convert
// tabs and spaces, trim lines and remove empty or duplicated lines. The editor frame hands them
// text and applies what they return.
//
// What it does not do: touch a document, selections or undo; column blocks are the caller's
// (it maps each row's text).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <span>
#include <vector>

// The number of spaces and tabs that start the text.
int LeadingWhite(QStringView text);

enum TCaseMode { SmUpperCase, SmLowerCase, SmCapitalize, SmInvert, SmSentence, SmCycle };

// The text in the case the mode asks for (SmCycle is resolved by CycleCaseMode first).
//   SmUpperCase, SmLowerCase: full Unicode casing of every character (one may become several).
//   SmCapitalize: ASCII letters lowered; then every a-z that starts the text or follows a space
//                 (U+0020 only) raised. Other letters stay as they are.
//   SmSentence:   ASCII letters lowered, then the first character raised (full casing).
//   SmInvert:     a character whose upper form is itself takes its lower form, any other its
//                 upper form; digits, marks and punctuation stay.
// Characters outside the BMP are handled as whole characters, never as halves.
QString ChangeCase(const QString& text, TCaseMode mode);

// Cycling: the mode to apply to a selection and the new remembered state (1 upper, 0 lower).
// A selection whose first non-blank character is A-Z, or is no a-z while state is 1, is lowered;
// any other is raised. A selection of nothing but blanks gives SmCycle: leave it as it is.
TCaseMode CycleCaseMode(QStringView selection, int& state);

// Conversions of one line (no line break); only tabs and spaces change, so UTF-8 passes through.
enum TLineConversion {
    lcTabsToSpaces,         // every tab becomes tabWidth spaces (not aligned to tab stops)
    lcSpacesToTabs,         // every run of tabWidth spaces, left to right, becomes a tab
    lcLeadingTabsToSpaces,  // the same as lcTabsToSpaces within the leading tabs and spaces
    lcLeadingSpacesToTabs,  // leading tabs to spaces, then each group of tabWidth leading spaces to a tab
    lcTrimTrailingSpaces,   // see TrimTrailingSpaces
};
// Appends the converted line to out. tabWidth below 1 counts as 1.
void ConvertLine(QByteArrayView line, TLineConversion conversion, int tabWidth, QByteArray& out);

// Trimming: a line ending in a space loses every trailing character up to code 32; a line that
// ended in a tab (before that) loses its trailing tabs, so "abc \t" keeps "abc ".
QByteArrayView TrimTrailingSpaces(QByteArrayView line);

// A line that is empty once characters up to code 32 are trimmed from both ends.
bool IsBlankLine(QByteArrayView line);

// Which lines stay (their indexes, in order):
// - RemoveEmptyLines: lines of length 0 go; a line of blanks stays.
// - RemoveDoubleEmptyLines: a blank line right after a blank line goes, so a run of blank lines
//   becomes one.
// - RemoveDuplicateLines: a line equal to an earlier one, case ignored (full Unicode case
//   folding, blanks counting), goes; blank lines always stay; the first of equal lines stays.
//   keepGoing, when given, is asked now and then; once it says false an empty list comes back.
std::vector<qsizetype> RemoveEmptyLines(std::span<const QByteArrayView> lines);
std::vector<qsizetype> RemoveDoubleEmptyLines(std::span<const QByteArrayView> lines);
std::vector<qsizetype> RemoveDuplicateLines(std::span<const QByteArrayView> lines,
                                            const std::function<bool()>& keepGoing = {});
