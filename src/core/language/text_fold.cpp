/*
 * Folds text one code unit at a time so positions stay aligned, and fills the delimiter bitset
 * that the highlighters test characters against.
 */
#include "core/language/text_fold.h"

QString FoldText(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const char16_t* s = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = FoldChar(s[i]);
    return out;
}

TDelimiters::TDelimiters()
{
    SetSeparators(u"\t ,.;");
}

void TDelimiters::SetSeparators(QStringView text)
{
    FBits.reset();
    // Characters 0 to 26 are always members, which is why Separators starts listing at 27.
    for (int c = 0; c <= 26; ++c)
        FBits.set(c);
    for (QChar c : text)
        FBits.set(c.unicode() > 255 ? 255 : c.unicode());
}

QString TDelimiters::Separators() const
{
    QString out;
    for (int c = 27; c < 256; ++c)
        if (FBits[c])
            out += QChar(c);
    return out;
}
