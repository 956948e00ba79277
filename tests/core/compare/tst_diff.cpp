/*
 * Tests the line-diff engine TDiff and the line hashing that feeds it. Sequences are lists of
 * 32-bit line values built from letters, random draws or edited copies. After each Execute,
 * CheckRows checks the rows from GetCompare for order, hashes, kinds, pairing and statistics, and
 * replays them to rebuild sequence 2. Random cases prove minimality by comparing the edit count
 * with one derived from a plain LCS. Further cases cover the cost-budget fallback, pathological
 * inputs, cancelling from the idle handler, re-entrant Execute, mismatched side data, CRC-32
 * hashing, blank and case normalisation, UTF-8 versus UTF-16 input, and colliding hashes told
 * apart by keys.
 */
#include "quill_test.h"
#include "core/compare/diff.h"
#include "core/compare/line_hasher.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace {

// One line per letter; the letter's code is the line's hash.
QList<quint32> Letters(const QString& text)
{
    QList<quint32> list;
    for (QChar c : text)
        list.append(c.unicode());
    return list;
}

// The rows as "=i,j" (unchanged), "~i,j" (modified), "+i,j" (added), "-i,j" (deleted).
QString Describe(const TDiff& diff)
{
    // Indexed by rec.Kind, so the order must match the values of ckNone, ckAdd, ckDelete and
    // ckModify.
    static const char kinds[] = {'=', '+', '-', '~'};
    QStringList out;
    for (int r = 0; r < diff.Count(); ++r) {
        const TCompareRec rec = diff.GetCompare(r);
        // A row names one index on each side; on a side without a line it names the last line
        // before it, -1 at the start.
        out << QStringLiteral("%1%2,%3").arg(QLatin1Char(kinds[rec.Kind])).arg(rec.oldIndex1).arg(rec.oldIndex2);
    }
    return out.join(QLatin1Char(' '));
}

// Checks every promise the rows make about two sequences, and replays them: the sequence-1
// line of each unchanged row and the sequence-2 hash of each added or modified row must give
// sequence 2 again. Returns what is wrong, or an empty string.
QString CheckRows(const TDiff& diff, const QList<quint32>& hashes1, const QList<quint32>& keys1,
                  const QList<quint32>& hashes2, const QList<quint32>& keys2)
{
    const auto where = [](int r) { return QStringLiteral("row %1: ").arg(r); };
    // i and j are the next unread line of each sequence, and every row must start exactly there.
    qint32 i = 0, j = 0;
    TDiffStats counted;
    QList<quint32> replayed;
    // In each stretch between unchanged rows the modified rows come first, then rows of one kind.
    TChangeKind surplus = ckNone;
    for (int r = 0; r < diff.Count(); ++r) {
        const TCompareRec rec = diff.GetCompare(r);
        switch (rec.Kind) {
        case ckNone:
        case ckModify:
            if (rec.oldIndex1 != i || rec.oldIndex2 != j || i >= hashes1.size() || j >= hashes2.size())
                return where(r) + QStringLiteral("indexes out of order");
            if (rec.int1 != hashes1[i] || rec.int2 != hashes2[j])
                return where(r) + QStringLiteral("wrong hashes");
            // Row kinds follow the keys, not the hashes. Equal keys must give an unchanged row and
            // different keys a modified one, which is how lines with colliding hashes stay apart.
            if ((keys1[i] == keys2[j]) != (rec.Kind == ckNone))
                return where(r) + QStringLiteral("kind does not match the lines");
            // A modified row may not follow a left-over add or delete in the same stretch.
            if (rec.Kind == ckModify && surplus != ckNone)
                return where(r) + QStringLiteral("modified row after a left-over row");
            // An unchanged row ends the stretch and clears the left-over kind.
            if (rec.Kind == ckNone)
                surplus = ckNone;
            // An unchanged row replays its side-1 hash in place of the side-2 line. So the replay
            // fails if an unchanged row joins lines whose hashes differ.
            replayed.append(rec.Kind == ckNone ? hashes1[i] : rec.int2);
            ++i, ++j;
            ++(rec.Kind == ckNone ? counted.matches : counted.modifies);
            break;
        case ckDelete:
        case ckAdd: {
            const bool add = rec.Kind == ckAdd;
            // Adds and deletes in one stretch must all be of one kind; a mix would have lines that
            // should have been paired as modified rows.
            if (surplus != ckNone && surplus != rec.Kind)
                return where(r) + QStringLiteral("added and deleted rows left unpaired");
            surplus = rec.Kind;
            // An added row names side-1 line i - 1, the last one before it, and a deleted row
            // names side-2 line j - 1. Each must still have a line on its own side.
            if (add ? (rec.oldIndex1 != i - 1 || rec.oldIndex2 != j || j >= hashes2.size())
                    : (rec.oldIndex1 != i || rec.oldIndex2 != j - 1 || i >= hashes1.size()))
                return where(r) + QStringLiteral("indexes out of order");
            // The missing side's hash must be 0.
            if (add ? (rec.int1 != 0 || rec.int2 != hashes2[j]) : (rec.int1 != hashes1[i] || rec.int2 != 0))
                return where(r) + QStringLiteral("wrong hashes");
            if (add) {
                replayed.append(rec.int2);
                ++j, ++counted.adds;
            } else {
                ++i, ++counted.deletes;
            }
            break;
        }
        }
    }
    // The rows must use up both sequences completely.
    if (i != hashes1.size() || j != hashes2.size())
        return QStringLiteral("rows cover %1 of %2 and %3 of %4 lines").arg(i).arg(hashes1.size()).arg(j).arg(hashes2.size());
    if (replayed != hashes2)
        return QStringLiteral("replaying the rows does not give sequence 2");
    // The engine's statistics must equal the counts gathered from the rows.
    const TDiffStats& s = diff.DiffStats();
    if (s.matches != counted.matches || s.adds != counted.adds || s.deletes != counted.deletes
        || s.modifies != counted.modifies)
        return QStringLiteral("statistics do not match the rows");
    return {};
}

