// The file-type entries of file dialogs ("Python (*.py *.pyc)"): their patterns, which names
// they match, and the entry that belongs to a document type. Nothing here reads a folder.
#pragma once

#include <QString>
#include <QStringList>

// The patterns of a file-type entry: the words inside its last pair of parentheses, separated
// by spaces or ";" ("Text (*.txt; *.log)" gives "*.txt", "*.log"); the words of the whole text
// when it has no parentheses.
QStringList FilterPatterns(const QString& filter);

// The patterns a file name is matched against: "*.*" matches every name, also one without a
// dot such as "Makefile", so it becomes "*"; every other pattern stays as it is.
QStringList MatchingPatterns(const QStringList& patterns);

// The entry of filters for a document type (an extension, with or without its leading dot):
// the first entry with the pattern "*.<type>" (letter case ignored), else the first with
// "*.*", else 0.
int FilterIndexForType(const QStringList& filters, const QString& type);
