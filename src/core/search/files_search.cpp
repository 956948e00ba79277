/*
 * Searches and replaces in file contents on worker threads, and does the same for a document's
 * text held in memory. ClassifyFileBytes decides how a file's bytes are read. SearchFileBytes runs
 * a TLineMatcher over them, turns each hit into an entry and, for a replace, builds the new bytes,
 * splicing replacements into the file's own encoding when its text had to be decoded. TFilesSearch
 * feeds paths from a list or a walker thread to workers through a mutex-guarded list with one
 * result slot and one done flag per path, and TakeResults returns finished slots in list order.
 * The setters come before Start.
 */
#include "core/search/files_search.h"

#include "core/files/ansi_codec.h"
#include "core/files/text_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Lines longer than this keep only a part around the hit in the results: a file of one huge
// line would otherwise put a copy of all of it into every hit entry.
constexpr qsizetype MaxContextBytes = 2000;
// Example: a hit 3000 bytes into a 5000-byte line keeps bytes 2800 to 4800 of that line.
constexpr qsizetype ContextLead = 200;

// UTF-16 units of valid UTF-8 (invalid bytes of raw binary files count roughly).
int Utf16Length(QByteArrayView utf8)
{
    // Each byte that is not a continuation byte (10xxxxxx) counts one unit, and a four-byte lead
    // (0xF0 and up) counts two, because such a character is a surrogate pair in UTF-16: "a", "é"
    // (2 bytes) and a four-byte character give 1 + 1 + 2 = 4.
    qsizetype units = 0;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return int(units);
}

qsizetype ToCharStart(QByteArrayView text, qsizetype at, qsizetype limit)
{
    // Moves forward past continuation bytes so a cut never starts inside a character, but never
    // beyond limit.
    while (at < limit && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

// Columns of hits that follow each other in one line are counted on from the last one.
class TColumns
{
public:
    // Remembers the line and byte position it last counted to and the UTF-16 units up to there;
    // text is a view, so its bytes must outlive this object.
    explicit TColumns(QByteArrayView text) : FText(text) {}
    int Of(qsizetype lineStart, qsizetype at)
    {
        // A new line, or a position before the last one counted, starts over from the line's
        // start: calls in ascending order within a line count only the bytes between them, while a
        // step back recounts the line from its beginning.
        if (lineStart != FLineStart || at < FPos) {
            FLineStart = FPos = lineStart;
            FUnits = 0;
        }
        FUnits += Utf16Length(FText.sliced(FPos, at - FPos));
        FPos = at;
        return FUnits;
    }

private:
    QByteArrayView FText;
    qsizetype FLineStart = -1;
    qsizetype FPos = 0;
    int FUnits = 0;
};

// Sharing one columns across a text's hits, in their order, keeps the column counting incremental.
TFileHitEntry MakeEntry(QByteArrayView text, const TLineHit& hit, bool regEx, TColumns& columns)
{
    TFileHitEntry entry;
    entry.LineNum = hit.Line + 1;
    entry.Start = columns.Of(hit.LineStart, hit.Start) + 1;
    entry.Stop = regEx ? Utf16Length(text.sliced(hit.Start, hit.End - hit.Start)) : 0;
    qsizetype from = hit.LineStart;
    qsizetype to = hit.LineEnd;
    if (to - from > MaxContextBytes) {
        // The cut starts ContextLead bytes before the hit, but not before the line's start, moved
        // forward to a character start.
        from = ToCharStart(text, std::max(hit.LineStart, hit.Start - ContextLead), hit.LineEnd);
        to = std::min(hit.LineEnd, from + MaxContextBytes);
        // Steps the end back off continuation bytes so the slice ends on a whole character; at the
        // line's end no step is needed.
        while (to > from && to < hit.LineEnd && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80)
            --to;
        // from lies before the position counted for Start, so this recounts the line from its
        // start; the next call brings the count back to the hit for the line's later hits.
        entry.ContextOffset = columns.Of(hit.LineStart, from);
        columns.Of(hit.LineStart, hit.Start); // keep counting from the hit
    }
    entry.Context = QString::fromUtf8(text.sliced(from, to - from));
    return entry;
}

// Returns "\r\n" only when the first \r is directly followed by \n, a lone "\r" otherwise; text
// with no break gives "\n".
QByteArray FirstLineBreak(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            return QByteArrayLiteral("\n");
        if (text[i] == '\r')
            return i + 1 < text.size() && text[i + 1] == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\n");
}

QString DecodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    // An odd trailing byte is dropped: 5 bytes give 2 units.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        out[i / 2] = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
    return text;
}

QByteArray EncodeUtf16(QStringView text, bool bigEndian)
{
    // Each unit becomes two bytes, high byte first for big-endian: U+00E9 gives 00 E9 big-endian
    // and E9 00 little-endian.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bytes[2 * i + (bigEndian ? 0 : 1)] = char(c >> 8);
        bytes[2 * i + (bigEndian ? 1 : 0)] = char(c & 0xFF);
    }
    return bytes;
}

} // namespace

