#include "core/search/reg_expr.h"
#include "core/search/reg_expr_result.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <utility>

namespace {

QString ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (n < 0)
        return QStringLiteral("regular expression error %1").arg(code);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), n);
}

} // namespace

void TRegExprError::Raise() const
{
    QString text = Message;
    if (Position >= 0)
        text += QStringLiteral(" (at offset %1)").arg(Position);
    throw ERegExprError(text.toStdString());
}

TRegExpr::TRegExpr() = default;

TRegExpr::~TRegExpr()
{
    Free();
}

TRegExpr::TRegExpr(TRegExpr&& other) noexcept
{
    *this = std::move(other);
}

TRegExpr& TRegExpr::operator=(TRegExpr&& other) noexcept
{
    if (this != &other) {
        Free();
        FPattern = std::move(other.FPattern);
        FError = std::move(other.FError);
        FGroupCount = other.FGroupCount;
        FMatchLimit = other.FMatchLimit;
        FCode = std::exchange(other.FCode, nullptr);
        FMatchData = std::exchange(other.FMatchData, nullptr);
        FContext = std::exchange(other.FContext, nullptr);
        FJitStack = std::exchange(other.FJitStack, nullptr);
    }
    return *this;
}

void TRegExpr::Free()
{
    pcre2_match_data_free(static_cast<pcre2_match_data*>(FMatchData));
    pcre2_match_context_free(static_cast<pcre2_match_context*>(FContext));
    pcre2_jit_stack_free(static_cast<pcre2_jit_stack*>(FJitStack));
    pcre2_code_free(static_cast<pcre2_code*>(FCode));
    FMatchData = FContext = FJitStack = FCode = nullptr;
    FGroupCount = 0;
}

bool TRegExpr::Compile(const QString& pattern, const TRegExprOptions& options)
{
    Free();
    FPattern = pattern;
    FError = {};
    // Documents may hold unpaired surrogates (files decoded leniently, text cut mid-pair):
    // MATCH_INVALID_UTF lets the engine run over them instead of refusing the subject.
    uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (!options.MatchCase)
        flags |= PCRE2_CASELESS;
    if (!options.Greedy)
        flags |= PCRE2_UNGREEDY;
    if (options.MultiLine)
        flags |= PCRE2_MULTILINE;
    if (options.Extended)
        flags |= PCRE2_EXTENDED;
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()), flags,
                                   &code, &offset, nullptr);
    if (!re) {
        FError = {ErrorText(code), qsizetype(offset)};
        return false;
    }
    FCode = re;
    // Without JIT (not built for this CPU) the interpreter gives the same results, only slower.
    pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
    uint32_t groups = 0;
    pcre2_pattern_info(re, PCRE2_INFO_CAPTURECOUNT, &groups);
    FGroupCount = int(groups);
    FMatchData = pcre2_match_data_create_from_pattern(re, nullptr);
    auto* context = pcre2_match_context_create(nullptr);
    FContext = context;
    // The default JIT stack (32 KB) is too small for nested groups over long lines.
    auto* stack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
    FJitStack = stack;
    pcre2_jit_stack_assign(context, nullptr, stack);
    SetMatchLimit(FMatchLimit);
    return true;
}

void TRegExpr::CompileOrRaise(const QString& pattern, const TRegExprOptions& options)
{
    if (!Compile(pattern, options))
        FError.Raise();
}

void TRegExpr::SetMatchLimit(unsigned steps)
{
    FMatchLimit = steps;
    if (auto* context = static_cast<pcre2_match_context*>(FContext)) {
        pcre2_set_match_limit(context, steps);
        pcre2_set_depth_limit(context, steps);
    }
}

