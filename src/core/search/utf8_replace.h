// Replace All over a whole UTF-8 text without decoding it: the fast path for big buffers and
// files on disk. It gives the same hits and the same result as ReplaceAllInText over the decoded
// text (one line at a time, a match may end with its line break), with PCRE2 JIT over the bytes.
// It does not keep positions for an editor: it only builds the new text.
#pragma once

#include "core/search/doc_searcher.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Replaces every hit of findText in text (UTF-8) and puts the whole new text in out; leaves out
// empty when nothing was replaced. progress receives (percent done, 100) now and then and returns
// false to cancel: the replacements made until then are in out, the rest of the text unchanged.
// Texts with CR line breaks, and whole-word plain searches, are decoded and replaced through
// ReplaceAllInText, with the same result.
TReplaceResult ReplaceAllInUtf8(QByteArrayView text, QByteArray& out, const QString& findText,
                                const QString& replaceText, TSearchOptions options, QStringView lineBreak = u"\r\n",
                                const std::function<bool(int, int)>& progress = {});
