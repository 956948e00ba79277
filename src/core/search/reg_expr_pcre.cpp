/*
 * Wraps PCRE2 for both code-unit widths behind one set of plain functions, so the UTF-8 and UTF-16
 * adapters share compiling, freeing, limits and result handling. TPcre<Units> maps each library
 * call to its 8- or 16-bit name, the templates in the unnamed namespace are written once against
 * it, and the exported functions pick the instantiation from units at run time. A TRegExprCode
 * keeps the compiled code, match data, match context and JIT stack as untyped pointers, so every
 * call on one code must pass the same units its casts assume. The adapters run the match
 * themselves and hand rc and the offsets to TakeMatchResult.
 */
#include "core/search/reg_expr_pcre.h"

// Both widths' functions, by their suffixed names.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>


namespace {

// Declared only: the two specialisations below are the whole mapping, so any other width fails to
// compile.
template <TCodeUnits Units>
struct TPcre;

template <>
struct TPcre<cu8> {
    using Code = pcre2_code_8;
    using MatchData = pcre2_match_data_8;
    using Context = pcre2_match_context_8;
    using JitStack = pcre2_jit_stack_8;
    static Code* Compile(const QString& pattern, uint32_t flags, int* error, PCRE2_SIZE* offset)
    {
        // The library reports the error offset in bytes of this buffer. E.g. a pattern of 'ä' plus
        // one ASCII character with an offset of 3 bytes: the 3-byte prefix decodes to 2 UTF-16
        // units, so 2 is reported.
        const QByteArray utf8 = pattern.toUtf8();
        Code* re = pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(utf8.constData()), PCRE2_SIZE(utf8.size()), flags,
                                   error, offset, nullptr);
        // Report the offset in UTF-16 units, as the pattern was given.
        if (!re)
            *offset = PCRE2_SIZE(QString::fromUtf8(utf8.left(qsizetype(*offset))).size());
        return re;
    }
    static constexpr auto JitCompile = pcre2_jit_compile_8;
    static constexpr auto PatternInfo = pcre2_pattern_info_8;
    static constexpr auto CreateMatchData = pcre2_match_data_create_from_pattern_8;
    static constexpr auto CreateContext = pcre2_match_context_create_8;
    static constexpr auto CreateJitStack = pcre2_jit_stack_create_8;
    static constexpr auto AssignJitStack = pcre2_jit_stack_assign_8;
    static constexpr auto SetMatchLimit = pcre2_set_match_limit_8;
    static constexpr auto SetDepthLimit = pcre2_set_depth_limit_8;
    static constexpr auto FreeMatchData = pcre2_match_data_free_8;
    static constexpr auto FreeContext = pcre2_match_context_free_8;
    static constexpr auto FreeJitStack = pcre2_jit_stack_free_8;
    static constexpr auto FreeCode = pcre2_code_free_8;
};

template <>
struct TPcre<cu16> {
    using Code = pcre2_code_16;
    using MatchData = pcre2_match_data_16;
    using Context = pcre2_match_context_16;
    using JitStack = pcre2_jit_stack_16;
    // The QString's UTF-16 units go to the library as they are, so its error offset is already in
    // UTF-16 units.
    static Code* Compile(const QString& pattern, uint32_t flags, int* error, PCRE2_SIZE* offset)
    {
        return pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), PCRE2_SIZE(pattern.size()), flags,
                                error, offset, nullptr);
    }
    static constexpr auto JitCompile = pcre2_jit_compile_16;
    static constexpr auto PatternInfo = pcre2_pattern_info_16;
    static constexpr auto CreateMatchData = pcre2_match_data_create_from_pattern_16;
    static constexpr auto CreateContext = pcre2_match_context_create_16;
    static constexpr auto CreateJitStack = pcre2_jit_stack_create_16;
    static constexpr auto AssignJitStack = pcre2_jit_stack_assign_16;
    static constexpr auto SetMatchLimit = pcre2_set_match_limit_16;
    static constexpr auto SetDepthLimit = pcre2_set_depth_limit_16;
    static constexpr auto FreeMatchData = pcre2_match_data_free_16;
    static constexpr auto FreeContext = pcre2_match_context_free_16;
    static constexpr auto FreeJitStack = pcre2_jit_stack_free_16;
    static constexpr auto FreeCode = pcre2_code_free_16;
};

// UTF mode is always on, and caseless unless MatchCase; for an expression UCP is added, and Greedy
// false sets UNGREEDY, which inverts every quantifier's default.
uint32_t CompileFlags(const TRegExprOptions& options, bool literal)
{
    // Documents may hold unpaired surrogates (files decoded leniently, text cut mid-pair) and
    // buffers stray bytes: MATCH_INVALID_UTF lets the engine run over them instead of refusing
    // the subject.
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (!options.MatchCase)
        flags |= PCRE2_CASELESS;
    // Literal mode takes none of the others; in UTF mode caseless matching folds every alphabet
    // without UCP anyway.
    if (literal)
        return flags | PCRE2_LITERAL;
    flags |= PCRE2_UCP;
    if (!options.Greedy)
        flags |= PCRE2_UNGREEDY;
    if (options.MultiLine)
        flags |= PCRE2_MULTILINE;
    if (options.Extended)
        flags |= PCRE2_EXTENDED;
    return flags;
}

