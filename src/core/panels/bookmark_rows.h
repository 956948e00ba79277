// The rows of the bookmarks panel: every bookmark of every open document, sorted by a column
// the user chose; the panel's caption and the texts of the bookmark button's drop-down list.
// The rows are a picture of the documents' bookmarks: the documents own the bookmarks.
#pragma once

#include <QList>
#include <QString>

// One bookmark: its paragraph (0-based; -1 when the bookmark is gone), the paragraph's text as it
// stands, the document's path and the frame's handle.
struct TBookData
{
    int Paragraph = -1;
    QString Text;
    QString Document;
    qint64 ChildHandle = 0;

    bool operator==(const TBookData&) const = default;
};

enum TBookColumn { bcLine = 0, bcContext = 1, bcDocument = 2 };

// The header's state: the sort column and direction, and the flag a header click flips so
// that successive clicks alternate, the first one sorting ascending.
struct TBookmarkSort
{
    TBookColumn Column = bcContext;
    bool Ascending = true;
    bool SortDescending = false;

    void HeaderClicked(TBookColumn column);
};

// Sorts stably by the column: the line by paragraph number, the context by the untrimmed text,
// the document by its path; texts compare through the locale with case counting. Rows without
// a paragraph come last in either direction.
void SortBookRows(QList<TBookData>& rows, const TBookmarkSort& sort);

// "Bookmarks", or "Bookmarks (n)" with rows.
QString BookmarksCaption(int count);

// An entry of the bookmark button's drop-down: "name - (line) text", the text trimmed and, past
// 100 characters, cut to its first 100 followed by " ..."; hint then gets the whole text.
QString BookmarkMenuText(const QString& document, int paragraph, const QString& text, QString* hint = nullptr);
