// A captured program's output turned into lines: bytes as they arrive from the pipe, in reads of
// any size, become whole lines, decoded as UTF-8 or in the ANSI code page.
//
// Line ends: CR, LF, or CR LF (also when the CR ends one read and the LF begins the next) end a
// line; a NUL byte is dropped. Lines are split on bytes before decoding, so a character whose
// bytes arrive in two reads is decoded whole, and an invalid byte becomes one replacement
// character without touching the rest of its line.
//
// What it does not do: read the pipe, keep lines, or limit a line's length (the caller decides
// what to show of a very long line).
#pragma once

#include "core/tools/tool_definition.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

class TOutputLineSplitter
{
public:
    explicit TOutputLineSplitter(TToolEncoding encoding = teUtf8) : FEncoding(encoding) {}

    // Takes the bytes of one read; appends every line they complete to lines.
    void Feed(QByteArrayView bytes, QStringList& lines);
    // The same for large output: appends the lines the read completes to utf8, each in UTF-8 and
    // ended by LF, and returns how many there were. Much faster than a string per line. The read
    // is taken over: output with LF line ends only is passed on without a copy.
    qsizetype FeedUtf8(QByteArray bytes, QByteArray& utf8);
    // The unfinished line in UTF-8 with an LF after it, empty when there is none.
    QByteArray FinishUtf8();
    // The output has ended: the unfinished line, if any text was left without a line end
    // (nothing otherwise). The splitter starts afresh.
    std::optional<QString> Finish();
    // Bytes of the unfinished line held so far.
    qsizetype PendingBytes() const { return FPending.size(); }

private:
    QString Decode(QByteArrayView line) const;

    TToolEncoding FEncoding;
    QByteArray FPending;
    bool FAfterCr = false;
};

// The bytes as text in the given encoding (UTF-8: invalid bytes each become U+FFFD).
QString DecodeToolOutput(QByteArrayView bytes, TToolEncoding encoding);
// The bytes as UTF-8: valid UTF-8 as it is, invalid bytes each replaced by U+FFFD; ANSI converted.
QByteArray ToolOutputToUtf8(QByteArray bytes, TToolEncoding encoding);
// Text in the given encoding, for files handed to a tool (ANSI: characters the code page lacks
// become "?").
QByteArray EncodeToolInput(const QString& text, TToolEncoding encoding);
