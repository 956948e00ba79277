/*
 * Keeps the open editor frames in a tab strip above a stacked page widget, and turns user actions
 * on the strip into signals about frames. Each tab stores its frame's handle as data. FrameOf maps
 * a tab back to its frame by a linear search of FFrames, and FindData maps a frame to its tab.
 * FFrames follows the tab order, and SyncOrder rebuilds it after a drag. While Add, Remove and
 * SetCurrent change the strip, FSilent is set, so the Change handler does not report those
 * switches as the user's choice.
 */
#include "app/shell/document_area.h"

#include "app/shell/frm_editor.h"

#include "app/ui/ide_tab.h"

#include <QStackedWidget>
#include <QVBoxLayout>

TDocumentArea::TDocumentArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DocumentArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FTabs = new TIDETab(this);
    FTabs->setObjectName(QStringLiteral("MainTabBar"));
    FTabs->SetShowCloseButton(true);
    FTabs->SetShowArrowButton(true);
    FTabs->SetMoveTabs(true);
    FTabs->SetBoldActiveTab(true);
    // Hidden until Add shows it; Remove hides it again once FFrames is empty.
    FTabs->hide();
    FPages = new QStackedWidget(this);
    layout->addWidget(FTabs);
    layout->addWidget(FPages, 1);

    connect(FTabs, &TIDETab::Change, this, [this] {
        if (FSilent)
            return;
        if (TIDETabItem* tab = FTabs->ActiveTab())
            if (TFrmEditor* frame = FrameOf(tab))
                Q_EMIT FrameSelected(frame);
    });
    // The close button acts on the active tab, whereas a middle click passes its own tab, which
    // need not be the active one.
    connect(FTabs, &TIDETab::Close, this, [this] {
        if (TIDETabItem* tab = FTabs->ActiveTab())
            if (TFrmEditor* frame = FrameOf(tab))
                Q_EMIT CloseRequested(frame);
    });
    connect(FTabs, &TIDETab::TabMiddleClick, this, [this](TIDETabItem* tab) {
        if (TFrmEditor* frame = FrameOf(tab))
            Q_EMIT CloseRequested(frame);
    });
    // HitTest returns no tab for a point between or beyond the tabs, so only a double click there
    // is passed on; double clicks on a tab are dropped.
    connect(FTabs, &TIDETab::DblClick, this, [this](const QPoint& pos) {
        if (!FTabs->HitTest(pos))
            Q_EMIT EmptyAreaDoubleClicked();
    });
    connect(FTabs, &TIDETab::EndMoveTab, this, &TDocumentArea::SyncOrder);
}

TFrmEditor* TDocumentArea::FrameOf(const TIDETabItem* tab) const
{
    for (TFrmEditor* frame : FFrames)
        if (frame->Handle() == tab->Data())
            return frame;
    return nullptr;
}

// Example: after tabs A, B and C are dragged into C, A, B, FFrames becomes C, A, B. When some tab
// has no matching frame, the counts differ and the old order is kept.
void TDocumentArea::SyncOrder()
{
    // The strip owns the order after a drag; the frames follow it.
    QList<TFrmEditor*> ordered;
    for (int i = 0; i < FTabs->Tabs().Count(); ++i)
        if (TFrmEditor* frame = FrameOf(FTabs->Tabs().Items(i)))
            ordered << frame;
    if (ordered.size() == FFrames.size())
        FFrames = ordered;
}

int TDocumentArea::Count() const
{
    return int(FFrames.size());
}

TFrmEditor* TDocumentArea::Frame(int index) const
{
    // QList::value returns nullptr for an index outside 0..Count()-1 instead of failing.
    return FFrames.value(index, nullptr);
}

int TDocumentArea::IndexOf(const TFrmEditor* frame) const
{
    return int(FFrames.indexOf(const_cast<TFrmEditor*>(frame)));
}

TFrmEditor* TDocumentArea::Current() const
{
    // Read from the page stack, not from the tab strip; nullptr when no page is shown.
    return qobject_cast<TFrmEditor*>(FPages->currentWidget());
}

void TDocumentArea::Add(TFrmEditor* frame, const QString& caption, const QString& hint)
{
    FSilent = true;
    FFrames.append(frame);
    // QStackedWidget makes the first page added to an empty stack current, so the first frame
    // shows at once; later frames stay behind the current page until SetCurrent.
    FPages->addWidget(frame);
    TIDETabItem* tab = FTabs->Tabs().Add(caption);
    tab->SetData(int(frame->Handle()));
    tab->SetHint(hint);
    FTabs->setVisible(true);
    FSilent = false;
}

void TDocumentArea::Remove(TFrmEditor* frame)
{
    const int index = IndexOf(frame);
    if (index < 0)
        return;
    FSilent = true;
    FFrames.removeAt(index);
    if (TIDETabItem* tab = FTabs->Tabs().FindData(int(frame->Handle())))
        FTabs->Tabs().Delete(tab->Index());
    // removeWidget only takes the page out of the stack; the frame is not deleted.
    FPages->removeWidget(frame);
    FTabs->setVisible(!FFrames.isEmpty());
    FSilent = false;
}

void TDocumentArea::SetCurrent(TFrmEditor* frame)
{
    if (IndexOf(frame) < 0)
        return;
    FSilent = true;
    if (TIDETabItem* tab = FTabs->Tabs().FindData(int(frame->Handle()))) {
        FTabs->SetActiveTab(tab);
        FTabs->EnsureVisible(tab);
    }
    FPages->setCurrentWidget(frame);
    FSilent = false;
}

void TDocumentArea::SetCaption(TFrmEditor* frame, const QString& caption, const QString& hint)
{
    if (TIDETabItem* tab = FTabs->Tabs().FindData(int(frame->Handle()))) {
        if (tab->Caption() != caption)
            tab->SetCaption(caption);
        tab->SetHint(hint);
    }
}

QString TDocumentArea::Caption(const TFrmEditor* frame) const
{
    const TIDETabItem* tab = FTabs->Tabs().FindData(int(frame->Handle()));
    return tab ? tab->Caption() : QString();
}
