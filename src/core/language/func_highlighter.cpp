/*
 * Reports lines that define functions. Keyword texts are compiled as regular expressions, and
 * recompiled only when the keyword list's generation moves. Matches are appended to the scan's
 * function hits, and FixRange widens a range to the whole stop line.
 */
#include "core/language/func_highlighter.h"

void TFuncHighlighter::KeywordPass(TParagraphScan& scan, int, int)
{
    if (FKeywords.Count() == 0)
        return;
    if (FCompiledGeneration != FKeywords.Generation()) {
        FCompiled.clear();
        for (const TExtKeyword& k : FKeywords.Items()) {
            TRegexPattern p;
            p.Compile(k.Keyword, {bool(k.Options & woMatchCase), false, true});
            FCompiled.push_back(std::move(p));
        }
        FCompiledGeneration = FKeywords.Generation();
    }
    for (const TRegexPattern& p : FCompiled)
        p.ForEachMatch(scan.Text, [&](int start, int length, QStringView captured) {
            scan.Functions.push_back({start, length, captured.toString()});
            return false;
        });
}

bool TFuncHighlighter::FixRange(QStringView stopText, const std::vector<TSpan>&, TTextRange& range, int, int) const
{
    const TTextRange before = range;
    range.StartCol = 0;
    range.StopCol = int(stopText.size());
    // Reports a change whenever the range did not already cover the full stop line.
    return !(range == before);
}
