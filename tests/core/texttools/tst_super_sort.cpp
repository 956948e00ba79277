/*
 * Tests line sorting through TSuperSort. Sorted copies the lines and calls SortStrings with the
 * switch list and option set. It returns either the sorted copy or a single "error: " line holding
 * Error(), so a bad switch can be written as an expected value. Data rows write line lists joined
 * with '|', and Split turns both the input and the expectation back into lists. Further tests
 * check text order against std::stable_sort, split and rejoin UTF-8 text with SplitUtf8Lines and
 * JoinUtf8Lines, and stop SortOrder through its callback.
 */
#include "quill_test.h"
#include "core/texttools/super_sort.h"

#include <algorithm>

namespace {

// Takes the lines by value, so the caller's list is left untouched. SortStrings reorders this copy
// in place and returns false when a switch cannot be read.
QStringList Sorted(QStringList lines, const QStringList& switches, TSuperSortOptionSet options)
{
    TSuperSort sort;
    if (!sort.SortStrings(lines, switches, options))
        return {QStringLiteral("error: ") + sort.Error()};
    return lines;
}

// An empty text gives one empty line, not an empty list, because QString::split keeps empty
// pieces.
QStringList Split(const QString& text)
{
    return text.split(QLatin1Char('|'));
}

} // namespace

// Registers the option set so QTest data columns can hold it.
Q_DECLARE_METATYPE(TSuperSortOptionSet)

