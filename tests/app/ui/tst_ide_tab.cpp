/*
 * Tests for TIDETab, a tab strip that lays out tabs and buttons (close, document list, scroll left
 * and right), activates tabs on mouse and keys, reorders and moves them by dragging, shows hints,
 * and paints the active tab. Each test gets a fresh window with two configured strips; most use
 * only the top one, and the drop tests use the bottom one as the target. Tests act through
 * simulated mouse, key, context-menu and drag-and-drop events, then check TabIndex, captions,
 * offsets and layout rectangles, and count signals with QSignalSpy to check which signals fire and
 * how often.
 */
#include "quill_app_test.h"
#include "app/ui/ide_tab.h"

#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

namespace {

// A window holding one or two strips configured as the main window configures its own.
class TTwoBars : public QWidget
{
public:
    // A 420x80 window with two 23-pixel-high strips, one at the top and one 40 pixels down, so one
    // bar can be dropped onto the other.
    TTwoBars()
    {
        resize(420, 80);
        Top = MakeBar(0);
        Bottom = MakeBar(40);
    }
    TIDETab* MakeBar(int y)
    {
        // The bar is a child of the window and is deleted with it.
        auto* bar = new TIDETab(this);
        bar->setGeometry(0, y, 420, 23);
        bar->SetStyle(TsModernFlat);
        bar->SetHotTrack(true);
        bar->SetMoveTabs(true);
        bar->SetBoldActiveTab(true);
        // Every bar gets the same style, hot tracking, movable tabs, bold active tab and active
        // state before any tab is added.
        bar->SetActive(true);
        return bar;
    }
    TIDETab* Top;
    TIDETab* Bottom;
};

// The captions in bar order, to compare orders after moves and deletes.
QStringList Captions(const TIDETab* bar)
{
    QStringList out;
    for (int i = 0; i < bar->Tabs().Count(); ++i)
        out << bar->Tabs().Items(i)->Caption();
    return out;
}

// Adds count tabs named from stem with a two-digit index and data 100 plus that index: the fourth
// tab is "file03.txt" with data 103.
void Fill(TIDETab* bar, int count, const QString& stem = QStringLiteral("file%1.txt"))
{
    for (int i = 0; i < count; ++i)
        bar->Tabs().Add(stem.arg(i, 2, 10, QLatin1Char('0')))->SetData(100 + i);
}

// The centre of the tab's current rectangle; the rectangle changes after scrolling or layout, so
// it is read right before use.
QPoint Centre(const TIDETabItem* tab) { return tab->Rect().center(); }

} // namespace

class TTestIdeTab : public QObject
{
    Q_OBJECT
private:
    // Rebuilt by init and destroyed by cleanup, so no test sees tabs, settings or connections left
    // by another.
    std::unique_ptr<TTwoBars> FWindow;
    // The top bar of the current window; it stays valid only until cleanup.
    TIDETab* FBar = nullptr;

private Q_SLOTS:
    void init()
    {
        FWindow = std::make_unique<TTwoBars>();
        FBar = FWindow->Top;
        FWindow->show();
        // Waiting for the window to be exposed gives the bars a real size, which their tab and
        // button rectangles depend on.
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    }
    void cleanup() { FWindow.reset(); }

    // Pressing already moves TabIndex to 2, but Change is only emitted when the button is
    // released.
    void ClickingAnInactiveTabChangesOnceOnRelease()
    {
        Fill(FBar, 4);
        FBar->SetTabIndex(0);
        QSignalSpy change(FBar, &TIDETab::Change);
        const QPoint at = Centre(FBar->Tabs().Items(2));
        QTest::mousePress(FBar, Qt::LeftButton, {}, at);
        QCOMPARE(FBar->TabIndex(), 2);
        QCOMPARE(change.size(), 0);
        QTest::mouseRelease(FBar, Qt::LeftButton, {}, at);
        QCOMPARE(change.size(), 1);
        QCOMPARE(FBar->ActiveTab()->Data(), 102);
    }

    void ChangingCanRefuseTheClick()
    {
        Fill(FBar, 3);
        FBar->SetTabIndex(0);
        QSignalSpy change(FBar, &TIDETab::Change);
        // The Changing handler sets allow to false, so the click must leave tab 0 active and emit
        // no Change.
        connect(FBar, &TIDETab::Changing, this, [](TIDETabItem*, bool& allow) { allow = false; });
        QTest::mouseClick(FBar, Qt::LeftButton, {}, Centre(FBar->Tabs().Items(1)));
        QCOMPARE(FBar->TabIndex(), 0);
        QCOMPARE(change.size(), 0);
    }

