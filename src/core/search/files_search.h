// TFilesSearch: find or replace in many files at once. A walker thread lists the files (or a
// list is given), worker threads (one per core) read each file whole into a reused buffer and
// search its bytes with TLineMatcher; results come back in list order, in batches the caller
// takes whenever it likes, so a window can keep painting while a run goes on.
//
// Encodings: a file with a signature is read in that encoding; a file whose head says binary
// (a byte from 1 to 5, or NUL bytes without a signature) is searched as raw bytes; UTF-8 (and
// ASCII) is searched where it lies; UTF-16 without signature (a NUL in its first bytes) and every
// other file (ANSI, Windows-1252) are decoded first. Replacing keeps every byte outside the hits:
// signatures, line breaks, invalid sequences. A file whose replacement text its encoding cannot
// hold is skipped and reported, never written; binary files are searched but never changed.
//
// It does not write files itself: a replace run hands each new file to the writer the caller
// gives (the program's safe write), on a worker thread. It shows nothing.
#pragma once

#include "core/search/line_matcher.h"
#include "core/search/text_hit.h"
#include "core/search/vm_find_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One hit line as the results panel shows it.
struct TFileHitEntry {
    int LineNum = 0;       // 1-based
    int Start = 0;         // 1-based column (UTF-16 units) of the match in the line
    int Stop = 0;          // the match's length for expressions; 0 for plain text
    QString Context;       // the line's text; for very long lines only a part around the hit
    int ContextOffset = 0; // UTF-16 units of the line before Context
};

// What one file gave. Files that gave nothing (no hit, no error) are not reported.
struct TFileSearchResult {
    int Index = 0;         // in the list of files
    QString FileName;
    std::vector<TFileHitEntry> Hits;
    int Replacements = 0;  // hits replaced (a replace run)
    bool Unreadable = false; // could not be read (or was too large): counted as "Unable to open"
    bool ReadOnly = false;   // a replace run left it unchanged: it is read-only
    bool Changed = false;    // a replace run wrote it (or, without a writer, has NewBytes)
    QString Error;           // why it was not read or not changed, for the output panel
    QByteArray NewBytes;     // a replace run without a writer: the file's new bytes
};

// The bytes a file holds, as the search sees them.
struct TFileText {
    enum TKind { fkUtf8, fkBinary, fkAnsi, fkUtf16LE, fkUtf16BE };
    TKind Kind = fkUtf8;
    int SignatureLength = 0;
    QByteArray Utf8;       // decoded files: their text in UTF-8; else empty (the file's bytes are searched)
    QByteArray LineBreak;  // the first line break's style, for "\n" in replacements
};

// Looks at a file's bytes: encoding, signature, binary, and for encodings that are not
// UTF-8-compatible their text in UTF-8.
TFileText ClassifyFileBytes(QByteArrayView bytes);

// Searches (or replaces in) one file's bytes with matcher. For a replace (replace set) the new
// bytes go to result.NewBytes; nothing is written.
void SearchFileBytes(QByteArrayView bytes, TLineMatcher& matcher, bool replace, TFileSearchResult& result,
                     const std::atomic_bool* cancel = nullptr);

// The hits of a replace in a document's UTF-8 text as the editor applies them: UTF-16 offsets
// in the whole text with their replacements. lineBreak is the document's.
std::vector<TTextHit> ReplaceHitsInText(QByteArrayView utf8, TLineMatcher& matcher, const QByteArray& lineBreak);
// The hit lines of a document's UTF-8 text as the results panel lists them.
std::vector<TFileHitEntry> FindHitsInText(QByteArrayView utf8, TLineMatcher& matcher);

class TFilesSearch
{
public:
    // Writes a replaced file; false with *error on failure. Called on worker threads.
    using TWriter = std::function<bool(const QString& path, QByteArrayView bytes, QString* error)>;

    // Compiles the search; check Error() before Start.
    TFilesSearch(const QString& findText, const TFileSearchOptions& options, bool replace = false,
                 const QString& replaceWith = {});
    ~TFilesSearch(); // cancels and waits for the threads
    TFilesSearch(const TFilesSearch&) = delete;
    TFilesSearch& operator=(const TFilesSearch&) = delete;

    const TRegExprError& Error() const { return FError; }

    // Where the files come from: a walk (run on its own thread) or a given list.
    void SetFolders(const TVMFindFile& finder);
    void SetFiles(const QStringList& files);
    void SetWriter(TWriter writer) { FWriter = std::move(writer); }
    // Reads a whole file into buffer (kept between files), setting size; stops past maxSize + 1
    // bytes. False with *error. Called on worker threads. Without one, QFile reads.
    using TReader = std::function<bool(const QString& path, QByteArray& buffer, qint64& size, qint64 maxSize,
                                       QString* error)>;
    void SetReader(TReader reader) { FReader = std::move(reader); }
    // Files larger than this are not read and are reported (default 256 MB).
    void SetMaxFileSize(qint64 bytes) { FMaxFileSize = bytes; }
    // 0: one per core.
    void SetThreadCount(int threads) { FThreadCount = threads; }

    void Start();
    // Asks the run to stop soon; what was found stays. Safe from any thread.
    void Cancel() { FCancel = true; }
    bool Canceled() const { return FCancel; }
    // Whether every file was done (or the run was canceled and the threads have stopped).
    bool Finished() const { return FFinished; }
    // Blocks until Finished.
    void Wait();
    // The results that are ready, in list order, that were not taken yet.
    std::vector<TFileSearchResult> TakeResults();
    // Files listed and files done so far.
    int FilesListed() const { return FListed; }
    int FilesProcessed() const { return FProcessed; }

    // Start, Wait and every result: for tests and tools.
    std::vector<TFileSearchResult> Run();

private:
    void Walk(TVMFindFile finder);
    void Work();
    void ProcessFile(int index, const QString& path, TLineMatcher& matcher, QByteArray& buffer, TFileSearchResult& result);

    QString FFindText;
    QString FReplaceWith;
    TFileSearchOptions FOptions;
    bool FReplace;
    TRegExprError FError;
    TWriter FWriter;
    TReader FReader;
    qint64 FMaxFileSize = qint64(256) << 20;
    int FThreadCount = 0;

    std::mutex FMutex;
    std::condition_variable FMore;
    QStringList FList;
    bool FListDone = false;
    int FNext = 0;
    std::vector<std::unique_ptr<TFileSearchResult>> FSlots;
    std::vector<char> FDone;
    int FDelivered = 0;
    int FWorkersLeft = 0;
    std::atomic_bool FCancel{false};
    std::atomic_bool FFinished{false};
    std::atomic_int FListed{0};
    std::atomic_int FProcessed{0};
    std::thread FWalker;
    std::vector<std::thread> FWorkers;
    bool FStarted = false;
    bool FWalk = false;
    TVMFindFile FFinder;
};
