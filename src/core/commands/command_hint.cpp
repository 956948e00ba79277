/*
 * Builds a command hint as a marked title line, CR LF and the description, and derives the tooltip
 * and status-bar forms from it by dropping the mark or the whole title line.
 */
#include "core/commands/command_hint.h"

namespace {

const QString LineBreak = QStringLiteral("\r\n");

} // namespace

QString CommandHintText(const QString& title, const QString& shortcut, const QString& description)
{
    QString hint = QChar(HintTitleMark) + title;
    if (!shortcut.isEmpty())
        hint += QStringLiteral(" (") + shortcut + QLatin1Char(')');
    return hint + LineBreak + description;
}

QString HintTooltip(const QString& hint)
{
    QString text = hint.startsWith(QChar(HintTitleMark)) ? hint.mid(1) : hint;
    return text.replace(LineBreak, QStringLiteral("\n"));
}

QString HintStatusText(const QString& hint)
{
    const qsizetype titleEnd = hint.indexOf(LineBreak);
    // Without a CR LF there is no description and the result is empty. Example: mark +
    // "Save\r\nWrites\r\nit" gives "Writesit".
    return titleEnd < 0 ? QString() : hint.mid(titleEnd + LineBreak.size()).remove(LineBreak);
}
