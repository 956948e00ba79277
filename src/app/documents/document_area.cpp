/*
 * Lays out two document groups, main above split, in a vertical splitter; each group is a tab
 * strip above a page stack. Frames are matched to tabs by the frame handle stored as the tab's
 * data. Add, Remove, MoveToOtherGroup and SetCurrent update a group's frame list, its strip and
 * its pages together. While they do, FSilent is set, so strip Change signals caused by these edits
 * emit no FrameSelected. User actions on the strips become signals for the owner (select, close,
 * middle click, double click, list, context menu, move to the other group); the area itself closes
 * nothing and, on a drop, moves nothing. Area-wide indexes count the main frames first, then the
 * split frames.
 */
#include "app/documents/document_area.h"

#include "app/editor/editor_control.h"
#include "app/documents/frm_editor.h"

#include "app/ui/ide_tab.h"

#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

// Both groups start hidden: the main strip and the whole split holder are hidden until Add shows
// them.
TDocumentArea::TDocumentArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DocumentArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->setChildrenCollapsible(false);
    layout->addWidget(FSplitter);

    for (TDocGroup g : {dgMain, dgSplit}) {
        auto* holder = new QWidget(FSplitter);
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        TGroup& group = Group(g);
        group.Tabs = new TIDETab(holder);
        group.Tabs->setObjectName(g == dgMain ? QStringLiteral("Taskbar") : QStringLiteral("SplitTaskbar"));
        group.Pages = new QStackedWidget(holder);
        box->addWidget(group.Tabs);
        box->addWidget(group.Pages, 1);
        FSplitter->addWidget(holder);
        if (g == dgSplit)
            FSplitHolder = holder;
        SetUpGroup(g);
    }
    FTabs = FMain.Tabs;
    FSplitTabs = FSplit.Tabs;
    FTabs->hide();
    FSplitHolder->hide();
}

void TDocumentArea::SetUpGroup(TDocGroup g)
{
    TIDETab* tabs = Group(g).Tabs;
    tabs->SetStyle(TsModernFlat);
    tabs->SetShowCloseButton(true);
    tabs->SetShowArrowButton(true);
    tabs->SetHotTrack(true);
    tabs->SetMoveTabs(true);
    tabs->SetDragTabs(true);
    tabs->SetBoldActiveTab(true);
    tabs->SetActive(true);
    tabs->SetImages({TIDETab::ReadOnlyImage(12)}, 12);

    // Strip changes caused by this class's own edits are ignored through FSilent.
    connect(tabs, &TIDETab::Change, this, [this, g] {
        if (FSilent)
            return;
        if (TIDETabItem* tab = Group(g).Tabs->ActiveTab())
            if (TFrmEditor* frame = FrameOf(Group(g), tab))
                Q_EMIT FrameSelected(frame);
    });
    // Emits for the strip's active tab, resolved through this group's frames.
    connect(tabs, &TIDETab::Close, this, [this, g] {
        if (TIDETabItem* tab = Group(g).Tabs->ActiveTab())
            if (TFrmEditor* frame = FrameOf(Group(g), tab))
                Q_EMIT CloseRequested(frame);
    });
    connect(tabs, &TIDETab::TabMiddleClick, this, [this, g](TIDETabItem* tab) {
        if (TFrmEditor* frame = FrameOf(Group(g), tab))
            Q_EMIT MiddleClicked(frame);
    });
    // A double click on a tab emits TabDoubleClicked; one on the strip's empty area emits
    // EmptyAreaDoubleClicked.
    connect(tabs, &TIDETab::DblClick, this, [this, g](const QPoint& pos) {
        TIDETab* bar = Group(g).Tabs;
        // A double click on the strip's own buttons does nothing.
        if (bar->ButtonsHitTest(pos) != tIDEbNone || InButtonArea(bar->Layout(), pos))
            return;
        if (TIDETabItem* tab = bar->HitTest(pos)) {
            if (TFrmEditor* frame = FrameOf(Group(g), tab))
                Q_EMIT TabDoubleClicked(frame);
        } else {
            Q_EMIT EmptyAreaDoubleClicked();
        }
    });
    // The list is placed at the arrow button's bottom-left, or at the strip's bottom-right corner
    // when that button has no valid rectangle.
    connect(tabs, &TIDETab::ArrowDownClick, this, [this, g] {
        TIDETab* bar = Group(g).Tabs;
        const QRect button = bar->Layout().Button(tIDEbArrow);
        Q_EMIT ListRequested(g, bar->mapToGlobal(button.isValid() ? button.bottomLeft() : QPoint(bar->width(), bar->height())));
    });
    connect(tabs, &TIDETab::EndMoveTab, this, [this, g] { SyncOrder(Group(g)); });
    connect(tabs, &TIDETab::TabContextPopup, this,
            [this, g](TIDETabItem* tab, const QPoint& mousePos, bool& handled) {
                if (TFrmEditor* frame = FrameOf(Group(g), tab))
                    Q_EMIT TabContextMenu(frame, Group(g).Tabs->mapToGlobal(mousePos), handled);
            });
    // The dropped tab belongs to the source strip, so it is looked up among the other group's
    // frames. Drops from anywhere else are still marked handled and do nothing.
    connect(tabs, &TIDETab::TabDragDrop, this, [this, g](TIDETab* source, TIDETabItem* tab, int, bool& handled) {
        // Moving between the groups is the main window's business: the strip does not move
        // tabs by itself.
        handled = true;
        const TDocGroup other = g == dgMain ? dgSplit : dgMain;
        if (source != Group(other).Tabs)
            return;
        if (TFrmEditor* frame = FrameOf(Group(other), tab))
            Q_EMIT MoveRequested(frame);
    });
}

