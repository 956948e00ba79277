/*
 * Checks and makes folders that only this user may use, tells whether a local socket's peer runs
 * as this user, and gives the user's id for per-user names. On Unix these rest on lstat, mkdir and
 * the effective user id; on other systems they use plain folder tests.
 */
#include "app/platform/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool IsPrivateFolder(const QString& path, QString* why)
{
#ifdef Q_OS_UNIX
    struct stat st = {};
    // lstat is used rather than stat: a link to a folder is not itself a folder, so a link fails
    // the test.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QString problem;
    if (!S_ISDIR(st.st_mode))
        problem = QStringLiteral("it is not a folder");
    else if (st.st_uid != ::geteuid())
        problem = QStringLiteral("it belongs to another user");
    else if (st.st_mode & (S_IRWXG | S_IRWXO))
        problem = QStringLiteral("other users may use it");
    if (why)
        *why = problem;
    return problem.isEmpty();
#else
    Q_UNUSED(why);
    return QFileInfo(path).isDir();
#endif
}

bool MakePrivateFolder(const QString& path, QString* why)
{
#ifdef Q_OS_UNIX
    const QString clean = QDir::cleanPath(path);
    const QString parent = QFileInfo(clean).absolutePath();
    // The parents may be made with ordinary rights; only the last folder has to be private.
    if (!QDir().mkpath(parent)) {
        if (why)
            *why = QStringLiteral("its parent folder cannot be made");
        return false;
    }
    // Made with rights for this user alone from the start, never widened or narrowed later.
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // An existing folder (EEXIST) is checked, not changed. A link or a foreign folder already at
    // the path is therefore refused here.
    return IsPrivateFolder(clean, why);
#else
    Q_UNUSED(why);
    return QDir().mkpath(path);
#endif
}

bool PeerIsThisUser(qintptr socketDescriptor)
{
#if defined(Q_OS_LINUX)
    struct ucred peer = {};
    socklen_t size = sizeof(peer);
    return ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(int(socketDescriptor), &uid, &gid) == 0 && uid == ::geteuid();
#else
    Q_UNUSED(socketDescriptor);
    return true;
#endif
}

QString UserId()
{
#ifdef Q_OS_UNIX
    return QString::number(::geteuid());
#else
    return qEnvironmentVariable("USERNAME", QStringLiteral("user"));
#endif
}
