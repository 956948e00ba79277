// TLineMatcher: the matcher of searches in files and in whole documents, over UTF-8 bytes where
// they lie. Lines end at CR, LF or CR LF; a match never spans lines (it may end with its line's
// break). Finding gives the first hit of every line; replacing replaces every hit of every line.
// Plain texts go through a literal search (memchr on a rare byte, then a compare) and expressions
// through the one regular-expression adapter (PCRE2 JIT over the whole buffer, each candidate line
// then matched alone). It reads no files, decodes nothing and is not thread-safe: one per thread.
#pragma once

#include "core/search/reg_expr.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <vector>

struct TFileSearchOptions {
    bool MatchCase = false;
    bool WholeWords = false; // plain text only: no ASCII letter, digit or "_" on either side
    bool RegEx = false;
    bool Greedy = false;     // "GreedyRE" of the document search
};

// One hit in a UTF-8 text, in bytes of the text. Line is 0-based.
struct TLineHit {
    int Line = 0;
    qsizetype LineStart = 0;
    qsizetype LineEnd = 0;   // where the line's break begins (or the text ends)
    qsizetype Start = 0;
    qsizetype End = 0;       // may reach into the line's break
};

class TLineMatcher
{
public:
    // Compiles the search once; check Error(). replaceWith is used by Replace: for expressions
    // "$0"-"$9" and "\n" (as lineBreak) are expanded as in the document search, plain text is
    // inserted as it is.
    TLineMatcher(const QString& findText, const TFileSearchOptions& options, const QString& replaceWith = {});
    TLineMatcher(const TLineMatcher&) = delete;
    TLineMatcher& operator=(const TLineMatcher&) = delete;

    const TRegExprError& Error() const { return FError; }
    // False when nothing can be found: a compile error, an empty text, a plain text with a break.
    bool CanMatch() const { return FCanMatch; }
    bool IsRegEx() const { return FOptions.RegEx; }
    // False when text cannot hold a hit in any single-byte or UTF-8 reading of its bytes: the
    // search has an ASCII literal every hit holds and text does not hold it. A quick look that
    // spares most files of a tree their decoding.
    bool MayMatch(QByteArrayView text) const;

    // Appends the first hit of every line of text to hits, in order. Returns false when the
    // expression hit an engine limit (Error() says so; the hits before stay) or when cancel was
    // set (checked now and then).
    bool Find(QByteArrayView text, std::vector<TLineHit>& hits, const std::atomic_bool* cancel = nullptr);
    // Replaces every hit of every line: out gets the whole new text (left empty when nothing was
    // replaced), hits every hit in the old text. Bytes outside the hits are copied unchanged.
    // lineBreak is what "\n" in an expression's replacement becomes.
    bool Replace(QByteArrayView text, QByteArray& out, std::vector<TLineHit>& hits, const QByteArray& lineBreak,
                 const std::atomic_bool* cancel = nullptr);

    // The replacement of the hits Replace gave last, in the same order (UTF-8).
    const std::vector<QByteArray>& Replacements() const { return FReplacements; }

    // The literal every match of an expression must hold (letters, digits and "_"), or empty when
    // the pattern is not simple enough to tell.
    static QByteArray RequiredLiteral(const QString& pattern);

private:
    // The next occurrence of the plain text, or of the expression's required literal, at or after
    // from; -1 when none.
    qsizetype NextLiteral(QByteArrayView text, qsizetype from) const;
    // The first match inside one line (subject: the line with its break) at or after from, with
    // the whole-word rule for plain text. False when none; FFailed is set on an engine error.
    bool MatchInLine(QByteArrayView text, qsizetype lineStart, qsizetype lineEnd, qsizetype breakEnd, qsizetype from,
                     qsizetype& start, qsizetype& end);
    bool IsWholeWord(QByteArrayView text, qsizetype lineStart, qsizetype breakEnd, qsizetype start, qsizetype end) const;

    TFileSearchOptions FOptions;
    TRegExprError FError;
    TRegExprUtf8 FRegExpr;   // expressions, and plain text without Match case
    TRegExprMatch FMatch;
    TReplaceTemplate FTemplate;
    QByteArray FLiteral;     // the plain text in UTF-8, or the expression's required literal
    QByteArray FReplaceUtf8;
    QString FReplaceText;
    int FRareIndex = -1;     // the byte of FLiteral memchr looks for; -1: no literal search
    bool FLiteralCaseless = false;
    bool FLiteralAscii = false;
    bool FCanMatch = false;
    bool FPerLine = false;   // the expression depends on its subject's edges: every line alone
    bool FFailed = false;
    std::vector<QByteArray> FReplacements;
};
