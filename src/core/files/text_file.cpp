/*
 * Converts between file bytes and text for five encodings and three line-break styles. Reading
 * runs DetectEncoding, DetectLineBreak and DecodeText. Writing runs EncodeText, or EncodeUtf8Text,
 * which copies UTF-8 bytes unchanged when Utf8WritesUnchanged shows the result would be equal. The
 * Choice functions map dialog indexes in the order of the ChoiceNames lists, and HexViewText and
 * BinaryAsAnsiText give text views of raw bytes.
 */
#include "core/files/text_file.h"

#include "core/files/ansi_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

namespace {

bool IsUtf16(TVMEncoding encoding)
{
    return encoding == enUnicode || encoding == enBigEndian;
}

// Appends UTF-16 code units in the given byte order.
void AppendUtf16(QByteArray& out, QStringView text, bool bigEndian)
{
    const qsizetype start = out.size();
    // Two bytes per UTF-16 code unit; a surrogate pair is written as its two units.
    out.resize(start + text.size() * 2);
    char* p = out.data() + start;
    for (QChar c : text) {
        if (bigEndian)
            qToBigEndian<quint16>(c.unicode(), p);
        else
            qToLittleEndian<quint16>(c.unicode(), p);
        p += 2;
    }
}

QString DecodeUtf16(QByteArrayView data, bool bigEndian)
{
    // An odd final byte is left out; DecodeText reports it as LoneTrailingByte.
    const qsizetype units = data.size() / 2;
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    const char* p = data.data();
    for (qsizetype i = 0; i < units; ++i, p += 2)
        out[i] = QChar(bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p));
    return text;
}

// The text with every CR LF, CR and LF written as the given break; the text itself when
// nothing changes.
QString WithLineBreaks(QStringView text, TVMLineBreak lineBreak)
{
    const QString wanted = LineBreakText(lineBreak);
    bool differs = false;
    // The first pass only asks whether any break differs from the wanted one. "a\nb" with LbUnix
    // is returned as a copy; with LbDOS it is rewritten.
    for (qsizetype i = 0; i < text.size() && !differs; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            const bool crlf = i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
            differs = lineBreak != (crlf ? LbDOS : LbMac);
            i += crlf ? 1 : 0;
        } else if (c == QLatin1Char('\n')) {
            differs = lineBreak != LbUnix;
        }
    }
    if (!differs)
        return text.toString();
    QString out;
    out.reserve(text.size() + text.size() / 16);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        out.append(text.mid(runStart, i - runStart));
        out.append(wanted);
        // A CR LF pair is consumed as one break, so "a\r\nb\nc" with LbUnix gives "a\nb\nc".
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        runStart = i + 1;
    }
    out.append(text.mid(runStart));
    return out;
}

} // namespace

TVMEncoding EncodingFromChoice(int index)
{
    // Order must match EncodingChoiceNames. An index outside 0-4 gives ANSI, and EncodingChoice
    // inverts this table, giving 0 for a value not in it.
    static constexpr TVMEncoding choices[] = {enAnsi, enUnicode, enUtf8, enUtf8NoSig, enBigEndian};
    return index >= 0 && index < 5 ? choices[index] : enAnsi;
}

TVMLineBreak LineBreakFromChoice(int index)
{
    // Order must match LineBreakChoiceNames; an index outside 0-2 gives DOS.
    static constexpr TVMLineBreak choices[] = {LbDOS, LbUnix, LbMac};
    return index >= 0 && index < 3 ? choices[index] : LbDOS;
}

QStringList EncodingChoiceNames()
{
    return {QStringLiteral("Ansi"), QStringLiteral("Unicode"), QStringLiteral("UTF-8"),
            QStringLiteral("UTF-8 No Signature"), QStringLiteral("Big Endian")};
}

QStringList LineBreakChoiceNames()
{
    return {QStringLiteral("DOS (CR+LF)"), QStringLiteral("Unix (LF)"), QStringLiteral("Mac (CR)")};
}

