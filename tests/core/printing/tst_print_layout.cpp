// The printed page layout: lines cut at the column width, pages and columns, forced breaks,
// line numbers, selections and the header and footer texts.
#include "quill_test.h"

#include "../export/export_test_source.h"
#include "core/printing/preview_geometry.h"
#include "core/printing/print_layout.h"

namespace {

// Every character 10 pixels wide, bold ones 12, so that a run's style shows in the wrap.
class TFixedMeasure : public IPrintMeasure
{
public:
    // The character is ignored, so any code point, an emoji included, is 10 pixels wide unless
    // bold; only the fsBold bit of the style changes the width.
    int CharWidth(char32_t, int style) override { return (style & fsBold) ? 12 : 10; }
};

// A page of 100 lines of 10 pixels: 1100 pixels tall at 100 pixels per inch with half-inch margins.
TPrinterMetrics HundredLinePage()
{
    // 850 pixels wide is 8.5 inches at 100 pixels per inch; the column, guide and zoom checks
    // below derive their numbers from these 850 × 1100 pixels.
    return {850, 1100, 0, 0, 100, 100};
}

// A positive LineSpacing counts in inches: 0.1 × 100 pixels per inch is the 10-pixel pitch, with
// the font height of 7 passed below making no difference, and the two half-inch margins leave 1000
// pixels, so 100 lines.
TPrintLayoutOptions TenPixelLines(int columns = 1)
{
    TPrintLayoutOptions options;
    options.MarginTop = options.MarginBottom = 0.5f;
    options.LineSpacing = 0.1f;
    options.Columns = columns;
    return options;
}

// The last two arguments ask for the whole document rather than the selection and for plain text
// without style runs, so every character measures 10 here; TabWidth sets the tab stops in spaces.
TPrintBuffer BufferOf(const QStringList& lines, int tabWidth = 8)
{
    TTestSource source(lines);
    source.LookValue.TabWidth = tabWidth;
    return BuildPrintBuffer(source, false, true);
}

// The printed lines as their texts, joined by "|".
QString LinesText(const TPrintBuffer& buffer, const std::vector<TPrintLine>& lines)
{
    // Each printed line is a slice of one paragraph, its Start and Length taken within that
    // paragraph's text.
    QStringList texts;
    for (const TPrintLine& line : lines)
        texts << buffer.Paragraphs[line.Paragraph].Text.mid(line.Start, line.Length);
    return texts.join(QLatin1Char('|'));
}

}  // namespace

class TTestPrintLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A width of 60 holds six plain characters: "abc defg hi" breaks after "abc " and after "defg
    // ", while "abcdefghij" at 40 has no space and is cut every four characters.
    void WrapsAtTheColumnWidth_data()
    {
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wordWrap");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a line that fits stays whole") << QStringList{"abcde"} << 50 << true << "abcde";
        QTest::newRow("breaks after the last space that fits") << QStringList{"abc defg hi"} << 60 << true << "abc |defg |hi";
        QTest::newRow("a word longer than the line is cut") << QStringList{"abcdefghij"} << 40 << true << "abcd|efgh|ij";
        // The four spaces push the line to 80 pixels, yet they stay on the first line instead of
        // starting the next one.
        QTest::newRow("spaces at the break hang past the edge") << QStringList{"abcd    ef"} << 40 << true << "abcd    |ef";
        // At 60 pixels "    abcdef" would need ten characters; the leading spaces are not a break
        // point, so the word is cut after "ab" and the rest breaks after "cdef ".
        QTest::newRow("indentation is no place to break") << QStringList{"    abcdef gh"} << 60 << true << "    ab|cdef |gh";
        QTest::newRow("an empty paragraph is one empty line") << QStringList{"ab", "", "cd"} << 40 << true << "ab||cd";
        QTest::newRow("without word wrap a paragraph is one line") << QStringList{"abc defg hi"} << 30 << false << "abc defg hi";
        // "a" ends at 10 pixels and the tab runs to the stop at 20; "b" would end at 30, past 25,
        // so the line breaks after the tab.
        QTest::newRow("a tab moves to the next stop") << QStringList{"a\tb"} << 25 << true << "a\t|b";
        // Each line takes at least one character even when that character alone is wider than the
        // line, so the wrap always moves forward.
        QTest::newRow("a line narrower than a character still takes one") << QStringList{"abc"} << 5 << true << "a|b|c";
        // The emoji is two UTF-16 units measured as one 10-pixel character, so it fills a line by
        // itself and both units stay together.
        QTest::newRow("a surrogate pair is never split")
            << QStringList{QStringLiteral("a\U0001F600b")} << 10 << true << QStringLiteral("a|\U0001F600|b");
    }
    void WrapsAtTheColumnWidth()
    {
        QFETCH(QStringList, paragraphs);
        QFETCH(int, width);
        QFETCH(bool, wordWrap);
        QFETCH(QString, expected);
        // Tab stops every 2 spaces: 20 pixels.
        const TPrintBuffer buffer = BufferOf(paragraphs, 2);
        TFixedMeasure measure;
        QCOMPARE(LinesText(buffer, WrapBuffer(buffer, width, wordWrap, measure)), expected);
    }

    void BoldRunsTakeTheirOwnWidth()
    {
        TTestSource source({QStringLiteral("abcdef")});
        TSpan bold;
        bold.Start = 0;
        bold.End = 3;
        bold.Style = fsBold;
        source.Spans[0] = {bold};
        // Passing false for plain text keeps the bold span, which Spans[0] gave to characters 0 to
        // 2.
        const TPrintBuffer buffer = BuildPrintBuffer(source, false, false);
        TFixedMeasure measure;
        // 3 × 12 + 2 × 10 = 56 fits 56 pixels, the sixth character does not.
        QCOMPARE(LinesText(buffer, WrapBuffer(buffer, 56, true, measure)), QStringLiteral("abcde|f"));
        // Plain text drops the runs: all six fit in 60.
        const TPrintBuffer plain = BuildPrintBuffer(source, false, true);
        QCOMPARE(LinesText(plain, WrapBuffer(plain, 60, true, measure)), QStringLiteral("abcdef"));
    }

    // Lines per page stays 100 in every row, and with two columns a page holds 200 lines; the
    // breaks are line indices where a form feed forces the next page.
    void PageCount_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("breaks");
        QTest::addColumn<int>("pages");
        // No lines still give one page, so a blank document prints something.
        QTest::newRow("an empty document prints one page") << 0 << 1 << QList<int>{} << 1;
        QTest::newRow("one line") << 1 << 1 << QList<int>{} << 1;
        QTest::newRow("exactly one page of lines prints one page") << 100 << 1 << QList<int>{} << 1;
        QTest::newRow("one line more starts a second page") << 101 << 1 << QList<int>{} << 2;
        QTest::newRow("exactly two columns of lines print one page") << 200 << 2 << QList<int>{} << 1;
        QTest::newRow("two columns and one line print two pages") << 201 << 2 << QList<int>{} << 2;
        QTest::newRow("a form feed at the first line leaves the first page blank") << 10 << 1 << QList<int>{0} << 2;
        QTest::newRow("a form feed mid-page starts the next page") << 30 << 1 << QList<int>{10} << 2;
        QTest::newRow("a form feed right after a full page adds a blank page") << 150 << 1 << QList<int>{100} << 3;
        QTest::newRow("two form feeds on one page") << 30 << 1 << QList<int>{10, 20} << 3;
    }
    void PageCount()
    {
        QFETCH(int, lines);
        QFETCH(int, columns);
        QFETCH(QList<int>, breaks);
        QFETCH(int, pages);
        // The last argument is the font height, which plays no part while the spacing is positive.
        const TPagination pagination = Paginate(lines, std::vector<int>(breaks.begin(), breaks.end()),
                                                HundredLinePage(), TenPixelLines(columns), 7);
        QCOMPARE(pagination.LinesPerPage, 100);
        QCOMPARE(pagination.PageCount, pages);
    }

    void LinesPerPageFromTheFontHeight()
    {
        // Spacing -1.5 with a 20-pixel line: a 30-pixel pitch; 1000 usable pixels hold 33 lines.
        TPrintLayoutOptions options = TenPixelLines();
        options.LineSpacing = -1.5f;
        // Ten lines of text do not change the capacity: 1000 usable pixels divided by 30 is 33.3,
        // rounded down to 33.
        const TPagination pagination = Paginate(10, {}, HundredLinePage(), options, 20);
        QCOMPARE(pagination.Pitch, 30);
        QCOMPARE(pagination.LinesPerPage, 33);
        // A pitch of zero counts as one pixel.
        QCOMPARE(LinePitch(0.0f, 20, 100), 1);
        // A negative spacing multiplies the font height, so −1.0 times a height of 0 is also 0 and
        // gets the same floor.
        QCOMPARE(LinePitch(-1.0f, 0, 100), 1);
    }

    void FormFeedPaddingMapsToBlankSlots()
    {
        // Lines 0..29 with a break at line 10: slots 10..99 are padding, slot 100 is line 10.
        const TPagination pagination = Paginate(30, {10}, HundredLinePage(), TenPixelLines(), 7);
        QCOMPARE(PrintLineToMemoLine(pagination, 9), 9);
        QCOMPARE(PrintLineToMemoLine(pagination, 10), kPaddingLine);
        QCOMPARE(PrintLineToMemoLine(pagination, 99), kPaddingLine);
        QCOMPARE(PrintLineToMemoLine(pagination, 100), 10);
        QCOMPARE(PrintLineToMemoLine(pagination, 119), 29);
        // The last line, 29, sits in slot 119, so slot 120 lies past the text and maps to padding
        // too.
        QCOMPARE(PrintLineToMemoLine(pagination, 120), kPaddingLine);
        // Arguments 1 and 0 give slot 100, one full 100-line page after the start.
        QCOMPARE(FirstSlotOf(pagination, 1, 0), 100);
    }

    // A paragraph starting with a form feed loses it from its text and is marked PageBreak
    // instead; a paragraph of only a form feed becomes empty but still causes a break.
    void FormFeedsBecomeBreaks()
    {
        const TPrintBuffer buffer = BufferOf({"one", "\ftwo", "three", "\f"});
        QCOMPARE(buffer.Paragraphs[1].Text, QStringLiteral("two"));
        QVERIFY(buffer.Paragraphs[1].PageBreak);
        QVERIFY(!buffer.Paragraphs[2].PageBreak);
        TFixedMeasure measure;
        const std::vector<TPrintLine> lines = WrapBuffer(buffer, 1000, true, measure);
        QCOMPARE(BreakLinesOf(buffer, lines), (std::vector<int>{1, 3}));
    }

    void SelectionFromItsColumn()
    {
        // The selection runs from column 6 of paragraph 1 to column 2 of paragraph 3; the keyword
        // span covers "value", characters 4 to 8 of paragraph 1.
        TTestSource source({QStringLiteral("zero"), QStringLiteral("int value = 1;"), QStringLiteral("two"),
                            QStringLiteral("three")});
        TSpan keyword;
        keyword.Start = 4;
        keyword.End = 9;
        keyword.Foreground = 0x0000FF;
        keyword.Style = fsBold;
        source.Spans[1] = {keyword};
        source.SelStart = {1, 6};
        source.SelEnd = {3, 2};
        // true prints only the selection and false keeps the runs; the buffer holds document
        // paragraphs 1 to 3 and records the first as FirstParagraph.
        const TPrintBuffer buffer = BuildPrintBuffer(source, true, false);
        QCOMPARE(int(buffer.Paragraphs.size()), 3);
        QCOMPARE(buffer.FirstParagraph, 1);
        // Cutting at column 6 drops "int va", so the span's characters 6, 7 and 8 become 0, 1 and
        // 2, and the space now at 3 is plain.
        QCOMPARE(buffer.Paragraphs[0].Text, QStringLiteral("lue = 1;"));
        QCOMPARE(buffer.Paragraphs[2].Text, QStringLiteral("th"));
        // The keyword's look carries on from the cut for its last three characters.
        QCOMPARE(StyleAt(buffer.Paragraphs[0], 0), int(fsBold));
        QCOMPARE(StyleAt(buffer.Paragraphs[0], 2), int(fsBold));
        QCOMPARE(StyleAt(buffer.Paragraphs[0], 3), 0);

        TFixedMeasure measure;
        const std::vector<TPrintLine> lines = WrapBuffer(buffer, 1000, true, measure);
        TPrintLayoutOptions options;
        options.ParagraphNumbers = true;
        // The first printed paragraph is the document's second.
        QCOMPARE(LineNumberText(buffer, lines, 0, options), QStringLiteral("2: "));
        QCOMPARE(LineNumberText(buffer, lines, 2, options), QStringLiteral("4: "));
    }

    // Even an empty selection yields one empty paragraph, so the printout still has a line to lay
    // out.
    void EmptySelectionPrintsOneEmptyLine()
    {
        TTestSource source({QStringLiteral("abc")});
        source.SelStart = source.SelEnd = {0, 1};
        const TPrintBuffer buffer = BuildPrintBuffer(source, true, true);
        QCOMPARE(int(buffer.Paragraphs.size()), 1);
        QVERIFY(buffer.Paragraphs[0].Text.isEmpty());
    }

    // At 30 pixels "abcdef" wraps into "abc" and "def", then "x" gives a third printed line:
    // paragraph numbers skip the wrapped second line, line numbers count all three.
    void LineNumbers_data()
    {
        QTest::addColumn<bool>("paragraphNumbers");
        QTest::addColumn<bool>("lineNumbers");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("paragraph numbers on first lines only") << true << false << QStringList{"1: ", "", "2: "};
        QTest::newRow("line numbers on every printed line") << false << true << QStringList{"1: ", "2: ", "3: "};
        QTest::newRow("no numbers") << false << false << QStringList{"", "", ""};
    }
    void LineNumbers()
    {
        QFETCH(bool, paragraphNumbers);
        QFETCH(bool, lineNumbers);
        QFETCH(QStringList, expected);
        const TPrintBuffer buffer = BufferOf({"abcdef", "x"});
        TFixedMeasure measure;
        const std::vector<TPrintLine> lines = WrapBuffer(buffer, 30, true, measure);
        TPrintLayoutOptions options;
        options.ParagraphNumbers = paragraphNumbers;
        options.LineNumbers = lineNumbers;
        QStringList numbers;
        for (int i = 0; i < int(lines.size()); ++i)
            numbers << LineNumberText(buffer, lines, i, options);
        QCOMPARE(numbers, expected);
    }

    // Document macros are expanded first, then page macros on the result: {p} is the page index
    // plus one and {pp} the page count; the page macros are case-sensitive, the document ones are
    // not.
    void HeaderAndFooterMacros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("page of pages") << "{p}/{pp}" << "2/3";
        QTest::newRow("page macros in upper case stay") << "{P} {PP}" << "{P} {PP}";
        // {n} gives the full path, and in the next row {D} gives the name alone while {A} and {T}
        // take the third and fourth arguments as given.
        QTest::newRow("document name") << "{n}" << "/src/a.cpp";
        QTest::newRow("document macros ignore case") << "{D} at {A} {T}" << "a.cpp at 1/2/26 10:05";
        QTest::newRow("text without macros") << "Draft" << "Draft";
    }
    void HeaderAndFooterMacros()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString document = ExpandDocumentMacros(text, QStringLiteral("/src/a.cpp"), QStringLiteral("a.cpp"),
                                                      QStringLiteral("1/2/26"), QStringLiteral("10:05"));
        // The second page (index 1) of three.
        QCOMPARE(ExpandPageMacros(document, 1, 3, 1), expected);
    }

    // Each call maps a margin to where its text sits; the same 0.3 gives 0.1 for the header and
    // 0.2 for the footer, so the two follow different rules.
    void HeaderAndFooterPositions()
    {
        QCOMPARE(HeaderYPosFor(0.3f), 0.1f);
        QCOMPARE(HeaderYPosFor(0.4f), 0.4f);
        QCOMPARE(FooterYPosFor(0.3f), 0.2f);
        QCOMPARE(FooterYPosFor(0.75f), 0.4f);
    }

    void ColumnsShareThePage()
    {
        // 850 - 75 - 50 - 50 (one gutter) = 675, 337 each; the second column starts a gutter later.
        TPrintLayoutOptions options;
        options.Columns = 2;
        const TPrinterMetrics page = HundredLinePage();
        // 675 split in two is 337.5, truncated to 337.
        QCOMPARE(ColumnWidth(page, options), 337);
        QCOMPARE(ColumnLeft(page, options, 0), 75);
        QCOMPARE(ColumnLeft(page, options, 1), 75 + (850 + 50 - 75 - 50) / 2);
        // 75 + 775 / 2 is 462, exactly 75 + 337 + 50, so the gap between the columns is exactly
        // one 50-pixel gutter.
        QVERIFY(ColumnLeft(page, options, 1) >= ColumnLeft(page, options, 0) + ColumnWidth(page, options) + 50);
    }

    // The four guides are in view pixels: 400 is the right guide, 850 less the 50-pixel right
    // margin, halved, and 512 is the bottom one.
    void MarginGuidesAndDragging()
    {
        // Zoom 0.5 on a 100 PPI page: the left guide of a 0.75-inch margin sits at 37.5 → 38 (halves to even).
        TPrintLayoutOptions options;
        const TPrinterMetrics page = HundredLinePage();
        const TMarginGuides guides = MarginGuides(page, options, 0.5f);
        QCOMPARE(guides, (TMarginGuides{38, 400, 38, 512}));
        // A point one pixel from a guide still picks it, and 200, 510 is two pixels above the
        // bottom guide; a point far from every guide gives pmsNormal.
        QCOMPARE(GuideAt(guides, 39, 200), pmsLeft);
        QCOMPARE(GuideAt(guides, 200, 510), pmsBottom);
        QCOMPARE(GuideAt(guides, 200, 200), pmsNormal);
        // Dragged to 420, past the right guide at 400, the left guide's line is drawn at 397.
        QCOMPARE(DragLinePosition(pmsLeft, guides, 420), 397);

        // Dragging the left guide onto the right one leaves 10 pixels between them.
        TPrintLayoutOptions dragged = options;
        // 425 and 550 are the page's 850 × 1100 pixels at zoom 0.5; the drop at 400 lands on the
        // right guide and the left one is pulled back to 390.
        DropGuide(pmsLeft, guides, 400, 425, 550, page, 0.5f, dragged);
        QCOMPARE(MarginGuides(page, dragged, 0.5f).Left, 390);
        QCOMPARE(dragged.MarginRight, options.MarginRight);

        // The right margin is counted from the page's far edge: dropped at 375 of 425 it is 1 inch.
        dragged = options;
        DropGuide(pmsRight, guides, 375, 425, 550, page, 0.5f, dragged);
        // (425 − 375) / 0.5 = 100 printer pixels, one inch at 100 pixels per inch.
        QCOMPARE(dragged.MarginRight, 1.0f);

        // A guide dropped where it was leaves the margin exactly as it was.
        dragged = options;
        DropGuide(pmsTop, guides, 38, 425, 550, page, 0.5f, dragged);
        // The guide is a rounded position, so converting 38 back could differ from the stored
        // margin; an unmoved guide leaves the margin untouched.
        QCOMPARE(dragged.MarginTop, options.MarginTop);

        // Without printer metrics the guides are all 0.
        QCOMPARE(MarginGuides(TPrinterMetrics(), options, 0.5f), TMarginGuides());
    }

    void ZoomPlacesThePage_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<float>("factor");
        QTest::addColumn<int>("x");
        // At 96 PPI the true size is 0.96 of the printer's 100, so 850 pixels show as 816, centred
        // at (1000 − 816) / 2 = 92.
        QTest::newRow("100% is the true size, centred") << int(pz100) << 0.96f << (1000 - 816) / 2;
        // 4.8 makes the page 4080 pixels wide, wider than the 1000-pixel view, so it sits 10 from
        // the left instead of centred.
        QTest::newRow("500% is wider than the view, 10 from the left") << int(pz500) << 4.8f << 10;
        // (1000 − 20) / 850 fits the width with 10 pixels on each side.
        QTest::newRow("page width fits the width less 20") << int(pzPageWidth) << 980.0f / 850 << 10;
        // (600 − 20) / 1100 gives a page 448 wide after rounding, centred at 276.
        QTest::newRow("whole page fits the height less 20") << int(pzWholePage) << 580.0f / 1100
                                                             << (1000 - int(std::lround(850 * 580.0 / 1100))) / 2;
    }
    void ZoomPlacesThePage()
    {
        QFETCH(int, zoom);
        QFETCH(float, factor);
        QFETCH(int, x);
        // A 96 PPI screen, a 1000 × 600 view.
        const TZoomPlacement place = PlaceZoom(TPreviewZoom(zoom), 96, HundredLinePage(), 1000, 600);
        // Zooms come from divisions, so they match within 1e-5; on failure the message shows the
        // zoom actually computed.
        QVERIFY2(qAbs(place.Zoom - factor) < 1e-5, qPrintable(QString::number(place.Zoom)));
        QCOMPARE(place.X, x);
        // Y is 10 in every row, also when the whole page fits the height.
        QCOMPARE(place.Y, 10);
    }
};

QUILL_CORE_TEST_MAIN(TTestPrintLayout)
#include "tst_print_layout.moc"
