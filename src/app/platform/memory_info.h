// How much memory the system can still give the program.
#pragma once

#include <QtGlobal>

#include <functional>

// The bytes of memory available without swapping, or -1 when the system does not tell.
qint64 AvailableMemory();

// Tests pretend a machine of another size; nullptr restores the real figure.
void SetAvailableMemoryHook(std::function<qint64()> hook);