    // A middle click reports the tab under the mouse through TabMiddleClick and neither activates
    // it nor emits Change.
    void MiddleClickReportsOnlyTheTab()
    {
        Fill(FBar, 3);
        FBar->SetTabIndex(0);
        QSignalSpy change(FBar, &TIDETab::Change);
        QSignalSpy middle(FBar, &TIDETab::TabMiddleClick);
        QTest::mouseClick(FBar, Qt::MiddleButton, {}, Centre(FBar->Tabs().Items(2)));
        QCOMPARE(middle.size(), 1);
        QCOMPARE(middle.first().first().value<TIDETabItem*>(), FBar->Tabs().Items(2));
        QCOMPARE(change.size(), 0);
        QCOMPARE(FBar->TabIndex(), 0);
    }

    // Pressing the active tab 0 and moving over places 1 and 2 carries it along; on release the
    // order is 01, 02, 00, 03.
    void DraggingTheActiveTabTwoPlacesRightReorders()
    {
        Fill(FBar, 4); // equal captions, so the places do not move under the mouse
        FBar->SetTabIndex(0);
        QSignalSpy ended(FBar, &TIDETab::EndMoveTab);
        const QPoint places[] = {Centre(FBar->Tabs().Items(0)), Centre(FBar->Tabs().Items(1)),
                                 Centre(FBar->Tabs().Items(2))};
        QTest::mousePress(FBar, Qt::LeftButton, {}, places[0]);
        QTest::mouseMove(FBar, places[1]);
        QTest::mouseMove(FBar, places[2]);
        // The move ends only on release, so EndMoveTab has not fired yet while the button is down.
        QCOMPARE(ended.size(), 0);
        QTest::mouseRelease(FBar, Qt::LeftButton, {}, places[2]);
        QCOMPARE(Captions(FBar), (QStringList{"file01.txt", "file02.txt", "file00.txt", "file03.txt"}));
        QCOMPARE(FBar->TabIndex(), 2);
        // The moved tab stays active, now at index 2 but still carrying data 100.
        QCOMPARE(FBar->ActiveTab()->Data(), 100);
        QCOMPARE(ended.size(), 1);
    }

    void LeavingAboveEndsTheMove()
    {
        Fill(FBar, 4);
        FBar->SetTabIndex(0);
        QSignalSpy ended(FBar, &TIDETab::EndMoveTab);
        QTest::mousePress(FBar, Qt::LeftButton, {}, Centre(FBar->Tabs().Items(0)));
        QTest::mouseMove(FBar, Centre(FBar->Tabs().Items(1)));
        // Moving above the strip (y = -5) ends the move at once, with file00 left in place 1.
        QTest::mouseMove(FBar, QPoint(Centre(FBar->Tabs().Items(1)).x(), -5));
        QCOMPARE(ended.size(), 1);
        // After the move has ended, further motion and the release change nothing, and EndMoveTab
        // is not sent again.
        QTest::mouseMove(FBar, Centre(FBar->Tabs().Items(3)));
        QTest::mouseRelease(FBar, Qt::LeftButton, {}, Centre(FBar->Tabs().Items(3)));
        QCOMPARE(Captions(FBar), (QStringList{"file01.txt", "file00.txt", "file02.txt", "file03.txt"}));
        QCOMPARE(ended.size(), 1);
    }

    // Two presses that must not reorder: one on an inactive tab, and one on the then-active tab
    // with SetMoveTabs(false).
    void DraggingNeedsMoveTabsAndAnActiveTab()
    {
        Fill(FBar, 3);
        FBar->SetTabIndex(0);
        // Pressing an inactive tab only selects it: no move starts.
        QTest::mousePress(FBar, Qt::LeftButton, {}, Centre(FBar->Tabs().Items(1)));
        QTest::mouseMove(FBar, Centre(FBar->Tabs().Items(2)));
        QTest::mouseRelease(FBar, Qt::LeftButton, {}, Centre(FBar->Tabs().Items(2)));
        QCOMPARE(Captions(FBar), (QStringList{"file00.txt", "file01.txt", "file02.txt"}));
        FBar->SetMoveTabs(false);
        // Tab 1 became active on the first press, so this drag is of the active tab and only the
        // MoveTabs setting blocks it.
        QTest::mousePress(FBar, Qt::LeftButton, {}, Centre(FBar->Tabs().Items(1)));
        QTest::mouseMove(FBar, Centre(FBar->Tabs().Items(2)));
        QTest::mouseRelease(FBar, Qt::LeftButton, {}, Centre(FBar->Tabs().Items(2)));
        QCOMPARE(Captions(FBar), (QStringList{"file00.txt", "file01.txt", "file02.txt"}));
    }

