// Files that are read or written in unusual conditions keep every byte the user did not change:
// text that is not quite what it claims to be, files owned by someone else or with several
// names, a full disk, a read-only file system.
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "quill_disk.h"
#include "quill_files.h"
#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/host/main_commands.h"
#include "app/platform/shell_open.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"

#include <QSignalSpy>

#include <sys/stat.h>

// Every test drives one main window that is shared by all of them. Each dialog is answered from a
// queue instead of by a person, and each question asked is recorded so that its wording can be
// checked.
class TTestDataSafety : public QObject
{
    Q_OBJECT
private:
    // Holds the application's data, which initTestCase passes to MakeTestMainWindow. FWork holds
    // the test files, which Work() names.
    QTemporaryDir FData;
    QTemporaryDir FWork;
    // Created in initTestCase and destroyed in cleanupTestCase before the responders are removed,
    // so frames that close with it can still reach them.
    std::unique_ptr<TFrmMain> FMain;
    // Gets one entry per task dialog in the order shown. The tests read last() to check the
    // question that was just asked.
    QList<TTaskDialogInfo> FAsked;
    // Each task dialog takes the front answer. When the queue is empty, the responder returns a
    // default result.
    QList<TTaskDialogResult> FAnswers;
    // File dialogs work the same way: the first dialog takes the first queued result.
    QList<TFileDialogResult> FFiles;

