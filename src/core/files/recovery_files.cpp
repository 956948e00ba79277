/*
 * Builds and reads a running instance's recovery folder. WriteRecoveryFolder writes each modified
 * document's copy, or reuses an earlier one, then the DoRestore flag, then the index from
 * WriteRecoveryIndex. Only then does it delete whatever that index does not name.
 * ReadRecoveryIndex and RecoveryCopyText read those files back, and RemoveRecoveryFolder deletes
 * the folder.
 */
#include "core/files/recovery_files.h"

#include "core/files/ansi_codec.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QStringEncoder>

namespace {

// Owner read and write only (0600). The folder adds owner execute (0700), which a folder needs to
// be entered.
constexpr QFileDevice::Permissions OwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerFolder = OwnerFile | QFileDevice::ExeOwner;

// Writes through a temporary file in the same folder and a rename; the file is the owner's only.
bool WriteOwnFile(const QString& path, QByteArrayView bytes, QString* error)
{
    // QSaveFile writes a temporary file and renames it over path only on commit, so any failed
    // step leaves the earlier file as it was. The rights are set before any byte is written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerFile) || file.write(bytes.data(), bytes.size()) != bytes.size()
        || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QString NewCopyName(const QString& folder, QSet<QString>& taken)
{
    // Five digits from the fraction of the current time, others while the name is in use.
    int digits = int(QDateTime::currentMSecsSinceEpoch() % 100000);
    for (;;) {
        // For example, 1234567 ms gives "TMP34567.trf" and 42 gives "TMP00042.trf".
        const QString name = QStringLiteral("TMP%1.trf").arg(digits, 5, 10, QLatin1Char('0'));
        // A name is in use when this write already claimed it or a file of that name is in the
        // folder.
        if (!taken.contains(name) && !QFileInfo::exists(folder + QLatin1Char('/') + name)) {
            taken.insert(name);
            return name;
        }
        digits = int(QRandomGenerator::global()->bounded(100000));
    }
}

} // namespace

QByteArray WriteRecoveryIndex(const QList<TRecoveryIndexEntry>& entries)
{
    QByteArray bytes;
    for (const TRecoveryIndexEntry& e : entries) {
        // Fields are joined without escaping, so a '|' in the document path is told apart only by
        // ReadRecoveryIndex's rule. Every line, the last included, ends in CR LF, and no entries
        // give empty bytes.
        bytes += OwnFileStringToBytes(e.First + QLatin1Char('|') + e.Document + QLatin1Char('|') + e.When);
        bytes += "\r\n";
    }
    return bytes;
}

TRecoveryIndex ReadRecoveryIndex(QByteArrayView bytes)
{
    TRecoveryIndex index;
    int number = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView raw = bytes.sliced(start, end - start);
        start = end + 1;
        // number counts blank lines too, so BadLines match the file's own line numbers.
        ++number;
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.trimmed().isEmpty())
            continue;
        const QString line = OwnFileStringFromBytes(raw);
        qsizetype firstEnd = -1;
        // ";OK|" is tried first, then the first ".trf|" in any case (copy + 4 is its '|'), then
        // the first '|'. For example, "C:\R\TMP00042.trf|D:\a|b.txt|T" gives First
        // "C:\R\TMP00042.trf", Document "D:\a|b.txt" and When "T".
        if (line.startsWith(RecoveryOk + QLatin1Char('|')))
            firstEnd = RecoveryOk.size();
        else if (const qsizetype copy = line.indexOf(QStringLiteral(".trf|"), 0, Qt::CaseInsensitive); copy >= 0)
            firstEnd = copy + 4;
        else
            firstEnd = line.indexOf(QLatin1Char('|'));
        const qsizetype lastBar = line.lastIndexOf(QLatin1Char('|'));
        // A line with no '|', a '|' at its start, or only one separator is bad.
        if (firstEnd <= 0 || lastBar <= firstEnd) {
            index.BadLines << number;
            continue;
        }
        TRecoveryIndexEntry entry;
        entry.First = line.first(firstEnd);
        entry.Document = line.mid(firstEnd + 1, lastBar - firstEnd - 1);
        entry.When = line.mid(lastBar + 1);
        if (entry.Document.isEmpty()) {
            index.BadLines << number;
            continue;
        }
        index.Entries << entry;
    }
    return index;
}

