/*
 * Checks the main window's status bar through a real TMainStatus placed on a shown window: the
 * default panels and their layout, the customize menu that rewrites the status item list, kept
 * messages against selection texts, panel hints, the progress panel that takes over the bar, the
 * single progress window, and Escape ending a long operation. Before each test, init builds a
 * fresh window and status object, and cleanup drops the window. No panel text or item choice made
 * in one test is seen by the next. Panels are addressed by their sp constants throughout, both on
 * the bar and in the menu.
 */
#include "quill_app_test.h"
#include "app/shell/main_status.h"
#include "app/ui/long_operation.h"
#include "app/ui/progress_display.h"
#include "app/ui/vm_status_bar.h"
#include "core/shell/status_texts.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>

class TTestStatusBar : public QObject
{
    Q_OBJECT
private:
    // Owned by the test and reset in cleanup, so each test starts from a window that has never
    // been shown before.
    std::unique_ptr<QMainWindow> FWindow;
    // Created by init with the window as its argument and never deleted here; init replaces it
    // before each test.
    TMainStatus* FStatus = nullptr;

    // Collects the visible panel indexes as decimal strings in panel order, so a test can join
    // them with commas and compare the result against a list such as "0,1,2".
    QStringList VisiblePanels() const
    {
        QStringList shown;
        for (int i = 0; i < spCount; ++i)
            if (FStatus->Bar()->Panel(i).Visible)
                shown << QString::number(i);
        return shown;
    }

private Q_SLOTS:
    void init()
    {
        FWindow = std::make_unique<QMainWindow>();
        FWindow->resize(1000, 400);
        FStatus = new TMainStatus(FWindow.get());
        FWindow->show();
        // Panel rectangles, hit tests and the active window only mean something once the window is
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    }
    void cleanup() { FWindow.reset(); }

    void DefaultPanelsAndTheirPlaces()
    {
        // "Modified" stays hidden while the document is not modified.
        QCOMPARE(VisiblePanels().join(QLatin1Char(',')), QStringLiteral("0,1,2,5,7,8,9,10,11,12,13"));
        // Text is set only while a document is open, the state in which the Modified panel is
        // expected to appear once it has text.
        FStatus->SetDocumentOpen(true);
        FStatus->SetPanelText(spModified, QStringLiteral("Modified"));
        QVERIFY(FStatus->Bar()->Panel(spModified).Visible);
        FStatus->SetPanelText(spPosition, QStringLiteral("Ln    1    Col    1    Ch    1"));
        // Panels sit left to right without overlapping, inside the bar.
        int lastRight = -1;
        for (int i = 0; i < spCount; ++i) {
            const QRect r = FStatus->Bar()->PanelRect(i);
            // A panel with a null rectangle takes no part in the ordering check.
            if (r.isNull())
                continue;
            // The strict comparison means two neighbouring panels may not share even one pixel
            // column, and a failure reports the offending panel's index.
            QVERIFY2(r.left() > lastRight, qPrintable(QString::number(i)));
            lastRight = r.right();
        }
        QVERIFY(lastRight < FStatus->Bar()->width());
        // The hit test must map the middle of the Position panel back to that same panel's index.
        QCOMPARE(FStatus->Bar()->PanelAt(FStatus->Bar()->PanelRect(spPosition).center()), int(spPosition));
    }

    void CustomizeMenuRewritesStatusItems()
    {
        // Counts the change signals, one being expected for each toggled entry.
        QSignalSpy changed(FStatus, &TMainStatus::StatusItemsChanged);
        QMenu* menu = FStatus->CustomizeMenu();
        QList<QAction*> entries;
        // Only the checkable actions are panel entries, and they come in panel order, so an sp
        // constant indexes them directly; the reset action is the last action but is not among
        // them.
        for (QAction* a : menu->actions())
            if (a->isCheckable())
                entries << a;
        QCOMPARE(entries.size(), 16);
        // The first panel's entry is disabled, so that panel cannot be switched off from the menu.
        QVERIFY(!entries.first()->isEnabled());
        QCOMPARE(entries.at(spEncoding)->text(), QStringLiteral("Encoding"));
        entries.at(spEncoding)->setChecked(false);
        entries.at(spScroll)->setChecked(true);
        QCOMPARE(FStatus->StatusItems(), QStringLiteral("0,1,2,3,5,7,8,9,11,12,13,15"));
        QCOMPARE(changed.size(), 2);
        QVERIFY(!FStatus->Bar()->Panel(spEncoding).Visible);
        QVERIFY(FStatus->Bar()->Panel(spScroll).Visible);
        // The last action resets the list to DefaultStatusItems, undoing both toggles above.
        menu->actions().last()->trigger(); // Reset Status Bar
        QCOMPARE(FStatus->StatusItems(), QString::fromLatin1(DefaultStatusItems));
        // The caller owns the returned menu.
        delete menu;
    }

    void MenuShowsCurrentTextsWhileADocumentIsOpen()
    {
        FStatus->SetDocumentOpen(true);
        FStatus->SetPanelText(spEncoding, QStringLiteral("UTF-8"));
        QMenu* menu = FStatus->CustomizeMenu();
        bool found = false;
        for (QAction* a : menu->actions())
            found = found || a->text() == QStringLiteral("Encoding\tUTF-8");
        QVERIFY(found);
        delete menu;
    }

