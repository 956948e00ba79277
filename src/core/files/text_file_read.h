// Reading a text file for a document: the file is opened once and read once into a value that
// holds its bytes (or its decoded text), its encoding and line-break style, and the verdicts the
// opening needs (binary, one huge line), or the reason it could not be read.
//
// It asks nothing and shows nothing: questions (a binary file, a file too large for memory)
// belong to the caller, which looks at the value and decides.
#pragma once

#include "core/files/text_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// How a file is to be read.
struct TTextFileReadOptions
{
    bool DetectUtf8NoSig = true;       // the UTF-8 pair test for files without a signature
    qint64 MaxSize = -1;               // files larger than this are refused (-1: no limit)
    // A file without any line break and longer than LongLineSize is "one huge line" when
    // LongLineCheck is set.
    bool LongLineCheck = true;
    qint64 LongLineSize = 20000;
    // When the head of the file says it is binary, stop there: the value then holds only the head,
    // so a large binary file the user does not want is never read whole.
    bool StopWhenBinary = false;
    // Only the head, for the binary test (a document whose text is read later); MaxSize does
    // not apply then.
    bool HeadOnly = false;
};

enum TTextFileReadError {
    rfNone,
    rfNotFound,     // nothing of that name
    rfNotRegular,   // a folder, a pipe or a device: never read (a pipe has no end)
    rfTooLarge,     // larger than MaxSize
    rfReadFailed    // could not be opened or read to its end; Error says why
};

// One read of a file.
struct TTextFileRead
{
    TTextFileReadError ErrorKind = rfNone;
    QString Error;                 // the system's message for rfReadFailed
    qint64 Size = 0;               // the file's size on disk
    QDateTime Modified;            // its time of last change
    bool Binary = false;           // a byte from 1 to 5 in the head and no signature
    bool Complete = false;         // Bytes is the whole file (false after StopWhenBinary or HeadOnly)
    QByteArray Bytes;              // the file's bytes, signature included
    TVMEncoding Encoding = enAnsi; // the encoding the text is in (invalid UTF-8 reads as ANSI)
    int SignatureLength = 0;       // bytes of Bytes that are the signature
    // The bytes after the signature are valid UTF-8 and go to the editor as they are; otherwise
    // Text holds the decoded text.
    bool Utf8InPlace = false;
    QString Text;
    bool InvalidUtf8 = false;       // see TDecodedText
    bool KeepUtf8Signature = false;
    bool LoneTrailingByte = false;
    TVMLineBreak LineBreak = LbDOS;
    bool NoLineBreak = false;      // neither CR nor LF anywhere
    bool LongLine = false;         // one huge line, by the options

    bool Ok() const { return ErrorKind == rfNone; }
    // The text after the signature when Utf8InPlace is set.
    QByteArrayView Utf8() const { return QByteArrayView(Bytes).sliced(SignatureLength); }
};

// Reads a file with one open: its size and time, then its bytes, then the verdicts.
TTextFileRead ReadTextFile(const QString& path, const TTextFileReadOptions& options);
