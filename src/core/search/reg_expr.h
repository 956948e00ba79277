// TRegExpr: the program's one regular-expression adapter, over PCRE2 (UTF-16, JIT-compiled).
// Every search, replace and highlight that takes a user's expression goes through it.
// It does not search documents (TDocSearcher does), and it is not thread-safe: one object per thread.
#pragma once

#include "core/search/reg_expr_error.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// How an expression is compiled. The defaults are those of the Find window: multi-line and
// extended syntax on, lazy quantifiers unless "GreedyRE" is set, case ignored unless Match case.
struct TRegExprOptions {
    bool MatchCase = false;
    bool Greedy = false;    // false: "a+" takes as little as it can; "a+?" then means greedy
    bool MultiLine = true;  // "^" and "$" also match at line starts and ends inside the subject
    bool Extended = true;   // white space in the pattern is ignored, "#" starts a comment
};

// A failure as a value: an empty Message means no error. Position is the offset in the pattern
// (compile errors) or in the subject where the failing match started, -1 when unknown.
struct TRegExprError {
    QString Message;
    qsizetype Position = -1;
    bool IsError() const { return !Message.isEmpty(); }
    // The error as the exception the application-wide handler shows.
    [[noreturn]] void Raise() const;
};

// The groups of one match as offsets into the subject; an unset group has Start == -1.
struct TRegExprMatch {
    struct TGroup {
        qsizetype Start = -1;
        qsizetype End = -1;
    };
    std::vector<TGroup> Groups; // [0] is the whole match
    qsizetype Start() const { return Groups[0].Start; }
    qsizetype End() const { return Groups[0].End; }
    qsizetype Length() const { return Groups[0].End - Groups[0].Start; }
};

enum TRegExprMatchFlag : unsigned {
    mfNone = 0,
    mfNotEmpty = 1,  // an empty match does not count; the engine looks on for a longer one
    mfNotEol = 2,    // the subject's end is not a line end ("$" does not match there)
    mfAnchored = 4,  // the match must start at the start offset
};

enum TRegExprStatus { rsMatch, rsNoMatch, rsError };

// What the library made of one compiled pattern, opaque outside the adapters (reg_expr_pcre.h
// makes and frees it); empty before a successful compile.
struct TRegExprCode {
    void* Code = nullptr;
    void* MatchData = nullptr;
    void* Context = nullptr; // the step limits and the JIT stack
    void* JitStack = nullptr;
    int GroupCount = 0;
};

class TRegExpr
{
public:
    // Steps one match may take before it gives up with an error, so that an expression with
    // catastrophic backtracking ends instead of hanging.
    static constexpr unsigned DefaultMatchLimit = 10'000'000;

    TRegExpr();
    ~TRegExpr();
    TRegExpr(TRegExpr&&) noexcept;
    TRegExpr& operator=(TRegExpr&&) noexcept;

    // Compiles the pattern; on failure returns false and Error() says why and where.
    // An empty pattern compiles and matches only empty strings.
    bool Compile(const QString& pattern, const TRegExprOptions& options = {});
    // As Compile, raising ERegExprError on failure.
    void CompileOrRaise(const QString& pattern, const TRegExprOptions& options = {});
    bool IsValid() const { return FCode.Code != nullptr; }
    const TRegExprError& Error() const { return FError; }
    const QString& Pattern() const { return FPattern; }
    int GroupCount() const { return FCode.GroupCount; }
    void SetMatchLimit(unsigned steps);

    // Looks for the first match in subject at or after start. rsError means the match limit or
    // another engine limit was reached: Error() then holds the message and the start offset.
    // Subjects may hold unpaired surrogates; they match only "." and negated classes.
    TRegExprStatus Exec(QStringView subject, qsizetype start, unsigned flags, TRegExprMatch& match);

    // Calls found(match) for every non-empty match of subject, left to right, until found returns
    // false. Returns rsError when the engine stopped at a limit (Error() says where), else rsMatch
    // or rsNoMatch as anything was found.
    template <class F>
    TRegExprStatus ForEachMatch(QStringView subject, F&& found)
    {
        TRegExprMatch match;
        TRegExprStatus result = rsNoMatch;
        for (qsizetype at = 0;;) {
            const TRegExprStatus status = Exec(subject, at, mfNotEmpty, match);
            if (status != rsMatch)
                return status == rsError ? rsError : result;
            result = rsMatch;
            if (!found(static_cast<const TRegExprMatch&>(match)))
                return result;
            at = match.End();
        }
    }
    // Whether the pattern holds a construct whose meaning depends on where the subject begins or
    // ends (\A, \z, \Z, \G, negative lookaround, verbs). Without one, a match inside a line is
    // also a match at the same place in a whole buffer that holds the line.
    static bool DependsOnSubjectEdges(const QString& pattern);
    // The compile error of pattern under options, or an empty error.
    static TRegExprError Check(const QString& pattern, const TRegExprOptions& options = {});

private:
    QString FPattern;
    TRegExprError FError;
    unsigned FMatchLimit = DefaultMatchLimit;
    TRegExprCode FCode; // for UTF-16 subjects
};

// The same engine over UTF-8 bytes, for whole buffers and files that are searched without
// decoding them. Offsets are bytes; invalid UTF-8 is matched as the UTF-16 one matches unpaired
// surrogates.
class TRegExprUtf8
{
public:
    TRegExprUtf8();
    ~TRegExprUtf8();
    TRegExprUtf8(const TRegExprUtf8&) = delete;
    TRegExprUtf8& operator=(const TRegExprUtf8&) = delete;

    // As TRegExpr::Compile; the error offset is in UTF-16 units of pattern.
    bool Compile(const QString& pattern, const TRegExprOptions& options = {});
    // Compiles text to be found as it is (no pattern syntax).
    bool CompileLiteral(const QString& text, bool matchCase);
    bool IsValid() const { return FCode.Code != nullptr; }
    const TRegExprError& Error() const { return FError; }
    int GroupCount() const { return FCode.GroupCount; }
    TRegExprStatus Exec(const char* subject, qsizetype length, qsizetype start, unsigned flags, TRegExprMatch& match);

private:
    TRegExprError FError;
    TRegExprCode FCode; // for UTF-8 subjects
};

// A replacement text with "$0" (the whole match) to "$9" (groups), "${nn}" for higher groups,
// "\n" (either case) for a line break, "\\" for a backslash and "\$" for a dollar sign; every other
// character is taken as it is. A group that did not take part, or that the expression does not
// have, expands to nothing. Parsed once, expanded for every match.
class TReplaceTemplate
{
public:
    TReplaceTemplate() = default;
    explicit TReplaceTemplate(QStringView text, QStringView lineBreak = u"\r\n");
    // Appends the expansion for match (whose offsets refer to subject) to out.
    void AppendTo(QString& out, QStringView subject, const TRegExprMatch& match) const;
    QString Expand(QStringView subject, const TRegExprMatch& match) const;
    // The same over a UTF-8 subject (match offsets in bytes).
    void AppendUtf8To(QByteArray& out, const char* subject, const TRegExprMatch& match) const;
    // True when the template refers to no group: its expansion is the same for every match.
    bool IsConstant() const;

private:
    struct TPart {
        QString Text; // literal text, or empty for a group
        int Group = -1;
        QByteArray Utf8; // Text in UTF-8
    };
    std::vector<TPart> FParts;
};
