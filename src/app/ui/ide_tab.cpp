/*
 * Implements a document tab strip. TIDETabItem holds one tab's caption, image, colour and flags
 * and reports each change through Changed to the strip; TIDETabsCollection owns the items in order
 * through unique_ptr and asks its owning TIDETab to relayout after each insert, move or removal.
 * TIDETab measures every caption, hands the widths to LayoutTabs, copies the resulting rectangles
 * back into the items and paints tabs and the scroll, list and close buttons from them. Mouse and
 * keyboard handlers activate tabs through the vetoable Changing signal, scroll with a repeat
 * timer, reorder the active tab by dragging and can drag it into another strip. Handlers that emit
 * signals hold a QPointer because a connected slot may delete the strip.
 */
#include "app/ui/ide_tab.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QToolTip>

#include <algorithm>

namespace {

// The bottom strip in the active tab's colour and the line above it.
constexpr int BottomStrip = 3;

// Adds delta to each channel and clamps it to 0..255, dropping any alpha: (10, 200, 250) shifted
// by 15 gives (25, 215, 255).
QColor Shifted(const QColor& c, int delta)
{
    return QColor(std::clamp(c.red() + delta, 0, 255), std::clamp(c.green() + delta, 0, 255),
                  std::clamp(c.blue() + delta, 0, 255));
}

// Lets an unset colour, such as an item without its own colour, fall back to the strip's.
QColor Or(const QColor& c, const QColor& fallback)
{
    return c.isValid() ? c : fallback;
}

// The keyboard repeat speed on the 0 (about 2.5 per second) to 31 (about 30 per second) scale
// the repeat interval is defined on.
int KeyboardRepeatSpeed()
{
    // The toolkit gives the rate in repeats per second; the formula maps 2.5 to 0 and 30 to 31 on
    // a straight line, with 137 (about half of 275) rounding to the nearest step. A rate of 25
    // gives (225 * 31 + 137) / 275 = 25; a rate of 2 comes out negative before the division and
    // clamps to 0.
    const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    return std::clamp(((rate * 10 - 25) * 31 + 137) / 275, 0, 31);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TIDETabItem

void TIDETabItem::SetCaption(const QString& caption)
{
    // An unchanged caption returns early so no relayout is done.
    if (FCaption == caption)
        return;
    FCaption = caption;
    Changed(true);
}

void TIDETabItem::SetImageIndex(int index)
{
    if (FImageIndex == index)
        return;
    FImageIndex = index;
    Changed(true);
}

void TIDETabItem::SetIcon(const QIcon& icon)
{
    // Icons are not compared, so every call relayouts.
    FIcon = icon;
    Changed(true);
}

void TIDETabItem::SetActive(bool active)
{
    if (FActive == active)
        return;
    // Other items are cleared directly, without their own Changed calls, so only this item
    // notifies the strip and at most one item per collection stays active.
    if (active && FCollection)
        for (int i = 0; i < FCollection->Count(); ++i)
            FCollection->Items(i)->FActive = false;
    FActive = active;
    Changed(true);
}

void TIDETabItem::SetEnabled(bool enabled)
{
    if (FEnabled == enabled)
        return;
    FEnabled = enabled;
    // Enabling changes only colours, never widths, so the strip repaints without a relayout;
    // SetColor does the same.
    Changed(false);
}

void TIDETabItem::SetVisible(bool visible)
{
    if (FVisible == visible)
        return;
    FVisible = visible;
    // A hidden tab is measured as width 0 in LayoutInput, so its visibility changes the layout.
    Changed(true);
}

void TIDETabItem::SetColor(const QColor& color)
{
    FColor = color;
    Changed(false);
}

int TIDETabItem::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TIDETabItem::Changed(bool relayout)
{
    // A detached item, or one whose collection has lost its owner while the strip is destroyed,
    // changes silently.
    if (FCollection && FCollection->Owner())
        FCollection->Owner()->ItemChanged(this, relayout);
}

// ---------------------------------------------------------------------------------------------
// TIDETabsCollection

TIDETabItem* TIDETabsCollection::Items(int index) const
{
    // Out-of-range indices, including -1 from failed searches, give nullptr; SetTabIndex, HitTest
    // and FindNextTab rely on this.
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

TIDETabItem* TIDETabsCollection::Add(const QString& caption, qintptr tag)
{
    return Insert(Count(), caption, tag);
}

TIDETabItem* TIDETabsCollection::Insert(int index, const QString& caption, qintptr tag)
{
    auto item = std::unique_ptr<TIDETabItem>(new TIDETabItem(this));
    item->FCaption = caption;
    item->FTag = tag;
    TIDETabItem* raw = item.get();
    // Put clamps the index and clears FActive, so a new tab is never active.
    Put(index, std::move(item));
    return raw;
}

void TIDETabsCollection::Delete(int index)
{
    Take(index);
}

void TIDETabsCollection::Clear()
{
    // Removing from the end, each Take may pick a new active tab and relayouts, so clearing n tabs
    // lays the strip out at least n times.
    while (Count() > 0)
        Take(Count() - 1);
}

int TIDETabsCollection::IndexOf(const TIDETabItem* item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return int(i);
    return -1;
}

void TIDETabsCollection::Move(int from, int to)
{
    // Invalid or equal positions are ignored; a valid move keeps the item's flags, relayouts and
    // emits nothing.
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    auto item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
    if (FOwner)
        FOwner->AlignTabs();
}

TIDETabItem* TIDETabsCollection::FindData(int data) const
{
    // Only the first item with this data is found.
    for (const auto& item : FItems)
        if (item->FData == data)
            return item.get();
    return nullptr;
}

std::unique_ptr<TIDETabItem> TIDETabsCollection::Take(int index)
{
    // An invalid index removes nothing and returns nullptr.
    if (index < 0 || index >= Count())
        return nullptr;
    TIDETabItem* item = FItems[size_t(index)].get();
    const bool wasActive = item->FActive;
    int next = -1;
    // The successor is chosen from the visibility of all items before the removal, but its index
    // is applied after the erase, so it counts positions in the shortened list.
    if (wasActive) {
        QList<bool> visible;
        for (const auto& i : FItems)
            visible.append(i->FVisible);
        next = ActiveAfterDelete(visible, index);
    }
    // The owner hears of the removal while the item is still in place, so it can drop its hover
    // and press pointers and end a move of this tab.
    if (FOwner)
        FOwner->ItemRemoved(item);
    auto taken = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    // The returned item is detached: not active and without a collection, so its setters no longer
    // reach this strip until Put attaches it again.
    taken->FActive = false;
    taken->FCollection = nullptr;
    // The successor is activated directly, without a notification; the layouts below repaint it.
    if (next >= 0)
        FItems[size_t(next)]->FActive = true;
    if (FOwner) {
        // With the active tab gone the strip is laid out once to see where the last shown tab now
        // ends; if it ends inside the widget, say at x 250 in a strip 300 wide, the scroll goes
        // back to 0 and the strip is laid out again.
        if (wasActive) {
            // Back to the start when what is left ends inside the strip.
            FOwner->AlignTabs();
            const QList<QRect>& tabs = FOwner->FLayout.Tabs;
            int lastEnd = 0;
            for (const QRect& r : tabs)
                if (r.width() > 0)
                    lastEnd = r.x() + r.width();
            if (lastEnd < FOwner->width())
                FOwner->FOffset = 0;
        }
        FOwner->AlignTabs();
        // The new active tab is scrolled into view after the final layout.
        if (next >= 0)
            FOwner->EnsureVisible(FItems[size_t(next)].get());
    }
    return taken;
}

void TIDETabsCollection::Put(int index, std::unique_ptr<TIDETabItem> item)
{
    // An index below 0 inserts first; one past the end appends.
    index = std::clamp(index, 0, Count());
    item->FCollection = this;
    item->FActive = false;
    FItems.insert(FItems.begin() + index, std::move(item));
    if (FOwner)
        FOwner->AlignTabs();
}

// ---------------------------------------------------------------------------------------------
// TIDETabMimeData

TIDETabMimeData::TIDETabMimeData(TIDETab* source, TIDETabItem* tab) : Source(source), Tab(tab)
{
    // The format carries no bytes: a drop target reads Source and Tab from this object through
    // qobject_cast, so a tab can only be dropped within the same process.
    setData(MimeType(), QByteArray());
}

// ---------------------------------------------------------------------------------------------
// TIDETab

TIDETab::TIDETab(QWidget* parent) : QWidget(parent), FTabs(std::make_unique<TIDETabsCollection>(this))
{
    // paintEvent fills the whole widget itself, starting with PaintBackgroundArea, so the toolkit
    // need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking gives move events without a pressed button, which hover, hot tracking and hover
    // selection need.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FColors = DefaultColors(palette());
    resize(150, 23);
    // One timer serves both the repeating scroll buttons and the edge scrolling while a tab is
    // moved; RepeatTick tells the two apart.
    connect(&FRepeatTimer, &QTimer::timeout, this, &TIDETab::RepeatTick);
    AlignTabs();
}

TIDETab::~TIDETab()
{
    // Items ask their owner to relayout while they go; they must not find a half-gone strip.
    FTabs->FOwner = nullptr;
}

// Builds the colours from the palette; the button glyphs use the shadow colour darkened by 50 per
// channel.
TIDETabColors TIDETab::DefaultColors(const QPalette& palette)
{
    TIDETabColors c;
    const QColor shadow = palette.color(QPalette::Dark);
    c.Color = palette.color(QPalette::Button);
    c.SeparatorColor = shadow;
    c.TextColor = palette.color(QPalette::ButtonText);
    c.ActiveTabColor = Qt::white;
    c.ActiveTabTextColor = palette.color(QPalette::WindowText);
    c.ActiveTabHooverColor = palette.color(QPalette::Highlight);
    c.ActiveTabHooverTextColor = Qt::white;
    c.InativePenColor = shadow;
    c.ButtonColor = Shifted(shadow, -50);
    c.ButtonDisabledColor = shadow;
    c.HighlightActiveTabColor = palette.color(QPalette::Highlight);
    return c;
}

// Draws a padlock on a 16-unit grid scaled to the size asked for: at 32 pixels one unit is 2
// pixels.
QIcon TIDETab::ReadOnlyImage(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = size / 16.0;
    // The shackle, then the body over its feet.
    p.setPen(QPen(QColor(0x6b, 0x6b, 0x6b), 1.6 * u));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4.5 * u, 1.5 * u, 7 * u, 9 * u), 3.2 * u, 3.2 * u);
    p.setPen(QPen(QColor(0x8a, 0x62, 0x0c), 1 * u));
    p.setBrush(QColor(0xe8, 0xb3, 0x30));
    p.drawRoundedRect(QRectF(2.5 * u, 7 * u, 11 * u, 8 * u), 1.2 * u, 1.2 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x40, 0x08));
    p.drawEllipse(QPointF(8 * u, 10.5 * u), 1.2 * u, 1.2 * u);
    p.drawRect(QRectF(7.5 * u, 10.5 * u, 1 * u, 2.5 * u));
    p.end();
    return QIcon(pixmap);
}

