// TExtHighlighter: the blocks and keywords of a document's syntax (the first link of a chain).
// Whole-word keywords made of word characters are found by looking each word of the paragraph up
// in a hash table; every other keyword is searched for at each position through a first-character
// index. It does not decide what a syntax contains: its owner fills the two lists.
#pragma once

#include "core/language/custom_ext_highlighter.h"

#include <string_view>
#include <unordered_map>
#include <vector>

class TExtHighlighter : public TCustomExtHighlighter
{
public:
    void KeywordPass(TParagraphScan& scan, int keywordBase, int startStopBase) override;
    bool FixRange(QStringView stopText, const std::vector<TSpan>& stopSpans, TTextRange& range, int keywordBase,
                  int startStopBase) const override;

private:
    void PrepareKeywords();
    bool Accept(TParagraphScan& scan, const THit& hit, const THitContext& c, TSpan& s, int keywordBase) const;

    std::uint64_t FIndexGeneration = ~std::uint64_t(0);
    TDelimiters FIndexDelimiters;
    // Word -> whole-word definitions with exactly that text (case-sensitive ones by their own text,
    // the others by their upper-case text).
    std::unordered_map<std::u16string_view, std::vector<int>> FExactWords;
    std::unordered_map<std::u16string_view, std::vector<int>> FFoldedWords;
    // Folded first character & 0xFF -> the remaining definitions, in list order.
    std::vector<std::vector<int>> FOtherIndex;
    bool FHaveOthers = false;
    std::vector<int> FNextAllowed;
    std::vector<THit> FHits;
};
