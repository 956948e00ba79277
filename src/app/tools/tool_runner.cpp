#include "app/tools/tool_runner.h"

#include "core/tools/tool_parameters.h"

#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe a captured program writes into: a megabyte, the most an ordinary user may ask for.
constexpr int PipeBytes = 1 << 20;

} // namespace

TToolRunner::TToolRunner(QObject* parent) : QObject(parent) {}

TToolRunner::~TToolRunner()
{
    if (FProcess) {
        FProcess->disconnect(this);
        FProcess->kill();
        FProcess->waitForFinished(2000);
        delete FProcess;
    }
}

QString TToolRunner::CommandLineText(const QString& program, const QStringList& arguments)
{
    return JoinToolArguments(QStringList{program} + arguments);
}

void TToolRunner::Start(const QString& program, const QStringList& arguments, const QString& workingDir,
                        TToolEncoding encoding)
{
    Stop();
    FCanceled = false;
    FSplitter = TOutputLineSplitter(encoding);
    if (!workingDir.isEmpty())
        FWorkingDir = workingDir;
    FProgram = program;
    FCommandLine = CommandLineText(program, arguments);
    FProcess = new QProcess(this);
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    // The program reads end of input at once rather than waiting on a pipe nobody writes.
    FProcess->setStandardInputFile(QProcess::nullDevice());
    // A larger pipe lets a program that writes fast hand over its output in fewer, bigger reads
    // (the pipe is the child's standard output; a refusal leaves the usual size).
    FProcess->setChildProcessModifier([] { fcntl(STDOUT_FILENO, F_SETPIPE_SZ, PipeBytes); });
    if (!FWorkingDir.isEmpty())
        FProcess->setWorkingDirectory(FWorkingDir);
    connect(FProcess, &QProcess::readyReadStandardOutput, this, &TToolRunner::ReadOutput);
    connect(FProcess, &QProcess::finished, this, &TToolRunner::ProcessFinished);
    connect(FProcess, &QProcess::errorOccurred, this, &TToolRunner::ProcessError);
    FProcess->start(program, arguments, QIODevice::ReadOnly);
}

void TToolRunner::Cancel()
{
    if (!FProcess || FCanceled)
        return;
    FCanceled = true;
    FProcess->kill();
}

void TToolRunner::Stop()
{
    if (!FProcess)
        return;
    Cancel();
    // A program that never started has no end to wait for; one that will not die is left behind.
    if (FProcess && !FProcess->waitForFinished(5000))
        EndRun(reCanceled, 0, QString());
}

void TToolRunner::ReadOutput()
{
    if (!FProcess)
        return;
    QByteArray utf8;
    qsizetype lines = 0;
    while (FProcess->bytesAvailable() > 0)
        lines += FSplitter.FeedUtf8(FProcess->readAllStandardOutput(), utf8);
    if (lines > 0)
        Q_EMIT NewOutput(utf8, lines);
}

void TToolRunner::ProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    ReadOutput();
    if (const QByteArray last = FSplitter.FinishUtf8(); !last.isEmpty())
        Q_EMIT NewOutput(last, 1);
    if (FCanceled)
        EndRun(reCanceled, 0, QString());
    else
        EndRun(status == QProcess::NormalExit ? reDone : reCrashed, exitCode, QString());
}

void TToolRunner::ProcessError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart || !FProcess)
        return;
    const QFileInfo info(FProgram);
    QString message;
    if (FProgram.contains(QLatin1Char('/')) && !info.exists())
        message = FCommandLine + QStringLiteral(" doesn't exist.");
    else
        message = FCommandLine + QStringLiteral(" could not be started: ") + FProcess->errorString();
    // errorOccurred may come from inside start(): the end is raised from the event loop, as a
    // run that started would raise it.
    QMetaObject::invokeMethod(
        this,
        [this, message, process = QPointer<QProcess>(FProcess)] {
            if (process && process == FProcess)
                EndRun(reFailedToStart, -1, message);
        },
        Qt::QueuedConnection);
}

void TToolRunner::EndRun(TToolRunEnd end, int exitCode, const QString& error)
{
    if (!FProcess)
        return;
    QProcess* process = std::exchange(FProcess, nullptr);
    process->disconnect(this);
    process->deleteLater();
    Q_EMIT Terminated(end, exitCode, error);
}
