/*
 * Finds and replaces a search text line by line in a UTF-8 byte buffer without decoding it. A
 * plain text that has a byte memchr can look for is found by memchr plus a compare (NextLiteral);
 * other plain texts and all expressions run through the UTF-8 engine. Find and Replace first pick
 * a candidate position: a literal occurrence, the expression's first match in the rest of the
 * buffer, or simply the next line. TLineScanner then moves forward to that candidate's line and
 * reports its bounds, and MatchInLine matches inside that line alone. The constructor decides once
 * which path applies through FRareIndex, FPerLine and FCanMatch, and FMatch holds the engine's
 * last match for the callers that read it.
 */
#include "core/search/line_matcher.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsAsciiWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiLower(char c)
{
    // Folds only A-Z by adding 32, the ASCII case distance; every other byte, UTF-8 ones included,
    // is returned as it is.
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// How common a byte is in source code and prose: memchr does best on the rarest byte of the
// text, since every false start costs a compare.
int Commonness(unsigned char c)
{
    // Lower numbers mean rarer bytes; RareIndex keeps the byte with the lowest number.
    if (c == ' ' || c == 'e' || c == 't' || c == 'a' || c == 'o' || c == 'i' || c == 'n' || c == 's' || c == 'r')
        return 9;
    if (c >= 'a' && c <= 'z')
        return 7;
    if (c == '\t' || c == '(' || c == ')' || c == ';' || c == ',' || c == '.' || c == '=' || c == '*')
        return 6;
    if (c == '_' || (c >= '0' && c <= '9'))
        return 5;
    if (c >= 'A' && c <= 'Z')
        return 4;
    if (c >= 0x80)
        return 2;
    return 3;
}

// The rarest byte of literal that memchr can look for; with caseless only bytes without case.
int RareIndex(const QByteArray& literal, bool caseless)
{
    // Ties keep the first index because the compare is strict. Example: case-sensitive "foo(x)"
    // rates 7, 9, 9, 6, 7, 6 and gives 3, the "(". Caseless "get_id" skips every letter and gives
    // 3, the "_". The result is -1 when literal is empty or every byte was skipped, which turns
    // the literal search off.
    int best = -1;
    for (int i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        // memchr finds one byte value, so a caseless search may only look for a byte that has no
        // other case; bytes 0x80 and up are skipped as well.
        if (caseless && (IsAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80))
            continue;
        if (best < 0 || Commonness(c) < Commonness(literal[best]))
            best = i;
    }
    return best;
}

bool IsAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length comes from the lead byte, cut short at the text's end and at the first byte that is
// not a continuation (10xxxxxx). A stray byte counts as 1, so callers always move forward.
// Example: E2 82 AC gives 3, while E2 41 gives 1.
qsizetype Utf8CharLength(QByteArrayView text, qsizetype at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    qsizetype n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    n = std::min(n, text.size() - at);
    for (qsizetype i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return i;
    return std::max<qsizetype>(n, 1);
}

// Walks the lines of a text forward: which line holds a position, and where it ends.
class TLineScanner
{
public:
    // FHasCR is decided once for the whole text: with no CR anywhere, every break is a single LF,
    // and Seek and Ends can use std::count, memrchr and memchr instead of a byte loop.
    explicit TLineScanner(QByteArrayView text)
        : FText(text), FHasCR(std::memchr(text.data(), '\r', size_t(text.size())) != nullptr)
    {
    }

    // Moves to the line that holds pos (pos at or after the current line's start).
    void Seek(qsizetype pos)
    {
        const char* data = FText.data();
        if (!FHasCR) {
            const char* from = data + FLineStart;
            const char* to = data + pos;
            // The number of LFs before pos is the number of lines passed; the last of them fixes
            // the new line start.
            const auto breaks = std::count(from, to, '\n');
            if (breaks) {
                FLine += int(breaks);
                const char* last = static_cast<const char*>(memrchr(from, '\n', size_t(to - from)));
                FLineStart = last - data + 1;
            }
            return;
        }
        for (qsizetype i = FLineStart; i < pos; ++i) {
            if (data[i] == '\n') {
                ++FLine;
                FLineStart = i + 1;
            } else if (data[i] == '\r') {
                if (i + 1 < FText.size() && data[i + 1] == '\n') {
                    if (i + 1 == pos)
                        return; // pos is the LF of this line's CR LF
                    ++i;
                }
                ++FLine;
                FLineStart = i + 1;
            }
        }
    }

    int Line() const { return FLine; }
    qsizetype LineStart() const { return FLineStart; }

    // The current line's end (where its break begins) and the end of its break.
    void Ends(qsizetype& lineEnd, qsizetype& breakEnd) const
    {
        // Example on "ab\r\ncd" from line start 0: lineEnd is 2 and breakEnd is 4. A lone CR or LF
        // gives breakEnd lineEnd + 1. A last line without a break gives both as the text size,
        // which Find and Replace read as the end.
        const char* data = FText.data();
        const qsizetype n = FText.size();
        if (!FHasCR) {
            const void* lf = std::memchr(data + FLineStart, '\n', size_t(n - FLineStart));
            lineEnd = lf ? static_cast<const char*>(lf) - data : n;
            breakEnd = lf ? lineEnd + 1 : n;
            return;
        }
        qsizetype i = FLineStart;
        while (i < n && data[i] != '\n' && data[i] != '\r')
            ++i;
        lineEnd = i;
        breakEnd = i == n ? n : (data[i] == '\r' && i + 1 < n && data[i + 1] == '\n') ? i + 2 : i + 1;
    }

private:
    QByteArrayView FText;
    bool FHasCR;
    int FLine = 0;
    qsizetype FLineStart = 0;
};

} // namespace

TLineMatcher::TLineMatcher(const QString& findText, const TFileSearchOptions& options, const QString& replaceWith)
    : FOptions(options), FReplaceText(replaceWith)
{
    // An empty findText leaves FCanMatch false, so Find, Replace and MayMatch do nothing.
    if (findText.isEmpty())
        return;
    if (options.RegEx) {
        TRegExprOptions reOptions;
        reOptions.MatchCase = options.MatchCase;
        reOptions.Greedy = options.Greedy;
        if (!FRegExpr.Compile(findText, reOptions)) {
            FError = FRegExpr.Error();
            return;
        }
        // For such patterns no whole-buffer pass is made, so without a required literal Find and
        // Replace try every line alone.
        FPerLine = TRegExpr::DependsOnSubjectEdges(findText);
        FLiteral = RequiredLiteral(findText);
        FLiteralCaseless = !options.MatchCase;
        // The required literal only picks candidates and serves MayMatch; the match itself is
        // always the engine's. When caseless, the rare byte has to be a digit or "_", otherwise
        // the index is -1.
        FRareIndex = FLiteral.isEmpty() ? -1 : RareIndex(FLiteral, FLiteralCaseless);
        FLiteralAscii = true; // only letters, digits and "_"
        FCanMatch = true;
        return;
    }
    // A plain text that holds a break can never lie inside one line, so FCanMatch stays false.
    if (findText.contains(u'\n') || findText.contains(u'\r'))
        return;
    FLiteral = findText.toUtf8();
    FReplaceUtf8 = replaceWith.toUtf8();
    // Without Match case only ASCII texts are compared byte by byte: other letters fold by the
    // expression engine's Unicode rules.
    FLiteralCaseless = !options.MatchCase;
    // A caseless non-ASCII text keeps FRareIndex at -1 and goes to the engine. So does a caseless
    // text made only of letters, which leaves RareIndex nothing to pick.
    if (options.MatchCase || IsAscii(FLiteral))
        FRareIndex = RareIndex(FLiteral, FLiteralCaseless);
    // The engine is compiled only when the literal search is off.
    if (FRareIndex < 0 && !FRegExpr.CompileLiteral(findText, options.MatchCase)) {
        FError = FRegExpr.Error();
        return;
    }
    FCanMatch = true;
    FLiteralAscii = IsAscii(FLiteral);
}

// Collects runs of ASCII word bytes outside groups and keeps the longest; any other character ends
// a run. "+" ends a run but keeps its last character, which must still occur at least once, while
// "?", "*" and "{" drop it. Example: "foo\d+bar?" gives the runs "foo" and "ba", so the result is
// "foo". A longest run under 3 bytes gives an empty result.
QByteArray TLineMatcher::RequiredLiteral(const QString& pattern)
{
    // Alternatives, quoting, groups with options and escapes that take arguments make the simple
    // reading below wrong: give up on them.
    if (pattern.contains(u'|') || pattern.contains(QLatin1String("\\Q")) || pattern.contains(QLatin1String("(?"))
        || pattern.contains(QLatin1String("(*")))
        return {};
    QByteArray best;
    QByteArray run;
    int depth = 0;
    auto endRun = [&](bool dropLast) {
        if (dropLast && !run.isEmpty())
            run.chop(1);
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\') {
            // An escape ends the run, and the one character after it is skipped as not being a
            // literal byte.
            endRun(false);
            const QChar next = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
            if (QStringView(u"pPxogkNcu").contains(next))
                return {};
            ++i;
            continue;
        }
        if (c == u'[') {
            endRun(false);
            // A class: skip to its closing bracket (a "]" first in the class is a member).
            qsizetype j = i + 1;
            if (j < pattern.size() && pattern[j] == u'^')
                ++j;
            if (j < pattern.size() && pattern[j] == u']')
                ++j;
            while (j < pattern.size() && pattern[j] != u']') {
                if (pattern[j] == u'\\')
                    ++j;
                ++j;
            }
            // A class with no closing bracket gives up.
            if (j >= pattern.size())
                return {};
            i = j;
            continue;
        }
        if (c == u'#')
            break; // a comment in extended syntax
        if (c == u'(') {
            endRun(false);
            ++depth;
            continue;
        }
        if (c == u')') {
            endRun(false);
            --depth;
            continue;
        }
        if (c == u'?' || c == u'*' || c == u'{') {
            endRun(true); // the quantifier may leave the last character out
            continue;
        }
        if (depth == 0 && c.unicode() < 0x80 && IsAsciiWordByte(char(c.unicode()))) {
            run.append(char(c.unicode()));
            continue;
        }
        // A group may be optional or repeated, so nothing inside one is required.
        endRun(false);
    }
    endRun(false);
    // A shorter result comes back empty, which leaves the expression without a literal search.
    return best.size() >= 3 ? best : QByteArray();
}