// The order of tests matters: a signature decides before any binary test, and the NUL test comes
// after the detector's enUnicode answer, so UTF-16 without a signature is decoded rather than
// marked binary. Only the first DetectionWindow bytes go to detection; the UTF-8 validity test
// sees all bytes after the signature. A file passing every test stays fkUtf8 with an empty Utf8.
TFileText ClassifyFileBytes(QByteArrayView bytes)
{
    TFileText file;
    const QByteArrayView head = bytes.first(std::min(bytes.size(), DetectionWindow));
    const TVMEncoding encoding = DetectEncoding(head, true, &file.SignatureLength);
    const QByteArrayView rest = bytes.sliced(file.SignatureLength);
    if (file.SignatureLength > 0 && encoding == enUtf8) {
        // UTF-8 with a signature is searched where it lies even with invalid sequences in it:
        // they match nothing and stay as they are.
    } else if (file.SignatureLength > 0) {
        file.Kind = encoding == enBigEndian ? TFileText::fkUtf16BE : TFileText::fkUtf16LE;
        file.Utf8 = DecodeUtf16(rest, encoding == enBigEndian).toUtf8();
    } else if (IsProbablyBinary(head)) {
        file.Kind = TFileText::fkBinary;
    } else if (encoding == enUnicode) {
        file.Kind = TFileText::fkUtf16LE;
        file.Utf8 = DecodeUtf16(rest, false).toUtf8();
    } else if (head.contains('\0')) {
        file.Kind = TFileText::fkBinary;
    } else if (encoding != enUtf8NoSig && !rest.isValidUtf8()) {
        // Text that is not UTF-8 (and that the pair test does not take for UTF-8 with a few bad
        // sequences) is Windows-1252.
        file.Kind = TFileText::fkAnsi;
        file.Utf8 = AnsiToUnicode(rest).toUtf8();
    }
    const bool decoded = file.Kind != TFileText::fkUtf8 && file.Kind != TFileText::fkBinary;
    // The break style comes from the text the search will see: the decoded UTF-8, or the bytes
    // after the signature.
    file.LineBreak = FirstLineBreak(decoded ? QByteArrayView(file.Utf8) : rest);
    return file;
}

