// Replace All over a whole UTF-8 text without decoding it: the fast path for big buffers and
// files on disk. It gives the same hits and the same result as ReplaceAllInText over the decoded
// text (one line at a time, a match may end with its line break), with PCRE2 JIT over the bytes.
// FindReplacementsInUtf8 gives the same hits with their replacements for an editor to apply to
// its own buffer.
#pragma once

#include "core/search/doc_searcher.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <vector>

// One replacement in a UTF-8 text: bytes [Start, End) of the text become the bytes
// [ReplacementStart, ReplacementEnd) of a buffer of replacements.
struct TUtf8Hit {
    qsizetype Start = 0;
    qsizetype End = 0;
    qsizetype ReplacementStart = 0;
    qsizetype ReplacementEnd = 0;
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
// texts with CR line breaks): ReplaceAllInUtf8 then decodes, and FindReplacementsInUtf8 cannot be
// used.
bool Utf8ReplaceNeedsDecoding(QByteArrayView text, const TSearchOptions& options);

// The hits ReplaceAllInUtf8 replaces, in text order, each with its replacement appended to
// replacements; the text itself is not touched. A cancel keeps the hits found until then; after an
// error the hits found before it are kept too (the caller decides what to do with them). Texts for
// which Utf8ReplaceNeedsDecoding is true give no hits.
TReplaceResult FindReplacementsInUtf8(QByteArrayView text, std::vector<TUtf8Hit>& hits, QByteArray& replacements,
                                      const QString& findText, const QString& replaceText, TSearchOptions options,
                                      QStringView lineBreak = u"\r\n",
                                      const std::function<bool(int, int)>& progress = {});
