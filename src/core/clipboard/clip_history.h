// TClipHistory: the list of recently copied texts, newest first, each with the three private
// clipboard markers (indent paste, whole line, column block) it came with. A capacity bounds it;
// a text equal to the last one taken is ignored; a copy-and-append replaces the newest entry.
//
// It reads no clipboard itself: IsSecretClipboard tells callers which clipboard contents must
// never enter it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

struct TListC
{
    QStringList aList;          // the text split into lines
    bool bIndentPaste = false;
    bool bMsLineDEv = false;
    bool bBlockSel = false;

    // The lines joined with CR LF, without a final break.
    QString Text() const { return aList.join(QStringLiteral("\r\n")); }
    // What pasting the entry again puts on the clipboard: the text, and a carriage return after a
    // whole-line copy so that it pastes as a whole line again.
    QString PasteText() const { return bMsLineDEv ? Text() + QLatin1Char('\r') : Text(); }
};

// Splits a text into lines at CR LF, LF or CR; a final break starts no further line.
QStringList SplitClipLines(const QString& text);

// Password managers mark what must not be kept with "x-kde-passwordManagerHint" = "secret".
bool IsSecretClipboard(const QMimeData* data);

class TClipHistory
{
public:
    explicit TClipHistory(int capacity = 20) : FCapacity(capacity) {}

    int Capacity() const { return FCapacity; }
    // A new capacity applies from the next entry added.
    void SetCapacity(int capacity) { FCapacity = capacity; }

    int Count() const { return int(FEntries.size()); }
    bool IsEmpty() const { return FEntries.isEmpty(); }
    // 0 is the newest entry.
    const TListC& At(int index) const { return FEntries.at(index); }
    const QList<TListC>& Entries() const { return FEntries; }

    // Adds the text at the top; false when it equals the last text taken (or is empty). With
    // replaceRecent set the newest entry is replaced; otherwise the oldest entries go while the
    // list is full.
    bool AddText(const QString& text, bool replaceRecent, bool indentPaste, bool wholeLine, bool blockSel);
    // Moves an entry to the top without taking a new one.
    void MoveToTop(int index);
    void DeleteItem(int index);
    void ClearList();
    QString LastAdded() const { return FLastAdded; }

private:
    QList<TListC> FEntries;
    QString FLastAdded;
    int FCapacity;
};