void SearchFileBytes(QByteArrayView bytes, TLineMatcher& matcher, bool replace, TFileSearchResult& result,
                     const std::atomic_bool* cancel)
{
    // Most files of a tree hold no hit: when the search's literal is not in the bytes (and the
    // file is no UTF-16, whose bytes never hold an ASCII text as it is), the file is done.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
                       || (!bytes.startsWith(Utf8Signature) && bytes.first(std::min<qsizetype>(3, bytes.size())).contains('\0'));
    // UTF-16 is taken to be a byte-order mark, or a NUL in the first three bytes of a file without
    // a UTF-8 signature; such files always go on to be classified.
    if (!utf16 && !matcher.MayMatch(bytes))
        return;
    const TFileText file = ClassifyFileBytes(bytes);
    const bool decoded = file.Kind != TFileText::fkUtf8 && file.Kind != TFileText::fkBinary;
    // Hit offsets are positions in text: the decoded UTF-8, or the file's own bytes after any
    // signature.
    const QByteArrayView text = decoded ? QByteArrayView(file.Utf8) : bytes.sliced(file.SignatureLength);
    std::vector<TLineHit> hits;
    // A replace over a binary file only looks for hits to report that it was not changed; no
    // entries are kept and no bytes are built.
    if (replace && file.Kind == TFileText::fkBinary) {
        matcher.Find(text, hits, cancel);
        if (!hits.empty())
            result.Error = QStringLiteral("Binary file: not changed");
        hits.clear();
        return;
    }
    QByteArray out;
    bool ok = replace ? matcher.Replace(text, out, hits, file.LineBreak, cancel) : matcher.Find(text, hits, cancel);
    // A false result sets Error only when the matcher has one to report; the hits found are turned
    // into entries either way.
    if (!ok && matcher.Error().IsError())
        result.Error = matcher.Error().Message;
    TColumns columns(text);
    result.Hits.reserve(hits.size());
    for (const TLineHit& hit : hits)
        result.Hits.push_back(MakeEntry(text, hit, matcher.IsRegEx(), columns));
    // A cancel keeps the entries but builds no new bytes.
    if (!replace || hits.empty() || !ok || (cancel && *cancel))
        return;
    result.Replacements = int(hits.size());
    if (!decoded) {
        result.NewBytes = bytes.first(file.SignatureLength).toByteArray() + out;
        result.Changed = true;
        return;
    }
    // Decoded files are spliced: the hits' places in the file's own bytes get the replacements
    // in the file's encoding, and every other byte stays as it was.
    const int unit = file.Kind == TFileText::fkAnsi ? 1 : 2;
    // Indexed by hit number below, so it is read as one replacement per hit, in hit order.
    const std::vector<QByteArray>& replacements = matcher.Replacements();
    QByteArray bytesOut = bytes.first(file.SignatureLength).toByteArray();
    qsizetype copied = file.SignatureLength;
    qsizetype utf8Pos = 0;
    qsizetype units = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        // units counts from the text's start across all lines: each hit adds the units before it,
        // then its own.
        units += Utf16Length(text.sliced(utf8Pos, hits[i].Start - utf8Pos));
        const qsizetype startUnits = units;
        units += Utf16Length(text.sliced(hits[i].Start, hits[i].End - hits[i].Start));
        utf8Pos = hits[i].End;
        const QString replacement = QString::fromUtf8(replacements[i]);
        QByteArray encoded;
        if (file.Kind == TFileText::fkAnsi) {
            bool lossless = true;
            encoded = UnicodeToAnsi(replacement, &lossless);
            // One character the encoding cannot hold drops the whole file's replace: Replacements
            // goes back to 0 and no bytes are set, while the hit entries stay.
            if (!lossless) {
                result.Error = QStringLiteral("The replacement text cannot be written in this file's encoding: "
                                              "the file was not changed");
                result.Replacements = 0;
                return;
            }
        } else {
            encoded = EncodeUtf16(replacement, file.Kind == TFileText::fkUtf16BE);
        }
        // Example: UTF-16LE with a 2-byte signature and a hit at units 5 to 8 copies bytes 2 to
        // 11, appends the encoded replacement, and resumes copying at byte 18.
        const qsizetype start = file.SignatureLength + startUnits * unit;
        bytesOut.append(bytes.sliced(copied, start - copied));
        bytesOut.append(encoded);
        copied = file.SignatureLength + units * unit;
    }
    // The bytes after the last hit are copied as they are.
    bytesOut.append(bytes.sliced(copied));
    result.NewBytes = bytesOut;
    result.Changed = true;
}

// Returns each hit as UTF-16 start and end offsets in the whole text with its replacement; the
// replaced text and Replace's result go unused. Example: in "aé x" a hit on "x" at bytes 4 to 5
// gives offsets 3 to 4.
std::vector<TTextHit> ReplaceHitsInText(QByteArrayView utf8, TLineMatcher& matcher, const QByteArray& lineBreak)
{
    std::vector<TLineHit> hits;
    QByteArray out;
    matcher.Replace(utf8, out, hits, lineBreak);
    std::vector<TTextHit> textHits;
    textHits.reserve(hits.size());
    qsizetype pos = 0;
    qsizetype units = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        units += Utf16Length(utf8.sliced(pos, hits[i].Start - pos));
        const qsizetype start = units;
        units += Utf16Length(utf8.sliced(hits[i].Start, hits[i].End - hits[i].Start));
        pos = hits[i].End;
        textHits.push_back({start, units, QString::fromUtf8(matcher.Replacements()[i])});
    }
    return textHits;
}

