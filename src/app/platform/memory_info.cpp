/*
 * Reads the MemAvailable figure from /proc/meminfo on Linux and returns it in bytes. Elsewhere, or
 * when the file or line cannot be read, it returns -1, unless a hook supplies the figure.
 */
#include "app/platform/memory_info.h"

#include <QByteArray>
#include <QFile>

namespace {

std::function<qint64()>& Hook()
{
    static std::function<qint64()> hook;
    return hook;
}

} // namespace

qint64 AvailableMemory()
{
    if (Hook())
        return Hook()();
#ifdef Q_OS_LINUX
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return -1;
    // /proc files report a size of 0: read until the end.
    const QByteArray text = info.readAll();
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("MemAvailable:")) {
            bool ok = false;
            // For example, "MemAvailable:   8123456 kB" gives 8123456, which is returned as
            // 8318418944 bytes.
            const qint64 kb = line.mid(13).trimmed().split(' ').first().toLongLong(&ok);
            return ok ? kb * 1024 : -1;
        }
    }
#endif
    return -1;
}

void SetAvailableMemoryHook(std::function<qint64()> hook)
{
    Hook() = std::move(hook);
}