void TIDETab::SetColors(const TIDETabColors& colors)
{
    FColors = colors;
    // Once set, colours no longer follow palette changes in changeEvent.
    FColorsSet = true;
    update();
}

TIDETabItem* TIDETab::ActiveTab() const
{
    // Returns the first active item; SetActive keeps at most one.
    for (int i = 0; i < FTabs->Count(); ++i)
        if (FTabs->Items(i)->FActive)
            return FTabs->Items(i);
    return nullptr;
}

void TIDETab::SetActiveTab(TIDETabItem* tab)
{
    // A tab of another collection is ignored; nullptr deactivates the current tab.
    if (tab && tab->FCollection != FTabs.get())
        return;
    if (tab) {
        tab->SetActive(true);
        EnsureVisible(tab);
    } else if (TIDETabItem* active = ActiveTab()) {
        active->SetActive(false);
    }
}

int TIDETab::TabIndex() const
{
    TIDETabItem* active = ActiveTab();
    return active ? FTabs->IndexOf(active) : -1;
}

void TIDETab::SetTabIndex(int index)
{
    SetActiveTab(FTabs->Items(index));
}

QFont TIDETab::TabFont(bool bold) const
{
    QFont f = font();
    f.setBold(bold);
    return f;
}

int TIDETab::CaptionWidth(const QString& caption, bool bold) const
{
    // Plain and bold captions are cached apart because their widths differ.
    QHash<QString, int>& widths = FCaptionWidths[bold ? 1 : 0];
    if (const auto it = widths.constFind(caption); it != widths.cend())
        return *it;
    // Captions come and go with documents; a cache that grew past any tab count starts over.
    if (widths.size() > 4096)
        widths.clear();
    const int width = QFontMetrics(TabFont(bold)).horizontalAdvance(caption);
    widths.insert(caption, width);
    return width;
}

