// TToolRunner: one captured run of an external program at a time. The program gets an argument
// list (never a command line for a shell to read), no input, and one pipe for its standard
// output and error; what it prints arrives as lines, in batches, as it prints them.
//
// What it does not do: show anything, or decide the program and its arguments.
#pragma once

#include "core/tools/output_lines.h"

#include <QObject>
#include <QPointer>
#include <QProcess>

enum TToolRunEnd {
    reDone,           // the program ended by itself (any exit code)
    reCanceled,       // Cancel ended it
    reFailedToStart,  // it never ran: missing, not executable, a bad working folder
    reCrashed,        // it ended on a signal that Cancel did not send
};

class TToolRunner : public QObject
{
    Q_OBJECT
public:
    explicit TToolRunner(QObject* parent = nullptr);
    ~TToolRunner() override;

    // Starts the program; a run still going is canceled first (its Terminated comes before this
    // returns). workingDir empty: the folder of the previous run (at first the program's own
    // current folder). A program that cannot start ends the run with reFailedToStart, raised
    // from the event loop like every other end.
    void Start(const QString& program, const QStringList& arguments, const QString& workingDir,
               TToolEncoding encoding = teUtf8);
    // Ends the running program; its end is raised as reCanceled. Nothing while none runs.
    void Cancel();
    // The same, waiting for the end: Terminated has been raised when it returns.
    void Stop();
    bool Active() const { return FProcess != nullptr; }
    bool Canceled() const { return FCanceled; }
    QString WorkingDir() const { return FWorkingDir; }
    // The command line as a person would type it, for messages.
    static QString CommandLineText(const QString& program, const QStringList& arguments);

Q_SIGNALS:
    // Lines the program printed, in UTF-8, each ended by LF (also a final line that had no line
    // end), and how many.
    void NewOutput(const QByteArray& utf8, qsizetype lines);
    // The run ended. error: why the program did not start (reFailedToStart), else empty.
    void Terminated(TToolRunEnd end, int exitCode, const QString& error);

private:
    void ReadOutput();
    void ProcessFinished(int exitCode, QProcess::ExitStatus status);
    void ProcessError(QProcess::ProcessError error);
    void EndRun(TToolRunEnd end, int exitCode, const QString& error);

    QProcess* FProcess = nullptr;
    TOutputLineSplitter FSplitter;
    QString FWorkingDir;
    QString FCommandLine;
    QString FProgram;
    bool FCanceled = false;
};
