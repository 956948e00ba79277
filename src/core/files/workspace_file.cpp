// Layout (integers are signed 32-bit little-endian; a string record is 256 bytes: a length byte
// and that many bytes of the own-file string helper, the rest zeros):
//
//   header record "Quillory Workspace File 3140"
//   N, the number of document entries
//   S, the index of the first entry in the second document group, or -1 (not in 1570 and 2200)
//   N entries: path record, first visible line, caret line, caret column, bookmark count B,
//              B bookmarked lines
//   active document record, or "none"; only when a document was open (not in 1570)
//   project record, or "none"; selected project node, or -1 (not in 1570)
//
// Extra section, written only when there is something for it; readers of the layout above stop
// before it:
//   record "Quillory Workspace Extras"
//   L documents whose path is too long for a record: position among all documents, group
//     (0 main, 1 second), path length in bytes and UTF-8 path, first visible line, caret line,
//     caret column, B, B bookmarked lines
//   index of the active document among those L, or -1
//   project path length in bytes and UTF-8 path (0: none or in its record)
//   F fold lists: document index among all documents, count C, C collapsed header lines
#include "core/files/workspace_file.h"

#include "core/files/ansi_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr int RecordSize = 256;
constexpr int EntryNumbersSize = 16; // first visible line, caret line, caret column, bookmark count
constexpr int MaxExtraPathBytes = 65536;
const QString NoneText = QStringLiteral("none");
const QString ExtrasHeader = QStringLiteral("Quillory Workspace Extras");

QString HeaderText(int version)
{
    return QStringLiteral("Quillory Workspace File %1").arg(version);
}

QByteArray Record(QStringView text)
{
    QByteArray record(RecordSize, '\0');
    const QByteArray bytes = OwnFileStringToBytes(text);
    const qsizetype n = std::min<qsizetype>(bytes.size(), WorkspaceRecordChars);
    record[0] = char(quint8(n));
    std::copy_n(bytes.constData(), n, record.data() + 1);
    return record;
}

bool FitsRecord(const QString& text)
{
    return OwnFileStringToBytes(text).size() <= WorkspaceRecordChars;
}

