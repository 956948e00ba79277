#include "app/platform/single_instance.h"

#include "app/platform/private_folder.h"
#include "core/files/data_folders.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {

// Frame of one hand-over: magic, flags (bit 0: text follows), character count, UTF-16 LE text.
constexpr quint32 HandOverMagic = 0x5156334cu; // "LV3Q"
constexpr char AckByte = 'A';

QString InstanceKey(const QString& dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath().isEmpty()
                                  ? QDir::cleanPath(dataFolder)
                                  : QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("Quilloryv3-") + QString::fromLatin1(hash);
}

} // namespace

// The server side, on the instance's own thread: takes each hand-over, acknowledges it at once
// and passes it on to the window's thread.
class TSingleInstance::TListener : public QObject
{
    Q_OBJECT
public:
    bool Listen(const QString& name, QString* error)
    {
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        // We hold the lock, so a socket file still there belongs to a crashed instance.
        QLocalServer::removeServer(name);
        if (!FServer->listen(name)) {
            QLocalServer::removeServer(name);
            if (!FServer->listen(name)) {
                if (error)
                    *error = FServer->errorString();
                return false;
            }
        }
        connect(FServer, &QLocalServer::newConnection, this, &TListener::AcceptConnection);
        return true;
    }
    void Close()
    {
        if (FServer)
            FServer->close();
    }

Q_SIGNALS:
    void WakeUpRequested();
    void HandOverReceived(const QString& text);

private:
    void AcceptConnection()
    {
        while (QLocalSocket* socket = FServer->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
            ReadFrom(socket);
        }
    }

    void ReadFrom(QLocalSocket* socket)
    {
        constexpr qint64 headerSize = 12;
        if (socket->bytesAvailable() < headerSize)
            return;
        QByteArray header = socket->peek(headerSize);
        QDataStream in(header);
        in.setByteOrder(QDataStream::LittleEndian);
        quint32 magic = 0, flags = 0, chars = 0;
        in >> magic >> flags >> chars;
        if (magic != HandOverMagic || chars > MaxHandOverChars) {
            socket->abort();
            return;
        }
        const qint64 total = headerSize + qint64(chars) * 2;
        if (socket->bytesAvailable() < total)
            return;
        socket->read(headerSize);
        const QByteArray payload = socket->read(qint64(chars) * 2);
        QString text(int(chars), Qt::Uninitialized);
        for (quint32 i = 0; i < chars; ++i)
            text[i] = QChar(ushort(uchar(payload[2 * i]) | (uchar(payload[2 * i + 1]) << 8)));
        socket->write(&AckByte, 1);
        socket->flush();
        socket->disconnectFromServer();
        Q_EMIT WakeUpRequested();
        if (flags & 1u)
            Q_EMIT HandOverReceived(text);
    }

    QLocalServer* FServer = nullptr;
};

TSingleInstance::TSingleInstance(const QString& dataFolder, QObject* parent) : QObject(parent)
{
    const QString key = InstanceKey(dataFolder);
    QString folder;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && IsPrivateFolder(runtimeDir)) {
        folder = runtimeDir;
    } else {
        // A name others can guess: usable only when it is ours alone, which is checked.
        const QString candidate = QDir::tempPath() + QStringLiteral("/quillory-") + UserId();
        QString why;
        if (MakePrivateFolder(candidate, &why))
            folder = candidate;
        else
            FFolderProblem = QStringLiteral("\"%1\" cannot be used: %2").arg(candidate, why);
    }
    if (folder.isEmpty())
        return;
    FServerName = folder + QLatin1Char('/') + key;
    FLock = std::make_unique<QLockFile>(FServerName + QStringLiteral(".lock"));
    // A lock is stale only when its process is gone, never because it is old.
    FLock->setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance()
{
    if (FThread) {
        QMetaObject::invokeMethod(FListener, [listener = FListener] { listener->Close(); }, Qt::BlockingQueuedConnection);
        FThread->quit();
        FThread->wait();
        delete FListener;
    }
}

bool TSingleInstance::TryBecomeFirst()
{
    if (!FLock)
        return true;
    if (FLock->tryLock(0))
        return true;
    // tryLock removes a lock whose process is gone only when it can tell; ask once more.
    if (FLock->error() == QLockFile::LockFailedError && FLock->removeStaleLockFile())
        return FLock->tryLock(0);
    return false;
}

bool TSingleInstance::Listen(QString* error)
{
    if (FServerName.isEmpty()) {
        if (error)
            *error = FFolderProblem;
        return false;
    }
    FThread = new QThread(this);
    FThread->setObjectName(QStringLiteral("InstanceListener"));
    FListener = new TListener;
    FListener->moveToThread(FThread);
    connect(FListener, &TListener::WakeUpRequested, this, &TSingleInstance::WakeUpRequested);
    connect(FListener, &TListener::HandOverReceived, this, &TSingleInstance::HandOverReceived);
    FThread->start();
    bool listening = false;
    QString why;
    QMetaObject::invokeMethod(
        FListener, [&] { listening = FListener->Listen(FServerName, &why); }, Qt::BlockingQueuedConnection);
    if (!listening && error)
        *error = why;
    return listening;
}

bool TSingleInstance::HandOver(const QString& serverName, bool hasText, const QString& text, int timeoutMs)
{
    if (serverName.isEmpty() || quint32(text.size()) > MaxHandOverChars)
        return false;
    QByteArray frame;
    {
        QDataStream out(&frame, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << HandOverMagic << quint32(hasText ? 1 : 0) << quint32(text.size());
        for (QChar c : text)
            out << quint16(c.unicode());
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(serverName);
        if (socket.waitForConnected(std::max(1, int(deadline.remainingTime())))) {
            // The command line names files: it goes to no one but this user's own instance.
            if (!PeerIsThisUser(socket.socketDescriptor())) {
                socket.abort();
                return false;
            }
            socket.write(frame);
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
            }
            // The running instance acknowledges as soon as it has the text; it does the
            // work afterwards, so this wait is short even when it is busy.
            if (socket.waitForReadyRead(10000) && socket.read(1) == QByteArray(1, AckByte))
                return true;
            return false;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

#include "single_instance.moc"
