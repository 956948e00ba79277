/*
 * Reads a whole file into a reused buffer: raw POSIX open and read on Unix, an unbuffered QFile
 * elsewhere. Both loops grow the buffer by doubling until end of file or until more than maxSize
 * bytes are held.
 */
#include "app/platform/whole_file_read.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

bool ReadWholeFile(const QString& path, QByteArray& buffer, qint64& size, qint64 maxSize, QString* error)
{
    size = 0;
    // The buffer holds at least 64 KiB, so the doubling below never starts from zero.
    if (buffer.size() < (qsizetype(64) << 10))
        buffer.resize(qsizetype(64) << 10);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: a pipe put where a file was expected must not keep the search waiting.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    for (;;) {
        // The buffer grows only once full. Example: maxSize 100000, buffer of 65536 full, so it
        // becomes min(131072, 100001) = 100001 bytes; when that fills too, size 100001 exceeds
        // maxSize and reading stops, which shows the caller the file was too large.
        if (size == buffer.size()) {
            if (size > maxSize)
                break;
            buffer.resize(std::min<qint64>(size * 2, maxSize + 1));
        }
        const ssize_t n = ::read(fd, buffer.data() + size, size_t(buffer.size() - size));
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR)
                continue;
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        size += n;
    }
    ::close(fd);
    return true;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    for (;;) {
        if (size == buffer.size()) {
            if (size > maxSize)
                break;
            buffer.resize(std::min<qint64>(size * 2, maxSize + 1));
        }
        const qint64 n = file.read(buffer.data() + size, buffer.size() - size);
        if (n < 0) {
            if (error)
                *error = file.errorString();
            return false;
        }
        if (n == 0)
            break;
        size += n;
    }
    return true;
#endif
}