bool TIDETab::IsBold(const TIDETabItem* tab) const
{
    // A caption is bold only when its tab is active, the strip itself is active and bold active
    // tabs are turned on.
    return tab->FActive && FActive && FBoldActiveTab;
}

int TIDETab::GlyphSize() const
{
    return GlyphSizeForDpi(logicalDpiX());
}

QString TIDETab::DisplayCaption(TIDETabItem* tab)
{
    if (!FUseShortCaption)
        return tab->FCaption;
    // The default short caption may be replaced by a slot connected to GetShortCaption, which
    // takes it by reference.
    QString caption = ShortCaption(tab->FCaption);
    Q_EMIT GetShortCaption(tab, caption);
    return caption;
}

TTabLayoutInput TIDETab::LayoutInput() const
{
    TTabLayoutInput in;
    in.Client = size();
    in.Offset = FOffset;
    in.ShowCloseButton = FShowCloseButton;
    in.ShowArrowButton = FShowArrowButton;
    in.ShowArrowButtons = FShowArrowButtons;
    in.ShrinkMode = FShrinkMode;
    in.MaxPageWidth = FMaxPageWidth;
    in.ButtonCell = ButtonCellSize(GlyphSize());
    in.Style = FStyle;
    // The widths measured are good for as long as the font stays.
    if (const QString key = font().key(); key != FCaptionFontKey) {
        FCaptionWidths[0].clear();
        FCaptionWidths[1].clear();
        FCaptionFontKey = key;
    }
    auto* self = const_cast<TIDETab*>(this); // short captions come from a signal
    for (int i = 0; i < FTabs->Count(); ++i) {
        TIDETabItem* tab = FTabs->Items(i);
        // Hidden tabs get width 0 so that widths stay at the same index as their items.
        if (!tab->FVisible) {
            in.TabWidths.append(0);
            continue;
        }
        TTabMeasure m;
        m.Bold = IsBold(tab);
        m.TextWidth = CaptionWidth(self->DisplayCaption(tab), m.Bold);
        // An image index outside FImages adds no width, matching PaintTab, which then draws no
        // image.
        if (FShowImages && tab->FImageIndex >= 0 && tab->FImageIndex < FImages.size())
            m.ImageWidth = FImageSize;
        if (!tab->FIcon.isNull())
            m.IconWidth = FImageSize + 4;
        // With FSelectedTextOnly only the active tab measures its caption.
        m.CaptionShown = !FSelectedTextOnly || tab->FActive;
        in.TabWidths.append(NaturalTabWidth(m, FStyle));
    }
    return in;
}

void TIDETab::AlignTabs()
{
    FLayout = LayoutTabs(LayoutInput());
    for (int i = 0; i < FTabs->Count(); ++i)
        FTabs->Items(i)->FRect = FLayout.Tabs.value(i);
    // A hovered button that the new layout disables, such as scroll right at the far end, stops
    // being highlighted.
    if (FHoverButton != tIDEbNone && !FLayout.IsEnabled(FHoverButton))
        FHoverButton = tIDEbNone;
    update();
}

void TIDETab::ItemChanged(TIDETabItem* item, bool relayout)
{
    if (relayout)
        AlignTabs();
    // Only an active tab whose change could move it, on an active strip, is scrolled into view.
    if (FActive && item->FActive && relayout)
        EnsureVisible(item);
    update();
}

void TIDETab::ItemRemoved(TIDETabItem* item)
{
    // Raw pointers to the leaving item are cleared so later events never touch it; a pending press
    // loses its change too.
    if (FHoverTab == item)
        FHoverTab = nullptr;
    if (FPressTab == item) {
        FPressTab = nullptr;
        FChangePending = false;
    }
    // Only the active tab is ever moved, so its removal ends the move.
    if (item->FActive && FMoving)
        EndMoving();
}

void TIDETab::SetOffset(int offset)
{
    if (offset == FOffset)
        return;
    FOffset = offset;
    AlignTabs();
}

TIDETabItem* TIDETab::HitTest(const QPoint& pos) const
{
    // A miss returns -1, which Items turns into nullptr.
    return FTabs->Items(TabHitTest(FLayout, pos));
}