std::vector<TFileHitEntry> FindHitsInText(QByteArrayView utf8, TLineMatcher& matcher)
{
    std::vector<TLineHit> hits;
    matcher.Find(utf8, hits);
    std::vector<TFileHitEntry> entries;
    TColumns columns(utf8);
    for (const TLineHit& hit : hits)
        entries.push_back(MakeEntry(utf8, hit, matcher.IsRegEx(), columns));
    return entries;
}

namespace {

// Grows buffer from 64 KiB by doubling up to maxSize + 1 bytes and stops once more than maxSize
// bytes are in, so a too-large file is never read whole. Example: with 256 MiB the buffer reaches
// 256 MiB, then 256 MiB + 1, and filling that byte ends the loop. The buffer never shrinks here;
// error must not be null.
bool ReadWithQFile(const QString& path, QByteArray& buffer, qint64& size, qint64 maxSize, QString* error)
{
    size = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    if (buffer.size() < (qsizetype(64) << 10))
        buffer.resize(qsizetype(64) << 10);
    for (;;) {
        if (size == buffer.size()) {
            if (size > maxSize)
                break;
            buffer.resize(std::min<qint64>(size * 2, maxSize + 1));
        }
        const qint64 n = file.read(buffer.data() + size, buffer.size() - size);
        if (n < 0) {
            *error = file.errorString();
            return false;
        }
        if (n == 0)
            break;
        size += n;
    }
    return true;
}

} // namespace

TFilesSearch::TFilesSearch(const QString& findText, const TFileSearchOptions& options, bool replace,
                           const QString& replaceWith)
    : FFindText(findText), FReplaceWith(replaceWith), FOptions(options), FReplace(replace)
{
    // Built only to learn whether the search compiles; each worker builds its own matcher.
    const TLineMatcher probe(findText, options, replaceWith);
    FError = probe.Error();
}

TFilesSearch::~TFilesSearch()
{
    // Cancel comes first so the threads stop at their next check instead of finishing the whole
    // run.
    Cancel();
    Wait();
}

void TFilesSearch::SetFolders(const TVMFindFile& finder)
{
    FFinder = finder;
    FWalk = true;
}

void TFilesSearch::SetFiles(const QStringList& files)
{
    // The list is known whole: slots and done flags are sized now and the list is marked complete,
    // so workers end once they pass its last file.
    FWalk = false;
    FList = files;
    FSlots.resize(size_t(files.size()));
    FDone.assign(size_t(files.size()), 0);
    FListed = int(files.size());
    FListDone = true;
}

void TFilesSearch::Start()
{
    // Only the first call acts; a search that does not compile is finished at once with no thread
    // started.
    if (FStarted)
        return;
    FStarted = true;
    if (FError.IsError()) {
        FFinished = true;
        return;
    }
    int threads = FThreadCount > 0 ? FThreadCount : int(std::thread::hardware_concurrency());
    threads = std::max(threads, 1);
    // The walker counts as one more worker: whichever of them stops last sets FFinished.
    FWorkersLeft = threads + (FWalk ? 1 : 0);
    if (FWalk)
        FWalker = std::thread([this] { Walk(FFinder); });
    for (int i = 0; i < threads; ++i)
        FWorkers.emplace_back([this] { Work(); });
}

void TFilesSearch::Wait()
{
    if (FWalker.joinable())
        FWalker.join();
    for (std::thread& worker : FWorkers)
        if (worker.joinable())
            worker.join();
    if (FStarted)
        FFinished = true;
}

void TFilesSearch::Walk(TVMFindFile finder)
{
    // Each path is appended with its own empty slot and done flag under the lock, then one waiting
    // worker is woken.
    finder.Execute(&FCancel, [this](const QString& path) {
        {
            std::lock_guard lock(FMutex);
            FList << path;
            FSlots.emplace_back();
            FDone.push_back(0);
            ++FListed;
        }
        FMore.notify_one();
    });
    std::lock_guard lock(FMutex);
    FListDone = true;
    // All workers are woken so those waiting see the list complete.
    if (--FWorkersLeft == 0)
        FFinished = true;
    FMore.notify_all();
}

