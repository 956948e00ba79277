// "ClipItems.dat": the clipboard history kept between runs. A 256-byte header (a length byte and
// "Quillory Clipboard Items 2520", or "... 2400" for the older layout without markers), the entry
// count, then the entries oldest first: three marker integers (2520 only), the text's byte length
// and the text in UTF-8 with every line ended by CR LF. Version 2400 is read; 2520 is read and
// written.
//
// The file is written through a temporary file and a rename, readable by its owner only.
#pragma once

#include "core/clipboard/clip_history.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

inline constexpr int ClipItemsVersionCurrent = 2520;
inline constexpr int ClipItemsVersionOld = 2400;
// Files larger than this are refused before they are read.
inline constexpr qint64 MaxClipItemsFileSize = qint64(1) << 31;

struct TClipItemsRead
{
    int Version = 0;            // 0: not a clipboard items file
    int DeclaredCount = 0;
    QList<TListC> Entries;      // oldest first, as read before any error
    QString Error;              // empty when the whole file was read
    bool Ok() const { return Version != 0 && Error.isEmpty(); }
};

// Entries in the list's order (newest first) are written oldest first.
QByteArray ClipItemsToBytes(const QList<TListC>& newestFirst);
TClipItemsRead ClipItemsFromBytes(QByteArrayView bytes);

TClipItemsRead ReadClipItemsFile(const QString& fileName);
bool WriteClipItemsFile(const QString& fileName, const QList<TListC>& newestFirst, QString* error);

// Loads a file into the history the way the program starts: every entry through AddText, oldest
// first, so that capacity and the duplicate rule apply. A file whose first entry cannot be read is
// deleted. Returns the read result.
TClipItemsRead LoadClipItems(const QString& fileName, TClipHistory& history);
