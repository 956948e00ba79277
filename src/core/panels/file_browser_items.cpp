/*
 * Lists one folder for the file browser and orders its entries. ListBrowserFolder reads the
 * entries, filters files by mask and can hand sorted partial lists to a callback. It finishes with
 * a caseless name sort followed by SortBrowserItems. The ordering rules live in CompareWith, which
 * both CompareBrowserItems (collating captions on each call) and SortBrowserItems (building
 * collation keys once per entry) use. The path helpers turn separators into "/" and end folders
 * with a single "/".
 */
#include "core/panels/file_browser_items.h"

#include "core/files/path_compare.h"
#include "core/panels/panel_compare.h"
#include "core/search/vm_find_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

int Sign(qint64 v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// The comparison with the name and type comparisons given: the same rules for a pair of entries
// and for a whole level sorted with keys made once.
template <typename TNames, typename TTypes>
int CompareWith(const TFileBrowserItem& a, const TFileBrowserItem& b, const TBrowserOrder& order, TNames names,
                TTypes types)
{
    int result = 0;
    if (a.isFolder != b.isFolder) {
        // Kind decides first; because of the negation at the end, a descending order puts files
        // before folders.
        result = a.isFolder ? -1 : 1;
    } else if (a.isFolder) {
        // Reversed once here and once below: for the key Name, folders stay in ascending order.
        result = order.Key == bsName && order.Descending ? names(b, a) : names(a, b);
    } else {
        switch (order.Key) {
        case bsName: result = names(a, b); break;
        // Ties in size, date or type give 0, and the stable sort keeps their earlier order.
        case bsSize: result = Sign(a.FileSize - b.FileSize); break;
        case bsDate: result = a.FileDate < b.FileDate ? -1 : b.FileDate < a.FileDate ? 1 : 0; break;
        case bsType: result = types(a, b); break;
        }
    }
    return order.Descending ? -result : result;
}

} // namespace

int CompareBrowserItems(const TFileBrowserItem& a, const TFileBrowserItem& b, const TBrowserOrder& order)
{
    const TPanelCollator collator;
    return CompareWith(
        a, b, order,
        [&](const TFileBrowserItem& x, const TFileBrowserItem& y) { return Sign(collator.Compare(UpperAscii(x.Caption), UpperAscii(y.Caption))); },
        [&](const TFileBrowserItem& x, const TFileBrowserItem& y) { return Sign(collator.Compare(UpperAscii(x.FileType), UpperAscii(y.FileType))); });
}

void SortBrowserItems(QList<TFileBrowserItem>& items, const TBrowserOrder& order)
{
    const TPanelCollator collator;
    const qsizetype n = items.size();
    std::vector<TPanelCollator::TKey> names;
    std::vector<TPanelCollator::TKey> types;
    names.reserve(n);
    for (const TFileBrowserItem& item : items)
        names.push_back(collator.Key(UpperAscii(item.Caption)));
    if (order.Key == bsType) {
        types.reserve(n);
        for (const TFileBrowserItem& item : items)
            types.push_back(collator.Key(UpperAscii(item.FileType)));
    }
    // Sort indexes, so that each entry's keys are found by its place in the original list.
    std::vector<qsizetype> index(n);
    for (qsizetype i = 0; i < n; ++i)
        index[i] = i;
    // An item's index is its offset from the list's data; reading through constItems avoids
    // QList's non-const accessors, which could detach the list and move its data.
    auto at = [&](const TFileBrowserItem& item) { return &item - items.constData(); };
    auto byName = [&](const TFileBrowserItem& x, const TFileBrowserItem& y) { return Sign(names[at(x)].compare(names[at(y)])); };
    auto byType = [&](const TFileBrowserItem& x, const TFileBrowserItem& y) { return Sign(types[at(x)].compare(types[at(y)])); };
    const QList<TFileBrowserItem>& constItems = items;
    std::stable_sort(index.begin(), index.end(), [&](qsizetype a, qsizetype b) {
        return CompareWith(constItems[a], constItems[b], order, byName, byType) < 0;
    });
    QList<TFileBrowserItem> sorted;
    sorted.reserve(n);
    // Items are moved out in sorted order, and the new list replaces the old one.
    for (qsizetype i : index)
        sorted.append(std::move(items[i]));
    items = std::move(sorted);
}

