// One running editor per user and data folder: the first start listens, a later start hands
// its command line over and ends.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QThread;

// The instance key derives from the data folder, so a portable copy and a test with its own
// folders each get an instance of their own. The socket and the lock file that decides which
// start is first live in a folder of this user's alone: XDG_RUNTIME_DIR when it is set and
// private, else "quillory-<uid>" in the temporary folder, made private or refused when someone
// else made it. Without such a folder the instance runs on its own. A lock or socket left by a
// crashed instance never blocks a start; a later start speaks only to a socket of its own user.
//
// The first instance answers later starts on a thread of its own, so a hand-over is taken at
// once even while the window is busy (a huge file loading); the window gets it when it can.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when no other instance for this data folder holds the instance lock; then this
    // instance holds it until it is destroyed. Always true without a private folder.
    bool TryBecomeFirst();
    // Why there is no private folder for the socket and lock, empty when there is one.
    QString FolderProblem() const { return FFolderProblem; }
    // Starts listening for later starts. Only the instance holding the lock calls this.
    bool Listen(QString* error = nullptr);

    // A later start: connects to the running instance, wakes it up and hands over text (an
    // empty text only wakes it), retrying for up to timeoutMs while the first instance is
    // still starting. Returns true once the running instance acknowledged it. Nothing is sent
    // to a socket whose process runs as another user.
    static bool HandOver(const QString& serverName, bool hasText, const QString& text, int timeoutMs);

    QString ServerName() const { return FServerName; }

    // Longest hand-over text accepted, in UTF-16 code units; a longer one is refused.
    static constexpr quint32 MaxHandOverChars = 32u * 1024u * 1024u;

Q_SIGNALS:
    void WakeUpRequested();
    void HandOverReceived(const QString& text);

private:
    class TListener;

    QString FServerName;
    QString FFolderProblem;
    std::unique_ptr<QLockFile> FLock;
    QThread* FThread = nullptr;
    TListener* FListener = nullptr;
};
