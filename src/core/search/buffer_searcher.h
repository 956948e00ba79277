// TBufferSearcher: Replace All over a document held as one UTF-8 buffer (the editor's text), with
// its hits in UTF-16 code units. Matcher → searcher (this) → receiver: it picks the matching itself.
// A forward run over the whole document matches the bytes where they lie (TUtf8Search) unless an
// expression meets CR line breaks; every other run (one way from the caret, upward, inside a scope,
// an expression over CR breaks) decodes the paragraphs it covers and searches them with
// TDocSearcher. Either way the hits are those TDocSearcher::ReplaceAll finds in the decoded text.
// It never changes the buffer and never shows anything.
#pragma once

#include "core/search/doc_searcher.h"
#include "core/search/text_hit.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class TUtf8Search;

// Receives the hits of a TBufferSearcher run in text order.
class ITextHitReceiver
{
public:
    virtual ~ITextHitReceiver() = default;
    // Returns false to stop at this hit (it counts).
    virtual bool Hit(const TTextHit& hit) = 0;
    // Called now and then with the share of the run done, in percent; returns false to cancel.
    // Hits already received stay valid, and the buffer is not read again after a cancel: a caller
    // that lets events through here cancels when they changed the text.
    virtual bool Progress(int percent)
    {
        (void)percent;
        return true;
    }
};

class TBufferSearcher
{
public:
    // Compiles the search once; check Error() before running. utf8 must stay unchanged while a run
    // goes on. The replacement is as in TDocSearcher::SetReplaceText.
    TBufferSearcher(QByteArrayView utf8, const QString& findText, const QString& replaceText,
                    const TSearchOptions& options, QStringView lineBreak = u"\r\n");
    // The searcher keeps a view of the text: a temporary would be gone before the run.
    TBufferSearcher(QByteArray&& utf8, const QString&, const QString&, const TSearchOptions&,
                    QStringView = {}) = delete;
    ~TBufferSearcher();
    TBufferSearcher(const TBufferSearcher&) = delete;
    TBufferSearcher& operator=(const TBufferSearcher&) = delete;

    // The compile error of the find text, or an empty error.
    const TRegExprError& Error() const { return FError; }
    // The range searched with SelectionOnly, in UTF-16 units; defaults to the whole text.
    void SetScope(qsizetype start, qsizetype end);
    // Whether runs match the bytes where they lie rather than a decoded copy.
    bool SearchesInPlace() const { return FInPlace != nullptr; }

    // Hands receiver every hit Replace All replaces, in text order, each with its replacement: with
    // SelectionOnly those inside the scope, with Wrap or FromEdge the whole text, otherwise from caret
    // (UTF-16 units) to the end, forward, or from the start to caret, backward. A hit at caret is
    // taken. ErrorPos counts paragraphs of the whole text.
    TReplaceResult ReplaceAll(qsizetype caret, ITextHitReceiver& receiver);

private:
    TReplaceResult ReplaceDecoded(qsizetype caret, ITextHitReceiver& receiver);

    QByteArrayView FText;
    QString FFindText;
    QString FReplaceText;
    QString FLineBreak;
    TSearchOptions FOptions;
    TRegExprError FError;
    std::unique_ptr<TUtf8Search> FInPlace;
    qsizetype FScopeStart = 0;
    qsizetype FScopeEnd = -1; // -1: the end of the text
};