// Linear search by handle; a null tab, or a handle with no frame in this group, gives nullptr.
TFrmEditor* TDocumentArea::FrameOf(const TGroup& group, const TIDETabItem* tab) const
{
    if (!tab)
        return nullptr;
    for (TFrmEditor* frame : group.Frames)
        if (frame->Handle() == tab->Data())
            return frame;
    return nullptr;
}

void TDocumentArea::SyncOrder(TGroup& group)
{
    // The strip owns the order after a drag; the frames follow it.
    QList<TFrmEditor*> ordered;
    // The frame list is replaced only when every tab maps to a frame and the counts agree;
    // otherwise the previous order stays.
    for (int i = 0; i < group.Tabs->Tabs().Count(); ++i)
        if (TFrmEditor* frame = FrameOf(group, group.Tabs->Tabs().Items(i)))
            ordered << frame;
    if (ordered.size() == group.Frames.size())
        group.Frames = ordered;
}

int TDocumentArea::Count() const
{
    return int(FMain.Frames.size() + FSplit.Frames.size());
}

// Example: with 3 main and 2 split frames, index 2 is main[2], index 4 is split[1], and index 5 or
// -1 gives nullptr.
TFrmEditor* TDocumentArea::Frame(int index) const
{
    if (index < 0)
        return nullptr;
    if (index < FMain.Frames.size())
        return FMain.Frames.at(index);
    return FSplit.Frames.value(index - FMain.Frames.size(), nullptr);
}

// Uses the same numbering as Frame; returns -1 when the frame is in neither group.
int TDocumentArea::IndexOf(const TFrmEditor* frame) const
{
    const qsizetype main = FMain.Frames.indexOf(const_cast<TFrmEditor*>(frame));
    if (main >= 0)
        return int(main);
    const qsizetype split = FSplit.Frames.indexOf(const_cast<TFrmEditor*>(frame));
    return split >= 0 ? int(FMain.Frames.size() + split) : -1;
}

// Prefers the current group's active frame and falls back to the other group's, so a group with no
// active tab does not leave this null.
TFrmEditor* TDocumentArea::Current() const
{
    if (TFrmEditor* frame = GroupCurrent(FCurrentGroup))
        return frame;
    return GroupCurrent(FCurrentGroup == dgMain ? dgSplit : dgMain);
}

int TDocumentArea::GroupCount(TDocGroup group) const
{
    return int(Group(group).Frames.size());
}

TFrmEditor* TDocumentArea::GroupFrame(TDocGroup group, int index) const
{
    return Group(group).Frames.value(index, nullptr);
}

// Any frame not in the split list counts as main, including unknown ones; callers then check the
// index before acting.
TDocGroup TDocumentArea::GroupOf(const TFrmEditor* frame) const
{
    return FSplit.Frames.contains(const_cast<TFrmEditor*>(frame)) ? dgSplit : dgMain;
}

TFrmEditor* TDocumentArea::GroupCurrent(TDocGroup group) const
{
    return FrameOf(Group(group), Group(group).Tabs->ActiveTab());
}

bool TDocumentArea::SplitVisible() const
{
    return !FSplitHolder->isHidden();
}

// Showing divides the splitter height evenly, at least 1 pixel each (600 px gives 300 and 300).
// Hiding makes main the current group.
void TDocumentArea::ShowSplit(bool show)
{
    if (show == SplitVisible())
        return;
    FSplitHolder->setVisible(show);
    if (show) {
        const int half = std::max(1, FSplitter->height() / 2);
        FSplitter->setSizes({half, half});
    } else {
        FCurrentGroup = dgMain;
    }
}

// The new frame is appended at the end but not activated; SetCurrent does that. The handle is
// stored as an int tab data value.
void TDocumentArea::Add(TFrmEditor* frame, const QString& caption, const QString& hint, TDocGroup g)
{
    FSilent = true;
    TGroup& group = Group(g);
    group.Frames.append(frame);
    group.Pages->addWidget(frame);
    TIDETabItem* tab = group.Tabs->Tabs().Add(caption);
    tab->SetData(int(frame->Handle()));
    tab->SetHint(hint);
    group.Tabs->setVisible(true);
    if (g == dgSplit)
        ShowSplit(true);
    FSilent = false;
}

