#include "core/compare/diff.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// The idle handler runs each time this many search steps have been spent (a few milliseconds).
constexpr qint64 kPollSteps = qint64(1) << 20;
// Budget of the minimal search: a floor, plus this many steps per line of input.
constexpr qint64 kMinBudget = qint64(1) << 26;
constexpr qint64 kBudgetPerLine = 32;
// How far a search may go, in edits from either end, once the budget is spent. Small enough
// that a file against a shuffled copy of itself stays interactive, large enough to find the
// matches near the diagonal.
constexpr qint32 kFallbackLimit = 128;
// Row indexes are 32-bit; the diagonal buffers hold n1 + n2 + 3 entries addressed by 32-bit
// diagonals.
constexpr qint64 kMaxLines = std::numeric_limits<qint32>::max() - 16;

// Maps arbitrary 32-bit keys to dense class numbers 0, 1, 2, ... in order of first appearance.
class TClassTable
{
public:
    quint32 ClassOf(quint32 key)
    {
        if (2 * (FCount + 1) > FSlots.size())
            Grow();
        const size_t mask = FSlots.size() - 1;
        for (size_t i = Slot(key, mask);; i = (i + 1) & mask) {
            TSlot& s = FSlots[i];
            if (s.Class == 0) {
                s.Key = key;
                s.Class = ++FCount;
                return s.Class - 1;
            }
            if (s.Key == key)
                return s.Class - 1;
        }
    }
    quint32 Count() const { return FCount; }

private:
    struct TSlot
    {
        quint32 Key = 0;
        quint32 Class = 0; // class number + 1; 0 marks an empty slot
    };
    static size_t Slot(quint32 key, size_t mask) { return (size_t(key) * 0x9E3779B97F4A7C15ull >> 20) & mask; }
    void Grow()
    {
        std::vector<TSlot> old(std::max<size_t>(1024, FSlots.size() * 2));
        old.swap(FSlots);
        const size_t mask = FSlots.size() - 1;
        for (const TSlot& s : old) {
            if (s.Class == 0)
                continue;
            size_t i = Slot(s.Key, mask);
            while (FSlots[i].Class != 0)
                i = (i + 1) & mask;
            FSlots[i] = s;
        }
    }

    std::vector<TSlot> FSlots;
    quint32 FCount = 0;
};

inline quint32 HashAt(std::span<const quint32> list, qint32 index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : 0;
}

} // namespace

TDiff::TDiff()
{
    ResetRows();
}

TDiff::~TDiff() = default;

bool TDiff::Execute(const TDiffLines& side1, const TDiffLines& side2)
{
    if (FExecuting)
        return false;
    if (side1.Keys.size() != side1.Hashes.size() || side2.Keys.size() != side2.Hashes.size()) {
        FCancelled = false;
        ResetRows();
        return false;
    }
    return Run(side1.Hashes, side1.Keys, side2.Hashes, side2.Keys);
}

bool TDiff::Execute(const QList<quint32>& list1, const QList<quint32>& list2)
{
    if (FExecuting)
        return false;
    return Run(list1, list1, list2, list2);
}

void TDiff::Clear()
{
    // The rows of a running comparison are built only at its end, so clearing during a run
    // means the caller no longer wants them.
    if (FExecuting) {
        Cancel();
        return;
    }
    ResetRows();
}

void TDiff::Cancel()
{
    FCancelled.store(true, std::memory_order_relaxed);
}

TCompareRec TDiff::GetCompare(int index) const
{
    if (index < 0 || size_t(index) >= FCompareList.size())
        return TCompareRec();
    return FCompareList[size_t(index)];
}

void TDiff::ResetRows()
{
    std::vector<TCompareRec>().swap(FCompareList);
    FLastCompareRec = TCompareRec();
    FDiffStats = TDiffStats();
    FMinimal = true;
}

