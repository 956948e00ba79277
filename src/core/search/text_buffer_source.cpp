#include "core/search/text_buffer_source.h"

#include <algorithm>

TTextBufferSource::TTextBufferSource(const QString& text) : FText(text)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c != u'\n' && c != u'\r')
            continue;
        FStarts.push_back(start);
        FLengths.push_back(i - start);
        if (c == u'\r')
            FOnlyLf = false;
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
    if (end < FText.size() && FText[end] == u'\n')
        return QStringView(FText).mid(FStarts[size_t(index)], FLengths[size_t(index)] + 1);
    return {};
}

int TTextBufferSource::ParagraphAt(qsizetype offset) const
{
    return int(std::upper_bound(FStarts.begin(), FStarts.end(), offset) - FStarts.begin()) - 1;
}
