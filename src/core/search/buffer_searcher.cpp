/*
 * Runs replace-all over a UTF-8 buffer and reports each hit to an ITextHitReceiver in UTF-16 units
 * of the whole buffer. The constructor picks the path: a byte-level TUtf8Search for forward runs
 * that cover the whole buffer by wrap or from the edge, are not limited to a selection, and need
 * no decoding. Every other run goes through ReplaceDecoded, which decodes only the paragraphs it
 * covers and runs TDocSearcher on them. Each path has its own receiver adapter that turns its
 * positions into buffer units. Selection-only runs read the range given to SetScope.
 */
#include "core/search/buffer_searcher.h"

#include "core/search/text_buffer_source.h"
#include "core/search/utf8_replace.h"
#include "core/text/utf8_cursor.h"

#include <algorithm>

namespace {

bool IsBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The line breaks (CR LF, LF or CR) that end before byte end.
int ParagraphsBefore(QByteArrayView text, qsizetype end)
{
    int count = 0;
    for (qsizetype i = 0; i < end; ++i)
        count += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    return count;
}

// Byte hits of the buffer handed on in UTF-16 units: one walk along the buffer, as the hits come in
// text order.
class TUnitHits : public IUtf8HitReceiver
{
public:
    TUnitHits(QByteArrayView text, ITextHitReceiver& receiver) : FCursor(text), FReceiver(receiver) {}
    bool Hit(qsizetype start, qsizetype end, QByteArrayView replacement) override
    {
        // Hits arrive in text order, so the cursor only ever moves forward.
        FHit.Start = FCursor.UnitAt(start);
        FHit.End = FCursor.UnitAt(end);
        // Most replacements are the same text every time: decoded once, shared by every hit.
        if (replacement != QByteArrayView(FReplacementBytes) || FFirst) {
            FReplacementBytes = replacement.toByteArray();
            FHit.Replacement = QString::fromUtf8(replacement);
            FFirst = false;
        }
        return FReceiver.Hit(FHit);
    }
    bool Progress(int percent) override { return FReceiver.Progress(percent); }

private:
    TUtf8Cursor FCursor;
    ITextHitReceiver& FReceiver;
    TTextHit FHit;
    QByteArray FReplacementBytes;
    bool FFirst = true;
};

// Hits of a decoded stretch of the buffer handed on in UTF-16 units of the whole buffer.
class TDecodedHits : public ISearchReceiver
{
public:
    TDecodedHits(const TTextBufferSource& source, qsizetype base, ITextHitReceiver& receiver)
        : FSource(source), FBase(base), FReceiver(receiver)
    {
    }
    bool Hit(const TSearchHit& hit) override
    {
        FHit.Start = Offset(hit.Range.Start);
        FHit.End = Offset(hit.Range.End);
        FHit.Replacement = hit.Replacement;
        return FReceiver.Hit(FHit);
    }
    bool Progress(int paragraph, int paragraphCount) override
    {
        // The product is taken in 64 bits so that paragraph × 100 cannot overflow; the result is 0
        // when there are no paragraphs.
        return FReceiver.Progress(paragraphCount > 0 ? int(qint64(paragraph) * 100 / paragraphCount) : 0);
    }

private:
    // The unit offset is base (the units before the decoded stretch), plus the paragraph's start
    // inside the stretch, plus the column.
    qsizetype Offset(const TSearchPos& pos) const { return FBase + FSource.ParagraphStart(pos.Paragraph) + pos.Column; }

    const TTextBufferSource& FSource;
    qsizetype FBase;
    ITextHitReceiver& FReceiver;
    TTextHit FHit;
};

} // namespace

TBufferSearcher::TBufferSearcher(QByteArrayView utf8, const QString& findText, const QString& replaceText,
                                 const TSearchOptions& options, QStringView lineBreak)
    : FText(utf8), FFindText(findText), FReplaceText(replaceText), FLineBreak(lineBreak.toString()), FOptions(options)
{
    // Only the decoded path checks the regular expression here; the byte search reports its own
    // error.
    if (options.Forward && (options.Wrap || options.FromEdge) && !options.SelectionOnly &&
        !Utf8ReplaceNeedsDecoding(utf8, options)) {
        FInPlace = std::make_unique<TUtf8Search>(findText, replaceText, options, lineBreak);
        FError = FInPlace->Error();
    } else if (options.RegEx) {
        TRegExprOptions reOptions;
        reOptions.MatchCase = options.MatchCase;
        reOptions.Greedy = options.Greedy;
        FError = TRegExpr::Check(findText, reOptions);
    }
}

