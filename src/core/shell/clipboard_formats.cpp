/*
 * Builds MIME strings for named clipboard formats; for example, "HTML Format" becomes
 * application/x-qt-windows-mime;value="HTML Format".
 */
#include "core/shell/clipboard_formats.h"

QString ClipboardFormatMime(const QString& formatName)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"") + formatName + QLatin1Char('"');
}

QString ClipboardStandardMime(const QString& formatName)
{
    if (formatName == QLatin1String(cfHtmlFormat))
        return QStringLiteral("text/html");
    if (formatName == QLatin1String(cfRichTextFormat))
        return QStringLiteral("text/rtf");
    // Any other name, including cfMSDevLineSelect, cfIndentPaste and cfColumnSelect, gets an empty
    // string.
    return QString();
}