TIDETabButtons TIDETab::ButtonsHitTest(const QPoint& pos) const
{
    // Shrink mode draws no buttons, so none can be hit.
    return FShrinkMode ? tIDEbNone : ::ButtonsHitTest(FLayout, pos);
}

void TIDETab::EnsureVisible(TIDETabItem* tab)
{
    if (!tab || tab->FCollection != FTabs.get())
        return;
    // The offset is computed from fresh layout input; SetOffset relayouts only when it changes.
    SetOffset(EnsureVisibleOffset(LayoutInput(), FTabs->IndexOf(tab)));
    EnsureNoTabHoover();
    update();
}

TIDETabItem* TIDETab::FindNextTab(TIDETabItem* curTab, bool goForward, bool checkVisible) const
{
    QList<bool> visible;
    for (int i = 0; i < FTabs->Count(); ++i)
        visible.append(FTabs->Items(i)->FVisible);
    // A null current tab gives IndexOf -1, which Home, End and the Ctrl+scroll buttons use to
    // reach the first or last visible tab.
    return FTabs->Items(::FindNextTab(visible, FTabs->IndexOf(curTab), goForward, checkVisible));
}

void TIDETab::SelectNextTab(bool goForward)
{
    TIDETabItem* next = FindNextTab(ActiveTab(), goForward, true);
    // Activation goes through TryActivate so a Changing slot may veto; Change follows only on
    // success.
    if (next && !next->FActive && TryActivate(next)) {
        EnsureVisible(next);
        Q_EMIT Change();
    }
}

TIDETabItem* TIDETab::SelectNextTab(TIDETabItem* leaving)
{
    QList<bool> visible;
    for (int i = 0; i < FTabs->Count(); ++i)
        visible.append(FTabs->Items(i)->FVisible);
    // Unlike the keyboard version, this one neither asks Changing nor emits Change.
    TIDETabItem* next = FTabs->Items(::SelectNextTab(visible, FTabs->IndexOf(leaving)));
    if (next)
        SetActiveTab(next);
    return next;
}

void TIDETab::EnsureNoTabHoover()
{
    if (FHoverTab) {
        FHoverTab = nullptr;
        update();
    }
}

bool TIDETab::TryActivate(TIDETabItem* tab)
{
    if (!tab || !tab->FEnabled)
        return false;
    if (tab->FActive)
        return true;
    bool allow = true;
    // A slot may veto by clearing allow, or may remove the tab, which the collection test after it
    // catches.
    Q_EMIT Changing(tab, allow);
    if (!allow || tab->FCollection != FTabs.get())
        return false;
    tab->SetActive(true);
    return true;
}

bool TIDETab::MoveTabFrom(TIDETab* source, TIDETabItem* tab, int index)
{
    if (!source || source == this || !tab)
        return false;
    const int from = source->FTabs->IndexOf(tab);
    if (from < 0)
        return false;
    // Take picks the source's next active tab and relayouts the source before the item arrives
    // here.
    auto item = source->FTabs->Take(from);
    // Any position outside 0..Count appends.
    if (index < 0 || index > FTabs->Count())
        index = FTabs->Count();
    FTabs->Put(index, std::move(item));
    SetActiveTab(tab);
    return true;
}

QString TIDETab::HintAt(const QPoint& pos)
{
    if (InButtonArea(FLayout, pos) && !FShrinkMode) {
        switch (ButtonsHitTest(pos)) {
        case tIDEbLeft: return QStringLiteral("Scroll Left");
        case tIDEbRight: return QStringLiteral("Scroll Right");
        case tIDEbArrow: return QStringLiteral("Documents");
        case tIDEbClose: return QStringLiteral("Close");
        case tIDEbNone: break;
        }
        return {};
    }
    TIDETabItem* tab = HitTest(pos);
    if (!tab)
        return {};
    // Without its own hint a tab shows its full caption; a GetHint slot may replace it by index.
    QString hint = tab->FHint.isEmpty() ? tab->FCaption : tab->FHint;
    Q_EMIT GetHint(FTabs->IndexOf(tab), hint);
    return hint;
}

// Properties ----------------------------------------------------------------------------------

void TIDETab::SetImages(const QList<QIcon>& images, int size)
{
    FImages = images;
    // A size of at least 1 keeps image widths and pixmaps valid.
    FImageSize = std::max(1, size);
    AlignTabs();
}

void TIDETab::SetShowImages(bool on) { FShowImages = on; AlignTabs(); }
void TIDETab::SetStyle(TTabstyle style) { FStyle = style; AlignTabs(); }
void TIDETab::SetTabPosition(TIDETabPosition position) { FTabPosition = position; update(); }
void TIDETab::SetActive(bool on) { FActive = on; AlignTabs(); }
void TIDETab::SetBoldActiveTab(bool on) { FBoldActiveTab = on; AlignTabs(); }
void TIDETab::SetSelectedTextOnly(bool on) { FSelectedTextOnly = on; AlignTabs(); }
void TIDETab::SetUseShortCaption(bool on) { FUseShortCaption = on; AlignTabs(); }
// The scroll goes back to the start when shrinking is switched either way.
void TIDETab::SetShrinkMode(bool on) { FShrinkMode = on; FOffset = 0; AlignTabs(); }
void TIDETab::SetMaxPageWidth(int width) { FMaxPageWidth = std::max(0, width); AlignTabs(); }
void TIDETab::SetShowCloseButton(bool on) { FShowCloseButton = on; AlignTabs(); }
void TIDETab::SetShowArrowButton(bool on) { FShowArrowButton = on; AlignTabs(); }
void TIDETab::SetShowArrowButtons(bool on) { FShowArrowButtons = on; AlignTabs(); }
void TIDETab::SetHighlightActiveTab(bool on) { FHighlightActiveTab = on; update(); }

void TIDETab::SetHotTrack(bool on)
{
    FHotTrack = on;
    if (!on)
        EnsureNoTabHoover();
}

