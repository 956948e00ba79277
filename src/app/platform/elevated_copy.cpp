/*
 * Copies a file with raised rights by running cp under pkexec, both looked up on the PATH at each
 * call. A hook set by SetElevatedCopyHook replaces the whole run, and while one is set the copy
 * counts as available even when neither program is found.
 */
#include "app/platform/elevated_copy.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

TElevatedCopyHook& Hook()
{
    static TElevatedCopyHook hook;
    return hook;
}

QString Elevator()
{
    return QStandardPaths::findExecutable(QStringLiteral("pkexec"));
}

QString CopyProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("cp"));
}

} // namespace

bool ElevatedCopyAvailable()
{
    return Hook() || (!Elevator().isEmpty() && !CopyProgram().isEmpty());
}

bool ElevatedCopy(const QString& source, const QString& target, int timeoutMs)
{
    if (Hook())
        return Hook()(source, target);
    const QString elevator = Elevator();
    const QString copy = CopyProgram();
    if (elevator.isEmpty() || copy.isEmpty())
        return false;
    QProcess process;
    process.setProgram(elevator);
    // "--" ends the options: a name that starts with "-" stays a name.
    process.setArguments({copy, QStringLiteral("--"), source, target});
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // Only the start has a fixed five seconds; the time the user spends on the prompt falls under
    // timeoutMs.
    if (!process.waitForStarted(5000))
        return false;
    if (!process.waitForFinished(timeoutMs)) {
        // Kill, then reap for up to a second, so no copy is left running after false is returned.
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void SetElevatedCopyHook(TElevatedCopyHook hook)
{
    Hook() = std::move(hook);
}
