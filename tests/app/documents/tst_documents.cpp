/*
 * Drives the running main window end to end through its command actions, keyboard and mouse input
 * and direct calls, then checks the window's documents, the status bar and the bytes written to
 * disk. Every dialog the window raises is answered by test-installed responders: task dialogs take
 * the next queued button number and file dialogs take the next queued result. Both are recorded so
 * the asked questions can be checked. One window is built in initTestCase and shared by all tests,
 * and init empties the queues before each one. Each test closes the documents it opened so the
 * next starts from an empty window.
 */
#include "quill_app_test.h"
#include "app/editor/character_ruler.h"
#include "app/editor/editor_control.h"
#include "app/documents/frm_editor.h"
#include "app/panels/file_browser_feature.h"
#include "app/panels/frm_file_browser.h"
#include "app/shell/frm_main.h"
#include "app/host/main_commands.h"
#include "app/shell/main_status.h"
#include "app/ui/task_dialog.h"
#include "core/files/ansi_codec.h"

#include <QAction>
#include <QDockWidget>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>
#include <QSignalSpy>

namespace {

// On failure this returns a fixed marker instead of an empty array, so a missing or unreadable
// file never passes a comparison that expects empty content.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Reads a fixture from the text folder under the directory named by the QUILL_FIXTURES environment
// variable; the tests that copy fixtures build the same path by hand.
QByteArray Fixture(const QString& name)
{
    return ReadAll(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/text/") + name);
}

} // namespace

class TTestDocuments : public QObject
{
    Q_OBJECT
private:
    // Temporary folder used as the application's data folder and as the place every test writes
    // its files.
    QTemporaryDir FData;
    std::unique_ptr<TFrmMain> FMain;
    // Every task dialog shown so far, in order, so a test can check the title or text of the
    // question it caused.
    QList<TTaskDialogInfo> FAsked;
    // Button numbers handed out in order, one per task dialog; when the queue is empty a dialog
    // gets 0.
    QList<int> FAnswers;
    // File dialog results handed out in order; when the queue is empty the dialog gets a
    // default-constructed result.
    QList<TFileDialogResult> FFiles;

    // Runs a command the way the menu would, by looking up its action by name and triggering it.
    void Run(const char16_t* command) { FMain->Commands()->Action(QStringView(command))->trigger(); }
    // In split mode this follows whichever pane was clicked last, not always the first one.
    TEditorControl* Editor() const { return FMain->CurrentFrame()->Editor(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The responders are installed before the window exists, so dialogs raised while it starts
        // up are answered as well.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            TTaskDialogResult r;
            r.Button = FAnswers.isEmpty() ? 0 : FAnswers.takeFirst();
            return r;
        });
        TDialogService::SetFileResponder([this](const TFileDialogInfo&) {
            return FFiles.isEmpty() ? TFileDialogResult{} : FFiles.takeFirst();
        });
        TStartupContext context;
        // Pointing the data folders and the settings file at the temporary folder keeps the tests
        // away from the user's real settings.
        context.Folders.DataFolder = FData.path() + QLatin1Char('/');
        context.Folders.SharedDataFolder = context.Folders.DataFolder;
        context.SettingsFileName = context.Folders.SettingsFile();
        context.ShowSplash = false;
        FMain = std::make_unique<TFrmMain>(context);
        // The spy is created before show so the Loaded signal cannot be missed; the test then
        // waits up to five seconds for it.
        QSignalSpy loaded(FMain.get(), &TFrmMain::Loaded);
        FMain->show();
        QVERIFY(loaded.wait(5000));
        // Key clicks go to the active window, so activation is awaited before any test sends keys.
        FMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
    }
    void cleanupTestCase()
    {
        // Queuing 2 answers a final save question for any document a failed test left modified.
        FAnswers = {2}; // Don't save whatever is left
        FMain->CloseAllDocuments(false);
        FMain.reset();
        // The responders capture this object, so they are cleared only after the window is gone.
        TDialogService::SetResponder(nullptr);
        TDialogService::SetFileResponder(nullptr);
    }
    void init()
    {
        // Clearing the queues keeps answers left over by one test from answering the next test's
        // dialogs.
        FAsked.clear();
        FAnswers.clear();
        FFiles.clear();
    }

