// Names the program makes for files: backup copies, the name Save As proposes, template names,
// and the file-type entry of a save dialog; plus the text of an HTML file.
#pragma once

#include <QString>
#include <QStringList>

// The backup of path for "Backup" mode 1 (notes.txt -> notes.~txt) or 2 (notes.txt ->
// notes.bak); an empty string for other modes.
// A name as messages show it: in double quotes.
inline QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString BackupName(const QString& path, int mode);

// The history folder of a file: "__history" beside it.
QString HistoryFolder(const QString& path);
// The next history copy of path given the names already in its history folder:
// "<name>.~N~" with N one more than the largest number found (1 when there is none).
QString HistoryBackupName(const QString& path, const QStringList& existingNames);

// The name Save As proposes for an unsaved document: from the first line that gives a
// non-empty name (characters not allowed in file names replaced by "_"), else the document's
// name without a trailing "*".
QString ProposeSaveName(const QStringList& firstLines, const QString& documentName);

// The index of the save dialog's file-type entry for an extension ("txt", without the dot):
// the first pattern list holding "*.<ext>", else the first holding "*.*", else 0.
int ChooseFilterIndex(const QStringList& patternLists, const QString& extension);

// A template name as typed, made safe: characters not allowed in file names become "_", and
// it is cut to 255 characters.
QString SanitizeTemplateName(const QString& name);

// The text of an HTML page: tags dropped, a fixed set of character references decoded.
QString HtmlToText(const QString& html);
// Text imported from an HTML page made tidy: trailing spaces and tabs removed from every line,
// then the empty lines dropped; lines joined by CR LF.
QString TidyImportedText(const QString& text);