bool TLineMatcher::MayMatch(QByteArrayView text) const
{
    if (!FCanMatch)
        return false;
    // Without a literal search, or with a non-ASCII literal, nothing can be ruled out, so the
    // answer is true.
    return FRareIndex < 0 || !FLiteralAscii || NextLiteral(text, 0) >= 0;
}

qsizetype TLineMatcher::NextLiteral(QByteArrayView text, qsizetype from) const
{
    // Needs FRareIndex >= 0. memchr looks only where the rare byte can sit in a literal that fits
    // wholly in text, and the whole literal is then compared at the start that position implies.
    // Example: in a 10-byte text, "foo(" has rare index 3, so last is 9, and a "(" found at 5
    // means start 2. When text is shorter than the literal, at already exceeds last.
    const qsizetype length = FLiteral.size();
    const char* data = text.data();
    const char* literal = FLiteral.constData();
    const char rare = literal[FRareIndex];
    qsizetype at = from + FRareIndex;
    const qsizetype last = text.size() - length + FRareIndex; // the last place the rare byte may be
    while (at <= last) {
        const void* found = std::memchr(data + at, rare, size_t(last - at + 1));
        if (!found)
            return -1;
        const qsizetype start = static_cast<const char*>(found) - data - FRareIndex;
        bool equal;
        if (!FLiteralCaseless) {
            equal = std::memcmp(data + start, literal, size_t(length)) == 0;
        } else {
            equal = true;
            for (qsizetype i = 0; i < length && equal; ++i)
                equal = AsciiLower(data[start + i]) == AsciiLower(literal[i]);
        }
        if (equal)
            return start;
        // After a false start the search resumes one byte past the rare byte just found.
        at = start + FRareIndex + 1;
    }
    return -1;
}

