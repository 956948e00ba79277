/*
 * Turns the caller's row facts into the Window Manager's texts, and decides filtering, sorting,
 * Select-menu membership and row fill. Filtering and sorting both go through WindowCellText, so
 * they work on exactly what each column shows. Sorting hands the cell texts to the line sort
 * engine and rebuilds the rows in the order it returns.
 */
#include "core/shell/window_list.h"

#include "core/texttools/super_sort.h"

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
    // An unknown column gives an empty header, and WindowCellText likewise gives an empty cell.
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
    // The list sorts with the line sort engine: each row's cell is a line, numbers as numbers.
    std::vector<QByteArray> keys;
    keys.reserve(size_t(rows.size()));
    for (const TWindowRow& row : std::as_const(rows)) {
        // Documents not loaded yet ("N/A") come after every count.
        if (column == wcLines && !row.Loaded)
            keys.push_back(QByteArrayLiteral("1e308"));
        else
            keys.push_back(WindowCellText(row, column).toUtf8());
    }
    // The views point into keys, so keys must stay alive and unchanged until SortOrder returns.
    const std::vector<QByteArrayView> lines(keys.begin(), keys.end());
    TSuperSort sort;
    // Case is always ignored. Numeric comparison is used only for the number and line columns,
    // where the "1e308" key for unloaded rows is read as a number.
    TSuperSortOptionSet options{srtIgnoreCase};
    options.Set(srtDescending, descending);
    options.Set(srtEvalNumeric, column == wcNumber || column == wcLines);
    sort.SetOptions(options);
    const std::vector<qsizetype> order = sort.SortOrder(lines);
    QList<TWindowRow> sorted;
    sorted.reserve(rows.size());
    // Rows are copied by the indices the engine returns, then the caller's list is replaced as a
    // whole.
    for (qsizetype index : order)
        sorted.append(rows[index]);
    rows = std::move(sorted);
}

bool WindowRowQualifies(const TWindowRow& row, TWindowSelect rule)
{
    switch (rule) {
    case wsModified: return row.Modified;
    case wsReadOnly: return row.ReadOnly;
    case wsNotLoaded: return !row.Loaded;
    // A row flagged as deleted but with no path never qualifies, so documents without a file are
    // never picked as deleted.
    case wsDeleted: return row.Deleted && !row.Path.isEmpty();
    }
    return false;
}

int WindowRowColor(const TWindowRow& row, bool highlight)
{
    // -1 means no fill, both with highlighting off and for a row that is neither read-only nor
    // modified.
    if (!highlight)
        return -1;
    if (row.ReadOnly)
        return ReadOnlyRowColor;
    if (row.Modified)
        return ModifiedRowColor;
    return -1;
}