// Without separate keys the hashes serve as keys.
QString CheckRows(const TDiff& diff, const QList<quint32>& list1, const QList<quint32>& list2)
{
    return CheckRows(diff, list1, list1, list2, list2);
}

// Computes the length of a longest common subsequence by dynamic programming, keeping only two
// rows of the table. This takes O(|a|·|b|) time and O(|b|) space; after the final swap prev holds
// the last row, whose end is the answer.
int Lcs(const QList<quint32>& a, const QList<quint32>& b)
{
    std::vector<int> prev(size_t(b.size()) + 1, 0), cur(prev.size(), 0);
    for (qsizetype i = 0; i < a.size(); ++i) {
        for (qsizetype j = 0; j < b.size(); ++j)
            cur[size_t(j) + 1] = a[i] == b[j] ? prev[size_t(j)] + 1 : std::max(prev[size_t(j) + 1], cur[size_t(j)]);
        std::swap(prev, cur);
    }
    return prev.back();
}

// Values run from 1 to alphabet and are never 0.
QList<quint32> RandomLines(QRandomGenerator& rng, int count, int alphabet)
{
    QList<quint32> list;
    for (int i = 0; i < count; ++i)
        list.append(quint32(rng.bounded(alphabet)) + 1);
    return list;
}

// A copy of list with a few lines replaced, removed or inserted.
QList<quint32> Edited(QRandomGenerator& rng, QList<quint32> list, int edits, int alphabet)
{
    for (int e = 0; e < edits; ++e) {
        // at may equal the size, meaning the end. A replacement there falls through to an insert,
        // and a removal there changes nothing.
        const qsizetype at = rng.bounded(int(list.size()) + 1);
        switch (rng.bounded(3)) {
        case 0:
            if (at < list.size()) {
                list[at] = quint32(rng.bounded(alphabet)) + 1;
                break;
            }
            [[fallthrough]];
        case 1:
            list.insert(at, quint32(rng.bounded(alphabet)) + 1);
            break;
        default:
            if (at < list.size())
                list.removeAt(at);
        }
    }
    return list;
}

