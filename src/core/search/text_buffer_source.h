// TTextBufferSource: a whole text held in one QString, seen as paragraphs, so that a buffer and a
// document are searched by the same code and give the same hits.
// It does not copy the text: the string must outlive the source and stay unchanged.
#pragma once

#include "core/text/paragraph_source.h"

#include <vector>

class TTextBufferSource : public IParagraphSource
{
public:
    // Splits text at every line break (CR LF, LF or CR). A text that ends in a line break has
    // an empty last paragraph, as an editor shows it; an empty text has one empty paragraph.
    explicit TTextBufferSource(const QString& text);

    int ParagraphCount() const override { return int(FStarts.size()); }
    QStringView ParagraphText(int index) const override;
    // The paragraph followed by its line break when that break is a single LF, else empty:
    // the searcher then needs no copy to match a line with its end.
    QStringView ParagraphWithLf(int index) const;
    // Offset in the text of a paragraph's first character.
    qsizetype ParagraphStart(int index) const { return FStarts[size_t(index)]; }
    // The paragraph that holds the character at offset (a line break belongs to its paragraph).
    int ParagraphAt(qsizetype offset) const;
    // Every line break is a single LF.
    bool OnlyLf() const { return FOnlyLf; }
    const QString& Text() const { return FText; }

    // The whole of a UTF-8 text decoded for searching, exactly as QString::fromUtf8 decodes it
    // (a leading byte-order mark stays). Tens of megabytes are decoded into memory asked for in
    // large pages where the system offers them, which saves most of the cost of touching it.
    static QString DecodeWhole(QByteArrayView utf8);

private:
    const QString& FText;
    std::vector<qsizetype> FStarts;
    std::vector<qsizetype> FLengths;
    bool FOnlyLf = true;
};