void PutInt(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void PutUtf8(QByteArray& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    PutInt(out, qint32(bytes.size()));
    out += bytes;
}

void PutLines(QByteArray& out, const QList<int>& lines)
{
    PutInt(out, qint32(lines.size()));
    for (int line : lines)
        PutInt(out, line);
}

// A cursor over the file's bytes that turns every short read into an error naming the field.
class TReader
{
public:
    explicit TReader(QByteArrayView bytes) : FBytes(bytes) {}

    qsizetype Position() const { return FPos; }
    qsizetype Remaining() const { return FBytes.size() - FPos; }
    bool Failed() const { return !FError.isEmpty(); }
    const QString& Error() const { return FError; }
    void Fail(const QString& error)
    {
        if (FError.isEmpty())
            FError = error;
    }

    qint32 Int(const QString& field)
    {
        if (!Need(4, field))
            return 0;
        const qint32 value = qFromLittleEndian<qint32>(FBytes.data() + FPos);
        FPos += 4;
        return value;
    }

    QString Record(const QString& field)
    {
        if (!Need(RecordSize, field))
            return {};
        const int n = quint8(FBytes.at(FPos));
        const QString text = OwnFileStringFromBytes(FBytes.sliced(FPos + 1, n));
        FPos += RecordSize;
        return text;
    }

    QString Utf8(const QString& field)
    {
        const qint32 n = Int(field);
        if (Failed())
            return {};
        if (n < 0 || n > MaxExtraPathBytes) {
            Fail(QStringLiteral("The length %1 of %2 is not valid.").arg(n).arg(field));
            return {};
        }
        if (!Need(n, field))
            return {};
        const QString text = QString::fromUtf8(FBytes.sliced(FPos, n));
        FPos += n;
        return text;
    }

    // A count of items of itemSize bytes that must all lie in the rest of the file.
    int Count(const QString& field, qsizetype itemSize)
    {
        const qint32 n = Int(field);
        if (Failed())
            return 0;
        if (n < 0 || qsizetype(n) > Remaining() / itemSize) {
            Fail(QStringLiteral("The file gives %1 as %2, more than its remaining %3 bytes can hold.")
                     .arg(n)
                     .arg(field)
                     .arg(Remaining()));
            return 0;
        }
        return n;
    }

    QList<int> Lines(const QString& field)
    {
        const int n = Count(field, 4);
        QList<int> lines;
        lines.reserve(n);
        for (int i = 0; i < n && !Failed(); ++i)
            lines.append(Int(field));
        return lines;
    }

    // Whether the extra section's header record starts at position.
    bool ExtrasAt(qsizetype position) const
    {
        if (position < 0 || position + RecordSize > FBytes.size())
            return false;
        const int n = quint8(FBytes.at(position));
        return OwnFileStringFromBytes(FBytes.sliced(position + 1, n)) == ExtrasHeader;
    }
    void Seek(qsizetype position) { FPos = position; }

private:
    bool Need(qsizetype size, const QString& field)
    {
        if (Failed())
            return false;
        if (Remaining() < size) {
            Fail(QStringLiteral("The file ends at byte %1, inside %2.").arg(FBytes.size()).arg(field));
            return false;
        }
        return true;
    }

    QByteArrayView FBytes;
    qsizetype FPos = 0;
    QString FError;
};

void ReadPlace(TReader& in, TWorkspaceEntry& entry, const QString& field)
{
    entry.FirstVisibleLine = in.Int(field);
    entry.CaretLine = in.Int(field);
    entry.CaretColumn = in.Int(field);
    entry.Bookmarks = in.Lines(QStringLiteral("the bookmark count of ") + field);
}

void ReadExtras(TReader& in, TWorkspaceRead& result)
{
    in.Record(QStringLiteral("the extra section"));
    QList<TWorkspaceEntry>& documents = result.Data.Documents;
    const QString longField = QStringLiteral("the count of long paths");
    const int longCount = in.Count(longField, 5 * 4 + EntryNumbersSize);
    QStringList longPaths;
    for (int i = 0; i < longCount && !in.Failed(); ++i) {
        const QString field = QStringLiteral("long path %1").arg(i + 1);
        const int position = in.Int(field);
        TWorkspaceEntry entry;
        entry.SecondGroup = in.Int(field) != 0;
        entry.Path = in.Utf8(field);
        ReadPlace(in, entry, field);
        if (in.Failed())
            break;
        documents.insert(std::clamp<qsizetype>(position, 0, documents.size()), entry);
        longPaths.append(entry.Path);
    }
    const int activeLong = in.Int(QStringLiteral("the active long path"));
    const QString project = in.Utf8(QStringLiteral("the project path"));
    if (in.Failed())
        return;
    if (activeLong >= 0 && activeLong < longPaths.size()) {
        result.Data.HasActive = true;
        result.Data.ActiveDocument = longPaths.at(activeLong);
    }
    if (!project.isEmpty())
        result.Data.Project = project;
    const int foldLists = in.Count(QStringLiteral("the count of fold lists"), 8);
    for (int i = 0; i < foldLists && !in.Failed(); ++i) {
        const QString field = QStringLiteral("fold list %1").arg(i + 1);
        const int index = in.Int(field);
        const QList<int> folds = in.Lines(field);
        if (!in.Failed() && index >= 0 && index < documents.size())
            documents[index].Folds = folds;
    }
}

} // namespace

int WorkspaceHeaderVersion(QByteArrayView bytes)
{
    if (bytes.size() < RecordSize)
        return 0;
    const int n = quint8(bytes.at(0));
    const QString header = OwnFileStringFromBytes(bytes.sliced(1, n));
    for (int version : {1570, 2200, 3140})
        if (header == HeaderText(version))
            return version;
    return 0;
}

bool IsWorkspaceFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return WorkspaceHeaderVersion(file.read(RecordSize)) != 0;
}