QStringList BrowserFilterPatterns(const QString& filter)
{
    QStringList patterns;
    for (const QString& part : filter.split(u';', Qt::SkipEmptyParts))
        if (const QString p = part.trimmed(); !p.isEmpty())
            patterns << p;
    if (patterns.isEmpty())
        patterns << QStringLiteral("*.*");
    return patterns;
}

QList<TFileBrowserItem> ListBrowserFolder(const QString& folder, const QString& filter, const TBrowserOrder& order,
                                          const std::function<bool()>& cancelled,
                                          const std::function<void(const QList<TFileBrowserItem>&)>& partial, int batch,
                                          bool* readable)
{
    QList<TFileBrowserItem> items;
    const QString dir = WithTrailingSeparator(folder);
    const QFileInfo dirInfo(dir);
    // A folder must be readable and executable to be listed; readable reports the outcome to the
    // caller.
    const bool canRead = dirInfo.isDir() && dirInfo.isReadable() && dirInfo.isExecutable();
    if (readable)
        *readable = canRead;
    if (!canRead)
        return items;
    const TFileMasks masks(BrowserFilterPatterns(filter).join(u';'));
    // Without QDir::Hidden the iterator leaves out hidden entries ("." names here).
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    // Each early hand-over sorts all that was read: spacing them out by a growing factor keeps
    // their cost a fraction of the final sort.
    qsizetype nextPartial = batch;
    while (it.hasNext()) {
        // Cancelling stops the reading; the entries read so far are still sorted and returned.
        if (cancelled && cancelled())
            break;
        it.next();
        const QFileInfo info = it.fileInfo();
        TFileBrowserItem item;
        item.Caption = info.fileName();
        item.FilePath = dir + item.Caption;
        if (info.isDir()) {
            item.isFolder = true;
            // One entry is enough to know the folder can be opened further.
            item.Expandable = QDirIterator(item.FilePath, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).hasNext();
        } else {
            // The mask applies to files only; folders are listed whatever it is.
            if (!masks.Matches(item.Caption))
                continue;
            const qsizetype dot = item.Caption.lastIndexOf(u'.');
            // The type runs from the last dot: "a.tar.gz" gets ".gz"; a name with no dot, or with
            // a dot only at its start, gets none.
            item.FileType = dot > 0 ? item.Caption.mid(dot) : QString();
            // Size is -1 when QFileInfo reports that the entry does not exist.
            item.FileSize = info.exists() ? info.size() : -1;
            item.FileDate = info.lastModified();
        }
        items.append(std::move(item));
        // With batch 100, hand-overs come at 100, 800 and 6400 entries; each one gets a sorted
        // copy, and items itself stays unsorted.
        if (partial && batch > 0 && items.size() == nextPartial) {
            nextPartial *= 8;
            QList<TFileBrowserItem> sofar = items;
            SortBrowserItems(sofar, order);
            partial(sofar);
        }
    }
    // Files are gathered in name order (letter case aside) before the key sorts them, so that
    // entries the key cannot tell apart stand in name order.
    const TPanelCollator caseless(true);
    std::vector<std::pair<TPanelCollator::TKey, qsizetype>> byName;
    byName.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        byName.emplace_back(caseless.Key(items[i].Caption), i);
    std::stable_sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<TFileBrowserItem> ordered;
    ordered.reserve(items.size());
    for (const auto& entry : byName)
        ordered.append(std::move(items[entry.second]));
    SortBrowserItems(ordered, order);
    return ordered;
}

QString WithTrailingSeparator(const QString& folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    // Example: "/home/u//" becomes "/home/u/", "/" stays "/", and an empty folder gives "/".
    return f.endsWith(u'/') ? f : f + u'/';
}

QString BrowserParentFolder(const QString& root)
{
    QDir dir(WithTrailingSeparator(root));
    // When there is no parent, as at the filesystem root, the root comes back with its trailing
    // separator.
    if (!dir.cdUp())
        return WithTrailingSeparator(root);
    return WithTrailingSeparator(dir.absolutePath());
}

QStringList PathPartsBelow(const QString& root, const QString& path)
{
    const QString r = WithTrailingSeparator(root);
    QString p = QDir::fromNativeSeparators(path);
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    // The path must be longer than the root and start with it, compared through SamePath. Example:
    // root "/home/u" and path "/home/u/src/a/" give "src" and "a"; the root itself gives an empty
    // list.
    if (p.size() <= r.size() || !SamePath(p.left(r.size()), r))
        return {};
    return p.mid(r.size()).split(u'/', Qt::SkipEmptyParts);
}
