/*
 * Converts the clipboard history to and from its byte layout and moves it to and from disk.
 * ClipItemsToBytes writes a zero-padded header, a count and the entries in reverse list order.
 * ClipItemsFromBytes checks the header, then reads entries, stopping at the first one that does
 * not fit and keeping those before it. ReadClipItemsFile and WriteClipItemsFile add a size limit
 * and a save through a temporary file. LoadClipItems feeds what was read into a TClipHistory.
 */
#include "core/clipboard/clip_items_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

namespace {

constexpr int HeaderSize = 256;

QByteArray HeaderText(int version)
{
    return QByteArrayLiteral("Quillory Clipboard Items ") + QByteArray::number(version);
}

void PutInt(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

int HeaderVersion(QByteArrayView bytes)
{
    // Too short to hold the header, so version 0, meaning not a clipboard items file.
    if (bytes.size() < HeaderSize)
        return 0;
    for (int version : {ClipItemsVersionCurrent, ClipItemsVersionOld}) {
        const QByteArray text = HeaderText(version);
        // The first byte is the text's length; only that many following bytes are compared, and
        // the rest of the 256 bytes are padding.
        if (quint8(bytes[0]) == text.size() && bytes.sliced(1, text.size()) == text)
            return version;
    }
    return 0;
}

} // namespace

QByteArray ClipItemsToBytes(const QList<TListC>& newestFirst)
{
    // The header area starts zero-filled, so bytes after the text stay 0; PutInt then appends from
    // byte 256 on.
    QByteArray out(HeaderSize, '\0');
    const QByteArray header = HeaderText(ClipItemsVersionCurrent);
    out[0] = char(header.size());
    std::copy(header.begin(), header.end(), out.begin() + 1);
    PutInt(out, qint32(newestFirst.size()));
    // Reverse iteration writes the oldest entry first, so loading through AddText, which prepends,
    // rebuilds the newest-first order.
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it) {
        PutInt(out, it->bIndentPaste ? 1 : 0);
        PutInt(out, it->bMsLineDEv ? 1 : 0);
        PutInt(out, it->bBlockSel ? 1 : 0);
        QByteArray text;
        for (const QString& line : it->aList)
            text += line.toUtf8() + "\r\n";
        PutInt(out, qint32(text.size()));
        out += text;
    }
    return out;
}

TClipItemsRead ClipItemsFromBytes(QByteArrayView bytes)
{
    TClipItemsRead result;
    result.Version = HeaderVersion(bytes);
    if (result.Version == 0) {
        result.Error = QStringLiteral("The file is not a Quillory clipboard items file");
        return result;
    }
    qsizetype at = HeaderSize;
    const auto readInt = [&](qint32& value) {
        // Every read is bounds-checked, so truncated data ends the read instead of running past
        // the end.
        if (bytes.size() - at < 4)
            return false;
        value = qFromLittleEndian<qint32>(bytes.constData() + at);
        at += 4;
        return true;
    };
    // A negative count is rejected. A large one is not checked against the data size; the loop
    // stops at the first entry that is cut short.
    if (!readInt(result.DeclaredCount) || result.DeclaredCount < 0) {
        result.Error = QStringLiteral("The entry count is missing or not valid");
        return result;
    }
    for (int i = 0; i < result.DeclaredCount; ++i) {
        TListC entry;
        qint32 indent = 0, line = 0, block = 0, length = 0;
        // Version 2400 entries have no marker integers, so indent, line and block stay 0 and every
        // marker reads false.
        if (result.Version == ClipItemsVersionCurrent && !(readInt(indent) && readInt(line) && readInt(block))) {
            result.Error = QStringLiteral("Entry %1 of %2 is cut short").arg(i + 1).arg(result.DeclaredCount);
            return result;
        }
        // Comparing length with bytes.size() - at, rather than adding at + length, keeps the check
        // free of overflow.
        if (!readInt(length) || length < 0 || length > bytes.size() - at) {
            result.Error = QStringLiteral("Entry %1 of %2 is cut short").arg(i + 1).arg(result.DeclaredCount);
            return result;
        }
        // Only the value 1 sets a marker; any other stored number reads as false.
        entry.bIndentPaste = indent == 1;
        entry.bMsLineDEv = line == 1;
        entry.bBlockSel = block == 1;
        entry.aList = SplitClipLines(QString::fromUtf8(bytes.sliced(at, length)));
        at += length;
        result.Entries.append(std::move(entry));
    }
    return result;
}

TClipItemsRead ReadClipItemsFile(const QString& fileName)
{
    TClipItemsRead result;
    QFile file(fileName);
    // On this path Version stays 0, so LoadClipItems treats it like a file in another format.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        result.Error = file.errorString();
        return result;
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > MaxClipItemsFileSize) {
        result.Error = QStringLiteral("The file is too large");
        return result;
    }
    return ClipItemsFromBytes(file.readAll());
}

bool WriteClipItemsFile(const QString& fileName, const QList<TListC>& newestFirst, QString* error)
{
    const QByteArray bytes = ClipItemsToBytes(newestFirst);
    QSaveFile file(fileName);
    // What was copied may be private: only its owner reads the file, also while it is written.
    const bool ok = file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit();
    if (!ok) {
        if (error)
            *error = file.errorString();
        // cancelWriting drops the temporary file, and an existing file at fileName stays as it
        // was.
        file.cancelWriting();
        return false;
    }
    // Applied again to the final name after commit has renamed the file.
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

TClipItemsRead LoadClipItems(const QString& fileName, TClipHistory& history)
{
    TClipItemsRead read = ReadClipItemsFile(fileName);
    if (read.Version == 0)
        return read;
    // Entries arrive oldest first, so each AddText puts the next newer one on top. The trailing CR
    // LF matches the stored form; consecutive equal texts collapse through the duplicate rule.
    for (const TListC& entry : read.Entries)
        history.AddText(entry.aList.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), false, entry.bIndentPaste,
                        entry.bMsLineDEv, entry.bBlockSel);
    // A partly read file keeps its readable entries. It is removed only when nothing was read and
    // an error occurred; a valid file with a count of 0 stays.
    if (read.Entries.isEmpty() && !read.Error.isEmpty())
        QFile::remove(fileName);
    return read;
}
