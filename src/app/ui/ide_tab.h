// The document tab strip: one row of owner-drawn tabs with scroll, document-list and close
// buttons at its right end. It keeps its tab items, lays them out, paints them, scrolls them,
// lets the user reorder them by dragging (and drag them to another strip), and reports
// clicks through signals. It knows nothing about documents: a tab carries an integer (the
// frame id) and a second payload for its owner. Only the top position is drawn, and every
// style paints as TsModernFlat (TsInverted, TsStacked and TsVS2002 keep their width rules).
#pragma once

#include "core/ui/tab_geometry.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class TIDETab;
class TIDETabsCollection;

enum TIDETabPosition { tIDEpTop, tIDEpBottom, tIDEpLeft, tIDEpRight };

// One tab. Items belong to a collection; their address stays the same while they are
// reordered or dragged into another strip, and they are freed when deleted from it.
class TIDETabItem
{
public:
    QString Caption() const { return FCaption; }
    // Re-runs the layout, brings the tab into view while the strip is Active, repaints.
    void SetCaption(const QString& caption);
    // Index into the strip's Images, -1 for none; drawn at the right end of the tab.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    // An icon drawn before the caption; a null icon takes no room.
    QIcon Icon() const { return FIcon; }
    void SetIcon(const QIcon& icon);
    // The hint shown over the tab when no GetHint handler gives another; empty: the caption.
    QString Hint() const { return FHint; }
    void SetHint(const QString& hint) { FHint = hint; }
    // The tab's place in client coordinates, set by the layout.
    QRect Rect() const { return FRect; }
    bool Active() const { return FActive; }
    // true clears the previously active tab first and makes this the strip's active tab;
    // no Change signal is sent.
    void SetActive(bool active);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    // An invisible tab takes no room, is not drawn or hit, and is skipped by tab cycling.
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    int Data() const { return FData; }
    void SetData(int data) { FData = data; }
    qintptr Tag() const { return FTag; }
    void SetTag(qintptr tag) { FTag = tag; }
    // Fill of the tab while it is inactive and not hovered; invalid for none.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    int Index() const;
    TIDETabsCollection* Collection() const { return FCollection; }

private:
    friend class TIDETabsCollection;
    friend class TIDETab;
    explicit TIDETabItem(TIDETabsCollection* collection) : FCollection(collection) {}
    void Changed(bool relayout);

    TIDETabsCollection* FCollection;
    QString FCaption;
    int FImageIndex = -1;
    QIcon FIcon;
    QString FHint;
    QRect FRect;
    bool FActive = false;
    bool FEnabled = true;
    bool FVisible = true;
    int FData = 0;
    qintptr FTag = 0;
    QColor FColor;
};

// The tabs of one strip, in display order.
class TIDETabsCollection
{
public:
    explicit TIDETabsCollection(TIDETab* owner) : FOwner(owner) {}
    TIDETab* Owner() const { return FOwner; }
    int Count() const { return int(FItems.size()); }
    // nullptr out of range.
    TIDETabItem* Items(int index) const;
    // Appends a tab; it does not become active.
    TIDETabItem* Add(const QString& caption, qintptr tag = 0);
    // Inserts a tab before `index` (clamped to the collection).
    TIDETabItem* Insert(int index, const QString& caption, qintptr tag = 0);
    // Deletes a tab. Deleting the active tab makes the visible tab before it active (the last
    // one when it was the first), or leaves no active tab when none is left; no Change signal.
    void Delete(int index);
    void Clear();
    int IndexOf(const TIDETabItem* item) const;
    // Takes the tab at `from` to `to`; the others shift.
    void Move(int from, int to);
    // The first tab carrying `data`, nullptr for none.
    TIDETabItem* FindData(int data) const;

private:
    friend class TIDETab;
    std::unique_ptr<TIDETabItem> Take(int index);
    void Put(int index, std::unique_ptr<TIDETabItem> item);

    TIDETab* FOwner;
    std::vector<std::unique_ptr<TIDETabItem>> FItems;
};

// The colours of a strip; invalid colours fall back to the palette where noted.
struct TIDETabColors
{
    QColor Color;                    // background [button face]
    QColor TabColor;                 // fill of inactive tabs [none]
    QColor SeparatorColor;           // the line above the bottom strip and the active outline [button shadow]
    QColor TextColor;                // captions of inactive tabs [button text]
    QColor ActiveTabColor;           // [white]
    QColor ActiveTabTextColor;       // [window text]
    QColor ActiveTabHooverColor;     // [highlight]
    QColor ActiveTabHooverTextColor; // [white]
    QColor InativePenColor;          // outline of a hovered tab [button shadow]
    QColor ButtonColor;              // glyphs [button shadow darkened by 50 per channel]
    QColor ButtonDisabledColor;      // disabled glyphs [button shadow]
    QColor HighlightActiveTabColor;  // the strip across the active tab's top [highlight]
};

