/*
 * Builds and reads the search-result tree. TSearchNode owns its children through unique_ptr and
 * knows its parent, and TSearchResults adds roots, files and hits under an invisible top node,
 * copying the run's options into each entry. The free functions turn a run's counts into caption,
 * summary, status and progress texts, and walk the tree root, file, hit for the plain-text
 * transfer and the XML export. Pointers returned by the Add calls stay valid until Remove or Clear
 * destroys their nodes.
 */
#include "core/search/search_results.h"

#include <QFileInfo>

// Linear scan of the parent's children, so the cost grows with the number of siblings; the top
// node has no parent and is row 0.
int TSearchNode::Row() const
{
    if (!Parent)
        return 0;
    for (size_t i = 0; i < Parent->Children.size(); ++i)
        if (Parent->Children[i].get() == this)
            return int(i);
    return 0;
}

TSearchNode* TSearchNode::AddChild(const TSearchData& data)
{
    auto node = std::make_unique<TSearchNode>();
    node->Data = data;
    node->Parent = this;
    Children.push_back(std::move(node));
    return Children.back().get();
}

TSearchNode* TSearchResults::AddRoot(const TSearchRunInfo& run)
{
    TSearchData data;
    // A root is flagged as both root and header entry; its Text holds the caption, while the hits
    // under it hold the search text.
    data.isRootitem = true;
    data.IsHeaderFile = true;
    data.Text = RootCaption(run);
    data.IsReplace = run.Replace;
    data.IsRe = run.IsRe;
    data.WholeWords = run.WholeWords;
    data.MatchCase = run.MatchCase;
    return FRoots.AddChild(data);
}

TSearchNode* TSearchResults::AddFile(TSearchNode* root, const QString& fileName, bool readOnly)
{
    TSearchData data;
    data.IsHeaderFile = true;
    data.FileName = fileName;
    data.ReadOnlyFile = readOnly;
    return root->AddChild(data);
}

TSearchNode* TSearchResults::AddHit(TSearchNode* file, const TFileHitEntry& hit, const TSearchRunInfo& run)
{
    TSearchData data;
    // Each hit copies its file's path, so it can be opened without walking up to the file entry.
    data.FileName = file->Data.FileName;
    data.Context = hit.Context;
    data.ContextOffset = hit.ContextOffset;
    data.LineNum = hit.LineNum;
    data.Start = hit.Start;
    data.Stop = hit.Stop;
    data.Text = run.FindText;
    data.IsRe = run.IsRe;
    data.WholeWords = run.WholeWords;
    data.MatchCase = run.MatchCase;
    return file->AddChild(data);
}

void TSearchResults::Remove(TSearchNode* node)
{
    TSearchNode* parent = node->Parent;
    if (!parent)
        return;
    // Erasing the unique_ptr destroys node and its whole subtree, and pointers into it dangle
    // afterwards. The top node has no parent and is never removed.
    parent->Children.erase(parent->Children.begin() + node->Row());
}

QString RootCaption(const TSearchRunInfo& run)
{
    if (run.Replace)
        return QStringLiteral("Replace \"%1\" with \"%2\"").arg(run.FindText, run.ReplaceWith);
    return QStringLiteral("Search for \"%1\"").arg(run.FindText);
}

// E.g. search, 3 hits, 2 files, 5 processed, 1 unreadable gives ' - 3 occurrences in 2 files (5
// files processed)  - Unable to open 1 file'. With exactly one hit the text says 1 file, whatever
// files holds.
QString RunSummary(bool replace, int hits, int files, int processed, int unreadable)
{
    QString text;
    const QString noun = replace ? QStringLiteral("replacement") : QStringLiteral("occurrence");
    if (hits == 0)
        text = replace ? QStringLiteral(" - No replacements done") : QStringLiteral(" - No occurrences found");
    else if (hits == 1)
        text = QStringLiteral(" - 1 %1 in 1 file").arg(noun);
    else if (files == 1)
        text = QStringLiteral(" - %1 %2s in 1 file").arg(hits).arg(noun);
    else
        text = QStringLiteral(" - %1 %2s in %3 files").arg(hits).arg(noun).arg(files);
    text += processed == 1 ? QStringLiteral(" (1 file processed) ") : QStringLiteral(" (%1 files processed) ").arg(processed);
    if (unreadable == 1)
        text += QStringLiteral(" - Unable to open 1 file");
    else if (unreadable > 1)
        text += QStringLiteral("- Unable to open %1 files").arg(unreadable);
    return text;
}

QString RunStatusText(bool replace, bool canceled, int hits)
{
    // E.g. a canceled replace with 1 hit gives ' Search canceled - 1 replacement done'.
    QString text = QStringLiteral(" Search ") + (canceled ? QStringLiteral("canceled") : QStringLiteral("completed"));
    if (replace) {
        if (hits == 0)
            return text + QStringLiteral("  - no replacements done");
        if (hits == 1)
            return text + QStringLiteral(" - 1 replacement done");
        return text + QStringLiteral(" - %1 replacements done").arg(hits);
    }
    if (hits == 0)
        return text + QStringLiteral("  - No occurrences found");
    if (hits == 1)
        return text + QStringLiteral(" - 1 occurrence found");
    return text + QStringLiteral(" - %1 occurrences found").arg(hits);
}

