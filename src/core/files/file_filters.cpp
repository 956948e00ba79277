/*
 * Turns file-dialog entries such as "Text (*.txt; *.log)" into pattern lists, and picks the entry
 * for a document type. It leaves that choice to ChooseFilterIndex, so dialogs and save code match
 * types by one rule.
 */
#include "core/files/file_filters.h"

#include "core/files/file_names.h"

#include <QRegularExpression>

QStringList FilterPatterns(const QString& filter)
{
    QString inside = filter;
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    // Searching back from the last ')' finds the '(' of that same pair; with no ')' after index 0,
    // the whole text is split.
    const qsizetype open = close > 0 ? filter.lastIndexOf(QLatin1Char('('), close) : -1;
    if (open >= 0)
        inside = filter.mid(open + 1, close - open - 1);
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    return inside.split(separators, Qt::SkipEmptyParts);
}

QStringList MatchingPatterns(const QStringList& patterns)
{
    QStringList out;
    out.reserve(patterns.size());
    for (const QString& pattern : patterns)
        out << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    return out;
}

int FilterIndexForType(const QStringList& filters, const QString& type)
{
    QStringList patternLists;
    patternLists.reserve(filters.size());
    for (const QString& filter : filters)
        patternLists << FilterPatterns(filter).join(QLatin1Char(';'));
    // Type ".LOG" against {"Text (*.txt; *.log)", "All (*.*)"} becomes "LOG", matches "*.log" in
    // the joined list "*.txt;*.log", and gives 0.
    return ChooseFilterIndex(patternLists, type.startsWith(QLatin1Char('.')) ? type.mid(1) : type);
}