// Frames that are not in the area are ignored. The main strip hides when main is empty, and the
// split area hides when split is empty.
void TDocumentArea::Remove(TFrmEditor* frame)
{
    const TDocGroup g = GroupOf(frame);
    TGroup& group = Group(g);
    const qsizetype index = group.Frames.indexOf(frame);
    if (index < 0)
        return;
    FSilent = true;
    group.Frames.removeAt(index);
    if (TIDETabItem* tab = group.Tabs->Tabs().FindData(int(frame->Handle())))
        group.Tabs->Tabs().Delete(tab->Index());
    group.Pages->removeWidget(frame);
    // The page stack follows the strip's new selection.
    if (TFrmEditor* next = GroupCurrent(g))
        group.Pages->setCurrentWidget(next);
    FTabs->setVisible(!FMain.Frames.isEmpty());
    if (FSplit.Frames.isEmpty())
        ShowSplit(false);
    FSilent = false;
}

// Carries the caption, hint, image index and first visible paragraph across the move. The first
// visible paragraph is read before the frame leaves its group and set again once the frame is
// shown in the new one.
void TDocumentArea::MoveToOtherGroup(TFrmEditor* frame)
{
    const TDocGroup from = GroupOf(frame);
    if (!Group(from).Frames.contains(frame))
        return;
    const TDocGroup to = from == dgMain ? dgSplit : dgMain;
    const QString caption = Caption(frame);
    QString hint;
    int image = -1;
    if (TIDETabItem* tab = Group(from).Tabs->Tabs().FindData(int(frame->Handle()))) {
        hint = tab->Hint();
        image = tab->ImageIndex();
    }
    const int firstLine = frame->Editor()->FirstVisibleParagraph();
    FSilent = true;
    // The old group selects the tab before the removed one, or the first.
    TGroup& old = Group(from);
    const qsizetype index = old.Frames.indexOf(frame);
    old.Frames.removeAt(index);
    if (TIDETabItem* tab = old.Tabs->Tabs().FindData(int(frame->Handle())))
        old.Tabs->Tabs().Delete(tab->Index());
    old.Pages->removeWidget(frame);
    if (!old.Frames.isEmpty()) {
        // Example: removing index 2 selects the remaining frame at index 1; removing index 0
        // selects the new first frame.
        TFrmEditor* next = old.Frames.at(std::max<qsizetype>(0, index - 1));
        if (TIDETabItem* tab = old.Tabs->Tabs().FindData(int(next->Handle())))
            old.Tabs->SetActiveTab(tab);
        old.Pages->setCurrentWidget(next);
    }
    // Cleared before Add, because Add sets and clears FSilent itself.
    FSilent = false;
    Add(frame, caption, hint, to);
    if (TIDETabItem* tab = Group(to).Tabs->Tabs().FindData(int(frame->Handle())))
        tab->SetImageIndex(image);
    FTabs->setVisible(!FMain.Frames.isEmpty());
    if (FSplit.Frames.isEmpty())
        ShowSplit(false);
    SetCurrent(frame);
    frame->show();
    frame->Editor()->SetFirstVisibleParagraph(firstLine);
}

// Frames not in the area are ignored. The active tab of the frame's group is highlighted, and the
// other group's highlight is cleared only while the split area is visible.
void TDocumentArea::SetCurrent(TFrmEditor* frame)
{
    if (IndexOf(frame) < 0)
        return;
    FSilent = true;
    const TDocGroup g = GroupOf(frame);
    TGroup& group = Group(g);
    if (TIDETabItem* tab = group.Tabs->Tabs().FindData(int(frame->Handle()))) {
        group.Tabs->SetActiveTab(tab);
        group.Tabs->EnsureVisible(tab);
    }
    group.Pages->setCurrentWidget(frame);
    FCurrentGroup = g;
    group.Tabs->SetHighlightActiveTab(true);
    if (SplitVisible())
        Group(g == dgMain ? dgSplit : dgMain).Tabs->SetHighlightActiveTab(false);
    FSilent = false;
}

// The caption is set only when it differs; the hint is always set.
void TDocumentArea::SetCaption(TFrmEditor* frame, const QString& caption, const QString& hint)
{
    if (TIDETabItem* tab = Group(GroupOf(frame)).Tabs->Tabs().FindData(int(frame->Handle()))) {
        if (tab->Caption() != caption)
            tab->SetCaption(caption);
        tab->SetHint(hint);
    }
}

QString TDocumentArea::Caption(const TFrmEditor* frame) const
{
    const TIDETabItem* tab = Group(GroupOf(frame)).Tabs->Tabs().FindData(int(frame->Handle()));
    return tab ? tab->Caption() : QString();
}

// Image 0 is the read-only image set in SetUpGroup and -1 means none; the index is written only
// when it changes.
void TDocumentArea::SetReadOnlyImage(TFrmEditor* frame, bool readOnly)
{
    if (TIDETabItem* tab = Group(GroupOf(frame)).Tabs->Tabs().FindData(int(frame->Handle())))
        if (tab->ImageIndex() != (readOnly ? 0 : -1))
            tab->SetImageIndex(readOnly ? 0 : -1);
}