    // Both helpers follow the current frame, so after a link opens a new tab they refer to that
    // tab.
    TFrmEditor* Frame() const { return FMain->CurrentFrame(); }
    TEditorControl* Editor() const { return FMain->CurrentFrame()->Editor(); }
    QString Work(const QString& name) const { return FWork.filePath(name); }
    // Queues one result for each button. The order of the list must match the order in which the
    // dialogs appear.
    void Answer(std::initializer_list<int> buttons)
    {
        for (int b : buttons)
            FAnswers << TTaskDialogResult{b, false, true, {}};
    }
    // False means the save was cancelled or failed, so the file is left as it was.
    bool Save() { return FMain->DocumentsService()->SaveFrame(Frame()); }
    void CloseAll()
    {
        // Clearing the modified flag first keeps closing from asking to save and using up answers
        // meant for a later test.
        for (int i = 0; i < FMain->FrameCount(); ++i)
            FMain->FrameAt(i)->Editor()->SetModified(false);
        FMain->CloseAllDocuments(false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the window is built, so even a dialog raised during startup is recorded
        // and answered.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return FAnswers.isEmpty() ? TTaskDialogResult{} : FAnswers.takeFirst();
        });
        TDialogService::SetFileResponder([this](const TFileDialogInfo&) {
            return FFiles.isEmpty() ? TFileDialogResult{} : FFiles.takeFirst();
        });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(FMain->AppReady());
    }
    void cleanup()
    {
        // Runs after every test. Emptying the queues keeps an answer that was never used from
        // replying to the next test's dialog.
        CloseAll();
        FAsked.clear();
        FAnswers.clear();
        FFiles.clear();
    }
    void cleanupTestCase()
    {
        FMain.reset();
        TDialogService::SetResponder(nullptr);
        TDialogService::SetFileResponder(nullptr);
    }

    // ---- text that is not what it claims to be -------------------------------------------------

    void TextThatIsNotValidUtf8KeepsItsBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QByteArray>("afterEdit"); // "Z" typed at the start of the text
        // The signature row covers text with a signature. The second row has two valid UTF-8 pairs
        // and one stray byte. Because the file is read as enAnsi, each byte becomes one character,
        // so the pairs show as four characters.
        QTest::newRow("a signature and an invalid byte")
            << QByteArray("\xEF\xBB\xBF" "abc\xFF" "def\n") << QStringLiteral("abc\u00FF" "def")
            << QByteArray("\xEF\xBB\xBF" "Zabc\xFF" "def\n");
        QTest::newRow("UTF-8 pairs with a stray byte")
            << QByteArray("Gr\xC3\xBC\xC3\x9F" "e x\x80y\n") << QStringLiteral("Gr\u00C3\u00BC\u00C3\u0178e x\u20ACy")
            << QByteArray("ZGr\xC3\xBC\xC3\x9F" "e x\x80y\n");
    }
    void TextThatIsNotValidUtf8KeepsItsBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, firstLine);
        QFETCH(QByteArray, afterEdit);
        const QString path = Work(QStringLiteral("not-utf8.txt"));
        WriteAll(path, bytes);
        QVERIFY(FMain->LoadFile(path, false));
        // The signature is never part of the text.
        QCOMPARE(Editor()->Paragraph(0), firstLine);
        QCOMPARE(int(Frame()->State().Encoding), int(enAnsi));
        QCOMPARE(int(Frame()->Warning()), int(fwReadText));
        QVERIFY(Frame()->WarningText().contains(QStringLiteral("not valid UTF-8")));
        // A save with no edit must give back exactly the bytes that were read.
        Editor()->SetModified(true);
        QVERIFY(Save());
        QCOMPARE(ReadAll(path), bytes);
        // The caret sits at the start of the text, after the signature. So in the first row the
        // saved file still starts with the signature and then "Zabc".
        Editor()->SetCaret(0, 0);
        Editor()->InsertAtCaret(QStringLiteral("Z"));
        QVERIFY(Save());
        QCOMPARE(ReadAll(path), afterEdit);
        // Choosing an encoding converts the text; the old signature goes with the old encoding.
        QVERIFY(FMain->DocumentsService()->SetFrameEncoding(Frame(), enUtf8NoSig));
        QVERIFY(Save());
        QCOMPARE(ReadAll(path), QString(QStringLiteral("Z") + firstLine + QLatin1Char('\n')).toUtf8());
    }

    void AnOddUtf16FileAsksBeforeItsLastByteIsDropped()
    {
        const QString path = Work(QStringLiteral("odd.txt"));
        // Seven bytes: a two-byte signature, then five bytes. Those five give the characters "a"
        // and "b" plus one lone byte, which the editor does not show.
        const QByteArray bytes("\xFF\xFE" "a\0b\0c", 7);
        WriteAll(path, bytes);
        QVERIFY(FMain->LoadFile(path, false));
        QCOMPARE(Editor()->Text(), QStringLiteral("ab"));
        QCOMPARE(int(Frame()->Warning()), int(fwReadText));
        QVERIFY(Frame()->WarningText().contains(QStringLiteral("half a character")));
        Editor()->SetModified(true);
        Answer({2}); // Don't Save
        // The refusal leaves the seven bytes on disk, as the check below it confirms.
        QVERIFY(!Save());
        QCOMPARE(FAsked.last().MainText, QStringLiteral("The file odd.txt ends in half a character"));
        QCOMPARE(ReadAll(path), bytes);
        Answer({1}); // Save
        QVERIFY(Save());
        // Saving writes only the whole characters, so the file shrinks from seven bytes to six.
        QCOMPARE(ReadAll(path), QByteArray("\xFF\xFE" "a\0b\0", 6));
        // Once written the document is whole: the next save asks nothing.
        const int asked = int(FAsked.size());
        Editor()->SetModified(true);
        QVERIFY(Save());
        QCOMPARE(int(FAsked.size()), asked);
    }

    // Lines another program appended after the document was loaded are not lost to a save.
    void ASaveNeverOverwritesAnOutsideChangeUnasked()
    {
        const QString path = Work(QStringLiteral("appended.log"));
        WriteAll(path, "one\n");
        QVERIFY(FMain->LoadFile(path, false));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("two\n");
        file.close();
        // Some file systems keep whole seconds: the change must show whatever the clock's grain.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The time is set five seconds ahead so that it differs from the time recorded at load,
        // even where only whole seconds are kept.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        // The caret is still at the start, so "zero\n" goes before "one\n". The "two\n" added
        // outside is not in the document at all.
        Editor()->InsertAtCaret(QStringLiteral("zero\n"));
        Answer({2}); // Cancel
        QVERIFY(!Save());
        QCOMPARE(FAsked.last().MainText, QStringLiteral("The file \"appended.log\" has been modified outside Quillory"));
        // After Cancel the outside line survives, and the document stays modified, so nothing
        // typed is lost either.
        QCOMPARE(ReadAll(path), QByteArray("one\ntwo\n"));
        QVERIFY(Editor()->Modified());
        Answer({1}); // Overwrite
        QVERIFY(Save());
        // The appended line is gone only because the user chose to overwrite.
        QCOMPARE(ReadAll(path), QByteArray("zero\none\n"));
        // Our own write is no outside change.
        const int asked = int(FAsked.size());
        Editor()->InsertAtCaret(QStringLiteral("x"));
        QVERIFY(Save());
        QCOMPARE(int(FAsked.size()), asked);
    }

    void ReloadStillAsksWhileATextWarningShows()
    {
        const QString path = Work(QStringLiteral("reload.txt"));
        WriteAll(path, QByteArray("\xEF\xBB\xBF" "x\xFF\n"));
        QVERIFY(FMain->LoadFile(path, false));
        Editor()->InsertAtCaret(QStringLiteral("typed"));
        // The invalid byte raises a read warning. A reload must still ask before throwing away the
        // typed text, and No keeps it.
        Answer({7}); // No
        QVERIFY(!FMain->DocumentsService()->ReloadFrame(Frame()));
        QVERIFY(FAsked.last().MainText.startsWith(QStringLiteral("Do you want to reload the file")));
        QVERIFY(Editor()->Text().startsWith(QStringLiteral("typed")));
    }

    // ---- links in the text ---------------------------------------------------------------------

    void AFileLinkOpensTextHereAndNeverRunsAProgram_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("outcome"); // "tab", "refused", "asked"
        QTest::newRow("a text file opens in a tab") << "notes.txt" << QByteArray("notes\n") << false << "tab";
        // These rows hold text that would be harmful if run. The test expects each to open as
        // plain text in a tab.
        QTest::newRow("a script opens as its text") << "run.sh" << QByteArray("#!/bin/sh\nrm -rf ~\n") << true << "tab";
        QTest::newRow("a launcher opens as its text")
            << "evil.desktop" << QByteArray("[Desktop Entry]\nType=Application\nExec=rm -rf ~\n") << false << "tab";
        QTest::newRow("a program is never handed on")
            << "program" << QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0\x03\x04\x05", 13) << true << "refused";
        QTest::newRow("another file is handed on only when the user agrees")
            << "picture.bin" << QByteArray("\x89PNG\x01\x02\x03\x04", 8) << false << "asked";
    }
    void AFileLinkOpensTextHereAndNeverRunsAProgram()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executable);
        QFETCH(QString, outcome);
        const QString path = Work(target);
        WriteAll(path, bytes);
        // Only the rows marked executable get the owner's execute bit. That bit is what makes them
        // count as programs further down.
        if (executable)
            QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner));
        QList<QUrl> handedOn;
        // The hook records every URL instead of handing it to the desktop, and it reports success.
        SetShellOpenHook([&handedOn](const QUrl& url) {
            handedOn << url;
            return true;
        });
        // The encoded file URL appears in the text exactly as it would be typed.
        const QString link = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
        FMain->CreateFrame(true);
        Editor()->SetText(QStringLiteral("see ") + link + QStringLiteral(" here"));
        // The text is formatted so the link is known, and pending events get time to run before
        // the click lands.
        Frame()->Highlighter()->FormatAll();
        QTest::qWait(50);
        // "see " takes positions 0 to 3, so position 8 falls inside the link. The pixel offset
        // moves the point onto the glyph rather than its edge.
        const QPoint at = Editor()->PointFromPosition(8) + QPoint(2, 5);
        const int frames = FMain->FrameCount();
        // The first question, if any, is declined.
        Answer({tbNo});
        QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        // A new tab becomes current, so Frame() and Editor() now refer to the opened file.
        if (outcome == QLatin1String("tab")) {
            QCOMPARE(FMain->FrameCount(), frames + 1);
            QCOMPARE(Frame()->State().Document, path);
            QCOMPARE(Editor()->Text().toUtf8(), bytes);
        } else if (outcome == QLatin1String("refused")) {
            QCOMPARE(FMain->FrameCount(), frames);
            QCOMPARE(FAsked.last().MainText, QStringLiteral("Quillory does not run programs from links"));
        } else {
            // The asked row: declining handed nothing on. The frame holding the link was last
            // before the click, so it is made current again and the click is repeated, this time
            // with Yes.
            QCOMPARE(FAsked.last().MainText, QStringLiteral("Do you want to open \"") + path + QStringLiteral("\"?"));
            QVERIFY(handedOn.isEmpty());
            Answer({tbYes});
            FMain->ActivateFrame(FMain->FrameAt(frames - 1));
            QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
            QCOMPARE(handedOn, QList<QUrl>{QUrl::fromLocalFile(path)});
            handedOn.clear();
        }
        // Even asked for directly, the desktop never gets a program or a launcher.
        const bool runnable = executable || target.endsWith(QLatin1String(".desktop"));
        // For runnable files the direct call returns false and never reaches the hook. Any other
        // file reaches the hook exactly once, which is why the earlier URL was cleared.
        QCOMPARE(ShellOpenLocalFile(path), !runnable);
        QCOMPARE(handedOn.isEmpty(), runnable);
        // The hook is removed so that later tests see normal behaviour.
        SetShellOpenHook(nullptr);
    }

    // ---- writing -------------------------------------------------------------------------------

    void SavingAFileOfAnotherUserKeepsItTheirs()
    {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const QString path = Work(QStringLiteral("theirs.txt"));
        WriteAll(path, "old\n");
        // The file is given to another owner and group before loading, so the save must write into
        // a file it does not own.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        QVERIFY(FMain->LoadFile(path, false));
        Editor()->InsertAtCaret(QStringLiteral("new "));
        QVERIFY(Save());
        // After the save the owner and group are unchanged and the new text is in place.
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(65534));
        QCOMPARE(st.st_gid, gid_t(65534));
        QCOMPARE(ReadAll(path), QByteArray("new old\n"));
    }

    void AFullDiskIsNamedAndLeavesNoFolderBehind()
    {
        // The small disk takes a size. If it cannot be mounted, the test is skipped rather than
        // failed.
        TSmallDisk disk(256);
        if (!disk.Mounted())
            QSKIP("a small file system of its own needs root and mount");
        const QString path = disk.Path(QStringLiteral("doc.txt"));
        WriteAll(path, QByteArray(20000, 'o'));
        // Full history backups make a folder beside the file.
        FMain->AppOptionsForUpdate().Backup = 3;
        QVERIFY(FMain->LoadFile(path, false));
        Editor()->SetText(QString(200000, QLatin1Char('n')));
        // Filling the disk leaves no room for the much larger text, so the write must fail.
        disk.Fill(10000);
        Answer({2}); // Cancel
        QVERIFY(!Save());
        // The option is restored before any check, so a failing check cannot leave backups
        // switched on for later tests.
        FMain->AppOptionsForUpdate().Backup = 0;
        QCOMPARE(FAsked.last().MainText, QStringLiteral("Failed to save \"") + path + QLatin1Char('"'));
        QCOMPARE(FAsked.last().Content,
                 QStringLiteral("No space left on device in the folder \"") + disk.Folder() + QLatin1Char('"'));
        // Only Save As and Cancel are offered, because the failure is about space and not about
        // rights.
        QCOMPARE(FAsked.last().Buttons.size(), 2); // Save As and Cancel: more rights would not help
        for (const TTaskDialogInfo& asked : std::as_const(FAsked))
            QVERIFY(asked.Title != QStringLiteral("Access Denied"));
        QCOMPARE(ReadAll(path), QByteArray(20000, 'o'));
        QVERIFY(Editor()->Modified());
        // Only the original file and the filler remain: no backup folder and no partly written
        // file.
        QCOMPARE(QDir(disk.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("doc.txt"), QStringLiteral("filler")}));
    }

    // Save As that fails on a full disk, then succeeds elsewhere through the failure's own Save As:
    // the document is named after the file that was written, not after the one that failed.
    void ASaveAsThatFailsAndSucceedsElsewhereNamesTheWrittenFile()
    {
        TSmallDisk disk(256);
        if (!disk.Mounted())
            QSKIP("a small file system of its own needs root and mount");
        FMain->ActivateFrame(FMain->CreateFrame(true));
        Editor()->SetText(QString(200000, QLatin1Char('n')));
        disk.Fill(10000);
        const QString failed = disk.Path(QStringLiteral("full.txt"));
        const QString written = Work(QStringLiteral("elsewhere.txt"));
        // The first file result points at the full disk. The second is taken by the failure
        // dialog's Save As, after the answer 1 below.
        TFileDialogResult first, second;
        first.Accepted = second.Accepted = true;
        first.Files = {failed};
        second.Files = {written};
        FFiles << first << second;
        Answer({1}); // Save As...
        QVERIFY(FMain->DocumentsService()->SaveFrameAs(Frame()));
        QCOMPARE(Frame()->State().Document, written);
        QCOMPARE(ReadAll(written).size(), 200000);
        // The failed target must not be left behind as an empty or partial file.
        QVERIFY(!QFile::exists(failed));
        QVERIFY(!Editor()->Modified());
    }

    void OverwritingOnAReadOnlyFileSystemSaysItFailed()
    {
        TSmallDisk disk(64);
        if (!disk.Mounted())
            QSKIP("a small file system of its own needs root and mount");
        const QString path = disk.Path(QStringLiteral("protected.txt"));
        WriteAll(path, "old");
        // The file is read-only for owner and group, so overwriting it must first try to lift that
        // protection.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QVERIFY(disk.MakeReadOnly());
        QVERIFY(FMain->LoadFile(path, false));
        Editor()->SetText(QStringLiteral("new"));
        Answer({2}); // Overwrite
        QVERIFY(!Save());
        // Two questions come up: first whether to overwrite, then the report that the protection
        // could not be removed.
        QCOMPARE(FAsked.size(), 2);
        QCOMPARE(FAsked.last().MainText,
                 QStringLiteral("The write-protection of \"protected.txt\" could not be removed"));
        QVERIFY(!FAsked.last().Content.isEmpty());
        QCOMPARE(ReadAll(path), QByteArray("old"));
    }
};

QUILL_APP_TEST_MAIN(TTestDataSafety)
#include "tst_data_safety.moc"
