// The results of searches in files and documents as a tree: one root entry per search, under it
// one entry per file or document with hits, under that one entry per hit. Plain data with the
// texts made from it: the captions and summaries of a run, the transfer text and the XML export.
// It draws nothing and writes no file.
#pragma once

#include "core/search/files_search.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The data of every entry.
struct TSearchData {
    bool isRootitem = false;
    bool IsHeaderFile = false;  // root and file entries
    QString FileName;           // full path, or the caption of a document without a file
    QString Context;            // hit: the line's text (see TFileHitEntry for long lines)
    int ContextOffset = 0;
    int LineNum = 0;            // 1-based
    bool IsInternal = false;    // the hit is in an open document
    qint64 FrmInternalHandle = 0;
    bool IsRe = false;
    bool WholeWords = false;
    bool MatchCase = false;
    int Start = 0;              // 1-based column of the match
    int Stop = 0;               // the match's length for expressions, 0 for plain text
    QString Text;               // the search text; on root entries the caption
    int ImageIndex = -1;
    bool IsReplace = false;     // root: the search was a replace
    bool Visited = false;
    bool ReadOnlyFile = false;  // file of a replace: read-only, not changed
};

class TSearchNode
{
public:
    TSearchData Data;
    TSearchNode* Parent = nullptr;
    std::vector<std::unique_ptr<TSearchNode>> Children;

    int Row() const;
    TSearchNode* AddChild(const TSearchData& data);
};

// The options a run's entries carry.
struct TSearchRunInfo {
    QString FindText;
    QString ReplaceWith;
    bool Replace = false;
    bool IsRe = false;
    bool WholeWords = false;
    bool MatchCase = false;
};

class TSearchResults
{
public:
    const std::vector<std::unique_ptr<TSearchNode>>& Roots() const { return FRoots.Children; }
    // The invisible parent of the root entries.
    TSearchNode* Top() { return &FRoots; }

    // "Search for \"…\"" or "Replace \"…\" with \"…\"".
    TSearchNode* AddRoot(const TSearchRunInfo& run);
    TSearchNode* AddFile(TSearchNode* root, const QString& fileName, bool readOnly = false);
    TSearchNode* AddHit(TSearchNode* file, const TFileHitEntry& hit, const TSearchRunInfo& run);
    // Deletes the entry with its children.
    void Remove(TSearchNode* node);
    void Clear() { FRoots.Children.clear(); }

private:
    TSearchNode FRoots;
};

QString RootCaption(const TSearchRunInfo& run);
// What a finished run appends to its root caption: the counts, the files processed and the files
// that could not be opened.
QString RunSummary(bool replace, int hits, int files, int processed, int unreadable);
// The status-bar text of a finished run: " Search completed - 3 occurrences found" and the like.
QString RunStatusText(bool replace, bool canceled, int hits);
// The progress caption while a run goes on.
QString RunProgressText(bool replace, int hits);
// A file entry's "Line" column: name (hit count) and the read-only note.
QString FileEntryCaption(const TSearchNode& file);

// The text "Transfer Results To a New Editor Window" puts in a new document. date is the
// current date and time as the user's locale writes them.
QString TransferText(const TSearchResults& results, const QString& date);
// The XML export, UTF-8 with CR LF line ends; every path and text is escaped, and characters
// XML cannot hold become U+FFFD, so the file is always well-formed.
QByteArray ExportXml(const TSearchResults& results, const QString& date);
// "&", "<", ">", the double and the single quote as entities.
QString EscapeXmlText(const QString& text);
