// One running editor per user and data folder: the first start listens, a later start hands
// its command line over and ends.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

// The instance key derives from the data folder, so a portable copy and a test with its own
// folders each get an instance of their own. The socket lives in XDG_RUNTIME_DIR when it is
// set and only its user can connect to it. A lock file beside it decides which start is
// first; a lock or socket left by a crashed instance never blocks a start.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when no other instance for this data folder holds the instance lock; then this
    // instance holds it until it is destroyed.
    bool TryBecomeFirst();
    // Starts listening for later starts. Only the instance holding the lock calls this.
    bool Listen(QString* error = nullptr);

    // A later start: connects to the running instance, wakes it up and hands over text (an
    // empty text only wakes it), retrying for up to timeoutMs while the first instance is
    // still starting. Returns true once the running instance acknowledged it.
    static bool HandOver(const QString& serverName, bool hasText, const QString& text, int timeoutMs);

    QString ServerName() const { return FServerName; }

    // Longest hand-over text accepted, in UTF-16 code units; a longer one is refused.
    static constexpr quint32 MaxHandOverChars = 32u * 1024u * 1024u;

Q_SIGNALS:
    void WakeUpRequested();
    void HandOverReceived(const QString& text);

private:
    void AcceptConnection();
    void ReadFrom(QLocalSocket* socket);

    QString FServerName;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
};