void TIDETab::SetDragTabs(bool on)
{
    FDragTabs = on;
    setAcceptDrops(on);
}

QSize TIDETab::sizeHint() const
{
    // At least 23 pixels high, more with a taller font: a font 16 pixels high gives 26.
    return QSize(150, std::max(23, fontMetrics().height() + 10));
}

QSize TIDETab::minimumSizeHint() const
{
    // The width must hold the buttons and 8 more pixels.
    return QSize(ButtonsWidth(LayoutInput()) + 8, sizeHint().height());
}

// Mouse and keyboard --------------------------------------------------------------------------

void TIDETab::ScrollStep(TIDETabButtons direction, int steps)
{
    const int offset = ScrollOffset(LayoutInput(), direction, steps);
    if (offset == FOffset)
        return;
    // FScrolled tells the release handler that the press only scrolled, so no Change is emitted.
    FScrolled = true;
    SetOffset(offset);
}

void TIDETab::RepeatTick()
{
    // During a tab move each tick scrolls one step toward the side the pointer has reached,
    // whatever button was pressed.
    if (FMoving) {
        const TIDETabButtons direction = MoveScrollDirection(FLayout, size(), FLastMouse);
        if (direction != tIDEbNone)
            ScrollStep(direction, 1);
        return;
    }
    // A paused repeat resumes when the pointer returns over the pressed button.
    if (FRepeatPaused || (FRepeatDirection != tIDEbLeft && FRepeatDirection != tIDEbRight))
        return;
    ScrollStep(FRepeatDirection, 1);
}

void TIDETab::StopRepeat()
{
    FRepeatTimer.stop();
    FRepeatDirection = tIDEbNone;
    FRepeatPaused = false;
}

void TIDETab::EndMoving()
{
    if (!FMoving)
        return;
    FMoving = false;
    StopRepeat();
    unsetCursor();
}

void TIDETab::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    FLastMouse = pos;
    // Other buttons go to the base class, so the right button still reaches contextMenuEvent.
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!FShrinkMode && InButtonArea(FLayout, pos)) {
        FPressedButton = tIDEbNone;
        // A middle click in the button area does nothing, but still clears any pressed button.
        if (event->button() != Qt::LeftButton)
            return;
        const TIDETabButtons b = ButtonsHitTest(pos);
        if (b == tIDEbNone)
            return;
        // Ctrl with a scroll button scrolls to the first (left) or last (right) visible tab
        // without activating it.
        if ((event->modifiers() & Qt::ControlModifier) && (b == tIDEbLeft || b == tIDEbRight)) {
            EnsureVisible(FindNextTab(nullptr, b == tIDEbLeft, true));
            return;
        }
        if (FLayout.IsEnabled(b)) {
            FPressedButton = b;
            FScrolled = false;
            if (b == tIDEbLeft || b == tIDEbRight) {
                // The press scrolls two steps at once, then one per tick at the keyboard repeat
                // interval.
                ScrollStep(b, 2);
                FRepeatDirection = b;
                FRepeatPaused = false;
                FRepeatTimer.start(RepeatScrollInterval(KeyboardRepeatSpeed()));
            }
        }
        update();
        return;
    }
    TIDETabItem* tab = HitTest(pos);
    if (!tab || !tab->FEnabled)
        return;
    if (event->button() == Qt::MiddleButton) {
        Q_EMIT TabMiddleClick(tab);
        return;
    }
    FScrolled = false;
    // Pressing an inactive tab only activates it; no move starts, and the press is remembered for
    // the release.
    if (!tab->FActive) {
        if (TryActivate(tab)) {
            FPressTab = tab;
            FChangePending = true;
        }
        return;
    }
    FPressTab = tab;
    // Pressing the already active tab reports Change at once and then, if the strip and the tab's
    // active state survive the slots, starts moving it.
    if (!FHoverSelect && FMoveTabs) {
        QPointer<TIDETab> self(this);
        Q_EMIT Change();
        if (!self || !tab->FActive)
            return;
        FMoving = true;
        FMoveStart = pos;
        FRepeatDirection = tIDEbNone;
        FRepeatTimer.start(RepeatScrollInterval(KeyboardRepeatSpeed()));
        setCursor(Qt::DragMoveCursor);
    }
}

void TIDETab::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    FLastMouse = pos;
    if (FMoving) {
        // Leaving above or below ends the move; with drag enabled the tab may go to another strip
        // instead.
        if (pos.y() < 0 || pos.y() >= height()) {
            // Leaving above or below: the tab goes to another strip, or the move ends.
            if (FDragTabs) {
                StartDragOut();
            } else {
                EndMoving();
                Q_EMIT EndMoveTab();
            }
            return;
        }
        TIDETabItem* active = ActiveTab();
        const int from = FTabs->IndexOf(active);
        // MoveTabTarget works on the distance since the last event, because FMoveStart follows the
        // pointer after each step.
        const int to = MoveTabTarget(FLayout, from, FMoveStart, pos);
        if (to >= 0)
            FTabs->Move(from, to);
        FMoveStart = pos;
        return;
    }

    const bool inButtons = !FShrinkMode && InButtonArea(FLayout, pos);
    const TIDETabButtons under = inButtons ? ButtonsHitTest(pos) : tIDEbNone;
    const TIDETabButtons hover = under != tIDEbNone && FLayout.IsEnabled(under) ? under : tIDEbNone;
    if (hover != FHoverButton) {
        FHoverButton = hover;
        update();
    }
    // The repeat pauses while the pointer is off the pressed button.
    if (FRepeatDirection != tIDEbNone)
        FRepeatPaused = under != FPressedButton;

    if (FHotTrack || FHoverSelect) {
        TIDETabItem* tab = inButtons ? nullptr : HitTest(pos);
        // Hover selection stays off while the left button is held, so a drag never switches tabs.
        if (FHoverSelect && tab && !tab->FActive && !(event->buttons() & Qt::LeftButton)) {
            QPointer<TIDETab> self(this);
            if (TryActivate(tab))
                Q_EMIT Change();
            if (!self)
                return;
        }
        if (FHotTrack && tab != FHoverTab) {
            FHoverTab = tab;
            update();
        }
    }
}