bool TDiff::Run(std::span<const quint32> hashes1, std::span<const quint32> keys1, std::span<const quint32> hashes2,
                std::span<const quint32> keys2)
{
    FExecuting = true;
    FCancelled = false;
    ResetRows();
    struct TDone
    {
        TDiff* Diff;
        ~TDone()
        {
            Diff->FExecuting = false;
            Diff->FList1 = {};
            Diff->FList2 = {};
            std::vector<quint32>().swap(Diff->FClasses1);
            std::vector<quint32>().swap(Diff->FClasses2);
            Diff->DiagBufferF.reset();
            Diff->DiagBufferB.reset();
            std::vector<TRange>().swap(Diff->FDiffList);
        }
    } done{this};

    const qint64 n1 = qint64(keys1.size());
    const qint64 n2 = qint64(keys2.size());
    if (n1 + n2 > kMaxLines)
        return false;
    FList1 = hashes1;
    FList2 = hashes2;
    FWork = 0;
    FNextPoll = kPollSteps;
    FBudget = FCostBudget > 0 ? FCostBudget : std::max(kMinBudget, kBudgetPerLine * (n1 + n2));

    try {
        // A line marked here is not on the common subsequence: it becomes a deleted (side 1)
        // or added (side 2) line, and then possibly half of a modified pair.
        std::vector<quint8> changed1(size_t(n1), 0), changed2(size_t(n2), 0);
        if (!Solve(keys1, keys2, changed1, changed2) || Cancelled()) {
            ResetRows();
            return false;
        }

        // Each stretch between common lines gives max(deleted, added) rows.
        qint64 rows = 0;
        for (qint64 i = 0, j = 0; i < n1 || j < n2;) {
            if (i < n1 && j < n2 && !changed1[i] && !changed2[j]) {
                ++i, ++j, ++rows;
                continue;
            }
            qint64 deleted = 0, added = 0;
            for (; i < n1 && changed1[i]; ++i)
                ++deleted;
            for (; j < n2 && changed2[j]; ++j)
                ++added;
            if (deleted == 0 && added == 0) {
                // Unreachable: both sides keep the same number of common lines.
                Q_ASSERT(false);
                ResetRows();
                return false;
            }
            rows += std::max(deleted, added);
        }
        FCompareList.reserve(size_t(rows));

        // The shorter run goes first, so the pairing below turns every line of it into half of
        // a modified row and the left-over rows name the last line before them on the other side.
        for (qint32 i = 0, j = 0; i < n1 || j < n2;) {
            if (i < n1 && j < n2 && !changed1[i] && !changed2[j]) {
                ++i, ++j;
                continue;
            }
            const qint32 i0 = i, j0 = j;
            while (i < n1 && changed1[i])
                ++i;
            while (j < n2 && changed2[j])
                ++j;
            const qint32 deleted = i - i0, added = j - j0;
            if (deleted <= added) {
                AppendRows(i0, deleted, ckDelete);
                AppendRows(i, added, ckAdd);
            } else {
                AppendRows(i0, added, ckAdd);
                AppendRows(i0, deleted, ckDelete);
            }
        }

        // A pair of equal lines (possible only when the budget was reached) is unchanged.
        for (TCompareRec& r : FCompareList) {
            if (r.Kind == ckModify && keys1[size_t(r.oldIndex1)] == keys2[size_t(r.oldIndex2)]) {
                r.Kind = ckNone;
                --FDiffStats.modifies;
                ++FDiffStats.matches;
            }
        }
        AppendRows(qint32(n1), 0, ckNone);
    } catch (const std::bad_alloc&) {
        ResetRows();
        return false;
    }
    return true;
}

