// Copying a file over a target that the user may not write, through the system's elevation
// prompt (pkexec). The file names go to the program as separate arguments, never through a
// shell, so no name can change what runs.
#pragma once

#include <QString>

#include <functional>

// Whether an elevated copy can be tried at all on this system.
bool ElevatedCopyAvailable();

// Copies source over target with elevated rights and waits until the copy ended, the user
// declined, or timeoutMs passed. True when the copy program reported success; the caller
// still checks the target.
bool ElevatedCopy(const QString& source, const QString& target, int timeoutMs);

// Tests replace the copy program with a function of their own; nullptr restores it.
using TElevatedCopyHook = std::function<bool(const QString& source, const QString& target)>;
void SetElevatedCopyHook(TElevatedCopyHook hook);
