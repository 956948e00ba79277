// TPositionTrackers: plain text offsets that follow insertions and deletions.
//
// The editor control owns one set and moves every tracker on each change of its document, so a
// navigation entry, a bookmark position or a selection to restore keeps pointing at the same text.
// Offsets are UTF-16 code units. This class does not know the text; it never clamps a tracker to
// the document length (the control does that when it reads one).
#pragma once

#include <QHash>

enum TTrackerGravity {
    tgBefore,  // text inserted exactly at the tracker goes after it (the tracker stays)
    tgAfter,   // text inserted exactly at the tracker goes before it (the tracker moves on)
};

class TPositionTrackers
{
public:
    // Returns an id > 0, never reused by this set.
    int Add(int position, TTrackerGravity gravity = tgBefore);
    void Remove(int id);
    bool Contains(int id) const { return FTrackers.contains(id); }
    // The tracker's offset, or -1 for an unknown id.
    int Position(int id) const;
    TTrackerGravity Gravity(int id) const;
    void SetPosition(int id, int position);
    int Count() const { return int(FTrackers.size()); }
    QList<int> Ids() const { return FTrackers.keys(); }

    // length code units were inserted at position.
    void Inserted(int position, int length);
    // length code units were removed from position on; trackers inside the range go to its start.
    void Removed(int position, int length);
    // The whole text was replaced: every tracker goes to 0.
    void Reset();

private:
    struct TEntry {
        int Position = 0;
        TTrackerGravity Gravity = tgBefore;
    };
    QHash<int, TEntry> FTrackers;
    int FNextId = 1;
};
