/*
 * Keeps the jump history as host tracker ids plus a current index, so each stored place follows
 * later edits through the host. Add inserts right after the current entry. The Go methods only
 * move the index. The menu lists turn entries into captions through the host's paragraphs.
 */
#include "core/shell/navigation_history.h"

TNavigationHistory::TNavigationHistory(INavigationHost& host) : FHost(host)
{
}

TNavigationHistory::~TNavigationHistory()
{
    // The trackers live in the host, so each one is removed there before the history goes away.
    Clear();
}

bool TNavigationHistory::Add(int position, bool explicitPosition)
{
    if (FIndex >= 0) {
        const int current = FHost.ParagraphFromPosition(FHost.TrackerPosition(FTrackers.at(FIndex)));
        const int paragraph = FHost.ParagraphFromPosition(position);
        if (paragraph == current)
            return false;
        // With NearParagraphs 10 and the current entry on paragraph 50, a caret add to paragraphs
        // 41 to 59 is refused, while 40 or 60 is added.
        if (!explicitPosition && paragraph > current - NearParagraphs && paragraph < current + NearParagraphs)
            return false;
    }
    // Entries after the current one are kept and shift one place right, so the new entry becomes
    // current with the old forward entries still after it.
    FTrackers.insert(FIndex + 1, FHost.AddTracker(position));
    ++FIndex;
    return true;
}

int TNavigationHistory::GoBack()
{
    return CanGoBack() ? GoTo(FIndex - 1) : -1;
}

int TNavigationHistory::GoForward()
{
    return CanGoForward() ? GoTo(FIndex + 1) : -1;
}

int TNavigationHistory::GoTo(int index)
{
    if (index < 0 || index >= Count())
        return -1;
    FIndex = index;
    return Position(index);
}

int TNavigationHistory::Position(int index) const
{
    return index >= 0 && index < Count() ? FHost.TrackerPosition(FTrackers.at(index)) : -1;
}

void TNavigationHistory::Clear()
{
    // Each tracker is released in the host before the list is emptied, and FIndex returns to -1 so
    // CanGoBack and CanGoForward both turn false.
    for (int id : std::as_const(FTrackers))
        FHost.RemoveTracker(id);
    FTrackers.clear();
    FIndex = -1;
}

TNavigationEntry TNavigationHistory::Entry(int index) const
{
    const int paragraph = FHost.ParagraphFromPosition(Position(index));
    TNavigationEntry entry;
    entry.Index = index;
    entry.Caption = QStringLiteral("(%1) %2").arg(paragraph + 1).arg(FHost.ParagraphString(paragraph).trimmed());
    entry.Current = index == FIndex;
    return entry;
}

QList<TNavigationEntry> TNavigationHistory::BackwardEntries() const
{
    QList<TNavigationEntry> list;
    for (int i = FIndex; i >= 0 && list.size() < MenuLimit; --i)
        list << Entry(i);
    return list;
}

QList<TNavigationEntry> TNavigationHistory::ForwardEntries() const
{
    QList<TNavigationEntry> list;
    // With Count 50, FIndex 5 and MenuLimit 30, the list starts at 20 and shows entries 20 to 49,
    // so the nearer entries 6 to 19 are left out.
    const int first = std::max(FIndex + 1, Count() - MenuLimit);
    for (int i = first; i < Count(); ++i)
        list << Entry(i);
    return list;
}