    void UntitledNumbersAreNeverReused()
    {
        for (int i = 1; i <= 3; ++i) {
            // Ctrl+Shift+N opens a new text document; the titles show numbering that starts at 1
            // and counts up.
            QTest::keyClick(FMain.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(FMain->windowTitle(), QStringLiteral("Untitled%1 - Quillory").arg(i));
        }
        QCOMPARE(FMain->FrameCount(), 3);
        QVERIFY(FMain->Commands()->Action(u"CmdClose")->isEnabled());
        for (int i = 0; i < 3; ++i)
            Run(u"CmdClose");
        QCOMPARE(FMain->FrameCount(), 0);
        QCOMPARE(FMain->windowTitle(), QStringLiteral("Quillory"));
        // With no documents left the close command is disabled.
        QVERIFY(!FMain->Commands()->Action(u"CmdClose")->isEnabled());
        Run(u"CmdNewTxtFile");
        // Closing Untitled1 to Untitled3 does not free their numbers: the next new document is
        // Untitled4.
        QCOMPARE(FMain->CurrentFrame()->State().Document, QStringLiteral("Untitled4"));
        Run(u"CmdClose");
    }

    void TypingUndoRedoAndTheStatusBar()
    {
        Run(u"CmdNewTxtFile");
        QTest::keyClicks(Editor(), QStringLiteral("abc"));
        QCOMPARE(Editor()->Text(), QStringLiteral("abc"));
        // One line of text shows "1 Ln"; two lines show "2 Lns" below.
        QCOMPARE(FMain->Status()->PanelText(spLines), QStringLiteral("1 Ln"));
        QCOMPARE(FMain->Status()->PanelText(spModified), QStringLiteral("Modified"));
        // A modified document's title carries a star before the window name.
        QVERIFY(FMain->windowTitle().endsWith(QStringLiteral("* - Quillory")));
        Run(u"CmdUndo");
        QCOMPARE(Editor()->Text(), QString());
        Run(u"CmdRedo");
        QCOMPARE(Editor()->Text(), QStringLiteral("abc"));
        // Tabs widen the display column; a character outside the BMP is one character.
        Editor()->SetText(QStringLiteral("\tx\U0001F600y\nz"));
        // The expected values below follow from the caret sitting after the y: the tab takes
        // TabWidth columns and x, the emoji and y one each, giving the 1-based column tab + 4, and
        // four characters before it give Ch 5.
        Editor()->SetCaret(0, 5);
        const int tab = Editor()->TabWidth();
        QTRY_COMPARE(FMain->Status()->PanelText(spPosition),
                     QString::asprintf("Ln %4d    Col %4d    Ch %4d", 1, tab + 4, 5));
        QCOMPARE(FMain->Status()->PanelText(spLines), QStringLiteral("2 Lns"));
        // Selecting the tab and the x gives 2 characters that are also 2 bytes.
        Editor()->SetSelection(0, 2);
        QTRY_COMPARE(FMain->Status()->GeneralText(), QStringLiteral(" 2 characters (2 bytes) selected"));
        // The line breaks of a selection are not characters, whichever they are.
        Editor()->SetText(QStringLiteral("ab\r\ncd\nef\rg"));
        Run(u"CmdSelectAll");
        // The text holds seven letters a to g split by CRLF, LF and CR into four lines; the count
        // of 7 shows that none of the three breaks is counted.
        QTRY_VERIFY(FMain->Status()->GeneralText().startsWith(QStringLiteral(" 4 Lines, 7 characters (")));
        // 2 answers the save question when closing without saving.
        FAnswers = {2};
        Run(u"CmdClose");
        QCOMPARE(FMain->FrameCount(), 0);
    }

    void ClosingAModifiedDocumentAsksFirst()
    {
        Run(u"CmdNewTxtFile");
        QTest::keyClicks(Editor(), QStringLiteral("keep me"));
        // Answering 3 cancels the close, so the frame and its text stay.
        FAnswers = {3}; // Cancel
        Run(u"CmdClose");
        QCOMPARE(FMain->FrameCount(), 1);
        QVERIFY(FAsked.last().MainText.startsWith(QStringLiteral("Do you want to save changes to Untitled")));
        QCOMPARE(Editor()->Text(), QStringLiteral("keep me"));
        // Save with a name chosen in the dialog, then the document closes.
        const QString path = FData.path() + QStringLiteral("/kept.txt");
        // Answering 1 saves; the document has no file yet, so the queued file dialog result
        // supplies the path before the close goes on.
        FAnswers = {1};
        FFiles = {TFileDialogResult{true, {path}, 0}};
        Run(u"CmdClose");
        QCOMPARE(FMain->FrameCount(), 0);
        QCOMPARE(ReadAll(path), QByteArray("keep me"));
    }

    void ClosingTheWindowAsksAboutUnsavedDocuments()
    {
        Run(u"CmdNewTxtFile");
        QTest::keyClicks(Editor(), QStringLiteral("unsaved"));
        // The workspace question comes first ("Yes, restore"); cancelling the save question then
        // keeps every document as it was.
        FAnswers = {1, 3};
        const int asked = int(FAsked.size());
        QVERIFY(!FMain->close());
        // Exactly two dialogs were shown by this close attempt.
        QCOMPARE(FAsked.size(), asked + 2);
        QCOMPARE(FAsked.at(asked).Title, QStringLiteral("Restore Workspace"));
        QCOMPARE(FAsked.last().MainText, QStringLiteral("Save changes to the selected files?"));
        QVERIFY(FMain->isVisible());
        QCOMPARE(FMain->FrameCount(), 1);
        QCOMPARE(Editor()->Text(), QStringLiteral("unsaved"));
        // The cancelled close must not leave the window flagged as exiting.
        QVERIFY(!FMain->Exiting());
        // Clearing the modified flag lets the close below finish without a question.
        Editor()->SetModified(false);
        Run(u"CmdClose");
    }

    void NewTextStartsInTheSettingsDefaults()
    {
        // On this platform new text is UTF-8 without a signature with LF breaks.
        Run(u"CmdNewTxtFile");
        QCOMPARE(int(FMain->CurrentFrame()->State().Encoding), int(enUtf8NoSig));
        QCOMPARE(int(Editor()->LineBreak()), int(LbUnix));
        Editor()->SetText(QStringLiteral("caf\u00e9\nline"));
        const QString path = FData.path() + QStringLiteral("/new-defaults.txt");
        FFiles = {TFileDialogResult{true, {path}, 0}};
        Run(u"CmdSave");
        // Saving as UTF-8 with LF breaks writes é as two bytes and the break as a single LF, with
        // no signature bytes in front.
        QCOMPARE(ReadAll(path), QByteArray("caf\xC3\xA9\nline"));
        Run(u"CmdClose");
    }

    // A folder is no document: the file browser shows it instead.
    void OpeningAFolderBrowsesIt()
    {
        const int frames = FMain->FrameCount();
        const qsizetype asked = FAsked.size();
        // LoadFile returns false for a folder; no frame is added and no dialog is shown.
        QVERIFY(!FMain->LoadFile(FData.path(), false));
        QCOMPARE(FMain->FrameCount(), frames);
        QCOMPARE(FAsked.size(), asked);
        TFileBrowserFeature* browser = TFileBrowserFeature::Of(FMain.get());
        // The browser root is the folder's absolute path with a trailing slash.
        QCOMPARE(browser->Browser()->CurrentRoot(), QFileInfo(FData.path()).absoluteFilePath() + u'/');
        // The browser's dock is shown, as its checked toggle action reports.
        QVERIFY(browser->Dock()->toggleViewAction()->isChecked());
    }

    void SplitViewPanesShareTheText()
    {
        Run(u"CmdNewTxtFile");
        TFrmEditor* frame = FMain->CurrentFrame();
        QTest::keyClicks(Editor(), QStringLiteral("one"));
        QTest::keyClick(Editor(), Qt::Key_Return);
        // The same command toggles split mode; the second run below turns it off.
        Run(u"CmdSplitHorizontal");
        QVERIFY(frame->State().IsInSplitMode);
        QVERIFY(FMain->Commands()->Action(u"CmdSplitHorizontal")->isChecked());
        TEditorControl* first = frame->Editor();
        TEditorControl* second = frame->SecondEditor();
        QVERIFY(second);
        // A click into the second pane makes it the one typed in.
        QTest::mouseClick(second->viewport(), Qt::LeftButton);
        QCOMPARE(frame->Editor(), second);
        // Text typed into the second pane also appears in the first, since both panes show one
        // text.
        QTest::keyClicks(frame->Editor(), QStringLiteral("two"));
        QVERIFY(first->Text().contains(QStringLiteral("two")));
        QCOMPARE(first->Text(), second->Text());
        // Each pane keeps its own ruler right above it, whichever is typed in.
        TEditorOptions options;
        options.Ruler = true;
        // Turning the ruler on via Init must give each pane its own ruler.
        frame->Init(options, true);
        QVERIFY(frame->Ruler()->isVisible() && frame->SecondRuler()->isVisible());
        // The ruler of the pane being typed in shares that pane's parent and ends above the pane's
        // top edge.
        QCOMPARE(frame->Ruler()->parentWidget(), frame->Editor()->parentWidget());
        QVERIFY(frame->Ruler()->geometry().bottom() < frame->Editor()->geometry().top());
        Run(u"CmdSplitHorizontal");
        QVERIFY(!frame->State().IsInSplitMode);
        // Leaving split mode hides the second pane's ruler.
        QVERIFY(!frame->SecondRuler()->isVisible());
        FAnswers = {2};
        Run(u"CmdClose");
    }

    // Files dropped on a document's text open as documents; dropped text is still typed in.
    void FilesDroppedOnTheTextOpen()
    {
        const QString path = FData.path() + QStringLiteral("/dropped.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("dropped text\n") > 0);
        file.close();
        Run(u"CmdNewTxtFile");
        TFrmEditor* target = FMain->CurrentFrame();
        QWidget* viewport = Editor()->viewport();
        // Sends a drag-enter followed by a drop to the viewport; the result is true only if both
        // events were accepted.
        const auto drop = [viewport](QMimeData* data) {
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &enter);
            QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &dropped);
            return enter.isAccepted() && dropped.isAccepted();
        };
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(path)});
        // The data also carries the path as text, yet the file opens as a new document instead of
        // its path being typed into the target.
        files.setText(path);
        QVERIFY(drop(&files));
        QCOMPARE(FMain->FrameCount(), 2);
        QCOMPARE(FMain->CurrentFrame()->State().Document, path);
        // The document the files were dropped on stays empty.
        QCOMPARE(target->Editor()->Text(), QString());
        FMain->CloseFrame(FMain->CurrentFrame(), false);
        QMimeData text;
        text.setText(QStringLiteral("typed"));
        // Plain text with no URLs is inserted into the target, and no document is opened.
        drop(&text);
        QCOMPARE(FMain->FrameCount(), 1);
        QCOMPARE(target->Editor()->Text(), QStringLiteral("typed"));
        FAnswers = {2};
        Run(u"CmdClose");
    }

    void NavigatingBackAndForth()
    {
        Run(u"CmdNewTxtFile");
        QStringList lines;
        for (int i = 0; i < 100; ++i)
            lines << QStringLiteral("line %1").arg(i + 1);
        Editor()->SetText(lines.join(QLatin1Char('\n')));
        TFrmEditor* frame = FMain->CurrentFrame();
        // Records locations at paragraphs 0, 40 and 80, in that order.
        for (int line : {0, 40, 80}) {
            Editor()->SetCaret(line, 0);
            frame->AddNavigationLocation();
        }
        // Updating the controls refreshes the command states, so Back is enabled before it is
        // checked.
        FMain->UpdateControls();
        QVERIFY(FMain->Commands()->Action(u"CmdNavBack")->isEnabled());
        // Back from the newest location 80 goes to 40, then to 0, the oldest, where Back is
        // disabled; Forward returns to 40.
        Run(u"CmdNavBack");
        QCOMPARE(Editor()->CaretParagraph(), 40);
        Run(u"CmdNavBack");
        QCOMPARE(Editor()->CaretParagraph(), 0);
        QVERIFY(!FMain->Commands()->Action(u"CmdNavBack")->isEnabled());
        Run(u"CmdNavForward");
        QCOMPARE(Editor()->CaretParagraph(), 40);
        FAnswers = {2};
        Run(u"CmdClose");
    }

    void OpenTypeSaveKeepsEachFilesEncoding_data()
    {
        QTest::addColumn<QString>("fixture");
        // The prefix can hold more than the typed character: when it has bytes before the X,
        // saving puts them at the start of the file.
        QTest::addColumn<QByteArray>("prefix");   // the bytes the typed "X" becomes
        // How many leading bytes of the original stay in front of the prefix.
        QTest::addColumn<int>("signature");      // bytes of signature it goes behind
        QTest::newRow("ANSI") << "ansi-crlf.txt" << QByteArray("X") << 0;
        QTest::newRow("UTF-16 LE with signature") << "utf16le-sig-crlf.txt" << QByteArray("X\0", 2) << 2;
        // The file has no signature (signature 0), but the expected prefix puts two bytes before
        // the X and its zero byte, so this save adds them.
        QTest::newRow("UTF-16 LE without signature") << "utf16le-nosig-crlf.txt" << QByteArray("\xFF\xFEX\0", 4) << 0;
        QTest::newRow("UTF-16 BE with CR") << "utf16be-sig-cr.txt" << QByteArray("\0X", 2) << 2;
        QTest::newRow("UTF-8 with signature") << "utf8-sig-lf.txt" << QByteArray("X") << 3;
        QTest::newRow("UTF-8 without signature") << "utf8-nosig-crlf.txt" << QByteArray("X") << 0;
        // A Latin-1 file is opened and saved as ANSI, so the X is one byte.
        QTest::newRow("Latin-1 stays ANSI") << "latin1-unix.txt" << QByteArray("X") << 0;
    }
    void OpenTypeSaveKeepsEachFilesEncoding()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, prefix);
        QFETCH(int, signature);
        const QByteArray original = Fixture(fixture);
        const QString path = FData.path() + QLatin1Char('/') + fixture;
        QFile::remove(path);
        // Each row works on a fresh copy so earlier saves cannot change the expected bytes.
        QVERIFY(QFile::copy(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/text/") + fixture, path));
        // The copy is made writable by its owner so the save does not hit the write-protection
        // question.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(FMain->LoadFile(path, false));
        Editor()->SetCaretPosition(0);
        QTest::keyClicks(Editor(), QStringLiteral("X"));
        Run(u"CmdSave");
        // Example for the UTF-8 row with signature: the first 3 bytes of the original, then the
        // single byte X, then the rest of the original unchanged, so only the typed character
        // differs.
        QCOMPARE(ReadAll(path), original.left(signature) + prefix + original.mid(signature));
        QVERIFY(!Editor()->Modified());
        Run(u"CmdClose");
    }

    void EncodingAndLineBreakCommandsApplyOnSave()
    {
        const QString path = FData.path() + QStringLiteral("/lines.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a\r\nb\r\n");
        f.close();
        QVERIFY(FMain->LoadFile(path, false));
        // Changing the encoding alone marks the document modified.
        Run(u"CmdUnicode");
        QVERIFY(Editor()->Modified());
        QCOMPARE(FMain->Status()->PanelText(spEncoding), QStringLiteral("Unicode"));
        Run(u"CmdUnix");
        QCOMPARE(FMain->Status()->PanelText(spLineBreak), QStringLiteral("Unix (LF)"));
        Run(u"CmdSave");
        // Ten bytes: a two-byte signature, then a, LF, b, LF as two bytes each, so the CRLF breaks
        // of the file became LF.
        QCOMPARE(ReadAll(path), QByteArray("\xFF\xFE" "a\0\n\0b\0\n\0", 10));
        // Back to ANSI with a character it cannot hold asks first; Cancel keeps Unicode.
        Editor()->SetCaretPosition(0);
        // This character cannot be held by ANSI, which is what makes the switch below ask first.
        Editor()->InsertAtCaret(QStringLiteral("\u4E16"));
        // 2 declines the switch, so the encoding stays Unicode and its command stays checked.
        FAnswers = {2};
        Run(u"CmdAnsi");
        QCOMPARE(FAsked.last().MainText, QStringLiteral("are you sure you want to set the file encoding to Ansi?"));
        QCOMPARE(FMain->CurrentFrame()->State().Encoding, enUnicode);
        QVERIFY(FMain->Commands()->Action(u"CmdUnicode")->isChecked());
        Editor()->SetModified(false);
        Run(u"CmdClose");
    }

    void HistoryBackupsKeepOnePerInterval()
    {
        const QString path = FData.path() + QStringLiteral("/hist/name.ext");
        QDir().mkpath(FData.path() + QStringLiteral("/hist"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("v0");
        f.close();
        QVERIFY(FMain->LoadFile(path, false));
        // Replaces the whole text and saves it to the same file.
        const auto saveAs = [this](const char* text) {
            Editor()->SetText(QString::fromLatin1(text));
            Run(u"CmdSave");
        };
        saveAs("v1");
        saveAs("v2");
        saveAs("v3");
        const QString history = FData.path() + QStringLiteral("/hist/__history/");
        // Three saves within the interval: only the first made a copy, of what was on disk then.
        QCOMPARE(QDir(history).entryList(QDir::Files), QStringList{QStringLiteral("name.ext.~1~")});
        QCOMPARE(ReadAll(history + QStringLiteral("name.ext.~1~")), QByteArray("v0"));
        // Once the interval has passed the next save makes the second copy.
        FMain->CurrentFrame()->SetLastSaveBackupTick(FMain->CurrentFrame()->State().LastSaveBkTick - 300001);
        saveAs("v4");
        // The second copy holds v3, the content on disk just before the v4 save.
        QCOMPARE(ReadAll(history + QStringLiteral("name.ext.~2~")), QByteArray("v3"));
        QCOMPARE(ReadAll(path), QByteArray("v4"));
        Run(u"CmdClose");
    }

    void AWriteProtectedFileAsksBeforeItIsOverwritten()
    {
        const QString path = FData.path() + QStringLiteral("/locked.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        // The file is made read-only for its owner, so saving it meets the write-protection
        // question.
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        QVERIFY(FMain->LoadFile(path, false));
        Editor()->SetText(QStringLiteral("new"));
        // Answering 3 leaves the file untouched; answering 2 on the next save writes it anyway.
        FAnswers = {3};
        Run(u"CmdSave");
        QVERIFY(FAsked.last().MainText.endsWith(QStringLiteral("cannot be saved because it is write-protected")));
        QCOMPARE(ReadAll(path), QByteArray("old"));
        FAnswers = {2};
        Run(u"CmdSave");
        QCOMPARE(ReadAll(path), QByteArray("new"));
        Run(u"CmdClose");
    }

    void ReloadAsksAndKeepsTheCaretLine()
    {
        const QString path = FData.path() + QStringLiteral("/reload.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1\n2\n3\n4\n");
        f.close();
        QVERIFY(FMain->LoadFile(path, false));
        Editor()->SetCaret(2, 0);
        Editor()->InsertAtCaret(QStringLiteral("edited "));
        // The file is rewritten behind the editor's back while the editor holds an unsaved edit.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("one\ntwo\nthree\nfour\n");
        f.close();
        // Answering No keeps the edit; Yes replaces the text with the file's new content.
        FAnswers = {tbNo};
        Run(u"CmdRevert");
        QCOMPARE(FAsked.last().Content, QStringLiteral("Changes made to the document will be lost"));
        QVERIFY(Editor()->Text().contains(QStringLiteral("edited")));
        FAnswers = {tbYes};
        Run(u"CmdRevert");
        QCOMPARE(Editor()->Text(), QStringLiteral("one\ntwo\nthree\nfour\n"));
        // After the reload the caret is still on paragraph 2, where it was before.
        QCOMPARE(Editor()->CaretParagraph(), 2);
        QVERIFY(!Editor()->Modified());
        QCOMPARE(FMain->Status()->GeneralText(), QStringLiteral(" Document reloaded"));
        Run(u"CmdCopyFullPath");
        QCOMPARE(QGuiApplication::clipboard()->text(), path);
        Run(u"CmdClose");
        // An unsaved document cannot be reloaded.
        Run(u"CmdNewTxtFile");
        // A new document has no file, so reloading it only shows a message.
        Run(u"CmdRevert");
        QCOMPARE(FAsked.last().MainText, QStringLiteral("The document cannot be reloaded"));
        Run(u"CmdClose");
    }

    void InvalidUtf8StaysAnsiAndKeepsItsBytes()
    {
        const QString path = FData.path() + QStringLiteral("/bad.txt");
        QVERIFY(QFile::copy(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/text/utf8-invalid.txt"), path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(FMain->LoadFile(path, false));
        // Written as UTF-8 its valid characters would be encoded twice: the bytes stay ANSI.
        QCOMPARE(FMain->CurrentFrame()->State().Encoding, enAnsi);
        Editor()->SetCaretPosition(0);
        QTest::keyClicks(Editor(), QStringLiteral("X"));
        Run(u"CmdSave");
        QCOMPARE(ReadAll(path), QByteArray("X") + Fixture(QStringLiteral("utf8-invalid.txt")));
        Run(u"CmdClose");
    }

    void OpeningTheSameFileTwiceActivatesIt()
    {
        const QString path = FData.path() + QStringLiteral("/twice.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a\nb\nc\n");
        f.close();
        QVERIFY(FMain->LoadFile(path, false));
        Run(u"CmdNewTxtFile");
        // The 3 asks for the caret line; the expected paragraph 2 shows it counts from one while
        // CaretParagraph counts from zero.
        QVERIFY(FMain->LoadFile(path, false, 3));
        // No third frame is opened: the file's frame becomes current instead.
        QCOMPARE(FMain->FrameCount(), 2);
        QCOMPARE(FMain->CurrentFrame()->State().Document, path);
        QCOMPARE(Editor()->CaretParagraph(), 2);
        FMain->CloseAllDocuments(false);
        QCOMPARE(FMain->FrameCount(), 0);
    }

    void MissingAndBinaryFiles()
    {
        QVERIFY(!FMain->LoadFile(FData.path() + QStringLiteral("/nope.txt"), false));
        // A missing file shows a message with its path in quotes and opens nothing.
        QCOMPARE(FAsked.last().MainText, QStringLiteral("The file \"") + FData.path() + QStringLiteral("/nope.txt\" cannot be found"));
        QCOMPARE(FMain->FrameCount(), 0);
        const QString binary = FData.path() + QStringLiteral("/prog.bin");
        QVERIFY(QFile::copy(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/text/binary-early.bin"), binary));
        // Answering 1 declines to open the binary file.
        FAnswers = {1}; // Don't open
        QVERIFY(!FMain->LoadFile(binary, false));
        QCOMPARE(FAsked.last().Title, QStringLiteral("Binary file detected"));
        QCOMPARE(FMain->FrameCount(), 0);
        FAnswers = {3}; // as hex, a copy (the box is checked by default)
        // This responder returns the checkbox state the dialog was given, so the box keeps its
        // default value.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return TTaskDialogResult{FAnswers.isEmpty() ? 0 : FAnswers.takeFirst(), spec.CheckBoxChecked, true, {}};
        });
        QVERIFY(FMain->LoadFile(binary, false));
        // Opened as hex, the text starts with the file's bytes as hex digits, in a new untitled
        // document that starts modified.
        QVERIFY(Editor()->Text().startsWith(QStringLiteral("4D5A0300")));
        QVERIFY(FMain->CurrentFrame()->State().Document.startsWith(QStringLiteral("Untitled")));
        QVERIFY(Editor()->Modified());
        FMain->CurrentFrame()->Editor()->SetModified(false);
        Run(u"CmdClose");
        // Puts back the responder from initTestCase, which drops the checkbox state again.
        initTestCase_Responder();
    }

    void DroppedFilesLoadWhenFirstShown()
    {
        QStringList files;
        for (int i = 0; i < 3; ++i) {
            files << FData.path() + QStringLiteral("/drop%1.txt").arg(i);
            QFile f(files.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("text ") + QByteArray::number(i));
        }
        // Three dropped files give three frames, and the last one dropped becomes current with its
        // text loaded.
        FMain->FilesDropped(files);
        QCOMPARE(FMain->FrameCount(), 3);
        QCOMPARE(FMain->CurrentFrame()->State().Document, files.at(2));
        QCOMPARE(Editor()->Text(), QStringLiteral("text 2"));
        TFrmEditor* first = FMain->FrameAt(0);
        TFrmEditor* second = FMain->FrameAt(1);
        // The remaining checks need documents that are loaded only when first shown, so the test
        // stops here when that setting is off.
        if (!FMain->AppOptions().LoadOnDemand)
            QSKIP("documents load at once with this setting");
        // The first document has not read its file yet, so activating it is what loads it.
        QVERIFY(!first->State().LoadedText);
        QVERIFY(FMain->ActivateFrame(first));
        QCOMPARE(first->Editor()->Text(), QStringLiteral("text 0"));
        // A pending document whose file went away closes with a message when it is shown.
        QVERIFY(QFile::remove(files.at(1)));
        // Activating a pending document whose file is gone fails; its frame closes after the
        // message, leaving two frames.
        QVERIFY(!FMain->ActivateFrame(second));
        QCOMPARE(FAsked.last().MainText, QStringLiteral("This file has been deleted or moved"));
        QCOMPARE(FMain->FrameCount(), 2);
        FMain->CloseAllDocuments(false);
    }

    void SaveAsOntoAnotherOpenDocumentIsRefused()
    {
        const QString taken = FData.path() + QStringLiteral("/taken.txt");
        QFile f(taken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(FMain->LoadFile(taken, false));
        Run(u"CmdNewTxtFile");
        QTest::keyClicks(Editor(), QStringLiteral("new"));
        const QString other = FData.path() + QStringLiteral("/free.txt");
        // The first Save As result names a file open in another document, which is refused with a
        // message; the second result, a free path, is then used.
        FFiles = {TFileDialogResult{true, {taken}, 0}, TFileDialogResult{true, {other}, 0}};
        Run(u"CmdSaveAs");
        QCOMPARE(FAsked.last().MainText, QStringLiteral("File loaded in Quillory"));
        QCOMPARE(ReadAll(other), QByteArray("new"));
        // The open file stays empty, so it was never overwritten.
        QCOMPARE(ReadAll(taken), QByteArray());
        FMain->CloseAllDocuments(false);
    }

private:
    // Installs the recording responder that answers from the queue, the same one initTestCase sets
    // up.
    void initTestCase_Responder()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            TTaskDialogResult r;
            r.Button = FAnswers.isEmpty() ? 0 : FAnswers.takeFirst();
            return r;
        });
    }
};

QUILL_APP_TEST_MAIN(TTestDocuments)
#include "tst_documents.moc"
