// The files of a running instance's recovery folder: a copy of every modified document's text
// ("TMP" + five digits + ".trf"), "Index.dat" listing every open document, and "DoRestore.dat"
// while at least one of them is modified.
#pragma once

#include "core/files/text_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline const QString RecoveryIndexName = QStringLiteral("Index.dat");
inline const QString RecoveryDoRestoreName = QStringLiteral("DoRestore.dat");
// The second field of a modified document that never had a file.
inline const QString RecoveryUnsaved = QStringLiteral("unsaved");
// The first field of a document without unsaved changes.
inline const QString RecoveryOk = QStringLiteral(";OK");

// One line of "Index.dat".
struct TRecoveryIndexEntry {
    QString First;    // the recovery copy's full path, or ";OK"
    QString Document; // the document's path, "unsaved", or the name of an untitled document
    QString When;     // date and time of the write
    bool Modified() const { return First != RecoveryOk; }
};

// "Index.dat": one line per entry, CR LF, fields joined by "|"; each line through the program's
// own-file string rule (Windows-1252 when it fits, UTF-8 otherwise).
QByteArray WriteRecoveryIndex(const QList<TRecoveryIndexEntry>& entries);

struct TRecoveryIndex {
    QList<TRecoveryIndexEntry> Entries;
    QList<int> BadLines; // 1-based numbers of lines that could not be read
};
// Reads "Index.dat". A document path may hold "|": the first field ends at ";OK|" or at the copy's
// ".trf|", the last field after the last "|", and the document is what lies between.
TRecoveryIndex ReadRecoveryIndex(QByteArrayView bytes);

// The bytes of a recovery copy: the document's encoding family with its signature (ANSI, UTF-16
// little- or big-endian, UTF-8 with signature for both UTF-8 kinds), and the text with its line
// breaks exactly as the document holds it. An ANSI document holding characters the code page
// cannot hold is copied as UTF-8 with signature instead of losing them.
QByteArray RecoveryCopyBytes(QByteArrayView utf8, TVMEncoding encoding);
// The text of a recovery copy, its encoding told by the signature (none: ANSI).
QString RecoveryCopyText(QByteArrayView bytes);

// One open document, in frame order, as the next recovery write sees it.
struct TRecoveryDocument {
    bool Modified = false;
    QString Document;   // path; "unsaved" for a modified document without a file
    QString KeepCopy;   // a modified document whose text has not changed since its copy was written
                        // (the write fails when that copy is gone)
    QByteArray Utf8;    // otherwise the text to copy
    TVMEncoding Encoding = enUtf8NoSig;
};

struct TRecoveryWrite {
    bool Ok = false;
    QString Error;
    QStringList Copies; // per document: its recovery copy ("" for a document without changes)
};

// Writes the folder for the documents: the new copies first, "DoRestore.dat" before an index that
// lists a modified document, the index through a temporary file and a rename, and only then the
// removal of what the new index no longer names. A write that fails leaves the previous copies
// and index as they were. The folder is the owner's only (0700), and so is every file (0600).
// keep names files of the folder that are never removed (the instance's lock).
TRecoveryWrite WriteRecoveryFolder(const QString& folder, const QList<TRecoveryDocument>& documents,
                                   const QString& when, const QStringList& keep);

// Empties and removes a folder, read-only files included.
void RemoveRecoveryFolder(const QString& folder);
