#include "core/tools/output_lines.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

QString DecodeToolOutput(QByteArrayView bytes, TToolEncoding encoding)
{
    if (encoding == teAnsi) {
        // The code page the program calls ANSI; decoders are cheap to make and hold state, so
        // each call has its own.
        QStringDecoder decoder("windows-1252");
        if (decoder.isValid())
            return decoder.decode(bytes);
        return QString::fromLatin1(bytes);
    }
    return QString::fromUtf8(bytes);
}

QByteArray EncodeToolInput(const QString& text, TToolEncoding encoding)
{
    if (encoding == teAnsi) {
        QStringEncoder encoder("windows-1252", QStringConverter::Flag::ConvertInvalidToNull);
        if (encoder.isValid()) {
            QByteArray bytes = encoder.encode(text);
            bytes.replace('\0', '?');
            return bytes;
        }
        return text.toLatin1();
    }
    return text.toUtf8();
}

QByteArray ToolOutputToUtf8(QByteArray bytes, TToolEncoding encoding)
{
    if (encoding == teUtf8 && QUtf8StringView(bytes).isValidUtf8())
        return bytes;
    return DecodeToolOutput(bytes, encoding).toUtf8();
}

qsizetype TOutputLineSplitter::FeedUtf8(QByteArray bytes, QByteArray& utf8)
{
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    // Line ends become LF and NUL bytes go, into raw; then raw is converted once.
    QByteArray raw = std::exchange(FPending, QByteArray());
    qsizetype lines = 0;
    qsizetype lastEnd = -1;  // in raw, just after the last line end
    qsizetype start = 0;
    // Most output has LF line ends only: then the bytes go over whole, the lines counted apart.
    const bool plain = n > 0 && !std::memchr(data, '\r', size_t(n)) && !std::memchr(data, '\0', size_t(n))
                       && !(FAfterCr && data[0] == '\n');
    if (plain) {
        const void* last = memrchr(data, '\n', size_t(n));
        if (last) {
            lines = std::count(data, data + n, '\n');
            // Nothing held from before: the read itself becomes the text, without a copy.
            if (raw.isEmpty())
                raw = std::move(bytes);
            else
                raw.append(data, n);
            lastEnd = raw.size() - (data + n - static_cast<const char*>(last)) + 1;
            start = n;
            FAfterCr = false;
        }
    }
    for (qsizetype i = start; i < n; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r' && c != '\0')
            continue;
        if (i > start) {
            raw.append(data + start, i - start);
            FAfterCr = false;
        }
        start = i + 1;
        if (c == '\0')
            continue;  // dropped as if it were not there, also between CR and LF
        if (c == '\n' && FAfterCr) {
            FAfterCr = false;  // the LF of a CR LF pair
            continue;
        }
        FAfterCr = c == '\r';
        raw.append('\n');
        lastEnd = raw.size();
        ++lines;
    }
    if (start < n) {
        raw.append(data + start, n - start);
        FAfterCr = false;
    }
    if (lastEnd < 0) {
        FPending = std::move(raw);
        return 0;
    }
    FPending = raw.mid(lastEnd);
    raw.truncate(lastEnd);
    if (utf8.isEmpty())
        utf8 = ToolOutputToUtf8(std::move(raw), FEncoding);
    else
        utf8 += ToolOutputToUtf8(std::move(raw), FEncoding);
    return lines;
}

QByteArray TOutputLineSplitter::FinishUtf8()
{
    FAfterCr = false;
    if (FPending.isEmpty())
        return QByteArray();
    QByteArray line = ToolOutputToUtf8(std::exchange(FPending, QByteArray()), FEncoding);
    line.append('\n');
    return line;
}

QString TOutputLineSplitter::Decode(QByteArrayView line) const
{
    return DecodeToolOutput(line, FEncoding);
}

void TOutputLineSplitter::Feed(QByteArrayView bytes, QStringList& lines)
{
    const char* data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype start = 0;  // first byte of the current line within this read
    auto takeLine = [&](qsizetype end) {
        if (FPending.isEmpty()) {
            lines.append(Decode(QByteArrayView(data + start, end - start)));
        } else {
            FPending.append(data + start, end - start);
            lines.append(Decode(FPending));
            FPending.clear();
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\n') {
            if (FAfterCr) {
                // The LF of a CR LF pair: the CR ended the line already.
                FAfterCr = false;
                start = i + 1;
                continue;
            }
            takeLine(i);
            start = i + 1;
        } else if (c == '\r') {
            takeLine(i);
            start = i + 1;
            FAfterCr = true;
            continue;
        } else if (c == '\0') {
            FPending.append(data + start, i - start);
            start = i + 1;
            continue;  // dropped as if it were not there, also between CR and LF
        }
        FAfterCr = false;
    }
    if (start < n)
        FPending.append(data + start, n - start);
}

std::optional<QString> TOutputLineSplitter::Finish()
{
    FAfterCr = false;
    if (FPending.isEmpty())
        return std::nullopt;
    QString line = Decode(FPending);
    FPending.clear();
    return line;
}