bool TLineMatcher::IsWholeWord(QByteArrayView text, qsizetype lineStart, qsizetype breakEnd, qsizetype start,
                               qsizetype end) const
{
    (void)breakEnd;
    // Only ASCII word bytes count as word characters, so a hit beside a non-ASCII letter passes.
    // The byte before is checked only inside the line; the byte after may be a break byte, which
    // is never a word byte.
    if (start > lineStart && IsAsciiWordByte(text[start - 1]))
        return false;
    return end >= text.size() || !IsAsciiWordByte(text[end]);
}

bool TLineMatcher::MatchInLine(QByteArrayView text, qsizetype lineStart, qsizetype lineEnd, qsizetype breakEnd,
                               qsizetype from, qsizetype& start, qsizetype& end)
{
    if (!FOptions.RegEx) {
        // Plain text never holds a break: its occurrences lie inside the line.
        const QByteArrayView line = text.first(lineEnd);
        // The view ends at lineEnd, so neither memchr nor the engine can find an occurrence that
        // runs into the next line, while offsets stay those of the whole text.
        while (from < lineEnd) {
            if (FRareIndex >= 0) {
                start = NextLiteral(line, from);
                if (start < 0)
                    return false;
                end = start + FLiteral.size();
            } else {
                if (FRegExpr.Exec(line.data(), line.size(), from, 0, FMatch) != rsMatch) {
                    FFailed = FRegExpr.Error().IsError();
                    return false;
                }
                start = FMatch.Start();
                end = FMatch.End();
                // An empty engine match is not a hit.
                if (end == start)
                    return false;
            }
            if (!FOptions.WholeWords || IsWholeWord(text, lineStart, breakEnd, start, end))
                return true;
            // A hit that fails the whole-word rule is passed over by one UTF-8 character, so
            // occurrences that overlap it are still tried.
            from = start + Utf8CharLength(text, start);
        }
        return false;
    }
    // An expression gets the line with its break as its subject, so a match may end inside the
    // break; engine offsets are relative to lineStart.
    const char* subject = text.data() + lineStart;
    const qsizetype length = breakEnd - lineStart;
    // When a break follows the line, the subject's end is not a line end, so "$" can match only
    // before the break, not after it.
    const unsigned flags = breakEnd > lineEnd ? mfNotEol : mfNone;
    const TRegExprStatus status = FRegExpr.Exec(subject, length, from - lineStart, flags, FMatch);
    if (status == rsError) {
        FError = FRegExpr.Error();
        FFailed = true;
        return false;
    }
    // A match that starts inside the break does not belong to this line.
    if (status != rsMatch || FMatch.Start() > lineEnd - lineStart)
        return false;
    start = lineStart + FMatch.Start();
    end = lineStart + FMatch.End();
    return true;
}

