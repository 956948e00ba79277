// The serialised form of one definition: fields joined by tabs, with \, tab, CR and LF escaped.
#pragma once

#include <QString>
#include <QStringList>

QString JoinDefinitionFields(const QStringList& fields);
// Splits and unescapes; never fails (a stray backslash is kept as is).
QStringList SplitDefinitionFields(const QString& line);
