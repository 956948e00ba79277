// TExtKeywordList: the keyword definitions of one highlighter, with the facts the scans need.
// Keyword texts of definitions without woMatchCase are held in upper case. The list does not
// match anything itself; the highlighters do.
#pragma once

#include "core/language/span.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct TExtKeyword {
    QString Keyword;
    int Options = 0;  // TWordOption bits
    int Style = 0;    // font style bits
    std::int16_t Context = 0;
    int Cursor = 0;
    TColor Background = clTransparent;
    TColor Foreground = clTransparent;
    std::int16_t Scope = 0;  // context inside which it applies; 0 = outside blocks
    std::int16_t Priority = 0;  // kPriorityAlways: everywhere
    bool operator==(const TExtKeyword&) const = default;
};

class TExtKeywordList
{
public:
    // Adds one definition in the order the syntax loader passes the fields.
    void Add(const QString& keyword, int options, TColor foreground, TColor background, int cursor, int priority,
             int scope, int context, int style);
    void Add(TExtKeyword keyword);
    void Clear();
    // Lists whose texts are expressions keep them as given (they must not be upper-cased).
    void SetKeepCase(bool keep) { FKeepCase = keep; }

    int Count() const { return int(FItems.size()); }
    const TExtKeyword& At(int i) const { return FItems[i]; }
    const std::vector<TExtKeyword>& Items() const { return FItems; }

    int LongestKeyword() const { return FLongest; }
    int OptionsUnion() const { return FOptionsUnion; }
    bool AllMatchCase() const { return FAllMatchCase; }
    // Grows on every change; users rebuild what they derived when it moves.
    std::uint64_t Generation() const { return FGeneration; }

    // One line per definition; Load restores exactly the same definitions.
    QStringList Serialise() const;
    // Replaces the list. Lines that cannot be read are skipped; returns false when any was.
    bool Load(const QStringList& lines);

private:
    void Recompute();

    std::vector<TExtKeyword> FItems;
    int FLongest = 0;
    int FOptionsUnion = 0;
    bool FAllMatchCase = true;
    bool FKeepCase = false;
    std::uint64_t FGeneration = 0;
};
