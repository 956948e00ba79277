// The PCRE2 set-up the UTF-16 and the UTF-8 regular-expression adapters share: compiling a pattern
// with the program's flags (JIT, match data, the JIT stack, the step limits), the error texts, and
// turning a match result into the adapter's status, error and groups. Only the match calls are the
// adapters' own; the library's codes, offsets and messages agree for both code-unit widths.
#pragma once

#include "core/search/reg_expr.h"

#include <cstddef>

enum TCodeUnits { cu8 = 8, cu16 = 16 };

// Compiles pattern for subjects of the given code units (the pattern goes to the library in the
// same form) and prepares what a match needs, with the flags of options, or as text to be found as
// it is when literal (only MatchCase counts then). Frees what code held first. On failure returns
// false, leaves code empty and puts the library's message in error, with the offset in UTF-16 units
// of pattern.
bool CompilePcre(TCodeUnits units, const QString& pattern, const TRegExprOptions& options, bool literal,
                 unsigned matchLimit, TRegExprCode& code, TRegExprError& error);
// Frees what code holds and leaves it empty.
void FreePcre(TCodeUnits units, TRegExprCode& code);
// The steps (and the nesting depth) one match may take; nothing when code is empty.
void SetPcreMatchLimit(TCodeUnits units, TRegExprCode& code, unsigned steps);
// The library's message for an error code.
QString PcreErrorText(int errorCode);

// rc and ovector as the library's match call gave them for a match that began at start.
TRegExprStatus TakeMatchResult(int rc, const std::size_t* ovector, int groupCount, qsizetype start,
                               TRegExprError& error, TRegExprMatch& match);