// What a tab drag to another strip carries: the strip it comes from and the tab.
class TIDETabMimeData : public QMimeData
{
    Q_OBJECT
public:
    static QString MimeType() { return QStringLiteral("application/x-quillory-tab"); }
    TIDETabMimeData(TIDETab* source, TIDETabItem* tab);
    QPointer<TIDETab> Source;
    TIDETabItem* Tab;
};

class TIDETab : public QWidget
{
    Q_OBJECT
public:
    explicit TIDETab(QWidget* parent = nullptr);
    ~TIDETab() override;

    TIDETabsCollection& Tabs() { return *FTabs; }
    const TIDETabsCollection& Tabs() const { return *FTabs; }
    TIDETabItem* ActiveTab() const;
    // Makes a tab active (nullptr: none) without sending Change, and brings it into view.
    void SetActiveTab(TIDETabItem* tab);
    int TabIndex() const;
    void SetTabIndex(int index);

    // Operations.
    void AlignTabs();
    TIDETabItem* HitTest(const QPoint& pos) const;
    TIDETabButtons ButtonsHitTest(const QPoint& pos) const;
    void EnsureVisible(TIDETabItem* tab);
    TIDETabItem* FindNextTab(TIDETabItem* curTab, bool goForward, bool checkVisible) const;
    // Selects the next or previous visible tab, wrapping, as a click would (Changing, Change).
    void SelectNextTab(bool goForward);
    // Selects the tab that takes over from `leaving` (forward from the first tab, else
    // backward) without sending Change; returns it, nullptr when there is none.
    TIDETabItem* SelectNextTab(TIDETabItem* leaving);
    void EnsureNoTabHoover();
    // Moves `tab` of `source` into this strip before `index` (-1 or past the end: at the end)
    // and makes it active here; `source` passes its active mark on as a deletion would.
    // Returns false when the tab does not belong to `source` or source is this strip.
    bool MoveTabFrom(TIDETab* source, TIDETabItem* tab, int index);

    // The hint for a point: a button's name over the button area, else the tab's hint.
    QString HintAt(const QPoint& pos);
    int Offset() const { return FOffset; }
    const TTabLayout& Layout() const { return FLayout; }

