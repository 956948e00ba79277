#include "core/shell/clipboard_formats.h"

QString ClipboardFormatMime(const QString& formatName)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"") + formatName + QLatin1Char('"');
}
