/*
 * Tests TOutputLineSplitter, which cuts a tool's output into lines as it arrives in reads of any
 * size. Every case runs two ways. Lines feeds the reads to Feed, which appends finished QString
 * lines, and asks Finish for an unfinished tail. Utf8Lines feeds the same reads to FeedUtf8, which
 * appends each line plus an LF to one UTF-8 buffer and reports how many it added, then asks
 * FinishUtf8 for the tail. Both paths must match the expected list and each other, and
 * EncodeToolInput is checked for the opposite direction.
 */
#include "quill_test.h"
#include "core/tools/output_lines.h"

namespace {

// The lines of the reads, the unfinished last line marked with a trailing "…".
QStringList Lines(const QList<QByteArray>& reads, TToolEncoding encoding = teUtf8)
{
    // One splitter spans all reads, so its state must join a line or a CR LF pair that a read
    // boundary cuts apart.
    TOutputLineSplitter splitter(encoding);
    QStringList lines;
    for (const QByteArray& read : reads)
        splitter.Feed(read, lines);
    // Finish gives nothing when the output ended with a line break. The … marks a last line that
    // had no break.
    if (const std::optional<QString> last = splitter.Finish())
        lines << *last + QStringLiteral("…");
    return lines;
}

// The same through the path for large output: all lines in one UTF-8 buffer.
QStringList Utf8Lines(const QList<QByteArray>& reads, TToolEncoding encoding = teUtf8)
{
    TOutputLineSplitter splitter(encoding);
    QByteArray all;
    qsizetype count = 0;
    for (const QByteArray& read : reads)
        count += splitter.FeedUtf8(read, all);
    // Every line in the buffer ends with an LF, so the split leaves an empty last piece, which
    // removeLast drops. With no lines at all, the lone empty piece is dropped the same way.
    QStringList lines = QString::fromUtf8(all).split(QLatin1Char('\n'));
    lines.removeLast();  // after the last LF
    // The counts returned by FeedUtf8 must match the lines in the buffer. Otherwise the mismatch
    // itself becomes the result and fails the comparison.
    if (lines.size() != count)
        return {QStringLiteral("<%1 lines counted, %2 given>").arg(count).arg(lines.size())};
    // The tail is expected with one trailing byte, which chopped(1) removes before the … mark is
    // added.
    if (const QByteArray last = splitter.FinishUtf8(); !last.isEmpty())
        lines << QString::fromUtf8(last.chopped(1)) + QStringLiteral("…");
    return lines;
}

} // namespace

class TTestOutputLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void SplitsLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("CR LF ends lines") << QList<QByteArray>{"a\r\nb\r\n"} << QStringList{"a", "b"};
        QTest::newRow("LF ends lines, the last unfinished") << QList<QByteArray>{"a\nb"} << QStringList{"a", "b…"};
        QTest::newRow("CR, a line, LF in one read") << QList<QByteArray>{"a\rb\nc"} << QStringList{"a", "b", "c…"};
        // A lone CR ends a line, and a CR at the very end leaves no unfinished tail.
        QTest::newRow("CR alone ends a line") << QList<QByteArray>{"50%\r60%\r"} << QStringList{"50%", "60%"};
        // \n, \r\n and \r are three breaks giving three empty lines, with the CR LF pair counted
        // once.
        QTest::newRow("empty lines stay") << QList<QByteArray>{"\n\r\n\r"} << QStringList{"", "", ""};
        // A CR at the end of a read must be held until the next read shows whether an LF follows.
        // Otherwise a\r followed by \n would give an extra empty line.
        QTest::newRow("CR at the end of a read, LF at the start of the next")
            << QList<QByteArray>{"a\r", "\nb\nc\n"} << QStringList{"a", "b", "c"};
        // Here the held CR is followed by a letter, so it ends line a on its own.
        QTest::newRow("CR at the end of a read, a line at the start of the next")
            << QList<QByteArray>{"a\r", "b\n"} << QStringList{"a", "b"};
        // The first CR stands alone and the second pairs with the LF, so one empty line lies
        // between a and b.
        QTest::newRow("CR CR LF is two line ends") << QList<QByteArray>{"a\r\r\nb"} << QStringList{"a", "", "b…"};
        QTest::newRow("a line across three reads") << QList<QByteArray>{"ab", "cd", "e\n"} << QStringList{"abcde"};
        QTest::newRow("every byte its own read") << QList<QByteArray>{"x", "\r", "\n", "y", "\n"} << QStringList{"x", "y"};
        // The NUL between CR and LF is dropped before breaks are found, so \r\0\n still counts as
        // one break.
        QTest::newRow("NUL bytes are dropped") << QList<QByteArray>{QByteArray("a\0b\r\0\nc\n", 9)} << QStringList{"ab", "c"};
        QTest::newRow("no output, no line") << QList<QByteArray>{} << QStringList{};
    }
    void SplitsLines()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, expected);
        QCOMPARE(Lines(reads), expected);
        QCOMPARE(Utf8Lines(reads), expected);
    }

    void DecodesLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QStringList>("expected");
        // ü and ß are each two-byte UTF-8 sequences.
        QTest::newRow("UTF-8") << QList<QByteArray>{"Gr\xc3\xbc\xc3\x9f" "e\n"} << int(teUtf8) << QStringList{u"Grüße"_qs};
        // The three bytes of ✓ arrive across two reads, so the decoder must keep the first two
        // bytes until the third comes.
        QTest::newRow("a character split between reads") << QList<QByteArray>{"\xe2\x9c", "\x93 ok\n"} << int(teUtf8)
                                                        << QStringList{u"✓ ok"_qs};
        // Each bad sequence becomes one U+FFFD: the lone 0xFF, and the 0xC3 that '(' cuts short.
        // The text after each one is kept.
        QTest::newRow("an invalid byte keeps the rest of its line")
            << QList<QByteArray>{"ab\xff" "cd\n\xc3(x\n"} << int(teUtf8) << QStringList{u"ab\uFFFDcd"_qs, u"\uFFFD(x"_qs};
        // With ANSI encoding each byte maps to one character. The test expects 0xE9 as é and 0x80
        // as €.
        QTest::newRow("ANSI") << QList<QByteArray>{"caf\xe9 \x80\n"} << int(teAnsi) << QStringList{u"café €"_qs};
    }
    void DecodesLines()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(int, encoding);
        QFETCH(QStringList, expected);
        QCOMPARE(Lines(reads, TToolEncoding(encoding)), expected);
        QCOMPARE(Utf8Lines(reads, TToolEncoding(encoding)), expected);
    }

    void EncodesToolInput()
    {
        QCOMPARE(EncodeToolInput(u"café ✓"_qs, teUtf8), QByteArray("caf\xc3\xa9 \xe2\x9c\x93"));
        // ✓ has no ANSI byte, so it is written as '?'.
        QCOMPARE(EncodeToolInput(u"café ✓"_qs, teAnsi), QByteArray("caf\xe9 ?"));
    }

    // Output far larger than a read buffer, in reads that cut lines and CR LF pairs anywhere.
    void LargeOutputInOddReads()
    {
        QByteArray all;
        // Every third line ends with a bare LF and the others with CR LF.
        for (int i = 1; i <= 20000; ++i)
            all += QByteArray::number(i) + (i % 3 ? "\r\n" : "\n");
        QList<QByteArray> reads;
        // Read sizes run 1, 2, … 97 and then start again at 1, so cuts fall everywhere, including
        // between a CR and its LF.
        for (qsizetype at = 0, step = 1; at < all.size(); at += step, step = step % 97 + 1)
            reads << all.mid(at, step);
        const QStringList lines = Lines(reads);
        QCOMPARE(Utf8Lines(reads), lines);
        QCOMPARE(lines.size(), 20000);
        QCOMPARE(lines.first(), u"1"_qs);
        // Index 12344 is the 12345th line, and each line's text is its number.
        QCOMPARE(lines.at(12344), u"12345"_qs);
        QCOMPARE(lines.last(), u"20000"_qs);
    }
};

QUILL_CORE_TEST_MAIN(TTestOutputLines)
#include "tst_output_lines.moc"
