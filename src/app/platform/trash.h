// Deleting a file or folder to the user's trash (the freedesktop trash on Linux, the recycle
// bin on Windows), so that it can be brought back.
#pragma once

#include <QString>

// Moves the path to the trash. False, with the reason in *error, when it could not be moved:
// the path is then left where it was.
bool MoveToTrash(const QString& path, QString* error = nullptr);
