/*
 * Keeps one highlighter's block definitions together with derived facts. Add and Recompute link
 * each definition to the first earlier one with the same options and start key, track the longest
 * start key, and move the generation. UpdateDerived is const but writes mutable fields: it fills
 * in the word-boundary facts, the caseless facts and the folded stop key for one delimiter set,
 * and does nothing when neither the generation nor the delimiters changed. Serialise and Load use
 * twelve fields per definition.
 */
#include "core/language/ext_start_stop_list.h"

#include "core/language/definition_fields.h"

#include <algorithm>

void TExtStartStopList::Add(const QString& startKey, const QString& stopKey, int options, int style, int context,
                            int scope, int priority, int cursor, TColor background, TColor foreground, int flags,
                            const QString& escape)
{
    TExtStartStop d;
    d.StartKey = startKey;
    d.StopKey = stopKey;
    d.Options = options;
    d.Style = style;
    d.Context = std::int16_t(context);
    d.Scope = std::int16_t(scope);
    d.Priority = std::int16_t(priority);
    d.Cursor = cursor;
    d.Background = background;
    d.Foreground = foreground;
    d.Flags = flags;
    // Only the first character of the escape is kept; an empty escape stays empty.
    d.Escape = escape.left(1);
    Add(std::move(d));
}

void TExtStartStopList::Add(TExtStartStop d)
{
    // Repeated here because definitions added directly through this overload bypass the other Add.
    d.Escape = d.Escape.left(1);
    // A block without a stop key could never end otherwise.
    if (d.StopKey.isEmpty())
        d.Flags |= bfEndAtPar;
    // Predecessor points to the first matching definition, not the nearest one. With three
    // identical start keys at indices 0, 1 and 2, both later ones get 0.
    d.Predecessor = -1;
    for (int i = 0; i < int(FItems.size()); ++i)
        if (FItems[i].Options == d.Options && FItems[i].StartKey == d.StartKey) {
            d.Predecessor = i;
            break;
        }
    FLongestStart = std::max(FLongestStart, int(d.StartKey.size()));
    FItems.push_back(std::move(d));
    ++FGeneration;
}

void TExtStartStopList::Clear()
{
    FItems.clear();
    Recompute();
}

void TExtStartStopList::Recompute()
{
    FLongestStart = 0;
    // Rebuilds every Predecessor from scratch. This pass is quadratic in the number of
    // definitions.
    for (int i = 0; i < int(FItems.size()); ++i) {
        TExtStartStop& d = FItems[i];
        FLongestStart = std::max(FLongestStart, int(d.StartKey.size()));
        d.Predecessor = -1;
        for (int j = 0; j < i; ++j)
            if (FItems[j].Options == d.Options && FItems[j].StartKey == d.StartKey) {
                d.Predecessor = j;
                break;
            }
    }
    ++FGeneration;
}

void TExtStartStopList::UpdateDerived(const TDelimiters& delimiters) const
{
    // FDerivedGeneration starts at all ones, so the first call always computes.
    if (FDerivedGeneration == FGeneration && FDerivedDelimiters == delimiters)
        return;
    for (TExtStartStop& d : FItems) {
        const bool whole = d.Options & woWholeWordsOnly;
        // Returns false when woWholeWordsOnly is off or the key is empty, so in those cases all
        // four word facts stay false.
        auto isWord = [&](const QString& key, bool first) {
            if (!whole || key.isEmpty())
                return false;
            return !delimiters.Contains((first ? key.front() : key.back()).unicode());
        };
        d.StartFirstIsWord = isWord(d.StartKey, true);
        d.StartLastIsWord = isWord(d.StartKey, false);
        d.StopFirstIsWord = isWord(d.StopKey, true);
        d.StopLastIsWord = isWord(d.StopKey, false);
        auto caseless = [](const QString& key) {
            return std::all_of(key.begin(), key.end(), [](QChar c) {
                return c.toLower() == c && c.toUpper() == c && FoldChar(c.unicode()) == c.unicode();
            });
        };
        d.StartCaseless = caseless(d.StartKey);
        d.StopCaseless = caseless(d.StopKey);
        d.FoldedStopKey = FoldText(d.StopKey);
    }
    // Recorded after the loop, so a later call with equal delimiters and no list change returns at
    // once.
    FDerivedGeneration = FGeneration;
    FDerivedDelimiters = delimiters;
}

QStringList TExtStartStopList::Serialise() const
{
    QStringList out;
    for (const TExtStartStop& d : FItems)
        out << JoinDefinitionFields({d.StartKey, d.StopKey, QString::number(d.Options), QString::number(d.Style),
                                     QString::number(d.Context), QString::number(d.Cursor),
                                     QString::number(d.Background), QString::number(d.Foreground),
                                     QString::number(d.Scope), QString::number(d.Priority),
                                     QString::number(d.Flags), d.Escape});
    return out;
}

bool TExtStartStopList::Load(const QStringList& lines)
{
    FItems.clear();
    bool allRead = true;
    for (const QString& line : lines) {
        const QStringList f = SplitDefinitionFields(line);
        bool ok = f.size() == 12;
        TExtStartStop d;
        if (ok) {
            bool o[9];
            d.StartKey = f[0];
            d.StopKey = f[1];
            d.Options = f[2].toInt(&o[0]);
            d.Style = f[3].toInt(&o[1]);
            d.Context = f[4].toShort(&o[2]);
            d.Cursor = f[5].toInt(&o[3]);
            d.Background = f[6].toUInt(&o[4]);
            d.Foreground = f[7].toUInt(&o[5]);
            d.Scope = f[8].toShort(&o[6]);
            d.Priority = f[9].toShort(&o[7]);
            d.Flags = f[10].toInt(&o[8]);
            d.Escape = f[11].left(1);
            // A line with an empty start key is rejected; an empty stop key is accepted.
            ok = std::all_of(std::begin(o), std::end(o), [](bool b) { return b; }) && !d.StartKey.isEmpty();
        }
        if (ok)
            FItems.push_back(std::move(d));
        else
            allRead = false;
    }
    // Recompute moves the generation, so the derived facts are refilled by the next UpdateDerived
    // call.
    Recompute();
    return allRead;
}