void TIDETab::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    FLastMouse = pos;
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    QPointer<TIDETab> self(this);
    // Any pending change from the press is settled here, and a running move ends first.
    FChangePending = false;
    if (FMoving) {
        EndMoving();
        Q_EMIT EndMoveTab();
        if (!self)
            return;
    }
    StopRepeat();
    const bool inButtons = !FShrinkMode && InButtonArea(FLayout, pos);
    TIDETabItem* active = ActiveTab();
    // Releasing over the active tab scrolls it fully into view.
    if (!inButtons && active && active->FRect.contains(pos))
        EnsureVisible(active);

    const TIDETabButtons pressed = FPressedButton;
    FPressedButton = tIDEbNone;
    TIDETabItem* pressTab = FPressTab;
    FPressTab = nullptr;
    // A button counts as clicked only when released over the same button it was pressed on.
    if (pressed != tIDEbNone && ButtonsHitTest(pos) == pressed) {
        if (pressed == tIDEbClose)
            Q_EMIT Close();
        else if (pressed == tIDEbArrow)
            Q_EMIT ArrowDownClick();
        if (!self)
            return;
    }
    // A click that landed on a tab reports the (possibly new) active tab, unless it only scrolled.
    if (pressTab && !FScrolled && !inButtons)
        Q_EMIT Change();
    // A slot of Close, ArrowDownClick or Change may have deleted the strip.
    if (!self)
        return;
    FScrolled = false;
    unsetCursor();
    update();
}

void TIDETab::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QPointer<TIDETab> self(this);
    // A quick second click on a button still counts as a click on it.
    if (!FShrinkMode && InButtonArea(FLayout, pos))
        mousePressEvent(event);
    if (self && event->button() == Qt::LeftButton)
        Q_EMIT DblClick(pos);
}

void TIDETab::leaveEvent(QEvent* event)
{
    // Leaving clears the hover states and pauses any repeating scroll until the pointer comes
    // back.
    FHoverTab = nullptr;
    FHoverButton = tIDEbNone;
    if (FRepeatDirection != tIDEbNone)
        FRepeatPaused = true;
    if (FMoving) {
        // A tab moved past the side edge with the button still down is dragged out; otherwise the
        // move ends.
        if (FDragTabs && (QApplication::mouseButtons() & Qt::LeftButton)) {
            StartDragOut();
        } else {
            EndMoving();
            Q_EMIT EndMoveTab();
        }
    }
    update();
    QWidget::leaveEvent(event);
}

void TIDETab::StartDragOut()
{
    // The move and every press state end, and EndMoveTab is emitted, before the drag starts; exec
    // blocks until the drop, and the target strip does the transfer in dropEvent.
    TIDETabItem* tab = ActiveTab();
    EndMoving();
    FPressTab = nullptr;
    FChangePending = false;
    FPressedButton = tIDEbNone;
    QPointer<TIDETab> self(this);
    Q_EMIT EndMoveTab();
    if (!self || !tab)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(new TIDETabMimeData(this, tab));
    // The drag image is the tab's shown part, held at its centre.
    const QRect shown = tab->FRect & FLayout.TabArea;
    if (!shown.isEmpty()) {
        drag->setPixmap(grab(shown));
        drag->setHotSpot(QPoint(shown.width() / 2, shown.height() / 2));
    }
    drag->exec(Qt::MoveAction);
}

void TIDETab::contextMenuEvent(QContextMenuEvent* event)
{
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    // A keyboard request opens at the strip's corner for the active tab.
    const QPoint pos = byMouse ? event->pos() : QPoint(0, 0);
    TIDETabItem* tab = byMouse ? HitTest(pos) : ActiveTab();
    // A click off every tab, or outside the strip, is left to the parent.
    if (!tab || !rect().contains(pos)) {
        event->ignore();
        return;
    }
    QPointer<TIDETab> self(this);
    // The tab under the pointer is activated first; if Changing vetoes it, the event is consumed
    // without a menu.
    if (!tab->FActive) {
        if (!TryActivate(tab)) {
            event->accept();
            return;
        }
        Q_EMIT Change();
        if (!self)
            return;
    }
    bool handled = false;
    // A TabContextPopup slot may show its own menu and set handled; otherwise FTabPopupMenu is
    // shown if there is one.
    Q_EMIT TabContextPopup(tab, pos, handled);
    if (!self)
        return;
    if (handled) {
        event->accept();
    } else if (FTabPopupMenu) {
        FTabPopupMenu->popup(mapToGlobal(pos));
        event->accept();
    } else {
        event->ignore();
    }
}

