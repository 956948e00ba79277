/*
 * Keeps one highlighter's keyword definitions in insertion order, together with summary facts: the
 * longest text, the union of all option bits, and whether every definition matches case. Add
 * updates these facts one definition at a time. Clear and Load rebuild them from scratch through
 * Recompute. Every change moves the generation counter. Serialise writes nine fields per
 * definition, and Load reads them back in that same order.
 */
#include "core/language/ext_keyword_list.h"

#include "core/language/definition_fields.h"
#include "core/language/text_fold.h"

#include <algorithm>

void TExtKeywordList::Add(const QString& keyword, int options, TColor foreground, TColor background, int cursor,
                          int priority, int scope, int context, int style)
{
    TExtKeyword k;
    k.Keyword = keyword;
    k.Options = options;
    k.Foreground = foreground;
    k.Background = background;
    k.Cursor = cursor;
    k.Priority = std::int16_t(priority);
    k.Scope = std::int16_t(scope);
    k.Context = std::int16_t(context);
    k.Style = style;
    Add(std::move(k));
}

void TExtKeywordList::Add(TExtKeyword keyword)
{
    // Folding happens only when the list is not in keep-case mode and the definition lacks
    // woMatchCase, so expressions and case-sensitive texts keep their case. FLongest below is
    // measured on the folded text.
    if (!FKeepCase && !(keyword.Options & woMatchCase))
        keyword.Keyword = FoldText(keyword.Keyword);
    FLongest = std::max(FLongest, int(keyword.Keyword.size()));
    FOptionsUnion |= keyword.Options;
    // Starts true on an empty list. One definition without woMatchCase makes it false until the
    // next Recompute.
    FAllMatchCase = FAllMatchCase && (keyword.Options & woMatchCase);
    FItems.push_back(std::move(keyword));
    // Moving the generation tells users that anything they derived from the list, such as compiled
    // patterns, is out of date.
    ++FGeneration;
}

void TExtKeywordList::Clear()
{
    FItems.clear();
    Recompute();
}

void TExtKeywordList::Recompute()
{
    // Reset to the empty-list values, so an empty list reports a longest keyword of 0, no option
    // bits, and all-match-case true.
    FLongest = 0;
    FOptionsUnion = 0;
    FAllMatchCase = true;
    for (const TExtKeyword& k : FItems) {
        FLongest = std::max(FLongest, int(k.Keyword.size()));
        FOptionsUnion |= k.Options;
        FAllMatchCase = FAllMatchCase && (k.Options & woMatchCase);
    }
    ++FGeneration;
}

QStringList TExtKeywordList::Serialise() const
{
    QStringList out;
    for (const TExtKeyword& k : FItems)
        out << JoinDefinitionFields({k.Keyword, QString::number(k.Options), QString::number(k.Style),
                                     QString::number(k.Context), QString::number(k.Cursor),
                                     QString::number(k.Background), QString::number(k.Foreground),
                                     QString::number(k.Scope), QString::number(k.Priority)});
    return out;
}

bool TExtKeywordList::Load(const QStringList& lines)
{
    // Load replaces the list; it does not append to it.
    FItems.clear();
    bool allRead = true;
    for (const QString& line : lines) {
        const QStringList f = SplitDefinitionFields(line);
        bool ok = f.size() == 9;
        TExtKeyword k;
        if (ok) {
            // One success flag per numeric field. toShort fails on a value outside the 16-bit
            // range, such as "40000", so that line is dropped rather than truncated.
            bool o[8];
            k.Keyword = f[0];
            k.Options = f[1].toInt(&o[0]);
            k.Style = f[2].toInt(&o[1]);
            k.Context = f[3].toShort(&o[2]);
            k.Cursor = f[4].toInt(&o[3]);
            k.Background = f[5].toUInt(&o[4]);
            k.Foreground = f[6].toUInt(&o[5]);
            k.Scope = f[7].toShort(&o[6]);
            k.Priority = f[8].toShort(&o[7]);
            ok = std::all_of(std::begin(o), std::end(o), [](bool b) { return b; });
        }
        if (ok)
            FItems.push_back(std::move(k));
        else
            allRead = false;
    }
    // Texts read here do not pass through Add, so they are kept exactly as read and are not folded
    // again.
    Recompute();
    return allRead;
}
