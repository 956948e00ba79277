/*
 * Keeps a hash of id to offset and gravity. The editor calls Inserted, Removed or Reset after each
 * text change so that every tracker moves with the text, and Position reads the offset back.
 */
#include "app/editor/position_trackers.h"

int TPositionTrackers::Add(int position, TTrackerGravity gravity)
{
    const int id = FNextId++;
    FTrackers.insert(id, TEntry{qMax(0, position), gravity});
    return id;
}

void TPositionTrackers::Remove(int id)
{
    FTrackers.remove(id);
}

int TPositionTrackers::Position(int id) const
{
    const auto it = FTrackers.constFind(id);
    return it == FTrackers.constEnd() ? -1 : it->Position;
}

TTrackerGravity TPositionTrackers::Gravity(int id) const
{
    const auto it = FTrackers.constFind(id);
    return it == FTrackers.constEnd() ? tgBefore : it->Gravity;
}

void TPositionTrackers::SetPosition(int id, int position)
{
    const auto it = FTrackers.find(id);
    if (it != FTrackers.end())
        it->Position = qMax(0, position);
}

void TPositionTrackers::Inserted(int position, int length)
{
    if (length <= 0)
        return;
    for (TEntry& e : FTrackers) {
        // At the insertion point gravity decides: with position 5 and length 3, a tgAfter tracker
        // at 5 goes to 8 while a tgBefore one stays at 5.
        if (e.Position > position || (e.Position == position && e.Gravity == tgAfter))
            e.Position += length;
    }
}

void TPositionTrackers::Removed(int position, int length)
{
    if (length <= 0)
        return;
    const int end = position + length;
    for (TEntry& e : FTrackers) {
        // Removing 4 units from 10: a tracker at 16 becomes 12, and one at 12 becomes 10.
        if (e.Position >= end)
            e.Position -= length;
        else if (e.Position > position)
            e.Position = position;
    }
}

void TPositionTrackers::Reset()
{
    for (TEntry& e : FTrackers)
        e.Position = 0;
}
