// The main window's document area: two document groups, each a tab strip over a stack of
// editor frames. The main group is always there; the split group below it shows only while
// it holds documents.
#pragma once

#include <QList>
#include <QWidget>

class QSplitter;
class QStackedWidget;
class TIDETab;
class TIDETabItem;
class TFrmEditor;

enum TDocGroup { dgMain, dgSplit };

class TDocumentArea : public QWidget
{
    Q_OBJECT
public:
    explicit TDocumentArea(QWidget* parent = nullptr);

    // Every document: the main group's in tab order, then the split group's.
    int Count() const;
    TFrmEditor* Frame(int index) const;
    int IndexOf(const TFrmEditor* frame) const;
    // The frame shown by the group that holds the current document.
    TFrmEditor* Current() const;

    // One group's documents in tab order.
    int GroupCount(TDocGroup group) const;
    TFrmEditor* GroupFrame(TDocGroup group, int index) const;
    // The group of a frame; dgMain for a frame that is not here.
    TDocGroup GroupOf(const TFrmEditor* frame) const;
    // The frame of the group's selected tab, nullptr for none.
    TFrmEditor* GroupCurrent(TDocGroup group) const;
    bool SplitVisible() const;

    // Adds a tab and a page for the frame to a group; the tab carries the frame's handle.
    void Add(TFrmEditor* frame, const QString& caption, const QString& hint, TDocGroup group = dgMain);
    // Takes the frame's tab and page away (hiding the split group when it empties); the frame
    // itself is the caller's.
    void Remove(TFrmEditor* frame);
    // Moves a frame to a new tab at the end of the other group and selects it there; the
    // split group shows (half the area's height) or hides as needed. The old group selects
    // the tab before the removed one (or the first).
    void MoveToOtherGroup(TFrmEditor* frame);
    // Selects the frame's tab and page; its strip gets the active highlight, the other
    // strip loses it.
    void SetCurrent(TFrmEditor* frame);
    void SetCaption(TFrmEditor* frame, const QString& caption, const QString& hint);
    QString Caption(const TFrmEditor* frame) const;
    // The read-only image on a frame's tab (image 0) or none.
    void SetReadOnlyImage(TFrmEditor* frame, bool readOnly);

    // The tab strips: Taskbar above the main group, SplitTaskbar above the split group.
    TIDETab* TabBar(TDocGroup group = dgMain) const { return group == dgMain ? FTabs : FSplitTabs; }

Q_SIGNALS:
    // The user chose a tab.
    void FrameSelected(TFrmEditor* frame);
    void CloseRequested(TFrmEditor* frame);
    void MiddleClicked(TFrmEditor* frame);
    void EmptyAreaDoubleClicked();
    void TabDoubleClicked(TFrmEditor* frame);
    // The list button of a strip was released.
    void ListRequested(TDocGroup group, const QPoint& globalPos);
    // A tab was dragged onto the other group's strip.
    void MoveRequested(TFrmEditor* frame);
    // A right-click on a tab (now selected); set handled when a menu was shown.
    void TabContextMenu(TFrmEditor* frame, const QPoint& globalPos, bool& handled);

private:
    struct TGroup
    {
        TIDETab* Tabs = nullptr;
        QStackedWidget* Pages = nullptr;
        QList<TFrmEditor*> Frames; // in tab order
    };
    TGroup& Group(TDocGroup group) { return group == dgMain ? FMain : FSplit; }
    const TGroup& Group(TDocGroup group) const { return group == dgMain ? FMain : FSplit; }
    void SetUpGroup(TDocGroup group);
    TFrmEditor* FrameOf(const TGroup& group, const TIDETabItem* tab) const;
    void SyncOrder(TGroup& group);
    void ShowSplit(bool show);

    TGroup FMain;
    TGroup FSplit;
    TIDETab* FTabs = nullptr;
    TIDETab* FSplitTabs = nullptr;
    QSplitter* FSplitter = nullptr;
    QWidget* FSplitHolder = nullptr;
    TDocGroup FCurrentGroup = dgMain;
    bool FSilent = false;
};