bool TLineMatcher::Find(QByteArrayView text, std::vector<TLineHit>& hits, const std::atomic_bool* cancel)
{
    // A search that cannot match ends at once with success and no hits.
    if (!FCanMatch)
        return true;
    FFailed = false;
    TLineScanner lines(text);
    const qsizetype n = text.size();
    qsizetype pos = 0;
    unsigned steps = 0;
    while (pos <= n) {
        // The flag is read only once every 1024 rounds.
        if (cancel && (++steps & 1023) == 0 && cancel->load(std::memory_order_relaxed))
            return false;
        // A place where a hit may start: the text's own occurrence, the expression's required
        // literal, or its first match in the rest of the buffer; its line is then matched alone.
        qsizetype candidate = pos;
        if (FRareIndex >= 0) {
            candidate = NextLiteral(text, pos);
        } else if (!FPerLine) {
            const TRegExprStatus status = FRegExpr.Exec(text.data(), n, pos, 0, FMatch);
            if (status == rsError) {
                FError = FRegExpr.Error();
                return false;
            }
            candidate = status == rsMatch ? FMatch.Start() : -1;
        }
        if (candidate < 0)
            break;
        // Candidates only grow from round to round, which Seek needs.
        lines.Seek(candidate);
        qsizetype lineEnd, breakEnd;
        lines.Ends(lineEnd, breakEnd);
        const qsizetype lineStart = lines.LineStart();
        qsizetype start, end;
        // An expression is matched from the line start because its match may begin before a
        // literal candidate on the same line; plain text starts at the occurrence already found.
        const qsizetype from = FOptions.RegEx ? lineStart : candidate;
        if (MatchInLine(text, lineStart, lineEnd, breakEnd, from, start, end))
            hits.push_back({lines.Line(), lineStart, lineEnd, start, end});
        else if (FFailed)
            return false;
        // A final line break ends the last line: no empty line after it is searched.
        if (breakEnd == lineEnd || breakEnd == n)
            break;
        // The next round starts at the next line, so each line gives at most one hit.
        pos = breakEnd;
    }
    return true;
}

