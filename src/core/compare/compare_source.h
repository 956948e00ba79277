// Reading the texts a comparison works on: files into lines, text into lines, and the two path
// histories of the "Compare files" dialog.
//
// What it does not do: it does not read open documents or the clipboard (the window does), and
// it does not check that history entries still exist.
#pragma once

#include <QString>
#include <QStringList>

class TMemIniFile;

// Splits text into lines at CR LF, CR and LF. A line break at the very end ends the last line
// and does not start an empty one; empty text has no lines.
QStringList SplitCompareLines(const QString& text);

// Reads a file's lines with the editor's encoding detection. Returns false with a message in
// error (and no lines) when the file cannot be read or exceeds maxBytes.
bool LoadCompareFile(const QString& fileName, bool detectUtf8NoSig, QStringList& lines, QString* error,
                     qint64 maxBytes = qint64(2047) * 1024 * 1024);

// A history section: entries under the keys "0", "1", ... each "~" + path.
QStringList ReadCompareHistory(const TMemIniFile& ini, const QString& section);
// Erases the section and writes the entries.
void WriteCompareHistory(TMemIniFile& ini, const QString& section, const QStringList& entries);
