/*
 * Turns command-line items into editor operations, rewrites file names as absolute paths, and
 * packs or unpacks the "|"-joined hand-over text. ParseCommandLine and AbsoluteCommandLine walk
 * the items by the same rules. "/I" skips the next item, "/C" ends the walk, and an all-digit item
 * after a file is its line number, so the rewritten line names the same steps as the original.
 */
#include "core/commands/command_line.h"

#include <QDir>

#include <climits>

namespace {

bool IsSwitch(const QString& item, const char* name)
{
    return item.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A whole number n >= 0 after a file name is the line to go to.
bool ParseLineNumber(const QString& item, int* line)
{
    if (item.isEmpty())
        return false;
    // Only ASCII digits pass, so a sign, a space or a decimal point makes the item a file name
    // instead.
    for (QChar c : item)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    const qlonglong value = item.toLongLong(&ok);
    *line = (!ok || value > INT_MAX) ? INT_MAX : int(value);
    return true;
}

} // namespace

QList<TCmdLineOp> ParseCommandLine(const QStringList& items, bool handedOver,
                                   const std::function<bool(const QString&)>& fileExists)
{
    QList<TCmdLineOp> ops;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        if (IsSwitch(item, "/NEW")) {
            ops.append({coNewDocument, {}, {}, -1});
        } else if (IsSwitch(item, "/OPEN")) {
            ops.append({coOpenDialog, {}, {}, -1});
        } else if (IsSwitch(item, "/PASTENEW")) {
            ops.append({coPasteNew, {}, {}, -1});
        } else if (IsSwitch(item, "/C")) {
            // value() gives an empty string past the end, which fails the non-empty test below.
            const QString a = items.value(i + 1);
            const QString b = items.value(i + 2);
            // A handed-over line compares at once only when it is exactly "/C|a|b".
            const bool shapeOk = handedOver ? items.size() == 3 : i + 2 < items.size();
            if (shapeOk && !a.isEmpty() && !b.isEmpty() && fileExists(a) && fileExists(b))
                ops.append({coCompare, a, b, -1});
            else
                ops.append({coCompareDialog, {}, {}, -1});
            // "/C" ends the whole walk, so any items after it are ignored, not only its two names.
            break;
        } else if (IsSwitch(item, "/I")) {
            // "/I" and the item after it produce no operation.
            ++i;
        } else if (!item.isEmpty()) {
            TCmdLineOp op{coLoadFile, item, {}, -1};
            int line = 0;
            if (i + 1 < items.size() && ParseLineNumber(items.at(i + 1), &line)) {
                op.Line = line;
                ++i;
            }
            ops.append(op);
        }
    }
    return ops;
}

QStringList AbsoluteCommandLine(const QStringList& items, const QString& workingFolder)
{
    const QDir base(workingFolder);
    const auto absolute = [&base](const QString& name) {
        // absoluteFilePath leaves an absolute name as it is; cleanPath removes "." and ".." parts.
        return name.isEmpty() ? name : QDir::cleanPath(base.absoluteFilePath(name));
    };
    QStringList out = items;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QString& item = out.at(i);
        if (IsSwitch(item, "/NEW") || IsSwitch(item, "/OPEN") || IsSwitch(item, "/PASTENEW")) {
            continue;
        } else if (IsSwitch(item, "/C")) {
            // The walk ends here, as it does when the line is carried out.
            for (qsizetype k = i + 1; k <= i + 2 && k < out.size(); ++k)
                out[k] = absolute(out.at(k));
            break;
        } else if (IsSwitch(item, "/I")) {
            ++i;
        } else if (!item.isEmpty()) {
            out[i] = absolute(item);
            int line = 0;
            // Same test as in parsing, so a line number is skipped and never made into a path.
            if (i + 1 < out.size() && ParseLineNumber(out.at(i + 1), &line))
                ++i;
        }
    }
    return out;
}

QString BuildHandOverText(const QStringList& arguments)
{
    QString text = arguments.join(QLatin1Char('|'));
    // Only one trailing "|" is removed. Example: "a","" joins to "a|" and becomes "a".
    if (text.endsWith(QLatin1Char('|')))
        text.chop(1);
    return text;
}

QStringList SplitHandOverText(const QString& text)
{
    // split keeps empty parts, so "a||b" gives three items; ParseCommandLine then skips the empty
    // one.
    return text.split(QLatin1Char('|'));
}
