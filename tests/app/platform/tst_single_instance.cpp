/*
 * Tests TSingleInstance, which lets the first process for a data folder claim it with
 * TryBecomeFirst, listen with Listen on a local socket whose name lies under XDG_RUNTIME_DIR, and
 * receive text that a later process sends with HandOver. The receiver reports each handover
 * through the WakeUpRequested and HandOverReceived signals. Because HandOver blocks, it runs on
 * another thread while this thread pumps the event loop that serves the listening side. The cases
 * cover one claim per folder, the socket's place and permissions, text round trips, a give-up time
 * when nobody listens, a leftover socket file and a malformed header.
 */
#include "quill_app_test.h"
#include "app/platform/single_instance.h"

#include <QLocalServer>
#include <QSignalSpy>
#include <QLocalSocket>

#include <future>
#include <thread>

namespace {

// Hands text over from another thread while this thread runs the server's event loop.
bool HandOverFromThread(const QString& name, bool hasText, const QString& text, int timeoutMs,
                        QSignalSpy* waitFor = nullptr)
{
    // The lambda captures by value because it runs on another thread after this frame may have
    // moved on. std::launch::async forces a real thread, so the blocking call does not run here.
    auto result = std::async(std::launch::async,
                             [=] { return TSingleInstance::HandOver(name, hasText, text, timeoutMs); });
    // Events are pumped every 10 ms until HandOver returns. Without this the server on this thread
    // would never accept the connection, and HandOver could only time out.
    while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    // The signal may be emitted after HandOver has already returned, so the test waits up to 5 s
    // for it, but only if it has not been seen yet.
    if (waitFor && waitFor->isEmpty())
        waitFor->wait(5000);
    return result.get();
}

} // namespace

class TTestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void SecondInstanceOfTheSameFolderIsNotFirst()
    {
        QTemporaryDir data;
        TSingleInstance first(data.path());
        QVERIFY(first.TryBecomeFirst());
        TSingleInstance second(data.path());
        // While the first object holds the claim on the folder, a second one for the same folder
        // cannot become first.
        QVERIFY(!second.TryBecomeFirst());
        // Another data folder is another instance.
        QTemporaryDir other;
        TSingleInstance third(other.path());
        QVERIFY(third.TryBecomeFirst());
        // Socket names differ per data folder, so two folders never share a server.
        QVERIFY(first.ServerName() != third.ServerName());
    }

    void SocketLivesInTheRuntimeFolder()
    {
        QTemporaryDir data;
        TSingleInstance first(data.path());
        QVERIFY(first.ServerName().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/')));
    }

    void HandOverText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a file and a line") << QStringLiteral("/tmp/a.txt|120");
        QTest::newRow("bars and non-Latin names survive") << QStringLiteral("x|y|Ωmega ünïcode 文件|\U0001F600");
        // 200000 characters, far more than a single short message, must arrive whole.
        QTest::newRow("a very long command line") << QString(200000, QLatin1Char('a'));
    }
    void HandOverText()
    {
        QFETCH(QString, text);
        QTemporaryDir data;
        TSingleInstance first(data.path());
        QVERIFY(first.TryBecomeFirst());
        QVERIFY(first.Listen());
        QSignalSpy woken(&first, &TSingleInstance::WakeUpRequested);
        QSignalSpy received(&first, &TSingleInstance::HandOverReceived);
        // The test waits for HandOverReceived, so the counts below are read only after delivery.
        QVERIFY(HandOverFromThread(first.ServerName(), true, text, 2000, &received));
        // A handover with text also emits one WakeUpRequested.
        QCOMPARE(woken.size(), 1);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toString(), text);
    }

    void WakeUpWithoutArguments()
    {
        QTemporaryDir data;
        TSingleInstance first(data.path());
        QVERIFY(first.TryBecomeFirst());
        QVERIFY(first.Listen());
        QSignalSpy woken(&first, &TSingleInstance::WakeUpRequested);
        QSignalSpy received(&first, &TSingleInstance::HandOverReceived);
        // With hasText false, only the wake-up fires, and the test waits on that signal.
        QVERIFY(HandOverFromThread(first.ServerName(), false, QString(), 2000, &woken));
        QCOMPARE(woken.size(), 1);
        QCOMPARE(received.size(), 0);
    }

    void NobodyListeningGivesUpAfterTheRetryTime()
    {
        QTemporaryDir data;
        TSingleInstance first(data.path());
        // TryBecomeFirst succeeds, but Listen is never called, so the 300 ms handover below must
        // fail rather than hang.
        QVERIFY(first.TryBecomeFirst());
        // Holding the lock without listening: a first instance still starting up.
        QVERIFY(!HandOverFromThread(first.ServerName(), true, QStringLiteral("a"), 300));
    }

    void AStaleSocketFileDoesNotBlockListening()
    {
        QTemporaryDir data;
        QString name;
        {
            // The probe only supplies the socket name. It never calls TryBecomeFirst and is
            // destroyed before the real instance starts.
            TSingleInstance probe(data.path());
            name = probe.ServerName();
        }
        // What a killed instance leaves behind: a socket file nobody listens on.
        QLocalServer crashed;
        crashed.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(crashed.listen(name));
        crashed.close();
        // A plain file is then written at the socket's path, so a leftover entry sits where Listen
        // has to create its socket.
        QFile stale(name);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        TSingleInstance first(data.path());
        QVERIFY(first.TryBecomeFirst());
        QVERIFY(first.Listen());
        QSignalSpy received(&first, &TSingleInstance::HandOverReceived);
        // The handover still gets through, so Listen coped with the leftover entry.
        QVERIFY(HandOverFromThread(first.ServerName(), true, QStringLiteral("b"), 2000, &received));
        QCOMPARE(received.size(), 1);
    }

    void OnlyTheOwnerCanReachTheSocket()
    {
        QTemporaryDir data;
        TSingleInstance first(data.path());
        QVERIFY(first.TryBecomeFirst());
        QVERIFY(first.Listen());
        const QFileInfo info(first.ServerName());
        QVERIFY(info.exists());
        // No read or write bit is set for group or others on the socket file.
        QCOMPARE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                                       | QFileDevice::WriteGroup),
                 QFileDevice::Permissions());
    }

    void GarbageOnTheSocketIsRefused()
    {
        QTemporaryDir data;
        TSingleInstance first(data.path());
        QVERIFY(first.TryBecomeFirst());
        QVERIFY(first.Listen());
        QSignalSpy received(&first, &TSingleInstance::HandOverReceived);
        QSignalSpy woken(&first, &TSingleInstance::WakeUpRequested);
        // A raw socket on its own thread bypasses HandOver and sends hand-made bytes.
        auto done = std::async(std::launch::async, [name = first.ServerName()] {
            QLocalSocket socket;
            socket.connectToServer(name);
            if (!socket.waitForConnected(2000))
                return false;
            // A header announcing far more text than is allowed.
            socket.write(QByteArray::fromHex("4c335651" "01000000" "ffffffff") + QByteArray(64, 'x'));
            socket.waitForBytesWritten(2000);
            socket.waitForDisconnected(2000);
            // The task reports true only if the connection ended up closed within the waits.
            return socket.state() == QLocalSocket::UnconnectedState;
        });
        while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents();
        QVERIFY(done.get());
        // Neither signal fires for the refused message.
        QCOMPARE(received.size(), 0);
        QCOMPARE(woken.size(), 0);
    }
};

QUILL_APP_TEST_MAIN(TTestSingleInstance)
#include "tst_single_instance.moc"
