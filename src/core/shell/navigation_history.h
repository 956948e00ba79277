// The navigation history of one document: the places the user jumped from and to, kept as
// position trackers so they follow later edits.
#pragma once

#include <QList>
#include <QString>

// What the history needs from the document: position trackers and paragraphs.
class INavigationHost
{
public:
    virtual ~INavigationHost() = default;
    virtual int AddTracker(int position) = 0;
    virtual void RemoveTracker(int id) = 0;
    // The tracker's position, or -1 when it is unknown.
    virtual int TrackerPosition(int id) const = 0;
    virtual int ParagraphFromPosition(int position) const = 0;
    virtual QString ParagraphString(int paragraph) const = 0;
};

// One entry of the navigation menus.
struct TNavigationEntry
{
    int Index = 0;      // index in the history, for GoTo
    QString Caption;    // "(" + line + ") " + the line's trimmed text
    bool Current = false;
};

class TNavigationHistory
{
public:
    explicit TNavigationHistory(INavigationHost& host);
    ~TNavigationHistory();
    TNavigationHistory(const TNavigationHistory&) = delete;
    TNavigationHistory& operator=(const TNavigationHistory&) = delete;

    // Adds a location after the current entry and makes it current, unless it lies on the
    // current entry's paragraph, or (for a caret add, explicit false) less than 10
    // paragraphs away from it. Returns whether it was added.
    bool Add(int position, bool explicitPosition);

    int Count() const { return int(FTrackers.size()); }
    int Index() const { return FIndex; }
    bool CanGoBack() const { return FIndex > 0; }
    bool CanGoForward() const { return FIndex >= 0 && FIndex + 1 < Count(); }
    // Moves the index and returns the entry's position, or -1 when it cannot move.
    int GoBack();
    int GoForward();
    int GoTo(int index);
    int Position(int index) const;
    void Clear();

    // The backward list: the current entry and the older ones, newest first; the forward
    // list: the entries after the current one, nearest first, the farthest ones kept when
    // there are more than MenuLimit.
    QList<TNavigationEntry> BackwardEntries() const;
    QList<TNavigationEntry> ForwardEntries() const;

    static constexpr int MenuLimit = 30;
    static constexpr int NearParagraphs = 10;

private:
    TNavigationEntry Entry(int index) const;

    INavigationHost& FHost;
    QList<int> FTrackers;
    int FIndex = -1;
};