// Counts a modified row as one delete plus one add, so the total matches the edit count of an
// alignment, |a| + |b| - 2·LCS when it is minimal. For "abc" against "axc", one modify gives 2,
// and 3 + 3 - 2·2 = 2.
qint64 Edits(const TDiffStats& s)
{
    return qint64(s.adds) + s.deletes + 2 * qint64(s.modifies);
}

} // namespace

class TTestDiff : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void Rows_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("rows");
        QTest::newRow("two empty sequences give no rows") << "" << "" << "";
        QTest::newRow("lines only in sequence 2 are all added") << "" << "abc" << "+-1,0 +-1,1 +-1,2";
        QTest::newRow("lines only in sequence 1 are all deleted") << "abc" << "" << "-0,-1 -1,-1 -2,-1";
        QTest::newRow("identical sequences are all unchanged") << "abcd" << "abcd" << "=0,0 =1,1 =2,2 =3,3";
        QTest::newRow("a replaced line is a modified row") << "abc" << "axc" << "=0,0 ~1,1 =2,2";
        QTest::newRow("two replaced lines pair in order") << "abcd" << "axyd" << "=0,0 ~1,1 ~2,2 =3,3";
        QTest::newRow("one deleted and two added lines give a modified and an added row")
            << "abd" << "axyd" << "=0,0 ~1,1 +1,2 =2,3";
        QTest::newRow("two deleted and one added line give a modified and a deleted row")
            << "axyd" << "abd" << "=0,0 ~1,1 -2,1 =3,2";
        QTest::newRow("an added first line names no line before it") << "ab" << "xab" << "+-1,0 =0,1 =1,2";
        QTest::newRow("a deleted first line names no line before it") << "xab" << "ab" << "-0,-1 =1,0 =2,1";
        QTest::newRow("changes at both ends") << "xabcy" << "pabcq" << "~0,0 =1,1 =2,2 =3,3 ~4,4";
        QTest::newRow("a line moved to the end is deleted and added") << "abc" << "bca" << "-0,-1 =1,0 =2,1 +2,2";
        QTest::newRow("a repeated line is kept once") << "aaa" << "a" << "=0,0 -1,0 -2,0";
        QTest::newRow("a line inserted between repeated lines") << "aa" << "aba" << "=0,0 +0,1 =1,2";
        // With no line in common, rows pair in order as modified rows, and the extra side-1 line
        // becomes a delete.
        QTest::newRow("no line in common") << "abc" << "xy" << "~0,0 ~1,1 -2,1";
    }
    void Rows()
    {
        QFETCH(QString, old);
        QFETCH(QString, now);
        QFETCH(QString, rows);
        TDiff diff;
        QVERIFY(diff.Execute(Letters(old), Letters(now)));
        QCOMPARE(Describe(diff), rows);
        QCOMPARE(CheckRows(diff, Letters(old), Letters(now)), QString());
        // Minimal holds on these small inputs; the budget test below shows it turning false after
        // a fallback.
        QVERIFY(diff.Minimal());
    }

    void RandomSequencesAlignMinimally_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("alphabet");
        QTest::addColumn<int>("edits"); // 0: two unrelated sequences
        QTest::addColumn<bool>("spread"); // lines as large values, like real hashes
        QTest::newRow("short sequences of two letters") << 4000 << 12 << 2 << 0 << false;
        QTest::newRow("sequences of three letters") << 3000 << 40 << 3 << 0 << false;
        QTest::newRow("sequences of three letters with hash-like values") << 1000 << 40 << 3 << 0 << true;
        QTest::newRow("sequences of many letters") << 500 << 120 << 12 << 0 << false;
        QTest::newRow("long sequences of few letters") << 60 << 600 << 4 << 0 << false;
        QTest::newRow("long sequences with a few edits") << 300 << 800 << 30 << 8 << false;
    }
    void RandomSequencesAlignMinimally()
    {
        QFETCH(int, pairs);
        QFETCH(int, maxLength);
        QFETCH(int, alphabet);
        QFETCH(int, edits);
        QFETCH(bool, spread);
        // A fixed seed draws the same sequences on every run, so a reported pair number can be
        // reproduced.
        QRandomGenerator rng(8507);
        TDiff diff;
        // Multiplying by an odd constant modulo 2^32 maps distinct values to distinct values.
        // Equality between lines is therefore kept while the values spread across the full 32-bit
        // range.
        const auto spreadOut = [&](QList<quint32> list) {
            if (spread)
                for (quint32& v : list)
                    v *= 0x9E3779B1u;
            return list;
        };
        for (int p = 0; p < pairs; ++p) {
            const QList<quint32> a = spreadOut(RandomLines(rng, rng.bounded(maxLength + 1), alphabet));
            // With edits, b is a copy of a changed in up to that many places; otherwise b is drawn
            // independently.
            const QList<quint32> b = spreadOut(edits > 0 ? Edited(rng, a, rng.bounded(edits + 1), alphabet)
                                                         : RandomLines(rng, rng.bounded(maxLength + 1), alphabet));
            QVERIFY(diff.Execute(a, b));
            const QString fault = CheckRows(diff, a, b);
            if (!fault.isEmpty())
                QFAIL(qPrintable(QStringLiteral("pair %1: %2").arg(p).arg(fault)));
            // Comparing with the LCS-derived count proves the alignment has the fewest possible
            // edits.
            QCOMPARE(Edits(diff.DiffStats()), a.size() + b.size() - 2 * Lcs(a, b));
            QVERIFY(diff.Minimal());
        }
    }

    void ExpensiveInputsFallBackToAValidAlignment()
    {
        QRandomGenerator rng(8507);
        const QList<quint32> a = RandomLines(rng, 2500, 40);
        const QList<quint32> b = RandomLines(rng, 2300, 40);
        const qint64 best = a.size() + b.size() - 2 * Lcs(a, b);
        TDiff diff;
        // Within the default budget the result is minimal.
        QVERIFY(diff.Execute(a, b));
        QVERIFY(diff.Minimal());
        QCOMPARE(Edits(diff.DiffStats()), best);
        // With no budget the search falls back; the rows stay a valid alignment.
        diff.SetCostBudget(1);
        QVERIFY(diff.Execute(a, b));
        QVERIFY(!diff.Minimal());
        QCOMPARE(CheckRows(diff, a, b), QString());
        QVERIFY(Edits(diff.DiffStats()) >= best);
    }

    void PathologicalInputsFinish_data()
    {
        QTest::addColumn<QList<quint32>>("a");
        QTest::addColumn<QList<quint32>>("b");
        QRandomGenerator rng(8507);
        // 30000 lines drawn from 3000 values give many repeats; the shuffled and reversed copies
        // hold the same lines in a different order.
        QList<quint32> lines = RandomLines(rng, 30000, 3000);
        QList<quint32> shuffled = lines;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        QTest::newRow("lines against a shuffled copy") << lines << shuffled;
        QList<quint32> reversed = lines;
        std::reverse(reversed.begin(), reversed.end());
        QTest::newRow("lines against their reverse") << lines << reversed;
        // Two runs of different values share no line, and a run against a shorter run of the same
        // value matches only part of itself.
        QTest::newRow("one repeated line against another") << QList<quint32>(40000, 7) << QList<quint32>(40000, 9);
        QTest::newRow("a long run of one line against a shorter one")
            << QList<quint32>(50000, 7) << QList<quint32>(20000, 7);
        QList<quint32> alternating;
        for (int i = 0; i < 30000; ++i)
            alternating.append(quint32(i % 2));
        // b is a shifted by one with a 5 appended, so the two agree everywhere with an offset of
        // one line.
        QTest::newRow("alternating lines against their shift")
            << alternating << QList<quint32>(alternating.mid(1) + QList<quint32>{5});
    }
    void PathologicalInputsFinish()
    {
        QFETCH(QList<quint32>, a);
        QFETCH(QList<quint32>, b);
        TDiff diff;
        // Only completion and row validity are checked here, not minimality.
        QVERIFY(diff.Execute(a, b));
        QCOMPARE(CheckRows(diff, a, b), QString());
    }

    void CancelledComparisonLeavesNoRows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("cancel from the idle handler") << "cancel";
        QTest::newRow("clear from the idle handler") << "clear";
    }
    void CancelledComparisonLeavesNoRows()
    {
        QFETCH(QString, action);
        QRandomGenerator rng(8507);
        const QList<quint32> a = RandomLines(rng, 20000, 1000);
        const QList<quint32> b = RandomLines(rng, 20000, 1000);
        TDiff diff;
        // A first comparison leaves rows behind, so the checks below also show that a cancelled
        // run clears them.
        QVERIFY(diff.Execute(Letters(QStringLiteral("abc")), Letters(QStringLiteral("axc"))));
        int calls = 0;
        // The handler runs during the long comparison. Cancel and Clear from inside it each stop
        // the run after the first call, and no rows exist yet at that point.
        diff.SetIdleHandler([&] {
            ++calls;
            QCOMPARE(diff.Count(), 0); // rows appear only when the run ends
            if (action == QLatin1String("cancel"))
                diff.Cancel();
            else
                diff.Clear();
        });
        QVERIFY(!diff.Execute(a, b));
        QCOMPARE(calls, 1);
        QVERIFY(diff.Cancelled());
        QCOMPARE(diff.Count(), 0);
        // After the stop nothing is left: no rows and no matched or modified counts.
        QCOMPARE(diff.DiffStats().matches + diff.DiffStats().modifies, 0);
        // The next comparison starts afresh.
        diff.SetIdleHandler({});
        QVERIFY(diff.Execute(a, b));
        QVERIFY(!diff.Cancelled());
        QCOMPARE(CheckRows(diff, a, b), QString());
    }

    void ExecuteDuringExecuteIsRefused()
    {
        QRandomGenerator rng(8507);
        const QList<quint32> a = RandomLines(rng, 20000, 1000);
        const QList<quint32> b = RandomLines(rng, 20000, 1000);
        TDiff diff;
        int refused = 0;
        // Execute called from inside the idle handler of a running Execute returns false, and the
        // outer run still finishes with valid rows.
        diff.SetIdleHandler([&] {
            if (!diff.Execute(b, a))
                ++refused;
        });
        QVERIFY(diff.Execute(a, b));
        QVERIFY(refused > 0);
        QCOMPARE(CheckRows(diff, a, b), QString());
    }

    void MismatchedSideIsRefused()
    {
        TDiff diff;
        QVERIFY(diff.Execute(Letters(QStringLiteral("ab")), Letters(QStringLiteral("b"))));
        // side1's two lists differ in length. Such a side is refused, and the rows of the earlier
        // run are dropped.
        TDiffLines side1{{1, 2, 3}, {0, 1}};
        TDiffLines side2{{1}, {0}};
        QVERIFY(!diff.Execute(side1, side2));
        QCOMPARE(diff.Count(), 0);
        // Reading a row past the end yields a row with oldIndex1 of -1.
        QCOMPARE(diff.GetCompare(0).oldIndex1, -1);
    }

    void Crc32_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("crc");
        // An empty text hashes to 0. HashLine with default options must give the same value as the
        // plain CRC of the UTF-16 text.
        QTest::newRow("empty text") << QString() << 0u;
        QTest::newRow("one letter") << QStringLiteral("a") << 0x3d3f4819u;
        QTest::newRow("the check string") << QStringLiteral("123456789") << 0xa290e877u;
        QTest::newRow("letters beyond ASCII") << QStringLiteral(u"é€") << 0xb3ef0283u;
        QTest::newRow("a surrogate pair") << QStringLiteral(u"😀") << 0xc1f4643bu;
    }
    void Crc32()
    {
        QFETCH(QString, text);
        QFETCH(quint32, crc);
        QCOMPARE(Crc32Utf16(text), crc);
        QCOMPARE(HashLine(text, {}), crc);
    }

    void NormalisedLinesCompare_data()
    {
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<bool>("ignoreBlanks");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("equal");
        // The locale drives case folding, so linguistic upper-casing and Turkish rules give the
        // results named in the rows below.
        const QString en = QStringLiteral("en_US");
        QTest::newRow("blanks between letters are ignored") << "a  b" << "ab" << true << false << en << true;
        QTest::newRow("blanks count without the option") << "a b" << "ab" << false << false << en << false;
        QTest::newRow("tab, vertical tab, no-break and ideographic spaces are blanks")
            << QStringLiteral(u"\ta\vb\u00A0c\u3000d\r") << "abcd" << true << false << en << true;
        QTest::newRow("next line, line and paragraph separators are blanks")
            << QStringLiteral(u"\u0085a\u2028b\u2029") << "ab" << true << false << en << true;
        // Only whitespace counts as blank, so U+200B stays part of the line.
        QTest::newRow("a zero-width space is no blank") << QStringLiteral(u"a\u200Bb") << "ab" << true << false << en << false;
        QTest::newRow("case is ignored") << "Hello World" << "HELLO world" << false << true << en << true;
        QTest::newRow("case counts without the option") << "Hello" << "HELLO" << false << false << en << false;
        QTest::newRow("both options together") << " hello\tWorld " << "HELLOWORLD" << true << true << en << true;
        QTest::newRow("upper-casing is linguistic") << QStringLiteral(u"straße") << "STRASSE" << false << true << en << true;
        QTest::newRow("Turkish upper-cases i to a dotted capital")
            << "i" << QStringLiteral(u"\u0130") << false << true << QStringLiteral("tr_TR") << true;
        QTest::newRow("Turkish keeps i apart from I") << "i" << "I" << false << true << QStringLiteral("tr_TR") << false;
        QTest::newRow("letters beyond ASCII are ignored in case") << QStringLiteral(u"ÉTÉ été")
            << QStringLiteral(u"été ÉTÉ") << false << true << en << true;
    }
    void NormalisedLinesCompare()
    {
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(bool, ignoreBlanks);
        QFETCH(bool, ignoreCase);
        QFETCH(QString, locale);
        QFETCH(bool, equal);
        TLineHashOptions options;
        options.IgnoreBlanks = ignoreBlanks;
        options.IgnoreCase = ignoreCase;
        const QLocale loc(locale);
        // Equal normalised lines must give equal hashes and equal keys, and the hash the hasher
        // stores must be HashLine's value.
        QCOMPARE(HashLine(line1, options, loc) == HashLine(line2, options, loc), equal);
        TLineHasher hasher(options, loc);
        const TDiffLines side1 = hasher.Hash({line1});
        const TDiffLines side2 = hasher.Hash({line2});
        QCOMPARE(side1.Keys[0] == side2.Keys[0], equal);
        QCOMPARE(side1.Hashes[0], HashLine(line1, options, loc));
    }

    void Utf8LinesHashLikeTheirUtf16Form_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ignoreBlanks");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("utf8First");
        QTest::newRow("an ASCII line") << QByteArray("int main(void)") << false << false << true;
        QTest::newRow("an ASCII line seen first in UTF-16") << QByteArray("int main(void)") << false << false << false;
        QTest::newRow("an empty line") << QByteArray() << false << false << true;
        QTest::newRow("a line beyond ASCII") << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80") << false << false << true;
        QTest::newRow("a line beyond ASCII seen first in UTF-16")
            << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << false << false << false;
        // Bytes that are not valid UTF-8 must hash the way QString::fromUtf8 decodes them,
        // replacement characters included.
        QTest::newRow("a line with bytes that are not UTF-8") << QByteArray("a\xff\xfe b\xc3") << false << false << true;
        QTest::newRow("an ASCII line under both options") << QByteArray(" Int  Main ") << true << true << true;
        QTest::newRow("a line beyond ASCII under both options")
            << QByteArray("\xc3\xa9t\xc3\xa9 \xc2\xa0x") << true << true << false;
    }
    void Utf8LinesHashLikeTheirUtf16Form()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ignoreBlanks);
        QFETCH(bool, ignoreCase);
        QFETCH(bool, utf8First);
        TLineHashOptions options;
        options.IgnoreBlanks = ignoreBlanks;
        options.IgnoreCase = ignoreCase;
        const QLocale en(QStringLiteral("en_US"));
        const QString utf16 = QString::fromUtf8(bytes);
        TLineHasher hasher(options, en);
        TDiffLines fromUtf8, fromUtf16;
        // The round loop decides which form the hasher sees first, so the key table is checked in
        // both orders. The second form must find the key the first one created.
        for (int round = 0; round < 2; ++round) {
            if (utf8First == (round == 0))
                hasher.Append(fromUtf8, QUtf8StringView(bytes.constData(), bytes.size()));
            else
                hasher.Append(fromUtf16, QStringView(utf16));
        }
        QCOMPARE(fromUtf8.Hashes, fromUtf16.Hashes);
        QCOMPARE(fromUtf8.Hashes[0], HashLine(utf16, options, en));
        QCOMPARE(fromUtf8.Keys, fromUtf16.Keys);
        // Both forms must count as a single distinct line.
        QCOMPARE(hasher.DistinctLines(), 1);
        // A different line stays apart from both forms.
        TDiffLines other;
        hasher.Append(other, QUtf8StringView("something else"));
        // A different line must get a key of its own.
        QVERIFY(other.Keys[0] != fromUtf8.Keys[0]);
    }

    void BlankLineHashesLikeAnEmptyLine()
    {
        TLineHashOptions blanks;
        blanks.IgnoreBlanks = true;
        const QString line = QStringLiteral(u" \t \u00A0 ");
        // With blanks ignored, a line of only blanks normalises to an empty line, hashes to 0 and
        // shares the empty line's key.
        QCOMPARE(HashLine(line, blanks), 0u);
        QVERIFY(HashLine(line, {}) != 0u);
        TLineHasher hasher(blanks);
        QCOMPARE(hasher.Hash({line}).Keys, hasher.Hash({QString()}).Keys);
    }

    // Two different lines with the same CRC-32 must still be told apart.
    void CollidingHashesStillDiffer()
    {
        // x and y are different strings whose CRC-32 values are equal, as the first check
        // confirms.
        const QString x = QStringLiteral("akrpnryykm"), y = QStringLiteral("qjtppzjhvo");
        QCOMPARE(HashLine(x, {}), HashLine(y, {}));
        TLineHasher hasher({});
        const TDiffLines side1 = hasher.Hash({QStringLiteral("same"), x});
        const TDiffLines side2 = hasher.Hash({QStringLiteral("same"), y});
        // The hasher gives them different keys, so the diff marks row 1 as modified.
        QVERIFY(side1.Keys[1] != side2.Keys[1]);
        TDiff diff;
        QVERIFY(diff.Execute(side1, side2));
        QCOMPARE(Describe(diff), QStringLiteral("=0,0 ~1,1"));
        QCOMPARE(diff.DiffStats().modifies, 1);
        QCOMPARE(CheckRows(diff, side1.Hashes, side1.Keys, side2.Hashes, side2.Keys), QString());
        // Given the hashes alone, the engine cannot tell the lines apart.
        QVERIFY(diff.Execute(side1.Hashes, side2.Hashes));
        QCOMPARE(diff.DiffStats().matches, 2);
    }

    void LinesCompareByTheirNormalForm()
    {
        TLineHashOptions options;
        options.IgnoreCase = true;
        options.IgnoreBlanks = true;
        TLineHasher hasher(options, QLocale(QStringLiteral("en_US")));
        // Under both options "int a;" matches "INT A;" and "return;" matches "RETURN ;". "Int  B;"
        // against "int c;" stays a modified row, and the empty side-2 line is an add.
        const TDiffLines side1 = hasher.Hash({"int a;", "Int  B;", "return;", "}"});
        const TDiffLines side2 = hasher.Hash({"INT A;", "int c;", "RETURN ;", "", "}"});
        TDiff diff;
        QVERIFY(diff.Execute(side1, side2));
        QCOMPARE(Describe(diff), QStringLiteral("=0,0 ~1,1 =2,2 +2,3 =3,4"));
        QCOMPARE(CheckRows(diff, side1.Hashes, side1.Keys, side2.Hashes, side2.Keys), QString());
    }
};

QUILL_CORE_TEST_MAIN(TTestDiff)
#include "tst_diff.moc"
