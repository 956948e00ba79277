#include "app/platform/file_lock.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
int OpenForLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        // O_NONBLOCK: a FIFO put where the file was must not stall the program.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
#endif

} // namespace

int LockFile(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = OpenForLock(path);
    if (fd < 0)
        return -1;
    // flock locks belong to the open file, so a second handle in this process sees them too.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

void UnlockFile(int& handle)
{
#ifdef Q_OS_UNIX
    if (handle >= 0) {
        ::flock(handle, LOCK_UN);
        ::close(handle);
    }
#endif
    handle = -1;
}

bool IsFileLocked(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = OpenForLock(path);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
#else
    Q_UNUSED(path);
    return false;
#endif
}
