// TSuperSort: the line sort engine. Sorts lines by the whole line, by a column range or by a
// delimited field, as text or as numbers, ascending or descending, under a set of switches.
//
// What it does not do: read or write a document (the caller hands it lines and applies the
// order it returns), locale collation (text keys compare by UTF-16 code units), or dates.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

enum TSuperSortOption { srtDescending, srtIgnoreCase, srtIgnoreBlank, srtEvalNumeric };

// A set of TSuperSortOption: bit n is option n.
class TSuperSortOptionSet
{
public:
    TSuperSortOptionSet() = default;
    TSuperSortOptionSet(std::initializer_list<TSuperSortOption> options)
    {
        for (TSuperSortOption o : options)
            FBits |= 1u << o;
    }
    bool Has(TSuperSortOption option) const { return (FBits >> option) & 1u; }
    void Set(TSuperSortOption option, bool on = true)
    {
        FBits = on ? FBits | (1u << option) : FBits & ~(1u << option);
    }
    unsigned Bits() const { return FBits; }

private:
    unsigned FBits = 0;
};

// Lines of UTF-8 text: views into the text without their line breaks (CR LF, LF or CR). A text
// that ends with a line break has no empty line after it; EndsWithBreak says whether it did.
struct TUtf8Lines {
    std::vector<QByteArrayView> Lines;
    bool EndsWithBreak = false;
};
TUtf8Lines SplitUtf8Lines(QByteArrayView text);

class TSuperSort
{
public:
    // Switches: each is trimmed; its first two characters, case ignored, name it:
    //   "-K start,length"  the key is the line's text from column start (1-based, UTF-16 units),
    //                      at most length units; empty when the line is shorter;
    //   "-F n"             the key is field n (0-based) between delimiters; empty when the line
    //                      has fewer than n delimiters;
    //   "-D c"             the field delimiter c (default space; a blank after "-D " counts).
    // Without "-K" and "-F" the key is the whole line. Returns false and sets Error() ("Invalid -k
    // Switch", "Invalid -f Switch") when a value is not a number; the engine is then unchanged.
    bool SetSwitches(const QStringList& switches);
    void SetOptions(TSuperSortOptionSet options) { FOptions = options; }
    QString Error() const { return FError; }

    // The order of the lines after sorting: result[i] is the index of the line that goes to
    // place i. The sort is stable: lines with equal keys keep their order, also when descending.
    //
    // Text keys (without srtEvalNumeric): srtIgnoreBlank trims characters up to the space from
    // both ends; srtIgnoreCase compares ASCII letters as capitals; keys compare by UTF-16 code
    // units (so a character outside the BMP sorts before U+E000..U+FFFF).
    // Numeric keys (srtEvalNumeric): the key is trimmed and its commas dropped (thousands
    // separators); what is left is read as a decimal number ("-1,234.5", "1e3", "+7", ".5").
    // Keys compare by value. A key that is not a number counts as 0: such lines stand among
    // the zeros, in their original order.
    //
    // keepGoing, when given, is asked now and then; once it says false the sort stops and an
    // empty order is returned (nothing to apply).
    std::vector<qsizetype> SortOrder(std::span<const QByteArrayView> lines,
                                     const std::function<bool()>& keepGoing = {});

    // Sorts the list in place (switches as SetSwitches; false with Error() when they are bad,
    // the list untouched) and records SortTime.
    bool SortStrings(QStringList& list, const QStringList& switches, TSuperSortOptionSet options);

    // Milliseconds the last SortOrder took.
    qint64 SortTime() const { return FSortTime; }

    // A number as numeric keys read it; false when the text is not one.
    static bool ParseNumber(QByteArrayView text, double& value);

private:
    QByteArrayView KeyOf(QByteArrayView line) const;

    TSuperSortOptionSet FOptions;
    QString FError;
    bool FIsPositional = false;
    bool FIsDelimited = false;
    int FFieldNum = 0;
    int FStartPos = 1;
    int FEndPos = 0;  // length of the positional key
    QByteArray FDelimiter = QByteArrayLiteral(" ");
    qint64 FSortTime = 0;
};

// The lines in the given order, each followed by lineBreak; with lastBreak false the last one
// goes without.
QByteArray JoinUtf8Lines(std::span<const QByteArrayView> lines, std::span<const qsizetype> order,
                         QByteArrayView lineBreak, bool lastBreak);