void TFilesSearch::Work()
{
    // One matcher and one read buffer per worker, reused for every file it takes.
    TLineMatcher matcher(FFindText, FOptions, FReplaceWith);
    QByteArray buffer;
    for (;;) {
        int index;
        QString path;
        {
            std::unique_lock lock(FMutex);
            // Cancel only sets a flag and wakes no one, so the 50 ms timeout lets a waiting worker
            // notice it; a timeout with nothing new loops back.
            FMore.wait_for(lock, std::chrono::milliseconds(50),
                           [this] { return FCancel || FNext < FList.size() || FListDone; });
            if (FCancel || (FListDone && FNext >= FList.size()))
                break;
            if (FNext >= FList.size())
                continue;
            // Files are taken in list order under the lock; reading and searching happen outside
            // it.
            index = FNext++;
            path = FList.at(index);
        }
        auto result = std::make_unique<TFileSearchResult>();
        result->Index = index;
        result->FileName = path;
        ProcessFile(index, path, matcher, buffer, *result);
        ++FProcessed;
        // Files that gave nothing leave their slot empty and TakeResults skips them, but their
        // done flag is set the same way.
        const bool keep = !result->Hits.empty() || result->Unreadable || result->ReadOnly || !result->Error.isEmpty();
        std::lock_guard lock(FMutex);
        if (keep)
            FSlots[size_t(index)] = std::move(result);
        FDone[size_t(index)] = 1;
    }
    std::lock_guard lock(FMutex);
    if (--FWorkersLeft == 0)
        FFinished = true;
}

void TFilesSearch::ProcessFile(int index, const QString& path, TLineMatcher& matcher, QByteArray& buffer,
                               TFileSearchResult& result)
{
    (void)index;
    // The walk lists regular files only; a given list may name anything, and opening a pipe
    // would wait for a writer that never comes.
    if (!FWalk) {
        const QFileInfo info(path);
        if (!info.isFile()) {
            result.Unreadable = true;
            result.Error = info.exists() ? QStringLiteral("Not a regular file") : QStringLiteral("No such file");
            return;
        }
    }
    qint64 got = 0;
    QString error;
    const bool read = FReader ? FReader(path, buffer, got, FMaxFileSize, &error)
                              : ReadWithQFile(path, buffer, got, FMaxFileSize, &error);
    if (!read) {
        result.Unreadable = true;
        result.Error = error;
        return;
    }
    // The reader stops past FMaxFileSize, so a larger count means the file was cut off. The limit
    // shows in whole MB: 256 MiB gives 256.
    if (got > FMaxFileSize) {
        result.Unreadable = true;
        result.Error = QStringLiteral("The file is larger than %1 MB and was not searched").arg(FMaxFileSize >> 20);
        return;
    }
    const QByteArrayView bytes(buffer.constData(), got);
    SearchFileBytes(bytes, matcher, FReplace, result, &FCancel);
    if (buffer.size() > (qsizetype(64) << 20))
        buffer = QByteArray(); // one large file does not keep its memory for the rest of the run
    if (!result.Changed)
        return;
    // Opened for writing without changing it: the permission check the writer will meet (the
    // permission bits alone say nothing of the effective user, ACLs or read-only mounts).
    QFile probe(path);
    // Append keeps QFile from truncating, so the file stays as it was; a failure drops the new
    // bytes and marks it read-only.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
        result.ReadOnly = true;
        result.Changed = false;
        result.NewBytes.clear();
        return;
    }
    // With a writer the new bytes are written here, on the worker thread, and not kept; without
    // one they stay in NewBytes for the caller.
    if (FWriter) {
        QString error;
        if (!FWriter(path, result.NewBytes, &error)) {
            result.Changed = false;
            result.Error = error;
        }
        result.NewBytes.clear();
    }
}

// Delivers from the first result not yet taken, stopping at the first file not done until the run
// is finished. Example: done flags 1,1,0,1 release files 0 and 1, and file 3 waits for file 2;
// once finished, the rest go out and undone files give nothing.
std::vector<TFileSearchResult> TFilesSearch::TakeResults()
{
    std::vector<TFileSearchResult> results;
    std::lock_guard lock(FMutex);
    // After a cancel some files were never done: what the others gave is delivered all the same.
    const bool all = FFinished;
    while (FDelivered < int(FDone.size()) && (all || FDone[size_t(FDelivered)])) {
        if (FSlots[size_t(FDelivered)])
            results.push_back(std::move(*FSlots[size_t(FDelivered)]));
        FSlots[size_t(FDelivered)].reset();
        ++FDelivered;
    }
    return results;
}

std::vector<TFileSearchResult> TFilesSearch::Run()
{
    Start();
    Wait();
    return TakeResults();
}