    void KeptMessagesSurviveSelectionTexts()
    {
        // A message set with both flags on is kept: the selection text that follows does not
        // replace it, and the general panel is highlighted.
        FStatus->SetStatusText(QStringLiteral(" Document reloaded"), true, true);
        FStatus->SetSelectionText(QStringLiteral(" 2 characters (2 bytes) selected"));
        QCOMPARE(FStatus->GeneralText(), QStringLiteral(" Document reloaded"));
        QVERIFY(FStatus->Bar()->Panel(spGeneral).HighLight);
        // A plain status text ends the kept state, so the next selection text shows and the
        // highlight goes.
        FStatus->SetStatusText(QStringLiteral("next"));
        FStatus->SetSelectionText(QStringLiteral(" 1 character (1 byte) selected"));
        QCOMPARE(FStatus->GeneralText(), QStringLiteral(" 1 character (1 byte) selected"));
        QVERIFY(!FStatus->Bar()->Panel(spGeneral).HighLight);
    }

    void HintsNeedADocument()
    {
        // With no document open, even a panel that has a hint returns an empty one.
        QVERIFY(FStatus->PanelHint(spSyntax).isEmpty());
        FStatus->SetDocumentOpen(true);
        QCOMPARE(FStatus->PanelHint(spSyntax), QStringLiteral("Syntax type. Click to switch"));
        // The Modified hint stays empty until the panel has text.
        QVERIFY(FStatus->PanelHint(spModified).isEmpty());
        FStatus->SetPanelText(spModified, QStringLiteral("Modified"));
        QCOMPARE(FStatus->PanelHint(spModified),
                 QStringLiteral("This document has been modified\r\nClick to compare with saved version"));
        // The folder hint is the path, then CR LF, then the fixed description.
        FStatus->SetFolder(QStringLiteral("/home/u/src"), true);
        QCOMPARE(FStatus->PanelHint(spFolder), QStringLiteral("/home/u/src\r\nFolder of the active document, click to browse"));
    }

    void ProgressPanelTakesOverAndGivesBack()
    {
        FStatus->SetDocumentOpen(true);
        FStatus->SetPanelText(spEncoding, QStringLiteral("Ansi"));
        // The caption gets one trailing space, and 10 is the starting maximum.
        FStatus->ShowProgressPanel(true, QStringLiteral("Please wait while Quillory opens the selected files"), false, 10);
        // While the progress panel shows, the bar is in simple mode.
        QVERIFY(FStatus->Bar()->IsSimple());
        QCOMPARE(FStatus->ProgressPanel()->Caption(), QStringLiteral("Please wait while Quillory opens the selected files "));
        FStatus->UpdateProgressPanel(4);
        QCOMPARE(FStatus->ProgressPanel()->Position(), 4);
        // A position of 12, past the maximum of 10, raises the maximum to 12; a new caption again
        // gets a trailing space.
        FStatus->UpdateProgressPanel(12, QStringLiteral("Almost"));
        QCOMPARE(FStatus->ProgressPanel()->Maximum(), 12);
        QCOMPARE(FStatus->ProgressPanel()->Position(), 12);
        QCOMPARE(FStatus->ProgressPanel()->Caption(), QStringLiteral("Almost "));
        // Hiding the panel returns the bar to panel mode, with the panel texts set before it
        // ("Ansi") unchanged.
        FStatus->ShowProgressPanel(false);
        QVERIFY(!FStatus->Bar()->IsSimple());
        QCOMPARE(FStatus->PanelText(spEncoding), QStringLiteral("Ansi"));
    }

    void OnlyOneProgressWindow()
    {
        TFrmProgress::ShowProgress(QStringLiteral("Sorting..."), false, FWindow.get());
        QPointer<TFrmProgress> first = TFrmProgress::Current();
        QVERIFY(first);
        QCOMPARE(first->size(), QSize(402, 87));
        // Showing a second window closes the first; QTRY waits because the first only goes away
        // after events run, and the QPointer turns null then.
        TFrmProgress::ShowProgress(QStringLiteral("Comparing..."), false, FWindow.get(), true);
        QTRY_VERIFY(!first);
        QCOMPARE(TFrmProgress::Current()->Message(), QStringLiteral("Comparing..."));
        QCOMPARE(TFrmProgress::Current()->height(), 92);
        // After UpdateProgress(5, 8) the maximum is 8, and the reported position equals that
        // maximum rather than the first argument.
        TFrmProgress::UpdateProgress(5, 8);
        QCOMPARE(TFrmProgress::Current()->Maximum(), 8);
        QCOMPARE(TFrmProgress::Current()->Position(), 8);
        // An empty message with the flag on and no parent closes the current window, leaving none.
        TFrmProgress::ShowProgress(QString(), true, nullptr);
        QVERIFY(!TFrmProgress::Current());
    }

    void EscapeStopsALongOperationAndOtherInputWaits()
    {
        // The button stands in for other work in the same window; any click that reached it would
        // show in the spy.
        auto* button = new QPushButton(QStringLiteral("Other work"), FWindow.get());
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);
        // The key and click must arrive while this window is active for the long operation to see
        // them.
        FWindow->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), FWindow.get());
        TLongOperation operation(FWindow.get());
        int steps = 0;
        QElapsedTimer guard;
        guard.start();
        // The 20 second guard ends the loop even if Escape never reaches the operation. The loop
        // can only end early by KeepGoing returning false, so KeepGoing must handle the posted
        // events itself.
        while (operation.KeepGoing() && guard.elapsed() < 20000) {
            ++steps;
            // On the third step a click and an Escape are sent. The click is expected to be
            // swallowed without emitting clicked, and the Escape to cancel.
            if (steps == 3) {
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::postEvent(FWindow.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
            // Spaces out the polls so that the loop does not spin hard.
            QThread::msleep(5);
        }
        QVERIFY(operation.Cancelled());
        QCOMPARE(clicked.size(), 0);
    }
};

QUILL_APP_TEST_MAIN(TTestStatusBar)
#include "tst_status_bar.moc"
