/*
 * Computes the tab strip layout and the rules built on it. LayoutTabs is the core: it places the
 * button cells at the right and the tab area from TabAreaIndent to the buttons. It then lays out
 * every tab left to right from the area's left edge minus the scroll offset, and sets which
 * buttons are enabled. MaxScrollOffset and EnsureVisibleOffset rerun it with offset 0 to measure
 * tabs unscrolled, and ResizedOffset runs it with the current offset. The hit tests and drag rules
 * read a finished TTabLayout, while tab cycling works only on a list of visibility flags.
 */
#include "core/ui/tab_geometry.h"

#include <algorithm>

namespace {

// The tab area starts this far in from the client's left edge.
constexpr int TabAreaIndent = 4;

// Shrink mode shows no buttons, and the scroll pair counts as two cells.
int ButtonCount(const TTabLayoutInput& input)
{
    if (input.ShrinkMode)
        return 0;
    return (input.ShowCloseButton ? 1 : 0) + (input.ShowArrowButton ? 1 : 0) + (input.ShowArrowButtons ? 2 : 0);
}

int LastVisible(const QList<QRect>& tabs)
{
    for (int i = int(tabs.size()) - 1; i >= 0; --i)
        if (tabs.at(i).width() > 0)
            return i;
    return -1;
}

int FirstVisible(const QList<QRect>& tabs)
{
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs.at(i).width() > 0)
            return i;
    return -1;
}

// Rounds up to whole scroll steps. For example, 1 to 10 pixels is one step and 11 is two; 0 or
// less is none.
int CeilSteps(int pixels)
{
    return pixels <= 0 ? 0 : (pixels + TabScrollStep - 1) / TabScrollStep;
}

} // namespace

int NaturalTabWidth(const TTabMeasure& measure, TTabstyle style)
{
    int image = 0;
    if (measure.ImageWidth > 0)
        image = measure.ImageWidth + (style == TsStacked ? 0 : 1);
    image += std::max(0, measure.IconWidth);
    int c = measure.CaptionShown ? measure.TextWidth + image + 14 : image + 2;
    if (measure.Bold && style == TsInverted)
        c += 2;
    return c + 2;
}

int GlyphSizeForDpi(int dpi)
{
    if (dpi <= 96)
        return 12;
    if (dpi <= 120)
        return 16;
    return 20;
}

int RepeatScrollInterval(int repeatSpeed)
{
    const int s = std::clamp(repeatSpeed, 0, 31);
    // For example, speed 0 gives 1000 / 1 / 2 / 2 = 250 ms, and speed 31 gives 1000 / 32 = 31,
    // then 15, then 7 ms.
    return ((1000 / (s + 1)) / 2) / 2;
}

int ButtonsWidth(const TTabLayoutInput& input)
{
    const int n = ButtonCount(input);
    // For example, all four cells with B = 16 give 4 + 64 + 6 = 74.
    return n + n * input.ButtonCell + 6;
}

TTabLayout LayoutTabs(const TTabLayoutInput& input)
{
    TTabLayout layout;
    const int width = input.Client.width();
    const int height = input.Client.height();
    const int n = ButtonCount(input);
    const int b = input.ButtonCell;

    int areaRight = width; // exclusive
    if (!input.ShrinkMode) {
        // For example, client width 500 with n = 4 and B = 16 puts the button area at 430..499.
        // Tabs end before 500 − 74 = 426, leaving a gap before the buttons.
        int left = width - (n + n * b) - 2;
        if (input.Style == TsVS2002)
            left -= 4;
        layout.ButtonArea = QRect(QPoint(left, 0), QPoint(width - 1, height - 1));
        areaRight = width - ButtonsWidth(input);
        // The cells are centred vertically in the order left, right, arrow, close. The left cell
        // starts 2 pixels in and is 2 pixels narrower, and the right cell starts on its last
        // column, so the two share one pixel.
        const int y = (height - b) / 2;
        int x = layout.ButtonArea.left() + 3;
        if (input.ShowArrowButtons) {
            layout.Buttons[tIDEbLeft] = QRect(x + 2, y, b - 2, b);
            x += b - 1;
            layout.Buttons[tIDEbRight] = QRect(x, y, b, b);
            x += b;
        }
        if (input.ShowArrowButton) {
            layout.Buttons[tIDEbArrow] = QRect(x, y, b, b);
            x += b;
        }
        if (input.ShowCloseButton)
            layout.Buttons[tIDEbClose] = QRect(x, y, b, b);
    }
    // std::max keeps the width at 0 rather than negative on a very narrow client.
    layout.TabArea = QRect(TabAreaIndent, 0, std::max(0, areaRight - TabAreaIndent), height);

    const int areaLeft = layout.TabArea.x();
    const int count = int(input.TabWidths.size());
    int visibleCount = 0;
    for (int w : input.TabWidths)
        if (w > 0)
            ++visibleCount;

    // Shrink capping applies only when no MaxPageWidth is set: the natural widths are summed with
    // the offset applied. When they overrun, every tab is capped at the area width divided by the
    // visible count, and the tabs are laid out from the area's left edge without the offset. For
    // example, an area of 400 with 5 visible tabs of 100 gives a cap of 80.
    int cap = input.MaxPageWidth > 0 ? input.MaxPageWidth : 0;
    bool shift = true;
    if (cap == 0 && input.ShrinkMode) {
        int x = areaLeft - input.Offset;
        for (int w : input.TabWidths)
            x += std::max(0, w);
        if (x > areaRight && visibleCount > 0) {
            cap = std::max(1, layout.TabArea.width() / visibleCount);
            shift = false;
        }
    }

    int x = areaLeft - (shift ? input.Offset : 0);
    layout.Tabs.reserve(count);
    for (int w : input.TabWidths) {
        // A negative width counts as 0. An invisible tab still gets a zero-width rectangle at the
        // current x, so the indices of Tabs match those of TabWidths.
        int tw = std::max(0, w);
        if (cap > 0)
            tw = std::min(tw, cap);
        layout.Tabs.append(QRect(x, 0, tw, height));
        x += tw;
        layout.TotalWidth += tw;
    }

    const int last = LastVisible(layout.Tabs);
    // Only visible tabs count. Right is enabled while the last one ends past the area's right
    // edge, and Left while the offset is above 0.
    const int lastEnd = last >= 0 ? layout.Tabs.at(last).x() + layout.Tabs.at(last).width() : areaLeft;
    layout.Enabled[tIDEbLeft] = input.Offset > 0;
    layout.Enabled[tIDEbRight] = lastEnd > areaRight;
    layout.Enabled[tIDEbArrow] = true;
    layout.Enabled[tIDEbClose] = count > 0;
    layout.ScrollButtonsShown = !input.ShrinkMode && input.ShowArrowButtons
        && (layout.Enabled[tIDEbLeft] || layout.Enabled[tIDEbRight]);
    return layout;
}

