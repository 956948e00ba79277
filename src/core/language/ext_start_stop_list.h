// TExtStartStopList: the block (start-stop) definitions of one highlighter, with their derived facts.
// The word-boundary facts depend on the owner's delimiters, so the owner asks for them through
// UpdateDerived whenever the list or its delimiters changed; the list itself matches nothing.
#pragma once

#include "core/language/span.h"
#include "core/language/text_fold.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct TExtStartStop {
    QString StartKey;
    QString StopKey;  // may be empty
    int Options = 0;  // TWordOption bits
    int Style = 0;
    std::int16_t Context = 0;
    int Cursor = 0;
    TColor Background = clTransparent;
    TColor Foreground = clTransparent;
    std::int16_t Scope = 0;
    std::int16_t Priority = 0;
    int Flags = 0;    // TBlockFlag bits
    QString Escape;   // one character or empty

    // Derived: the earlier definition with the same options and start key, or -1.
    int Predecessor = -1;
    // Derived for woWholeWordsOnly: whether the first / last character of a key is a word character.
    bool StartFirstIsWord = false;
    bool StartLastIsWord = false;
    bool StopFirstIsWord = false;
    bool StopLastIsWord = false;
    // Derived: the key has no character with case, so it can be compared with the text as it is.
    bool StartCaseless = false;
    bool StopCaseless = false;
    // Derived: the stop key in upper case, for comparing with the upper-case copy of a paragraph.
    QString FoldedStopKey;

    bool SameDefinition(const TExtStartStop& o) const
    {
        return StartKey == o.StartKey && StopKey == o.StopKey && Options == o.Options && Style == o.Style
            && Context == o.Context && Cursor == o.Cursor && Background == o.Background
            && Foreground == o.Foreground && Scope == o.Scope && Priority == o.Priority && Flags == o.Flags
            && Escape == o.Escape;
    }
};

class TExtStartStopList
{
public:
    // Adds one block definition in the order the syntax loader passes the fields.
    void Add(const QString& startKey, const QString& stopKey, int options, int style, int context, int scope,
             int priority, int cursor, TColor background, TColor foreground, int flags, const QString& escape);
    void Add(TExtStartStop definition);
    void Clear();

    int Count() const { return int(FItems.size()); }
    const TExtStartStop& At(int i) const { return FItems[i]; }
    int LongestStartKey() const { return FLongestStart; }
    std::uint64_t Generation() const { return FGeneration; }

    // Recomputes the word-boundary facts for these delimiters (cheap when nothing changed).
    void UpdateDerived(const TDelimiters& delimiters) const;

    QStringList Serialise() const;
    // Replaces the list; unreadable lines are skipped and make it return false.
    bool Load(const QStringList& lines);

private:
    void Recompute();

    mutable std::vector<TExtStartStop> FItems;
    int FLongestStart = 0;
    std::uint64_t FGeneration = 0;
    mutable std::uint64_t FDerivedGeneration = ~std::uint64_t(0);
    mutable TDelimiters FDerivedDelimiters;
};
