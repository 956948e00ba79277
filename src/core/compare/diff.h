// The diff engine: aligns two sequences of lines and lists them as rows of unchanged, added,
// deleted and modified lines.
//
// TDiff compares line keys, never text. The caller turns each line into a hash and a key (see
// TLineHasher in line_hasher.h) and the engine aligns the two key sequences with a longest
// common subsequence, in memory linear in the number of lines.
//
// Minimal results. The alignment is minimal (the number of matched lines is the length of a
// longest common subsequence, so adds + deletes + 2 * modifies = n1 + n2 - 2 * LCS) unless the
// search becomes too expensive. Lines found on one side only are set aside before the search,
// which then costs about the square of the number of differences among the remaining lines.
// Once that work exceeds a budget (32 steps per line of input, at least 64 million steps, which
// covers some 8,000 such differences), the remaining ranges are split at the furthest point a
// short search reaches instead of at a point of a minimal alignment; the rows are still a valid
// alignment. A file against a shuffled copy of itself goes that way. Minimal() tells afterwards
// whether the budget was reached.
//
// What it does not do: it does not read files, split or normalise text, or look inside lines;
// it is not thread-safe (only Cancel may be called from another thread); it does not run
// concurrently with itself: a call of Execute made from the idle handler returns false.
#pragma once

#include <QList>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <vector>

enum TChangeKind : quint8 {
    ckNone = 0,   // the line is the same on both sides
    ckAdd = 1,    // the line exists only in sequence 2
    ckDelete = 2, // the line exists only in sequence 1
    ckModify = 3, // a line of sequence 1 was replaced by a different line of sequence 2
};

// One row of the result. Rows are in text order on both sides: the sequence-1 lines of the
// rows that are not ckAdd are 0, 1, 2, ... in order, and so are the sequence-2 lines of the
// rows that are not ckDelete.
struct TCompareRec
{
    TChangeKind Kind = ckNone;
    // The sequence-1 line of this row; on a ckAdd row the last sequence-1 line before it
    // (-1 when there is none).
    qint32 oldIndex1 = -1;
    // The sequence-2 line of this row; on a ckDelete row the last sequence-2 line before it
    // (-1 when there is none).
    qint32 oldIndex2 = -1;
    quint32 int1 = 0; // hash of the sequence-1 line; 0 on ckAdd rows
    quint32 int2 = 0; // hash of the sequence-2 line; 0 on ckDelete rows
};

// The number of rows of each kind.
struct TDiffStats
{
    qint32 matches = 0;
    qint32 adds = 0;
    qint32 deletes = 0;
    qint32 modifies = 0;
};

// One side of a comparison as the engine reads it.
struct TDiffLines
{
    QList<quint32> Hashes; // reported in the rows (int1, int2)
    QList<quint32> Keys;   // one per line; two lines are equal exactly when their keys are
};

class TDiff
{
public:
    // Called at regular intervals during Execute (every few milliseconds of work) so that the
    // caller can process pending events; it may call Cancel, Clear, Count or Execute.
    using TIdleHandler = std::function<void()>;

    TDiff();
    ~TDiff();
    TDiff(const TDiff&) = delete;
    TDiff& operator=(const TDiff&) = delete;

    // Compares two sides and fills the rows. Lines are equal exactly when their keys are equal.
    // Returns false, changing nothing, when the engine is already executing. Returns false and
    // leaves no rows when the comparison was cancelled, when Keys and Hashes of a side differ
    // in length, when the two sides together hold 2^31 - 16 lines or more, or when memory runs
    // out. Returns true otherwise.
    //
    // How the rows read: lines the two sides share are ckNone rows. Between two consecutive
    // ckNone rows (or the start or the end) lie a run of n deleted and m added lines; it comes
    // out as min(n, m) ckModify rows pairing the deleted and added lines in order, followed by
    // the n - m ckDelete rows or the m - n ckAdd rows left over.
    bool Execute(const TDiffLines& side1, const TDiffLines& side2);
    // The same with the hashes as keys: lines whose hashes are equal count as equal.
    bool Execute(const QList<quint32>& list1, const QList<quint32>& list2);

    // Frees all rows and zeroes the statistics. During Execute it cancels the comparison.
    void Clear();
    // Asks a running comparison to stop; it then returns false and leaves no rows. Safe to
    // call from any thread.
    void Cancel();

    int Count() const { return static_cast<int>(FCompareList.size()); }
    // A copy of row index; an empty ckNone row with both indexes -1 when index is out of range.
    TCompareRec GetCompare(int index) const;
    const TDiffStats& DiffStats() const { return FDiffStats; }
    bool Cancelled() const { return FCancelled.load(std::memory_order_relaxed); }
    bool Executing() const { return FExecuting; }
    // False when the last comparison reached the cost budget, so that its alignment may have
    // fewer matches than a minimal one. True after Clear.
    bool Minimal() const { return FMinimal; }

    void SetIdleHandler(TIdleHandler handler) { FIdleHandler = std::move(handler); }
    // The work budget of the minimal search, in steps; 0 (the default) derives it from the
    // input size. Tests set a small budget to exercise the fallback.
    void SetCostBudget(qint64 steps) { FCostBudget = steps; }

private:
    struct TRange
    {
        qint32 Offset1, Offset2, Length1, Length2;
    };
    struct TSplit
    {
        qint32 X, Y;
    };

    bool Run(std::span<const quint32> hashes1, std::span<const quint32> keys1,
             std::span<const quint32> hashes2, std::span<const quint32> keys2);
    void ResetRows();
    bool Solve(std::span<const quint32> keys1, std::span<const quint32> keys2, std::vector<quint8>& changed1,
               std::vector<quint8>& changed2);
    TSplit FindSplit(const quint32* a, qint32 n, const quint32* b, qint32 m);
    bool Poll();
    void AppendRows(qint32 offset1, qint32 count, TChangeKind kind);

    std::vector<TCompareRec> FCompareList;
    std::vector<TRange> FDiffList; // pending ranges; the last pushed is solved first
    std::atomic<bool> FCancelled{false};
    bool FExecuting = false;
    bool FMinimal = true;
    std::unique_ptr<qint32[]> DiagBufferF, DiagBufferB; // n1 + n2 + 3 entries each, filled as used
    TDiffStats FDiffStats;
    TCompareRec FLastCompareRec;
    size_t FRunStart = 0; // first row of the trailing run of unpaired ckAdd or ckDelete rows
    std::span<const quint32> FList1, FList2;     // hashes of the caller's lines
    std::vector<quint32> FClasses1, FClasses2;   // the lines the search compares (see Run)
    TIdleHandler FIdleHandler;
    qint64 FCostBudget = 0;
    qint64 FWork = 0;      // search steps spent in this run
    qint64 FNextPoll = 0;  // FWork at which the idle handler runs next
    qint64 FBudget = 0;    // search steps allowed before the fallback takes over
};