bool TDiff::Solve(std::span<const quint32> keys1, std::span<const quint32> keys2, std::vector<quint8>& changed1,
                  std::vector<quint8>& changed2)
{
    const qint32 n1 = qint32(keys1.size());
    const qint32 n2 = qint32(keys2.size());

    // Lines whose key never occurs on the other side cannot be common lines. Leaving them out
    // keeps the result minimal and makes the search far cheaper when many lines are unique,
    // as edited lines usually are. The search then runs on the classes of the lines kept.
    {
        // Keys made by TLineHasher are small numbers and serve as classes; others are renumbered.
        quint32 maxKey = 0;
        for (quint32 k : keys1)
            maxKey = std::max(maxKey, k);
        for (quint32 k : keys2)
            maxKey = std::max(maxKey, k);
        const bool dense = maxKey < quint64(n1) + quint64(n2) + 1024;
        size_t classCount = size_t(maxKey) + 1;
        if (!dense) {
            TClassTable table;
            FClasses1.resize(size_t(n1));
            FClasses2.resize(size_t(n2));
            for (qint32 i = 0; i < n1; ++i)
                FClasses1[size_t(i)] = table.ClassOf(keys1[size_t(i)]);
            for (qint32 j = 0; j < n2; ++j)
                FClasses2[size_t(j)] = table.ClassOf(keys2[size_t(j)]);
            classCount = table.Count();
            keys1 = FClasses1;
            keys2 = FClasses2;
        }
        std::vector<quint8> seen(classCount, 0);
        for (quint32 c : keys1)
            seen[c] |= 1;
        for (quint32 c : keys2)
            seen[c] |= 2;
        auto keep = [&](std::span<const quint32> classes, std::vector<quint8>& changed) {
            size_t kept = 0;
            for (size_t i = 0; i < classes.size(); ++i) {
                if (seen[classes[i]] == 3)
                    ++kept;
                else
                    changed[i] = 1;
            }
            std::vector<quint32> reduced;
            reduced.reserve(kept);
            for (quint32 c : classes)
                if (seen[c] == 3)
                    reduced.push_back(c);
            return reduced;
        };
        std::vector<quint32> reduced1 = keep(keys1, changed1);
        std::vector<quint32> reduced2 = keep(keys2, changed2);
        FClasses1 = std::move(reduced1);
        FClasses2 = std::move(reduced2);
    }

    const quint32* a = FClasses1.data();
    const quint32* b = FClasses2.data();
    const qint32 r1 = qint32(FClasses1.size());
    const qint32 r2 = qint32(FClasses2.size());
    DiagBufferF.reset(new qint32[size_t(r1) + size_t(r2) + 3]);
    DiagBufferB.reset(new qint32[size_t(r1) + size_t(r2) + 3]);
    // Which of the lines kept are not common lines; merged into changed1 and changed2 at the end.
    std::vector<quint8> reducedChanged1(size_t(r1), 0), reducedChanged2(size_t(r2), 0);
    auto mark1 = [&](qint32 from, qint32 count) {
        std::fill_n(reducedChanged1.begin() + from, count, quint8(1));
    };
    auto mark2 = [&](qint32 from, qint32 count) {
        std::fill_n(reducedChanged2.begin() + from, count, quint8(1));
    };

    FDiffList.clear();
    FDiffList.push_back({0, 0, r1, r2});
    while (!FDiffList.empty()) {
        TRange r = FDiffList.back();
        FDiffList.pop_back();
        r.Length1 = std::max(0, std::min(r.Length1, r1 - r.Offset1));
        r.Length2 = std::max(0, std::min(r.Length2, r2 - r.Offset2));

        const qint64 before = qint64(r.Length1) + r.Length2;
        while (r.Length1 > 0 && r.Length2 > 0 && a[r.Offset1] == b[r.Offset2]) {
            ++r.Offset1, ++r.Offset2;
            --r.Length1, --r.Length2;
        }
        while (r.Length1 > 0 && r.Length2 > 0 && a[r.Offset1 + r.Length1 - 1] == b[r.Offset2 + r.Length2 - 1]) {
            --r.Length1, --r.Length2;
        }
        FWork += before - r.Length1 - r.Length2;
        if (FWork >= FNextPoll && !Poll())
            return false;

        if (r.Length1 == 0 || r.Length2 == 0 || (r.Length1 == 1 && r.Length2 == 1)) {
            mark1(r.Offset1, r.Length1);
            mark2(r.Offset2, r.Length2);
            continue;
        }
        const TSplit s = FindSplit(a + r.Offset1, r.Length1, b + r.Offset2, r.Length2);
        if (s.X < 0)
            return false;
        if (qint64(s.X) + s.Y == 0 || (s.X == r.Length1 && s.Y == r.Length2)) {
            // Unreachable: a split always lies strictly inside the range. Should it not, the
            // range is reported as wholly changed rather than searched forever.
            Q_ASSERT(false);
            mark1(r.Offset1, r.Length1);
            mark2(r.Offset2, r.Length2);
            continue;
        }
        FDiffList.push_back({r.Offset1 + s.X, r.Offset2 + s.Y, r.Length1 - s.X, r.Length2 - s.Y});
        FDiffList.push_back({r.Offset1, r.Offset2, s.X, s.Y});
    }

    auto merge = [](std::vector<quint8>& changed, const std::vector<quint8>& reducedChanged) {
        size_t r = 0;
        for (quint8& c : changed)
            if (!c)
                c = reducedChanged[r++];
    };
    merge(changed1, reducedChanged1);
    merge(changed2, reducedChanged2);
    return true;
}

