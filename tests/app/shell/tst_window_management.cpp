/*
 * Qt Test cases for how the main window handles its documents: closing with save prompts, the two
 * document groups, switching, the window manager, go-to, new documents by type, pasting copied
 * files, full screen, layout reset and file history. Dialogs never block, because Responders
 * installs callbacks that record each task dialog, save-changes list and file dialog, and answer
 * from queues that a test fills before it runs a command by its action name. init empties those
 * queues. cleanup closes every document without saving and checks that none remain, so each test
 * starts with an empty window. Where a real modal dialog has to run, a zero-delay timer set before
 * the triggering call acts on it once its event loop is up. The last test replaces the main window
 * with one built over a second settings folder.
 */
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "quill_disk.h"
#include "app/compare/frm_compare.h"
#include "app/documents/documents_service.h"
#include "app/shell/window_feature.h"
#include "app/editor/editor_control.h"
#include "app/documents/document_area.h"
#include "app/documents/frm_editor.h"
#include "app/shell/frm_file_history.h"
#include "app/shell/frm_goto.h"
#include "app/shell/frm_main.h"
#include "app/shell/frm_new.h"
#include "app/documents/frm_save_changes.h"
#include "app/shell/frm_switcher.h"
#include "app/shell/frm_window_manager.h"
#include "app/host/main_commands.h"
#include "app/search/find_controller.h"
#include "app/search/frame_search.h"
#include "app/shell/main_status.h"
#include "app/ui/ide_tab.h"
#include "app/ui/progress_display.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings_codecs.h"

#include <QAction>
#include <QStatusBar>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Returns a marker instead of an empty array when the file can't be opened, so a missing file
// never compares equal to an empty expected content.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Succeeds only when every byte was written; callers such as File ignore the result.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs `work` on the modal dialog of type T as soon as it is up.
template<typename T>
void WhenModal(std::function<void(T*)> work)
{
    // The zero-delay timer fires only once the event loop is running again, which for a modal
    // dialog is inside its exec, so the dialog is already the active modal widget. A different
    // modal dialog is rejected so the test can't hang on it; if no modal is up, nothing happens.
    QTimer::singleShot(0, [work] {
        if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
            work(dialog);
        else if (QWidget* other = QApplication::activeModalWidget())
            qobject_cast<QDialog*>(other)->reject();
    });
}

} // namespace

// Shares one main window across all tests. Each test drives it through command actions and the
// recorded dialog answers, then relies on cleanup to leave it with no documents.
class TTestWindowManagement : public QObject
{
    Q_OBJECT
private:
    // Folder for the main window's settings and for every file the tests write through File.
    QTemporaryDir FData;
    // Separate settings folder used only by the last test, so its changed option does not touch
    // the first window's settings.
    QTemporaryDir FData2;
    std::unique_ptr<TFrmMain> FMain;
    // Every task dialog asked through the dialog service, in order; tests check its size, last
    // entry and texts.
    QList<TTaskDialogInfo> FAsked;
    // Button numbers handed out one per task dialog, first in first out; when it runs empty the
    // answer is button 0.
    QList<int> FAnswers;
    // Results handed out one per file dialog; when it runs empty an empty result stands for a
    // cancelled dialog.
    QList<TFileDialogResult> FFiles;
    // The items the last save-changes prompt listed, replaced on each prompt.
    QList<TSaveChangesItem> FListed;
    // What every save-changes prompt answers: a choice plus the handles of the documents to save.
    TSaveChangesResult FSaveAnswer;

