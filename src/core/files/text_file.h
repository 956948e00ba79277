// Text files' bytes: encoding and line-break detection, decoding, the writers of the five
// encodings, the binary test and the hex view. Writing the bytes to disk is the platform's
// (app/platform/safe_file.h).
#pragma once

#include "core/text/line_break.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

enum TVMEncoding { enAnsi = 0, enUnicode = 1, enBigEndian = 2, enUtf8 = 3, enUtf8NoSig = 4 };

// The encoding and line breaks a settings index chooses for new documents ("DefaultEncoding":
// "Ansi ", "Unicode", "UTF-8", "UTF-8 No Signature", "Big Endian"; "DefaultEOL": "DOS (CR+LF)",
// "UNIX (LF)", "Mac (CR)"). An index out of range gives the first entry.
TVMEncoding EncodingFromChoice(int index);
TVMLineBreak LineBreakFromChoice(int index);
// The same orders as the lists of a save dialog: "Ansi", "Unicode", "UTF-8", "UTF-8 No
// Signature", "Big Endian"; "DOS (CR+LF)", "Unix (LF)", "Mac (CR)".
QStringList EncodingChoiceNames();
QStringList LineBreakChoiceNames();
// The index of an encoding or a line break in those orders.
int EncodingChoice(TVMEncoding encoding);
int LineBreakChoice(TVMLineBreak lineBreak);

// "Ansi", "Unicode", "Big Endian", "UTF-8", "UTF-8 (No Signature)".
QString EncodingName(TVMEncoding encoding);
// "DOS (CR+LF)", "Mac (CR)", "Unix (LF)".
QString LineBreakName(TVMLineBreak lineBreak);
// Bytes per character for size texts: 2 for the UTF-16 encodings, 1 otherwise.
int EncodingUnit(TVMEncoding encoding);

// How many bytes the first part of a file is looked at by the detections.
inline constexpr qsizetype DetectionWindow = 8192;

// The encoding of a file from its first bytes. A signature decides (FF FE, FE FF, EF BB BF);
// without one and with detectUtf8NoSig the UTF-8 pair test over data gives UTF-8 without
// signature, a NUL in the first three bytes UTF-16 little-endian, anything else ANSI; without
// detectUtf8NoSig it is ANSI. *signatureLength gets the signature's size in bytes.
TVMEncoding DetectEncoding(QByteArrayView data, bool detectUtf8NoSig, int* signatureLength = nullptr);

// The UTF-8 pair test: in blocks of 128 bytes, a lead byte (0xC0 and up) before a
// continuation byte counts for UTF-8, an ASCII byte before one counts against; UTF-8 when the
// first outnumber the second. Pure ASCII is not UTF-8.
bool PassesUtf8PairTest(QByteArrayView data);

// The line-break style at the first line break of the file; *none is set when it has no CR
// and no LF (the style is then CR LF).
TVMLineBreak DetectLineBreak(QByteArrayView data, TVMEncoding encoding, bool* none = nullptr);

// A file that starts with a signature is text; otherwise it is binary when one of its first
// 8192 bytes has a value from 1 to 5.
bool IsProbablyBinary(QByteArrayView head);

struct TDecodedText
{
    QString Text;
    TVMEncoding Encoding = enAnsi; // may differ from the one asked for (invalid UTF-8)
    // The bytes were meant as UTF-8 (a signature, or the pair test) but are not valid UTF-8:
    // the text is then the bytes after any signature in the ANSI code page, every byte kept,
    // and Encoding is enAnsi, so that writing the text back gives the same bytes.
    bool InvalidUtf8 = false;
    // Such a file began with the UTF-8 signature: it is not part of the text, and writing the
    // file back puts it before the ANSI bytes again.
    bool KeepUtf8Signature = false;
    // A UTF-16 file of odd length: its last byte is no whole character and not in the text.
    bool LoneTrailingByte = false;
};

// UTF-8 to text, a byte-order mark at the start included: it is a character of the text like any
// other (the library's own conversion drops it).
QString Utf8ToUnicode(QByteArrayView utf8);

// Decodes a whole file (signature included) in the given encoding. UTF-8 that is not valid is
// read as ANSI instead (see TDecodedText::InvalidUtf8): writing it as UTF-8 would encode its
// valid characters a second time. A lone trailing byte of UTF-16 is left out of the text and
// reported, so the caller can say so before a save drops it.
TDecodedText DecodeText(QByteArrayView data, TVMEncoding encoding);

// The bytes of a document: its signature, then the text in its encoding with every line break
// written in the document's style.
QByteArray EncodeText(QStringView text, TVMEncoding encoding, TVMLineBreak lineBreak);
// The same from the document's UTF-8 bytes (valid UTF-8 expected). UTF-8 documents, and ANSI
// documents of plain ASCII, whose breaks are all in the wanted style are written without a
// detour through UTF-16.
QByteArray EncodeUtf8Text(QByteArrayView utf8, TVMEncoding encoding, TVMLineBreak lineBreak);
// True when EncodeUtf8Text gives the encoding's signature followed by utf8 unchanged, so the
// bytes can be written from where they are.
bool Utf8WritesUnchanged(QByteArrayView utf8, TVMEncoding encoding, TVMLineBreak lineBreak);
// The bytes an encoding writes before the text: FF FE, FE FF, EF BB BF or none.
QByteArrayView EncodingSignature(TVMEncoding encoding);
// The UTF-8 signature, EF BB BF.
inline constexpr QByteArrayView Utf8Signature("\xEF\xBB\xBF", 3);

// The text of a binary file opened as ANSI: NUL bytes dropped.
QString BinaryAsAnsiText(QByteArrayView data);
// The hex view of a binary file: 16 bytes a line, CR LF line ends.
QString HexViewText(QByteArrayView data);
