/*
 * Sorts the bookmark rows, tracks the header's click state and builds the texts of the panel
 * caption and the drop-down entries.
 */
#include "core/panels/bookmark_rows.h"

#include "core/panels/panel_compare.h"

#include <algorithm>

void TBookmarkSort::HeaderClicked(TBookColumn column)
{
    // Ascending takes the flag's old value inverted before the flag flips, so clicks alternate
    // ascending, descending and so on, whatever column is clicked.
    Ascending = !SortDescending;
    Column = column;
    SortDescending = !SortDescending;
}

void SortBookRows(QList<TBookData>& rows, const TBookmarkSort& sort)
{
    const TPanelCollator collator;
    auto compare = [&](const TBookData& a, const TBookData& b) {
        switch (sort.Column) {
        case bcLine: return a.Paragraph < b.Paragraph ? -1 : a.Paragraph > b.Paragraph ? 1 : 0;
        case bcContext: return collator.Compare(a.Text, b.Text);
        case bcDocument: return collator.Compare(a.Document, b.Document);
        }
        return 0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const TBookData& a, const TBookData& b) {
        // Rows without a paragraph go together after the others: treating them as equal to every
        // row would give the sort no consistent order to work with.
        if (a.Paragraph < 0 || b.Paragraph < 0)
            return a.Paragraph >= 0 && b.Paragraph < 0;
        // Descending swaps the arguments instead of negating the result, so the stable sort still
        // keeps equal rows in their input order.
        return sort.Ascending ? compare(a, b) < 0 : compare(b, a) < 0;
    });
}

QString BookmarksCaption(int count)
{
    return count == 0 ? QStringLiteral("Bookmarks") : QStringLiteral("Bookmarks (%1)").arg(count);
}

QString BookmarkMenuText(const QString& document, int paragraph, const QString& text, QString* hint)
{
    // Both separators count; without one, slash is -1 and the whole document string is used.
    // Example: "C:/x/a.txt", paragraph 4, text " foo " gives "a.txt - (5) foo".
    const qsizetype slash = std::max(document.lastIndexOf(u'/'), document.lastIndexOf(u'\\'));
    QString shown = text.trimmed();
    if (hint)
        hint->clear();
    if (shown.size() > 100) {
        if (hint)
            *hint = shown;
        shown = shown.left(100) + QStringLiteral(" ...");
    }
    return document.mid(slash + 1) + QStringLiteral(" - (") + QString::number(paragraph + 1) + QStringLiteral(") ") + shown;
}
