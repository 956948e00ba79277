// The geometry and behaviour rules of the document tab strip: tab widths, layout, the
// scroll, list and close buttons, scrolling, hit testing, drag reordering and tab cycling.
// Pure functions over numbers and rectangles; caption widths come in already measured, so
// nothing here knows fonts, painting or widgets. Rectangles follow Qt's QRect (inclusive
// right edge); "ends at x" below means QRect::x() + width() == x.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

// The drawing styles of the strip. All of them lay out alike; only the width of a bold tab
// (TsInverted) and of the image room (TsStacked) and the button area (TsVS2002) differ.
enum TTabstyle {
    TsInterDev, TsVS2002, TsVS2005, Ts2008, TsStacked,
    TsModernColored, TsMetro, TsTheBatInverted, TsModernFlat, TsInverted
};

// The strip's buttons at its right end.
enum TIDETabButtons { tIDEbNone, tIDEbLeft, tIDEbRight, tIDEbClose, tIDEbArrow };

// Pixels one scroll step moves the strip.
inline constexpr int TabScrollStep = 10;
// Room EnsureVisible leaves between a tab it scrolls to and the ends of the tab area.
inline constexpr int TabVisibleMargin = 45;
// Resizing puts the strip back at its start when the last tab ends this far before the edge.
inline constexpr int TabResizeSlack = 50;

// What one tab's width is made of.
struct TTabMeasure
{
    int TextWidth = 0;       // the caption's width in the font it is drawn with (bold or not)
    int ImageWidth = 0;      // the image list's width when this tab shows an image, else 0
    int IconWidth = 0;       // room for an icon before the caption, 0 for none
    bool CaptionShown = true; // false when only the active tab shows its caption
    bool Bold = false;
};

// The width of a tab's rectangle: caption + image (+1, except TsStacked) + icon + 14, or only
// image + icon + 2 with the caption hidden; +2 for a bold tab in TsInverted; then +2.
int NaturalTabWidth(const TTabMeasure& measure, TTabstyle style);

// The button cell size B for a glyph size (glyph + 4), and the glyph size for a screen
// resolution: 12 at up to 96 dots per inch, 16 up to 120, 20 above.
int GlyphSizeForDpi(int dpi);
inline int ButtonCellSize(int glyphSize) { return glyphSize + 4; }

// The tick interval of repeat scrolling in milliseconds for a keyboard repeat speed of 0
// (slowest) to 31 (fastest); values outside are clamped.
int RepeatScrollInterval(int repeatSpeed);

struct TTabLayoutInput
{
    QSize Client;              // the control's client size
    QList<int> TabWidths;      // NaturalTabWidth of every tab in order; 0 for an invisible tab
    int Offset = 0;            // horizontal scroll offset in pixels
    bool ShowCloseButton = true;
    bool ShowArrowButton = true;  // the document-list button
    bool ShowArrowButtons = true; // the two scroll buttons
    bool ShrinkMode = false;
    int MaxPageWidth = 0;
    int ButtonCell = 16;       // B
    TTabstyle Style = TsModernFlat;
};

struct TTabLayout
{
    QRect TabArea;             // where tabs are shown (and clipped)
    QRect ButtonArea;          // empty in shrink mode
    QList<QRect> Tabs;         // one per tab, in client coordinates
    int TotalWidth = 0;        // the sum of the tabs' widths
    // Button cells indexed by TIDETabButtons; empty when the button is not shown.
    std::array<QRect, 5> Buttons;
    std::array<bool, 5> Enabled{};
    // Whether the scroll buttons are drawn: only while scrolling is possible either way.
    bool ScrollButtonsShown = false;
    // The offset the layout ran with: the natural layout of ShrinkMode ignores the offset.
    int Offset = 0;

    QRect Button(TIDETabButtons b) const { return Buttons[size_t(b)]; }
    bool IsEnabled(TIDETabButtons b) const { return Enabled[size_t(b)]; }
};

// The button area width for the shown buttons: n + n × B + 6 with n buttons (scroll counts 2).
int ButtonsWidth(const TTabLayoutInput& input);

// Lays out the strip: the tab area (client with its left edge 4 pixels in, minus the button
// area outside shrink mode), the button cells, every tab's rectangle and the button states.
// In shrink mode, when the natural widths do not fit, every tab is capped at the tab area's
// width divided by the number of visible tabs; MaxPageWidth > 0 caps every tab at that width.
TTabLayout LayoutTabs(const TTabLayoutInput& input);

// The largest offset worth scrolling to: where the last tab ends at the tab area's right edge.
int MaxScrollOffset(const TTabLayoutInput& input);

// The offset after one scroll step (TabScrollStep × steps) to the left (never below 0) or to
// the right (never past MaxScrollOffset).
int ScrollOffset(const TTabLayoutInput& input, TIDETabButtons direction, int steps = 1);

// The offset that brings tab `index` into view: 0 for the first visible tab; unchanged when
// the tab lies inside the tab area; otherwise moved in steps of 10 until the tab stands
// TabVisibleMargin inside both ends (0 at the end where it is the last tab), never past
// MaxScrollOffset and, for a tab wider than the room, showing its left edge.
int EnsureVisibleOffset(const TTabLayoutInput& input, int index);

// The offset after the control was resized: 0 when the last tab ends more than TabResizeSlack
// pixels before the client's right edge, else unchanged.
int ResizedOffset(const TTabLayoutInput& input);

// The tab under a point (only inside the tab area and outside the button area), -1 for none.
int TabHitTest(const TTabLayout& layout, const QPoint& point);
// The shown button under a point; tIDEbNone elsewhere and over scroll buttons not drawn.
TIDETabButtons ButtonsHitTest(const TTabLayout& layout, const QPoint& point);
// Whether a point lies over the button area.
bool InButtonArea(const TTabLayout& layout, const QPoint& point);

// Drag reordering: the collection index the moving tab `moving` takes when the mouse went from
// `start` to `mouse`: the index of the tab under the mouse when it lies in the direction the
// mouse moved, otherwise -1 (no move).
int MoveTabTarget(const TTabLayout& layout, int moving, const QPoint& start, const QPoint& mouse);
// The order of the collection after the tab at `from` was taken to `to`: old indices by new place.
QList<int> ReorderedIndices(int count, int from, int to);
// Where a tab dropped from another strip lands: the index of the tab under the point, or the
// end of the collection.
int DropIndex(const TTabLayout& layout, const QPoint& point);
// Whether the mouse, while moving a tab, makes the strip scroll: left of the client area scrolls
// left, within the button area's width from the right edge scrolls right.
TIDETabButtons MoveScrollDirection(const TTabLayout& layout, const QSize& client, const QPoint& mouse);

// Tab cycling: from `current` (or from the end when going forward, the start when going
// backward, for -1) step with wrap-around and return the first tab that is visible (every tab
// counts when checkVisible is off); it may come back to `current` itself; -1 when none is.
int FindNextTab(const QList<bool>& visible, int current, bool goForward, bool checkVisible);
// The tab to select instead of `leaving`: going forward when it is the first tab, else
// backward; -1 when the only candidate is `leaving` itself.
int SelectNextTab(const QList<bool>& visible, int leaving);
// The index that becomes active, counted after the removal, when the active tab `removed` is
// deleted: the visible tab before it (the last visible one when it was first), -1 when none.
int ActiveAfterDelete(const QList<bool>& visible, int removed);

// The short caption of a tab: the file-name part of its caption (after the last "/" or "\").
QString ShortCaption(const QString& caption);
