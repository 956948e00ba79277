// Replace All over a whole UTF-8 text without decoding it: the fast path for big buffers and
// files on disk. It gives the same hits and the same result as ReplaceAllInText over the decoded
// text (one line at a time, a match may end with its line break), with PCRE2 JIT over the bytes.
// TUtf8Search hands the same hits out one by one with their replacements (TBufferSearcher turns
// them into an editor's positions).
#pragma once

#include "core/search/doc_searcher.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Receives the hits of a search in a UTF-8 text, in text order.
class IUtf8HitReceiver
{
public:
    virtual ~IUtf8HitReceiver() = default;
    // Bytes [start, end) of the text are a hit, to be replaced by replacement (UTF-8, valid only
    // during the call). Returns false to stop at this hit (it counts).
    virtual bool Hit(qsizetype start, qsizetype end, QByteArrayView replacement) = 0;
    // Called now and then with the share of the text searched, in percent; returns false to cancel.
    // Hits already received stay valid, and the text is not read again after a cancel.
    virtual bool Progress(int percent)
    {
        (void)percent;
        return true;
    }
};

// A search with its replacement compiled once, run over UTF-8 texts where they lie.
class TUtf8Search
{
public:
    TUtf8Search(const QString& findText, const QString& replaceText, const TSearchOptions& options,
                QStringView lineBreak = u"\r\n");
    TUtf8Search(const TUtf8Search&) = delete;
    TUtf8Search& operator=(const TUtf8Search&) = delete;

    // The compile error of the find text, or an empty error.
    const TRegExprError& Error() const { return FError; }
    // Hands every hit of text to receiver. Finds nothing after a compile error or when no hit can
    // exist (an empty find text, a plain text holding a line break, the expression "\n" alone), nor
    // for a text for which Utf8ReplaceNeedsDecoding is true. A cancel or an error keeps the hits
    // handed out until then; ErrorPos counts LF-separated paragraphs.
    TReplaceResult Run(QByteArrayView text, IUtf8HitReceiver& receiver);

private:
    TSearchOptions FOptions;
    TRegExprUtf8 FRegExpr;
    TReplaceTemplate FTemplate;
    TRegExprError FError;
    bool FSearching = false;
    bool FLineByLine = false;
};

// Replaces every hit of findText in text (UTF-8) and puts the whole new text in out; leaves out
// empty when nothing was replaced. progress receives (percent done, 100) now and then and returns
// false to cancel: the replacements made until then are in out, the rest of the text unchanged.
// Expressions over texts with CR line breaks are decoded and replaced through ReplaceAllInText,
// with the same result.
TReplaceResult ReplaceAllInUtf8(QByteArrayView text, QByteArray& out, const QString& findText,
                                const QString& replaceText, TSearchOptions options, QStringView lineBreak = u"\r\n",
                                const std::function<bool(int, int)>& progress = {});

// Whether the hits of a search in text can only be found in its decoded form (expressions over
// texts with CR line breaks): ReplaceAllInUtf8 then decodes, and TUtf8Search finds nothing.
bool Utf8ReplaceNeedsDecoding(QByteArrayView text, const TSearchOptions& options);