void TIDETab::keyPressEvent(QKeyEvent* event)
{
    // Left and Right step through visible tabs; Home and End jump to the first and last; other
    // keys go to the base class.
    switch (event->key()) {
    case Qt::Key_Left:
        SelectNextTab(false);
        break;
    case Qt::Key_Right:
        SelectNextTab(true);
        break;
    case Qt::Key_Home:
    case Qt::Key_End: {
        TIDETabItem* tab = FindNextTab(nullptr, event->key() == Qt::Key_Home, true);
        if (tab && !tab->FActive && TryActivate(tab)) {
            EnsureVisible(tab);
            Q_EMIT Change();
        }
        break;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TIDETab::AcceptsDrag(const QMimeData* data) const
{
    const auto* tabData = qobject_cast<const TIDETabMimeData*>(data);
    // Only tab drags from another strip in this process, both with drag enabled and the tab still
    // in its source, are accepted.
    return tabData && tabData->Source && tabData->Source != this && FDragTabs && tabData->Source->FDragTabs
        && tabData->Source->FTabs->IndexOf(tabData->Tab) >= 0;
}

void TIDETab::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TIDETab::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TIDETab::dropEvent(QDropEvent* event)
{
    if (!AcceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    const auto* tabData = qobject_cast<const TIDETabMimeData*>(event->mimeData());
    TIDETab* source = tabData->Source;
    TIDETabItem* tab = tabData->Tab;
    // DropIndex turns the drop point into a position among this strip's tabs.
    const int index = DropIndex(FLayout, event->position().toPoint());
    event->acceptProposedAction();
    QPointer<TIDETab> self(this);
    bool handled = false;
    // A TabDragDrop slot may carry out the drop itself and set handled; otherwise the tab moves
    // here and becomes active.
    Q_EMIT TabDragDrop(source, tab, index, handled);
    if (!self || handled)
        return;
    if (MoveTabFrom(source, tab, index))
        Q_EMIT Change();
}

bool TIDETab::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = HintAt(help->pos());
        // An empty hint hides any tooltip shown, and the event is still consumed.
        if (hint.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The tooltip is tied to the button or the tab's visible part, so it hides when the
        // pointer leaves it.
        QRect area;
        if (const TIDETabButtons b = ButtonsHitTest(help->pos()); b != tIDEbNone)
            area = FLayout.Button(b);
        else if (TIDETabItem* tab = HitTest(help->pos()))
            area = tab->FRect & FLayout.TabArea;
        QToolTip::showText(help->globalPos(), hint, this, area);
        return true;
    }
    return QWidget::event(event);
}

void TIDETab::changeEvent(QEvent* event)
{
    // Colours follow the palette only until SetColors is called.
    if (event->type() == QEvent::PaletteChange && !FColorsSet)
        FColors = DefaultColors(palette());
    // Font and style changes alter caption widths, so the strip is laid out again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        AlignTabs();
    QWidget::changeEvent(event);
}

void TIDETab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The offset is adjusted for the new size before the layout, then the active tab is scrolled
    // into view.
    FOffset = ResizedOffset(LayoutInput());
    AlignTabs();
    if (TIDETabItem* active = ActiveTab())
        EnsureVisible(active);
}

// Painting ------------------------------------------------------------------------------------

void TIDETab::PaintBackgroundArea(QPainter& p, const QRect& area)
{
    bool handled = false;
    // A PaintBackground slot may fill the area itself; the bottom strip and its line are drawn
    // either way.
    Q_EMIT PaintBackground(&p, area, handled);
    if (!handled)
        p.fillRect(area, FColors.Color);
    const int h = height();
    p.fillRect(QRect(area.left(), h - BottomStrip, area.width(), BottomStrip), FColors.ActiveTabColor);
    const int y = h - BottomStrip - 1;
    p.setPen(FColors.SeparatorColor);
    TIDETabItem* active = ActiveTab();
    const QRect activeRect = active ? active->FRect & FLayout.TabArea : QRect();
    if (activeRect.isEmpty()) {
        p.drawLine(area.left(), y, area.right(), y);
        return;
    }
    // The line stops under the active tab, which opens into the strip below it.
    const int gapLeft = activeRect.left() + 1;
    const int gapRight = active->FRect.x() + active->FRect.width() - 2;
    if (area.left() < gapLeft)
        p.drawLine(area.left(), y, std::min(area.right(), gapLeft - 1), y);
    if (area.right() > gapRight)
        p.drawLine(std::max(area.left(), gapRight + 1), y, area.right(), y);
}

void TIDETab::PaintTab(QPainter& p, TIDETabItem* tab)
{
    const QRect r = tab->FRect;
    const int left = r.x();
    const int right = r.x() + r.width(); // exclusive
    const int h = height();
    const int lineY = h - BottomStrip - 1;
    const bool active = tab->FActive;
    const bool hover = !active && tab == FHoverTab && FHotTrack;
    const bool bold = IsBold(tab);

    if (active) {
        // The active tab is filled down to the bottom strip, covering the line so it joins the
        // strip below.
        p.fillRect(QRect(left, 3, r.width(), h - 1 - 3), FColors.ActiveTabColor);
        p.setPen(FColors.SeparatorColor);
        p.drawLine(left, 2, left, lineY);
        p.drawLine(left, 2, right - 1, 2);
        p.drawLine(right - 1, 2, right - 1, lineY);
        if (FHighlightActiveTab) {
            // The strip scales with the DPI and is at least 2 pixels: 96 DPI gives 2, 144 DPI
            // gives 3.
            const int strip = std::max(2, (2 * logicalDpiY() + 48) / 96);
            p.fillRect(QRect(left + 1, 2, r.width() - 2, strip), Or(FColors.HighlightActiveTabColor, palette().color(QPalette::Highlight)));
        }
    } else if (hover) {
        p.fillRect(QRect(left, 5, r.width(), lineY - 5), FColors.ActiveTabHooverColor);
        p.setPen(FColors.InativePenColor);
        p.drawRect(QRect(left, 4, r.width() - 1, lineY - 4));
    } else {
        const QColor fill = Or(tab->FColor, FColors.TabColor);
        if (fill.isValid())
            p.fillRect(QRect(left, 5, r.width(), lineY - 5), fill);
        // A short rule between two inactive tabs; the active tab has its own outline.
        TIDETabItem* next = FindNextTab(tab, true, true);
        const bool last = !next || next->Index() <= tab->Index();
        if (!last && !next->FActive) {
            p.setPen(FColors.SeparatorColor);
            p.drawLine(right - 1, 7, right - 1, lineY - 4);
        }
    }

    const bool imageShown = FShowImages && tab->FImageIndex >= 0 && tab->FImageIndex < FImages.size();
    if (imageShown) {
        const QPixmap image = FImages.at(tab->FImageIndex).pixmap(QSize(FImageSize, FImageSize), devicePixelRatioF());
        // Centred on the caption line, two pixels higher.
        const int y = 2 + (lineY - 1) / 2 - FImageSize / 2 - 2;
        p.drawPixmap(QRect(right - 3 - FImageSize, y, FImageSize, FImageSize), image);
    }

    // With FSelectedTextOnly inactive tabs show only their image.
    if (FSelectedTextOnly && !active)
        return;
    // The caption's start shifts with bold and activity: an active plain tab starts at left + 9,
    // an active bold or inactive plain one at left + 7.
    int x = left + 6 + (bold ? 0 : 2) + (active ? 1 : -1);
    if (!tab->FIcon.isNull()) {
        const int y = 2 + (lineY - 1) / 2 - FImageSize / 2;
        tab->FIcon.paint(&p, QRect(x, y, FImageSize, FImageSize), Qt::AlignCenter,
                         tab->FEnabled ? QIcon::Normal : QIcon::Disabled);
        x += FImageSize + 4;
    }
    // The caption stops before the image drawn at the right end.
    const int textRight = right - 1 - (imageShown ? FImageSize + 4 : 0);
    if (textRight <= x)
        return;
    QColor color = FColors.TextColor;
    if (!tab->FEnabled)
        color = FColors.ButtonDisabledColor;
    else if (active)
        color = FColors.ActiveTabTextColor;
    else if (hover)
        color = FColors.ActiveTabHooverTextColor;
    const QFont f = TabFont(bold);
    p.setFont(f);
    p.setPen(color);
    const QFontMetrics fm(f);
    QString text = DisplayCaption(tab);
    const int room = textRight - x;
    if (fm.horizontalAdvance(text) > room) {
        // Captions that look like paths lose their middle so both the start and the file name stay
        // readable; in shrink mode every caption loses its end.
        const bool path = !FShrinkMode && (text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char('/')));
        text = fm.elidedText(text, path ? Qt::ElideMiddle : Qt::ElideRight, room);
    }
    // Centred on the tab's body, which ends at the line above the bottom strip.
    p.drawText(QRect(x, 2, room, lineY - 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void TIDETab::PaintButtons(QPainter& p)
{
    const int glyph = GlyphSize();
    for (TIDETabButtons b : {tIDEbLeft, tIDEbRight, tIDEbArrow, tIDEbClose}) {
        const QRect cell = FLayout.Button(b);
        if (cell.isEmpty())
            continue;
        const bool scroll = b == tIDEbLeft || b == tIDEbRight;
        // The scroll buttons can have cells in the layout and still be hidden.
        if (scroll && !FLayout.ScrollButtonsShown)
            continue;
        const bool enabled = FLayout.IsEnabled(b);
        if (b == FPressedButton && enabled)
            p.fillRect(cell, Shifted(FColors.SeparatorColor, 15));
        else if (b == FHoverButton && enabled)
            p.fillRect(cell, FColors.ActiveTabHooverColor);
        const QColor color = enabled ? FColors.ButtonColor : FColors.ButtonDisabledColor;
        QRectF g(0, 0, glyph, glyph);
        g.moveCenter(QRectF(cell).center());
        if (b == tIDEbLeft)
            g.translate(-1, 0); // the left cell is two pixels narrower than the others
        // Glyphs are drawn on a 12-unit grid scaled to the glyph size.
        const qreal u = glyph / 12.0;
        const QPointF c = g.center();
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath path;
        switch (b) {
        case tIDEbLeft:
            path.moveTo(c + QPointF(1.5 * u, -4 * u));
            path.lineTo(c + QPointF(-2.5 * u, 0));
            path.lineTo(c + QPointF(1.5 * u, 4 * u));
            break;
        case tIDEbRight:
            path.moveTo(c + QPointF(-1.5 * u, -4 * u));
            path.lineTo(c + QPointF(2.5 * u, 0));
            path.lineTo(c + QPointF(-1.5 * u, 4 * u));
            break;
        case tIDEbArrow:
            path.moveTo(c + QPointF(-4 * u, -1.5 * u));
            path.lineTo(c + QPointF(4 * u, -1.5 * u));
            path.lineTo(c + QPointF(0, 2.5 * u));
            break;
        case tIDEbClose:
        case tIDEbNone:
            break;
        }
        if (b == tIDEbClose) {
            QPen pen(color, 1.6 * u, Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            const qreal d = 3.5 * u;
            p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
            p.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
        } else {
            path.closeSubpath();
            p.drawPath(path);
        }
        p.restore();
    }
}

void TIDETab::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintBackgroundArea(p, rect());
    p.save();
    p.setClipRect(FLayout.TabArea);
    // The active tab is held back and painted last, so its outline lies over its neighbours.
    TIDETabItem* active = nullptr;
    for (int i = 0; i < FTabs->Count(); ++i) {
        TIDETabItem* tab = FTabs->Items(i);
        if (tab->FActive) {
            active = tab;
            continue;
        }
        if (tab->FVisible && tab->FRect.intersects(FLayout.TabArea))
            PaintTab(p, tab);
    }
    if (active && active->FVisible && active->FRect.intersects(FLayout.TabArea))
        PaintTab(p, active);
    p.restore();
    // The buttons get their own background after the tabs, outside the tab area's clip, so no tab
    // shows under them.
    if (!FShrinkMode) {
        PaintBackgroundArea(p, FLayout.ButtonArea);
        PaintButtons(p);
    }
}
