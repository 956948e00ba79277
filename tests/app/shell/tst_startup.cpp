/*
 * Starts the built editor as separate processes and checks how it starts as a single instance. A
 * first instance takes a lock and listens on a local socket, and later starts hand their command
 * line over and exit with 0. Where a case needs a first instance that behaves in a set way, the
 * test program starts itself again with QUILL_STARTUP_ROLE set. initTestCase then runs one of the
 * role functions, which end the process and never return to the tests. cleanup removes the data
 * folder after each case, so no lock, socket or settings carry over.
 */
#include "quill_app_test.h"
#include "app/platform/private_folder.h"
#include "app/platform/single_instance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Path of the editor binary in the folder named by QUILL_BIN_DIR. The compare launcher is taken
// from the same folder.
QString Program()
{
    return qEnvironmentVariable("QUILL_BIN_DIR") + QStringLiteral("/quillory");
}

// Ends with a slash, so file names are appended directly, as in CorruptSettingsFilesStillStart.
// TSingleInstance is built on this folder to get the socket name that later starts connect to.
QString DataFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Velmora/Quillory/");
}

// Long enough for a start under the sanitizers; only a guard against hangs.
constexpr int HangGuardMs = 60000;

// Starts the editor and waits until it listens for later starts.
bool StartFirst(QProcess& p, const QStringList& args = {})
{
    // Only stderr is forwarded to the test's own output; stdout stays readable through the
    // QProcess.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(Program(), args);
    if (!p.waitForStarted(HangGuardMs))
        return false;
    QDir().mkpath(DataFolder());
    const QString name = TSingleInstance(DataFolder()).ServerName();
    QDeadlineTimer deadline(HangGuardMs);
    // Probes every 50 ms, each probe waiting up to 100 ms to connect. Gives up early with false
    // when the editor exits before it listens.
    while (!deadline.hasExpired() && p.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(100)) {
            // The probe is dropped without writing anything, so it hands nothing over.
            probe.abort();
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

// Runs a later start (from a folder of its own when one is given) and returns its exit code, or
// -1 when it did not end by itself.
int RunLater(const QStringList& args, const QString& from = QString(), const QString& program = Program())
{
    QProcess p;
    if (!from.isEmpty())
        p.setWorkingDirectory(from);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    // A start still running at the deadline is killed and reaped, so it does not outlive the case.
    if (!p.waitForFinished(HangGuardMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    // A crash gives -1 just like a hang, so a caller comparing with 0 fails on either.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void Stop(QProcess& p)
{
    // kill sends SIGKILL on Unix, so the process cannot clean up its lock or socket. Waiting reaps
    // it before the case goes on.
    p.kill();
    p.waitForFinished(HangGuardMs);
}

// The test program started again in one of the roles below, named by this variable.
const char* const RoleVariable = "QUILL_STARTUP_ROLE";

// A first instance that is busy: it takes the lock and listens, then its own thread sleeps (as
// a window loading a huge file would) and only afterwards looks at what was handed over.
[[noreturn]] void BusyFirstInstance()
{
    TSingleInstance instance(DataFolder());
    // Exit code 3 marks a failed lock or listen; the test then never sees the listening line.
    if (!instance.TryBecomeFirst() || !instance.Listen())
        std::_Exit(3);
    QObject::connect(&instance, &TSingleInstance::HandOverReceived, [](const QString& text) {
        std::fprintf(stdout, "received %s\n", qPrintable(text));
        std::fflush(stdout);
        // std::_Exit ends the process at once without running destructors, so the first received
        // line ends the role.
        std::_Exit(0);
    });
    // Each role prints its progress to stdout and flushes at once, because the test reads these
    // lines with WaitForLine while the process still runs.
    std::fprintf(stdout, "listening\n");
    std::fflush(stdout);
    // The main thread handles no events during this sleep, so HandOverReceived can only be emitted
    // once exec runs afterwards.
    QThread::sleep(15);
    QCoreApplication::exec();
    // Reached only if the event loop ends without a handover.
    std::_Exit(4);
}

// A first instance that prints every command line handed over to it.
[[noreturn]] void RecordingFirstInstance()
{
    TSingleInstance instance(DataFolder());
    if (!instance.TryBecomeFirst() || !instance.Listen())
        std::_Exit(3);
    // Unlike the busy role, it keeps running after each handover, so several later starts are
    // recorded in turn.
    QObject::connect(&instance, &TSingleInstance::HandOverReceived, [](const QString& text) {
        std::fprintf(stdout, "received %s\n", qPrintable(text));
        std::fflush(stdout);
    });
    std::fprintf(stdout, "listening\n");
    std::fflush(stdout);
    // Ends itself after the hang guard in case the test never kills it.
    QTimer::singleShot(HangGuardMs, [] { std::_Exit(0); });
    QCoreApplication::exec();
    std::_Exit(0);
}

// A first instance that holds the lock for a while without ever answering (still starting, or
// hung), then ends.
[[noreturn]] void SilentLockHolder()
{
    TSingleInstance instance(DataFolder());
    // It takes the lock but never calls Listen, so a later start finds the lock held and no socket
    // to connect to.
    if (!instance.TryBecomeFirst())
        std::_Exit(3);
    std::fprintf(stdout, "locked\n");
    std::fflush(stdout);
    // The lock is held for 5 seconds and given up only when the process ends;
    // ALaterStartWaitsWhileTheFirstHoldsTheLock waits for that.
    QThread::sleep(5);
    std::_Exit(0);
}

// A socket of another user's at the name given: says what it receives.
[[noreturn]] void ForeignServer()
{
    QLocalServer server;
    // WorldAccessOption lets processes of other users connect, so a refused handover cannot be put
    // down to the socket's file mode.
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    if (!server.listen(qEnvironmentVariable("QUILL_SERVER_NAME")))
        std::_Exit(3);
    std::fprintf(stdout, "listening\n");
    std::fflush(stdout);
    QObject::connect(&server, &QLocalServer::newConnection, [&server] {
        QLocalSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, [socket] {
            // Each read is reported only by its size and answered with one byte. Any "got" line
            // means the other side sent something.
            std::fprintf(stdout, "got %d bytes\n", int(socket->readAll().size()));
            std::fflush(stdout);
            socket->write("A");
            socket->flush();
        });
    });
    // Ends after 20 seconds if the test has not killed it first.
    QTimer::singleShot(20000, [] { std::_Exit(0); });
    QCoreApplication::exec();
    std::_Exit(0);
}

QProcess* StartRole(const char* role, QObject* parent, const QProcessEnvironment& extra = {})
{
    // The QProcess is parented to the caller's object, and deleting a running QProcess kills it.
    // So the role ends when that object goes out of scope at the end of the case.
    auto* p = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(RoleVariable), QString::fromLatin1(role));
    env.insert(QStringLiteral("QUILL_TEST_SHARED_HOME"), QStringLiteral("1"));
    // Entries in extra are inserted last, so they override inherited ones with the same name.
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same test program, which initTestCase sends into the role named above.
    p->start(QCoreApplication::applicationFilePath(), {});
    return p;
}

bool WaitForLine(QProcess& p, const QByteArray& line, QByteArray* output)
{
    QDeadlineTimer deadline(HangGuardMs);
    // Output is appended to *output, so calls with the same buffer see lines read by earlier
    // calls. The loop also stops once the process has ended, and a last read afterwards picks up
    // what it wrote just before.
    while (!output->contains(line) && !deadline.hasExpired() && p.state() != QProcess::NotRunning)
        if (p.waitForReadyRead(200))
            *output += p.readAllStandardOutput();
    *output += p.readAllStandardOutput();
    return output->contains(line);
}

bool Listening(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    // A local socket that is listening connects well within 200 ms, so no connection in that time
    // counts as not listening.
    const bool connected = probe.waitForConnected(200);
    probe.abort();
    return connected;
}

} // namespace

class TTestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Set only in processes started with the variable in their environment. In the normal run
        // it is empty, no role runs, and the cases below execute.
        const QString role = qEnvironmentVariable(RoleVariable);
        if (role == QLatin1String("busy"))
            BusyFirstInstance();
        if (role == QLatin1String("silent"))
            SilentLockHolder();
        if (role == QLatin1String("foreign"))
            ForeignServer();
        if (role == QLatin1String("recorder"))
            RecordingFirstInstance();
    }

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
        // An argument containing |, the character that separates the parts of the handed-over text
        // in the received lines checked below.
        QCOMPARE(RunLater({QStringLiteral("a|b"), QStringLiteral("/NEW")}), 0);
        QStringList many;
        // 5000 pairs make 10000 arguments, a command line far longer than the others.
        for (int i = 0; i < 5000; ++i)
            many << QStringLiteral("/I") << QStringLiteral("file%1.txt").arg(i);
        QCOMPARE(RunLater(many), 0);
        // The first instance is still running after all four later starts.
        QCOMPARE(first.state(), QProcess::Running);
        Stop(first);
    }

    void AKilledInstanceNeverBlocksTheNextStart()
    {
        QProcess crashed;
        QVERIFY(StartFirst(crashed));
        Stop(crashed); // SIGKILL: socket and lock file stay behind
        QProcess next;
        // The new start meets what the killed one left behind and must still become the first
        // instance.
        QVERIFY(StartFirst(next));
        QCOMPARE(RunLater({QStringLiteral("/NEW")}), 0);
        QCOMPARE(next.state(), QProcess::Running);
        Stop(next);
    }

    void CorruptSettingsFilesStillStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        // One MiB, 1 << 20 = 1048576 bytes, each set from the random generator.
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
        // The content is written raw, with no encoding, before the editor starts.
        settings.write(content);
        settings.close();
        QProcess p;
        QVERIFY(StartFirst(p));
        // Both the start and a handover still work with the damaged file.
        QCOMPARE(RunLater({QStringLiteral("x")}), 0);
        Stop(p);
    }

    void UnwritableHomeStartsWithATemporaryFolder()
    {
        QTemporaryDir tmp;
        // A regular file stands where the data home should be, so no folder can be created under
        // it.
        const QString home = tmp.path() + QStringLiteral("/blocked");
        QFile blocker(home); // a file where the data folder's parent must go
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home);
        // TMPDIR points into the temporary folder, so the fallback folder checked below is made
        // there. It is named after USER, or after "user" when USER is unset.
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
        // Not finished within 500 ms means the program is still running.
        QVERIFY(!p.waitForFinished(500));
        Stop(p);
    }

    void ABusyFirstInstanceTakesTheHandOverAtOnce()
    {
        QObject owner;
        QDir().mkpath(DataFolder());
        QProcess* first = StartRole("busy", &owner);
        QByteArray output;
        QVERIFY(WaitForLine(*first, "listening", &output));
        // The later start ends as soon as its command line is taken, long before the first
        // instance is free again; it opens no window of its own.
        QCOMPARE(RunLater({QStringLiteral("/NEW")}), 0);
        QVERIFY(first->state() == QProcess::Running);
        QVERIFY(WaitForLine(*first, "received /NEW", &output));
        // The busy role exits with 0 on its first received line.
        first->waitForFinished(HangGuardMs);
    }

    void NamesGivenElsewhereReachTheRunningInstanceAbsolute()
    {
        QObject owner;
        QDir().mkpath(DataFolder());
        QProcess* first = StartRole("recorder", &owner);
        QByteArray output;
        QVERIFY(WaitForLine(*first, "listening", &output));
        QTemporaryDir places;
        // canonicalPath resolves symlinks in the temporary path, so the expected absolute names
        // match exactly.
        const QString second = QDir(places.path()).canonicalPath() + QStringLiteral("/second");
        const QString third = QDir(places.path()).canonicalPath() + QStringLiteral("/third");
        QVERIFY(QDir().mkpath(second) && QDir().mkpath(third));
        // The editor started from a second folder, with a name and a line.
        QCOMPARE(RunLater({QStringLiteral("notes.txt"), QStringLiteral("7")}, second), 0);
        // The relative name is resolved against the later start's working folder and sent with its
        // line number after a |.
        QVERIFY(WaitForLine(*first, "received " + (second + QStringLiteral("/notes.txt|7")).toUtf8(), &output));
        // The compare launcher from a third: it starts the editor, which hands the names over.
        for (const char* name : {"a.txt", "b.txt"}) {
            QFile f(third + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(RunLater({QStringLiteral("a.txt"), QStringLiteral("b.txt")}, third,
                          qEnvironmentVariable("QUILL_BIN_DIR") + QStringLiteral("/quillcompare")),
                 0);
        // Expected: /C, then both absolute names, with the parts joined by |. On failure the
        // output read so far is printed.
        QVERIFY2(WaitForLine(*first, "received /C|" + (third + QStringLiteral("/a.txt|") + third + QStringLiteral("/b.txt")).toUtf8(),
                             &output),
                 output.constData());
        // The recorder does not end by itself before the hang guard, so it is killed here.
        first->kill();
        first->waitForFinished();
    }

    void WindowTitlesAreTheProgramsOwn()
    {
        // Skipped when either tool is missing from PATH.
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("a real window system needs xvfb-run and xdotool");
        QTemporaryDir work;
        for (const char* name : {"a.txt", "b.txt"}) {
            QFile f(work.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(name);
        }
        // The window system shows what the program asks for, and nothing added to it.
        const QString script = QStringLiteral(
            "\"$1\" /C \"$2/a.txt\" \"$2/b.txt\" & pid=$!\n"
            "for i in $(seq 1 300); do w=$(xdotool search --name 'Quillory Compare' 2>/dev/null | head -1); "
            "[ -n \"$w\" ] && break; sleep 0.2; done\n"
            "for w in $(xdotool search --name 'Quillory' 2>/dev/null); do xdotool getwindowname $w; done\n"
            "kill $pid\n");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The X keyboard library copies names out of replies that carry no terminating zero with strndup;
        // strict string checks would read on past them and stop the sanitized program in the library.
        if (env.contains(QStringLiteral("ASAN_OPTIONS")))
            env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // xvfb-run -a runs the script on a free virtual display. The second "sh" becomes $0, so
        // the program is $1 and the work folder is $2. The script opens both files with /C and
        // polls up to 300 times at 0.2 s, about 60 seconds, for the compare window. It then prints
        // the name of each matching window and kills the program.
        p.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                              QStringLiteral("sh"), Program(), work.path()});
        // Twice the hang guard, since the script's polling alone may take up to 60 seconds.
        QVERIFY(p.waitForFinished(HangGuardMs * 2));
        const QStringList titles = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One title must end with the compare suffix after a plain hyphen, and none may end with
        // an em dash followed by the program name.
        const bool compareShown = std::any_of(titles.begin(), titles.end(), [](const QString& title) {
            return title.endsWith(QStringLiteral(" - Quillory Compare"));
        });
        QVERIFY2(compareShown, qPrintable(titles.join(QLatin1Char(','))));
        for (const QString& title : titles)
            QVERIFY2(!title.endsWith(QStringLiteral(" \u2014 Quillory")), qPrintable(title));
    }

    void ALaterStartWaitsWhileTheFirstHoldsTheLock()
    {
        QObject owner;
        QDir().mkpath(DataFolder());
        QProcess* holder = StartRole("silent", &owner);
        QByteArray output;
        QVERIFY(WaitForLine(*holder, "locked", &output));
        const QString name = TSingleInstance(DataFolder()).ServerName();
        QProcess later;
        // Separate channels, so stderr can be read here to find the waiting message.
        later.setProcessChannelMode(QProcess::SeparateChannels);
        later.start(Program(), {QStringLiteral("/NEW")});
        QVERIFY(later.waitForStarted(HangGuardMs));
        // While the holder lives the later start waits, and says so; it takes no window of its
        // own on the data folder and does not listen in the first one's place.
        QByteArray errors;
        QDeadlineTimer wait(HangGuardMs);
        later.setReadChannel(QProcess::StandardError);
        while (!errors.contains("waiting for the running instance") && !wait.hasExpired()
               && later.state() == QProcess::Running) {
            later.waitForReadyRead(200);
            errors += later.readAllStandardError();
        }
        QVERIFY2(errors.contains("waiting for the running instance"), errors.constData());
        QVERIFY(holder->state() == QProcess::Running);
        // While the holder lives, nothing listens on the socket name: the later start has not
        // taken over.
        QVERIFY(!Listening(name));
        // Once the holder has gone the waiting start becomes the first instance.
        QVERIFY(holder->waitForFinished(HangGuardMs));
        // Once the holder has ended, the later start listens within the hang guard and keeps
        // running.
        QTRY_VERIFY_WITH_TIMEOUT(Listening(name), HangGuardMs);
        QCOMPARE(later.state(), QProcess::Running);
        Stop(later);
    }

    void WithoutARuntimeFolderTheSocketGoesToAPrivateFolder()
    {
        QTemporaryDir tmp;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without XDG_RUNTIME_DIR, the socket folder is expected under TMPDIR, named with the user
        // id.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        const QString folder = tmp.path() + QStringLiteral("/quillory-") + UserId();
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(Program(), {});
        QVERIFY(p.waitForStarted(HangGuardMs));
        // QDir::System lists sockets, so this waits until the socket appears in the folder.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot).isEmpty(),
                                 HangGuardMs);
        struct stat st = {};
        // lstat describes the path itself, so a symlink standing there would not pass for the
        // folder it points to.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        // Only the owner may read, write or enter the folder, and that owner is the effective user
        // running the test.
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(st.st_uid, ::geteuid());
        Stop(p);
    }

    void AFolderSomeoneElsePlantedIsNeverUsed()
    {
        if (::geteuid() != 0)
            QSKIP("planting a folder of another user needs root");
        QTemporaryDir tmp;
        // The temporary folder is opened to every user, as a shared temporary folder would be.
        QCOMPARE(::chmod(QFile::encodeName(tmp.path()).constData(), 0777), 0);
        // Another user made the guessable folders first: the socket's, with a lock that would
        // keep the editor from starting, and the fallback data folder, with settings of theirs.
        const QString runtime = tmp.path() + QStringLiteral("/quillory-") + UserId();
        const QString dataFallback = tmp.path() + QStringLiteral("/Quillory-") + qEnvironmentVariable("USER", QStringLiteral("user"));
        for (const QString& folder : {runtime, dataFallback}) {
            QVERIFY(QDir().mkpath(folder));
            // Both folders are given to uid and gid 65534 and opened to all users.
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        }
        const QString home = tmp.path() + QStringLiteral("/blocked");
        QFile blocker(home); // the real data folder cannot be made
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QFile planted(dataFallback + QStringLiteral("/Quillory.settings"));
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("[General]\nShowSplash=0\n");
        planted.close();
        // Every entry in both folders is listed before the start, hidden and system ones included.
        // The list taken after the start must be the same, so nothing may be created in or removed
        // from them.
        const QStringList before = QDir(runtime).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                                   + QDir(dataFallback).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(Program(), {});
        QVERIFY(p.waitForStarted(HangGuardMs));
        QByteArray errors;
        QDeadlineTimer wait(HangGuardMs);
        p.setReadChannel(QProcess::StandardError);
        // The program reports on stderr that it runs on its own. The loop ends early if the
        // program exits.
        while (!errors.contains("runs on its own") && !wait.hasExpired() && p.state() == QProcess::Running) {
            p.waitForReadyRead(200);
            errors += p.readAllStandardError();
        }
        QVERIFY2(errors.contains("runs on its own"), errors.constData());
        // It runs, in a folder of its own for this session, and writes nothing where the other
        // user can read it.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(tmp.path()).entryList({QStringLiteral("Quillory-session-*")}, QDir::Dirs).isEmpty(),
                                 HangGuardMs);
        // Still running after 500 ms, in a session folder matched by the pattern above.
        QVERIFY(!p.waitForFinished(500));
        const QStringList after = QDir(runtime).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                                  + QDir(dataFallback).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(after, before);
        Stop(p);
    }

    void NothingIsHandedToASocketOfAnotherUser()
    {
        if (::geteuid() != 0)
            QSKIP("a socket of another user needs root");
        QTemporaryDir tmp;
        QCOMPARE(::chmod(QFile::encodeName(tmp.path()).constData(), 0777), 0);
        const QString name = tmp.path() + QStringLiteral("/their-socket");
        QObject owner;
        auto* server = new QProcess(&owner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(RoleVariable), QStringLiteral("foreign"));
        env.insert(QStringLiteral("QUILL_SERVER_NAME"), name);
        server->setProcessEnvironment(env);
        server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // setpriv starts this test program as uid and gid 65534 with no supplementary groups, so
        // the socket it makes belongs to another user.
        server->start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                  QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath()});
        QByteArray output;
        if (!WaitForLine(*server, "listening", &output))
            QSKIP("no process of another user could be started here");
        // The handover to the other user's socket must report failure.
        QVERIFY(!TSingleInstance::HandOver(name, true, QStringLiteral("/home/me/secret-plans.txt"), 2000));
        // After a 300 ms wait, the foreign server's output must hold no "got" line, meaning no
        // byte of the text reached it.
        QTest::qWait(300);
        output += server->readAllStandardOutput();
        QVERIFY2(!output.contains("got"), output.constData());
        server->kill();
        server->waitForFinished();
    }
};

QUILL_APP_TEST_MAIN(TTestStartup)
#include "tst_startup.moc"
