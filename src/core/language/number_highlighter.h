// TNumberHighlighter: marks numbers ("$" + hexadecimal digits, or decimal digits) as spans.
// A token runs from a non-delimiter to the next delimiter; signs, points and exponents are not part
// of a number. It colours nothing that would cut another span.
#pragma once

#include "core/language/custom_ext_highlighter.h"

class TNumberHighlighter : public TCustomExtHighlighter
{
public:
    TNumberHighlighter();

    TColor Background = clTransparent;
    TColor Foreground = 255;  // red (0x00BBGGRR)
    int Style = 0;            // font style bits
    bool AltFont = false;
    int ContextNum = 3000;
    // Also accept C-style hexadecimal numbers ("0x1F").
    bool CTypeHex = false;
    // Veto hook for numbers: (start, length) -> allow.
    std::function<bool(int, int)> OnQueryHilit;

    void KeywordPass(TParagraphScan& scan, int keywordBase, int startStopBase) override;

    // Whether a token is a number by the rules above.
    bool IsNumber(QStringView token) const;

private:
    std::vector<THit> FHits;
};
