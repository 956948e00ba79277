/*
 * Derives names and text from strings alone: backup and history-copy names, the name Save As
 * proposes, the dialog entry for an extension, template names, and plain text from HTML.
 * HistoryFolder is shared with the history listing, so writing and listing agree on where copies
 * live.
 */
#include "core/files/file_names.h"

#include <QDir>
#include <QFileInfo>

namespace {

// text is taken by value and each character found in chars becomes '_'.
QString ReplaceChars(QString text, QStringView chars)
{
    for (QChar& c : text)
        if (chars.contains(c))
            c = QLatin1Char('_');
    return text;
}

bool IsTrimmable(QChar c)
{
    return c == QLatin1Char(' ') || c.unicode() < 32;
}

} // namespace

QString BackupName(const QString& path, int mode)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // base is path without its last '.' and suffix. "notes.txt" and "notes." both give "notes".
    // "Makefile", with no suffix and no trailing dot, stays whole, so mode 1 makes "Makefile.~".
    const QString base = suffix.isEmpty() && !path.endsWith(QLatin1Char('.')) ? path : path.left(path.size() - suffix.size() - 1);
    if (mode == 1)
        return base + QStringLiteral(".~") + suffix;
    if (mode == 2)
        return base + QStringLiteral(".bak");
    return QString();
}

QString HistoryFolder(const QString& path)
{
    return QFileInfo(path).absolutePath() + QStringLiteral("/__history");
}

QString HistoryBackupName(const QString& path, const QStringList& existingNames)
{
    const QString name = QFileInfo(path).fileName();
    const QString prefix = name + QLatin1Char('.');
    int largest = 0;
    for (const QString& existing : existingNames) {
        if (!existing.startsWith(prefix))
            continue;
        // Takes what follows the last '.' and drops its '~'. "notes.txt.~3~" gives 3, while
        // "notes.txt.bak" fails toInt and is ignored. With no numbered copy, largest stays 0 and
        // the new copy is ~1~.
        QString last = existing.mid(existing.lastIndexOf(QLatin1Char('.')) + 1);
        last.remove(QLatin1Char('~'));
        bool ok = false;
        const int n = last.toInt(&ok);
        if (ok)
            largest = std::max(largest, n);
    }
    return HistoryFolder(path) + QLatin1Char('/') + name + QStringLiteral(".~%1~").arg(largest + 1);
}

QString ProposeSaveName(const QStringList& firstLines, const QString& documentName)
{
    for (const QString& line : firstLines) {
        // Each line is cut to 200 characters and its forbidden characters become '_' before
        // trimming, so "  def main():" becomes "def main()_".
        QString name = ReplaceChars(line.left(200), u"|<>?*:/\\;'\"");
        name.truncate(255);
        qsizetype start = 0, end = name.size();
        // Spaces and every control character below 32, tab included, are trimmed from both ends. A
        // line of only those yields nothing, and the next line is tried.
        while (start < end && IsTrimmable(name[start]))
            ++start;
        while (end > start && IsTrimmable(name[end - 1]))
            --end;
        name = name.mid(start, end - start);
        // Tabs inside the name become spaces only after the ends are trimmed.
        name.replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (!name.isEmpty())
            return name;
    }
    QString name = documentName;
    if (name.endsWith(QLatin1Char('*')))
        name.chop(1);
    return name;
}

int ChooseFilterIndex(const QStringList& patternLists, const QString& extension)
{
    const QString wanted = QStringLiteral("*.") + extension;
    // First pass: an exact pattern, case ignored and spaces trimmed. An empty extension never
    // matches here, so it falls to the "*.*" pass or to 0.
    for (qsizetype i = 0; i < patternLists.size(); ++i)
        for (const QString& pattern : patternLists.at(i).split(QLatin1Char(';')))
            if (!extension.isEmpty() && pattern.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
                return int(i);
    for (qsizetype i = 0; i < patternLists.size(); ++i)
        if (patternLists.at(i).contains(QStringLiteral("*.*")))
            return int(i);
    return 0;
}

QString SanitizeTemplateName(const QString& name)
{
    // The same forbidden set as ProposeSaveName, except that ';' and the single quote stay.
    // Nothing is trimmed.
    return ReplaceChars(name, u"|<>?*:/\\\"").left(255);
}

QString HtmlToText(const QString& html)
{
    QString text;
    text.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        // A tag is skipped from '<' to the next '>'. A '<' with no '>' after it ends the text
        // there, dropping the rest.
        if (html[i] == QLatin1Char('<')) {
            const qsizetype close = html.indexOf(QLatin1Char('>'), i + 1);
            if (close < 0)
                break;
            i = close + 1;
            continue;
        }
        const qsizetype next = html.indexOf(QLatin1Char('<'), i);
        const qsizetype end = next < 0 ? html.size() : next;
        text.append(QStringView(html).mid(i, end - i));
        i = end;
    }
    // "&nbsp;" is handled in any letter case first. The table then replaces its references
    // case-sensitively, one after another in table order.
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "), Qt::CaseInsensitive);
    static const char16_t* const references[][2] = {
        {u"&#36;", u"$"},       {u"&#37;", u"%"},       {u"&#187;", u"\u00bb"},  {u"&aacute;", u"\u00e1"},
        {u"&atilde;", u"\u00e3"}, {u"&ccedil;", u"\u00e7"}, {u"&eacute;", u"\u00e9"}, {u"&ecirc;", u"\u00ea"},
        {u"&iacute;", u"\u00ed"}, {u"&oacute;", u"\u00f3"}, {u"&ocirc;", u"\u00f4"},  {u"&otilde;", u"\u00f5"},
        {u"&Aacute;", u"\u00c1"}, {u"&Atilde;", u"\u00c3"}, {u"&Ccedil;", u"\u00c7"}, {u"&Eacute;", u"\u00c9"},
        {u"&Ecirc;", u"\u00ca"},  {u"&Iacute;", u"\u00cd"}, {u"&Oacute;", u"\u00d3"}, {u"&Ocirc;", u"\u00d4"},
        {u"&Otilde;", u"\u00d5"}, {u"&amp;", u"&"},        {u"&quot;", u"\""},       {u"&lt;", u"<"},
        {u"&gt;", u">"},          {u"&nbsp;", u" "},       {u"&copy;", u"\u00a9"},   {u"&reg;", u"\u00ae"},
        {u"&raquo;", u"\u00bb"},  {u"&Uacute;", u"\u00da"}, {u"&uacute;", u"\u00fa"}, {u"&uuml;", u"\u00fc"}};
    for (const auto& r : references)
        text.replace(QString::fromUtf16(r[0]), QString::fromUtf16(r[1]), Qt::CaseSensitive);
    return text;
}

QString TidyImportedText(const QString& text)
{
    QStringList kept;
    // CR LF and lone CR both become LF before splitting, so every break style yields the same
    // lines.
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        qsizetype end = line.size();
        while (end > 0 && (line.at(end - 1) == QLatin1Char(' ') || line.at(end - 1) == QLatin1Char('\t')))
            --end;
        // A line of only spaces and tabs trims to nothing and is dropped. No CR LF follows the
        // last kept line.
        if (end > 0)
            kept << line.left(end);
    }
    return kept.join(QStringLiteral("\r\n"));
}
