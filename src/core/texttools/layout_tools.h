// Layout tools: the pure parts of the commands that lay text out: aligning lines on a separator,
// wrapping text to a width, joining lines, and inserting or removing a column of text or numbers.
// The editor frame hands them text and applies what they return.
//
// What it does not do: touch a document, selections or undo; it never decides which lines a
// command takes (the caller passes them) and never reads settings.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The lines of a text: CR LF, CR or LF end a line; a final line break starts no extra line, so an
// empty text has no lines.
QStringList SplitTextLines(QStringView text);

// Whether a text ends with a line break (CR or LF).
bool EndsWithLineBreak(QStringView text);

// Trims the characters up to code 32 from both ends.
QStringView TrimControls(QStringView text);

// Aligning lines on a separator (not empty; it may be several characters). Each line is trimmed
// and cut at every occurrence of the separator; fields empty after trimming drop out. Columns are
// as wide as their widest field over the lines with two or more fields (widths count characters,
// a character outside the BMP as one). A line with no separator comes back trimmed; every other
// line is rebuilt: each field but the last is followed by padding to its column's width plus one
// space, with the separator after the padding and a space after that, or with the anchor the
// separator right after the field and the padding after it; a space separator adds neither. A
// line that ended with the separator keeps it at its end; one that began with it gets the
// separator and a space in front. Returns no lines when no line had two or more fields.
QStringList AlignLines(const QStringList& lines, const QString& separator, bool anchor);

// Where aligned lines go back into a selection that was not a column block.
struct TAlignPlacement {
    // Spaces up to the selection's start column, or, for a selection from column 0, the leading
    // tabs and spaces of its first line.
    QString Prefix;
    // The first line gets the prefix too (the selection starts at its line's first or second
    // character).
    bool PrefixFirst = false;
    // The text keeps a line break after its last line (the selection ended with one).
    bool FinalBreak = false;
};
// The text that replaces the selection: every non-blank line but the first gets the prefix (the
// first as the placement says), every line is followed by lineBreak but the last, which has one
// only with FinalBreak.
QString PlaceAlignedLines(const QStringList& lines, const TAlignPlacement& placement, const QString& lineBreak);

// The text that wrapping makes of whole lines when their line breaks are not kept: an empty line
// adds two line breaks, a non-empty line that follows another non-empty line is added after one
// space, and any other non-empty line is added as it is.
QString JoinParagraphs(const QStringList& lines, const QString& lineBreak);

// Breaks text so that lines stay within width characters where they can: a line break (lineBreak)
// is inserted only after a space, "+" or "-", never inside a word, so a word longer than the width
// stays whole and nothing is lost. Line breaks already in the text (lineBreak itself) end a line.
// Widths below 1 count as 1.
QString BreakText(QStringView text, int width, const QString& lineBreak);

// The lines trimmed (characters up to code 32) and joined with the delimiter between them.
QString JoinLines(const QStringList& lines, const QString& delimiter);

// A column of text or numbers put into lines, or characters taken out of them.
enum TColumnTextKind { ctInsertText, ctInsertNumbers, ctRemove };
struct TColumnTextJob {
    TColumnTextKind Kind = ctInsertText;
    QString Text;             // ctInsertText
    int Column = 0;           // character position within each line
    int CharsToDelete = 1;    // ctRemove
    bool LeaveBlank = false;  // ctRemove: spaces take the removed characters' place
    int FirstNumber = 1;      // ctInsertNumbers
    int Increment = 1;
    bool LeadingZeros = false;
    // Numbers are padded to the digits of Increment × (FirstNumber + LastLineIndex).
    int LastLineIndex = 0;
    bool UntilEmptyLine = false;  // stop at the first blank line
};
// Number padding width for leading zeros (at least 1).
int ColumnNumberWidth(const TColumnTextJob& job);
// Works the lines in place: first the removal (for ctRemove) over every line, then the insertion
// (text, numbers, or for ctRemove with LeaveBlank that many spaces). A line shorter than the column
// is padded with spaces before an insertion; a removal leaves it as it is. With UntilEmptyLine each
// pass stops at the first blank line. keepGoing is asked before each line; once it says false both
// passes stop and the lines changed so far stay changed. Returns false when it was stopped so.
bool ApplyColumnText(QStringList& lines, const TColumnTextJob& job, const std::function<bool()>& keepGoing = {});