TBufferSearcher::~TBufferSearcher() = default;

void TBufferSearcher::SetScope(qsizetype start, qsizetype end)
{
    // The ends are ordered, so a selection made in either direction works.
    FScopeStart = std::min(start, end);
    FScopeEnd = std::max(start, end);
}

TReplaceResult TBufferSearcher::ReplaceAll(qsizetype caret, ITextHitReceiver& receiver)
{
    if (FInPlace) {
        TUnitHits hits(FText, receiver);
        return FInPlace->Run(FText, hits);
    }
    return ReplaceDecoded(caret, receiver);
}

TReplaceResult TBufferSearcher::ReplaceDecoded(qsizetype caret, ITextHitReceiver& receiver)
{
    // An error found in the constructor is returned without any search.
    if (FError.IsError()) {
        TReplaceResult result;
        result.Error = FError;
        return result;
    }
    // These cases return an empty result with no hits.
    if (FFindText.isEmpty() || (FOptions.RegEx && FFindText == u"\\n"))
        return {};
    // The units the run covers; only the paragraphs that hold them are decoded.
    qsizetype from = 0;
    qsizetype to = -1; // the end
    if (FOptions.SelectionOnly) {
        from = FScopeStart;
        to = FScopeEnd;
    } else if (!FOptions.Wrap && !FOptions.FromEdge) {
        (FOptions.Forward ? from : to) = std::max<qsizetype>(caret, 0);
    }
    const char* data = FText.data();
    const qsizetype size = FText.size();
    TUtf8Cursor cursor(FText);
    qsizetype first = cursor.ByteAt(from);
    // base is the unit at byte first and is kept in step with first.
    qsizetype base = cursor.Unit();
    qsizetype last = to < 0 ? size : cursor.ByteAt(to);
    // A position between CR and LF belongs to the paragraph the pair ends.
    if (first > 0 && first < size && data[first - 1] == '\r' && data[first] == '\n') {
        --first;
        --base;
    }
    if (last > 0 && last < size && data[last - 1] == '\r' && data[last] == '\n')
        --last;
    const qsizetype start = first;
    while (first > 0 && !IsBreak(data[first - 1]))
        --first;
    // first is widened to its paragraph start, and base drops by the units skipped. Example: in
    // ASCII "abc\ndefgh" with from = 5, first goes 5 → 4 and base goes 5 → 4.
    base -= TUtf8Cursor::Utf16Length(FText.sliced(first, start - first));
    // last is widened to the end of its paragraph.
    while (last < size && !IsBreak(data[last]))
        ++last;

    const QString decoded = TTextBufferSource::DecodeWhole(FText.sliced(first, last - first));
    const TTextBufferSource source(decoded);
    TDocSearcher searcher(source, FFindText, FOptions);
    searcher.SetReplaceText(FReplaceText, FLineBreak);
    auto local = [&](qsizetype unit) {
        // The unit is clamped into the stretch, and the column into the paragraph text, so a unit
        // on a line break maps to the end of its paragraph.
        const qsizetype offset = std::clamp<qsizetype>(unit - base, 0, decoded.size());
        const int paragraph = source.ParagraphAt(offset);
        const int column = int(std::min<qsizetype>(offset - source.ParagraphStart(paragraph),
                                                   source.ParagraphText(paragraph).size()));
        return TSearchPos{paragraph, column};
    };
    if (FOptions.SelectionOnly)
        searcher.Scope = {local(FScopeStart), FScopeEnd < 0 ? searcher.WholeDocument().End : local(FScopeEnd)};
    TDecodedHits hits(source, base, receiver);
    TReplaceResult result = searcher.ReplaceAll(local(caret), hits);
    if (result.Error.IsError())
        result.ErrorPos.Paragraph += ParagraphsBefore(FText, first);
    return result;
}
