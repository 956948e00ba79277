// The program's one "ANSI" code page: Windows-1252, for every platform.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Decodes Windows-1252. The five bytes the code page leaves undefined map to the control
// characters of the same value, so every byte survives a round trip.
QString AnsiToUnicode(QByteArrayView bytes);
// Encodes to Windows-1252; a character the code page cannot hold becomes '?' and clears
// *lossless when given.
QByteArray UnicodeToAnsi(QStringView text, bool* lossless = nullptr);
// Whether the code page holds every character of the text.
bool FitsAnsi(QStringView text);

// Strings inside the program's own files (workspaces, projects, the recovery index, macros):
// written in Windows-1252 when every character fits, otherwise in UTF-8; read as UTF-8 when the
// bytes are valid UTF-8 and hold a multi-byte sequence, otherwise as Windows-1252. Files written
// by older versions load as they always did, and no path is mangled.
QByteArray OwnFileStringToBytes(QStringView text);
QString OwnFileStringFromBytes(QByteArrayView bytes);
