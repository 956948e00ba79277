// TWordHighlighter: the words of the current search highlight, as marks (they may overlap).
// Each keyword is either a plain text (every occurrence, overlapping ones included) or, with
// RegularExpression, an expression (every match). It keeps no per-document index itself: the
// span store answers which paragraphs hold hits.
#pragma once

#include "core/language/custom_ext_highlighter.h"
#include "core/language/regex_adapter.h"

#include <vector>

class TWordHighlighter : public TCustomExtHighlighter
{
public:
    TWordHighlighter() { FKeywords.SetKeepCase(true); }

    bool RegularExpression = false;
    bool IndexWords = true;
    bool ExtendedSyntax = false;
    bool GreedyStyle = true;
    // Kept for configurations that set it; the expression engine's letter classes already cover
    // every alphabet.
    bool RussianAlphaChars = false;

    // Empties the keywords (the search highlight is cleared).
    void ClearList() { FKeywords.Clear(); }

    void KeywordPass(TParagraphScan& scan, int keywordBase, int startStopBase) override;
    bool FixRange(QStringView stopText, const std::vector<TSpan>& stopSpans, TTextRange& range, int keywordBase,
                  int startStopBase) const override;

private:
    void Compile();

    std::vector<TRegexPattern> FCompiled;
    std::uint64_t FCompiledGeneration = ~std::uint64_t(0);
    TRegexOptions FCompiledOptions;
    bool FCompiledAsRegex = false;
    // Plain-text search keys, as matched (case-insensitive keys are held upper-case in the list).
    std::vector<QString> FPlainKeys;
};