bool TLineMatcher::Replace(QByteArrayView text, QByteArray& out, std::vector<TLineHit>& hits,
                           const QByteArray& lineBreak, const std::atomic_bool* cancel)
{
    // Unlike Find, the inner loop takes every hit of a line and builds out as it goes: the bytes
    // from copied up to each hit, then that hit's replacement. The expression template is rebuilt
    // on every call so that "\n" becomes this lineBreak.
    out.clear();
    FReplacements.clear();
    if (!FCanMatch)
        return true;
    FFailed = false;
    if (FOptions.RegEx)
        FTemplate = TReplaceTemplate(FReplaceText, QString::fromUtf8(lineBreak));
    TLineScanner lines(text);
    const qsizetype n = text.size();
    qsizetype pos = 0;
    qsizetype copied = 0;
    unsigned steps = 0;
    QByteArray replacement;
    const size_t hitsBefore = hits.size();
    while (pos <= n) {
        // When cancel is seen the loop stops; the hits so far are kept and the rest of the text is
        // copied after them.
        if (cancel && (++steps & 1023) == 0 && cancel->load(std::memory_order_relaxed))
            break;
        qsizetype candidate = pos;
        if (FRareIndex >= 0) {
            candidate = NextLiteral(text, pos);
        } else if (!FPerLine) {
            const TRegExprStatus status = FRegExpr.Exec(text.data(), n, pos, 0, FMatch);
            if (status == rsError) {
                FError = FRegExpr.Error();
                FFailed = true;
                break;
            }
            candidate = status == rsMatch ? FMatch.Start() : -1;
        }
        if (candidate < 0)
            break;
        lines.Seek(candidate);
        qsizetype lineEnd, breakEnd;
        lines.Ends(lineEnd, breakEnd);
        const qsizetype lineStart = lines.LineStart();
        qsizetype from = FOptions.RegEx ? lineStart : candidate;
        qsizetype start, end;
        while (from <= lineEnd && MatchInLine(text, lineStart, lineEnd, breakEnd, from, start, end)) {
            hits.push_back({lines.Line(), lineStart, lineEnd, start, end});
            replacement.clear();
            if (FOptions.RegEx)
                FTemplate.AppendUtf8To(replacement, text.data() + lineStart, FMatch);
            else
                replacement = FReplaceUtf8;
            out.append(text.sliced(copied, start - copied));
            out.append(replacement);
            FReplacements.push_back(replacement);
            copied = end;
            // An empty match is replaced too; the search then goes on one character further.
            from = end > start ? end : (start < n ? start + Utf8CharLength(text, start) : n + 1);
        }
        if (FFailed || breakEnd == lineEnd || breakEnd == n)
            break;
        pos = breakEnd;
    }
    // With no new hit, out is left empty so callers can tell that nothing changed.
    if (hits.size() == hitsBefore) {
        out.clear();
        return !FFailed;
    }
    out.append(text.sliced(copied));
    return !FFailed;
}