// Releases all four library objects and resets code, leaving a null Code that Exec reports as not
// compiled and a null Context that SetLimit skips.
template <TCodeUnits Units>
void Free(TRegExprCode& code)
{
    using P = TPcre<Units>;
    P::FreeMatchData(static_cast<typename P::MatchData*>(code.MatchData));
    P::FreeContext(static_cast<typename P::Context*>(code.Context));
    P::FreeJitStack(static_cast<typename P::JitStack*>(code.JitStack));
    P::FreeCode(static_cast<typename P::Code*>(code.Code));
    code = {};
}

// One number bounds both the steps and the nesting of a match; it lives in the context, so every
// later match with this code keeps it.
template <TCodeUnits Units>
void SetLimit(TRegExprCode& code, unsigned steps)
{
    using P = TPcre<Units>;
    if (auto* context = static_cast<typename P::Context*>(code.Context)) {
        P::SetMatchLimit(context, steps);
        P::SetDepthLimit(context, steps);
    }
}

template <TCodeUnits Units>
bool Compile(const QString& pattern, const TRegExprOptions& options, bool literal, unsigned matchLimit,
             TRegExprCode& code, TRegExprError& error)
{
    using P = TPcre<Units>;
    // Release first, so that a failed compile leaves code empty rather than holding the previous
    // pattern.
    Free<Units>(code);
    error = {};
    int errorCode = 0;
    PCRE2_SIZE offset = 0;
    typename P::Code* re = P::Compile(pattern, CompileFlags(options, literal), &errorCode, &offset);
    if (!re) {
        error = {PcreErrorText(errorCode), qsizetype(offset)};
        return false;
    }
    code.Code = re;
    // Without JIT (not built for this CPU) the interpreter gives the same results, only slower.
    P::JitCompile(re, PCRE2_JIT_COMPLETE);
    // The capture count sizes the groups TakeMatchResult fills: a pattern with 2 groups gives 3
    // offset pairs, pair 0 being the whole match.
    uint32_t groups = 0;
    P::PatternInfo(re, PCRE2_INFO_CAPTURECOUNT, &groups);
    code.GroupCount = int(groups);
    // Sized from the pattern and reused by every match with this code, so each result must be
    // taken before the next match.
    code.MatchData = P::CreateMatchData(re, nullptr);
    auto* context = P::CreateContext(nullptr);
    code.Context = context;
    // The default JIT stack (32 KB) is too small for nested groups over long lines.
    auto* stack = P::CreateJitStack(32 * 1024, 8 * 1024 * 1024, nullptr);
    code.JitStack = stack;
    // The stack, growing from 32 KB up to 8 MB, is bound to the context, so only matches that pass
    // this context use it.
    P::AssignJitStack(context, nullptr, stack);
    SetLimit<Units>(code, matchLimit);
    return true;
}

} // namespace

// Any units other than cu8 take the 16-bit path; FreePcre and SetPcreMatchLimit choose the same
// way.
bool CompilePcre(TCodeUnits units, const QString& pattern, const TRegExprOptions& options, bool literal,
                 unsigned matchLimit, TRegExprCode& code, TRegExprError& error)
{
    return units == cu8 ? Compile<cu8>(pattern, options, literal, matchLimit, code, error)
                        : Compile<cu16>(pattern, options, literal, matchLimit, code, error);
}

void FreePcre(TCodeUnits units, TRegExprCode& code)
{
    units == cu8 ? Free<cu8>(code) : Free<cu16>(code);
}

void SetPcreMatchLimit(TCodeUnits units, TRegExprCode& code, unsigned steps)
{
    units == cu8 ? SetLimit<cu8>(code, steps) : SetLimit<cu16>(code, steps);
}

QString PcreErrorText(int errorCode)
{
    // Read through the 8-bit call for both widths, as the codes are shared; a negative n from the
    // library gives the numbered text instead.
    PCRE2_UCHAR8 buffer[256];
    const int n = pcre2_get_error_message_8(errorCode, buffer, sizeof buffer);
    if (n < 0)
        return QStringLiteral("regular expression error %1").arg(errorCode);
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer), n);
}

// NOMATCH gives rsNoMatch; any other negative rc gives rsError with the library's message,
// extended for the limit errors and placed at start. A positive rc is the count of leading pairs
// that were set.
TRegExprStatus TakeMatchResult(int rc, const std::size_t* ov, int groupCount, qsizetype start, TRegExprError& error,
                               TRegExprMatch& match)
{
    if (rc == PCRE2_ERROR_NOMATCH)
        return rsNoMatch;
    if (rc < 0) {
        QString message = PcreErrorText(rc);
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
            rc == PCRE2_ERROR_JIT_STACKLIMIT)
            message = QStringLiteral("The regular expression needs too many steps on this text and was stopped (%1)")
                          .arg(message);
        error = {message, start};
        return rsError;
    }
    // Every slot is rewritten, so no group survives from an earlier call. E.g. (a)|(b) matching
    // 'b': groupCount 2 and rc 3, pair 1 is unset and gives an empty group 1, pair 2 gives group
    // 2.
    const int pairs = groupCount + 1;
    match.Groups.resize(size_t(pairs));
    for (int i = 0; i < pairs; ++i) {
        // Groups beyond rc did not take part; their slots may hold stale values.
        if (i < rc && ov[2 * i] != PCRE2_UNSET)
            match.Groups[size_t(i)] = {qsizetype(ov[2 * i]), qsizetype(ov[2 * i + 1])};
        else
            match.Groups[size_t(i)] = {};
    }
    return rsMatch;
}
