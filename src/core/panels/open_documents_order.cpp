/*
 * Turns each document's text into a row and sorts the rows. SortOpenDocuments picks one text key
 * per row and makes its locale sort key once. It sorts row indexes by those keys and rebuilds the
 * list in that order. It then marks the starts of groups by comparing the plain keys.
 */
#include "core/panels/open_documents_order.h"

#include "core/panels/panel_compare.h"

#include <algorithm>

TTagRec TagRecFromText(qint64 handle, const QString& text, const QString& typeName)
{
    TTagRec rec;
    rec.Handle = handle;
    rec.Modified = text.endsWith(u'*');
    // Example: "C:\src\a.txt*" gives the path "C:\src\a.txt" and the caption "a.txt*"; a path with
    // no separator is its own name.
    rec.FilePath = rec.Modified ? text.chopped(1) : text;
    const qsizetype slash = std::max(rec.FilePath.lastIndexOf(u'/'), rec.FilePath.lastIndexOf(u'\\'));
    rec.Caption = rec.FilePath.mid(slash + 1) + (rec.Modified ? QStringLiteral("*") : QString());
    rec.Ext = typeName;
    return rec;
}

QString DocumentFolder(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // Example: "/src/a.txt" gives "/src", "/a.txt" gives "/" and "a.txt" gives an empty folder.
    if (slash < 0)
        return QString();
    // The root folder keeps its separator: it has no other name.
    return slash == 0 ? path.left(1) : path.left(slash);
}

namespace {

QString SortKey(const TTagRec& rec, TWorkspaceSortMode mode)
{
    switch (mode) {
    case wsName: return rec.Caption;
    case wsPath: return DocumentFolder(rec.FilePath);
    case wsType: return rec.Ext;
    // SortOpenDocuments never reaches this case, because it returns before making keys in this
    // mode.
    case wsOrder: break;
    }
    return QString();
}

} // namespace

QList<int> SortOpenDocuments(QList<TTagRec>& rows, TWorkspaceSortMode mode)
{
    QList<int> separators;
    if (mode == wsOrder)
        return separators;
    // Keys are made once per row: comparing through the locale is the costly part.
    struct TKeyed
    {
        QString Key;
        TTagRec Rec;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(rows.size());
    for (TTagRec& rec : rows)
        keyed.push_back({SortKey(rec, mode), std::move(rec)});
    const TPanelCollator collator;
    std::vector<TPanelCollator::TKey> keys;
    keys.reserve(keyed.size());
    for (const TKeyed& k : keyed)
        keys.push_back(collator.Key(UpperAscii(k.Key)));
    std::vector<int> order(keyed.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    rows.clear();
    for (int i : order)
        rows.append(std::move(keyed[i].Rec));
    if (mode == wsPath || mode == wsType)
        for (int i = 1; i < int(order.size()); ++i) {
            const QString& before = keyed[order[i - 1]].Key;
            // Example: the keys "", "", "/a", "/b" give a separator only at index 3, because the
            // first "/a" follows an empty key.
            if (!before.isEmpty() && keyed[order[i]].Key != before)
                separators.append(i);
        }
    return separators;
}