    // Each row names a button, whether the release is over that button, and how many Close and
    // ArrowDownClick signals are expected.
    void ButtonClicks_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("releaseOnIt");
        QTest::addColumn<int>("closes");
        QTest::addColumn<int>("lists");
        QTest::newRow("close released over itself closes") << int(tIDEbClose) << true << 1 << 0;
        QTest::newRow("close released elsewhere does nothing") << int(tIDEbClose) << false << 0 << 0;
        QTest::newRow("list released over itself opens the list") << int(tIDEbArrow) << true << 0 << 1;
    }
    void ButtonClicks()
    {
        QFETCH(int, button);
        QFETCH(bool, releaseOnIt);
        QFETCH(int, closes);
        QFETCH(int, lists);
        Fill(FBar, 2);
        FBar->SetTabIndex(1);
        QSignalSpy close(FBar, &TIDETab::Close);
        QSignalSpy list(FBar, &TIDETab::ArrowDownClick);
        QSignalSpy change(FBar, &TIDETab::Change);
        // Button rectangles come from the bar's layout, so the test follows the layout instead of
        // fixed coordinates.
        const QPoint at = FBar->Layout().Button(TIDETabButtons(button)).center();
        QTest::mousePress(FBar, Qt::LeftButton, {}, at);
        // The other release point is the top-right pixel of the bar; a button fires only when
        // pressed and released over it.
        QTest::mouseRelease(FBar, Qt::LeftButton, {}, releaseOnIt ? at : QPoint(FBar->width() - 1, 1));
        QCOMPARE(close.size(), closes);
        QCOMPARE(list.size(), lists);
        // Clicking the buttons never changes the active tab.
        QCOMPARE(change.size(), 0);
    }

    void TheCloseButtonIsDisabledWithoutTabs()
    {
        QSignalSpy close(FBar, &TIDETab::Close);
        // The bar has no tabs here, so a click on the close button emits nothing.
        QTest::mouseClick(FBar, Qt::LeftButton, {}, FBar->Layout().Button(tIDEbClose).center());
        QCOMPARE(close.size(), 0);
    }

    void Hints_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("hint");
        QTest::newRow("over the close button") << int(tIDEbClose) << "Close";
        QTest::newRow("over the list button") << int(tIDEbArrow) << "Documents";
        QTest::newRow("over the left scroll button") << int(tIDEbLeft) << "Scroll Left";
        QTest::newRow("over the right scroll button") << int(tIDEbRight) << "Scroll Right";
    }
    void Hints()
    {
        QFETCH(int, button);
        QFETCH(QString, hint);
        // Thirty tabs overflow the 420-pixel strip, so the scroll buttons are shown.
        Fill(FBar, 30);
        FBar->SetTabIndex(15); // scrolled, so both scroll buttons are drawn
        QCOMPARE(FBar->HintAt(FBar->Layout().Button(TIDETabButtons(button)).center()), hint);
    }

    // A tab's hint comes from the GetHint handler when one is connected, otherwise from its own
    // hint, otherwise from its caption.
    void TabHintsComeFromTheHandlerOrTheCaption()
    {
        Fill(FBar, 2);
        const QPoint second = Centre(FBar->Tabs().Items(1));
        QCOMPARE(FBar->HintAt(second), QStringLiteral("file01.txt"));
        FBar->Tabs().Items(1)->SetHint(QStringLiteral("file01.txt\n/home/u"));
        QCOMPARE(FBar->HintAt(second), QStringLiteral("file01.txt\n/home/u"));
        connect(FBar, &TIDETab::GetHint, this, [](int index, QString& hint) {
            hint = QStringLiteral("hint of %1").arg(index);
        });
        QCOMPARE(FBar->HintAt(second), QStringLiteral("hint of 1"));
        // Two tabs do not reach the right end of the tab area, so a point there hits no tab and
        // gets no hint.
        QVERIFY(FBar->HintAt(QPoint(FBar->Layout().TabArea.right() - 2, 10)).isEmpty());
    }

    void ScrollButtons()
    {
        Fill(FBar, 30);
        FBar->SetTabIndex(0);
        QCOMPARE(FBar->Offset(), 0);
        QVERIFY(FBar->Layout().ScrollButtonsShown);
        const QPoint left = FBar->Layout().Button(tIDEbLeft).center();
        const QPoint right = FBar->Layout().Button(tIDEbRight).center();
        QSignalSpy change(FBar, &TIDETab::Change);
        // At offset 0 the left button does nothing.
        QTest::mouseClick(FBar, Qt::LeftButton, {}, left); // disabled at the start
        QCOMPARE(FBar->Offset(), 0);
        // One click on the right button scrolls by two TabScrollStep steps: two clicks give 4 *
        // TabScrollStep.
        QTest::mouseClick(FBar, Qt::LeftButton, {}, right); // a press scrolls two steps
        QCOMPARE(FBar->Offset(), 2 * TabScrollStep);
        QTest::mouseClick(FBar, Qt::LeftButton, {}, right);
        QCOMPARE(FBar->Offset(), 4 * TabScrollStep);
        // Ctrl jumps to the last tab, which then ends at the tab area's edge.
        QTest::mouseClick(FBar, Qt::LeftButton, Qt::ControlModifier, right);
        const TIDETabItem* last = FBar->Tabs().Items(29);
        QCOMPARE(last->Rect().x() + last->Rect().width(), FBar->Layout().TabArea.x() + FBar->Layout().TabArea.width());
        QVERIFY(!FBar->Layout().IsEnabled(tIDEbRight));
        // With the right button disabled, a further click leaves the last tab where it was.
        QTest::mouseClick(FBar, Qt::LeftButton, {}, right);
        QCOMPARE(last->Rect().x() + last->Rect().width(), FBar->Layout().TabArea.x() + FBar->Layout().TabArea.width());
        // Ctrl with the left button goes back to offset 0; scrolling never changes the active tab
        // or emits Change.
        QTest::mouseClick(FBar, Qt::LeftButton, Qt::ControlModifier, left);
        QCOMPARE(FBar->Offset(), 0);
        QCOMPARE(change.size(), 0);
        QCOMPARE(FBar->TabIndex(), 0);
    }

    // Hiding the list and scroll buttons frees three button cells and 3 pixels of spacing; with
    // 16-pixel cells the tab area grows by 51 pixels.
    void OnlyTheCloseButtonLeavesRoomForOneCell()
    {
        Fill(FBar, 2);
        const int wide = FBar->Layout().TabArea.width();
        FBar->SetShowArrowButton(false);
        FBar->SetShowArrowButtons(false);
        const int cell = FBar->Layout().Button(tIDEbClose).width();
        QCOMPARE(FBar->Layout().TabArea.width(), wide + 3 + 3 * cell);
        // The close button stays and still answers hit tests at its centre.
        QCOMPARE(FBar->ButtonsHitTest(FBar->Layout().Button(tIDEbClose).center()), tIDEbClose);
    }

    // Each row gives the tab count, the active tab to delete, and the data of the tab expected to
    // be active afterwards.
    void DeletingTheActiveTab_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("nextData"); // -1: no active tab
        QTest::newRow("activates its left neighbour") << 4 << 2 << 101;
        // Deleting the first tab of four activates the last, whose data is 103.
        QTest::newRow("the first hands over to the last") << 4 << 0 << 103;
        QTest::newRow("the only tab leaves none") << 1 << 0 << -1;
    }
    void DeletingTheActiveTab()
    {
        QFETCH(int, count);
        QFETCH(int, active);
        QFETCH(int, nextData);
        Fill(FBar, count);
        FBar->SetTabIndex(active);
        QSignalSpy change(FBar, &TIDETab::Change);
        FBar->Tabs().Delete(active);
        // -1 stands for no active tab, as in the last row.
        QCOMPARE(FBar->ActiveTab() ? FBar->ActiveTab()->Data() : -1, nextData);
        // Deleting through Tabs() changes the active tab without emitting Change.
        QCOMPARE(change.size(), 0);
    }

    void DeletingScrolledTabsReturnsToTheStart()
    {
        // With tab 11 of 12 active the strip is scrolled; deleting 11 down to 3 leaves three tabs
        // that fit, so the offset returns to 0.
        Fill(FBar, 12);
        FBar->SetTabIndex(11);
        QVERIFY(FBar->Offset() > 0);
        for (int i = 11; i >= 3; --i)
            FBar->Tabs().Delete(i);
        QCOMPARE(FBar->Offset(), 0);
        // Each deletion of the active tab activates its left neighbour, so tab 2 (data 102) is
        // active at the end.
        QCOMPARE(FBar->ActiveTab()->Data(), 102);
    }

    void DroppingATabOnTheOtherBar()
    {
        TIDETab* target = FWindow->Bottom;
        Fill(FBar, 3);
        Fill(target, 2, QStringLiteral("other%1.txt"));
        FBar->SetTabIndex(1);
        target->SetTabIndex(0);
        TIDETabItem* moving = FBar->ActiveTab();
        QSignalSpy change(target, &TIDETab::Change);
        int dropped = 0;
        // The handler checks that the drop names the source bar, the dragged tab and the target
        // index 1, and counts the calls; it leaves handled unchanged.
        connect(target, &TIDETab::TabDragDrop, this, [&](TIDETab* source, TIDETabItem* tab, int index, bool&) {
            QCOMPARE(source, FBar);
            QCOMPARE(tab, moving);
            QCOMPARE(index, 1);
            ++dropped;
        });

        const QPoint over = Centre(target->Tabs().Items(1));
        // Sends a drag-enter carrying the tab and checks whether the target accepts it; only an
        // accepted drag is followed by the drop.
        auto drop = [&](bool expectAccepted) {
            TIDETabMimeData data(FBar, moving);
            QDragEnterEvent enter(over, Qt::MoveAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QCOMPARE(enter.isAccepted(), expectAccepted);
            if (!expectAccepted)
                return;
            QDropEvent dropEvent(QPointF(over), Qt::MoveAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &dropEvent);
        };
        // A drag is accepted only when both the source and the target have SetDragTabs(true).
        drop(false); // neither bar takes part in dragging yet
        FBar->SetDragTabs(true);
        drop(false); // the target must take part too
        target->SetDragTabs(true);
        drop(true);

        QCOMPARE(dropped, 1);
        // The tab is inserted at the index it was dropped on, becomes active in the target and now
        // belongs to the target's collection.
        QCOMPARE(Captions(target), (QStringList{"other00.txt", "file01.txt", "other01.txt"}));
        QCOMPARE(target->ActiveTab(), moving);
        QCOMPARE(moving->Collection(), &target->Tabs());
        // The target emits Change once, for the newly active moved tab.
        QCOMPARE(change.size(), 1);
        QCOMPARE(Captions(FBar), (QStringList{"file00.txt", "file02.txt"}));
        // The source keeps file00 and file02, and its active tab becomes file00 with data 100.
        QCOMPARE(FBar->ActiveTab()->Data(), 100);
    }

    void AHandledDropLeavesTheTabsAlone()
    {
        TIDETab* target = FWindow->Bottom;
        Fill(FBar, 2);
        FBar->SetTabIndex(0);
        FBar->SetDragTabs(true);
        target->SetDragTabs(true);
        connect(target, &TIDETab::TabDragDrop, this,
                [](TIDETab*, TIDETabItem*, int index, bool& handled) { handled = index == 0; });
        TIDETabMimeData data(FBar, FBar->ActiveTab());
        // The drop goes straight to the target with no drag-enter, at a point where the empty
        // target gives index 0.
        QDropEvent dropEvent(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropEvent);
        // Because the drop was handled, neither bar's tabs changed.
        QCOMPARE(FBar->Tabs().Count(), 2);
        QCOMPARE(target->Tabs().Count(), 0);
    }

    void RightClickActivatesAndAsksBeforeTheMenu()
    {
        Fill(FBar, 3);
        FBar->SetTabIndex(0);
        QMenu menu;
        menu.addAction(QStringLiteral("Close"));
        FBar->SetTabPopupMenu(&menu);
        QList<int> asked;
        // The handler records which tab it was asked about and sets handled, so the bar must not
        // show its own popup menu.
        connect(FBar, &TIDETab::TabContextPopup, this, [&](TIDETabItem* tab, const QPoint&, bool& handled) {
            asked << tab->Index();
            handled = true;
        });
        const QPoint at = Centre(FBar->Tabs().Items(2));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, FBar->mapToGlobal(at));
        QApplication::sendEvent(FBar, &event);
        QCOMPARE(asked, QList<int>{2});
        // A right click on a tab activates it before TabContextPopup is emitted.
        QCOMPARE(FBar->TabIndex(), 2);
        QVERIFY(!menu.isVisible());

        // Off the tabs the event goes on to the parent.
        const QPoint empty(FBar->Layout().TabArea.right() - 2, 10);
        QContextMenuEvent outside(QContextMenuEvent::Mouse, empty, FBar->mapToGlobal(empty));
        QApplication::sendEvent(FBar, &outside);
        // Over an empty part of the strip the event is left unaccepted so it reaches the parent,
        // and the handler is not called.
        QVERIFY(!outside.isAccepted());
        QCOMPARE(asked.size(), 1);
    }

    void DoubleClickReportsThePointAndStartsNoMove()
    {
        Fill(FBar, 3);
        FBar->SetTabIndex(1);
        QSignalSpy dbl(FBar, &TIDETab::DblClick);
        QSignalSpy ended(FBar, &TIDETab::EndMoveTab);
        const QPoint at = Centre(FBar->Tabs().Items(1));
        QSignalSpy change(FBar, &TIDETab::Change);
        // mouseDClick sends only the double-click event, so the release a real double click would
        // end with is sent separately.
        QTest::mouseDClick(FBar, Qt::LeftButton, {}, at);
        QTest::mouseRelease(FBar, Qt::LeftButton, {}, at); // the release that ends a real double click
        QCOMPARE(dbl.size(), 1);
        // DblClick carries the point in the bar's coordinates where the double click happened.
        QCOMPARE(dbl.first().first().toPoint(), at);
        QTest::mouseMove(FBar, Centre(FBar->Tabs().Items(2)));
        // Moving after the double click must not drag the active tab.
        QCOMPARE(Captions(FBar), (QStringList{"file00.txt", "file01.txt", "file02.txt"}));
        QCOMPARE(change.size(), 0); // the second click of a pair only reports the double click
    }

    void KeysCycleThroughVisibleTabs()
    {
        Fill(FBar, 4);
        // Tab 1 is hidden, so the keys skip it.
        FBar->Tabs().Items(1)->SetVisible(false);
        FBar->SetTabIndex(0);
        QSignalSpy change(FBar, &TIDETab::Change);
        // Right from tab 0 skips hidden tab 1 and lands on 2; Left twice goes back to 0 and then
        // wraps to 3, which gives three Changes.
        QTest::keyClick(FBar, Qt::Key_Right);
        QCOMPARE(FBar->TabIndex(), 2);
        QTest::keyClick(FBar, Qt::Key_Left);
        QTest::keyClick(FBar, Qt::Key_Left);
        QCOMPARE(FBar->TabIndex(), 3);
        QCOMPARE(change.size(), 3);
        // A hidden tab gets an empty rectangle, so it can never be hit.
        QVERIFY(FBar->Tabs().Items(1)->Rect().isEmpty());
        // The left edge of tab 2 hits tab 2 itself, which shows the hidden tab 1 takes no room.
        QCOMPARE(FBar->HitTest(QPoint(FBar->Tabs().Items(2)->Rect().left(), 10)), FBar->Tabs().Items(2));
    }

    void ACaptionChangeKeepsTheActiveTabInView()
    {
        Fill(FBar, 30);
        // The last tab is active and the strip has scrolled to show it.
        FBar->SetTabIndex(29);
        const int offset = FBar->Offset();
        // A longer caption widens the active tab, so the offset grows to keep its right edge on
        // the tab area's right edge.
        FBar->Tabs().Items(29)->SetCaption(QStringLiteral("a much longer caption than before.txt*"));
        QVERIFY(FBar->Offset() > offset);
        const QRect r = FBar->Tabs().Items(29)->Rect();
        QCOMPARE(r.x() + r.width(), FBar->Layout().TabArea.x() + FBar->Layout().TabArea.width());
    }

    void ShortCaptionsAndTheirHandler()
    {
        // The caption is a backslash-separated path; with short captions on, the tab gets narrower
        // than with the full caption.
        FBar->Tabs().Add(QStringLiteral("src\\app\\main.cpp"));
        const int full = FBar->Tabs().Items(0)->Rect().width();
        FBar->SetUseShortCaption(true);
        const int shorter = FBar->Tabs().Items(0)->Rect().width();
        QVERIFY(shorter < full);
        // A GetShortCaption handler replaces the short caption; AlignTabs lays the tabs out again
        // so the one-letter caption gives a still narrower tab.
        connect(FBar, &TIDETab::GetShortCaption, this, [](TIDETabItem*, QString& caption) { caption = QStringLiteral("m"); });
        FBar->AlignTabs();
        QVERIFY(FBar->Tabs().Items(0)->Rect().width() < shorter);
    }

    void HoverSelectActivatesWithoutAClick()
    {
        Fill(FBar, 3);
        FBar->SetTabIndex(0);
        QSignalSpy change(FBar, &TIDETab::Change);
        // Without hover select, moving over a tab does not activate it.
        QTest::mouseMove(FBar, Centre(FBar->Tabs().Items(2)));
        QCOMPARE(FBar->TabIndex(), 0);
        FBar->SetHoverSelect(true);
        // With hover select, moving over tab 1 activates it and emits Change once.
        QTest::mouseMove(FBar, Centre(FBar->Tabs().Items(1)));
        QCOMPARE(FBar->TabIndex(), 1);
        QCOMPARE(change.size(), 1);
        // Over the buttons nothing is selected.
        QTest::mouseMove(FBar, FBar->Layout().Button(tIDEbClose).center());
        QCOMPARE(FBar->TabIndex(), 1);
    }

    void ResizingKeepsTheActiveTabInView()
    {
        Fill(FBar, 30);
        // With tab 12 of 30 active, the strip starts scrolled.
        FBar->SetTabIndex(12);
        QVERIFY(FBar->Offset() > 0);
        // A 4000-pixel bar fits all thirty tabs, so the offset returns to 0.
        FBar->resize(4000, FBar->height());
        QCOMPARE(FBar->Offset(), 0);
        // Narrowing the bar to 300 pixels scrolls again so that the active tab lies wholly inside
        // the tab area.
        FBar->resize(300, FBar->height());
        const QRect active = FBar->ActiveTab()->Rect();
        QVERIFY(active.left() >= FBar->Layout().TabArea.left());
        QVERIFY(active.right() <= FBar->Layout().TabArea.right());
    }

    void TheActiveTabIsPaintedOpenTowardsTheStrip()
    {
        Fill(FBar, 3);
        FBar->SetTabIndex(1);
        TIDETabColors colors = FBar->Colors();
        colors.Color = QColor(0x29, 0x39, 0x55);
        colors.ActiveTabColor = QColor(0xff, 0xff, 0xf0);
        colors.SeparatorColor = QColor(0x46, 0x5a, 0x7d);
        FBar->SetColors(colors);
        const QImage image = FBar->grab().toImage();
        const QRect active = FBar->Tabs().Items(1)->Rect();
        const QRect inactive = FBar->Tabs().Items(2)->Rect();
        // Four pixels above the bottom the active tab is filled with its own colour, while
        // inactive tabs show the separator line there.
        const int lineY = FBar->height() - 4;
        QCOMPARE(image.pixelColor(active.center().x(), lineY), colors.ActiveTabColor);
        QCOMPARE(image.pixelColor(inactive.center().x(), lineY), colors.SeparatorColor);
        // The bottom row under an inactive tab has the active tab colour, so the active tab looks
        // open towards the strip below it.
        QCOMPARE(image.pixelColor(inactive.center().x(), FBar->height() - 1), colors.ActiveTabColor);
        // Near the top, an inactive tab shows the bar colour.
        QCOMPARE(image.pixelColor(inactive.center().x(), 3), colors.Color);
        // The active tab's left edge is drawn as a separator.
        QCOMPARE(image.pixelColor(active.left(), 10), colors.SeparatorColor);
    }
};

QUILL_APP_TEST_MAIN(TTestIdeTab)
#include "tst_ide_tab.moc"
