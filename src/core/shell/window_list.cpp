#include "core/shell/window_list.h"

#include <algorithm>

QString WindowColumnTitle(int column)
{
    switch (column) {
    case wcNumber: return QStringLiteral("#");
    case wcName: return QStringLiteral("Name");
    case wcModified: return QStringLiteral("Modified");
    case wcReadOnly: return QStringLiteral("Read Only");
    case wcExtension: return QStringLiteral("Extension");
    case wcLines: return QStringLiteral("Lines");
    case wcPath: return QStringLiteral("Path");
    default: return QString();
    }
}

QString WindowCellText(const TWindowRow& row, int column)
{
    const auto yes = [](bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); };
    switch (column) {
    case wcNumber: return QString::number(row.Number);
    case wcName: return row.Name;
    case wcModified: return yes(row.Modified);
    case wcReadOnly: return yes(row.ReadOnly);
    case wcExtension: return row.Extension;
    case wcLines: return row.Loaded ? QString::number(row.Lines) : QStringLiteral("N/A");
    case wcPath: return row.Path;
    default: return QString();
    }
}

QList<TWindowRow> FilterWindowRows(const QList<TWindowRow>& rows, const QString& filter)
{
    if (filter.isEmpty())
        return rows;
    QList<TWindowRow> out;
    for (const TWindowRow& row : rows)
        for (int c = 0; c < wcCount; ++c)
            if (WindowCellText(row, c).contains(filter, Qt::CaseInsensitive)) {
                out << row;
                break;
            }
    return out;
}

void SortWindowRows(QList<TWindowRow>& rows, int column, bool descending)
{
    const auto less = [column](const TWindowRow& a, const TWindowRow& b) {
        if (column == wcNumber)
            return a.Number < b.Number;
        if (column == wcLines) {
            // Documents not loaded yet ("N/A") come after every count.
            if (a.Loaded != b.Loaded)
                return a.Loaded;
            return a.Lines < b.Lines;
        }
        return WindowCellText(a, column).compare(WindowCellText(b, column), Qt::CaseInsensitive) < 0;
    };
    if (descending)
        std::stable_sort(rows.begin(), rows.end(), [&less](const TWindowRow& a, const TWindowRow& b) { return less(b, a); });
    else
        std::stable_sort(rows.begin(), rows.end(), less);
}

bool WindowRowQualifies(const TWindowRow& row, TWindowSelect rule)
{
    switch (rule) {
    case wsModified: return row.Modified;
    case wsReadOnly: return row.ReadOnly;
    case wsNotLoaded: return !row.Loaded;
    case wsDeleted: return row.Deleted && !row.Path.isEmpty();
    }
    return false;
}

int WindowRowColor(const TWindowRow& row, bool highlight)
{
    if (!highlight)
        return -1;
    if (row.ReadOnly)
        return ReadOnlyRowColor;
    if (row.Modified)
        return ModifiedRowColor;
    return -1;
}