class TTestSuperSort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void SortsLines_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<TSuperSortOptionSet>("options");
        QTest::addColumn<QString>("expected");
        const QStringList none;
        // With case folded, 'a' sorts before 'B'. By plain code units it would not, since 'B' is
        // 0x42 and 'a' is 0x61, as the next row shows.
        QTest::newRow("ignoring case puts lower a before capital B") << "B|a" << none << TSuperSortOptionSet{srtIgnoreCase} << "a|B";
        QTest::newRow("by code unit capitals come first") << "a|B" << none << TSuperSortOptionSet{} << "B|a";
        // Equal keys keep their input order: A, a, a stay in the order they came, and b stays
        // before B. This shows the sort is stable.
        QTest::newRow("ignoring case, equal lines keep their order")
            << "b|A|a|B|a" << none << TSuperSortOptionSet{srtIgnoreCase} << "A|a|a|b|B";
        // -k 1,1 takes one character from position 1, so the keys are b, a, b, a. Descending puts
        // both b lines first without swapping b1 and b2.
        QTest::newRow("descending keeps equal keys in their order")
            << "b1|a1|b2|a2" << QStringList{"-k 1,1"} << TSuperSortOptionSet{srtDescending} << "b1|b2|a1|a2";
        // With leading blanks ignored, the keys are b, a and c. Without that, as in the next row,
        // tab (0x09) sorts before space (0x20), which sorts before 'a'.
        QTest::newRow("leading blanks ignored") << "  b|a|\tc" << none << TSuperSortOptionSet{srtIgnoreBlank} << "a|  b|\tc";
        QTest::newRow("leading blanks count") << "  b|a|\tc" << none << TSuperSortOptionSet{} << "\tc|  b|a";
        // The comma is read as a thousands separator, so 1,000 is worth 1000 and sorts after 10. A
        // text comparison would put it first.
        QTest::newRow("numbers with a thousands comma by value")
            << "10|9|1,000" << none << TSuperSortOptionSet{srtEvalNumeric} << "9|10|1,000";
        QTest::newRow("negative numbers by value") << "-7|-5|-10" << none << TSuperSortOptionSet{srtEvalNumeric} << "-10|-7|-5";
        QTest::newRow("negative numbers descending") << "-7|-5|-10|3" << none
                                                     << TSuperSortOptionSet{srtEvalNumeric, srtDescending} << "3|-5|-7|-10";
        // 1e3 is read as 1000, so it lands between 999.99 and 1,234.25.
        QTest::newRow("decimals and thousands by value")
            << "1,234.5|999.99|1,234.25|-0.5|1e3" << none << TSuperSortOptionSet{srtEvalNumeric}
            << "-0.5|999.99|1e3|1,234.25|1,234.5";
        // x, y, nan, inf and 0x10 all sort together with 0, and these equal keys keep their input
        // order. x and y came before 0, so they stay before it.
        QTest::newRow("lines without a number stand with the zeros, in order")
            << "x|3|y|-1|0|nan|inf|0x10" << none << TSuperSortOptionSet{srtEvalNumeric} << "-1|x|y|0|nan|inf|0x10|3";
        // Blanks around the number and a leading plus sign are accepted, so the values are 20, 3
        // and 4.
        QTest::newRow("numbers with blanks around them") << " 20 |\t3|+4" << none << TSuperSortOptionSet{srtEvalNumeric}
                                                         << "\t3|+4| 20 ";
        // -f counts fields from zero, so -f 1 with -d ; picks the second field, giving keys 3, 1
        // and 2.
        QTest::newRow("field 2 with a semicolon is between the first and second")
            << "a;3;x|b;1;y|c;2" << QStringList{"-f 1", "-d ;"} << TSuperSortOptionSet{} << "b;1;y|c;2|a;3;x";
        // The upper-case -F and -D spellings work too. Field 0 gives the keys b, a and c.
        QTest::newRow("field 0 is before the first delimiter")
            << "b;1|a;2|c" << QStringList{"-F 0", "-D ;"} << TSuperSortOptionSet{} << "a;2|b;1|c";
        // b has no second field, so its key is empty and sorts before any text.
        QTest::newRow("lines with too few fields have an empty key")
            << "a;3|b|c;1" << QStringList{"-f 1", "-d ;"} << TSuperSortOptionSet{} << "b|c;1|a;3";
        // Without -d the fields split at spaces, giving the keys 2 and 1.
        QTest::newRow("space is the default delimiter") << "x 2|y 1" << QStringList{"-f 1"} << TSuperSortOptionSet{} << "y 1|x 2";
        // The switch value is a lone tab, which trimming the switch text would remove. The keys
        // must come out as 2 and 1, so the space inside "x y" must not split the field.
        QTest::newRow("tab delimiter survives trimming")
            << "x y\t2|z w\t1" << QStringList{"-f 1", "-d \t"} << TSuperSortOptionSet{} << "z w\t1|x y\t2";
        // Field 1 split at the space is 10 or 9. Read as numbers, 9 comes first, where text order
        // would put 10 first.
        QTest::newRow("numeric field") << "a,x 10|b,x 9" << QStringList{"-f 1"} << TSuperSortOptionSet{srtEvalNumeric}
                                       << "b,x 9|a,x 10";
        // -k 3,2 takes two characters from the 1-based position 3, giving the keys cd, ab and ca.
        QTest::newRow("part of line from 3 length 2 uses cd of abcdef")
            << "abcdef|zzabzz|qqca" << QStringList{"-k 3,2"} << TSuperSortOptionSet{} << "zzabzz|qqca|abcdef";
        // ab has nothing at position 3, so its key is empty and sorts first. zzz gives the
        // one-character key z.
        QTest::newRow("part of line past the end is empty")
            << "abcdef|ab|zzz" << QStringList{"-k 3,2"} << TSuperSortOptionSet{} << "ab|abcdef|zzz";
        // The emoji is two UTF-16 code units, so position 3 is b in the first line and a in xxa.
        QTest::newRow("part of line counts a character outside the BMP as two")
            << QStringLiteral("\U0001F600b|xxa") << QStringList{"-k 3,1"} << TSuperSortOptionSet{}
            << QStringLiteral("xxa|\U0001F600b");
        // A part-of-line switch that is not two numbers fails, and Sorted turns the failure into
        // the error line.
        QTest::newRow("bad part of line switch") << "a|b" << QStringList{"-k x,2"} << TSuperSortOptionSet{}
                                                 << "error: Invalid -k Switch";
        // A lone start position without a length is also rejected.
        QTest::newRow("part of line without a length") << "a|b" << QStringList{"-k 3"} << TSuperSortOptionSet{}
                                                       << "error: Invalid -k Switch";
    }
    void SortsLines()
    {
        QFETCH(QString, lines);
        QFETCH(QStringList, switches);
        QFETCH(TSuperSortOptionSet, options);
        QFETCH(QString, expected);
        // Both sides go through Split, so an expected error compares as a one-element list.
        QCOMPARE(Sorted(Split(lines), switches, options), Split(expected));
    }

    // Text keys order as QString's own comparison (UTF-16 code units) does, with a stable sort as
    // the reference: characters outside the BMP, private-use and specials (U+E000..U+FFFF),
    // combining marks and keys that differ only after their first eight bytes.
    void TextOrderIsUtf16Order_data()
    {
        QTest::addColumn<bool>("ignoreCase");
        QTest::newRow("case counts") << false;
        QTest::newRow("case ignored") << true;
    }
    void TextOrderIsUtf16Order()
    {
        QFETCH(bool, ignoreCase);
        // The pieces include plain and upper-case ASCII, a precomposed é and a decomposed e with a
        // combining acute, and a full-width letter. They also include a private-use character, the
        // replacement character, two supplementary-plane characters stored as surrogate pairs, a
        // CJK character and a space.
        const QStringList pieces = {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("\u00E9"),
                                    QStringLiteral("e\u0301"), QStringLiteral("\uFF21"), QStringLiteral("\uE000"),
                                    QStringLiteral("\U0001F600"), QStringLiteral("\U00010000"), QStringLiteral("z"),
                                    QStringLiteral("\u4E2D"), QStringLiteral(" "), QStringLiteral("\uFFFD")};
        QStringList lines;
        // A fixed seed and the same arithmetic steps make the 400 lines identical on every run.
        // The piece index is taken from bits above the lowest eight.
        quint32 seed = 8507;
        for (int i = 0; i < 400; ++i) {
            // Two lines in three start with the same 14-character prefix, so their keys differ
            // only after it. Every third line has no prefix.
            QString line = i % 3 ? QStringLiteral("common-prefix-") : QString();
            // The current seed picks 0 to 4 pieces, so empty lines occur too.
            const int length = int(seed % 5);
            for (int k = 0; k < length; ++k) {
                seed = seed * 1103515245u + 12345u;
                line += pieces[int((seed >> 8) % quint32(pieces.size()))];
            }
            // Stepping the seed after each line means a line of zero pieces still changes the next
            // line's length. Without this, the length would stay 0 forever.
            seed = seed * 1103515245u + 12345u;
            lines.append(line);
        }
        QStringList expected = lines;
        // The reference folds only ASCII a to z to upper case. So the case-insensitive sort must
        // match it exactly there and keep é, the full-width A and every other code unit as they
        // are.
        const auto fold = [](QString s) {
            for (QChar& c : s)
                if (c >= u'a' && c <= u'z')
                    c = QChar(c.unicode() - 'a' + 'A');
            return s;
        };
        // A stable reference also checks that equal keys keep their input order. This matters here
        // because duplicate lines and case pairs occur.
        std::stable_sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
            return ignoreCase ? fold(a) < fold(b) : a < b;
        });
        QCOMPARE(Sorted(lines, {}, ignoreCase ? TSuperSortOptionSet{srtIgnoreCase} : TSuperSortOptionSet{}), expected);
    }

    void SplitsLinesAtEveryBreak_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("endsWithBreak");
        QTest::newRow("LF with a final break") << QByteArray("a\nb\n") << QStringList{"a", "b"} << true;
        QTest::newRow("CR LF without a final break") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"} << false;
        QTest::newRow("CR alone and mixed") << QByteArray("a\rb\r\nc\nd\r") << QStringList{"a", "b", "c", "d"} << true;
        QTest::newRow("empty text") << QByteArray() << QStringList{} << false;
        QTest::newRow("only a break") << QByteArray("\n") << QStringList{""} << true;
    }
    void SplitsLinesAtEveryBreak()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        QFETCH(bool, endsWithBreak);
        const TUtf8Lines split = SplitUtf8Lines(text);
        QStringList got;
        for (QByteArrayView line : split.Lines)
            got.append(QString::fromUtf8(line));
        QCOMPARE(got, lines);
        QCOMPARE(split.EndsWithBreak, endsWithBreak);
        // The identity order joins the lines back in the order they came.
        const std::vector<qsizetype> identity = [&] {
            std::vector<qsizetype> o(split.Lines.size());
            for (size_t i = 0; i < o.size(); ++i)
                o[i] = qsizetype(i);
            return o;
        }();
        // The join puts a break after every line when the text ended with one, and only between
        // lines otherwise. For example, 'a', '', 'b' without a final break has 2 breaks, and empty
        // text has 0.
        QCOMPARE(JoinUtf8Lines(split.Lines, identity, "\n", endsWithBreak).count('\n'),
                 qsizetype(lines.size()) - (endsWithBreak ? 0 : qMin<qsizetype>(1, lines.size())));
    }

    // A sort the caller stops gives no order, so nothing is applied.
    void StoppedSortGivesNothing()
    {
        // storage owns the bytes and the views in lines point into it, so it must outlive both
        // sorts.
        std::vector<QByteArray> storage;
        // 7919 shares no factor with 50000, so the lines are each of 0 to 49999 exactly once, in a
        // scrambled order.
        for (int i = 0; i < 50000; ++i)
            storage.push_back(QByteArray::number((i * 7919) % 50000));
        const std::vector<QByteArrayView> lines(storage.begin(), storage.end());
        TSuperSort sort;
        int asked = 0;
        // The callback answers true twice and false on its third call. The sort must stop at that
        // false and give an empty order, having asked exactly three times.
        const std::vector<qsizetype> order = sort.SortOrder(lines, [&asked] { return ++asked < 3; });
        QVERIFY(order.empty());
        QCOMPARE(asked, 3);
        // A stopped run does not keep the same object from giving a full order on the next call
        // without a callback.
        QCOMPARE(sort.SortOrder(lines).size(), lines.size());
    }
};

QUILL_CORE_TEST_MAIN(TTestSuperSort)
#include "tst_super_sort.moc"
