// Comparing file paths the way the platform does: without regard to case on Windows, exactly
// elsewhere.
#pragma once

#include <QString>

bool SamePath(const QString& a, const QString& b);
