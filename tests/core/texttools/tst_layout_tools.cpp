/*
 * Data-driven QtTest cases for the layout text tools: splitting, aligning, placing, breaking and
 * joining lines, column text edits and numbering, document statistics, HTML colour text, and
 * loading and saving layout settings. Each `_data` slot fills a table of named rows, and QtTest
 * runs the slot of the same name once per row, reading the columns by name with QFETCH. The
 * settings tests write an ini file inside a QTemporaryDir and read it back through TMemIniFile, so
 * nothing outlives the test. The trailing moc include supplies the meta-object code that the
 * Q_OBJECT class in this source file needs.
 */
#include "quill_test.h"
#include "core/settings/mem_ini_file.h"
#include "core/texttools/doc_stats.h"
#include "core/texttools/html_color.h"
#include "core/texttools/layout_settings.h"
#include "core/texttools/layout_tools.h"

namespace {

// Lets one table cell hold several lines joined by '|'. QString::split keeps empty parts, so
// "a||b" gives three entries with an empty middle one, and an empty string gives one empty line
// rather than none.
QStringList Lines(const QString& joined)
{
    return joined.split(QLatin1Char('|'));
}

} // namespace

// Registers TDocStats as a metatype so QTest::addColumn<TDocStats> and QFETCH can store it in the
// row table.
Q_DECLARE_METATYPE(TDocStats)

