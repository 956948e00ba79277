/*
 * Splits a text into paragraphs by recording the start and length of each line in two parallel
 * vectors, and answers lookups with views into the referenced string rather than copies.
 * DecodeWhole builds such a text from UTF-8 in one pass, into a buffer sized by the byte count.
 */
#include "core/search/text_buffer_source.h"

#include <QStringDecoder>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

QString TTextBufferSource::DecodeWhole(QByteArrayView utf8)
{
    // UTF-8 never needs more UTF-16 units than it has bytes.
    QString text(utf8.size(), Qt::Uninitialized);
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr page = 2 * 1024 * 1024;
    if (utf8.size() >= qsizetype(4 * page)) {
        // Only texts of 8 MiB or more are advised, and only the whole 2 MiB pages inside the
        // buffer: begin rounds up and end rounds down, so no memory outside the string is touched.
        const quintptr begin = (reinterpret_cast<quintptr>(text.data()) + page - 1) & ~(page - 1);
        const quintptr end = (reinterpret_cast<quintptr>(text.data() + text.size())) & ~(page - 1);
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QChar* const end = decoder.appendToBuffer(text.data(), utf8);
    // E.g. 3 bytes holding 'é!' fill only 2 of the 3 units reserved, so the string is cut to what
    // the decoder wrote.
    text.truncate(end - text.constData());
    return text;
}

TTextBufferSource::TTextBufferSource(const QString& text) : FText(text)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    qsizetype start = 0;
    const QStringView all(text);
    // Sized once: growing two vectors of a million entries step by step costs more in fresh
    // memory pages than finding the breaks.
    const size_t breaks = size_t(std::count(data, data + size, u'\n'));
    FStarts.reserve(breaks + 1);
    FLengths.reserve(breaks + 1);
    // E.g. 'a\nb\n' gives starts 0, 2, 4 and lengths 1, 1, 0, the last, empty paragraph following
    // the final LF.
    if (!all.contains(u'\r')) {
        // LF-only text (the usual case): the library's vectorised search finds the breaks several
        // times faster than looking at every character.
        for (qsizetype lf = all.indexOf(u'\n'); lf >= 0; lf = all.indexOf(u'\n', start)) {
            FStarts.push_back(start);
            FLengths.push_back(lf - start);
            start = lf + 1;
        }
        FStarts.push_back(start);
        FLengths.push_back(size - start);
        return;
    }
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c != u'\n' && c != u'\r')
            continue;
        FStarts.push_back(start);
        FLengths.push_back(i - start);
        if (c == u'\r')
            FOnlyLf = false;
        // CR LF counts as one break, so 'a\r\nb' gives starts 0, 3 and lengths 1, 1; a lone CR
        // also ends a paragraph.
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    FStarts.push_back(start);
    FLengths.push_back(size - start);
}

QStringView TTextBufferSource::ParagraphText(int index) const
{
    return QStringView(FText).mid(FStarts[size_t(index)], FLengths[size_t(index)]);
}

QStringView TTextBufferSource::ParagraphWithLf(int index) const
{
    const qsizetype end = FStarts[size_t(index)] + FLengths[size_t(index)];
    // For CR LF the unit at end is the CR, and the last paragraph has end equal to the size, so
    // both return empty.
    if (end < FText.size() && FText[end] == u'\n')
        return QStringView(FText).mid(FStarts[size_t(index)], FLengths[size_t(index)] + 1);
    return {};
}

int TTextBufferSource::ParagraphAt(qsizetype offset) const
{
    // upper_bound finds the first start beyond offset, and the paragraph is the one before it.
    // With starts 0, 2, 4, offset 1 (the LF) gives 0 and offset 2 gives 1; a negative offset gives
    // -1.
    return int(std::upper_bound(FStarts.begin(), FStarts.end(), offset) - FStarts.begin()) - 1;
}
