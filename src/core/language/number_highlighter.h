// TNumberHighlighter: marks numbers ("$" + hexadecimal digits, or decimal digits) as spans.
// A token runs from a non-delimiter to the next delimiter; signs, points and exponents are not part
// of a number, unless LanguageLiterals asks for the literals of programming languages. It colours
// nothing that would cut another span, and never a token that only begins like a number ("12ab").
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
    // Also accept the numeric literals of programming languages as one number each: "0x1F",
    // "0b1010", "0o17", fractions ("3.14", ".5", "1."), exponents ("1e-3"), digit separators
    // ("1_000"), type suffixes ("10UL", "3.14f", "5i32", "2usize") and "0FFh". A point or a sign
    // inside such a literal is part of it even where it is a delimiter. A lone "$" is no number then.
    bool LanguageLiterals = false;
    // Veto hook for numbers: (start, length) -> allow.
    std::function<bool(int, int)> OnQueryHilit;

    void KeywordPass(TParagraphScan& scan, int keywordBase, int startStopBase) override;

    // Whether a token is a number by the rules above.
    bool IsNumber(QStringView token) const;
    // The length of the literal that starts at pos under LanguageLiterals, 0 when none starts there.
    // The literal still has to end at a delimiter (or the text end) to count as a number.
    int LiteralLength(QStringView text, int pos) const;

private:
    std::vector<THit> FHits;
};
