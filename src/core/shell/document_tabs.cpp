/*
 * Stateless helpers for document tabs and the dialogs around them: tab captions and hints, the
 * document switcher's width, start and stepping, the recent file-type list, the save-changes
 * texts, parsing and clamping of go-to input, and file-dialog filters and places. The one stateful
 * type is TDocSwitchOrder, a list of document handles that Add and Activated keep with the most
 * recent first.
 */
#include "core/shell/document_tabs.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

QString ShortenTabName(const QString& name, int limit, const QString& gap)
{
    // The 15 + 15 characters kept do not depend on limit. For example, a 40-character name with
    // limit 32 and gap "..." becomes 33 characters.
    return name.size() > limit ? name.left(15) + gap + name.right(15) : name;
}

QString TabCaptionText(const TTabCaptionFacts& facts)
{
    const QFileInfo info(facts.Document);
    QString caption;
    // A document without a file shows its bare name, which is never shortened.
    if (!facts.FileExists) {
        caption = info.fileName();
    } else if (!facts.IncludeRelativeFolder) {
        caption = ShortenTabName(info.fileName(), 32, QStringLiteral("..."));
    } else {
        const QString gap = QStringLiteral(" ... ");
        caption = ShortenTabName(info.fileName(), 33, gap);
        QStringList folders = QDir::fromNativeSeparators(info.absolutePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // A drive ("C:") is not a folder name.
        if (!folders.isEmpty() && folders.first().endsWith(QLatin1Char(':')))
            folders.removeFirst();
        // Folders are prepended from the innermost out. For ".../proj/src/main.cpp" at level 2,
        // the caption is "proj", Separator, "src", Separator, "main.cpp". If there are fewer
        // folders than levels, the loop simply stops.
        for (int level = 0; level < facts.RelativeFolderLevel && !folders.isEmpty(); ++level)
            caption = ShortenTabName(folders.takeLast(), 33, gap) + facts.Separator + caption;
    }
    // The star is added after shortening, so it is never cut off.
    if (facts.Modified)
        caption += QLatin1Char('*');
    return caption;
}

QString TabHintText(const QString& document, bool fileExists)
{
    if (!fileExists)
        return QStringLiteral("Unsaved file");
    const QFileInfo info(document);
    return info.fileName() + QLatin1Char('\n') + QDir::toNativeSeparators(info.absolutePath());
}

void TDocSwitchOrder::Add(qint64 handle)
{
    // Removing first keeps each handle once, and adding it again moves it to the front.
    FItems.removeAll(handle);
    FItems.prepend(handle);
}

void TDocSwitchOrder::Activated(qint64 handle, bool enhanced)
{
    // Outside enhanced mode, activation leaves the order as Add built it.
    if (!enhanced)
        return;
    const qsizetype at = FItems.indexOf(handle);
    // A handle already at 0 is in front, and -1 means the handle is not in the list; neither case
    // changes the order.
    if (at > 0)
        FItems.move(at, 0);
}

void TDocSwitchOrder::Remove(qint64 handle)
{
    FItems.removeAll(handle);
}

int SwitcherWidth(int documentCount)
{
    // For example, 21 documents give 764 and 71 give 1014.
    if (documentCount > 70)
        return 1014;
    if (documentCount > 55)
        return 964;
    if (documentCount > 40)
        return 864;
    if (documentCount > 20)
        return 764;
    return 564;
}

int SwitcherInitialIndex(int documentCount, bool backward)
{
    if (documentCount < 2)
        return -1;
    // Forward starts at index 1, past the first entry, and backward starts at the last entry. With
    // fewer than two documents there is nothing to switch to.
    return backward ? documentCount - 1 : 1;
}

int SwitcherStep(int index, int count, bool forward)
{
    if (count <= 0)
        return -1;
    // An index outside the list, such as the -1 from SwitcherInitialIndex, steps to the first or
    // the last entry.
    if (index < 0 || index >= count)
        return forward ? 0 : count - 1;
    // The index wraps round: with 5 entries, forward from 4 gives 0 and backward from 0 gives 4.
    // Adding count before taking the remainder keeps the result non-negative.
    return forward ? (index + 1) % count : (index + count - 1) % count;
}

TRecentType ParseRecentType(const QString& entry)
{
    // The last bar is used, so "A|B|txt" gives the name "A|B" and the extension "txt". An entry
    // without a bar is all name.
    const qsizetype bar = entry.lastIndexOf(QLatin1Char('|'));
    if (bar < 0)
        return {entry, QString()};
    return {entry.left(bar), entry.mid(bar + 1)};
}

QStringList AddRecentType(const QStringList& list, const QString& name, const QString& extension)
{
    QString ext = extension;
    // The leading dot is dropped, so ".txt" and "txt" give the same entry.
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    QStringList out;
    out << name + QLatin1Char('|') + ext;
    for (const QString& entry : list) {
        // The new entry is always first, and no older entries are added once MaxRecentTypes are
        // held.
        if (out.size() >= MaxRecentTypes)
            break;
        // Older entries with the same extension, compared without case, are dropped so each
        // extension appears once. Empty entries are dropped as well.
        if (entry.isEmpty() || ParseRecentType(entry).Extension.compare(ext, Qt::CaseInsensitive) == 0)
            continue;
        out << entry;
    }
    return out;
}

QString SaveChangesCounterText(int checkedCount)
{
    if (checkedCount <= 0)
        return QStringLiteral("No files selected to be saved");
    if (checkedCount == 1)
        return QStringLiteral("1 file selected to be saved");
    return QString::number(checkedCount) + QStringLiteral(" files selected to be saved");
}

bool SaveChangesNeedsSaveAs(const QString& fileName, bool readOnly)
{
    // Only the file's own name is tested, without case: "Untitled3.txt" needs Save As, while a
    // folder named "untitled" has no effect.
    return readOnly || QFileInfo(fileName).fileName().startsWith(QLatin1String("untitled"), Qt::CaseInsensitive);
}

TGotoValue ParseGotoValue(const QString& text)
{
    QString t = text.trimmed();
    TGotoValue value;
    if (t.isEmpty())
        return value;
    int sign = 1;
    // U+2212, the typographic minus, counts as "-". Spaces between the sign and the digits are
    // allowed, so "- 12" gives relative -12.
    if (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-') || t.front() == QChar(0x2212)) {
        value.Relative = true;
        sign = t.front() == QLatin1Char('+') ? 1 : -1;
        t.remove(0, 1);
        t = t.trimmed();
    }
    // The function returns before Valid is set. A sign on its own still leaves Relative set.
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return value;
    bool ok = false;
    const qint64 number = t.toLongLong(&ok);
    // Numbers above the int maximum are refused, while the target arithmetic later runs in 64
    // bits.
    if (!ok || number > std::numeric_limits<int>::max())
        return value;
    value.Valid = true;
    value.Number = sign * number;
    return value;
}

namespace {

int Clamp(qint64 value, int low, int high)
{
    // Taking max(low, high) keeps the range non-empty: with lineCount 0, the bound of -1 is raised
    // to 0 and the result is 0.
    return int(std::clamp<qint64>(value, low, std::max(low, high)));
}

} // namespace

int GotoLineTarget(const TGotoValue& value, int startLine, int lineCount)
{
    const qint64 target = value.Relative ? qint64(startLine) + value.Number : value.Number - 1;
    return Clamp(target, 0, lineCount - 1);
}

int GotoColumnTarget(const TGotoValue& value, int startColumn, int lineLength)
{
    const qint64 target = value.Relative ? qint64(startColumn) + value.Number : value.Number - 1;
    // The upper bound is lineLength itself, so the column may lie just past the last character.
    return Clamp(target, 0, lineLength);
}

QStringList FileDialogFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The filter string holds label and pattern pairs, and an unpaired trailing label is ignored.
    // For example, "Text (*.txt)|*.txt;*.log|All|*" gives "Text (*.txt *.log)" and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts.at(i).trimmed();
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        patterns.removeAll(QString());
        if (label.isEmpty() || patterns.isEmpty())
            continue;
        const qsizetype bracket = label.indexOf(QLatin1Char('('));
        // A bracketed part of the label is replaced by the real patterns. A label that starts with
        // "(" is kept whole because bracket must be above 0.
        if (bracket > 0)
            label = label.left(bracket).trimmed();
        out << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (out.isEmpty())
        out << QStringLiteral("All Files (*)");
    return out;
}

QStringList FileDialogPlaces(const QStringList& recentFiles, const QStringList& favoriteFolders, bool history)
{
    constexpr int MaxPlaces = 18;
    QStringList out;
    // Without history, the first 18 favourite folders are returned as given.
    if (!history)
        return favoriteFolders.mid(0, MaxPlaces);
    // Gives the folders of the first 18 recent files, with duplicates removed by exact string in
    // first-seen order, so there may be fewer than 18 places.
    for (const QString& file : recentFiles.mid(0, MaxPlaces)) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!out.contains(folder))
            out << folder;
    }
    return out;
}
