/*
 * Converts tool entries between their "|"-separated settings form and TToolDefinition, and reads
 * and writes the "Open With" list as "name|path" entries. Parsing splits on "|" and reads fields
 * by position through Field, so a short entry falls back to defaults. Formatting strips "|" from
 * every text field through Stored, so that the split on reading lands each field back in its
 * place.
 */
#include "core/tools/tool_definition.h"

namespace {

// An empty string for an index past the end: this is how the missing trailing fields of a short
// entry take their defaults.
QString Field(const QStringList& fields, int index)
{
    return index < fields.size() ? fields.at(index) : QString();
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Takes the field by value and removes every "|". For example, the title "A|B" is stored as "AB",
// so a written entry always splits back into the same number of fields.
QString Stored(QString field)
{
    return field.remove(QLatin1Char('|'));
}

} // namespace

TToolDefinition ParseToolDefinition(const QString& entry)
{
    const QStringList fields = entry.split(QLatin1Char('|'));
    TToolDefinition tool;
    tool.Title = Field(fields, 0);
    tool.Application = Field(fields, 1);
    tool.Parameters = Field(fields, 2);
    tool.CaptureOutput = Field(fields, 3) == QLatin1String("1");
    bool ok = false;
    const int shortcut = Field(fields, 4).trimmed().toInt(&ok);
    // Any value outside 1..65535 becomes 0 (none), just as a field that is not a number does. For
    // example, "70000" and "-3" are both none.
    tool.Shortcut = ok && shortcut > 0 && shortcut <= 0xFFFF ? shortcut : 0;
    tool.AskSave = Field(fields, 5) == QLatin1String("1");
    tool.InitialFolder = Field(fields, 6);
    tool.Confirm = Field(fields, 7) == QLatin1String("1");
    tool.Syntax = Field(fields, 8);
    tool.Encoding = Field(fields, 9).trimmed().compare(QLatin1String("ANSI"), Qt::CaseInsensitive) == 0 ? teAnsi : teUtf8;
    return tool;
}

QString FormatToolDefinition(const TToolDefinition& tool)
{
    QStringList fields = {Stored(tool.Title),         Stored(tool.Application), Stored(tool.Parameters),
                          Flag(tool.CaptureOutput),   QString::number(tool.Shortcut), Flag(tool.AskSave),
                          Stored(tool.InitialFolder), Flag(tool.Confirm),       Stored(tool.Syntax)};
    // A tenth field is written only for ANSI. A UTF-8 tool writes nine fields, and
    // ParseToolDefinition reads the missing tenth as UTF-8, so both kinds read back unchanged.
    if (tool.Encoding == teAnsi)
        fields << QStringLiteral("ANSI");
    return fields.join(QLatin1Char('|'));
}

QString ToolTitleWithoutAccessKey(const QString& title)
{
    QString result;
    result.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        // A lone "&" is dropped, and "&&" emits one "&" and skips the second. For example, "Save
        // && &Run" gives "Save & Run". A trailing "&" is dropped as well.
        if (title.at(i) == QLatin1Char('&')) {
            if (i + 1 < title.size() && title.at(i + 1) == QLatin1Char('&')) {
                result += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        result += title.at(i);
    }
    return result;
}

bool ToolVisibleForSyntax(const TToolDefinition& tool, const QString& syntaxName)
{
    return tool.Syntax.isEmpty() || tool.Syntax == QLatin1String(GlobalToolSyntax) || tool.Syntax == syntaxName;
}

QList<TOpenWithProgram> ParseOpenWithList(const QStringList& entries)
{
    QList<TOpenWithProgram> programs;
    for (const QString& entry : entries) {
        const QStringList fields = entry.split(QLatin1Char('|'));
        // An entry with no "|", or with one inside the name or path, splits into some other number
        // of fields and is skipped. FormatOpenWithList strips "|" from both fields, so its own
        // entries always split into two.
        if (fields.size() == 2)
            programs.append({fields.at(0), fields.at(1)});
    }
    return programs;
}

QStringList FormatOpenWithList(const QList<TOpenWithProgram>& programs)
{
    QStringList entries;
    for (const TOpenWithProgram& program : programs)
        entries << Stored(program.FriendlyName) + QLatin1Char('|') + Stored(program.Path);
    return entries;
}
