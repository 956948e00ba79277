// The one place where highlighters use regular expressions: a pattern compiled once through the
// program's adapter (TRegExpr) and matched against paragraph after paragraph.
// Matching never throws: an invalid expression simply matches nothing, and an expression that
// needs too many steps on a paragraph stops matching there instead of hanging.
#pragma once

#include "core/search/reg_expr.h"

#include <QString>
#include <QStringView>

#include <functional>

struct TRegexOptions {
    bool CaseSensitive = false;
    bool Extended = false;  // whitespace and comments in the pattern are ignored
    bool Greedy = true;     // false: quantifiers are lazy unless marked otherwise
};

class TRegexPattern
{
public:
    TRegexPattern() = default;
    // A copy compiles the pattern again: the adapter keeps match state of its own.
    TRegexPattern(const TRegexPattern& other);
    TRegexPattern& operator=(const TRegexPattern& other);
    TRegexPattern(TRegexPattern&&) noexcept = default;
    TRegexPattern& operator=(TRegexPattern&&) noexcept = default;

    bool Compile(const QString& pattern, const TRegexOptions& options);
    bool IsValid() const { return FValid; }
    QString ErrorText() const { return FRegExpr.Error().Message; }
    // Calls found(start, length, capturedText) for every non-empty match, left to right;
    // found returns false to stop.
    void ForEachMatch(QStringView text, const std::function<bool(int, int, QStringView)>& found) const;

private:
    // Matching keeps its working data in the adapter; highlighters match on one thread.
    mutable TRegExpr FRegExpr;
    TRegexOptions FOptions;
    bool FValid = false;
};
