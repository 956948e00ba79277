/*
 * Implements the UTF-16 regular-expression adapter and the replacement template over PCRE2.
 * TRegExpr keeps one compiled pattern in FCode, which the reg_expr_pcre.h helpers build and free
 * with the cu16 selector. Exec turns match flags into PCRE2 options, runs pcre2_match and passes
 * the result to TakeMatchResult. TReplaceTemplate parses its text once into literal and group
 * parts, which AppendTo and AppendUtf8To expand for each match.
 */
#include "core/search/reg_expr.h"
#include "core/search/reg_expr_pcre.h"

// Must come before pcre2.h: it selects the 16-bit library functions, which fit QString's UTF-16.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <utility>

void TRegExprError::Raise() const
{
    QString text = Message;
    // The offset is added only when it is known, that is, not -1.
    if (Position >= 0)
        text += QStringLiteral(" (at offset %1)").arg(Position);
    throw ERegExprError(text.toStdString());
}

TRegExpr::TRegExpr() = default;

TRegExpr::~TRegExpr()
{
    FreePcre(cu16, FCode);
}

// Starts from the members' defaults, so the assignment has only an empty FCode of its own to free.
TRegExpr::TRegExpr(TRegExpr&& other) noexcept
{
    *this = std::move(other);
}

TRegExpr& TRegExpr::operator=(TRegExpr&& other) noexcept
{
    if (this != &other) {
        // This object's own compiled pattern is freed first; std::exchange then leaves other's
        // FCode empty so that the code has one owner.
        FreePcre(cu16, FCode);
        FPattern = std::move(other.FPattern);
        FError = std::move(other.FError);
        FMatchLimit = other.FMatchLimit;
        FCode = std::exchange(other.FCode, {});
    }
    return *this;
}

bool TRegExpr::Compile(const QString& pattern, const TRegExprOptions& options)
{
    FPattern = pattern;
    return CompilePcre(cu16, pattern, options, false, FMatchLimit, FCode, FError);
}

void TRegExpr::CompileOrRaise(const QString& pattern, const TRegExprOptions& options)
{
    if (!Compile(pattern, options))
        FError.Raise();
}

void TRegExpr::SetMatchLimit(unsigned steps)
{
    // The limit is kept for later compiles, which pass FMatchLimit to CompilePcre, and is also
    // given to the code compiled now.
    FMatchLimit = steps;
    SetPcreMatchLimit(cu16, FCode, steps);
}

TRegExprStatus TRegExpr::Exec(QStringView subject, qsizetype start, unsigned flags, TRegExprMatch& match)
{
    if (!FCode.Code) {
        FError = {QStringLiteral("The regular expression is not compiled"), -1};
        return rsError;
    }
    // A start outside the subject counts as no match rather than an error; start equal to the size
    // is allowed so that an empty match at the end can be found.
    if (start < 0 || start > subject.size())
        return rsNoMatch;
    uint32_t options = 0;
    if (flags & mfNotEmpty)
        options |= PCRE2_NOTEMPTY;
    if (flags & mfNotEol)
        options |= PCRE2_NOTEOL;
    if (flags & mfAnchored)
        options |= PCRE2_ANCHORED;
    auto* data = static_cast<pcre2_match_data*>(FCode.MatchData);
    // An empty view may have no storage; the engine wants a valid pointer.
    static const char16_t empty[1] = {0};
    const auto* text = subject.isEmpty() ? reinterpret_cast<PCRE2_SPTR>(empty) : reinterpret_cast<PCRE2_SPTR>(subject.utf16());
    const int rc = pcre2_match(static_cast<pcre2_code*>(FCode.Code), text, PCRE2_SIZE(subject.size()),
                               PCRE2_SIZE(start), options, data, static_cast<pcre2_match_context*>(FCode.Context));
    return TakeMatchResult(rc, pcre2_get_ovector_pointer(data), FCode.GroupCount, start, FError, match);
}

bool TRegExpr::DependsOnSubjectEdges(const QString& pattern)
{
    // A plain substring test on the pattern text, with no parsing of it.
    for (const char* construct : {"\\A", "\\z", "\\Z", "\\G", "(?!", "(?<!", "(*"})
        if (pattern.contains(QLatin1String(construct)))
            return true;
    return false;
}

TRegExprError TRegExpr::Check(const QString& pattern, const TRegExprOptions& options)
{
    // Compiles into a temporary, so no caller's object is changed.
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
            // Once the number reaches 100000 no more digits are read; a longer number then fails
            // the "}" test and stays literal text.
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
    // subject must be the pointer the match offsets were taken from; a group the expression lacks,
    // or one that did not take part, adds nothing.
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