int EncodingChoice(TVMEncoding encoding)
{
    for (int i = 0; i < 5; ++i)
        if (EncodingFromChoice(i) == encoding)
            return i;
    return 0;
}

int LineBreakChoice(TVMLineBreak lineBreak)
{
    for (int i = 0; i < 3; ++i)
        if (LineBreakFromChoice(i) == lineBreak)
            return i;
    return 0;
}

QString EncodingName(TVMEncoding encoding)
{
    switch (encoding) {
    case enAnsi: return QStringLiteral("Ansi");
    case enUnicode: return QStringLiteral("Unicode");
    case enBigEndian: return QStringLiteral("Big Endian");
    case enUtf8: return QStringLiteral("UTF-8");
    case enUtf8NoSig: return QStringLiteral("UTF-8 (No Signature)");
    }
    return QString();
}

QString LineBreakName(TVMLineBreak lineBreak)
{
    switch (lineBreak) {
    case LbDOS: return QStringLiteral("DOS (CR+LF)");
    case LbMac: return QStringLiteral("Mac (CR)");
    case LbUnix: return QStringLiteral("Unix (LF)");
    }
    return QString();
}

int EncodingUnit(TVMEncoding encoding)
{
    return IsUtf16(encoding) ? 2 : 1;
}

TVMEncoding DetectEncoding(QByteArrayView data, bool detectUtf8NoSig, int* signatureLength)
{
    int sig = 0;
    TVMEncoding encoding = enAnsi;
    // A signature decides first and its length is reported so callers can skip it. Only the full
    // three UTF-8 bytes count.
    if (data.startsWith("\xFF\xFE")) {
        encoding = enUnicode;
        sig = 2;
    } else if (data.startsWith("\xFE\xFF")) {
        encoding = enBigEndian;
        sig = 2;
    } else if (data.startsWith("\xEF\xBB\xBF")) {
        // Only the whole signature counts: "EF BB" and another byte is text, every byte kept.
        encoding = enUtf8;
        sig = 3;
    } else if (detectUtf8NoSig) {
        // Only when asked, and only without a signature, does the pair test pick UTF-8. Failing
        // that, a zero byte among the first three bytes means little-endian UTF-16 with signature
        // length 0.
        if (PassesUtf8PairTest(data))
            encoding = enUtf8NoSig;
        else if (data.first(std::min<qsizetype>(3, data.size())).contains('\0'))
            encoding = enUnicode;
    }
    if (signatureLength)
        *signatureLength = sig;
    return encoding;
}

bool PassesUtf8PairTest(QByteArrayView data)
{
    qint64 valid = 0, invalid = 0;
    // Pairs are taken within blocks of 128 bytes, so a pair straddling a block edge is not scored.
    for (qsizetype block = 0; block < data.size(); block += 128) {
        const qsizetype end = std::min(data.size(), block + 128);
        for (qsizetype i = block; i + 1 < end; ++i) {
            // A continuation byte (80-BF) is scored by the byte before it. A lead byte of C0 or
            // above counts as valid, ASCII counts as invalid, and another continuation byte counts
            // as neither. UTF-8 "é" (C3 A9) scores 1 to 0 and passes. Windows-1252 "aé" (61 E9)
            // scores 0 to 0 and fails, as pure ASCII does.
            const uchar b = uchar(data[i + 1]);
            if (b < 0x80 || b > 0xBF)
                continue;
            const uchar a = uchar(data[i]);
            if (a >= 0xC0)
                ++valid;
            else if (a < 0x80)
                ++invalid;
        }
    }
    return valid > invalid;
}