// Searches from both corners of the edit graph of a[0, n) and b[0, m) at once, one more edit
// per round, until the two searches overlap on a diagonal. The overlap lies on a minimal edit
// path, so splitting there and solving both parts minimally gives a minimal result. Returns
// {-1, -1} when cancelled.
TDiff::TSplit TDiff::FindSplit(const quint32* a, qint32 n, const quint32* b, qint32 m)
{
    // Diagonal k holds the points (x, y) with x - y = k, x counting lines of a and y lines of b.
    // fd[k] is the largest x on diagonal k that c edits reach from (0, 0); bd[k] the smallest x
    // that c edits reach back from (n, m). Both buffers hold the diagonals -m - 1 to n + 1.
    qint32* fd = DiagBufferF.get() + m + 1;
    qint32* bd = DiagBufferB.get() + m + 1;
    constexpr qint32 kUnreachedF = -1;
    constexpr qint32 kUnreachedB = std::numeric_limits<qint32>::max();
    const qint32 delta = n - m;
    const bool odd = (delta & 1) != 0;

    qint32 limit = kFallbackLimit;
    const qint64 remaining = FBudget - FWork;
    if (remaining > 0)
        limit = qint32(std::min<qint64>(std::max<qint64>(limit, qint64(std::sqrt(double(remaining)))), qint64(n) + m));

    {
        qint32 x = 0;
        while (x < n && x < m && a[x] == b[x])
            ++x;
        fd[0] = x;
        qint32 bx = n, by = m;
        while (bx > 0 && by > 0 && a[bx - 1] == b[by - 1])
            --bx, --by;
        bd[delta] = bx;
    }
    qint32 fmin = 0, fmax = 0, bmin = delta, bmax = delta;

    for (qint32 c = 1;; ++c) {
        qint64 work = 0;

        // Widen the band of diagonals by one on each side while it stays inside the graph;
        // at an edge narrow it instead, which keeps the parity of the diagonals visited. The
        // entries just outside the band are marked unreached.
        if (fmin > -m)
            fd[--fmin - 1] = kUnreachedF;
        else
            ++fmin;
        if (fmax < n)
            fd[++fmax + 1] = kUnreachedF;
        else
            --fmax;
        for (qint32 k = fmax; k >= fmin; k -= 2) {
            // One more edit: a deleted line from diagonal k - 1 or an added one from k + 1.
            // A step off the graph's edge is brought back to the edge point of diagonal k,
            // which the same number of edits also reaches.
            qint32 x = std::max(fd[k - 1] + 1, fd[k + 1]);
            x = std::min(x, n);
            if (x - k > m)
                x = m + k;
            qint32 y = x - k;
            const qint32 x0 = x;
            while (x < n && y < m && a[x] == b[y])
                ++x, ++y;
            work += x - x0 + 1;
            fd[k] = x;
            if (odd && k >= bmin && k <= bmax && bd[k] <= x) {
                FWork += work;
                return {x, y};
            }
        }

        if (bmin > -m)
            bd[--bmin - 1] = kUnreachedB;
        else
            ++bmin;
        if (bmax < n)
            bd[++bmax + 1] = kUnreachedB;
        else
            --bmax;
        for (qint32 k = bmax; k >= bmin; k -= 2) {
            qint32 x = std::min(bd[k - 1], bd[k + 1] - 1);
            x = std::max(x, 0);
            if (x < k)
                x = k;
            qint32 y = x - k;
            const qint32 x0 = x;
            while (x > 0 && y > 0 && a[x - 1] == b[y - 1])
                --x, --y;
            work += x0 - x + 1;
            bd[k] = x;
            if (!odd && k >= fmin && k <= fmax && x <= fd[k]) {
                FWork += work;
                return {x, y};
            }
        }

        FWork += work;
        if (FWork >= FNextPoll && !Poll())
            return {-1, -1};

        if (c >= limit) {
            // Too expensive: split at the point that got furthest from its corner. The parts
            // are still solved, so the result stays a valid alignment, only perhaps not minimal.
            FMinimal = false;
            qint64 bestF = -1, bestB = -1;
            TSplit f{0, 0}, bk{n, m};
            for (qint32 k = fmax; k >= fmin; k -= 2) {
                const qint64 progress = 2 * qint64(fd[k]) - k;
                if (progress > bestF) {
                    bestF = progress;
                    f = {fd[k], fd[k] - k};
                }
            }
            for (qint32 k = bmax; k >= bmin; k -= 2) {
                const qint64 progress = qint64(n) + m - (2 * qint64(bd[k]) - k);
                if (progress > bestB) {
                    bestB = progress;
                    bk = {bd[k], bd[k] - k};
                }
            }
            return bestF >= bestB ? f : bk;
        }
    }
}