    // Triggers the named command's action just as a menu or shortcut would, so its enabled state
    // and handlers are exercised.
    void Run(const char16_t* command) { FMain->Commands()->Action(QStringView(command))->trigger(); }
    TDocumentArea* Area() const { return FMain->Documents(); }
    // Relies on the new text file becoming the current frame, which is why the text is inserted
    // into and returned from CurrentFrame.
    TFrmEditor* NewDoc(const QString& text = QString())
    {
        Run(u"CmdNewTxtFile");
        if (!text.isEmpty())
            FMain->CurrentFrame()->Editor()->InsertAtCaret(text);
        return FMain->CurrentFrame();
    }
    // Writes into FData and returns the full path; a failed write is not reported, so later reads
    // show the marker from ReadAll.
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = FData.path() + QLatin1Char('/') + name;
        WriteFile(path, bytes);
        return path;
    }
    // Routes the task dialog, the file dialog and the save-changes prompt to lambdas over the
    // queues above. It is called again after a test that needs the real dialogs has cleared the
    // responders.
    void Responders()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            TTaskDialogResult r;
            r.Button = FAnswers.isEmpty() ? 0 : FAnswers.takeFirst();
            return r;
        });
        TDialogService::SetFileResponder([this](const TFileDialogInfo&) {
            return FFiles.isEmpty() ? TFileDialogResult{} : FFiles.takeFirst();
        });
        TFrmSaveChanges::SetResponder([this](const QList<TSaveChangesItem>& items) {
            FListed = items;
            return FSaveAnswer;
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Responders are installed before the window is built, so any prompt raised while it is
        // constructed is answered from the queues too.
        Responders();
        FMain = MakeTestMainWindow(FData.path());
        FMain->activateWindow();
        // Keyboard tests such as Ctrl+Tab need the window to be active, so setup fails if it never
        // becomes so.
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
    }
    void cleanupTestCase()
    {
        // Closing must not prompt or write anything, so the save answer is Don't Save before the
        // window and its documents go away.
        FSaveAnswer = {scDontSave, {}};
        FMain->CloseAllDocuments(false);
        FMain.reset();
        // The responders are cleared only after the window is destroyed, so prompts raised during
        // destruction are still answered.
        TDialogService::SetResponder(nullptr);
        TDialogService::SetFileResponder(nullptr);
        TFrmSaveChanges::SetResponder(nullptr);
    }
    void init()
    {
        FAsked.clear();
        FAnswers.clear();
        FFiles.clear();
        FListed.clear();
        // A default save answer makes any save-changes prompt a test didn't plan for visible
        // through its result.
        FSaveAnswer = {};
    }
    void cleanup()
    {
        FSaveAnswer = {scDontSave, {}};
        // The false argument is also passed on the real-dialog test; together with Don't Save it
        // closes modified documents without writing them.
        FMain->CloseAllDocuments(false);
        // Fails the test that left documents behind, so the next test can count frames from zero.
        QCOMPARE(FMain->FrameCount(), 0);
    }

    void ClosingAModifiedDocumentAsksAndCancelKeepsIt()
    {
        TFrmEditor* doc = NewDoc(QStringLiteral("keep me"));
        FAnswers = {3}; // Cancel
        Run(u"CmdClose");
        QCOMPARE(FAsked.size(), 1);
        // The prompt names the document by its display name, so the expected text is built from it
        // and not from a fixed "Untitled" string.
        QCOMPARE(FAsked.first().MainText, QStringLiteral("Do you want to save changes to ") + doc->DisplayName() + QLatin1Char('?'));
        QCOMPARE(FMain->FrameCount(), 1);
        QCOMPARE(doc->Editor()->Text(), QStringLiteral("keep me"));
        QVERIFY(doc->Editor()->Modified());
        // Closing the question's window is Cancel too.
        FAnswers = {0};
        // The answer queue was refilled with 0, the button number a responder returns when a
        // question's window is simply closed.
        Run(u"CmdClose");
        QCOMPARE(FMain->FrameCount(), 1);
    }

    void CloseAllListsOnlyModifiedDocumentsAndCancelKeepsEverything()
    {
        // A file loaded from disk and then edited counts as modified, so it is listed, and its
        // path on disk lets the test check that Cancel wrote nothing.
        const QString path = File(QStringLiteral("listed.txt"), "disk");
        QVERIFY(FMain->LoadFile(path, false));
        FMain->CurrentFrame()->Editor()->InsertAtCaret(QStringLiteral("more "));
        NewDoc();                         // unmodified: not listed
        TFrmEditor* untitled = NewDoc(QStringLiteral("u"));
        FSaveAnswer = {scCancel, {}};
        QVERIFY(!FMain->CloseAllDocuments(true));
        // Three documents are open but only two are modified. The list follows tab order, and the
        // untitled one has an empty Path because it has no folder.
        QCOMPARE(FListed.size(), 2);
        QCOMPARE(FListed.at(0).Name, QStringLiteral("listed.txt"));
        // Path holds the file's folder in native separators, not the full file name.
        QCOMPARE(FListed.at(0).Path, QDir::toNativeSeparators(FData.path()));
        QCOMPARE(FListed.at(1).Name, untitled->DisplayName());
        QCOMPARE(FListed.at(1).Path, QString());
        QCOMPARE(FMain->FrameCount(), 3);
        // ClosingAll must be reset after a cancel; otherwise later closes would still behave as if
        // a close-all were running.
        QVERIFY(!FMain->ClosingAll());
        QCOMPARE(ReadAll(path), QByteArray("disk"));
    }

    void YesSavesOnlyTheCheckedDocuments()
    {
        const QString a = File(QStringLiteral("a.txt"), "a");
        const QString b = File(QStringLiteral("b.txt"), "b");
        QVERIFY(FMain->LoadFile(a, false));
        TFrmEditor* docA = FMain->CurrentFrame();
        docA->Editor()->SetText(QStringLiteral("A2"));
        QVERIFY(FMain->LoadFile(b, false));
        FMain->CurrentFrame()->Editor()->SetText(QStringLiteral("B2"));
        // Only docA's handle is in the checked set, so b is closed with its edit thrown away and
        // its disk content stays "b".
        FSaveAnswer = {scYes, {docA->Handle()}};
        QVERIFY(FMain->CloseAllDocuments(true));
        QCOMPARE(ReadAll(a), QByteArray("A2"));
        QCOMPARE(ReadAll(b), QByteArray("b"));
        QCOMPARE(FMain->FrameCount(), 0);
    }

    void ADocumentWhoseSaveAsIsCancelledStaysOpen()
    {
        TFrmEditor* untitled = NewDoc(QStringLiteral("unsaved words"));
        NewDoc(QStringLiteral("other"));
        FSaveAnswer = {scYes, {untitled->Handle()}};
        // A single empty file dialog result makes the untitled document's Save As fail. The other
        // document was not checked, so it closes unsaved.
        FFiles = {TFileDialogResult{}}; // Save As cancelled
        // A failed save makes the whole close-all report failure, yet the documents not involved
        // are still closed, leaving one frame.
        QVERIFY(!FMain->CloseAllDocuments(true));
        QCOMPARE(FMain->FrameCount(), 1);
        QCOMPARE(FMain->FrameAt(0), untitled);
        QCOMPARE(untitled->Editor()->Text(), QStringLiteral("unsaved words"));
    }

    void ExitIsCancelledWhenASaveFails()
    {
        TFrmEditor* untitled = NewDoc(QStringLiteral("precious"));
        FSaveAnswer = {scYes, {untitled->Handle()}};
        FFiles = {TFileDialogResult{}};
        // close() goes through the window's close handling, which asks to save. The failing Save
        // As must cancel the exit, leaving the window shown and Exiting false.
        FMain->close();
        QVERIFY(FMain->isVisible());
        QVERIFY(!FMain->Exiting());
        QCOMPARE(FMain->FrameCount(), 1);
        QCOMPARE(untitled->Editor()->Text(), QStringLiteral("precious"));
    }

    void CloseAllButThisKeepsTheCurrentDocument()
    {
        NewDoc(QStringLiteral("x"));
        TFrmEditor* keep = NewDoc(QStringLiteral("keep"));
        // The third document is unmodified, so of the two others only "x" appears in the save
        // list.
        NewDoc();
        FMain->ActivateFrame(keep);
        FSaveAnswer = {scDontSave, {}};
        Run(u"CmdCloseAllExceptThis");
        QCOMPARE(FListed.size(), 1); // the kept document is not listed
        QCOMPARE(FMain->FrameCount(), 1);
        QCOMPARE(FMain->CurrentFrame(), keep);
        QCOMPARE(keep->Editor()->Text(), QStringLiteral("keep"));
    }

    void CloseAllShowsProgressAboveTenDocuments_data()
    {
        // Ten is the boundary: up to ten documents close without the panel, eleven show it.
        QTest::addColumn<int>("documents");
        QTest::addColumn<bool>("progress");
        QTest::newRow("ten documents close without the progress panel") << 10 << false;
        QTest::newRow("eleven documents show it") << 11 << true;
    }
    void CloseAllShowsProgressAboveTenDocuments()
    {
        QFETCH(int, documents);
        QFETCH(bool, progress);
        for (int i = 0; i < documents; ++i)
            NewDoc();
        TProgressPanel* panel = FMain->Status()->ProgressPanel();
        // Starting with an empty caption clears whatever an earlier test left in the panel, so the
        // check below sees only this close-all's caption.
        panel->Start(QString(), false, 0);
        QVERIFY(FMain->CloseAllDocuments(true));
        // With no progress run the caption is expected to be a single space, not an empty string.
        QCOMPARE(panel->Caption(), progress ? QStringLiteral("Please wait while Quillory closes all open documents... ")
                                            : QStringLiteral(" "));
    }

    void PressingNInTheSaveChangesDialogClosesWithoutSaving()
    {
        const QString path = File(QStringLiteral("n.txt"), "n");
        QVERIFY(FMain->LoadFile(path, false));
        FMain->CurrentFrame()->Editor()->SetText(QStringLiteral("changed"));
        NewDoc(QStringLiteral("new"));
        // The real save-changes dialog and task dialog are wanted here, so both responders are
        // removed until Responders reinstalls them.
        TFrmSaveChanges::SetResponder(nullptr);
        TDialogService::SetResponder(nullptr);
        QString counter;
        bool yesEnabledWithNone = true;
        WhenModal<TFrmSaveChanges>([&](TFrmSaveChanges* dialog) {
            // The counter is taken as the dialog's last QLabel and is read before anything is
            // unchecked, so it counts both modified documents.
            counter = dialog->findChildren<QLabel*>().last()->text();
            dialog->SetAllChecked(false);
            // The first QPushButton found is taken as Yes; with no item checked it must be
            // disabled.
            yesEnabledWithNone = dialog->findChild<QPushButton*>()->isEnabled();
            // N on the list chooses not saving, which closes the dialog; the loaded file must keep
            // its disk content "n".
            QTest::keyClick(dialog->List(), Qt::Key_N);
        });
        QVERIFY(FMain->CloseAllDocuments(false));
        // Reinstalled before the checks so that a failing comparison still leaves the fake dialogs
        // in place.
        Responders();
        QCOMPARE(counter, QStringLiteral("2 files selected to be saved"));
        QVERIFY(!yesEnabledWithNone);
        QCOMPARE(FMain->FrameCount(), 0);
        QCOMPARE(ReadAll(path), QByteArray("n"));
    }

    void MovingDocumentsBetweenTheGroups()
    {
        TFrmEditor* a = NewDoc();
        TFrmEditor* b = NewDoc();
        TFrmEditor* c = NewDoc();
        QVERIFY(!Area()->SplitVisible());
        // The current document c moves, and the first move makes the split group visible.
        Run(u"CmdMoveToOtherDocGroup");
        QVERIFY(Area()->SplitVisible());
        QCOMPARE(Area()->GroupOf(c), dgSplit);
        QCOMPARE(FMain->CurrentFrame(), c);
        // Only the strip of the group holding the current document highlights its active tab.
        QVERIFY(Area()->TabBar(dgSplit)->HighlightActiveTab());
        QVERIFY(!Area()->TabBar(dgMain)->HighlightActiveTab());
        FMain->ActivateFrame(a);
        Run(u"CmdMoveToOtherDocGroup");
        QCOMPARE(Area()->GroupCount(dgSplit), 2);
        QCOMPARE(Area()->GroupCount(dgMain), 1);
        // The only document of the main group cannot leave it.
        FMain->ActivateFrame(b);
        // After a moves, b is the only document in the main group, so the move command is disabled
        // while b is current.
        QVERIFY(!FMain->Commands()->Action(u"CmdMoveToOtherDocGroup")->isEnabled());
        // Closing it brings both split documents back.
        Run(u"CmdClose");
        QCOMPARE(Area()->GroupCount(dgMain), 2);
        QCOMPARE(Area()->GroupCount(dgSplit), 0);
        QVERIFY(!Area()->SplitVisible());
        QCOMPARE(FMain->FrameCount(), 2);
        // And moving the last split document back hides the split group.
        FMain->DocumentsService()->SwitchTabView(c);
        QVERIFY(Area()->SplitVisible());
        FMain->DocumentsService()->SwitchTabView(c);
        QVERIFY(!Area()->SplitVisible());
        QCOMPARE(FMain->CurrentFrame(), c);
    }

    void TheGroupLeftBehindShowsALoadedDocument()
    {
        // The test depends on documents loading only when shown, which is an option.
        if (!FMain->AppOptions().LoadOnDemand)
            QSKIP("documents load at once with this setting");
        const QStringList files{File(QStringLiteral("g1.txt"), "one"), File(QStringLiteral("g2.txt"), "two"),
                                File(QStringLiteral("g3.txt"), "three")};
        // Dropping three files opens them in order with the last one current and loaded; the
        // middle one stays unloaded until it is shown.
        FMain->FilesDropped(files);
        TFrmEditor* second = FMain->FrameAt(1);
        QVERIFY(!second->State().LoadedText);
        // Moving the current g3 leaves g2 as the main group's current document, and showing it
        // there must load its text.
        Run(u"CmdMoveToOtherDocGroup"); // g3 leaves; the main group shows g2
        QCOMPARE(Area()->GroupCurrent(dgMain), second);
        QVERIFY(second->State().LoadedText);
        QCOMPARE(second->Editor()->Text(), QStringLiteral("two"));
        QCOMPARE(FMain->CurrentFrame()->Editor()->Text(), QStringLiteral("three"));
    }

    void DroppingATabOnTheOtherStripMovesItsDocument()
    {
        NewDoc();
        TFrmEditor* b = NewDoc();
        TFrmEditor* c = NewDoc();
        // Moving b to the split group while c stays in the main one sets up a source and target
        // strip for the drop.
        FMain->DocumentsService()->SwitchTabView(b);
        QCOMPARE(Area()->GroupOf(c), dgMain);
        // A new document opens beside the current one, here in the second group.
        TFrmEditor* d = NewDoc();
        QCOMPARE(Area()->GroupOf(d), dgSplit);
        bool handled = false;
        TIDETab* main = Area()->TabBar(dgMain);
        // The drag-and-drop signal is emitted straight on the split strip with the main strip as
        // source. The tab index is found by the document handle stored as tab data. The handler
        // must set handled.
        Q_EMIT Area()->TabBar(dgSplit)->TabDragDrop(main, main->Tabs().FindData(int(c->Handle())), 0, handled);
        QVERIFY(handled);
        QCOMPARE(Area()->GroupOf(c), dgSplit);
        // The split group now holds b, d and c.
        QCOMPARE(Area()->GroupCount(dgSplit), 3);
    }

    void ClosingActivatesThePreviouslyUsedDocument()
    {
        TFrmEditor* a = NewDoc();
        NewDoc();
        TFrmEditor* c = NewDoc();
        FMain->ActivateFrame(a);
        FMain->ActivateFrame(c);
        // SwitchOrder is most recently used first, so after activating a then c it starts c, a;
        // the never reactivated b comes later.
        QCOMPARE(FMain->DocumentsService()->SwitchOrder().Items().mid(0, 2), (QList<qint64>{c->Handle(), a->Handle()}));
        Run(u"CmdClose");
        // With enhanced switching the previously used a is chosen, not c's tab neighbour b.
        QCOMPARE(FMain->CurrentFrame(), a);
    }

    void CtrlTabOpensTheSwitcherOnTheSecondDocument()
    {
        TFrmEditor* a = NewDoc();
        TFrmEditor* b = NewDoc();
        NewDoc();
        FMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
        int initial = -2;
        QString footer;
        int afterStep = -2;
        // The handler is queued before the key click because the click does not return until the
        // modal switcher closes.
        WhenModal<TFrmSwitcher>([&](TFrmSwitcher* switcher) {
            initial = switcher->DocumentIndex();
            footer = switcher->FooterText();
            switcher->Step(true);
            afterStep = switcher->DocumentIndex();
            switcher->Take();
        });
        QTest::keyClick(FMain->CurrentFrame()->Editor(), Qt::Key_Tab, Qt::ControlModifier);
        // The order is c, b, a, so the switcher opens on index 1, b, the document before the
        // current one; b is untitled, hence the "Not saved locally" line.
        QCOMPARE(initial, 1);
        QCOMPARE(footer, b->DisplayName() + QStringLiteral("\nNot saved locally"));
        // Stepping forward reaches index 2, which is a, and Take activates it.
        QCOMPARE(afterStep, 2);
        QCOMPARE(FMain->CurrentFrame(), a);
        // Backwards starts on the last of the order.
        WhenModal<TFrmSwitcher>([&](TFrmSwitcher* switcher) {
            initial = switcher->DocumentIndex();
            switcher->Take();
        });
        // After taking a the order is a, c, b; stepping backwards is expected to start on index 2,
        // the last entry.
        TWindowFeature::Of(FMain.get())->SelectNextTab(false);
        QCOMPARE(initial, 2);
    }

    void TheWindowManagerFiltersSelectsAndCloses()
    {
        const QString path = File(QStringLiteral("alpha.cpp"), "int x;\n");
        QVERIFY(FMain->LoadFile(path, false));
        TFrmEditor* modified = NewDoc(QStringLiteral("m"));
        NewDoc();
        TFrmWindowManager manager(*FMain);
        // The title carries the number of open documents.
        QCOMPARE(manager.windowTitle(), QStringLiteral("Window Manager (3)"));
        QCOMPARE(manager.List()->topLevelItemCount(), 3);
        QCOMPARE(manager.List()->topLevelItem(0)->text(wcName), QStringLiteral("alpha.cpp"));
        // The file text "int x;\n" ends with a line break, so it counts as two lines.
        QCOMPARE(manager.List()->topLevelItem(0)->text(wcLines), QStringLiteral("2"));
        // The filter matches names regardless of case, so "ALPHA" leaves only alpha.cpp.
        manager.Filter()->setText(QStringLiteral("ALPHA"));
        QCOMPARE(manager.List()->topLevelItemCount(), 1);
        manager.Filter()->clear();
        // Of the three documents only the one with typed text is modified: alpha.cpp was loaded
        // unchanged and the last is empty.
        manager.SelectRows(wsModified);
        QCOMPARE(manager.SelectedHandles(), QList<qint64>{modified->Handle()});
        FAnswers = {tbNo};
        // Closing asks for confirmation first; tbNo leaves all three open.
        manager.CloseSelected();
        QCOMPARE(FAsked.last().MainText, QStringLiteral("Are you sure you want to close all selected documents?\r\n\r\n"
                                                        "Please note that unsaved documents will be closed without prompt"));
        QCOMPARE(FMain->FrameCount(), 3);
        FAnswers = {tbYes};
        // After tbYes the modified document closes without a save prompt, and the manager's title
        // follows the new count.
        manager.CloseSelected();
        QCOMPARE(FMain->FrameCount(), 2);
        QCOMPARE(manager.windowTitle(), QStringLiteral("Window Manager (2)"));
        QCOMPARE(FMain->CurrentFrame(), FMain->FrameAt(0));
    }

    void TheWindowManagerCopiesTheFilesOnDisk()
    {
        const QString path = File(QStringLiteral("copied.txt"), "on disk");
        QVERIFY(FMain->LoadFile(path, false));
        // The document is changed in memory only; the copy must take the file as saved on disk.
        FMain->CurrentFrame()->Editor()->SetText(QStringLiteral("in memory"));
        QTemporaryDir target;
        // An existing file of the same name in the target folder checks that the copy overwrites
        // it.
        WriteFile(target.path() + QStringLiteral("/copied.txt"), "old");
        TFrmWindowManager manager(*FMain);
        manager.SelectAll();
        // The file dialog result names the target folder the files are copied to.
        FFiles = {TFileDialogResult{true, {target.path()}, 0}};
        FAnswers = {2}; // Close
        manager.CopyFilesTo();
        QCOMPARE(ReadAll(target.path() + QStringLiteral("/copied.txt")), QByteArray("on disk"));
        // After the copy a report titled "File copy" is shown and answered from the queue.
        QCOMPARE(FAsked.last().Title, QStringLiteral("File copy"));
    }

    void ACopyThatFailsIsReportedAndKeepsTheOldTarget()
    {
        // TSmallDisk provides a small file system so that copying a large file runs out of space
        // while a small one fits.
        TSmallDisk disk(128);
        if (!disk.Mounted())
            QSKIP("a small file system of its own needs root and mount");
        // The 200000-byte file is meant not to fit on the small disk, while small.txt does.
        const QString big = File(QStringLiteral("big.txt"), QByteArray(200000, 'b'));
        const QString small = File(QStringLiteral("small.txt"), "fits");
        QVERIFY(FMain->LoadFile(big, false));
        QVERIFY(FMain->LoadFile(small, false));
        WriteFile(disk.Path(QStringLiteral("big.txt")), "old big");
        TFrmWindowManager manager(*FMain);
        manager.SelectAll();
        FFiles = {TFileDialogResult{true, {disk.Folder()}, 0}};
        FAnswers = {1};
        // The count is taken now so that the check below proves exactly one report was shown for
        // the copy.
        const int asked = int(FAsked.size());
        manager.CopyFilesTo();
        QCOMPARE(FAsked.size(), asked + 1);
        QCOMPARE(FAsked.last().MainText, QStringLiteral("Some files could not be copied to \"") + disk.Folder() + QLatin1Char('"'));
        QCOMPARE(FAsked.last().Content, QStringLiteral("big.txt: No space left on device"));
        // The failed copy must leave the old target file as it was.
        QCOMPARE(ReadAll(disk.Path(QStringLiteral("big.txt"))), QByteArray("old big"));
        QCOMPARE(ReadAll(disk.Path(QStringLiteral("small.txt"))), QByteArray("fits"));
        // Listing hidden entries too proves that the failed copy left no partial or temporary file
        // behind.
        QCOMPARE(QDir(disk.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("big.txt"), QStringLiteral("small.txt")}));
    }

    void TwoHundredFilesOpenAtOnceAndLoadWhenShown()
    {
        if (!FMain->AppOptions().LoadOnDemand)
            QSKIP("documents load at once with this setting");
        QStringList files;
        // Names are zero-padded to three digits, so they have one fixed width and the window title
        // can be checked by its first 11 characters.
        for (int i = 0; i < 200; ++i)
            files << File(QStringLiteral("many%1.txt").arg(i, 3, 10, QLatin1Char('0')), "file " + QByteArray::number(i));
        FFiles = {TFileDialogResult{true, files, 0}};
        Run(u"CmdOpen");
        QCOMPARE(FMain->FrameCount(), 200);
        int pending = 0;
        for (int i = 0; i < 200; ++i)
            pending += !FMain->FrameAt(i)->State().LoadedText;
        // Only the last file opened, which is current, is loaded; the other 199 wait until shown.
        QCOMPARE(pending, 199);
        QCOMPARE(FMain->CurrentFrame()->Editor()->Text(), QStringLiteral("file 199"));
        QCOMPARE(FMain->Status()->ProgressPanel()->Caption(),
                 QStringLiteral("Please wait while Quillory opens the selected files "));
        TFrmEditor* some = FMain->FrameAt(57);
        // Activating a document that was never shown loads its text on the spot.
        QVERIFY(FMain->ActivateFrame(some));
        QVERIFY(some->State().LoadedText);
        QCOMPARE(some->Editor()->Text(), QStringLiteral("file 57"));
        QCOMPARE(FMain->windowTitle().left(11), QStringLiteral("many057.txt"));
    }

    void GoToLineJumpsRelativeToWhereTheCaretWas()
    {
        TFrmEditor* doc = NewDoc(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
        // Paragraphs count from 0, so the caret is on the line reading "5".
        doc->Editor()->SetCaret(4, 0);
        TFrmGoTo dialog(doc, false, FMain->SettingsFileName());
        dialog.Kind()->setCurrentIndex(TFrmGoTo::gkLine);
        dialog.Preview()->setChecked(false);
        // A leading minus makes the value relative to the caret: paragraph 4 minus 3 gives
        // paragraph 1.
        dialog.Value()->setText(QStringLiteral("-3"));
        QVERIFY(dialog.JumpNow());
        QCOMPARE(doc->Editor()->CaretParagraph(), 1);
        // The reduced dialog jumps to absolute line numbers and shows the document's line range in
        // its label.
        TFrmGoTo reduced(doc, true, FMain->SettingsFileName());
        QCOMPARE(reduced.ValueLabel()->text(), QStringLiteral("&Line Number ( 1 - 10 ) :"));
        reduced.Value()->setText(QStringLiteral("x"));
        // Text that is not a number is refused.
        QVERIFY(!reduced.JumpNow());
        reduced.Value()->setText(QStringLiteral("99"));
        // A line past the end is accepted and puts the caret on the last paragraph, 9.
        QVERIFY(reduced.JumpNow());
        QCOMPARE(doc->Editor()->CaretParagraph(), 9);
        // Bookmarks are stepped from the caret line, wrapping.
        TFrmGoTo marks(doc, false, FMain->SettingsFileName());
        marks.Kind()->setCurrentIndex(TFrmGoTo::gkBookmark);
        QSignalSpy status(&marks, &TFrmGoTo::StatusMessage);
        // With no bookmark set, stepping fails and the reason goes out as a status message.
        QVERIFY(!marks.Step(true));
        QCOMPARE(status.value(0).value(0).toString(), QStringLiteral(" No bookmarks set"));
        doc->Editor()->SetLineMark(2, lmBookmark, true);
        // From paragraph 9, stepping forward wraps around to the bookmark on paragraph 2.
        QVERIFY(marks.Step(true));
        QCOMPARE(doc->Editor()->CaretParagraph(), 2);

        // Search Highlight steps through the highlighted word's hits, through the real command.
        TFindController::Of(FMain.get())->Search(doc)->DoHighlightWord(QStringLiteral("7"), true, false, false);
        doc->Editor()->SetCaret(0, 0);
        QList<int> reached;
        // The timer is set before the command runs and looks for the visible go-to window among
        // the top-level widgets; rejecting it ends the command.
        QTimer::singleShot(0, [&reached, doc] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* go = qobject_cast<TFrmGoTo*>(w); go && go->isVisible()) {
                    go->Kind()->setCurrentIndex(TFrmGoTo::gkSearchHighlight);
                    for (const bool forward : {true, false})
                        reached << (go->Step(forward) ? doc->Editor()->CaretParagraph() : -1);
                    go->reject();
                }
        });
        Run(u"CmdGoTo");
        QCOMPARE(reached, (QList<int>{6, 6}));
    }

    void NewOfARecentTypeGoesToTheFrontOfTheRecentTypes()
    {
        // The responder stands in for the user: it picks the first type and chooses, with no
        // dialog shown.
        TFrmNew::SetResponder([](TFrmNew& dialog) {
            dialog.SetPage(TFrmNew::npTypes);
            QTreeWidget* list = dialog.Page(TFrmNew::npTypes);
            // "All Types" holds the shipped syntaxes; a test folder has none, so pick Text File.
            list->setCurrentItem(list->topLevelItem(0));
            return dialog.Choose(false);
        });
        Run(u"CmdNew");
        QCOMPARE(FMain->FrameCount(), 1);
        TWindowFeature::Of(FMain.get())->NewDocumentOfType(QStringLiteral("C++"), QStringLiteral("cpp"));
        TWindowFeature::Of(FMain.get())->NewDocumentOfType(QStringLiteral("Python"), QStringLiteral(".py"));
        // Choosing C++ again moves it to the front instead of adding a second entry. ".py" is
        // stored without its dot, and each entry is "name|extension".
        TWindowFeature::Of(FMain.get())->NewDocumentOfType(QStringLiteral("C++"), QStringLiteral("cpp"));
        QCOMPARE(TWindowFeature::Of(FMain.get())->RecentTypes(), (QStringList{QStringLiteral("C++|cpp"), QStringLiteral("Python|py")}));
        // The recent types must also be written to the settings file under RecentTypes.
        QCOMPARE(ReadListSection(TMemIniFile(FMain->SettingsFileName()), QStringLiteral("RecentTypes")), TWindowFeature::Of(FMain.get())->RecentTypes());
        QCOMPARE(FMain->CurrentFrame()->State().FileType, QStringLiteral("cpp"));
        // Nothing selected: the dialog refuses to close.
        TFrmNew::SetResponder([](TFrmNew& dialog) {
            dialog.SetPage(TFrmNew::npRecent);
            return dialog.Choose(false);
        });
        // Cleared so the message check below sees only what this command asked.
        FAsked.clear();
        Run(u"CmdNew");
        // Choosing with nothing selected on the recent page is refused through the dialog service.
        QCOMPARE(FAsked.value(0).MainText, QStringLiteral("Please select an item"));
        // Removed so later CmdNew runs do not use this test's responder.
        TFrmNew::SetResponder(nullptr);
    }

    void PastingCopiedFilesAsksWhatToDo()
    {
        const QString a = File(QStringLiteral("pa.txt"), "A");
        const QString b = File(QStringLiteral("pb.txt"), "B");
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        QGuiApplication::clipboard()->setMimeData(data);
        // With answer 3 nothing happens and no document is opened.
        FAnswers = {3}; // Cancel does nothing
        Run(u"CmdPaste");
        QCOMPARE(FAsked.last().MainText, QStringLiteral("A set of files has been detected in the clipboard"));
        QCOMPARE(FMain->FrameCount(), 0);
        // Answer 2 puts the file paths, native and joined by CRLF, into a document as text.
        FAnswers = {2};
        Run(u"CmdPaste");
        QCOMPARE(FMain->CurrentFrame()->Editor()->Text(),
                 QDir::toNativeSeparators(a) + QStringLiteral("\r\n") + QDir::toNativeSeparators(b));
        // Answer 1 opens both files beside the text document, leaving the last file, pb.txt,
        // current.
        FAnswers = {1};
        Run(u"CmdPaste");
        QCOMPARE(FMain->FrameCount(), 3);
        QCOMPARE(FMain->CurrentFrame()->State().Document, b);
        // Emptied so that later paste commands do not find these files.
        QGuiApplication::clipboard()->clear();
    }

    void FullScreenHidesTheBarsAndComesBack()
    {
        NewDoc();
        QStatusBar* status = FMain->statusBar();
        // Full screen must restore the status bar to whatever it was before, so its state is saved
        // first.
        const bool statusShown = status->isVisible();
        FMain->SetFullScreen(true);
        QVERIFY(FMain->IsFullScreen());
        QVERIFY(!status->isVisible());
        QVERIFY(!Area()->TabBar(dgMain)->isVisible());
        QVERIFY(FMain->Commands()->Action(u"CmdFullScreen")->isChecked());
        QVERIFY(FMain->Commands()->ModeIndicator(miFullScreen)->isVisible());
        QVERIFY(!FMain->Commands()->Action(u"CmdViewStatusBar")->isEnabled());
        // UpdateControls runs again to check that a general refresh does not re-enable the status
        // bar command while in full screen.
        FMain->UpdateControls();
        QVERIFY(!FMain->Commands()->Action(u"CmdViewStatusBar")->isEnabled());
        FMain->SetFullScreen(false);
        QCOMPARE(status->isVisible(), statusShown);
        QVERIFY(Area()->TabBar(dgMain)->isVisible());
        QVERIFY(!FMain->Commands()->ModeIndicator(miFullScreen)->isVisible());
        QVERIFY(FMain->Commands()->Action(u"CmdViewStatusBar")->isEnabled());
    }

    void ResettingTheLayoutForgetsEveryOtherWindowsPlace()
    {
        {
            TMemIniFile settings(FMain->SettingsFileName());
            settings.WriteInteger(QStringLiteral("FrmWindowManager"), QStringLiteral("Left"), 5);
            settings.WriteInteger(QStringLiteral("FrmMain"), QStringLiteral("Left"), 7);
            settings.WriteInteger(QStringLiteral("FindInFiles"), QStringLiteral("WindowWidth"), 300);
            // A second key in the same section checks that the reset removes only window placement
            // keys, not the whole section.
            settings.WriteInteger(QStringLiteral("FindInFiles"), QStringLiteral("Other"), 1);
            QVERIFY(settings.UpdateFile());
        }
        FAnswers = {tbNo};
        // tbNo cancels the reset, so the stored value 5 remains.
        Run(u"CmdResetWindowLayout");
        QCOMPARE(FAsked.last().Footer, QStringLiteral("This action cannot be undone"));
        QCOMPARE(TMemIniFile(FMain->SettingsFileName()).ReadInteger(QStringLiteral("FrmWindowManager"), QStringLiteral("Left"), 0), 5);
        FAnswers = {tbYes};
        Run(u"CmdResetWindowLayout");
        const TMemIniFile settings(FMain->SettingsFileName());
        // The reset removes the window manager's whole section and FindInFiles' WindowWidth, but
        // keeps the main window's place and the other key.
        QVERIFY(!settings.ReadSections().contains(QStringLiteral("FrmWindowManager")));
        QCOMPARE(settings.ReadInteger(QStringLiteral("FrmMain"), QStringLiteral("Left"), 0), 7);
        QCOMPARE(settings.ReadInteger(QStringLiteral("FindInFiles"), QStringLiteral("WindowWidth"), -1), -1);
        QCOMPARE(settings.ReadInteger(QStringLiteral("FindInFiles"), QStringLiteral("Other"), 0), 1);
    }

    void FileHistoryWithoutRevisionsOffersFullHistory()
    {
        const QString path = File(QStringLiteral("nohistory.txt"), "x");
        QVERIFY(FMain->LoadFile(path, false));
        const int before = FMain->AppOptions().Backup;
        // Cancelling the question must leave the Backup option unchanged.
        FAnswers = {2}; // Cancel
        Run(u"CmdFileHistory");
        QCOMPARE(FAsked.last().MainText, QStringLiteral("This file has no recorded history"));
        QCOMPARE(FMain->AppOptions().Backup, before);
        FAnswers = {1};
        Run(u"CmdFileHistory");
        // The other answer turns on backup, setting Backup to 3.
        QCOMPARE(FMain->AppOptions().Backup, 3);
    }

    // "Compare..." in File History compares the chosen revision with the file as it is now.
    void FileHistoryComparesARevisionWithTheCurrentFile()
    {
        const QString path = File(QStringLiteral("revised.txt"), "now\n");
        // A revision is the file's name with a ~1~ suffix inside a __history folder next to the
        // file.
        QDir().mkpath(FData.path() + QStringLiteral("/__history"));
        WriteFile(FData.path() + QStringLiteral("/__history/revised.txt.~1~"), "then\n");
        QVERIFY(FMain->LoadFile(path, false));
        // Queued before the command; the handler finds the history window, selects its first
        // revision and clicks the Compare button by its text.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* history = qobject_cast<TFrmFileHistory*>(w)) {
                    history->List()->setCurrentItem(history->List()->topLevelItem(0));
                    for (QPushButton* b : history->findChildren<QPushButton*>())
                        if (b->text() == u"&Compare...")
                            b->click();
                }
        });
        Run(u"CmdFileHistory");
        TFrmCompare* compare = TFrmCompare::Instance();
        QVERIFY(compare);
        // The chosen revision goes to the second side and the current file to the first.
        QCOMPARE(compare->Lines(csSide2).value(0), QStringLiteral("then"));
        QCOMPARE(compare->Lines(csSide1).value(0), QStringLiteral("now"));
        compare->close();
        // Runs deferred deletions queued so far, so objects scheduled for deletion by the close
        // are gone before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void ATemplateBecomesAnUnmodifiedUntitledDocument()
    {
        const QString tmpl = File(QStringLiteral("letter.html"), "<p>Dear</p>\r\n");
        // With false the template's text opens as a new untitled document that is neither modified
        // nor undoable.
        FMain->DocumentsService()->NewDocumentFromFile(tmpl, false);
        TFrmEditor* doc = FMain->CurrentFrame();
        QVERIFY(doc->State().Document.startsWith(QStringLiteral("Untitled")));
        QCOMPARE(doc->Editor()->Text(), QStringLiteral("<p>Dear</p>\r\n"));
        QVERIFY(!doc->Editor()->Modified());
        QVERIFY(!doc->Editor()->CanUndo());
        // With true the same template yields a document that counts as modified.
        FMain->DocumentsService()->NewDocumentFromFile(tmpl, true);
        QVERIFY(FMain->CurrentFrame()->Editor()->Modified());
    }

    // Declared last: it replaces the main window by one with enhanced switching off.
    void WithEnhancedSwitchingOffTabsCycleInTabOrder()
    {
        // The old window is destroyed first, so the new window is the only one and reads its
        // settings from FData2.
        FMain.reset();
        {
            TMemIniFile settings(FData2.path() + QStringLiteral("/Quillory.settings"));
            // Written to the settings file in FData2 before the window is built, so the new window
            // starts with enhanced switching off.
            settings.WriteBool(QStringLiteral("General"), QStringLiteral("EnhancedDocSwitch"), false);
            QVERIFY(settings.UpdateFile());
        }
        FMain = MakeTestMainWindow(FData2.path());
        QVERIFY(!FMain->AppOptions().EnhancedDocSwitch);
        FMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
        TFrmEditor* a = NewDoc();
        TFrmEditor* b = NewDoc();
        TFrmEditor* c = NewDoc();
        FMain->ActivateFrame(a);
        FMain->ActivateFrame(c);
        // Closing selects the strip's neighbour, not the previously used document.
        FMain->ActivateFrame(b);
        FMain->ActivateFrame(c);
        // The tab order is a, b, c; closing c picks its strip neighbour b even though c was most
        // recently reached from b's rival a.
        Run(u"CmdClose");
        QCOMPARE(FMain->CurrentFrame(), b);
        // Ctrl+Tab steps through the tabs, wrapping, without the switcher.
        QTest::keyClick(FMain->CurrentFrame()->Editor(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(FMain->CurrentFrame(), a);
        QTest::keyClick(FMain->CurrentFrame()->Editor(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(FMain->CurrentFrame(), b);
        // No switcher was opened, so no modal widget remains.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QUILL_APP_TEST_MAIN(TTestWindowManagement)
#include "tst_window_management.moc"