TVMLineBreak DetectLineBreak(QByteArrayView data, TVMEncoding encoding, bool* none)
{
    if (none)
        *none = false;
    if (IsUtf16(encoding)) {
        // Whole code units, so a character whose bytes happen to be 0D or 0A is no break.
        const bool big = encoding == enBigEndian;
        // Either signature is skipped, whatever encoding was asked for. The first break found
        // decides, and a CR in the last unit counts as Mac.
        const qsizetype start = (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) ? 2 : 0;
        for (qsizetype i = start; i + 1 < data.size(); i += 2) {
            const quint16 u = big ? qFromBigEndian<quint16>(data.data() + i) : qFromLittleEndian<quint16>(data.data() + i);
            if (u == '\r') {
                const bool lf = i + 3 < data.size()
                                && (big ? qFromBigEndian<quint16>(data.data() + i + 2)
                                        : qFromLittleEndian<quint16>(data.data() + i + 2)) == '\n';
                return lf ? LbDOS : LbMac;
            }
            if (u == '\n')
                return LbUnix;
        }
    } else {
        const char* p = data.data();
        const char* end = p + data.size();
        for (; p < end; ++p) {
            if (*p == '\r')
                return (p + 1 < end && p[1] == '\n') ? LbDOS : LbMac;
            if (*p == '\n')
                return LbUnix;
        }
    }
    // With no break at all, empty data included, DOS is returned and *none is set, so callers can
    // tell a default from a found style.
    if (none)
        *none = true;
    return LbDOS;
}

bool IsProbablyBinary(QByteArrayView head)
{
    // A byte of 1 to 5 within the first DetectionWindow bytes means binary. Zero bytes do not
    // count, so unsigned UTF-16 text is not flagged by them.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.startsWith("\xEF\xBB"))
        return false;
    const qsizetype n = std::min(head.size(), DetectionWindow);
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = uchar(head[i]);
        if (b >= 1 && b <= 5)
            return true;
    }
    return false;
}

QString Utf8ToUnicode(QByteArrayView utf8)
{
    // With a signature, ConvertInitialBom keeps it in the text as U+FEFF instead of dropping it.
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

TDecodedText DecodeText(QByteArrayView data, TVMEncoding encoding)
{
    switch (encoding) {
    case enUnicode:
    case enBigEndian: {
        const bool big = encoding == enBigEndian;
        // Only the signature of the requested byte order is removed; the other order's would
        // decode as a character.
        const QByteArrayView body = data.startsWith(big ? "\xFE\xFF" : "\xFF\xFE") ? data.sliced(2) : data;
        TDecodedText decoded{DecodeUtf16(body, big), encoding};
        decoded.LoneTrailingByte = body.size() % 2 != 0;
        return decoded;
    }
    case enUtf8:
    case enUtf8NoSig: {
        // The signature is removed for both UTF-8 kinds, and a valid body keeps the kind that was
        // requested.
        const bool signature = data.startsWith(Utf8Signature);
        const QByteArrayView body = signature ? data.sliced(3) : data;
        if (body.isValidUtf8())
            return {Utf8ToUnicode(body), encoding};
        // Not UTF-8 after all. Its bytes stay as they are, shown in the ANSI code page: read as
        // anything else, a save would change bytes the user never touched.
        TDecodedText decoded{AnsiToUnicode(body), enAnsi};
        decoded.InvalidUtf8 = true;
        decoded.KeepUtf8Signature = signature;
        return decoded;
    }
    case enAnsi: break;
    }
    return {AnsiToUnicode(data), enAnsi};
}

QByteArray EncodeText(QStringView text, TVMEncoding encoding, TVMLineBreak lineBreak)
{
    // Breaks are rewritten on the text before encoding, so every encoding writes the same breaks.
    const QString body = WithLineBreaks(text, lineBreak);
    QByteArray out;
    switch (encoding) {
    case enAnsi: return UnicodeToAnsi(body);
    case enUnicode:
        out.reserve(2 + body.size() * 2);
        out.append("\xFF\xFE", 2);
        AppendUtf16(out, body, false);
        return out;
    case enBigEndian:
        out.reserve(2 + body.size() * 2);
        out.append("\xFE\xFF", 2);
        AppendUtf16(out, body, true);
        return out;
    case enUtf8: return QByteArray("\xEF\xBB\xBF", 3) + body.toUtf8();
    case enUtf8NoSig: return body.toUtf8();
    }
    return out;
}

QByteArrayView EncodingSignature(TVMEncoding encoding)
{
    switch (encoding) {
    case enUnicode: return QByteArrayView("\xFF\xFE", 2);
    case enBigEndian: return QByteArrayView("\xFE\xFF", 2);
    case enUtf8: return QByteArrayView("\xEF\xBB\xBF", 3);
    case enAnsi:
    case enUtf8NoSig: break;
    }
    return QByteArrayView();
}

bool Utf8WritesUnchanged(QByteArrayView utf8, TVMEncoding encoding, TVMLineBreak lineBreak)
{
    const bool utf8Out = encoding == enUtf8 || encoding == enUtf8NoSig;
    // UTF-16 output never equals UTF-8 bytes, so it always takes the full conversion.
    if (!utf8Out && encoding != enAnsi)
        return false;
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    // Every break must already be the wanted one: "a\nb" passes for LbUnix and fails for LbDOS.
    // For ANSI, a byte of 80 or above also fails.
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '\r') {
            const bool crlf = p + 1 < end && p[1] == '\n';
            if (lineBreak != (crlf ? LbDOS : LbMac))
                return false;
            p += crlf ? 1 : 0;
        } else if (c == '\n') {
            if (lineBreak != LbUnix)
                return false;
        } else if (uchar(c) >= 0x80 && !utf8Out) {
            return false; // ANSI writes only plain ASCII the same as UTF-8
        }
    }
    return true;
}

