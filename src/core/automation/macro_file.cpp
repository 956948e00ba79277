/*
 * Builds and takes apart the bytes of keyboard-macro files and lists the macros of a folder.
 * Writing joins the header line, a CR LF and the event lines from KeyMacroEventLines, then encodes
 * them with OwnFileStringToBytes. Reading decodes with OwnFileStringFromBytes, splits off the
 * first line with FirstLine when the text starts with the tag, and hands the rest to
 * ReadKeyMacroEvents. The name helpers turn macro names into file names and file paths into listed
 * titles.
 */
#include "core/automation/macro_file.h"

#include "core/files/ansi_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int MaxNameLength = 255;
constexpr int MaxFileNameBytes = 255;
const QString MacroExtension = QStringLiteral(".tfm");

// The first line of a text and where the rest starts (after its line end).
QStringView FirstLine(QStringView text, qsizetype* rest)
{
    // Without a line feed the whole text is the line, and the rest starts at its end, so it is
    // empty.
    qsizetype end = text.indexOf(u'\n');
    if (end < 0) {
        *rest = text.size();
        end = text.size();
    } else {
        *rest = end + 1;
    }
    QStringView line = text.left(end);
    // Only the CR of a CR LF ending is removed; a CR elsewhere in the line stays.
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

} // namespace

QString MacroHeaderLine(const QStringList& descriptionLines)
{
    // For the lines "a" and "b" this gives "Macro163: a b"; all lines are joined on one line, so
    // the description loses its line breaks.
    QString line = MacroHeaderTag.toString();
    for (const QString& d : descriptionLines)
        line += QLatin1Char(' ') + d;
    return line;
}

QString MacroDescription(QStringView firstLine)
{
    if (!firstLine.startsWith(MacroHeaderTag))
        return QString();
    QStringView d = firstLine.mid(MacroHeaderTag.size());
    // Blanks and control characters go from both ends.
    while (!d.isEmpty() && d.front().unicode() <= 32)
        d = d.mid(1);
    while (!d.isEmpty() && d.back().unicode() <= 32)
        d.chop(1);
    return d.toString();
}

QByteArray MacroFileBytes(const QStringList& descriptionLines, const QList<TKeyMacroData>& events)
{
    return OwnFileStringToBytes(MacroHeaderLine(descriptionLines) + QStringLiteral("\r\n") + KeyMacroEventLines(events));
}

QString MacroFileText(const QByteArray& bytes)
{
    return OwnFileStringFromBytes(bytes);
}

TMacroFileContent ReadMacroFile(const QByteArray& bytes)
{
    const QString text = MacroFileText(bytes);
    TMacroFileContent content;
    if (QStringView(text).startsWith(MacroHeaderTag)) {
        qsizetype rest = 0;
        content.Description = MacroDescription(FirstLine(text, &rest));
        content.Events = ReadKeyMacroEvents(QStringView(text).mid(rest));
        if (!content.Events.Ok)
            ++content.Events.ErrorLine;
    } else {
        content.Events = ReadKeyMacroEvents(text);
    }
    return content;
}

QByteArray ReplaceMacroDescription(const QByteArray& bytes, const QStringList& descriptionLines)
{
    const QString text = MacroFileText(bytes);
    QString rest = text;
    if (QStringView(text).startsWith(MacroHeaderTag)) {
        qsizetype from = 0;
        // Only the rest position is used; a file without the header keeps all of its text after
        // the new header.
        FirstLine(text, &from);
        rest = text.mid(from);
    }
    return OwnFileStringToBytes(MacroHeaderLine(descriptionLines) + QStringLiteral("\r\n") + rest);
}

bool IsForbiddenMacroNameChar(QChar c)
{
    return QStringView(u"|<>?*:/\\\"").contains(c);
}

QString MacroFileName(const QString& name)
{
    QString base = name;
    for (QChar& c : base) {
        if (IsForbiddenMacroNameChar(c))
            c = u'_';
    }
    if (base.size() > MaxNameLength)
        base.truncate(MaxNameLength);
    // The file systems here count a name's bytes: a longer name could never be created.
    while (!base.isEmpty() && QFile::encodeName(base + MacroExtension).size() > MaxFileNameBytes) {
        // One unit is cut at a time; if that leaves a high surrogate at the end, its pair was just
        // cut, so it goes too. With UTF-8 names, 126 two-byte characters plus the extension make
        // 256 bytes and are cut to 125 characters, 254 bytes.
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    // An empty name, or one cut down to nothing, gives ".tfm" alone.
    return base + MacroExtension;
}

QString MacroTitle(const QString& path)
{
    // Both separators count; with neither, slash is -1 and the whole path is the name. A name that
    // starts with a dot gives an empty title.
    const qsizetype slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QList<TMacroClassInfo> SavedMacros(const QString& folder)
{
    // The header line is short (the description has at most 2000 characters); a longer first
    // line is read only as far as that.
    constexpr qint64 MaxHeaderBytes = 16384;
    QList<TMacroClassInfo> list;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.tfm")}, QDir::Files | QDir::Hidden,
                                                           QDir::Unsorted);
    for (const QFileInfo& info : files) {
        TMacroClassInfo entry;
        entry.Path = info.absoluteFilePath();
        entry.Title = MacroTitle(entry.Path);
        QFile file(entry.Path);
        // A file that does not open is still listed, with an empty description, and so is a file
        // without the header.
        if (file.open(QIODevice::ReadOnly)) {
            // The line end goes with the trimming.
            entry.Description = MacroDescription(MacroFileText(file.readLine(MaxHeaderBytes)));
        }
        list.append(entry);
    }
    return list;
}
