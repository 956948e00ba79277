#include "core/search/utf8_replace.h"

#include "core/files/text_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype ProgressBytes = 1 << 20;

// The length of the UTF-8 sequence a lead byte starts (1 for a byte that starts none).
int SequenceLength(uchar lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The code point of the sequence at pos of a valid UTF-8 text; 0 at the end.
char32_t CodePointAt(const char* text, qsizetype size, qsizetype pos)
{
    if (pos >= size)
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(text + pos);
    const int n = int(std::min<qsizetype>(SequenceLength(p[0]), size - pos));
    if (n == 1)
        return p[0];
    char32_t c = p[0] & (0x7F >> n);
    for (int i = 1; i < n; ++i)
        c = (c << 6) | (p[i] & 0x3F);
    return c;
}

// The code point that ends right before pos; 0 at the start.
char32_t CodePointBefore(const char* text, qsizetype pos)
{
    qsizetype start = pos - 1;
    while (start > 0 && pos - start < 4 && (uchar(text[start]) & 0xC0) == 0x80)
        --start;
    return start < 0 ? 0 : CodePointAt(text, pos, start);
}

class TUtf8Replacer
{
public:
    // With hits, out receives only the replacements and hits where they go; without, out
    // receives the whole new text.
    TUtf8Replacer(QByteArrayView text, QByteArray& out, std::vector<TUtf8Hit>* hits, TRegExprUtf8& re,
                  const TReplaceTemplate& tmpl, const std::function<bool(int, int)>& progress)
        : FData(text.data()), FSize(text.size()), FOut(out), FHits(hits), FRe(re), FTemplate(tmpl), FProgress(progress)
    {
    }
    // Only hits with no word character on either side count (whole-word plain searches).
    bool WholeWords = false;

    TReplaceResult Run(bool lineByLine)
    {
        qsizetype pos = 0;
        qsizetype nextProgress = ProgressBytes;
        while (pos <= FSize && !FStopped) {
            if (pos >= nextProgress) {
                nextProgress = pos + ProgressBytes;
                if (!Progress(pos))
                    break;
            }
            qsizetype lineStart = pos;
            if (!lineByLine) {
                const TRegExprStatus status = FRe.Exec(FData, FSize, pos, mfNotEmpty, FMatch);
                // The whole buffer gives backtracking more room than one line does: go on line by
                // line, which either succeeds or names the line that fails.
                if (status == rsError) {
                    lineByLine = true;
                    continue;
                }
                if (status == rsNoMatch)
                    break;
                // The line of the candidate: pos is always a line start.
                lineStart = pos;
                for (qsizetype i = FMatch.Start(); i > pos; --i)
                    if (FData[i - 1] == '\n') {
                        lineStart = i;
                        break;
                    }
            }
            const char* lf = static_cast<const char*>(std::memchr(FData + lineStart, '\n', size_t(FSize - lineStart)));
            const qsizetype lineEnd = lf ? lf - FData + 1 : FSize; // past the LF
            if (!MatchLine(lineStart, lineEnd))
                return Failed(lineStart);
            if (!lf)
                break;
            pos = lineEnd;
        }
        Finish();
        return FResult;
    }

private:
    bool Progress(qsizetype pos)
    {
        if (FProgress && !FProgress(int(pos * 100 / std::max<qsizetype>(FSize, 1)), 100)) {
            FResult.Cancelled = true;
            FStopped = true;
        }
        return !FStopped;
    }

    // Every hit of one line, the line seen with its LF as a paragraph with its break.
    bool MatchLine(qsizetype start, qsizetype end)
    {
        const char* line = FData + start;
        for (qsizetype at = 0; at < end - start;) {
            const TRegExprStatus status = FRe.Exec(line, end - start, at, mfNotEmpty, FMatch);
            if (status == rsError)
                return false;
            if (status == rsNoMatch)
                break;
            if (WholeWords && (IsSearchWordChar(CodePointBefore(line, FMatch.Start())) ||
                               IsSearchWordChar(CodePointAt(line, end - start, FMatch.End())))) {
                at = FMatch.Start() + SequenceLength(uchar(line[FMatch.Start()]));
                continue;
            }
            if (FHits) {
                const qsizetype from = FOut.size();
                FTemplate.AppendUtf8To(FOut, line, FMatch);
                FHits->push_back({start + FMatch.Start(), start + FMatch.End(), from, FOut.size()});
            } else {
                FOut.append(FData + FDone, start + FMatch.Start() - FDone);
                FTemplate.AppendUtf8To(FOut, line, FMatch);
            }
            FDone = start + FMatch.End();
            ++FResult.Count;
            if (FResult.Count % 1024 == 0 && !Progress(FDone))
                return true;
            at = FMatch.End();
        }
        return true;
    }

    TReplaceResult Failed(qsizetype lineStart)
    {
        FResult.Error = FRe.Error();
        qsizetype paragraph = 0;
        for (qsizetype i = 0; i < lineStart; ++i)
            paragraph += FData[i] == '\n';
        FResult.ErrorPos = {int(paragraph), 0};
        Finish();
        return FResult;
    }

    void Finish()
    {
        if (FHits)
            return;
        if (FResult.Count > 0)
            FOut.append(FData + FDone, FSize - FDone);
        else
            FOut.clear();
    }

    const char* FData;
    qsizetype FSize;
    QByteArray& FOut;
    std::vector<TUtf8Hit>* FHits;
    TRegExprUtf8& FRe;
    const TReplaceTemplate& FTemplate;
    const std::function<bool(int, int)>& FProgress;
    TRegExprMatch FMatch;
    TReplaceResult FResult;
    qsizetype FDone = 0;
    bool FStopped = false;
};

} // namespace

