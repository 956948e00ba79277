// TFuncHighlighter: finds the lines that define functions, for the function list. It creates no
// spans; each paragraph's first match of each expression is reported as a TFunctionHit. A line on
// which an expression fails yields no entry.
#pragma once

#include "core/language/custom_ext_highlighter.h"
#include "core/language/regex_adapter.h"

#include <vector>

class TFuncHighlighter : public TCustomExtHighlighter
{
public:
    TFuncHighlighter() { FKeywords.SetKeepCase(true); }

    // The substitution that turns a match into the name shown in the function list (applied there).
    QString FunctionSubs;

    void KeywordPass(TParagraphScan& scan, int keywordBase, int startStopBase) override;
    bool FixRange(QStringView stopText, const std::vector<TSpan>& stopSpans, TTextRange& range, int keywordBase,
                  int startStopBase) const override;

private:
    std::vector<TRegexPattern> FCompiled;
    std::uint64_t FCompiledGeneration = ~std::uint64_t(0);
};