QByteArray RecoveryCopyBytes(QByteArrayView utf8, TVMEncoding encoding)
{
    // The text as the document holds it, line breaks included: what is restored is what was there.
    switch (encoding) {
    case enUnicode:
    case enBigEndian: {
        QStringEncoder encoder(encoding == enUnicode ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        return EncodingSignature(encoding).toByteArray() + QByteArray(encoder.encode(Utf8ToUnicode(utf8)));
    }
    case enAnsi: {
        bool lossless = true;
        QByteArray ansi = UnicodeToAnsi(Utf8ToUnicode(utf8), &lossless);
        // ANSI is used only when every character maps. Otherwise, and for both UTF-8 kinds, the
        // bytes are written as UTF-8 after a signature.
        if (lossless)
            return ansi;
        break;
    }
    default:
        break;
    }
    return Utf8Signature.toByteArray() + utf8.toByteArray();
}

QString RecoveryCopyText(QByteArrayView bytes)
{
    // A copy whose UTF-8 signature is followed by invalid UTF-8 still decodes, as ANSI, through
    // DecodeText.
    for (TVMEncoding encoding : {enUtf8, enUnicode, enBigEndian}) {
        if (bytes.startsWith(EncodingSignature(encoding)))
            return DecodeText(bytes, encoding).Text;
    }
    return DecodeText(bytes, enAnsi).Text;
}

TRecoveryWrite WriteRecoveryFolder(const QString& folder, const QList<TRecoveryDocument>& documents,
                                   const QString& when, const QStringList& keep)
{
    TRecoveryWrite result;
    // The owner-only rights are applied on every write, also to an existing folder. If either step
    // fails, nothing is written.
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, OwnerFolder)) {
        result.Error = QStringLiteral("Cannot create the folder \"%1\"").arg(QDir::toNativeSeparators(folder));
        return result;
    }
    const QString prefix = folder + QLatin1Char('/');
    QSet<QString> taken;
    QStringList written;
    // fail deletes only the copies this call wrote, never kept copies or the old index. It also
    // clears Copies, so the caller gets no partial list.
    const auto fail = [&](const QString& error) {
        for (const QString& name : std::as_const(written))
            QFile::remove(prefix + name);
        result.Error = error;
        result.Copies.clear();
        return result;
    };
    QList<TRecoveryIndexEntry> entries;
    bool anyModified = false;
    for (const TRecoveryDocument& d : documents) {
        TRecoveryIndexEntry entry;
        entry.Document = d.Document;
        entry.When = when;
        if (!d.Modified) {
            entry.First = RecoveryOk;
            result.Copies << QString();
        } else {
            anyModified = true;
            QString name = QFileInfo(d.KeepCopy).fileName();
            // A kept copy is looked up by its file name in this folder. It must exist, and taken
            // rejects a second document that claims the same copy.
            if (!d.KeepCopy.isEmpty() && (!QFileInfo::exists(prefix + name) || taken.contains(name)))
                return fail(QStringLiteral("The recovery copy \"%1\" is missing").arg(QDir::toNativeSeparators(d.KeepCopy)));
            if (d.KeepCopy.isEmpty()) {
                name = NewCopyName(folder, taken);
                QString error;
                if (!WriteOwnFile(prefix + name, RecoveryCopyBytes(d.Utf8, d.Encoding), &error))
                    return fail(error);
                written << name;
            } else {
                taken.insert(name);
            }
            // The index holds native separators, while Copies keeps the '/' form.
            entry.First = QDir::toNativeSeparators(prefix + name);
            result.Copies << prefix + name;
        }
        entries << entry;
    }
    QString error;
    // The flag comes before an index that needs it and goes only after one that no longer does:
    // a crash in between never hides a modified document's copy.
    if (anyModified && !QFileInfo::exists(prefix + RecoveryDoRestoreName)
        && !WriteOwnFile(prefix + RecoveryDoRestoreName, {}, &error))
        return fail(error);
    if (!WriteOwnFile(prefix + RecoveryIndexName, WriteRecoveryIndex(entries), &error))
        return fail(error);
    if (!anyModified)
        QFile::remove(prefix + RecoveryDoRestoreName);
    // Everything not named here, subfolders included, is deleted. Copies of documents no longer
    // modified go this way.
    QSet<QString> wanted(taken.begin(), taken.end());
    wanted << RecoveryIndexName << RecoveryDoRestoreName;
    for (const QString& name : keep)
        wanted << name;
    const QStringList present = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : present) {
        if (wanted.contains(name))
            continue;
        const QString path = prefix + name;
        // Owner rights are added first, so a read-only entry does not block its removal. Removal
        // failures are not reported, and Ok is still set.
        QFile::setPermissions(path, QFile::permissions(path) | OwnerFolder);
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    result.Ok = true;
    return result;
}

void RemoveRecoveryFolder(const QString& folder)
{
    // A missing path or a plain file is left alone.
    if (!QFileInfo(folder).isDir())
        return;
    // Read-only files and folders must not keep the folder alive.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile::setPermissions(path, QFile::permissions(path) | OwnerFolder);
    }
    QFile::setPermissions(folder, QFile::permissions(folder) | OwnerFolder);
    QDir(folder).removeRecursively();
}