class TTestLayoutTools : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows expect that a trailing break opens no extra line, that CR LF, lone CR and LF each
    // end a line, and that a null string gives an empty list.
    void SplitsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a final break starts no line") << QStringLiteral("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("CR LF, CR and LF all end lines") << QStringLiteral("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("empty lines in the middle stay") << QStringLiteral("a\n\nb") << QStringList{"a", "", "b"};
        QTest::newRow("empty text has no lines") << QString() << QStringList{};
    }
    void SplitsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(SplitTextLines(text), expected);
    }

    // With the "=" rows, the first fields "a" and "bbb" are padded to the longest, 3, and joined
    // by " = ". With the anchor, the separator sticks to the left field, and "a=" is padded to the
    // width of "bbb=" before one space.
    void AlignsOnSeparator_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("anchor");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("equal sign without anchor") << "a=1|bbb=22" << "=" << false << QStringList{"a   = 1", "bbb = 22"};
        QTest::newRow("equal sign with anchor") << "a=1|bbb=22" << "=" << true << QStringList{"a=   1", "bbb= 22"};
        // When the separator is itself a space, no extra spaces surround it. "x" is padded to 3,
        // then the single separator space follows.
        QTest::newRow("space separator adds no filler") << "x 1|xyz 2" << " " << false << QStringList{"x   1", "xyz 2"};
        QTest::newRow("space runs give one gap") << "x    1|xyz 2" << " " << false << QStringList{"x   1", "xyz 2"};
        QTest::newRow("a line ending with the separator keeps it")
            << "a=1=|bbb=22" << "=" << false << QStringList{"a   = 1=", "bbb = 22"};
        QTest::newRow("a line starting with the separator gets it and a space in front")
            << "=a=1|bb=2" << "=" << false << QStringList{"= a  = 1", "bb = 2"};
        // The trimmed "plain" takes no part in the width. The column width comes from "bb" alone,
        // giving "a  = 1".
        QTest::newRow("lines without the separator come out trimmed, not padded")
            << "  plain  |a=1|bb=2" << "=" << false << QStringList{"plain", "a  = 1", "bb = 2"};
        // "a==1" has an empty field between the two separators, which is dropped, so the line
        // aligns as the pair a, 1.
        QTest::newRow("empty fields drop out") << "a==1|bb=2" << "=" << false << QStringList{"a  = 1", "bb = 2"};
        QTest::newRow("fields are trimmed") << "  a  =  1 |bb=2" << "=" << false << QStringList{"a  = 1", "bb = 2"};
        QTest::newRow("a separator of several characters") << "a::b|ccc::d" << "::" << false
                                                           << QStringList{"a   :: b", "ccc :: d"};
        QTest::newRow("three columns") << "a,b,c|aa,bbb,c" << "," << false << QStringList{"a  , b   , c", "aa , bbb , c"};
        QTest::newRow("tab separator") << "a\t1|bbb\t2" << "\t" << false << QStringList{"a   \t 1", "bbb \t 2"};
        // The emoji is two UTF-16 units but counts as one character. It is padded to the width 2
        // of "ab" with one space, and " = 1" follows.
        QTest::newRow("a character outside the BMP counts as one")
            << QStringLiteral("\U0001F600=1|ab=2") << "=" << false << QStringList{QStringLiteral("\U0001F600  = 1"), "ab = 2"};
        // These three rows expect an empty list: no line has two fields, a field stands beside its
        // separator with nothing after it, or the separator is empty.
        QTest::newRow("no line with two fields gives nothing") << "abc|def" << "=" << false << QStringList{};
        QTest::newRow("one field beside its separator is no pair") << "a=|b" << "=" << false << QStringList{};
        QTest::newRow("empty separator gives nothing") << "a=1|b=2" << "" << false << QStringList{};
    }
    void AlignsOnSeparator()
    {
        QFETCH(QString, lines);
        QFETCH(QString, separator);
        QFETCH(bool, anchor);
        QFETCH(QStringList, expected);
        QCOMPARE(AlignLines(Lines(lines), separator, anchor), expected);
    }
    // A 300-character field sets the column width. "y" is padded with 299 spaces before " = ",
    // which gives "y" followed by 300 spaces and then "= 2" as compared below.
    void AlignsLinesLongerThan255CharactersLikeShortOnes()
    {
        const QString longField(300, QLatin1Char('x'));
        const QStringList aligned = AlignLines({longField + "=1=2", "y=2"}, "=", false);
        QCOMPARE(aligned, (QStringList{longField + " = 1 = 2", "y" + QString(300, QLatin1Char(' ')) + "= 2"}));
    }

    // The prefix is skipped on blank lines and, unless prefixFirst is set, on the first line.
    // finalBreak appends the line break after the last line.
    void PlacesAlignedLines_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("prefixFirst");
        QTest::addColumn<bool>("finalBreak");
        QTest::addColumn<QString>("expected");
        QTest::newRow("prefix on every non-blank line but the first")
            << "  " << false << false << "a = 1\n\n  b = 2";
        QTest::newRow("prefix on the first line too, final break kept")
            << "\t" << true << true << "\ta = 1\n\n\tb = 2\n";
    }
    void PlacesAlignedLines()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, prefixFirst);
        QFETCH(bool, finalBreak);
        QFETCH(QString, expected);
        // Aggregate order: prefix, whether the first line takes it, whether a final break is
        // added.
        const TAlignPlacement placement{prefix, prefixFirst, finalBreak};
        QCOMPARE(PlaceAlignedLines({"a = 1", "", "b = 2"}, placement, "\n"), expected);
    }

    // Breaks go after the break-point character, so the space stays at the end of the line ("ab
    // \r\ncd"). A word longer than the width is never split.
    void BreaksText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("lineBreak");
        QTest::addColumn<QString>("expected");
        QTest::newRow("break after the space") << "ab cd" << 3 << "\r\n" << "ab \r\ncd";
        QTest::newRow("a word longer than the width stays whole") << "abcdefgh ij" << 3 << "\n" << "abcdefgh \nij";
        QTest::newRow("a single long word is left alone") << "abcdefghij" << 3 << "\n" << "abcdefghij";
        QTest::newRow("hyphens and spaces are break points") << "well-known fact" << 6 << "\n"
                                                             << "well-\nknown \nfact";
        QTest::newRow("plus is a break point") << "aa+bb+ccc" << 4 << "\n" << "aa+\nbb+\nccc";
        // This differs from the row above only in that the final piece is "cc" instead of "ccc".
        // That one character fewer means no break is inserted before it, and row "abc d" shows the
        // same rule after a space.
        QTest::newRow("no break when one character is left to scan") << "aa+bb+cc" << 4 << "\n" << "aa+\nbb+cc";
        QTest::newRow("existing line breaks end lines") << "a\nb" << 80 << "\n" << "a\nb";
        QTest::newRow("existing CR LF ends lines") << "ab\r\ncd ef" << 80 << "\r\n" << "ab\r\ncd ef";
        // Only the first space of the run ends the line. The other two start the next line, so no
        // character is dropped.
        QTest::newRow("a run of spaces moves to the next line, nothing lost") << "ab   cd" << 3 << "\n" << "ab \n  cd";
        QTest::newRow("one character left after a break gets no line break") << "abc d" << 3 << "\n" << "abc d";
        QTest::newRow("text within the width is unchanged") << "short text" << 80 << "\n" << "short text";
        QTest::newRow("empty text") << "" << 10 << "\n" << "";
    }
    void BreaksText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, lineBreak);
        QFETCH(QString, expected);
        QCOMPARE(BreakText(text, width, lineBreak), expected);
    }
    // For each width from 1 to 39, removing every '\n' from both the input and the output must
    // give equal strings, so BreakText only ever inserts line breaks. QString::remove edits in
    // place, so it works on copies here because text is const.
    void BreakingNeverLosesText()
    {
        const QString text = QStringLiteral("Lorem ipsum-dolor sit+amet,  consectetur\nadipiscing   elit sed do eiusmod");
        for (int width = 1; width < 40; ++width) {
            QString broken = BreakText(text, width, "\n");
            QString original = text;
            QCOMPARE(broken.remove(QLatin1Char('\n')), original.remove(QLatin1Char('\n')));
        }
    }

    // Consecutive non-empty lines are joined by one space. An empty line becomes a blank line,
    // which is why two breaks stand between "three" and "four", or precede "a" when the first line
    // is empty.
    void JoinsParagraphsForWrapping_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("consecutive lines join with one space, an empty line stays")
            << "one two|three||four" << "one two three\r\n\r\nfour";
        QTest::newRow("a leading empty line") << "|a" << "\r\n\r\na";
        QTest::newRow("one line") << "a" << "a";
    }
    void JoinsParagraphsForWrapping()
    {
        QFETCH(QString, lines);
        QFETCH(QString, expected);
        QCOMPARE(JoinParagraphs(Lines(lines), "\r\n"), expected);
    }
    // The joined text is "one two three\n\nfour". At width 9 a break is inserted after "two ", and
    // the paragraph breaks made by JoinParagraphs stay as they are.
    void WrapsJoinedParagraphs()
    {
        const QString joined = JoinParagraphs({"one two", "three", "", "four"}, "\n");
        QCOMPARE(BreakText(joined, 9, "\n"), QStringLiteral("one two \nthree\n\nfour"));
    }

    // Each line is trimmed of spaces and tabs before joining with the delimiter, which may be
    // empty.
    void JoinsLines_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed and joined with comma and space") << " a |b|c " << ", " << "a, b, c";
        QTest::newRow("empty delimiter joins directly") << "a|\tb" << "" << "ab";
        QTest::newRow("one line is trimmed only") << "  x  " << ";" << "x";
    }
    void JoinsLines()
    {
        QFETCH(QString, lines);
        QFETCH(QString, delimiter);
        QFETCH(QString, expected);
        QCOMPARE(JoinLines(Lines(lines), delimiter), expected);
    }

    // Removing 3 at column 2 of "abcdef" takes "cde"; with leaveBlank those three characters
    // become spaces. A line no longer than the column ("ab" at column 2) is left unchanged, and
    // inserting past a line's end pads it with spaces up to the column first.
    void PutsColumnText_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("chars");
        QTest::addColumn<bool>("leaveBlank");
        QTest::addColumn<bool>("untilEmpty");
        QTest::addColumn<QString>("expected");
        QTest::newRow("remove 3 at column 2") << "abcdef" << int(ctRemove) << "" << 2 << 3 << false << false << "abf";
        QTest::newRow("remove 3 at column 2 leaving blanks") << "abcdef" << int(ctRemove) << "" << 2 << 3 << true << false
                                                             << "ab   f";
        QTest::newRow("removal leaves a line of at most column characters")
            << "ab|abcd" << int(ctRemove) << "" << 2 << 1 << false << false << "ab|abd";
        QTest::newRow("removal past the line end takes what there is") << "abcd" << int(ctRemove) << "" << 1 << 9 << false
                                                                      << false << "a";
        QTest::newRow("insert into a short line pads it") << "ab" << int(ctInsertText) << "X" << 5 << 0 << false << false
                                                          << "ab   X";
        QTest::newRow("insert at column 0 of every line") << "a|b|" << int(ctInsertText) << "> " << 0 << 0 << false << false
                                                          << "> a|> b|> ";
        // A line holding only a space counts as empty here. Insertion stops there, leaving that
        // line and "c" untouched; the next row stops at a truly empty line.
        QTest::newRow("until an empty line stops at the first blank one")
            << "a|b| |c" << int(ctInsertText) << "-" << 0 << 0 << false << true << "-a|-b| |c";
        QTest::newRow("removal until an empty line") << "abc||abc" << int(ctRemove) << "" << 0 << 1 << false << true
                                                     << "bc||abc";
    }
    void PutsColumnText()
    {
        QFETCH(QString, lines);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(int, chars);
        QFETCH(bool, leaveBlank);
        QFETCH(bool, untilEmpty);
        QFETCH(QString, expected);
        TColumnTextJob job;
        // QTest columns carry the kind as int, so it is cast back to the enum here.
        job.Kind = TColumnTextKind(kind);
        job.Text = text;
        job.Column = column;
        job.CharsToDelete = chars;
        job.LeaveBlank = leaveBlank;
        job.UntilEmptyLine = untilEmpty;
        QStringList worked = Lines(lines);
        // ApplyColumnText edits the list in place and reports true when it ran over every line.
        QVERIFY(ApplyColumnText(worked, job));
        QCOMPARE(worked.join(QLatin1Char('|')), expected);
    }
    // The padding width is the number of digits in increment × (first + lastLine). In the first
    // row 1 × (1 + 9) = 10 has two digits, so "01". In the third row 20 × (1 + 4) = 100 has three
    // digits, so "001", although only 1, 21 and 41 are written. LastLineIndex does not have to
    // match the number of lines.
    void NumbersColumns_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("increment");
        QTest::addColumn<bool>("zeros");
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1 by 1 with leading zeros over lines 0 to 9 pads to two digits")
            << 1 << 1 << true << 9 << 10 << "01|02|03|04|05|06|07|08|09|10";
        QTest::newRow("without leading zeros plain numbers") << 10 << 5 << false << 2 << 3 << "10|15|20";
        QTest::newRow("padding follows increment times first plus last line index")
            << 1 << 20 << true << 4 << 3 << "001|021|041";
    }
    void NumbersColumns()
    {
        QFETCH(int, first);
        QFETCH(int, increment);
        QFETCH(bool, zeros);
        QFETCH(int, lastLine);
        QFETCH(int, count);
        QFETCH(QString, expected);
        TColumnTextJob job;
        job.Kind = ctInsertNumbers;
        job.FirstNumber = first;
        job.Increment = increment;
        job.LeadingZeros = zeros;
        job.LastLineIndex = lastLine;
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines.append(QString());
        QVERIFY(ApplyColumnText(lines, job));
        QCOMPARE(lines.join(QLatin1Char('|')), expected);
    }
    // INT_MAX + INT_MAX is expected as 4294967294, so the second number must be computed in a type
    // wider than int rather than wrapping.
    void NumbersNeverWrapAround()
    {
        TColumnTextJob job;
        job.Kind = ctInsertNumbers;
        job.FirstNumber = INT_MAX;
        job.Increment = INT_MAX;
        QStringList lines{"", ""};
        QVERIFY(ApplyColumnText(lines, job));
        QCOMPARE(lines, (QStringList{"2147483647", "4294967294"}));
    }
    // The callback returns true on its first two calls and false on the third. Only "a" and "b"
    // get the prefix, the call returns false, and the lines already changed stay changed. The
    // default job inserts Text at column 0, as the expected "-a" shows.
    void ColumnTextStopsWhenToldAndKeepsWhatChanged()
    {
        TColumnTextJob job;
        job.Text = "-";
        QStringList lines{"a", "b", "c", "d"};
        int asked = 0;
        QVERIFY(!ApplyColumnText(lines, job, [&asked] { return ++asked <= 2; }));
        QCOMPARE(lines, (QStringList{"-a", "-b", "c", "d"}));
    }

    void CountsStatistics_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TDocStats>("expected");
        // Characters, without blanks, blanks, words, lines, empty lines, longest line.
        QTest::newRow("two lines without a final break") << QStringLiteral("ab\ncd") << TDocStats{4, 4, 0, 2, 2, 0, 2};
        QTest::newRow("two lines with a final break") << QStringLiteral("ab\ncd\n") << TDocStats{4, 4, 0, 2, 2, 0, 2};
        QTest::newRow("empty text") << QString() << TDocStats{};
        QTest::newRow("one line break alone is one empty line") << QStringLiteral("\n") << TDocStats{0, 0, 0, 0, 1, 1, 0};
        // Space and tab count as blanks. "a \tb" has 4 characters, 2 of them blank, 2 words, and
        // one line of length 4.
        QTest::newRow("tabs and spaces are the blanks") << QStringLiteral("a \tb") << TDocStats{4, 2, 2, 2, 1, 0, 4};
        QTest::newRow("blank lines count as empty") << QStringLiteral("a\n \n\n\tb\n") << TDocStats{4, 2, 2, 2, 4, 2, 2};
        // Each of CR LF and lone CR is one line break and adds nothing to the count: "ab", "cde",
        // "f" give 6 characters, 3 lines, longest 3.
        QTest::newRow("CR LF and CR end lines, not counted as characters")
            << QStringLiteral("ab\r\ncde\rf") << TDocStats{6, 6, 0, 3, 3, 0, 3};
        // The words are foo, bar_baz, x$y and don't. The 3 spaces are the only blanks among 22
        // characters; the comma is a non-blank character that ends a word.
        QTest::newRow("underscore, dollar and apostrophe belong to words")
            << QStringLiteral("foo bar_baz, x$y don't") << TDocStats{22, 19, 3, 4, 1, 0, 22};
        QTest::newRow("punctuation separates words") << QStringLiteral("a.b(c)d;e|f~g^h") << TDocStats{15, 15, 0, 8, 1, 0, 15};
        // Each of the three characters shares its low byte with a line feed, space or tab code.
        // All three still count as one non-blank word, so classification looks at the whole
        // character.
        QTest::newRow("letters whose low byte is a blank's code are not blanks")
            << QStringLiteral("\u010A\u0120\u0109") << TDocStats{3, 3, 0, 1, 1, 0, 3};
        QTest::newRow("a character outside the BMP is one character")
            << QStringLiteral("\U0001F600x") << TDocStats{2, 2, 0, 1, 1, 0, 2};
    }
    // Comparing field by field makes a failing row name the count that differs.
    void CountsStatistics()
    {
        QFETCH(QString, text);
        QFETCH(TDocStats, expected);
        const TDocStats stats = ComputeDocStats(text);
        QCOMPARE(stats.Characters, expected.Characters);
        QCOMPARE(stats.NonBlankCharacters, expected.NonBlankCharacters);
        QCOMPARE(stats.BlankCharacters, expected.BlankCharacters);
        QCOMPARE(stats.Words, expected.Words);
        QCOMPARE(stats.Lines, expected.Lines);
        QCOMPARE(stats.EmptyLines, expected.EmptyLines);
        QCOMPARE(stats.LongestLine, expected.LongestLine);
    }

    // Six hex digits are accepted with an optional '#' and surrounding blanks. System colour names
    // match only in their exact case and give a SystemIndex of 0 or more, while -1 means an RGB
    // value.
    void ReadsAndWritesHtmlColors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("systemIndex");
        QTest::addColumn<uint>("rgb");
        QTest::newRow("six digits with a hash") << "#ff8000" << true << -1 << 0xFF8000u;
        QTest::newRow("six digits with blanks around") << " 00FF00 " << true << -1 << 0x00FF00u;
        QTest::newRow("a system colour name") << "Highlight" << true << 13 << 0u;
        QTest::newRow("a system colour name after a hash") << "#InfoBackground" << true << 24 << 0u;
        QTest::newRow("a system colour name spelt otherwise") << "highlight" << false << -1 << 0u;
        QTest::newRow("too short") << "12345" << false << -1 << 0u;
        QTest::newRow("wrong digits") << "GG0000" << false << -1 << 0u;
        QTest::newRow("a sign is no digit") << "+12345" << false << -1 << 0u;
        QTest::newRow("nothing") << "" << false << -1 << 0u;
    }
    void ReadsAndWritesHtmlColors()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, systemIndex);
        QFETCH(uint, rgb);
        const std::optional<THtmlColor> color = ParseHtmlColor(text);
        QCOMPARE(color.has_value(), valid);
        if (valid) {
            QCOMPARE(color->SystemIndex, systemIndex);
            // Rgb is checked only for RGB colours; rows naming a system colour leave it at 0.
            if (systemIndex < 0)
                QCOMPARE(color->Rgb, rgb);
        }
    }
    // HtmlColorText writes upper-case hex without '#', or the system colour name. With the flag
    // set, HtmlColorInsertion adds '#' unless the given character is already '#'.
    void InsertsHtmlColors()
    {
        QCOMPARE(SystemColorNames().size(), 25);
        QCOMPARE(HtmlColorText({-1, 0x12AB0F}), QStringLiteral("12AB0F"));
        QCOMPARE(HtmlColorText({15, 0}), QStringLiteral("ThreeDFace"));
        QCOMPARE(HtmlColorInsertion({-1, 0xFF0000}, true, QLatin1Char('x')), QStringLiteral("#FF0000"));
        QCOMPARE(HtmlColorInsertion({-1, 0xFF0000}, true, QLatin1Char('#')), QStringLiteral("FF0000"));
        QCOMPARE(HtmlColorInsertion({5, 0}, false, QLatin1Char('x')), QStringLiteral("Window"));
    }

    // Each group of options is stored as boolean keys. The last key set true in a group decides,
    // and missing keys give insert text, until the end, from the cursor. When both range keys are
    // false the range is next lines.
    void ReadsColumnTextSettings_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("start");
        QTest::newRow("no keys: insert text until the end from the cursor")
            << "" << int(caInsertText) << int(crUntilEnd) << int(csFromCursor);
        QTest::newRow("the last true key of a group wins")
            << "InsertNumbers=1\nRemove=1\nNextLines=1\nRepeatUntilEmptyLine=1\nRepeatUntilEnd=0\nFromCursor=0\n"
            << int(caRemove) << int(crUntilEmptyLine) << int(csAllText);
        QTest::newRow("next lines alone") << "RepeatUntilEmptyLine=0\nRepeatUntilEnd=0\n" << int(caInsertText)
                                          << int(crNextLines) << int(csFromCursor);
    }
    void ReadsColumnTextSettings()
    {
        QFETCH(QString, ini);
        QFETCH(int, action);
        QFETCH(int, range);
        QFETCH(int, start);
        QTemporaryDir dir;
        const QString name = dir.filePath("settings.ini");
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The keys are written under the [ColumnText] section so the loader finds them there.
        file.write(("[ColumnText]\n" + ini).toUtf8());
        file.close();
        const TColumnTextSettings c = LoadColumnTextSettings(TMemIniFile(name));
        QCOMPARE(int(c.Action), action);
        QCOMPARE(int(c.Range), range);
        QCOMPARE(int(c.Start), start);
    }
    // The inner scope lets the writing TMemIniFile save with UpdateFile and go away before a
    // second instance reads the same file from disk.
    void LayoutSettingsSurviveARoundTrip()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("settings.ini");
        TColumnTextSettings c;
        c.Action = caInsertNumbers;
        c.FirstNumber = 7;
        c.IncrementBy = 3;
        c.LeadingZeros = false;
        c.CharsToDelete = 12;
        c.LeaveBlank = false;
        c.Range = crNextLines;
        c.Lines = 40;
        c.Start = csAllText;
        const TAlignSettings align{asOther, "->", true};
        const TFormatSettings format{waCustom, true};
        {
            TMemIniFile ini(name);
            SaveColumnTextSettings(ini, c);
            SaveAlignSettings(ini, align);
            SaveFormatSettings(ini, format);
            QVERIFY(ini.UpdateFile());
        }
        const TMemIniFile ini(name);
        const TColumnTextSettings back = LoadColumnTextSettings(ini);
        QCOMPARE(int(back.Action), int(c.Action));
        QCOMPARE(back.FirstNumber, 7);
        QCOMPARE(back.IncrementBy, 3);
        QCOMPARE(back.LeadingZeros, false);
        QCOMPARE(back.CharsToDelete, 12);
        QCOMPARE(back.LeaveBlank, false);
        QCOMPARE(int(back.Range), int(crNextLines));
        QCOMPARE(back.Lines, 40);
        QCOMPARE(int(back.Start), int(csAllText));
        const TAlignSettings alignBack = LoadAlignSettings(ini);
        QCOMPARE(int(alignBack.Sep), int(asOther));
        QCOMPARE(AlignSeparatorText(alignBack), QStringLiteral("->"));
        QVERIFY(alignBack.SepAnchor);
        QCOMPARE(int(LoadFormatSettings(ini).WrapAt), int(waCustom));
        QVERIFY(LoadFormatSettings(ini).PreserveLineBreaks);
    }
    void OutOfRangeSettingsFallBack()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("settings.ini");
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[AlignText]\nSep=99\n[FormatText]\nWrapAt=-1\n[ColumnText]\nCharsToDelete=0\nLines=100000\n");
        file.close();
        const TMemIniFile ini(name);
        QCOMPARE(int(LoadAlignSettings(ini).Sep), int(asSpace));
        QCOMPARE(int(LoadFormatSettings(ini).WrapAt), int(waEditorWidth));
        QCOMPARE(LoadColumnTextSettings(ini).CharsToDelete, 1);
        QCOMPARE(LoadColumnTextSettings(ini).Lines, 1);
    }
};

QUILL_CORE_TEST_MAIN(TTestLayoutTools)
#include "tst_layout_tools.moc"
