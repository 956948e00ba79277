#include "core/search/reg_expr.h"
#include "core/search/reg_expr_result.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

QString ErrorText8(int code)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (n < 0)
        return QStringLiteral("regular expression error %1").arg(code);
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer), n);
}

} // namespace

TRegExprUtf8::TRegExprUtf8() = default;

TRegExprUtf8::~TRegExprUtf8()
{
    Free();
}

void TRegExprUtf8::Free()
{
    pcre2_match_data_free(static_cast<pcre2_match_data*>(FMatchData));
    pcre2_match_context_free(static_cast<pcre2_match_context*>(FContext));
    pcre2_jit_stack_free(static_cast<pcre2_jit_stack*>(FJitStack));
    pcre2_code_free(static_cast<pcre2_code*>(FCode));
    FMatchData = FContext = FJitStack = FCode = nullptr;
    FGroupCount = 0;
}

// Flags as the UTF-16 adapter sets them, so both find the same matches.
bool TRegExprUtf8::Compile(const QString& pattern, const TRegExprOptions& options)
{
    Free();
    FError = {};
    uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (!options.MatchCase)
        flags |= PCRE2_CASELESS;
    if (!options.Greedy)
        flags |= PCRE2_UNGREEDY;
    if (options.MultiLine)
        flags |= PCRE2_MULTILINE;
    if (options.Extended)
        flags |= PCRE2_EXTENDED;
    const QByteArray utf8 = pattern.toUtf8();
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()), PCRE2_SIZE(utf8.size()), flags,
                                   &code, &offset, nullptr);
    // Report the offset in UTF-16 units, as the pattern was given.
    if (!re)
        offset = PCRE2_SIZE(QString::fromUtf8(utf8.left(qsizetype(offset))).size());
    return Finish(re, code, offset);
}

bool TRegExprUtf8::CompileLiteral(const QString& text, bool matchCase)
{
    Free();
    FError = {};
    // Literal mode takes no UCP flag; in UTF mode caseless matching folds every alphabet anyway.
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_LITERAL;
    if (!matchCase)
        flags |= PCRE2_CASELESS;
    const QByteArray utf8 = text.toUtf8();
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()), PCRE2_SIZE(utf8.size()), flags,
                                   &code, &offset, nullptr);
    return Finish(re, code, offset);
}

bool TRegExprUtf8::Finish(void* code, int errorCode, size_t errorOffset)
{
    auto* re = static_cast<pcre2_code*>(code);
    if (!re) {
        FError = {ErrorText8(errorCode), qsizetype(errorOffset)};
        return false;
    }
    FCode = re;
    pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
    uint32_t groups = 0;
    pcre2_pattern_info(re, PCRE2_INFO_CAPTURECOUNT, &groups);
    FGroupCount = int(groups);
    FMatchData = pcre2_match_data_create_from_pattern(re, nullptr);
    auto* context = pcre2_match_context_create(nullptr);
    FContext = context;
    auto* stack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
    FJitStack = stack;
    pcre2_jit_stack_assign(context, nullptr, stack);
    pcre2_set_match_limit(context, TRegExpr::DefaultMatchLimit);
    pcre2_set_depth_limit(context, TRegExpr::DefaultMatchLimit);
    return true;
}

TRegExprStatus TRegExprUtf8::Exec(const char* subject, qsizetype length, qsizetype start, unsigned flags,
                                  TRegExprMatch& match)
{
    if (!FCode) {
        FError = {QStringLiteral("The regular expression is not compiled"), -1};
        return rsError;
    }
    if (start < 0 || start > length)
        return rsNoMatch;
    uint32_t options = 0;
    if (flags & mfNotEmpty)
        options |= PCRE2_NOTEMPTY;
    if (flags & mfNotEol)
        options |= PCRE2_NOTEOL;
    if (flags & mfAnchored)
        options |= PCRE2_ANCHORED;
    static const char empty[1] = {0};
    auto* data = static_cast<pcre2_match_data*>(FMatchData);
    const int rc = pcre2_match(static_cast<pcre2_code*>(FCode),
                               reinterpret_cast<PCRE2_SPTR>(length ? subject : empty), PCRE2_SIZE(length),
                               PCRE2_SIZE(start), options, data, static_cast<pcre2_match_context*>(FContext));
    return TakeMatchResult(rc, pcre2_get_ovector_pointer(data), FGroupCount, ErrorText8, start, FError, match);
}