QByteArray EncodeUtf8Text(QByteArrayView utf8, TVMEncoding encoding, TVMLineBreak lineBreak)
{
    // The requested signature followed by the bytes as given, with no decode and re-encode.
    if (Utf8WritesUnchanged(utf8, encoding, lineBreak)) {
        const QByteArrayView signature = EncodingSignature(encoding);
        QByteArray out;
        out.reserve(signature.size() + utf8.size());
        out.append(signature);
        out.append(utf8);
        return out;
    }
    return EncodeText(Utf8ToUnicode(utf8), encoding, lineBreak);
}

QString BinaryAsAnsiText(QByteArrayView data)
{
    QByteArray bytes;
    bytes.reserve(data.size());
    // Zero bytes are dropped before decoding: "A\0B" gives "AB".
    for (char c : data)
        if (c != '\0')
            bytes.append(c);
    return AnsiToUnicode(bytes);
}

QString HexViewText(QByteArrayView data)
{
    static const char digits[] = "0123456789ABCDEF";
    // chars is indexed by byte position below, which needs AnsiToUnicode to give one character per
    // byte.
    const QString chars = AnsiToUnicode(data);
    QString out;
    out.reserve(data.size() / 16 * 53 + 60);
    for (qsizetype line = 0; line < data.size(); line += 16) {
        const qsizetype n = std::min<qsizetype>(16, data.size() - line);
        for (qsizetype i = 0; i < 16; ++i) {
            // One extra space before the ninth byte splits the hex into two groups of eight; the
            // bytes are not otherwise spaced.
            if (i == 8)
                out.append(QLatin1Char(' '));
            if (i < n) {
                const uchar b = uchar(data[line + i]);
                out.append(QLatin1Char(digits[b >> 4]));
                out.append(QLatin1Char(digits[b & 15]));
            } else {
                // A short last line is padded with two spaces per missing byte, so its character
                // column lines up with full lines.
                out.append(QStringLiteral("  "));
            }
        }
        out.append(QLatin1Char(' '));
        for (qsizetype i = 0; i < n; ++i) {
            const uchar b = uchar(data[line + i]);
            // Bytes below 32 and byte 255 show as '.'. For example, bytes 41 42 0A give "41420A",
            // padding, then " AB." and CR LF.
            out.append(b < 32 || b == 255 ? QChar(QLatin1Char('.')) : chars.at(line + i));
        }
        out.append(QStringLiteral("\r\n"));
    }
    return out;
}
