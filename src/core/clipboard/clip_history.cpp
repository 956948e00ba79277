/*
 * Splits copied text into lines and keeps the clipboard history, newest at index 0. AddText stores
 * a text with its three markers and trims from the end so the list stays within capacity.
 * MoveToTop, DeleteItem and ClearList only rearrange or empty the list. FLastAdded is the state
 * shared between calls; nothing here clears it, so a text equal to the previous one is refused
 * even after its entry was deleted or the list was cleared.
 */
#include "core/clipboard/clip_history.h"

#include <QMimeData>

QStringList SplitClipLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR followed by LF is one break, so the LF is skipped. Example: "a\r\nb" gives "a","b",
        // while "a\n\nb" gives "a","","b".
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last break forms a line, so "a\n" gives just "a" and "\n" gives one
    // empty line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool IsSecretClipboard(const QMimeData* data)
{
    static const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    // Null data counts as not secret; whitespace around the marker's value is ignored.
    return data && data->hasFormat(hint) && data->data(hint).trimmed() == "secret";
}

bool TClipHistory::AddText(const QString& text, bool replaceRecent, bool indentPaste, bool wholeLine, bool blockSel)
{
    if (text.isEmpty() || text == FLastAdded)
        return false;
    TListC entry;
    entry.aList = SplitClipLines(text);
    entry.bIndentPaste = indentPaste;
    entry.bMsLineDEv = wholeLine;
    entry.bBlockSel = blockSel;
    // Replacing drops the newest entry without a capacity check, since the count does not grow.
    if (replaceRecent && !FEntries.isEmpty()) {
        FEntries.removeFirst();
    } else {
        // std::max keeps one slot even for a capacity of 0 or less. With capacity 3 and three
        // entries, one is removed before the new one goes in, leaving three.
        while (!FEntries.isEmpty() && FEntries.size() >= std::max(FCapacity, 1))
            FEntries.removeLast();
    }
    FEntries.prepend(std::move(entry));
    FLastAdded = text;
    return true;
}

void TClipHistory::MoveToTop(int index)
{
    // Index 0 is already the top, so it is ignored, as are out-of-range indexes.
    if (index > 0 && index < FEntries.size())
        FEntries.move(index, 0);
}

void TClipHistory::DeleteItem(int index)
{
    if (index >= 0 && index < FEntries.size())
        FEntries.removeAt(index);
}

void TClipHistory::ClearList()
{
    FEntries.clear();
}
