/*
 * Turns a list of fields into one tab-separated line and back: JoinDefinitionFields escapes
 * backslash, tab, CR and LF, and SplitDefinitionFields splits on raw tabs and undoes those four
 * escapes. For any list with at least one field, splitting a joined line gives the list back; an
 * empty list joins to an empty line, which splits into one empty field.
 */
#include "core/language/definition_fields.h"

QString JoinDefinitionFields(const QStringList& fields)
{
    QString out;
    for (int i = 0; i < fields.size(); ++i) {
        if (i)
            out += QLatin1Char('\t');
        for (QChar c : fields[i]) {
            switch (c.unicode()) {
            case '\\': out += QLatin1String("\\\\"); break;
            case '\t': out += QLatin1String("\\t"); break;
            case '\r': out += QLatin1String("\\r"); break;
            case '\n': out += QLatin1String("\\n"); break;
            default: out += c;
            }
        }
    }
    return out;
}

QStringList SplitDefinitionFields(const QString& line)
{
    QStringList fields;
    QString cur;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\t')) {
            fields << cur;
            cur.clear();
        } else if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            const QChar n = line[++i];
            switch (n.unicode()) {
            case 't': cur += QLatin1Char('\t'); break;
            case 'r': cur += QLatin1Char('\r'); break;
            case 'n': cur += QLatin1Char('\n'); break;
            case '\\': cur += QLatin1Char('\\'); break;
            // An unknown pair such as \x stays as both characters.
            default: cur += c; cur += n;
            }
        } else {
            cur += c;
        }
    }
    fields << cur;
    return fields;
}
