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

// One run of a search over one text.
class TUtf8Run
{
public:
    TUtf8Run(QByteArrayView text, TRegExprUtf8& re, const TReplaceTemplate& tmpl, IUtf8HitReceiver& receiver)
        : FData(text.data()), FSize(text.size()), FRe(re), FTemplate(tmpl), FReceiver(receiver)
    {
        // A replacement without groups is the same for every hit: expanded once.
        if (tmpl.IsConstant())
            tmpl.AppendUtf8To(FReplacement, nullptr, {});
        FConstant = tmpl.IsConstant();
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
        return FResult;
    }

private:
    bool Progress(qsizetype pos)
    {
        if (!FReceiver.Progress(int(pos * 100 / std::max<qsizetype>(FSize, 1)))) {
            FResult.Cancelled = true;
            FStopped = true;
        }
        return !FStopped;
    }

    // Every hit of one line, the line seen with its LF as a paragraph with its break.
    bool MatchLine(qsizetype start, qsizetype end)
    {
        const char* line = FData + start;
        for (qsizetype at = 0; at < end - start && !FStopped;) {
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
            if (!FConstant) {
                FReplacement.clear();
                FTemplate.AppendUtf8To(FReplacement, line, FMatch);
            }
            ++FResult.Count;
            if (!FReceiver.Hit(start + FMatch.Start(), start + FMatch.End(), FReplacement)) {
                FStopped = true;
                break;
            }
            if (FResult.Count % 1024 == 0 && !Progress(start + FMatch.End()))
                break;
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
        return FResult;
    }

    const char* FData;
    qsizetype FSize;
    TRegExprUtf8& FRe;
    const TReplaceTemplate& FTemplate;
    IUtf8HitReceiver& FReceiver;
    TRegExprMatch FMatch;
    TReplaceResult FResult;
    QByteArray FReplacement;
    bool FConstant = false;
    bool FStopped = false;
};

// Rebuilds the whole text from the unchanged stretches and the replacements.
class TUtf8TextBuilder : public IUtf8HitReceiver
{
public:
    TUtf8TextBuilder(QByteArrayView text, QByteArray& out, const std::function<bool(int, int)>& progress)
        : FText(text), FOut(out), FProgress(progress)
    {
        FOut.reserve(text.size() + text.size() / 8);
    }
    bool Hit(qsizetype start, qsizetype end, QByteArrayView replacement) override
    {
        FOut.append(FText.sliced(FDone, start - FDone));
        FOut.append(replacement);
        FDone = end;
        return true;
    }
    bool Progress(int percent) override { return !FProgress || FProgress(percent, 100); }
    void Finish(const TReplaceResult& result)
    {
        if (result.Count > 0)
            FOut.append(FText.sliced(FDone));
        else
            FOut.clear();
    }

private:
    QByteArrayView FText;
    QByteArray& FOut;
    const std::function<bool(int, int)>& FProgress;
    qsizetype FDone = 0;
};

} // namespace

TUtf8Search::TUtf8Search(const QString& findText, const QString& replaceText, const TSearchOptions& options,
                         QStringView lineBreak)
    : FOptions(options)
{
    if (findText.isEmpty() || (options.RegEx && findText == u"\\n"))
        return;
    if (options.RegEx) {
        TRegExprOptions reOptions;
        reOptions.MatchCase = options.MatchCase;
        reOptions.Greedy = options.Greedy;
        if (!FRegExpr.Compile(findText, reOptions)) {
            FError = FRegExpr.Error();
            return;
        }
        FTemplate = TReplaceTemplate(replaceText, lineBreak);
        FLineByLine = TRegExpr::DependsOnSubjectEdges(findText);
        FSearching = true;
        return;
    }
    // A plain text never spans a line break.
    if (findText.contains(u'\n') || findText.contains(u'\r'))
        return;
    if (!FRegExpr.CompileLiteral(findText, options.MatchCase)) {
        FError = FRegExpr.Error();
        return;
    }
    // Plain replacement text is inserted as it is: escape what the template would expand.
    QString escaped = replaceText;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'$', QStringLiteral("\\$"));
    FTemplate = TReplaceTemplate(escaped, lineBreak);
    FSearching = true;
}

TReplaceResult TUtf8Search::Run(QByteArrayView text, IUtf8HitReceiver& receiver)
{
    TReplaceResult result;
    if (FError.IsError()) {
        result.Error = FError;
        return result;
    }
    if (!FSearching || Utf8ReplaceNeedsDecoding(text, FOptions))
        return result;
    TUtf8Run run(text, FRegExpr, FTemplate, receiver);
    run.WholeWords = !FOptions.RegEx && FOptions.WholeWord;
    return run.Run(FLineByLine);
}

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
    TUtf8Search search(findText, replaceText, options, lineBreak);
    TUtf8TextBuilder builder(text, out, progress);
    const TReplaceResult result = search.Run(text, builder);
    builder.Finish(result);
    return result;
}