bool TDiff::Poll()
{
    FNextPoll = FWork + kPollSteps;
    if (FIdleHandler)
        FIdleHandler();
    return !Cancelled();
}

void TDiff::AppendRows(qint32 offset1, qint32 count, TChangeKind kind)
{
    TCompareRec& cur = FLastCompareRec;
    auto appendUnchanged = [&] {
        ++cur.oldIndex1;
        ++cur.oldIndex2;
        cur.Kind = ckNone;
        cur.int1 = HashAt(FList1, cur.oldIndex1);
        cur.int2 = HashAt(FList2, cur.oldIndex2);
        FCompareList.push_back(cur);
        ++FDiffStats.matches;
    };
    while (cur.oldIndex1 < offset1 - 1)
        appendUnchanged();

    for (qint32 c = 0; c < count; ++c) {
        switch (kind) {
        case ckNone:
        case ckModify: // modified rows only arise from pairing
            appendUnchanged();
            break;
        case ckAdd: {
            ++cur.oldIndex2;
            const quint32 hash = HashAt(FList2, cur.oldIndex2);
            if (cur.Kind == ckDelete) {
                // Pair the added line with the first deleted line not yet paired.
                TCompareRec& r = FCompareList[FRunStart];
                r.Kind = ckModify;
                r.oldIndex2 = cur.oldIndex2;
                r.int2 = hash;
                --FDiffStats.deletes;
                ++FDiffStats.modifies;
                if (FRunStart + 1 == FCompareList.size())
                    cur.Kind = ckModify;
                else
                    ++FRunStart;
            } else {
                if (cur.Kind != ckAdd)
                    FRunStart = FCompareList.size();
                cur.Kind = ckAdd;
                cur.int1 = 0;
                cur.int2 = hash;
                FCompareList.push_back(cur);
                ++FDiffStats.adds;
            }
            break;
        }
        case ckDelete: {
            ++cur.oldIndex1;
            const quint32 hash = HashAt(FList1, cur.oldIndex1);
            if (cur.Kind == ckAdd) {
                TCompareRec& r = FCompareList[FRunStart];
                r.Kind = ckModify;
                r.oldIndex1 = cur.oldIndex1;
                r.int1 = hash;
                --FDiffStats.adds;
                ++FDiffStats.modifies;
                if (FRunStart + 1 == FCompareList.size())
                    cur.Kind = ckModify;
                else
                    ++FRunStart;
            } else {
                if (cur.Kind != ckDelete)
                    FRunStart = FCompareList.size();
                cur.Kind = ckDelete;
                cur.int1 = hash;
                cur.int2 = 0;
                FCompareList.push_back(cur);
                ++FDiffStats.deletes;
            }
            break;
        }
        }
    }
}
