/*
 * Tests the quillcompare launcher by running a copy of the built program from a folder whose name
 * has a space. Beside it sits an executable shell script named quillory, which plays the editor
 * and records its arguments, where its output goes and its working folder. ArgumentsSeen waits for
 * the launcher to exit and then for the record to appear. It checks the folder and the output
 * targets and returns the bracketed arguments. The data rows cover how names are made absolute
 * against the folder the launcher was started from, and how many are passed. A further test runs
 * the launcher with no editor beside it and expects a reported failure.
 */
#include "quill_test.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace {

// Runs a copy of the launcher, from the folder `from`, beside a stand-in editor that records its
// arguments, one a line, and where its standard output and error go.
QStringList ArgumentsSeen(const QStringList& launcherArgs, const QString& from)
{
    QTemporaryDir dir;
    // The space in the folder name checks that paths with spaces survive the launch.
    const QString folder = dir.path() + QStringLiteral("/with space");
    QDir().mkpath(folder);
    const QString launcher = folder + QStringLiteral("/quillcompare");
    // A failure returns a one-entry list naming it, so the comparison in the test shows what went
    // wrong.
    if (!QFile::copy(qEnvironmentVariable("QUILL_BIN_DIR") + QStringLiteral("/quillcompare"), launcher))
        return {QStringLiteral("copy failed")};
    const QString record = folder + QStringLiteral("/seen.txt");
    QFile editor(folder + QStringLiteral("/quillory"));
    if (!editor.open(QIODevice::WriteOnly))
        return {QStringLiteral("no editor")};
    // The script writes each argument wrapped in [ ], then the targets of its descriptors 1 and 2,
    // then its working folder. It writes to seen.tmp and then renames the file, so seen.txt only
    // ever appears complete.
    editor.write("#!/bin/sh\nout=\"$(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\"\n"
                 "for a in \"$@\"; do printf '%s\\n' \"[$a]\"; done > \"$(dirname \"$0\")/seen.tmp\"\n"
                 "echo \"$out\" >> \"$(dirname \"$0\")/seen.tmp\"\n"
                 "pwd >> \"$(dirname \"$0\")/seen.tmp\"\nmv \"$(dirname \"$0\")/seen.tmp\" \"$(dirname \"$0\")/seen.txt\"\n");
    editor.close();
    editor.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess p;
    p.setWorkingDirectory(from);
    p.start(launcher, launcherArgs);
    // The launcher must exit 0 within 30 seconds, and it may exit before the editor has written
    // anything, hence the wait below.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("launcher failed")};
    QDeadlineTimer deadline(30000);
    // Polls every 20 ms for at most 30 seconds for the record file.
    while (!QFileInfo::exists(record) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile seen(record);
    if (!seen.open(QIODevice::ReadOnly))
        return {QStringLiteral("editor not started")};
    QStringList lines = QString::fromUtf8(seen.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The editor runs in the launcher's folder.
    if (lines.isEmpty() || QFileInfo(lines.takeLast()).canonicalFilePath() != QFileInfo(folder).canonicalFilePath())
        return {QStringLiteral("wrong working folder")};
    // A shell that reads the launcher's output must not wait for the editor to end.
    if (lines.isEmpty() || lines.takeLast() != QStringLiteral("/dev/null /dev/null"))
        return {QStringLiteral("the editor kept the launcher's output")};
    // What remains are the arguments, one per entry.
    return lines;
}

} // namespace

class TTestQuillCompare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void StartsTheEditorInCompareMode_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("passed");
        // %W is the folder the launcher is started from: names given there are made absolute.
        QTest::newRow("no names") << QStringList{} << QStringList{"[/C]"};
        QTest::newRow("one name leaves the second empty") << QStringList{"a.txt"} << QStringList{"[/C]", "[%W/a.txt]", "[]"};
        QTest::newRow("two names") << QStringList{"a.txt", "b.txt"} << QStringList{"[/C]", "[%W/a.txt]", "[%W/b.txt]"};
        // The launcher starts in elsewhere/third, so "../x" resolves to elsewhere/x, written %U.
        QTest::newRow("absolute names stay") << QStringList{"/etc/hosts", "../x"} << QStringList{"[/C]", "[/etc/hosts]", "[%U/x]"};
        QTest::newRow("further names are ignored") << QStringList{"a", "b", "c"} << QStringList{"[/C]", "[%W/a]", "[%W/b]"};
        // Quotes, a semicolon and $(...) must reach the editor untouched, which shows that no
        // shell reinterprets them.
        QTest::newRow("spaces and quotes stay inside their names")
            << QStringList{"my file \"1\".txt", "x;y $(z)"} << QStringList{"[/C]", "[%W/my file \"1\".txt]", "[%W/x;y $(z)]"};
    }
    void StartsTheEditorInCompareMode()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, passed);
        QTemporaryDir elsewhere;
        // Canonical paths keep the comparison working when the temporary folder is reached through
        // a symbolic link.
        const QString from = QDir(elsewhere.path()).canonicalPath() + QStringLiteral("/third");
        QVERIFY(QDir().mkpath(from));
        for (QString& line : passed)
            line.replace(QStringLiteral("%W"), from).replace(QStringLiteral("%U"), QDir(elsewhere.path()).canonicalPath());
        QCOMPARE(ArgumentsSeen(given, from), passed);
    }

    void AMissingEditorIsReported()
    {
        // Only the launcher is copied, with no quillory beside it.
        QTemporaryDir dir;
        const QString launcher = dir.path() + QStringLiteral("/quillcompare");
        QVERIFY(QFile::copy(qEnvironmentVariable("QUILL_BIN_DIR") + QStringLiteral("/quillcompare"), launcher));
        QProcess p;
        p.start(launcher, {QStringLiteral("a")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().contains("could not start"));
    }
};

QUILL_CORE_TEST_MAIN(TTestQuillCompare)
#include "tst_quillcompare.moc"
