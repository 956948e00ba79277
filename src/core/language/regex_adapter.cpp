/*
 * Wraps a TRegExpr with the options it was compiled with. A copy recompiles from the source's
 * pattern and options, and ForEachMatch turns each adapter match into a start, a length and that
 * slice of the text.
 */
#include "core/language/regex_adapter.h"

TRegexPattern::TRegexPattern(const TRegexPattern& other)
{
    *this = other;
}

TRegexPattern& TRegexPattern::operator=(const TRegexPattern& other)
{
    if (this != &other) {
        FRegExpr = TRegExpr();
        FValid = false;
        // A source with an empty pattern that was never valid leaves the copy empty and invalid.
        if (!other.FRegExpr.Pattern().isEmpty() || other.FValid)
            Compile(other.FRegExpr.Pattern(), other.FOptions);
    }
    return *this;
}

bool TRegexPattern::Compile(const QString& pattern, const TRegexOptions& options)
{
    FOptions = options;
    TRegExprOptions o;
    o.MatchCase = options.CaseSensitive;
    o.Greedy = options.Greedy;
    o.Extended = options.Extended;
    // A highlighter's subject is one paragraph.
    o.MultiLine = false;
    // An empty pattern counts as invalid even when the adapter accepts it, so ForEachMatch then
    // reports nothing.
    FValid = FRegExpr.Compile(pattern, o) && !pattern.isEmpty();
    return FValid;
}

void TRegexPattern::ForEachMatch(QStringView text, const std::function<bool(int, int, QStringView)>& found) const
{
    if (!FValid)
        return;
    FRegExpr.ForEachMatch(text, [&](const TRegExprMatch& m) {
        return found(int(m.Start()), int(m.Length()), text.mid(m.Start(), m.Length()));
    });
}
