/*
 * Serializes a flat list of project records into a header block, a record count and fixed-size
 * records, and parses that layout back. Writing first checks every path against the block limit
 * and produces no bytes if any is too long, while display texts are trimmed to fit instead.
 * Reading checks the header, then the count, and reads only as many whole records as the bytes
 * hold. A short file keeps the records it could read and sets Error. ReadProjectFile adds a size
 * cap, and WriteProjectFile writes through QSaveFile.
 */
#include "core/projects/project_file.h"

#include "core/files/ansi_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace {

const QByteArray HeaderText = QByteArrayLiteral("Quillory Project File");

QByteArray Block(const QByteArray& bytes)
{
    // The block is zero-filled, so the bytes after the string are always zero. A string longer
    // than 255 bytes is cut silently, which is why paths are checked before they reach this
    // function. Example: the 21-byte header text gives byte 0 = 21, then the text in bytes 1 to
    // 21, then 234 zero bytes.
    QByteArray block(ProjectBlockSize, '\0');
    const qsizetype n = std::min<qsizetype>(bytes.size(), ProjectBlockChars);
    block[0] = char(quint8(n));
    std::copy_n(bytes.constData(), n, block.data() + 1);
    return block;
}

// The text's bytes cut to what a block holds, never inside a character.
QByteArray FittedText(const QString& text)
{
    QByteArray bytes = OwnFileStringToBytes(text);
    if (bytes.size() <= ProjectBlockChars)
        return bytes;
    QString cut = text;
    // Drops one UTF-16 unit at a time and encodes again until the bytes fit.
    while (!cut.isEmpty() && (bytes = OwnFileStringToBytes(cut)).size() > ProjectBlockChars) {
        cut.chop(1);
        // If the chop removed a low surrogate, its high surrogate is dropped too, so a surrogate
        // pair is never split.
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return bytes;
}

void PutInt(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

qint32 IntAt(QByteArrayView bytes, qsizetype at)
{
    // The caller must make sure four bytes exist at the offset.
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

QString BlockText(QByteArrayView bytes, qsizetype at)
{
    // The length byte gives 0 to 255 bytes; the caller must make sure the whole block lies inside
    // the bytes.
    const int n = quint8(bytes[at]);
    return OwnFileStringFromBytes(bytes.sliced(at + 1, n));
}

} // namespace

bool FitsProjectBlock(const QString& path)
{
    // The limit is counted in encoded bytes, not in characters.
    return OwnFileStringToBytes(path).size() <= ProjectBlockChars;
}

bool IsProjectHeader(QByteArrayView bytes)
{
    // Only the length byte and the header text are compared; the rest of the header block is not
    // checked.
    return bytes.size() >= ProjectBlockSize && quint8(bytes[0]) == HeaderText.size()
        && bytes.sliced(1, HeaderText.size()) == HeaderText;
}

bool IsProjectFile(const QString& fileName)
{
    QFile file(fileName);
    // Directories fail at isFile before any open is attempted; a file shorter than one block fails
    // the header test.
    return QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly) && IsProjectHeader(file.read(ProjectBlockSize));
}

TProjectWrite ProjectToBytes(const QList<TProjectRecord>& records)
{
    TProjectWrite result;
    // Every path is checked first, so the error can name all the paths that are too long, not just
    // the first.
    for (const TProjectRecord& record : records)
        if (!FitsProjectBlock(record.Path))
            result.TooLong << record.Path;
    if (!result.TooLong.isEmpty())
        return result;
    QByteArray& out = result.Bytes;
    // The exact size is one header block, four count bytes and 520 bytes per record; for example,
    // 3 records give 256 + 4 + 1560 = 1820 bytes.
    out.reserve(ProjectBlockSize + 4 + records.size() * ProjectRecordSize);
    out += Block(HeaderText);
    PutInt(out, qint32(records.size()));
    for (const TProjectRecord& record : records) {
        out += Block(FittedText(record.Text));
        PutInt(out, record.Level);
        out += Block(OwnFileStringToBytes(record.Path));
        PutInt(out, record.Folder ? 1 : 0);
    }
    return result;
}

TProjectRead ProjectFromBytes(QByteArrayView bytes)
{
    TProjectRead result;
    // IsProject stays false, so callers can tell a foreign file from a damaged project file.
    if (!IsProjectHeader(bytes)) {
        result.Error = QStringLiteral("The file is not a Quillory project file");
        return result;
    }
    result.IsProject = true;
    if (bytes.size() < ProjectBlockSize + 4) {
        result.Error = QStringLiteral("The file ends before its item count");
        return result;
    }
    result.DeclaredCount = IntAt(bytes, ProjectBlockSize);
    if (result.DeclaredCount < 0) {
        result.Error = QStringLiteral("The item count %1 is not valid").arg(result.DeclaredCount);
        return result;
    }
    // Only whole records count, and a trailing partial record is ignored. For example, 1000 bytes
    // after the count give 1 record (1000 / 520).
    const qsizetype held = (bytes.size() - ProjectBlockSize - 4) / ProjectRecordSize;
    // A declared count larger than the file cannot make the reserve or the loop go past the data.
    const qsizetype count = std::min<qsizetype>(held, result.DeclaredCount);
    result.Records.reserve(count);
    qsizetype at = ProjectBlockSize + 4;
    for (qsizetype i = 0; i < count; ++i, at += ProjectRecordSize) {
        TProjectRecord record;
        record.Text = BlockText(bytes, at);
        // A record is laid out as the text block at +0, the level at +256, the path block at +260
        // and the folder flag at +516.
        record.Level = IntAt(bytes, at + ProjectBlockSize);
        record.Path = BlockText(bytes, at + ProjectBlockSize + 4);
        record.Folder = IntAt(bytes, at + 2 * ProjectBlockSize + 4) != 0;
        result.Records.append(record);
    }
    // The records that were read are still returned; Ok() is false because Error is set.
    if (count < result.DeclaredCount)
        result.Error = QStringLiteral("The file ends after %1 of its %2 items").arg(count).arg(result.DeclaredCount);
    return result;
}

TProjectRead ReadProjectFile(const QString& fileName)
{
    TProjectRead result;
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        result.Error = file.errorString();
        return result;
    }
    // The size is checked before readAll. The header is still tested, so a caller can tell an
    // oversized project from a file of another kind.
    if (file.size() > MaxProjectFileSize) {
        result.IsProject = IsProjectHeader(file.read(ProjectBlockSize));
        result.Error = QStringLiteral("The file is too large for a project file");
        return result;
    }
    return ProjectFromBytes(file.readAll());
}

bool WriteProjectFile(const QString& fileName, const QList<TProjectRecord>& records, QString* error)
{
    // The records are checked before the target is opened, so a path that is too long leaves the
    // existing file untouched.
    const TProjectWrite write = ProjectToBytes(records);
    if (!write.TooLong.isEmpty()) {
        if (error)
            *error = QStringLiteral("A project cannot hold a path longer than %1 characters:\n%2")
                         .arg(ProjectBlockChars)
                         .arg(write.TooLong.join(QLatin1Char('\n')));
        return false;
    }
    QSaveFile file(fileName);
    // The byte count is compared because a short write is not an error from open. Commit is what
    // replaces the target file.
    if (!file.open(QIODevice::WriteOnly) || file.write(write.Bytes) != write.Bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