TRegExprStatus TRegExpr::Exec(QStringView subject, qsizetype start, unsigned flags, TRegExprMatch& match)
{
    if (!FCode) {
        FError = {QStringLiteral("The regular expression is not compiled"), -1};
        return rsError;
    }
    if (start < 0 || start > subject.size())
        return rsNoMatch;
    uint32_t options = 0;
    if (flags & mfNotEmpty)
        options |= PCRE2_NOTEMPTY;
    if (flags & mfNotEol)
        options |= PCRE2_NOTEOL;
    if (flags & mfAnchored)
        options |= PCRE2_ANCHORED;
    auto* data = static_cast<pcre2_match_data*>(FMatchData);
    // An empty view may have no storage; the engine wants a valid pointer.
    static const char16_t empty[1] = {0};
    const auto* text = subject.isEmpty() ? reinterpret_cast<PCRE2_SPTR>(empty) : reinterpret_cast<PCRE2_SPTR>(subject.utf16());
    const int rc = pcre2_match(static_cast<pcre2_code*>(FCode), text, PCRE2_SIZE(subject.size()), PCRE2_SIZE(start),
                               options, data, static_cast<pcre2_match_context*>(FContext));
    return TakeMatchResult(rc, pcre2_get_ovector_pointer(data), FGroupCount, ErrorText, start, FError, match);
}

bool TRegExpr::DependsOnSubjectEdges(const QString& pattern)
{
    for (const char* construct : {"\\A", "\\z", "\\Z", "\\G", "(?!", "(?<!", "(*"})
        if (pattern.contains(QLatin1String(construct)))
            return true;
    return false;
}

TRegExprError TRegExpr::Check(const QString& pattern, const TRegExprOptions& options)
{
    TRegExpr re;
    re.Compile(pattern, options);
    return re.Error();
}

TReplaceTemplate::TReplaceTemplate(QStringView text, QStringView lineBreak)
{
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            FParts.push_back({std::exchange(literal, QString()), -1, {}});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'\\' && (next == u'n' || next == u'N')) {
            literal += lineBreak;
            ++i;
        } else if (c == u'\\' && (next == u'\\' || next == u'$')) {
            literal += next;
            ++i;
        } else if (c == u'$' && next.isDigit() && next.unicode() < 128) {
            flush();
            FParts.push_back({QString(), next.unicode() - '0', {}});
            ++i;
        } else if (c == u'$' && next == u'{') {
            qsizetype j = i + 2;
            int group = 0;
            while (j < text.size() && text[j].unicode() >= '0' && text[j].unicode() <= '9' && group < 100000)
                group = group * 10 + (text[j++].unicode() - '0');
            if (j < text.size() && text[j] == u'}' && j > i + 2) {
                flush();
                FParts.push_back({QString(), group, {}});
                i = j;
            } else {
                literal += c;
            }
        } else {
            literal += c;
        }
    }
    flush();
    for (TPart& part : FParts)
        part.Utf8 = part.Text.toUtf8();
}

void TReplaceTemplate::AppendUtf8To(QByteArray& out, const char* subject, const TRegExprMatch& match) const
{
    for (const TPart& part : FParts) {
        if (part.Group < 0) {
            out += part.Utf8;
        } else if (size_t(part.Group) < match.Groups.size()) {
            const auto& g = match.Groups[size_t(part.Group)];
            if (g.Start >= 0)
                out.append(subject + g.Start, g.End - g.Start);
        }
    }
}

void TReplaceTemplate::AppendTo(QString& out, QStringView subject, const TRegExprMatch& match) const
{
    for (const TPart& part : FParts) {
        if (part.Group < 0) {
            out += part.Text;
        } else if (size_t(part.Group) < match.Groups.size()) {
            const auto& g = match.Groups[size_t(part.Group)];
            if (g.Start >= 0)
                out += subject.mid(g.Start, g.End - g.Start);
        }
    }
}

QString TReplaceTemplate::Expand(QStringView subject, const TRegExprMatch& match) const
{
    QString out;
    AppendTo(out, subject, match);
    return out;
}

bool TReplaceTemplate::IsConstant() const
{
    for (const TPart& part : FParts)
        if (part.Group >= 0)
            return false;
    return true;
}

TRegExprStatus TakeMatchResult(int rc, const std::size_t* ov, int groupCount, QString (*errorText)(int),
                               qsizetype start, TRegExprError& error, TRegExprMatch& match)
{
    if (rc == PCRE2_ERROR_NOMATCH)
        return rsNoMatch;
    if (rc < 0) {
        QString message = errorText(rc);
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
            rc == PCRE2_ERROR_JIT_STACKLIMIT)
            message = QStringLiteral("The regular expression needs too many steps on this text and was stopped (%1)")
                          .arg(message);
        error = {message, start};
        return rsError;
    }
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
