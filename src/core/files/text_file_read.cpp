#include "core/files/text_file_read.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

bool IsAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: a large file is mostly this loop.
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; p < end; ++p)
        if (uchar(*p) & 0x80)
            return false;
    return true;
}

} // namespace

TTextFileRead ReadTextFile(const QString& path, const TTextFileReadOptions& options)
{
    TTextFileRead read;
    const QFileInfo info(path);
    if (!info.exists()) {
        read.ErrorKind = rfNotFound;
        return read;
    }
    if (!info.isFile()) {
        read.ErrorKind = rfNotRegular;
        return read;
    }
    read.Size = info.size();
    read.Modified = info.lastModified();
    if (!options.HeadOnly && options.MaxSize >= 0 && read.Size > options.MaxSize) {
        read.ErrorKind = rfTooLarge;
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.ErrorKind = rfReadFailed;
        read.Error = file.errorString();
        return read;
    }
    // The head first: a binary file the caller may not want stops here.
    read.Bytes = file.read(DetectionWindow);
    read.Binary = IsProbablyBinary(read.Bytes);
    const bool stop = options.HeadOnly || (read.Binary && options.StopWhenBinary);
    if (!stop && read.Bytes.size() == DetectionWindow) {
        const QByteArray rest = file.readAll();
        read.Bytes.reserve(read.Bytes.size() + rest.size());
        read.Bytes.append(rest);
    }
    if (file.error() != QFileDevice::NoError) {
        read.ErrorKind = rfReadFailed;
        read.Error = file.errorString();
        read.Bytes.clear();
        return read;
    }
    read.Complete = !stop || read.Bytes.size() < DetectionWindow;
    if (options.HeadOnly)
        return read;
    if (!read.Complete)
        return read;

    const TVMEncoding detected = DetectEncoding(read.Bytes, options.DetectUtf8NoSig, &read.SignatureLength);
    read.LineBreak = DetectLineBreak(read.Bytes, detected, &read.NoLineBreak);
    read.LongLine = options.LongLineCheck && read.NoLineBreak && read.Bytes.size() > options.LongLineSize;
    read.Encoding = detected;
    // Plain ASCII in ANSI is the same bytes in UTF-8: it goes to the editor as it is, too.
    const bool asciiAnsi = detected == enAnsi && IsAscii(read.Bytes);
    if (asciiAnsi || ((detected == enUtf8 || detected == enUtf8NoSig) && read.Utf8().isValidUtf8())) {
        // UTF-8 goes to the editor as it is, without a detour through UTF-16.
        read.Utf8InPlace = true;
        return read;
    }
    const TDecodedText decoded = DecodeText(read.Bytes, detected);
    read.Encoding = decoded.Encoding;
    read.Text = decoded.Text;
    read.InvalidUtf8 = decoded.InvalidUtf8;
    read.KeepUtf8Signature = decoded.KeepUtf8Signature;
    read.LoneTrailingByte = decoded.LoneTrailingByte;
    // The bytes are kept only where the caller may still want them: a binary file may be shown
    // as hex. Otherwise the decoded text is all that is needed, and a large file is not held twice.
    if (!read.Binary)
        read.Bytes = QByteArray();
    return read;
}