QString RunProgressText(bool replace, int hits)
{
    // Zero hits has its own plural wording; from 1 on, search and replace alike write the count
    // with 'occurrence(s)'.
    if (hits == 0)
        return replace ? QStringLiteral("Replacing in files, 0 occurrences found (press esc to cancel) ... ")
                       : QStringLiteral("Searching in files, 0 occurrences found (press esc to cancel) ... ");
    return (replace ? QStringLiteral("Replacing in files, ") : QStringLiteral("Searching in files, "))
           + QString::number(hits) + QStringLiteral(" occurrence(s) found") + QStringLiteral(" (press esc to cancel) ... ");
}

QString FileEntryCaption(const TSearchNode& file)
{
    // An open document whose FileName is not an existing file shows FileName whole, since it holds
    // a caption; otherwise only the last path part shows, e.g. a path ending in a.cpp with 4 hits
    // gives 'a.cpp (4)'.
    QString name = file.Data.IsInternal && !QFileInfo::exists(file.Data.FileName) ? file.Data.FileName
                                                                                  : QFileInfo(file.Data.FileName).fileName();
    QString caption = name + QStringLiteral(" (%1)").arg(file.Children.size());
    if (file.Data.ReadOnlyFile)
        caption += QStringLiteral(" [No replacements done: File is read only]");
    return caption;
}

QString TransferText(const TSearchResults& results, const QString& date)
{
    QString text = QStringLiteral("Quillory Search Results (") + date + QStringLiteral(")\n");
    for (const auto& root : results.Roots()) {
        // Each level is indented two more spaces; double quotes in the root caption become single
        // quotes, and hit lines go in as they are.
        text += QStringLiteral("  ") + QString(root->Data.Text).replace(u'"', u'\'') + u'\n';
        for (const auto& file : root->Children) {
            text += QStringLiteral("    ") + file->Data.FileName + QStringLiteral(" (%1)\n").arg(file->Children.size());
            for (const auto& hit : file->Children)
                text += QStringLiteral("      Line %1: ").arg(hit->Data.LineNum) + hit->Data.Context + u'\n';
        }
    }
    return text;
}

namespace {

// XML 1.0 holds tab, LF, CR and the characters from U+0020 on, surrogates only in pairs, and
// neither U+FFFE nor U+FFFF.
QString XmlChars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A valid pair is copied whole and both units are consumed. A high surrogate with no low
        // one after it falls to the next branch and becomes U+FFFD, as U+0001 does in 'a', U+0001,
        // 'b'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || QChar::isSurrogate(c) || c == 0xFFFE
                   || c == 0xFFFF) {
            out += QChar(0xFFFD);
        } else {
            out += text[i];
        }
    }
    return out;
}

QString Attr(const QString& text)
{
    // The filter runs first and keeps tab, CR and LF, which the escaping then turns into character
    // references.
    return EscapeXmlText(XmlChars(text));
}

} // namespace

QString EscapeXmlText(const QString& text)
{
    QString out = text;
    // & must go first: replaced after '<', the '&' of '&lt;' would be escaped again into
    // '&amp;lt;'.
    out.replace(u'&', QLatin1String("&amp;"));
    out.replace(u'<', QLatin1String("&lt;"));
    out.replace(u'>', QLatin1String("&gt;"));
    out.replace(u'"', QLatin1String("&quot;"));
    out.replace(u'\'', QLatin1String("&#39;"));
    // Line breaks inside an attribute would read back as blanks.
    out.replace(u'\r', QLatin1String("&#13;"));
    out.replace(u'\n', QLatin1String("&#10;"));
    out.replace(u'\t', QLatin1String("&#9;"));
    return out;
}

QByteArray ExportXml(const TSearchResults& results, const QString& date)
{
    QString xml = QStringLiteral("<Quillory_Search_Results Date=\"") + Attr(date) + QStringLiteral("\">\r\n");
    for (const auto& root : results.Roots()) {
        xml += QStringLiteral("  <Search Details=\"") + Attr(QString(root->Data.Text).replace(u'"', u'\''))
               + QStringLiteral("\">\r\n    <Files>\r\n");
        for (const auto& file : root->Children) {
            // Hits is the number of hit entries under the file.
            xml += QStringLiteral("      <File Hits=\"%1\" Path=\"").arg(file->Children.size()) + Attr(file->Data.FileName)
                   + QStringLiteral("\" >\r\n");
            for (const auto& hit : file->Children)
                xml += QStringLiteral("        <Result Line=\"%1\" Context=\"").arg(hit->Data.LineNum)
                       + Attr(hit->Data.Context) + QStringLiteral("\" />\r\n");
            xml += QStringLiteral("      </File>\r\n");
        }
        xml += QStringLiteral("    </Files>\r\n  </Search>\r\n");
    }
    xml += QStringLiteral("</Quillory_Search_Results>\r\n");
    // The whole document is built as one string and encoded to UTF-8 only at the end.
    return xml.toUtf8();
}
