// The "Don't show this message again" memory of the confirmations: section "MessageBox".
#pragma once

#include "core/settings/mem_ini_file.h"

#include <QString>
#include <QStringList>

inline constexpr const char* MessageBoxSection = "MessageBox";

// The keys of the confirmations that offer the box, as they are spelled in the file.
QStringList MessageBoxKeys();

// True when the confirmation is to be shown: its key is absent or true.
bool MessageBoxEnabled(const TMemIniFile& ini, const QString& key);
bool MessageBoxEnabled(const QString& settingsFile, const QString& key);

// After a confirmation was shown: when the box was checked and the first (proceed) button chosen,
// writes the key as false at once (a short open-change-write of that key) and returns the write's
// success. Any other outcome writes nothing and returns true.
bool RememberMessageBoxChoice(const QString& settingsFile, const QString& key, bool dontShowAgain, bool proceeded,
                              QString* error = nullptr);
