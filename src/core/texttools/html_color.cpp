/*
 * Converts an HTML colour to the text that gets inserted and reads such text back. A colour is
 * either a system colour, given by its position in the fixed list of names, or a 24-bit RGB value.
 * HtmlColorText and ParseHtmlColor are inverses for every name and every six-digit value, and
 * HtmlColorInsertion only decides whether "#" goes in front.
 */
#include "core/texttools/html_color.h"

#include <algorithm>
#include <cctype>

const QStringList& SystemColorNames()
{
    // The order of the names is the system colour index that THtmlColor carries, so reordering it
    // changes what stored indexes mean.
    static const QStringList names = {
        QStringLiteral("ScrollBar"),       QStringLiteral("Background"),          QStringLiteral("ActiveCaption"),
        QStringLiteral("InactiveCaption"), QStringLiteral("Menu"),                QStringLiteral("Window"),
        QStringLiteral("WindowFrame"),     QStringLiteral("MenuText"),            QStringLiteral("WindowText"),
        QStringLiteral("CaptionText"),     QStringLiteral("ActiveBorder"),        QStringLiteral("InactiveBorder"),
        QStringLiteral("AppWorkSpace"),    QStringLiteral("Highlight"),           QStringLiteral("HighlightText"),
        QStringLiteral("ThreeDFace"),      QStringLiteral("ButtonShadow"),        QStringLiteral("GrayText"),
        QStringLiteral("ButtonText"),      QStringLiteral("InactiveCaptionText"), QStringLiteral("ButtonHighlight"),
        QStringLiteral("ThreeDDarkShadow"), QStringLiteral("ThreeDHighlight"),    QStringLiteral("InfoText"),
        QStringLiteral("InfoBackground")};
    return names;
}

QString HtmlColorText(const THtmlColor& color)
{
    // An index outside the list (including the default -1) falls through to the RGB form.
    if (color.SystemIndex >= 0 && color.SystemIndex < SystemColorNames().size())
        return SystemColorNames().at(color.SystemIndex);
    // Only the low 24 bits count, padded to six digits: Rgb 0x00A0FF gives "00A0FF".
    return QStringLiteral("%1").arg(color.Rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<THtmlColor> ParseHtmlColor(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'#'))
        text = text.sliced(1);
    // The name must match exactly, case included; a name found this way comes back with Rgb 0.
    if (const qsizetype index = SystemColorNames().indexOf(text); index >= 0)
        return THtmlColor{int(index), 0};
    if (text.size() != 6)
        return std::nullopt;
    // Six hexadecimal digits and nothing else (toUInt alone would take a sign or "0x").
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); }))
        return std::nullopt;
    return THtmlColor{-1, text.toUInt(nullptr, 16)};
}

QString HtmlColorInsertion(const THtmlColor& color, bool addHash, QChar before)
{
    const QString name = HtmlColorText(color);
    // The "#" is added only when asked for and the text does not already follow one.
    return addHash && before != u'#' ? QLatin1Char('#') + name : name;
}
