/*
 * Tests the tab strip's geometry and colour rules. LayoutTabs turns a TTabLayoutInput (client
 * size, tab widths, scroll offset and button options) into rectangles for the tab area, each tab
 * and each button. The hit-test, move and drop helpers then work on the resulting TTabLayout.
 * ScrollOffset, EnsureVisibleOffset and ResizedOffset compute a new offset from an input; the
 * caller stores it back into Offset before the next layout, as the scroll-to-end test does. The
 * tab cycling and selection helpers take only a list of visible flags, and the colour helpers mix
 * and shift 0xRRGGBB values.
 */
#include "quill_test.h"
#include "core/ui/tab_colors.h"
#include "core/ui/tab_geometry.h"

namespace {

// A strip 300 × 23 pixels with 16-pixel button cells and the given tab widths.
TTabLayoutInput Strip(const QList<int>& widths, int offset = 0, int clientWidth = 300)
{
    // With Strip's default button options, the tab area runs from x = 4 to 226 (222 pixels) and
    // the button area from 230 to the right edge. The scrolling, visibility and hit cases below
    // rely on this.
    TTabLayoutInput in;
    in.Client = QSize(clientWidth, 23);
    in.TabWidths = widths;
    in.Offset = offset;
    in.ButtonCell = 16;
    return in;
}

// "vv-v": visible, visible, invisible, visible.
QList<bool> Visibles(const QString& marks)
{
    QList<bool> out;
    for (QChar c : marks)
        out.append(c == QLatin1Char('v'));
    return out;
}

// Writes each tab as left+width, such as "4+50 54+60", so a whole layout compares as one string.
QString Lefts(const TTabLayout& layout)
{
    QStringList xs;
    for (const QRect& r : layout.Tabs)
        xs << QStringLiteral("%1+%2").arg(r.x()).arg(r.width());
    return xs.join(QLatin1Char(' '));
}

// The first x past the rectangle, since QRect::right() is one less than this.
int End(const QRect& r) { return r.x() + r.width(); }

} // namespace

class TTestTabGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void TabWidths_data()
    {
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("image");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("width");
        // A caption alone adds 16 to the text width, so 40 becomes 56.
        QTest::newRow("caption only") << 40 << 0 << true << false << int(TsModernFlat) << 56;
        // The image adds its width plus one pixel (56 + 16 + 1 = 73), while the stacked style adds
        // just the width.
        QTest::newRow("caption and a 16-pixel image") << 40 << 16 << true << false << int(TsModernFlat) << 73;
        QTest::newRow("stacked style adds no pixel to the image") << 40 << 16 << true << false << int(TsStacked) << 72;
        // Without a caption, the image width plus 5 remains, or just 4 with no image.
        QTest::newRow("hidden caption keeps only the image") << 40 << 16 << false << false << int(TsModernFlat) << 21;
        QTest::newRow("hidden caption without image") << 40 << 0 << false << false << int(TsModernFlat) << 4;
        QTest::newRow("bold costs nothing extra in the flat style") << 40 << 0 << true << true << int(TsModernFlat) << 56;
        // Only the inverted style widens a bold tab, by 2.
        QTest::newRow("bold tab in the inverted style is 2 wider") << 40 << 0 << true << true << int(TsInverted) << 58;
    }
    void TabWidths()
    {
        QFETCH(int, text);
        QFETCH(int, image);
        QFETCH(bool, shown);
        QFETCH(bool, bold);
        QFETCH(int, style);
        QFETCH(int, width);
        TTabMeasure m;
        m.TextWidth = text;
        m.ImageWidth = image;
        m.CaptionShown = shown;
        m.Bold = bold;
        QCOMPARE(NaturalTabWidth(m, TTabstyle(style)), width);
    }

    void ButtonPlaces_data()
    {
        QTest::addColumn<bool>("scroll");
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("areaEnd");
        QTest::addColumn<int>("buttonsLeft");
        QTest::addColumn<QList<int>>("lefts"); // left, right, list, close; -1 hidden
        // In every row the tab area starts at 4, the button area starts 4 pixels after the tab
        // area ends, and the button area reaches the strip's edge at 300.
        QTest::newRow("all four buttons") << true << true << true << 226 << 230 << QList<int>{235, 248, 264, 280};
        QTest::newRow("only close shrinks the area to one cell") << false << false << true << 277 << 281
                                                                 << QList<int>{-1, -1, -1, 284};
        QTest::newRow("list and close") << false << true << true << 260 << 264 << QList<int>{-1, -1, 267, 283};
        QTest::newRow("close moves into the place of a hidden list") << true << false << true << 243 << 247
                                                                     << QList<int>{252, 265, -1, 281};
        QTest::newRow("no buttons leave a bare margin") << false << false << false << 294 << 298
                                                        << QList<int>{-1, -1, -1, -1};
    }
    void ButtonPlaces()
    {
        QFETCH(bool, scroll);
        QFETCH(bool, list);
        QFETCH(bool, close);
        QFETCH(int, areaEnd);
        QFETCH(int, buttonsLeft);
        QFETCH(QList<int>, lefts);
        TTabLayoutInput in = Strip({50});
        in.ShowArrowButtons = scroll;
        in.ShowArrowButton = list;
        in.ShowCloseButton = close;
        const TTabLayout l = LayoutTabs(in);
        QCOMPARE(l.TabArea.left(), 4);
        QCOMPARE(End(l.TabArea), areaEnd);
        QCOMPARE(l.ButtonArea.left(), buttonsLeft);
        QCOMPARE(End(l.ButtonArea), 300);
        // Each button is checked in this order against lefts, with an empty rectangle counted as
        // -1.
        const TIDETabButtons order[] = {tIDEbLeft, tIDEbRight, tIDEbArrow, tIDEbClose};
        for (int i = 0; i < 4; ++i) {
            const QRect r = l.Button(order[i]);
            QCOMPARE(r.isEmpty() ? -1 : r.left(), lefts.at(i));
            if (!r.isEmpty()) {
                QCOMPARE(r.top(), 3); // centred in 23 pixels
                QVERIFY(End(r) <= 300);
            }
        }
    }

    void ShrinkModeHasNoButtons()
    {
        TTabLayoutInput in = Strip({50, 60});
        // Shrink mode drops the button area, so the tabs may use the full 300 pixels and no point
        // there hits a button.
        in.ShrinkMode = true;
        const TTabLayout l = LayoutTabs(in);
        QVERIFY(l.ButtonArea.isEmpty());
        QCOMPARE(End(l.TabArea), 300);
        QVERIFY(!l.ScrollButtonsShown);
        QCOMPARE(ButtonsHitTest(l, QPoint(290, 10)), tIDEbNone);
    }

    void TabPlaces_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("maxPage");
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<int>("client");
        QTest::addColumn<QString>("tabs");
        QTest::newRow("tabs follow each other from the area's left")
            << QList<int>{50, 60, 70} << 0 << 0 << false << 300 << "4+50 54+60 114+70";
        QTest::newRow("the offset shifts the row left")
            << QList<int>{50, 60, 70} << 20 << 0 << false << 300 << "-16+50 34+60 94+70";
        // The cap applies to each tab on its own: 60 and 70 become 55 while 50 stays. The offset
        // of 10 still shifts everything, so the first tab starts at 4 - 10 = -6.
        QTest::newRow("a page limit caps wide tabs and keeps the offset")
            << QList<int>{50, 60, 70} << 10 << 55 << false << 300 << "-6+50 44+55 99+55";
        QTest::newRow("shrink mode keeps natural widths that fit")
            << QList<int>{50, 60} << 0 << 0 << true << 300 << "4+50 54+60";
        // The area from 4 to 100 is 96 pixels, shared by three visible tabs as 32 each. 50 and 60
        // are cut to 32, and 20, already under the share, keeps its width.
        QTest::newRow("shrink mode shares the area when they do not fit")
            << QList<int>{50, 60, 20} << 0 << 0 << true << 100 << "4+32 36+32 68+20";
        // A zero width marks an invisible tab: it sits at the next tab's left with width 0.
        QTest::newRow("an invisible tab takes no room")
            << QList<int>{50, 0, 70} << 0 << 0 << false << 300 << "4+50 54+0 54+70";
        // Only two tabs are visible, so each gets 96 / 2 = 48.
        QTest::newRow("an invisible tab does not count in the shrink share")
            << QList<int>{50, 0, 60} << 0 << 0 << true << 100 << "4+48 52+0 52+48";
    }
    void TabPlaces()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, offset);
        QFETCH(int, maxPage);
        QFETCH(bool, shrink);
        QFETCH(int, client);
        QFETCH(QString, tabs);
        TTabLayoutInput in = Strip(widths, offset, client);
        in.MaxPageWidth = maxPage;
        in.ShrinkMode = shrink;
        QCOMPARE(Lefts(LayoutTabs(in)), tabs);
    }

    void ButtonStates_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("states"); // left, right, list, close enabled; "s" when scroll buttons are drawn
        // With no tabs, only the list button is enabled; close is disabled as well.
        QTest::newRow("no tabs: only the list button") << QList<int>{} << 0 << "--+-";
        QTest::newRow("tabs that fit: no scrolling") << QList<int>{100, 100} << 0 << "--++";
        // 100 + 122 = 222 ends exactly at x = 226, the area's right edge, so nothing scrolls. 123
        // overflows by one pixel.
        QTest::newRow("tabs ending exactly at the area's edge fit") << QList<int>{100, 122} << 0 << "--++";
        QTest::newRow("one pixel more scrolls right") << QList<int>{100, 123} << 0 << "-+++s";
        // 223 pixels in a 222-pixel area give a maximum offset of 1, so at offset 1 only left
        // stays enabled.
        QTest::newRow("scrolled to the end scrolls only left") << QList<int>{100, 123} << 1 << "+-++s";
        QTest::newRow("scrolled in the middle scrolls both ways") << QList<int>{100, 200} << 30 << "++++s";
    }
    void ButtonStates()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, offset);
        QFETCH(QString, states);
        const TTabLayout l = LayoutTabs(Strip(widths, offset));
        QString got;
        for (TIDETabButtons b : {tIDEbLeft, tIDEbRight, tIDEbArrow, tIDEbClose})
            got += l.IsEnabled(b) ? QLatin1Char('+') : QLatin1Char('-');
        if (l.ScrollButtonsShown)
            got += QLatin1Char('s');
        QCOMPARE(got, states);
    }

    void Scrolling_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("result");
        // Five tabs of 100 in an area of 222: the last tab ends inside at offset 278.
        QTest::newRow("right by one step") << 0 << int(tIDEbRight) << 1 << 10;
        // Each step moves 10 pixels, and the step count multiplies that.
        QTest::newRow("a press scrolls two steps at once") << 0 << int(tIDEbRight) << 2 << 20;
        // The offset is clamped at 500 - 222 = 278, where the last tab ends at the area's edge.
        QTest::newRow("right stops where the last tab ends at the edge") << 270 << int(tIDEbRight) << 1 << 278;
        QTest::newRow("right does nothing at the end") << 278 << int(tIDEbRight) << 1 << 278;
        QTest::newRow("left by one step") << 30 << int(tIDEbLeft) << 1 << 20;
        // Left clamps at 0 even when the steps would go past it.
        QTest::newRow("left stops at the start") << 5 << int(tIDEbLeft) << 2 << 0;
    }
    void Scrolling()
    {
        QFETCH(int, offset);
        QFETCH(int, direction);
        QFETCH(int, steps);
        QFETCH(int, result);
        QCOMPARE(ScrollOffset(Strip({100, 100, 100, 100, 100}, offset), TIDETabButtons(direction), steps), result);
    }

    void ScrollingRightEndsWithTheLastTabInside()
    {
        // Uneven widths check that repeated right steps stop exactly at the maximum offset. The
        // guard ends the loop if it would never finish.
        TTabLayoutInput in = Strip({73, 91, 58, 120, 66, 87});
        int guard = 0;
        while (LayoutTabs(in).IsEnabled(tIDEbRight) && guard++ < 1000)
            in.Offset = ScrollOffset(in, tIDEbRight);
        const TTabLayout l = LayoutTabs(in);
        // The last tab ends exactly at the area's right edge, and one more right step leaves the
        // offset unchanged.
        QCOMPARE(End(l.Tabs.last()), End(l.TabArea));
        QVERIFY(l.IsEnabled(tIDEbLeft));
        QCOMPARE(ScrollOffset(in, tIDEbRight), in.Offset);
    }

    void EnsureVisible_data()
    {
        QTest::addColumn<int>("lastWidth");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("result");
        // Nine tabs of 60 and a last one in an area of 222 pixels.
        QTest::newRow("the first tab goes back to the start") << 60 << 200 << 0 << 0;
        // At offset 100, tab 2 spans 120 to 180, inside the visible range 100 to 322, so nothing
        // moves.
        QTest::newRow("a tab inside the area stays put") << 60 << 100 << 2 << 100;
        // The results of the 45-pixel margin are rounded to multiples of 10: up when scrolling
        // right, down when scrolling left. So 63 becomes 70 here, and 195 becomes 190 in the next
        // row.
        QTest::newRow("a tab cut on the right comes 45 pixels inside") << 60 << 0 << 3 << 70;  // 240 + 45 - 222 = 63
        QTest::newRow("a tab cut on the left comes 45 pixels inside") << 60 << 300 << 4 << 190; // 240 - 45 = 195
        // The ten tabs total 600 pixels, so the offset stops at 600 - 222 = 378, where the last
        // tab ends at the edge.
        QTest::newRow("the last tab ends at the edge") << 60 << 0 << 9 << 378;
        // Tab 8 ends at 540, and 540 + 45 - 222 = 363 rounds up to 370.
        QTest::newRow("the tab before the last keeps the margin") << 60 << 0 << 8 << 370;
        // With a 20-pixel last tab the total is 560. The maximum offset of 560 - 222 = 338 then
        // caps the 370 that tab 8 would otherwise need.
        QTest::newRow("a narrow last tab is no reason to scroll past the end") << 20 << 0 << 8 << 338;
        QTest::newRow("an index out of range is ignored") << 60 << 50 << 12 << 50;
    }
    void EnsureVisible()
    {
        QFETCH(int, lastWidth);
        QFETCH(int, offset);
        QFETCH(int, index);
        QFETCH(int, result);
        QList<int> widths(9, 60);
        widths.append(lastWidth);
        QCOMPARE(EnsureVisibleOffset(Strip(widths, offset), index), result);
    }

    void EnsureVisibleShowsTheLeftEdgeOfAWideTab()
    {
        // Tab 2 is 400 pixels wide, wider than the 222-pixel area. The new offset must bring its
        // left edge into view rather than its right.
        const TTabLayoutInput in = Strip({100, 100, 400, 100}, 0);
        const int offset = EnsureVisibleOffset(in, 2);
        TTabLayoutInput after = in;
        after.Offset = offset;
        const TTabLayout l = LayoutTabs(after);
        QVERIFY(l.Tabs.at(2).left() >= l.TabArea.left());
        QVERIFY(offset > 0);
    }

    void Resizing_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("result");
        // Five tabs of 100, scrolled by 200: the last ends at 304.
        QTest::newRow("a gap of more than 50 pixels goes back to the start") << 355 << 0;
        // The last tab ends at 4 + 500 - 200 = 304. A client of 355 leaves 51 pixels after it,
        // more than 50, so the offset resets to 0; 354 leaves exactly 50 and keeps 200.
        QTest::newRow("a gap of 50 pixels keeps the offset") << 354 << 200;
        QTest::newRow("a narrower strip keeps the offset") << 250 << 200;
    }
    void Resizing()
    {
        QFETCH(int, client);
        QFETCH(int, result);
        QCOMPARE(ResizedOffset(Strip({100, 100, 100, 100, 100}, 200, client)), result);
    }

    void HitTests_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("button");
        QTest::newRow("first pixel of the first tab") << 0 << QPoint(4, 10) << 0 << int(tIDEbNone);
        // Tabs of 100 from x = 4 cover 4 to 103, 104 to 203 and 204 to 303, the last one partly
        // under the buttons.
        QTest::newRow("last pixel of the first tab") << 0 << QPoint(103, 10) << 0 << int(tIDEbNone);
        QTest::newRow("first pixel of the second tab") << 0 << QPoint(104, 10) << 1 << int(tIDEbNone);
        QTest::newRow("left margin is no tab") << 0 << QPoint(2, 10) << -1 << int(tIDEbNone);
        // x = 240 lies inside tab 2's rectangle but in the button area, where the left scroll
        // button (from 235) takes the hit instead.
        QTest::newRow("a tab under the buttons is not hit") << 0 << QPoint(240, 10) << -1 << int(tIDEbLeft);
        // At offset 50, tab 0 spans -46 to 53 and covers x = 2, but a point in the left margin
        // never hits a tab.
        QTest::newRow("a scrolled-away tab is not hit in the margin") << 50 << QPoint(2, 10) << -1 << int(tIDEbNone);
        // At offset 50, tab 1 spans 54 to 153.
        QTest::newRow("scrolling moves the hit") << 50 << QPoint(60, 10) << 1 << int(tIDEbNone);
        QTest::newRow("right scroll button") << 0 << QPoint(255, 10) << -1 << int(tIDEbRight);
        QTest::newRow("list button") << 0 << QPoint(270, 10) << -1 << int(tIDEbArrow);
        QTest::newRow("close button") << 0 << QPoint(290, 10) << -1 << int(tIDEbClose);
        // The buttons start at y = 3, so y = 1 misses them.
        QTest::newRow("above the buttons is no button") << 0 << QPoint(290, 1) << -1 << int(tIDEbNone);
        // x = 228 is past the tab area's end at 226 and before the button area at 230.
        QTest::newRow("gap between tabs and buttons") << 0 << QPoint(228, 10) << -1 << int(tIDEbNone);
    }
    void HitTests()
    {
        QFETCH(int, offset);
        QFETCH(QPoint, point);
        QFETCH(int, tab);
        QFETCH(int, button);
        const TTabLayout l = LayoutTabs(Strip({100, 100, 100}, offset));
        QCOMPARE(TabHitTest(l, point), tab);
        QCOMPARE(int(ButtonsHitTest(l, point)), button);
    }

    void HiddenScrollButtonsAreNotHit()
    {
        // Two tabs of 50 fit, so the scroll buttons are not drawn, yet their rectangles still lie
        // in the button area. They must not answer hits, while the close button still does.
        const TTabLayout l = LayoutTabs(Strip({50, 50}));
        QVERIFY(!l.ScrollButtonsShown);
        QCOMPARE(ButtonsHitTest(l, l.Button(tIDEbLeft).center()), tIDEbNone);
        QCOMPARE(ButtonsHitTest(l, l.Button(tIDEbRight).center()), tIDEbNone);
        QCOMPARE(ButtonsHitTest(l, l.Button(tIDEbClose).center()), tIDEbClose);
        QVERIFY(InButtonArea(l, l.Button(tIDEbLeft).center()));
    }

    void MoveTargets_data()
    {
        QTest::addColumn<int>("moving");
        QTest::addColumn<int>("startX");
        QTest::addColumn<int>("mouseX");
        QTest::addColumn<int>("target");
        // Tabs of 50 from x = 4: tab i covers 4 + 50 i to 53 + 50 i.
        QTest::newRow("right onto the next tab takes its place") << 1 << 80 << 110 << 2;
        // Tab 1 covers 54 to 103. Moving right to x = 110 lands on tab 2 (104 to 153); moving left
        // to 30 lands on tab 0.
        QTest::newRow("left onto the previous tab takes its place") << 1 << 80 << 30 << 0;
        // Moving tab 0 to x = 160 passes tabs 1 and 2 and lands on tab 3 (154 to 203).
        QTest::newRow("right past two tabs at once") << 0 << 20 << 160 << 3;
        QTest::newRow("still over the moving tab does nothing") << 1 << 60 << 90 << -1;
        // The mouse moved left but is over tab 2, which lies right of the moving tab 1. A target
        // must lie in the direction of movement.
        QTest::newRow("moving left over a tab to the right does nothing") << 1 << 150 << 120 << -1;
        // x = 260 is past the end of tab 3 at 203.
        QTest::newRow("outside every tab does nothing") << 1 << 80 << 260 << -1;
    }
    void MoveTargets()
    {
        QFETCH(int, moving);
        QFETCH(int, startX);
        QFETCH(int, mouseX);
        QFETCH(int, target);
        const TTabLayout l = LayoutTabs(Strip({50, 50, 50, 50}));
        QCOMPARE(MoveTabTarget(l, moving, QPoint(startX, 10), QPoint(mouseX, 10)), target);
    }

    void Reordering_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("order");
        // The result lists the old indices in their new order: tab 0 ends up after tabs 1 and 2.
        QTest::newRow("two places to the right") << 0 << 2 << QList<int>{1, 2, 0, 3};
        QTest::newRow("to the front") << 3 << 0 << QList<int>{3, 0, 1, 2};
        QTest::newRow("onto itself") << 1 << 1 << QList<int>{0, 1, 2, 3};
        // A target past the last index leaves the order unchanged rather than clamping it.
        QTest::newRow("out of range leaves the order") << 1 << 7 << QList<int>{0, 1, 2, 3};
    }
    void Reordering()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, order);
        QCOMPARE(ReorderedIndices(4, from, to), order);
    }

    void DropPlaces()
    {
        const TTabLayout l = LayoutTabs(Strip({50, 50, 50}));
        // x = 60 is inside tab 1, so the drop inserts at 1. Past the last tab, which ends at 153,
        // or over the buttons, the drop goes to the end at index 3.
        QCOMPARE(DropIndex(l, QPoint(60, 10)), 1);
        QCOMPARE(DropIndex(l, QPoint(200, 10)), 3);
        QCOMPARE(DropIndex(l, QPoint(290, 10)), 3);
    }

    void MoveScrolling_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("direction");
        // Any x left of the strip scrolls left. From the button area's left edge at 230 onward,
        // the strip scrolls right.
        QTest::newRow("left of the strip scrolls left") << -1 << int(tIDEbLeft);
        QTest::newRow("at the left edge does not scroll") << 0 << int(tIDEbNone);
        QTest::newRow("within the button area's width scrolls right") << 230 << int(tIDEbRight);
        QTest::newRow("just before it does not") << 229 << int(tIDEbNone);
    }
    void MoveScrolling()
    {
        QFETCH(int, x);
        QFETCH(int, direction);
        const TTabLayout l = LayoutTabs(Strip({50}));
        QCOMPARE(int(MoveScrollDirection(l, QSize(300, 23), QPoint(x, 10))), direction);
    }

    void Cycling_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("next");
        QTest::newRow("forward") << "vvvv" << 1 << true << true << 2;
        // Going forward from the last visible tab wraps around to index 0.
        QTest::newRow("forward wraps to the first") << "vvvv" << 3 << true << true << 0;
        QTest::newRow("backward wraps to the last") << "vvvv" << 0 << false << true << 3;
        // Tab 2 is invisible and is skipped when check is true. With check false, as in the next
        // row, the flags are ignored.
        QTest::newRow("invisible tabs are skipped") << "vv-v" << 1 << true << true << 3;
        QTest::newRow("invisible tabs count when not checked") << "vv-v" << 1 << true << false << 2;
        // A current of -1 starts from the first or the last tab, depending on direction.
        QTest::newRow("none given going forward starts at the first") << "vvvv" << -1 << true << true << 0;
        QTest::newRow("none given going backward starts at the last") << "vvvv" << -1 << false << true << 3;
        QTest::newRow("a single tab finds itself") << "v" << 0 << true << true << 0;
        // With no visible tabs the result is -1, even though current 0 is given.
        QTest::newRow("nothing visible finds nothing") << "--" << 0 << true << true << -1;
        QTest::newRow("no tabs finds nothing") << "" << -1 << true << true << -1;
    }
    void Cycling()
    {
        QFETCH(QString, tabs);
        QFETCH(int, current);
        QFETCH(bool, forward);
        QFETCH(bool, check);
        QFETCH(int, next);
        QCOMPARE(FindNextTab(Visibles(tabs), current, forward, check), next);
    }

    void SelectingAwayFromATab_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("leaving");
        QTest::addColumn<int>("next");
        QTest::newRow("the first tab goes forward") << "vvv" << 0 << 1;
        // Leaving any tab but the first looks backward.
        QTest::newRow("others go backward") << "vvv" << 2 << 1;
        QTest::newRow("backward past an invisible tab") << "v-v" << 2 << 0;
        // A tab never replaces itself, so with no other visible tab the result is -1.
        QTest::newRow("the only tab has no replacement") << "v" << 0 << -1;
        QTest::newRow("the only visible tab has no replacement") << "-v-" << 1 << -1;
    }
    void SelectingAwayFromATab()
    {
        QFETCH(QString, tabs);
        QFETCH(int, leaving);
        QFETCH(int, next);
        QCOMPARE(SelectNextTab(Visibles(tabs), leaving), next);
    }

    void ActiveAfterDeleting_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("active");
        QTest::newRow("the left neighbour takes over") << "vvvv" << 2 << 1;
        // Result indices count after removal: the last tab, index 3 before, is index 2 afterwards.
        QTest::newRow("the first tab hands over to the last") << "vvvv" << 0 << 2; // index 3 before removal
        // Index 1 is invisible, so the search passes on to 0.
        QTest::newRow("an invisible neighbour is passed over") << "v-vv" << 2 << 0;
        QTest::newRow("the last tab hands over to its neighbour") << "vvv" << 2 << 1;
        QTest::newRow("deleting the only tab leaves none") << "v" << 0 << -1;
    }
    void ActiveAfterDeleting()
    {
        QFETCH(QString, tabs);
        QFETCH(int, removed);
        QFETCH(int, active);
        QCOMPARE(ActiveAfterDelete(Visibles(tabs), removed), active);
    }

    void ThemeColors_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<uint>("background");
        QTest::addColumn<uint>("hover");
        QTest::addColumn<uint>("glyphs");
        QTest::addColumn<uint>("highlight");
        // System colours: face F0F0F0, shadow A0A0A0, button highlight FFFFFF, highlight 0078D7.
        QTest::newRow("theme 0 mixes 70 % shadow into the face for hovering")
            << 0 << 0xF0F0F0u << 0xB8B8B8u << 0x6E6E6Eu << 0x4DA1E3u;
        QTest::newRow("theme 1") << 1 << 0x293955u << 0xF5CC84u << 0xCCD5F0u << 0xF5CC84u;
        QTest::newRow("theme 2") << 2 << 0x2D2D30u << 0x007ACCu << 0x777777u << 0x007ACCu;
        // An unknown number such as 7 gives theme 0's colours.
        QTest::newRow("an unknown theme is theme 0") << 7 << 0xF0F0F0u << 0xB8B8B8u << 0x6E6E6Eu << 0x4DA1E3u;
    }
    void ThemeColors()
    {
        QFETCH(int, theme);
        QFETCH(uint, background);
        QFETCH(uint, hover);
        QFETCH(uint, glyphs);
        QFETCH(uint, highlight);
        // For theme 0, the hover colour mixes 70 % of the shadow A0A0A0 into the face F0F0F0: 0.7
        // × 160 + 0.3 × 240 = 184 = B8 per channel. The highlight is 70 % of 0078D7 with 30 % of
        // FFFFFF; green, for example, is 0.7 × 120 + 0.3 × 255 = 160.5, which rounds to A1.
        const TTabBarColors c = TabBarColors(theme, TSystemColors());
        QCOMPARE(c.Background, background);
        QCOMPARE(c.Hover, hover);
        QCOMPARE(c.Glyphs, glyphs);
        QCOMPARE(c.Highlight, highlight);
    }

    void MixingRoundsEachChannelToTheNearest()
    {
        QCOMPARE(MixColors(0x010000, 0x000000, 50), 0x010000u); // 0.5 rounds up
        QCOMPARE(MixColors(0x000001, 0x000000, 30), 0x000000u); // 0.3 rounds down
        // The percentage is the first colour's share, so 100 returns the first colour unchanged.
        QCOMPARE(MixColors(0xFF00FF, 0x00FF00, 100), 0xFF00FFu);
        // ShiftColor adds the amount to each channel and clamps to 0 to 255: 0x80 - 50 = 0x4E,
        // while 0x10 and 0x30 drop to 0.
        QCOMPARE(ShiftColor(0x103080, -50), 0x00004Eu);
        // 240 + 30 = 270 is clamped to 255 in each channel.
        QCOMPARE(ShiftColor(0xF0F0F0, 30), 0xFFFFFFu);
    }

    void SmallRules()
    {
        // The caption keeps only what follows the last backslash or slash, including any trailing
        // *.
        QCOMPARE(ShortCaption(QStringLiteral("src\\core\\main.cpp*")), QStringLiteral("main.cpp*"));
        QCOMPARE(ShortCaption(QStringLiteral("/home/u/a.txt")), QStringLiteral("a.txt"));
        QCOMPARE(ShortCaption(QStringLiteral("Untitled3")), QStringLiteral("Untitled3"));
        QCOMPARE(GlyphSizeForDpi(96), 12);
        QCOMPARE(GlyphSizeForDpi(120), 16);
        QCOMPARE(GlyphSizeForDpi(144), 20);
        QCOMPARE(RepeatScrollInterval(31), 7);
        QCOMPARE(RepeatScrollInterval(0), 250);
        QCOMPARE(RepeatScrollInterval(-5), 250);
    }
};

QUILL_CORE_TEST_MAIN(TTestTabGeometry)
#include "tst_tab_geometry.moc"
