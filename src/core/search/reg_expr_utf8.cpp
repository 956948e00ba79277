/*
 * Runs PCRE2 matches over UTF-8 text; compiling, freeing and reading results go through the shared
 * helpers with cu8. The compiled code, match data and context all live in FCode and are reused by
 * every Exec.
 */
#include "core/search/reg_expr.h"
#include "core/search/reg_expr_pcre.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

TRegExprUtf8::TRegExprUtf8() = default;

TRegExprUtf8::~TRegExprUtf8()
{
    FreePcre(cu8, FCode);
}

bool TRegExprUtf8::Compile(const QString& pattern, const TRegExprOptions& options)
{
    return CompilePcre(cu8, pattern, options, false, TRegExpr::DefaultMatchLimit, FCode, FError);
}

bool TRegExprUtf8::CompileLiteral(const QString& text, bool matchCase)
{
    // Literal text takes only MatchCase; every other option keeps its default.
    TRegExprOptions options;
    options.MatchCase = matchCase;
    return CompilePcre(cu8, text, options, true, TRegExpr::DefaultMatchLimit, FCode, FError);
}

TRegExprStatus TRegExprUtf8::Exec(const char* subject, qsizetype length, qsizetype start, unsigned flags,
                                  TRegExprMatch& match)
{
    if (!FCode.Code) {
        FError = {QStringLiteral("The regular expression is not compiled"), -1};
        return rsError;
    }
    // start equal to length is allowed, so an empty match at the very end of the text can still be
    // found.
    if (start < 0 || start > length)
        return rsNoMatch;
    uint32_t options = 0;
    if (flags & mfNotEmpty)
        options |= PCRE2_NOTEMPTY;
    if (flags & mfNotEol)
        options |= PCRE2_NOTEOL;
    if (flags & mfAnchored)
        options |= PCRE2_ANCHORED;
    // When length is 0, subject may be null; this buffer keeps the address handed to the library
    // valid.
    static const char empty[1] = {0};
    auto* data = static_cast<pcre2_match_data*>(FCode.MatchData);
    const int rc = pcre2_match(static_cast<pcre2_code*>(FCode.Code),
                               reinterpret_cast<PCRE2_SPTR>(length ? subject : empty), PCRE2_SIZE(length),
                               PCRE2_SIZE(start), options, data, static_cast<pcre2_match_context*>(FCode.Context));
    return TakeMatchResult(rc, pcre2_get_ovector_pointer(data), FCode.GroupCount, start, FError, match);
}
