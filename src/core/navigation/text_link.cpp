/*
 * Finds a link around a column by widening outward to the nearest stop character on each side. The
 * text found is then tested against a list of scheme prefixes and, failing those, against the
 * e-mail rules of IsEmailAddress.
 */
#include "core/navigation/text_link.h"

namespace {

bool StopsBackward(QChar c)
{
    return QStringView(u"(\"!,;='<>[]{} \r\n\t").contains(c);
}

bool StopsForward(QChar c)
{
    return QStringView(u")\"!,;<'>[]{} \r\n\t").contains(c);
}

bool IsAddressChar(QChar c)
{
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-' || c == u'.' || c == u'_';
}

bool AllAddressChars(QStringView text)
{
    for (QChar c : text)
        if (!IsAddressChar(c))
            return false;
    return true;
}

} // namespace

bool IsEmailAddress(QStringView text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at <= 0)
        return false;
    const QStringView user = text.left(at);
    const QStringView host = text.mid(at + 1);
    if (host.size() < 5)
        return false;
    const qsizetype dot = host.indexOf(u'.');
    if (dot < 0 || dot >= host.size() - 2)
        return false;
    return AllAddressChars(user) && AllAddressChars(host);
}

TTextLink FindTextLink(QStringView paragraph, int column)
{
    TTextLink link;
    // A column that lies on a stop character gives no link.
    if (column < 0 || column >= paragraph.size() || StopsForward(paragraph[column]) || StopsBackward(paragraph[column]))
        return link;
    int start = column;
    while (start > 0 && !StopsBackward(paragraph[start - 1]))
        --start;
    int end = column + 1;
    while (end < paragraph.size() && !StopsForward(paragraph[end]))
        ++end;
    const QStringView text = paragraph.mid(start, end - start);
    static const char* const prefixes[] = {"http://", "https://", "www.", "mailto:", "ftp://", "gopher://", "news:", "file:"};
    for (const char* prefix : prefixes)
        if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive) && text.size() > qsizetype(qstrlen(prefix))) {
            link.Start = start;
            link.Length = int(text.size());
            link.Address = (qstrcmp(prefix, "www.") == 0 ? QStringLiteral("http://") : QString()) + text.toString();
            return link;
        }
    if (IsEmailAddress(text)) {
        link.Start = start;
        link.Length = int(text.size());
        link.Address = QStringLiteral("mailto:") + text.toString();
    }
    return link;
}
