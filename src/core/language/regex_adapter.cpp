#include "core/language/regex_adapter.h"

bool TRegexPattern::Compile(const QString& pattern, const TRegexOptions& options)
{
    QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.CaseSensitive)
        o |= QRegularExpression::CaseInsensitiveOption;
    if (options.Extended)
        o |= QRegularExpression::ExtendedPatternSyntaxOption;
    if (!options.Greedy)
        o |= QRegularExpression::InvertedGreedinessOption;
    FRegex = QRegularExpression(pattern, o);
    FValid = !pattern.isEmpty() && FRegex.isValid();
    return FValid;
}

void TRegexPattern::ForEachMatch(QStringView text, const std::function<bool(int, int, QStringView)>& found) const
{
    if (!FValid)
        return;
    QRegularExpressionMatchIterator it = FRegex.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(0) <= 0)
            continue;
        if (!found(int(m.capturedStart(0)), int(m.capturedLength(0)), m.capturedView(0)))
            return;
    }
}
