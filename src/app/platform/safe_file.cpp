#include "app/platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Write through a link to its target, so the link stays a link.
QString LinkTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString resolved = info.symLinkTarget();
        if (!resolved.isEmpty())
            return resolved;
    }
    return path;
}

bool Failed(TWriteError* error, TWriteFailure failure, const QString& message)
{
    error->Failure = failure;
    error->Message = message;
    return false;
}

#ifdef Q_OS_UNIX

TWriteFailure FailureOf(int code)
{
    switch (code) {
    case EACCES:
    case EPERM: return wfPermission;
    case ENOSPC:
    case EDQUOT: return wfNoSpace;
    case EROFS: return wfReadOnlyFileSystem;
    case EISDIR: return wfFolder;
    default: return wfOther;
    }
}

bool FailedWith(TWriteError* error, int code)
{
    return Failed(error, FailureOf(code), QString::fromLocal8Bit(std::strerror(code)));
}

// Writes all of data, through interruptions and short writes; false with errno set.
bool WriteAll(int fd, QByteArrayView data)
{
    const char* p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// A new file of an unused name beside `target`, opened for reading and writing; -1 with errno set.
int CreateBeside(const QByteArray& target, mode_t mode, QByteArray* created)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray();
    const QByteArray name = slash >= 0 ? target.mid(slash + 1) : target;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = folder + '.' + name.left(200) + '.'
                                     + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + ".tmp";
        // Read and write: a backup copy is read back when a write in place fails.
        const int fd = ::open(candidate.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            *created = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

void SyncFolderOf(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Copies everything from one open file to another from their starts; false with errno set.
bool CopyContents(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0)
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (true) {
        const ssize_t n = ::read(from, buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!WriteAll(to, QByteArrayView(buffer.constData(), n)))
            return false;
    }
}

// Writes the file itself, keeping its inode and so its owner, group, permissions and every
// name it has. The old bytes are copied first and put back when the write fails.
bool WriteInPlace(const QByteArray& target, QByteArrayView prefix, QByteArrayView bytes, TWriteError* error)
{
    const int file = ::open(target.constData(), O_RDWR | O_CLOEXEC);
    if (file < 0)
        return FailedWith(error, errno);
    // The copy goes beside the file when the folder takes it, else to a private temporary file.
    QByteArray besideName;
    int backup = CreateBeside(target, 0600, &besideName);
    QTemporaryFile elsewhere;
    if (backup < 0) {
        if (!elsewhere.open()) {
            const int code = errno ? errno : EIO;
            ::close(file);
            return FailedWith(error, code);
        }
        backup = elsewhere.handle();
    }
    const auto dropBackup = [&] {
        if (!besideName.isEmpty()) {
            ::close(backup);
            ::unlink(besideName.constData());
        }
    };
    if (!CopyContents(file, backup) || ::fsync(backup) != 0) {
        const int code = errno;
        dropBackup();
        ::close(file);
        return FailedWith(error, code);
    }
    const bool written = ::lseek(file, 0, SEEK_SET) == 0 && ::ftruncate(file, 0) == 0 && WriteAll(file, prefix)
                         && WriteAll(file, bytes) && ::fsync(file) == 0;
    if (written) {
        ::close(file);
        dropBackup();
        return true;
    }
    const int code = errno;
    // The old bytes fit where they were before.
    const bool restored = ::ftruncate(file, 0) == 0 && CopyContents(backup, file) && ::fsync(file) == 0;
    ::close(file);
    if (restored) {
        dropBackup();
        return FailedWith(error, code);
    }
    // Nothing more can be done here: the copy of the old text must survive for the user.
    QString kept = QFile::decodeName(besideName);
    if (kept.isEmpty()) {
        elsewhere.setAutoRemove(false);
        kept = elsewhere.fileName();
    } else {
        ::close(backup);
    }
    FailedWith(error, code);
    error->Message += QStringLiteral(". The file's old text is kept in \"%1\"").arg(QDir::toNativeSeparators(kept));
    return false;
}

bool WriteUnix(const QString& path, QByteArrayView prefix, QByteArrayView bytes, TWriteError* error)
{
    const QByteArray target = QFile::encodeName(LinkTarget(path));
    struct stat old = {};
    const bool existed = ::stat(target.constData(), &old) == 0;
    if (!existed && errno != ENOENT)
        return FailedWith(error, errno);
    if (existed && S_ISDIR(old.st_mode))
        return Failed(error, wfFolder, QStringLiteral("\"%1\" is a folder").arg(QFile::decodeName(target)));
    if (existed && !S_ISREG(old.st_mode))
        return Failed(error, wfOther, QStringLiteral("\"%1\" is not a regular file").arg(QFile::decodeName(target)));
    // Every name of the file must see the new text; a rename would leave the others behind.
    if (existed && old.st_nlink > 1)
        return WriteInPlace(target, prefix, bytes, error);

    QByteArray temp;
    const int fd = CreateBeside(target, existed ? 0600 : 0666, &temp);
    if (fd < 0) {
        const int code = errno;
        // A folder this user may not write can still hold a file this user may write.
        if (existed && (code == EACCES || code == EPERM) && ::access(target.constData(), W_OK) == 0)
            return WriteInPlace(target, prefix, bytes, error);
        return FailedWith(error, code);
    }
    if (existed) {
        struct stat made = {};
        const bool sameOwner = ::fstat(fd, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid;
        if (!sameOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // The new file cannot belong to the old one's owner: the old file is written instead.
            ::close(fd);
            ::unlink(temp.constData());
            return WriteInPlace(target, prefix, bytes, error);
        }
        // After the owner: a change of owner clears the set-id bits.
        ::fchmod(fd, old.st_mode & 07777);
    }
    if (!WriteAll(fd, prefix) || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.constData());
        return FailedWith(error, code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return FailedWith(error, code);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return FailedWith(error, code);
    }
    SyncFolderOf(target);
    return true;
}

#else

bool WriteWithSaveFile(const QString& path, QByteArrayView prefix, QByteArrayView bytes, TWriteError* error)
{
    const QString target = LinkTarget(path);
    if (QFileInfo(target).isDir())
        return Failed(error, wfFolder, QStringLiteral("\"%1\" is a folder").arg(target));
    const bool existed = QFileInfo::exists(target);
    const QFileDevice::Permissions permissions = existed ? QFile::permissions(target) : QFileDevice::Permissions();
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return Failed(error, file.error() == QFileDevice::PermissionsError ? wfPermission : wfOther, file.errorString());
    if (existed)
        file.setPermissions(permissions);
    // Small writes wait in the buffer; the failure of the last flush must not go unseen.
    if ((!prefix.isEmpty() && file.write(prefix.data(), prefix.size()) != prefix.size())
        || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
        const QString message = file.errorString();
        file.cancelWriting();
        return Failed(error, wfOther, message);
    }
    if (!file.commit())
        return Failed(error, wfOther, file.errorString());
    return true;
}

#endif

} // namespace

bool WriteFileSafely(const QString& path, QByteArrayView bytes, TWriteError* error, QByteArrayView prefix)
{
    TWriteError local;
    TWriteError* out = error ? error : &local;
    *out = TWriteError();
#ifdef Q_OS_UNIX
    return WriteUnix(path, prefix, bytes, out);
#else
    return WriteWithSaveFile(path, prefix, bytes, out);
#endif
}

bool WriteFileSafely(const QString& path, QByteArrayView bytes, QString* error, QByteArrayView prefix)
{
    TWriteError failure;
    const bool written = WriteFileSafely(path, bytes, &failure, prefix);
    if (!written && error)
        *error = failure.Message;
    return written;
}

bool CopyFileSafely(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    const QByteArray targetName = QFile::encodeName(target);
    QByteArray temp;
    const int fd = CreateBeside(targetName, 0666, &temp);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const bool copied = CopyContents(in.handle(), fd) && ::fsync(fd) == 0;
    const int code = errno;
    if (::close(fd) != 0 || !copied || ::rename(temp.constData(), targetName.constData()) != 0) {
        const int failure = copied ? errno : code;
        ::unlink(temp.constData());
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(failure));
        return false;
    }
    return true;
#else
    const QByteArray bytes = in.readAll();
    return WriteFileSafely(target, bytes, error);
#endif
}