int MaxScrollOffset(const TTabLayoutInput& input)
{
    TTabLayoutInput atStart = input;
    atStart.Offset = 0;
    const TTabLayout layout = LayoutTabs(atStart);
    // For example, tabs totalling 600 in an area 420 wide give 180.
    return std::max(0, layout.TotalWidth - layout.TabArea.width());
}

int ScrollOffset(const TTabLayoutInput& input, TIDETabButtons direction, int steps)
{
    if (direction == tIDEbLeft)
        return std::max(0, input.Offset - steps * TabScrollStep);
    if (direction != tIDEbRight)
        return input.Offset;
    const int most = MaxScrollOffset(input);
    // An offset already at or beyond the limit is returned unchanged, never pulled back. For
    // example, offset 175 with a limit of 180 moves only to 180.
    if (input.Offset >= most)
        return input.Offset;
    return std::min(input.Offset + steps * TabScrollStep, most);
}

int EnsureVisibleOffset(const TTabLayoutInput& input, int index)
{
    TTabLayoutInput atStart = input;
    atStart.Offset = 0;
    const TTabLayout layout = LayoutTabs(atStart);
    if (index < 0 || index >= layout.Tabs.size() || layout.Tabs.at(index).width() <= 0)
        return input.Offset;
    if (index == FirstVisible(layout.Tabs))
        return 0;
    const int room = layout.TabArea.width();
    const int o = input.Offset;
    // x0 and x1 are the tab's edges relative to the tab area at offset 0, so they compare directly
    // with the offset.
    const int x0 = layout.Tabs.at(index).x() - layout.TabArea.x();
    const int x1 = x0 + layout.Tabs.at(index).width();
    if (x0 >= o && x1 <= o + room)
        return o;
    if (x0 < o) {
        // Moves left by whole steps until the tab starts at least TabVisibleMargin in from the
        // area's left edge. For example, o = 200 and x0 = 180 need 65 pixels, so 7 steps give 130,
        // and the tab then starts at 50.
        const int target = o - CeilSteps(o - (x0 - TabVisibleMargin)) * TabScrollStep;
        return std::max(0, target);
    }
    const int rightMargin = index == LastVisible(layout.Tabs) ? 0 : TabVisibleMargin;
    // For example, room 400, o = 0 and x1 = 430 on a tab that is not last need 430 + 45 − 400 = 75
    // pixels, so 8 steps give 80. That is then capped at the scroll limit, but never below o.
    int target = o + CeilSteps(x1 + rightMargin - room - o) * TabScrollStep;
    target = std::min(target, std::max(o, layout.TotalWidth - room));
    // A tab wider than the room shows its left edge.
    target = std::min(target, std::max(o, x0 - TabVisibleMargin));
    return target;
}