    // Properties.
    QList<QIcon> Images() const { return FImages; }
    void SetImages(const QList<QIcon>& images, int size = 16);
    int ImageSize() const { return FImageSize; }
    bool ShowImages() const { return FShowImages; }
    void SetShowImages(bool on);
    TTabstyle Style() const { return FStyle; }
    void SetStyle(TTabstyle style);
    TIDETabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TIDETabPosition position);
    // While on, the active tab is drawn bold (with BoldActiveTab) and comes into view when its
    // caption changes.
    bool Active() const { return FActive; }
    void SetActive(bool on);
    bool BoldActiveTab() const { return FBoldActiveTab; }
    void SetBoldActiveTab(bool on);
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool on);
    bool HoverSelect() const { return FHoverSelect; }
    void SetHoverSelect(bool on) { FHoverSelect = on; }
    bool MoveTabs() const { return FMoveTabs; }
    void SetMoveTabs(bool on) { FMoveTabs = on; }
    bool DragTabs() const { return FDragTabs; }
    void SetDragTabs(bool on);
    bool SelectedTextOnly() const { return FSelectedTextOnly; }
    void SetSelectedTextOnly(bool on);
    bool UseShortCaption() const { return FUseShortCaption; }
    void SetUseShortCaption(bool on);
    bool ShrinkMode() const { return FShrinkMode; }
    void SetShrinkMode(bool on);
    int MaxPageWidth() const { return FMaxPageWidth; }
    void SetMaxPageWidth(int width);
    bool ShowCloseButton() const { return FShowCloseButton; }
    void SetShowCloseButton(bool on);
    bool ShowArrowButton() const { return FShowArrowButton; }
    void SetShowArrowButton(bool on);
    bool ShowArrowButtons() const { return FShowArrowButtons; }
    void SetShowArrowButtons(bool on);
    bool HighlightActiveTab() const { return FHighlightActiveTab; }
    void SetHighlightActiveTab(bool on);
    QMenu* TabPopupMenu() const { return FTabPopupMenu; }
    void SetTabPopupMenu(QMenu* menu) { FTabPopupMenu = menu; }
    TIDETabColors Colors() const { return FColors; }
    void SetColors(const TIDETabColors& colors);
    // The colours for the system palette, as a fresh strip has them.
    static TIDETabColors DefaultColors(const QPalette& palette);
    // A padlock of the given size, for the image list that marks read-only documents.
    static QIcon ReadOnlyImage(int size = 16);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The active tab changed through the mouse or the keyboard.
    void Change();
    // Sent before the mouse or the keyboard makes `newTab` active; clear allowChange to refuse.
    void Changing(TIDETabItem* newTab, bool& allowChange);
    // The close button was released over itself; applies to the active tab.
    void Close();
    // The document-list button was released over itself.
    void ArrowDownClick();
    void TabMiddleClick(TIDETabItem* tab);
    // A tab drag ended: released, taken off the strip, or handed to another strip.
    void EndMoveTab();
    // Asks for the hint of a tab; `hint` holds the tab's own hint or caption.
    void GetHint(int tabIndex, QString& hint);
    // A right-click on a tab (now active) or the menu key; set handled to keep the popup menu
    // from showing. mousePos is in client coordinates.
    void TabContextPopup(TIDETabItem* tab, const QPoint& mousePos, bool& handled);
    // Paints the background; set handled to keep the strip from filling it with its colour.
    void PaintBackground(QPainter* painter, const QRect& rect, bool& handled);
    // Asks for the short caption of a tab (UseShortCaption); `caption` holds the file-name part.
    void GetShortCaption(TIDETabItem* tab, QString& caption);
    // A double click in the client area.
    void DblClick(const QPoint& pos);
    // A tab of `source` is being dropped here before `index`; set handled to do the move
    // yourself (or not at all).
    void TabDragDrop(TIDETab* source, TIDETabItem* tab, int index, bool& handled);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TIDETabItem;
    friend class TIDETabsCollection;

    TTabLayoutInput LayoutInput() const;
    QString DisplayCaption(TIDETabItem* tab);
    bool IsBold(const TIDETabItem* tab) const;
    QFont TabFont(bool bold) const;
    // The width of a caption in the tab font, measured once per caption and font: with hundreds
    // of tabs every layout would otherwise shape every caption again.
    int CaptionWidth(const QString& caption, bool bold) const;
    int GlyphSize() const;
    void ItemChanged(TIDETabItem* item, bool relayout);
    void ItemRemoved(TIDETabItem* item);
    void SetOffset(int offset);
    bool TryActivate(TIDETabItem* tab);
    void ScrollStep(TIDETabButtons direction, int steps);
    void RepeatTick();
    void StopRepeat();
    void EndMoving();
    void StartDragOut();
    bool AcceptsDrag(const QMimeData* data) const;
    void PaintTab(QPainter& p, TIDETabItem* tab);
    void PaintButtons(QPainter& p);
    void PaintBackgroundArea(QPainter& p, const QRect& area);

    std::unique_ptr<TIDETabsCollection> FTabs;
    TTabLayout FLayout;
    int FOffset = 0;
    QList<QIcon> FImages;
    int FImageSize = 16;
    bool FShowImages = true;
    TTabstyle FStyle = TsModernFlat;
    TIDETabPosition FTabPosition = tIDEpTop;
    bool FActive = false;
    bool FBoldActiveTab = false;
    bool FHotTrack = false;
    bool FHoverSelect = false;
    bool FMoveTabs = false;
    bool FDragTabs = false;
    bool FSelectedTextOnly = false;
    bool FUseShortCaption = false;
    bool FShrinkMode = false;
    int FMaxPageWidth = 0;
    bool FShowCloseButton = true;
    bool FShowArrowButton = true;
    bool FShowArrowButtons = true;
    bool FHighlightActiveTab = false;
    QPointer<QMenu> FTabPopupMenu;
    TIDETabColors FColors;
    bool FColorsSet = false;

    // Mouse state.
    TIDETabItem* FHoverTab = nullptr;
    TIDETabItem* FPressTab = nullptr;  // the tab a left press landed on, until release
    TIDETabButtons FHoverButton = tIDEbNone;
    TIDETabButtons FPressedButton = tIDEbNone;
    bool FChangePending = false;       // a press activated a tab; Change follows on release
    bool FScrolled = false;            // scrolling ran since the press
    bool FMoving = false;
    QPoint FMoveStart;
    QPoint FLastMouse;
    QTimer FRepeatTimer;
    TIDETabButtons FRepeatDirection = tIDEbNone;
    bool FRepeatPaused = false;
    mutable QHash<QString, int> FCaptionWidths[2];
    mutable QString FCaptionFontKey;
};
