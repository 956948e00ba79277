/*
 * Locale-based comparison, with only ASCII letters upper-cased beforehand.
 */
#include "core/panels/panel_compare.h"

QString UpperAscii(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return upper;
}

TPanelCollator::TPanelCollator(bool ignoreCase)
{
    FCollator.setCaseSensitivity(ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // Digits compare one by one, so "file10" sorts before "file9".
    FCollator.setNumericMode(false);
}
