// Turning a match result of the regular-expression library into the adapter's status, error
// and groups; shared by the UTF-16 and the UTF-8 engines, whose codes and offsets agree.
#pragma once

#include "core/search/reg_expr.h"

#include <cstddef>

// rc and ovector as the library's match call gave them; errorText names an error code.
TRegExprStatus TakeMatchResult(int rc, const std::size_t* ovector, int groupCount, QString (*errorText)(int),
                               qsizetype start, TRegExprError& error, TRegExprMatch& match);