QByteArray WorkspaceToBytes(const TWorkspaceData& data)
{
    QList<const TWorkspaceEntry*> inRecords;
    QList<int> longPositions;
    for (qsizetype i = 0; i < data.Documents.size(); ++i) {
        if (FitsRecord(data.Documents.at(i).Path))
            inRecords.append(&data.Documents.at(i));
        else
            longPositions.append(int(i));
    }
    int second = -1;
    for (qsizetype i = 0; i < inRecords.size() && second < 0; ++i)
        if (inRecords.at(i)->SecondGroup)
            second = int(i);

    QByteArray out;
    out.reserve(RecordSize * (4 + inRecords.size()));
    out += Record(HeaderText(WorkspaceVersionCurrent));
    PutInt(out, qint32(inRecords.size()));
    PutInt(out, second);
    for (const TWorkspaceEntry* entry : std::as_const(inRecords)) {
        out += Record(entry->Path);
        PutInt(out, entry->FirstVisibleLine);
        PutInt(out, entry->CaretLine);
        PutInt(out, entry->CaretColumn);
        PutLines(out, entry->Bookmarks);
    }
    int activeLong = -1;
    if (data.HasActive) {
        const bool fits = FitsRecord(data.ActiveDocument);
        out += Record(data.ActiveDocument.isEmpty() || !fits ? NoneText : data.ActiveDocument);
        for (qsizetype i = 0; i < longPositions.size() && !fits; ++i)
            if (data.Documents.at(longPositions.at(i)).Path == data.ActiveDocument)
                activeLong = int(i);
    }
    const bool projectFits = FitsRecord(data.Project);
    out += Record(data.Project.isEmpty() || !projectFits ? NoneText : data.Project);
    PutInt(out, data.ProjectNode);

    QList<int> folded;
    for (qsizetype i = 0; i < data.Documents.size(); ++i)
        if (!data.Documents.at(i).Folds.isEmpty())
            folded.append(int(i));
    if (longPositions.isEmpty() && folded.isEmpty() && projectFits)
        return out;
    out += Record(ExtrasHeader);
    PutInt(out, qint32(longPositions.size()));
    for (int position : std::as_const(longPositions)) {
        const TWorkspaceEntry& entry = data.Documents.at(position);
        PutInt(out, position);
        PutInt(out, entry.SecondGroup ? 1 : 0);
        PutUtf8(out, entry.Path);
        PutInt(out, entry.FirstVisibleLine);
        PutInt(out, entry.CaretLine);
        PutInt(out, entry.CaretColumn);
        PutLines(out, entry.Bookmarks);
    }
    PutInt(out, activeLong);
    PutUtf8(out, projectFits ? QString() : data.Project);
    PutInt(out, qint32(folded.size()));
    for (int index : std::as_const(folded)) {
        PutInt(out, index);
        PutLines(out, data.Documents.at(index).Folds);
    }
    return out;
}

TWorkspaceRead WorkspaceFromBytes(QByteArrayView bytes)
{
    TWorkspaceRead result;
    result.Version = WorkspaceHeaderVersion(bytes);
    if (result.Version == 0)
        return result;
    TReader in(bytes);
    in.Seek(RecordSize);
    // Entries are read until the file ends, so that a cut file gives what it holds; a count
    // beyond the file's size costs no more than the entries that are there.
    int count = in.Int(QStringLiteral("the document count"));
    if (count < 0) {
        in.Fail(QStringLiteral("The document count %1 is not valid.").arg(count));
        count = 0;
    }
    result.DeclaredCount = count;
    const int second = result.Version == 3140 ? in.Int(QStringLiteral("the second group's first document")) : -1;
    for (int i = 0; i < count && !in.Failed(); ++i) {
        const QString field = QStringLiteral("document entry %1").arg(i + 1);
        TWorkspaceEntry entry;
        entry.Path = in.Record(field);
        ReadPlace(in, entry, field);
        entry.SecondGroup = second >= 0 && i >= second;
        if (!in.Failed())
            result.Data.Documents.append(entry);
    }
    if (!in.Failed() && result.Version != 1570) {
        // The active-document record is there only when a document was open, which a count of 0
        // leaves open; the extra section tells, when it is there.
        const qsizetype afterEntries = in.Position();
        const bool activeThere = count > 0 || !in.ExtrasAt(afterEntries + RecordSize + 4);
        if (activeThere && (count > 0 || in.Remaining() >= 2 * RecordSize + 4)) {
            const QString active = in.Record(QStringLiteral("the active document"));
            result.Data.HasActive = true;
            result.Data.ActiveDocument = active == NoneText ? QString() : active;
        }
        const QString project = in.Record(QStringLiteral("the project"));
        result.Data.Project = project == NoneText ? QString() : project;
        result.Data.ProjectNode = in.Int(QStringLiteral("the selected project node"));
        if (!in.Failed() && in.ExtrasAt(in.Position()))
            ReadExtras(in, result);
    }
    result.Error = in.Error();
    return result;
}

TWorkspaceRead ReadWorkspaceFile(const QString& path)
{
    TWorkspaceRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.Error = file.errorString();
        return result;
    }
    if (file.size() > MaxWorkspaceFileSize) {
        // Not a workspace this program wrote: even 200 documents with a thousand bookmarks each
        // stay under a megabyte.
        result.Version = WorkspaceHeaderVersion(file.read(RecordSize));
        result.Error = QStringLiteral("The file is %1 bytes long, more than a workspace can be.").arg(file.size());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.Version = WorkspaceHeaderVersion(bytes);
        result.Error = file.errorString();
        return result;
    }
    return WorkspaceFromBytes(bytes);
}

bool WriteWorkspaceFile(const QString& path, const TWorkspaceData& data, QString* error)
{
    const QByteArray bytes = WorkspaceToBytes(data);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
