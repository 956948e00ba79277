#include "quill_app_test.h"
#include "app/platform/single_instance.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <QRandomGenerator>

namespace {

QString Program()
{
    return qEnvironmentVariable("QUILL_BIN_DIR") + QStringLiteral("/quillory");
}

QString DataFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Velmora/Quillory/");
}

// Long enough for a start under the sanitizers; only a guard against hangs.
constexpr int HangGuardMs = 60000;

// Starts the editor and waits until it listens for later starts.
bool StartFirst(QProcess& p, const QStringList& args = {})
{
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(Program(), args);
    if (!p.waitForStarted(HangGuardMs))
        return false;
    QDir().mkpath(DataFolder());
    const QString name = TSingleInstance(DataFolder()).ServerName();
    QDeadlineTimer deadline(HangGuardMs);
    while (!deadline.hasExpired() && p.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(100)) {
            probe.abort();
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

// Runs a later start and returns its exit code, or -1 when it did not end by itself.
int RunLater(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(Program(), args);
    if (!p.waitForFinished(HangGuardMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void Stop(QProcess& p)
{
    p.kill();
    p.waitForFinished(HangGuardMs);
}

} // namespace

class TTestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // Each case starts from a fresh data folder.
        QDir(DataFolder()).removeRecursively();
    }

    void LaterStartsHandOverAndEnd()
    {
        QProcess first;
        QVERIFY(StartFirst(first));
        QCOMPARE(RunLater({}), 0);
        QCOMPARE(RunLater({QStringLiteral("/etc/hosts"), QStringLiteral("12")}), 0);
        QCOMPARE(RunLater({QStringLiteral("a|b"), QStringLiteral("/NEW")}), 0);
        QStringList many;
        for (int i = 0; i < 5000; ++i)
            many << QStringLiteral("/I") << QStringLiteral("file%1.txt").arg(i);
        QCOMPARE(RunLater(many), 0);
        QCOMPARE(first.state(), QProcess::Running);
        Stop(first);
    }

    void AKilledInstanceNeverBlocksTheNextStart()
    {
        QProcess crashed;
        QVERIFY(StartFirst(crashed));
        Stop(crashed); // SIGKILL: socket and lock file stay behind
        QProcess next;
        QVERIFY(StartFirst(next));
        QCOMPARE(RunLater({QStringLiteral("/NEW")}), 0);
        QCOMPARE(next.state(), QProcess::Running);
        Stop(next);
    }

    void CorruptSettingsFilesStillStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray noise(1 << 20, '\0');
        for (char& c : noise)
            c = char(QRandomGenerator::global()->generate());
        QTest::newRow("random bytes") << noise;
        QTest::newRow("truncated UTF-16") << QByteArray("\xFF\xFE[\0G\0e\0n\0", 10);
        QTest::newRow("a key without a section or value") << QByteArray("=\n[\n]]]\nShowSplash\n");
    }
    void CorruptSettingsFilesStillStart()
    {
        QFETCH(QByteArray, content);
        QDir().mkpath(DataFolder());
        QFile settings(DataFolder() + QStringLiteral("Quillory.settings"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(content);
        settings.close();
        QProcess p;
        QVERIFY(StartFirst(p));
        QCOMPARE(RunLater({QStringLiteral("x")}), 0);
        Stop(p);
    }

    void UnwritableHomeStartsWithATemporaryFolder()
    {
        QTemporaryDir tmp;
        const QString home = tmp.path() + QStringLiteral("/blocked");
        QFile blocker(home); // a file where the data folder's parent must go
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home);
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(Program(), {});
        QVERIFY(p.waitForStarted(HangGuardMs));
        // It keeps running (showing its warning) instead of failing.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(tmp.path() + QStringLiteral("/Quillory-")
                                                   + qEnvironmentVariable("USER", QStringLiteral("user"))
                                                   + QStringLiteral("/Quillory.settings")),
                                 HangGuardMs);
        QVERIFY(!p.waitForFinished(500));
        Stop(p);
    }
};

QUILL_APP_TEST_MAIN(TTestStartup)
#include "tst_startup.moc"
