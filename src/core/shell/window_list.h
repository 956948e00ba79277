// The Window Manager's list of open documents as data: the row texts, the filter, the
// selection rules of its Select menu, sorting and the fill colour of a row. It reads no files
// and knows no frames: the caller gathers each row's facts.
#pragma once

#include <QList>
#include <QString>

// What one row says about a document.
struct TWindowRow
{
    qint64 Handle = 0;
    int Number = 0;          // place in tab order, from 1
    QString Name;            // file name or "UntitledN"
    QString Path;            // native folder, empty for a document without a file
    QString Extension;
    bool Modified = false;
    bool ReadOnly = false;
    bool Loaded = true;      // false while the text waits to be loaded on demand
    bool Deleted = false;    // has a path and the file no longer exists
    int Lines = 0;
};

enum TWindowColumn { wcNumber, wcName, wcModified, wcReadOnly, wcExtension, wcLines, wcPath, wcCount };

// The column headers: "#", "Name", "Modified", "Read Only", "Extension", "Lines", "Path".
QString WindowColumnTitle(int column);
// The text a row shows in a column: "Yes"/"No" for the flags, "N/A" lines while not loaded.
QString WindowCellText(const TWindowRow& row, int column);
// The rows whose texts contain the filter (case-insensitive); all rows for an empty filter.
QList<TWindowRow> FilterWindowRows(const QList<TWindowRow>& rows, const QString& filter);
// Sorts by a column with the line sort engine: numbers as numbers, the rest as text with ASCII
// letters compared without regard to case; equal rows keep their order, also descending.
void SortWindowRows(QList<TWindowRow>& rows, int column, bool descending);

// The Select menu's rules.
enum TWindowSelect { wsModified, wsReadOnly, wsNotLoaded, wsDeleted };
bool WindowRowQualifies(const TWindowRow& row, TWindowSelect rule);

// Row fills as 0xRRGGBB.
inline constexpr int ModifiedRowColor = 0xF9EDED;
inline constexpr int ReadOnlyRowColor = 0xECF1F6;
// The fill of a row with highlighting on: read-only wins over modified; -1 for none.
int WindowRowColor(const TWindowRow& row, bool highlight);