namespace {

// Compiles the search and the replacement template as ReplaceAllInUtf8 uses them; false (with
// result telling why, or nothing to do) when there is nothing to search for.
bool Prepare(const QString& findText, const QString& replaceText, const TSearchOptions& options,
             QStringView lineBreak, TRegExprUtf8& re, TReplaceTemplate& tmpl, TReplaceResult& result)
{
    if (findText.isEmpty() || (options.RegEx && findText == u"\\n"))
        return false;
    if (options.RegEx) {
        TRegExprOptions reOptions;
        reOptions.MatchCase = options.MatchCase;
        reOptions.Greedy = options.Greedy;
        if (!re.Compile(findText, reOptions)) {
            result.Error = re.Error();
            return false;
        }
        tmpl = TReplaceTemplate(replaceText, lineBreak);
        return true;
    }
    // A plain text never spans a line break.
    if (findText.contains(u'\n') || findText.contains(u'\r'))
        return false;
    if (!re.CompileLiteral(findText, options.MatchCase)) {
        result.Error = re.Error();
        return false;
    }
    // Plain replacement text is inserted as it is: escape what the template would expand.
    QString escaped = replaceText;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'$', QStringLiteral("\\$"));
    tmpl = TReplaceTemplate(escaped, lineBreak);
    return true;
}

} // namespace

bool Utf8ReplaceNeedsDecoding(QByteArrayView text, const TSearchOptions& options)
{
    // A plain text holds no line break, so how the lines end cannot change its hits.
    return options.RegEx && text.contains('\r');
}

TReplaceResult ReplaceAllInUtf8(QByteArrayView text, QByteArray& out, const QString& findText,
                                const QString& replaceText, TSearchOptions options, QStringView lineBreak,
                                const std::function<bool(int, int)>& progress)
{
    out.clear();
    if (findText.isEmpty())
        return {};
    if (Utf8ReplaceNeedsDecoding(text, options)) {
        if (options.RegEx && findText == u"\\n")
            return {};
        QString decoded = Utf8ToUnicode(text);
        const TReplaceResult result = ReplaceAllInText(decoded, findText, replaceText, options, lineBreak, progress);
        if (result.Count > 0)
            out = decoded.toUtf8();
        return result;
    }
    TRegExprUtf8 re;
    TReplaceTemplate tmpl;
    TReplaceResult result;
    if (!Prepare(findText, replaceText, options, lineBreak, re, tmpl, result))
        return result;
    out.reserve(text.size() + text.size() / 8);
    TUtf8Replacer replacer(text, out, nullptr, re, tmpl, progress);
    replacer.WholeWords = !options.RegEx && options.WholeWord;
    return replacer.Run(options.RegEx && TRegExpr::DependsOnSubjectEdges(findText));
}

TReplaceResult FindReplacementsInUtf8(QByteArrayView text, std::vector<TUtf8Hit>& hits, QByteArray& replacements,
                                      const QString& findText, const QString& replaceText, TSearchOptions options,
                                      QStringView lineBreak, const std::function<bool(int, int)>& progress)
{
    hits.clear();
    replacements.clear();
    TRegExprUtf8 re;
    TReplaceTemplate tmpl;
    TReplaceResult result;
    if (Utf8ReplaceNeedsDecoding(text, options) || !Prepare(findText, replaceText, options, lineBreak, re, tmpl, result))
        return result;
    TUtf8Replacer replacer(text, replacements, &hits, re, tmpl, progress);
    replacer.WholeWords = !options.RegEx && options.WholeWord;
    return replacer.Run(options.RegEx && TRegExpr::DependsOnSubjectEdges(findText));
}
