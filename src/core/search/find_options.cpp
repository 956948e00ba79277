/*
 * Loads and saves the Find window's options and its text histories in a TMemIniFile, and reads
 * regular-expression templates from a separate ini file. Each history is kept in its own section
 * as keys H0, H1, ..., most recent first.
 */
#include "core/search/find_options.h"

#include "core/settings/mem_ini_file.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString FindSection = QStringLiteral("Find");

// Only a to z are upper-cased, so entries that differ in the case of non-ASCII letters, such as
// "é" and "É", stay apart.
QString AsciiUpper(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return upper;
}

} // namespace

TFindOptions LoadFindOptions(const TMemIniFile& ini)
{
    TFindOptions o;
    o.MatchWord = ini.ReadBool(FindSection, QStringLiteral("MatchWord"), false);
    o.MatchCase = ini.ReadBool(FindSection, QStringLiteral("MatchCase"), false);
    o.RE = ini.ReadBool(FindSection, QStringLiteral("RE"), false);
    o.Wrap = ini.ReadBool(FindSection, QStringLiteral("Wrap"), true);
    o.ReplaceSelText = ini.ReadBool(FindSection, QStringLiteral("ReplaceSelText"), false);
    // The direction is stored as a number: 2 means up, and any other value or a missing key means
    // down.
    o.SearchUp = ini.ReadInteger(FindSection, QStringLiteral("Direction"), 1) == 2;
    return o;
}

void SaveFindOptions(TMemIniFile& ini, const TFindOptions& o)
{
    ini.WriteBool(FindSection, QStringLiteral("MatchWord"), o.MatchWord);
    ini.WriteBool(FindSection, QStringLiteral("MatchCase"), o.MatchCase);
    ini.WriteBool(FindSection, QStringLiteral("RE"), o.RE);
    ini.WriteBool(FindSection, QStringLiteral("Wrap"), o.Wrap);
    ini.WriteBool(FindSection, QStringLiteral("ReplaceSelText"), o.ReplaceSelText);
    ini.WriteInteger(FindSection, QStringLiteral("Direction"), o.SearchUp ? 2 : 1);
}

void AddToHistory(QStringList& history, const QString& item, int maxLength)
{
    if (item.isEmpty())
        return;
    const QString key = AsciiUpper(item);
    // Every entry equal to the item in this sense goes, then the item goes on top in its own
    // casing: adding "FOO" to ["Foo", "bar"] gives ["FOO", "bar"].
    history.removeIf([&](const QString& entry) { return AsciiUpper(entry) == key; });
    history.prepend(item);
    // A negative maxLength empties the list.
    while (history.size() > std::max(maxLength, 0))
        history.removeLast();
}

QStringList ReadHistory(const TMemIniFile& ini, const QString& section, int maxLength)
{
    QStringList history;
    for (int i = 0; i < maxLength; ++i) {
        const QString value = ini.ReadString(section, QStringLiteral("H%1").arg(i), QString());
        // A missing key also reads as empty, so the first gap ends the history.
        if (value.isEmpty())
            break;
        history << value;
    }
    return history;
}

void WriteHistory(TMemIniFile& ini, const QString& section, const QStringList& history, int maxLength)
{
    // Erasing first removes the entries left over from an earlier, longer list.
    ini.EraseSection(section);
    for (int i = 0; i < history.size() && i < maxLength; ++i) {
        if (history[i].isEmpty())
            break;
        ini.WriteString(section, QStringLiteral("H%1").arg(i), history[i]);
    }
}

QList<QPair<QString, QString>> ReadRegExTemplates(const QString& fileName)
{
    QList<QPair<QString, QString>> templates;
    if (!QFileInfo(fileName).isFile())
        return templates;
    const TMemIniFile ini(fileName);
    for (auto [name, value] : ini.ReadSectionValues(QStringLiteral("RegEx")))
        templates.append({name, value.isEmpty() ? QStringLiteral("-") : value});
    return templates;
}
