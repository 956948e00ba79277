// The one place where highlighters use regular expressions, so that a shared adapter can replace it.
// Matching never throws: an invalid expression simply matches nothing.
#pragma once

#include <QRegularExpression>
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
    bool Compile(const QString& pattern, const TRegexOptions& options);
    bool IsValid() const { return FValid; }
    QString ErrorText() const { return FRegex.errorString(); }
    // Calls found(start, length, capturedText) for every non-empty match, left to right;
    // found returns false to stop.
    void ForEachMatch(QStringView text, const std::function<bool(int, int, QStringView)>& found) const;

private:
    QRegularExpression FRegex;
    bool FValid = false;
};