int ResizedOffset(const TTabLayoutInput& input)
{
    const TTabLayout layout = LayoutTabs(input);
    const int last = LastVisible(layout.Tabs);
    const int lastEnd = last >= 0 ? layout.Tabs.at(last).x() + layout.Tabs.at(last).width() : 0;
    // The layout runs with the current offset, and the last tab's end is compared with the
    // client's width, not with the tab area's right edge.
    return lastEnd < input.Client.width() - TabResizeSlack ? 0 : input.Offset;
}

bool InButtonArea(const TTabLayout& layout, const QPoint& point)
{
    return layout.ButtonArea.contains(point);
}

int TabHitTest(const TTabLayout& layout, const QPoint& point)
{
    // The tab area check also excludes tabs scrolled or clipped past its edges.
    if (!layout.TabArea.contains(point) || InButtonArea(layout, point))
        return -1;
    for (int i = 0; i < layout.Tabs.size(); ++i) {
        const QRect& r = layout.Tabs.at(i);
        if (r.width() > 0 && r.contains(point))
            return i;
    }
    return -1;
}

TIDETabButtons ButtonsHitTest(const TTabLayout& layout, const QPoint& point)
{
    for (TIDETabButtons b : {tIDEbLeft, tIDEbRight, tIDEbArrow, tIDEbClose}) {
        // The scroll cells keep their rectangles even when they are not drawn, so they are skipped
        // unless ScrollButtonsShown is set.
        if ((b == tIDEbLeft || b == tIDEbRight) && !layout.ScrollButtonsShown)
            continue;
        const QRect r = layout.Button(b);
        if (!r.isEmpty() && r.contains(point))
            return b;
    }
    return tIDEbNone;
}

int MoveTabTarget(const TTabLayout& layout, int moving, const QPoint& start, const QPoint& mouse)
{
    const int hit = TabHitTest(layout, mouse);
    if (hit < 0 || hit == moving || moving < 0)
        return -1;
    // Only a tab lying in the direction of the drag counts. For example, dragging tab 3 leftwards
    // over tab 1 gives 1, while dragging rightwards over tab 1 gives -1.
    if (mouse.x() < start.x() && hit < moving)
        return hit;
    if (mouse.x() > start.x() && hit > moving)
        return hit;
    return -1;
}

QList<int> ReorderedIndices(int count, int from, int to)
{
    QList<int> order;
    order.reserve(count);
    for (int i = 0; i < count; ++i)
        order.append(i);
    // QList::move takes the item out at from and inserts it at to. For example, count 4 moved from
    // 0 to 2 gives [1, 2, 0, 3]. An out-of-range index leaves the order unchanged.
    if (from >= 0 && from < count && to >= 0 && to < count)
        order.move(from, to);
    return order;
}

int DropIndex(const TTabLayout& layout, const QPoint& point)
{
    const int hit = TabHitTest(layout, point);
    return hit >= 0 ? hit : int(layout.Tabs.size());
}

TIDETabButtons MoveScrollDirection(const TTabLayout& layout, const QSize& client, const QPoint& mouse)
{
    if (mouse.x() < 0)
        return tIDEbLeft;
    // The right-hand threshold is the button area's width measured in from the client's right
    // edge.
    if (mouse.x() >= client.width() - layout.ButtonArea.width())
        return tIDEbRight;
    return tIDEbNone;
}

int FindNextTab(const QList<bool>& visible, int current, bool goForward, bool checkVisible)
{
    const int count = int(visible.size());
    if (count == 0)
        return -1;
    int start = current;
    // An out-of-range start is placed so that the first step lands on index 0 going forward, or on
    // count − 1 going backward.
    if (start < 0 || start >= count)
        start = goForward ? count - 1 : 0;
    int i = start;
    // The loop steps before it tests, so every index is tried once and current itself is tried
    // last.
    do {
        if (goForward) {
            if (++i == count)
                i = 0;
        } else {
            if (i == 0)
                i = count;
            --i;
        }
        if (!checkVisible || visible.at(i))
            return i;
    } while (i != start);
    return -1;
}

int SelectNextTab(const QList<bool>& visible, int leaving)
{
    // Going forward from index 0 avoids wrapping to the end first. Getting leaving back means no
    // other tab is visible.
    const int next = FindNextTab(visible, leaving, leaving == 0, true);
    return next == leaving ? -1 : next;
}

int ActiveAfterDelete(const QList<bool>& visible, int removed)
{
    const int before = FindNextTab(visible, removed, false, true);
    if (before < 0 || before == removed)
        return -1;
    // The index is shifted down when the found tab comes after the removed one. For example, with
    // three visible tabs, removing 0 wraps to 2, which becomes 1; removing 2 finds 1, which stays
    // 1.
    return before > removed ? before - 1 : before;
}

QString ShortCaption(const QString& caption)
{
    // With no separator, lastIndexOf gives -1 and the whole caption is returned. A caption that
    // ends in a separator gives an empty string.
    const int cut = std::max(caption.lastIndexOf(QLatin1Char('/')), caption.lastIndexOf(QLatin1Char('\\')));
    return caption.mid(cut + 1);
}
