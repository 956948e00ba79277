/*
 * Splits a tool's parameter template into arguments, then fills in the placeholders inside each
 * argument separately. SplitToolTemplate walks the template one character at a time, applying the
 * quoting rules, and keeps a placeholder name whole even when it holds blanks.
 * SubstituteToolArguments then runs Substitute over each argument's text with the values the
 * caller gathered. TPlaceholder and PlaceholderNames share one order, which ValueOf and
 * UsesDocumentPlaceholder rely on. JoinToolArguments goes the other way, quoting each argument so
 * that SplitToolTemplate reads it back.
 */
#include "core/tools/tool_parameters.h"

#include <array>

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The enumerators index PlaceholderNames and are mapped to fields by ValueOf. A new placeholder
// needs the enum, the array (and its size of 9) and ValueOf changed together.
enum TPlaceholder {
    phFileName,
    phPath,
    phSingleFileName,
    phSingleFileNameNoExtension,
    phWordAtCaret,
    phSelection,
    phSelectionFile,
    phAsk,
    phAskPassword,
};

constexpr std::array<const char*, 9> PlaceholderNames = {
    "{Filename}", "{Path}", "{Single filename}", "{Single filename without extension}", "{Word at caret}",
    "{Selection}", "{Selection as temporary file}", "{Ask}", "{AskPassword}"};

// Returns a reference into values, so the result is valid only as long as values is.
const std::optional<QString>& ValueOf(const TPlaceholderValues& values, int placeholder)
{
    switch (placeholder) {
    case phFileName: return values.FileName;
    case phPath: return values.Path;
    case phSingleFileName: return values.SingleFileName;
    case phSingleFileNameNoExtension: return values.SingleFileNameNoExtension;
    case phWordAtCaret: return values.WordAtCaret;
    case phSelection: return values.Selection;
    case phSelectionFile: return values.SelectionFile;
    case phAsk: return values.Ask;
    default: return values.AskPassword;
    }
}

// The length of the placeholder name text begins with, 0 when it begins with none.
qsizetype PlaceholderLengthAt(QStringView text)
{
    // Every name ends in "}", so no name is a prefix of another. At most one can match, and the
    // order of the array does not change the result.
    for (const char* name : PlaceholderNames)
        if (text.startsWith(QLatin1StringView(name), Qt::CaseInsensitive))
            return QLatin1StringView(name).size();
    return 0;
}

// From each "{", a known name that has a value is replaced, and scanning resumes after the name,
// so the text of a value is never scanned again. Anything else copies only the "{" and resumes at
// the next character. For example, "{Path}{Filename}" with Path "C:\a\" and no FileName gives
// "C:\a\{Filename}".
QString Substitute(const QString& text, const TPlaceholderValues& values)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), i);
        if (open < 0) {
            result += QStringView(text).mid(i);
            break;
        }
        result += QStringView(text).mid(i, open - i);
        const QStringView rest = QStringView(text).mid(open);
        bool replaced = false;
        for (int p = 0; p < int(PlaceholderNames.size()); ++p) {
            const QLatin1StringView name(PlaceholderNames[p]);
            if (rest.startsWith(name, Qt::CaseInsensitive)) {
                // A matching name whose value is absent breaks out with replaced false. Only its
                // "{" is copied here, and the rest of the name follows as plain text, so the name
                // stays as it was written.
                if (const std::optional<QString>& value = ValueOf(values, p)) {
                    result += *value;
                    i = open + name.size();
                    replaced = true;
                }
                break;
            }
        }
        if (!replaced) {
            result += QLatin1Char('{');
            i = open + 1;
        }
    }
    return result;
}

} // namespace

// For example, the template -o "a b" x\"y gives the arguments -o, a b (Quoted) and x"y. The
// template '' gives one empty argument that is Quoted.
QList<TTemplateArgument> SplitToolTemplate(const QString& parameters)
{
    QList<TTemplateArgument> arguments;
    TTemplateArgument current;
    bool inArgument = false;
    const qsizetype n = parameters.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = parameters.at(i);
        if (IsBlank(c)) {
            if (inArgument)
                arguments.append(std::exchange(current, {}));
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('{')) {
            // Some placeholder names hold blanks: a name is one piece of its argument.
            const qsizetype length = PlaceholderLengthAt(QStringView(parameters).mid(i));
            if (length > 0) {
                current.Text += QStringView(parameters).mid(i, length);
                // Adds length minus one because the loop's own ++i steps past the name's last
                // character.
                i += length - 1;
                continue;
            }
            current.Text += c;
        } else if (c == QLatin1Char('"')) {
            current.Quoted = true;
            for (++i; i < n && parameters.at(i) != QLatin1Char('"'); ++i) {
                const QChar q = parameters.at(i);
                if (q == QLatin1Char('\\') && i + 1 < n
                    && (parameters.at(i + 1) == QLatin1Char('"') || parameters.at(i + 1) == QLatin1Char('\\')))
                    current.Text += parameters.at(++i);
                else
                    current.Text += q;
            }
        } else if (c == QLatin1Char('\'')) {
            current.Quoted = true;
            for (++i; i < n && parameters.at(i) != QLatin1Char('\''); ++i)
                current.Text += parameters.at(i);
        } else if (c == QLatin1Char('\\') && i + 1 < n
                   && (parameters.at(i + 1) == QLatin1Char('"') || parameters.at(i + 1) == QLatin1Char('\''))) {
            current.Text += parameters.at(++i);
        } else {
            current.Text += c;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QStringList SubstituteToolArguments(const QList<TTemplateArgument>& arguments, const TPlaceholderValues& values)
{
    QStringList result;
    for (const TTemplateArgument& argument : arguments) {
        QString text = Substitute(argument.Text, values);
        // An argument is dropped only when it is unquoted, had template text and became empty. For
        // example, a bare {Ask} (Ask defaults to empty) vanishes, while '' or "{Ask}" stays as an
        // empty argument.
        if (text.isEmpty() && !argument.Quoted && !argument.Text.isEmpty())
            continue;
        result.append(std::move(text));
    }
    return result;
}

bool UsesPlaceholder(const QString& parameters, const char* placeholder)
{
    // A plain substring search, so it also counts a name inside quotes, or one that Substitute
    // would leave in place for lack of a value.
    return parameters.contains(QLatin1StringView(placeholder), Qt::CaseInsensitive);
}

bool UsesDocumentPlaceholder(const QString& parameters)
{
    for (int p : {phFileName, phPath, phSingleFileName, phSingleFileNameNoExtension})
        if (UsesPlaceholder(parameters, PlaceholderNames[p]))
            return true;
    return false;
}

QString JoinToolArguments(const QStringList& arguments)
{
    QStringList parts;
    for (const QString& argument : arguments) {
        bool plain = !argument.isEmpty();
        for (QChar c : argument)
            if (IsBlank(c) || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('\\'))
                plain = false;
        if (plain) {
            parts << argument;
            continue;
        }
        QString quoted = QStringLiteral("\"");
        for (QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        parts << quoted + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(' '));
}
