/*
 * Drives the main window through its commands and documents service against real files in a
 * temporary folder, to check opening, saving, locking and the commands around them. Every dialog
 * goes to a responder installed once in initTestCase. The responders record what was asked in
 * FAsked, FFileAsks and FMails, and answer from the queues FAnswers, FFiles and FInputs; an empty
 * queue gives a default-constructed result. init empties the queues and callbacks before each
 * slot, and cleanup closes every document without saving, so each slot starts with no frames. Some
 * slots make writes fail on purpose, through TFileSizeLimit or folder permissions, and set back
 * what they changed.
 */
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "quill_disk.h"
#include "quill_files.h"
#include "app/documents/documents_service.h"
#include "app/editor/editor_control.h"
#include "app/platform/elevated_copy.h"
#include "app/platform/file_lock.h"
#include "app/platform/mail_client.h"
#include "app/platform/memory_info.h"
#include "app/documents/frm_editor.h"
#include "app/shell/frm_main.h"
#include "app/host/main_commands.h"
#include "app/ui/input_query.h"
#include "app/ui/task_dialog.h"
#include "core/files/data_folders.h"
#include "core/settings/mem_ini_file.h"

#include <QAction>
#include <QSignalSpy>
#include <QStandardPaths>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace {

// Files of this process may grow to a given size only while it lives: the next write past it
// fails as on a full disk (for root too, unlike permissions).
class TFileSizeLimit
{
public:
    // Copies the current limits into FOld before changing anything, then lowers only the soft
    // limit and leaves the hard one, so Lift may raise it again without privileges. For example,
    // TFileSizeLimit limit(64 * 1024) lets a file grow to 65536 bytes. A save of 200000 characters
    // then fails partway, and because initTestCase ignores SIGXFSZ the write returns an error
    // instead of ending the process.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Sets the old limit back when the scope ends, so the cap covers only the block that holds the
    // object and never the cleanup that follows.
    ~TFileSizeLimit() { Lift(); }
    // Writes the saved limits back; it can run more than once, since it always writes the same
    // values from FOld.
    void Lift() { setrlimit(RLIMIT_FSIZE, &FOld); }

private:
    // The limits in force before construction, value-initialized to zeros until getrlimit fills
    // them.
    rlimit FOld{};
};

} // namespace

// Each slot is one scenario run against the same main window, which initTestCase creates once with
// LockOpenedFiles already set in its settings file. The slots share FWork and the global
// responders, so each must leave no open document and no hook of its own behind; init and cleanup
// take care of both.
class TTestFiles : public QObject
{
    Q_OBJECT
private:
    // Data folder handed to MakeTestMainWindow; OpenedFilesStayLockedUntilTheyClose shows that
    // files under it are opened without a lock.
    QTemporaryDir FData;
    QTemporaryDir FWork; // outside the data folders, where locks apply
    std::unique_ptr<TFrmMain> FMain;
    // Every task dialog the responder saw, in order; slots read FAsked.last() for the latest
    // question and compare its size before and after to prove that nothing more was asked.
    QList<TTaskDialogInfo> FAsked;
    // Queued task dialog answers, taken from the front, one per question.
    QList<TTaskDialogResult> FAnswers;
    // Queued file dialog answers, used only when FOnFileAsk is unset or returns no value.
    QList<TFileDialogResult> FFiles;
    // Number of file dialogs shown since init; SaveAsInAnsiOfTextItCannotHoldAsksFirst reads it
    // inside FOnFileAsk to tell the first dialog from the second, and sets it back to zero by
    // hand.
    int FFileDialogs = 0;
    QList<TFileDialogInfo> FFileAsks;
    // Answers a file dialog from what it offers, before FFiles is looked at.
    std::function<std::optional<TFileDialogResult>(const TFileDialogInfo&)> FOnFileAsk;
    // Queued answers to input queries, such as the name prompt of Save as Template.
    QList<TInputQueryResult> FInputs;
    // Messages handed to the mail hook instead of a mail client; the hook reports success for
    // each.
    QList<TMailMessage> FMails;
    // Runs on each task dialog before its answer is taken; AFailedWriteOffersRetryAsAdmin uses it
    // to return to the test's own user the moment the failure is shown.
    std::function<void(const TTaskDialogInfo&)> FOnAsk;

    // Triggers the command's action by name, as a menu click would; the handlers run inside
    // trigger, so the questions they ask have been recorded when Run returns.
    void Run(const char16_t* command) { FMain->Commands()->Action(QStringView(command))->trigger(); }
    // Editor of the current frame; it dereferences CurrentFrame without a check, so a document
    // must be open.
    TEditorControl* Editor() const { return FMain->CurrentFrame()->Editor(); }
    QString Work(const QString& name) const { return FWork.filePath(name); }
    // Queues one answer per button id with the second field false, which
    // ALockedFileAsksBeforeItOpens shows to be the unchecked check box. What each id means depends
    // on the dialog.
    void Answer(std::initializer_list<int> buttons)
    {
        for (int b : buttons)
            FAnswers << TTaskDialogResult{b, false, true, {}};
    }
    // Clears the modified flag of every frame first, so that CloseAllDocuments closes them without
    // a save question that would take queued answers or show up in FAsked.
    void CloseAll()
    {
        for (int i = 0; i < FMain->FrameCount(); ++i)
            FMain->FrameAt(i)->Editor()->SetModified(false);
        FMain->CloseAllDocuments(false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The size limit below must fail writes, not end the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The task dialog responder records the question, lets FOnAsk act on it, and only then
        // takes the next queued answer. It is set through a static call, so it stays in place for
        // the whole run until cleanupTestCase removes it.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            if (FOnAsk)
                FOnAsk(spec);
            return FAnswers.isEmpty() ? TTaskDialogResult{} : FAnswers.takeFirst();
        });
        // File dialogs first go to FOnFileAsk, which can answer from the filters, encodings and
        // line breaks offered; when it returns nothing, the next FFiles entry is used, and with
        // that queue empty the default result.
        TDialogService::SetFileResponder([this](const TFileDialogInfo& spec) {
            ++FFileDialogs;
            FFileAsks << spec;
            if (FOnFileAsk)
                if (const std::optional<TFileDialogResult> answer = FOnFileAsk(spec))
                    return *answer;
            return FFiles.isEmpty() ? TFileDialogResult{} : FFiles.takeFirst();
        });
        TInputQuery::SetResponder([this](const TInputQueryInfo&) {
            return FInputs.isEmpty() ? TInputQueryResult{} : FInputs.takeFirst();
        });
        // Mail goes to this hook, which stores the message and reports success, so no mail client
        // is started.
        SetMailHook([this](const TMailMessage& message) {
            FMails << message;
            return true;
        });
        // Writes LockOpenedFiles into the settings file of FData before the window exists, so that
        // the window reads the option at start-up; the checks after creation confirm it was taken.
        TDataFolders folders;
        folders.DataFolder = FData.path() + QLatin1Char('/');
        TMemIniFile settings(folders.SettingsFile());
        settings.WriteBool(QStringLiteral("General"), QStringLiteral("LockOpenedFiles"), true);
        QVERIFY(settings.UpdateFile());
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(FMain->AppReady());
        QVERIFY(FMain->AppOptions().LockOpenedFiles);
    }
    // Closes the documents before destroying the window, then removes every global hook and
    // responder, so none of them points at this object after it is gone.
    void cleanupTestCase()
    {
        CloseAll();
        FMain.reset();
        TDialogService::SetResponder(nullptr);
        TDialogService::SetFileResponder(nullptr);
        TInputQuery::SetResponder(nullptr);
        SetMailHook(nullptr);
        SetElevatedCopyHook(nullptr);
        SetAvailableMemoryHook(nullptr);
    }
    // Empties every record, queue and callback before each slot, so answers left over from a
    // failing slot cannot answer the next one.
    void init()
    {
        FAsked.clear();
        FAnswers.clear();
        FFiles.clear();
        FFileDialogs = 0;
        FFileAsks.clear();
        FOnFileAsk = nullptr;
        FInputs.clear();
        FMails.clear();
        FOnAsk = nullptr;
    }
    // Drops the callbacks before closing, since FOnAsk and FOnFileAsk may capture locals of the
    // finished slot by reference.
    void cleanup()
    {
        FOnAsk = nullptr;
        FOnFileAsk = nullptr;
        CloseAll();
    }

    // A file outside the data folders stays locked while its document is open; the lock follows
    // the file through Save and Save As and is released on close.
    void OpenedFilesStayLockedUntilTheyClose()
    {
        const QString path = Work(QStringLiteral("held.txt"));
        WriteAll(path, "one");
        QVERIFY(!IsFileLocked(path));
        QVERIFY(FMain->LoadFile(path, false));
        QVERIFY(IsFileLocked(path));
        // A save lets go for the write and takes the lock again on the new file.
        Editor()->SetText(QStringLiteral("two"));
        Run(u"CmdSave");
        QCOMPARE(ReadAll(path), QByteArray("two"));
        QVERIFY(IsFileLocked(path));
        // Save As moves the lock to the new name.
        const QString moved = Work(QStringLiteral("moved.txt"));
        FFiles = {TFileDialogResult{true, {moved}, 0}};
        Run(u"CmdSaveAs");
        QVERIFY(IsFileLocked(moved));
        QVERIFY(!IsFileLocked(path));
        Run(u"CmdClose");
        // QTRY_VERIFY lets the release come after CmdClose returns instead of demanding it at
        // once.
        QTRY_VERIFY(!IsFileLocked(moved));
        // Shipped data is never held.
        const QString shipped = FData.filePath(QStringLiteral("shipped.txt"));
        WriteAll(shipped, "data");
        QVERIFY(FMain->LoadFile(shipped, false));
        QVERIFY(!IsFileLocked(shipped));
    }

    // A file that another holder has locked asks before any frame is made. The answers 2 and 0
    // leave it unopened; 1 with the check box set opens it and turns WarnLockedFiles off, in
    // memory and in the settings file.
    void ALockedFileAsksBeforeItOpens()
    {
        const QString path = Work(QStringLiteral("theirs.txt"));
        WriteAll(path, "busy");
        // The lock must succeed, a non-negative value, for the question to be asked; it is
        // released with UnlockFile at the end.
        int theirs = LockFile(path);
        QVERIFY(theirs >= 0);
        Answer({2});
        QVERIFY(!FMain->LoadFile(path, false));
        QCOMPARE(FMain->FrameCount(), 0);
        QCOMPARE(FAsked.last().Title, QStringLiteral("Quillory"));
        QCOMPARE(FAsked.last().MainText, QStringLiteral("The file \"") + path + QStringLiteral("\" is locked for editing"));
        QCOMPARE(FAsked.last().Content, QStringLiteral("You may open the file but you might not be able to save any "
                                                       "modifications to it. You can however save it under a new name."));
        QCOMPARE(FAsked.last().Buttons.at(0).Caption, QStringLiteral("&Open file"));
        QCOMPARE(FAsked.last().Buttons.at(1).Caption, QStringLiteral("Do&n't open"));
        QCOMPARE(FAsked.last().CheckBoxText, QStringLiteral("Don't verify locked files"));
        // Closing the dialog does not open it either.
        Answer({0});
        QVERIFY(!FMain->LoadFile(path, false));
        QCOMPARE(FMain->FrameCount(), 0);
        // Open, with the box checked: the question is gone for good, in the settings file too.
        FAnswers = {TTaskDialogResult{1, true, true, {}}};
        QVERIFY(FMain->LoadFile(path, false));
        QCOMPARE(Editor()->Text(), QStringLiteral("busy"));
        QVERIFY(!FMain->AppOptions().WarnLockedFiles);
        QVERIFY(!TMemIniFile(FMain->SettingsFileName()).ReadBool(QStringLiteral("General"), QStringLiteral("WarnLockedFiles"), true));
        CloseAll();
        // After the option is off, opening again must add no question, which the unchanged size of
        // FAsked proves.
        const int asked = int(FAsked.size());
        QVERIFY(FMain->LoadFile(path, false));
        QCOMPARE(FAsked.size(), asked);
        UnlockFile(theirs);
    }

    void AFailedWriteOffersRetryAsAdmin()
    {
        // A folder this user may not write: as another user when the test runs as root (whom
        // permissions do not stop), else a folder without write permission.
        QVERIFY(QDir().mkpath(Work(QStringLiteral("locked"))));
        const QString folder = Work(QStringLiteral("locked"));
        // FWork gets 0755 so another user can still reach the folder inside it, and that folder
        // gets 0555 so creating files in it is denied; the chmod at the end gives write permission
        // back so the temporary folder can be removed.
        QCOMPARE(::chmod(QFile::encodeName(FWork.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        const QString path = folder + QStringLiteral("/denied.txt");
        Run(u"CmdNewTxtFile");
        const QString big(200000, QLatin1Char('x'));
        Editor()->SetText(big);
        std::optional<TAsUser> other;
        // Only a root run switches identity through TAsUser until it is reset; for any other user
        // the folder permissions alone make the write fail.
        const auto becomeOther = [&] {
            if (::geteuid() == 0)
                other.emplace(65534);
        };
        // Cancel: nothing is written, the document keeps its changes.
        FFiles = {TFileDialogResult{true, {path}, 0}};
        Answer({3});
        becomeOther();
        // Resets the identity as soon as the failure dialog appears, so the rest of the save,
        // including the copy hook, runs as the test's own user again.
        FOnAsk = [&](const TTaskDialogInfo&) { other.reset(); };
        Run(u"CmdSaveAs");
        other.reset();
        QCOMPARE(FAsked.last().Title, QStringLiteral("Access Denied"));
        QCOMPARE(FAsked.last().MainText, QStringLiteral("Failed to save \"") + path + QLatin1Char('"'));
        QCOMPARE(FAsked.last().Content,
                 QStringLiteral("This file is either in use by another application or you don't have permissions to "
                                "save the file in the selected location\r\n\r\n Select \"Retry as Admin\" to retry as "
                                "administrator"));
        QCOMPARE(FAsked.last().Footer, QStringLiteral("Permission denied"));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(Editor()->Modified());
        // An elevated copy that does not happen ends in the second dialog.
        SetElevatedCopyHook([](const QString&, const QString&) { return false; });
        FFiles = {TFileDialogResult{true, {path}, 0}};
        // Two answers: 1 chooses the retry, and 2 answers the second dialog, which follows because
        // the copy hook returns false.
        Answer({1, 2});
        becomeOther();
        Run(u"CmdSaveAs");
        other.reset();
        QCOMPARE(FAsked.last().MainText, QStringLiteral("The document could not be saved"));
        QCOMPARE(FAsked.last().Title, QStringLiteral("Failed to save \"") + path + QLatin1Char('"'));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(Editor()->Modified());
        // One that copies saves the document, from a file in a folder of this user's alone.
        QString source;
        QFile::Permissions sourcePermissions;
        QFile::Permissions sourceFolderPermissions;
        // Records where the copy comes from and the permissions of that file and its folder, then
        // does the copy itself and reports success.
        SetElevatedCopyHook([&](const QString& from, const QString& to) {
            source = from;
            sourcePermissions = QFile::permissions(from);
            sourceFolderPermissions = QFile::permissions(QFileInfo(from).absolutePath());
            QFile::remove(to);
            return QFile::copy(from, to);
        });
        FFiles = {TFileDialogResult{true, {path}, 0}};
        Answer({1});
        const int asked = int(FAsked.size());
        becomeOther();
        Run(u"CmdSaveAs");
        other.reset();
        FOnAsk = nullptr;
        // Exactly one question, the failure dialog, shows that a successful copy is followed by no
        // further message.
        QCOMPARE(FAsked.size(), asked + 1);
        SetElevatedCopyHook(nullptr);
        QCOMPARE(ReadAll(path), big.toLatin1());
        QVERIFY(!Editor()->Modified());
        QVERIFY(FMain->CurrentFrame()->State().bIgnoreDataDos);
        // The source was a file named TMP plus five digits in a subfolder of the system temp
        // folder, closed to group and others, and both file and subfolder are gone after the copy.
        QVERIFY(QRegularExpression(QStringLiteral("^TMP\\d{5}\\.txt$")).match(QFileInfo(source).fileName()).hasMatch());
        QCOMPARE(QFileInfo(QFileInfo(source).absolutePath()).absolutePath(), QDir::temp().absolutePath());
        QCOMPARE(sourcePermissions & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFile::Permissions());
        QCOMPARE(sourceFolderPermissions & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::ExeOther
                                            | QFileDevice::ExeGroup),
                 QFile::Permissions());
        QVERIFY(!QFileInfo::exists(source));
        QVERIFY(!QFileInfo::exists(QFileInfo(source).absolutePath()));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }

    // A write cut off by the size limit gives a Save File message with the system's reason and two
    // buttons, the first being Save As, and the file keeps its old content.
    void AFullDiskSaysWhatHappenedAndOffersSaveAs()
    {
        // A file size limit fails the write as a full disk would, for root too.
        const QString path = Work(QStringLiteral("full.txt"));
        WriteAll(path, "old");
        QVERIFY(FMain->LoadFile(path, false));
        Editor()->SetText(QString(200000, QLatin1Char('x')));
        {
            // The limit holds only inside this block; 64 KiB is below the 200000 characters being
            // saved, so the write fails while the cleanup's writes later succeed.
            TFileSizeLimit limit(64 * 1024);
            Answer({2});
            Run(u"CmdSave");
        }
        QCOMPARE(FAsked.last().Title, QStringLiteral("Save File"));
        QCOMPARE(FAsked.last().MainText, QStringLiteral("Failed to save \"") + path + QLatin1Char('"'));
        QCOMPARE(FAsked.last().Content, QStringLiteral("File too large"));
        QCOMPARE(FAsked.last().Buttons.size(), 2);
        QCOMPARE(FAsked.last().Buttons.first().Caption, QStringLiteral("&Save As..."));
        QCOMPARE(ReadAll(path), QByteArray("old"));
        QVERIFY(Editor()->Modified());
    }

    // Save All writes each modified document and asks for a file name where the document has none
    // or its file is read-only; a failed write inside it asks nothing more.
    void SaveAllSavesEveryModifiedDocumentAndFailsSilently()
    {
        const QString a = Work(QStringLiteral("all-a.txt"));
        const QString b = Work(QStringLiteral("all-b.txt"));
        const QString readOnly = Work(QStringLiteral("all-ro.txt"));
        const QString named = Work(QStringLiteral("all-new.txt"));
        const QString copyOfReadOnly = Work(QStringLiteral("all-ro-copy.txt"));
        WriteAll(a, "a");
        WriteAll(b, "b");
        WriteAll(readOnly, "ro");
        // Owner read only, so this document must go through Save As; FFiles is queued with its
        // copy first and the untitled name second, the order in which the dialogs come.
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
        QVERIFY(FMain->LoadFile(a, false));
        Editor()->SetText(QStringLiteral("a2"));
        QVERIFY(FMain->LoadFile(b, false));   // unmodified: not written
        QVERIFY(FMain->LoadFile(readOnly, false));
        Editor()->SetText(QStringLiteral("ro2"));
        Run(u"CmdNewTxtFile");
        Editor()->SetText(QStringLiteral("fresh"));
        // Modification time of the unmodified file, compared later to prove that Save All does not
        // rewrite it.
        const QDateTime bTime = QFileInfo(b).lastModified();
        // No: nothing is saved.
        Answer({tbNo});
        Run(u"CmdSaveAll");
        QCOMPARE(FAsked.last().MainText, QStringLiteral("Are you sure you want to save all modified documents?"));
        QCOMPARE(FAsked.last().Title, QStringLiteral("Save All"));
        QCOMPARE(ReadAll(a), QByteArray("a"));
        // Yes: the read-only file and the untitled one go through Save As, the rest through Save.
        Answer({tbYes});
        FFiles = {TFileDialogResult{true, {copyOfReadOnly}, 0}, TFileDialogResult{true, {named}, 0}};
        // Called through the service to read its result; it still asks the confirming question
        // first, which the queued Yes answers.
        QVERIFY(FMain->DocumentsService()->SaveAllDocuments());
        QCOMPARE(FFileDialogs, 2);
        QCOMPARE(ReadAll(a), QByteArray("a2"));
        QCOMPARE(ReadAll(readOnly), QByteArray("ro"));
        QCOMPARE(ReadAll(copyOfReadOnly), QByteArray("ro2"));
        QCOMPARE(ReadAll(named), QByteArray("fresh"));
        QCOMPARE(QFileInfo(b).lastModified(), bTime);
        for (int i = 0; i < FMain->FrameCount(); ++i)
            QVERIFY(!FMain->FrameAt(i)->Editor()->Modified());
        // A write that fails during Save All asks nothing and leaves the document modified.
        QVERIFY(FMain->LoadFile(a, false));
        Editor()->SetText(QString(100000, QLatin1Char('y')));
        Answer({tbYes});
        // Only the confirmation may be added; the failed write itself asks nothing, so FAsked
        // grows by exactly one.
        const int asked = int(FAsked.size());
        {
            // 16 KiB is below the 100000 characters, so the write of the file fails and
            // SaveAllDocuments returns false.
            TFileSizeLimit limit(16 * 1024);
            QVERIFY(!FMain->DocumentsService()->SaveAllDocuments());
        }
        QCOMPARE(FAsked.size(), asked + 1);
        QCOMPARE(ReadAll(a), QByteArray("a2"));
        QVERIFY(Editor()->Modified());
    }

    // Save as Copy writes the text to another file but keeps the document's name and modified
    // flag, and leaves the copy unlocked.
    void SaveAsCopyLeavesTheDocumentAlone()
    {
        const QString path = Work(QStringLiteral("original.txt"));
        const QString copy = Work(QStringLiteral("copy.txt"));
        WriteAll(path, "first");
        QVERIFY(FMain->LoadFile(path, false));
        Editor()->SetText(QStringLiteral("second"));
        FFiles = {TFileDialogResult{true, {copy}, 0}};
        Run(u"CmdSaveAsCopy");
        QCOMPARE(ReadAll(copy), QByteArray("second"));
        QCOMPARE(ReadAll(path), QByteArray("first"));
        QCOMPARE(FMain->CurrentFrame()->State().Document, path);
        QVERIFY(Editor()->Modified());
        QVERIFY(!IsFileLocked(copy));
        // An untitled document stays untitled.
        Run(u"CmdNewTxtFile");
        Editor()->SetText(QStringLiteral("draft"));
        const QString draft = Work(QStringLiteral("draft.txt"));
        FFiles = {TFileDialogResult{true, {draft}, 0}};
        QVERIFY(FMain->DocumentsService()->SaveFrameAsCopy(FMain->CurrentFrame()));
        QCOMPARE(ReadAll(draft), QByteArray("draft"));
        QVERIFY(FMain->CurrentFrame()->State().Document.startsWith(QStringLiteral("Untitled")));
        QVERIFY(Editor()->Modified());
    }

    // Each row opens a document, or none, then runs a file dialog command and names the filter
    // entry the dialog must start on.
    void FileDialogsStartOnTheEntryOfTheDocumentsType_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("document"); // a file to open first, "*" for a new document, empty for none
        QTest::addColumn<QString>("entry");
        QTest::newRow("open beside a Python file") << "CmdOpen" << "tool.py" << "Python (*.py *.pyc)";
        QTest::newRow("open beside a C++ header")
            << "CmdOpen" << "defs.hpp" << "C/C++ Files (*.c *.h *.cpp *.mak *.inc *.hpp)";
        QTest::newRow("open beside a file of a type no entry has") << "CmdOpen" << "data.xyz" << "All Files (*.*)";
        QTest::newRow("open without a document takes the entry chosen last") << "CmdOpen" << "" << "SQL Files (*.sql)";
        QTest::newRow("save as of a Ruby file") << "CmdSaveAs" << "gem.rb" << "Ruby Files (*.rb *.rbw)";
        QTest::newRow("save as of a name without a dot") << "CmdSaveAs" << "Makefile" << "All Files (*.*)";
        QTest::newRow("save as of a new document") << "CmdSaveAs" << "*" << "Plain text files (*.txt *.log *.diz *.me)";
        QTest::newRow("save a copy of an SQL file") << "CmdSaveAsCopy" << "query.sql" << "SQL Files (*.sql)";
    }
    void FileDialogsStartOnTheEntryOfTheDocumentsType()
    {
        QFETCH(QString, command);
        QFETCH(QString, document);
        QFETCH(QString, entry);
        CloseAll();
        QCOMPARE(FMain->FrameCount(), 0);
        // The SQL entry was chosen the last time a file was opened.
        FMain->AppOptionsForUpdate().OFIndex = 3;
        if (document == QLatin1String("*")) {
            Run(u"CmdNewTxtFile");
        } else if (!document.isEmpty()) {
            WriteAll(Work(document), "text\n");
            QVERIFY(FMain->LoadFile(Work(document), false));
        }
        // utf16 gives a null-terminated array, which the QStringView built in Run needs to find
        // its end; command stays alive and unchanged during the call.
        Run(reinterpret_cast<const char16_t*>(command.utf16()));
        QCOMPARE(FFileAsks.size(), 1);
        const TFileDialogInfo& ask = FFileAsks.first();
        // The start index must lie inside the offered filters, and the last filter is always the
        // catch-all entry.
        QVERIFY(ask.FilterIndex >= 0 && ask.FilterIndex < ask.Filters.size());
        QCOMPARE(ask.Filters.at(ask.FilterIndex), entry);
        QCOMPARE(ask.Filters.last(), QStringLiteral("All Files (*.*)"));
        // Only Save As chooses what the file is written with.
        QCOMPARE(ask.Encodings.isEmpty(), command != QLatin1String("CmdSaveAs"));
        QCOMPARE(ask.LineBreaks.isEmpty(), command != QLatin1String("CmdSaveAs"));
    }

    // Each row gives the bytes on disk, the encoding and line break the Save As dialog should
    // offer for them, the user's picks by name, the bytes expected in the target, and the enum
    // values the frame should hold afterwards.
    void SaveAsWritesTheEncodingAndLineBreakTheUserPicks_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("offeredEncoding");
        QTest::addColumn<QString>("offeredLineBreak");
        QTest::addColumn<QString>("encoding");  // picked; empty leaves the offered one
        QTest::addColumn<QString>("lineBreak");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("documentEncoding");
        QTest::addColumn<int>("documentLineBreak");
        // One sample text written in several forms; rows that convert back to this form expect
        // these same bytes again, which checks the round trip.
        const QByteArray utf8("Ab\xC3\xA9\nz");
        QTest::newRow("left as offered") << utf8 << "UTF-8 No Signature" << "Unix (LF)" << "" << "" << utf8
                                         << int(enUtf8NoSig) << int(LbUnix);
        QTest::newRow("Ansi with CR LF") << utf8 << "UTF-8 No Signature" << "Unix (LF)" << "Ansi" << "DOS (CR+LF)"
                                         << QByteArray("Ab\xE9\r\nz") << int(enAnsi) << int(LbDOS);
        // The two-byte-per-character rows are 12 bytes: a two-byte signature and two bytes for
        // each of five characters; the explicit length keeps the zero bytes in the QByteArray.
        QTest::newRow("Unicode, line break left")
            << utf8 << "UTF-8 No Signature" << "Unix (LF)" << "Unicode" << ""
            << QByteArray("\xFF\xFE" "A\0b\0\xE9\0\n\0z\0", 12) << int(enUnicode) << int(LbUnix);
        QTest::newRow("UTF-8 with signature and CR") << utf8 << "UTF-8 No Signature" << "Unix (LF)" << "UTF-8" << "Mac (CR)"
                                                     << QByteArray("\xEF\xBB\xBF" "Ab\xC3\xA9\rz") << int(enUtf8) << int(LbMac);
        QTest::newRow("Big Endian, encoding only")
            << utf8 << "UTF-8 No Signature" << "Unix (LF)" << "Big Endian" << "Unix (LF)"
            << QByteArray("\xFE\xFF\0A\0b\0\xE9\0\n\0z", 12) << int(enBigEndian) << int(LbUnix);
        // Holds a lone CR as its line break, so it is offered as Mac (CR) and checks the way back
        // to LF.
        const QByteArray bigEndian("\xFE\xFF\0A\0b\0\xE9\0\r\0z", 12);
        QTest::newRow("from Big Endian with CR to UTF-8 No Signature with LF")
            << bigEndian << "Big Endian" << "Mac (CR)" << "UTF-8 No Signature" << "Unix (LF)" << utf8
            << int(enUtf8NoSig) << int(LbUnix);
        QTest::newRow("Big Endian with CR left as offered")
            << bigEndian << "Big Endian" << "Mac (CR)" << "" << "" << bigEndian << int(enBigEndian) << int(LbMac);
        const QByteArray ansi("Ab\xE9\r\nz");
        QTest::newRow("from Ansi with CR LF to Unicode with CR")
            << ansi << "Ansi" << "DOS (CR+LF)" << "Unicode" << "Mac (CR)"
            << QByteArray("\xFF\xFE" "A\0b\0\xE9\0\r\0z\0", 12) << int(enUnicode) << int(LbMac);
        QTest::newRow("line break only") << ansi << "Ansi" << "DOS (CR+LF)" << "Ansi" << "Unix (LF)"
                                         << QByteArray("Ab\xE9\nz") << int(enAnsi) << int(LbUnix);
    }
    void SaveAsWritesTheEncodingAndLineBreakTheUserPicks()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, offeredEncoding);
        QFETCH(QString, offeredLineBreak);
        QFETCH(QString, encoding);
        QFETCH(QString, lineBreak);
        QFETCH(QByteArray, written);
        QFETCH(int, documentEncoding);
        QFETCH(int, documentLineBreak);
        const QString source = Work(QStringLiteral("source.txt"));
        const QString target = Work(QStringLiteral("target.txt"));
        QFile::remove(target);
        WriteAll(source, file);
        QVERIFY(FMain->LoadFile(source, false));
        // Turns the picked names into indexes into the offered lists; with an empty pick the
        // answer's field is left as constructed, and those rows expect the offered value to be
        // written.
        FOnFileAsk = [&](const TFileDialogInfo& ask) -> std::optional<TFileDialogResult> {
            TFileDialogResult answer{true, {target}, ask.FilterIndex};
            if (!encoding.isEmpty())
                answer.Encoding = int(ask.Encodings.indexOf(encoding));
            if (!lineBreak.isEmpty())
                answer.LineBreak = int(ask.LineBreaks.indexOf(lineBreak));
            return answer;
        };
        Run(u"CmdSaveAs");
        QCOMPARE(FFileAsks.size(), 1);
        const TFileDialogInfo& ask = FFileAsks.first();
        // The lists are fixed and in this order, so an index picked by name always points at the
        // named entry.
        QCOMPARE(ask.Encodings, (QStringList{"Ansi", "Unicode", "UTF-8", "UTF-8 No Signature", "Big Endian"}));
        QCOMPARE(ask.LineBreaks, (QStringList{"DOS (CR+LF)", "Unix (LF)", "Mac (CR)"}));
        QCOMPARE(ask.Encodings.value(ask.Encoding), offeredEncoding);
        QCOMPARE(ask.LineBreaks.value(ask.LineBreak), offeredLineBreak);
        QCOMPARE(ReadAll(target), written);
        // Save As leaves the source file untouched.
        QCOMPARE(ReadAll(source), file);
        // The document goes on with what it was written with.
        QCOMPARE(FMain->CurrentFrame()->State().Document, target);
        QCOMPARE(int(FMain->CurrentFrame()->State().Encoding), documentEncoding);
        QCOMPARE(int(Editor()->LineBreak()), documentLineBreak);
        QVERIFY(!Editor()->Modified());
        // None of these rows raises a question, the lossy conversion warning included.
        QCOMPARE(FAsked.size(), 0);
    }

    void SaveAsInAnsiOfTextItCannotHoldAsksFirst()
    {
        const QString source = Work(QStringLiteral("wide.txt"));
        const QString target = Work(QStringLiteral("narrow.txt"));
        QFile::remove(target);
        // Text that the Ansi pick cannot hold, so saving it as Ansi has to ask first.
        WriteAll(source, "a\xE4\xB8\xAD" "b");
        QVERIFY(FMain->LoadFile(source, false));
        QCOMPARE(FMain->CurrentFrame()->State().Encoding, enUtf8NoSig);
        FOnFileAsk = [&](const TFileDialogInfo& ask) -> std::optional<TFileDialogResult> {
            // Ansi the first time; the dialog shown again after "Don't Save" is cancelled.
            if (FFileDialogs > 1)
                return TFileDialogResult{};
            TFileDialogResult answer{true, {target}, ask.FilterIndex};
            answer.Encoding = int(ask.Encodings.indexOf(QStringLiteral("Ansi")));
            return answer;
        };
        // Answer 2 refuses the lossy save; the dialog is then shown again and cancelled, so
        // SaveFrameAs fails after two file dialogs and one question.
        Answer({2});
        QVERIFY(!FMain->DocumentsService()->SaveFrameAs(FMain->CurrentFrame()));
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked.first().MainText, QStringLiteral("The file wide.txt contains double byte charactes"));
        QCOMPARE(FFileDialogs, 2);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(FMain->CurrentFrame()->State().Encoding, enUtf8NoSig);
        QCOMPARE(FMain->CurrentFrame()->State().Document, source);
        // "Save" writes the code page's default character for what it cannot hold.
        FFileDialogs = 0;
        Answer({1});
        QVERIFY(FMain->DocumentsService()->SaveFrameAs(FMain->CurrentFrame()));
        QCOMPARE(ReadAll(target), QByteArray("a?b"));
        QCOMPARE(FMain->CurrentFrame()->State().Encoding, enAnsi);
    }

    // A Save As to a folder that does not exist fails, and the Big Endian and CR LF picks must not
    // stay on the document.
    void AFailedSaveAsLeavesTheEncodingAndLineBreakAsTheyWere()
    {
        const QString source = Work(QStringLiteral("kept.txt"));
        WriteAll(source, "one\ntwo");
        QVERIFY(FMain->LoadFile(source, false));
        const QString nowhere = Work(QStringLiteral("no such folder/kept.txt"));
        FOnFileAsk = [&](const TFileDialogInfo& ask) -> std::optional<TFileDialogResult> {
            TFileDialogResult answer{true, {nowhere}, ask.FilterIndex};
            answer.Encoding = int(ask.Encodings.indexOf(QStringLiteral("Big Endian")));
            answer.LineBreak = int(ask.LineBreaks.indexOf(QStringLiteral("DOS (CR+LF)")));
            return answer;
        };
        Answer({2}); // the failure's "Cancel"
        QVERIFY(!FMain->DocumentsService()->SaveFrameAs(FMain->CurrentFrame()));
        QCOMPARE(FAsked.size(), 1);
        // The content is plain ASCII and loads as Ansi, unlike the other samples, which load as
        // UTF-8 without a signature.
        QCOMPARE(FMain->CurrentFrame()->State().Encoding, enAnsi);
        QCOMPARE(Editor()->LineBreak(), LbUnix);
        QCOMPARE(FMain->CurrentFrame()->State().Document, source);
        // A plain save afterwards writes what the document had.
        Editor()->SetText(QStringLiteral("one\ntwo!"));
        Run(u"CmdSave");
        QCOMPARE(ReadAll(source), QByteArray("one\ntwo!"));
    }

    void SaveAsTemplate()
    {
        const QString path = Work(QStringLiteral("letter.part.txt"));
        WriteAll(path, "Dear \xC3\xA9\nBye\n");
        QVERIFY(FMain->LoadFile(path, false));
        QCOMPARE(FMain->CurrentFrame()->State().Encoding, enUtf8NoSig);
        // Templates are written to the Templates subfolder of the data folder.
        const QString templates = FData.path() + QStringLiteral("/Templates/");
        // Cancelling writes nothing.
        FInputs = {TInputQueryResult{false, QStringLiteral("x")}};
        QVERIFY(!FMain->DocumentsService()->SaveFrameAsTemplate(FMain->CurrentFrame()));
        QVERIFY(!QFileInfo::exists(templates + QStringLiteral("x.txt")));
        // Characters not allowed in names become "_"; UTF-8 gets its signature, lines CR LF.
        FInputs = {TInputQueryResult{true, QStringLiteral("my/let?ter")}};
        Run(u"CmdSaveAsTemplate");
        QCOMPARE(ReadAll(templates + QStringLiteral("my_let_ter.txt")), QByteArray("\xEF\xBB\xBF" "Dear \xC3\xA9\r\nBye\r\n"));
        QVERIFY(!Editor()->Modified());
        // An existing template is kept unless the user says Overwrite.
        Editor()->SetText(QStringLiteral("changed"));
        FInputs = {TInputQueryResult{true, QStringLiteral("my/let?ter")}};
        Answer({2});
        QVERIFY(!FMain->DocumentsService()->SaveFrameAsTemplate(FMain->CurrentFrame()));
        QCOMPARE(FAsked.last().MainText, QStringLiteral("This template already exists, do you want to overwrite it?"));
        // mid(3, 4) skips the three-byte signature and reads the first four characters, still the
        // old text after the refused overwrite.
        QCOMPARE(ReadAll(templates + QStringLiteral("my_let_ter.txt")).mid(3, 4), QByteArray("Dear"));
        FInputs = {TInputQueryResult{true, QStringLiteral("my/let?ter")}};
        Answer({1});
        QVERIFY(FMain->DocumentsService()->SaveFrameAsTemplate(FMain->CurrentFrame()));
        QCOMPARE(ReadAll(templates + QStringLiteral("my_let_ter.txt")), QByteArray("\xEF\xBB\xBF" "changed"));
    }

    void SendingADocument()
    {
        // The desktop folder comes from the user's folder list.
        QTemporaryDir config;
        const QString desktop = config.filePath(QStringLiteral("Desk top"));
        QVERIFY(QDir().mkpath(desktop));
        // user-dirs.dirs under XDG_CONFIG_HOME is read for the desktop folder, so pointing the
        // variable at this folder sends the shortcut here.
        WriteAll(config.filePath(QStringLiteral("user-dirs.dirs")), "XDG_DESKTOP_DIR=\"" + desktop.toUtf8() + "\"\n");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        const QString path = Work(QStringLiteral("send me.txt"));
        WriteAll(path, "mail body");
        QVERIFY(FMain->LoadFile(path, false));
        Run(u"CmdSendShortcutToDesktop");
        // Set back right after the command, so later slots use the real configuration.
        qputenv("XDG_CONFIG_HOME", oldConfig);
        const QByteArray link = ReadAll(desktop + QStringLiteral("/send me.txt.desktop"));
        QVERIFY2(link.contains("Type=Link\n"), link.constData());
        // The shortcut is a Link entry holding the file's URL and no Exec line, so it carries no
        // command line.
        QVERIFY(link.contains("URL=" + QUrl::fromLocalFile(path).toEncoded() + "\n"));
        QVERIFY(!link.contains("Exec"));

        Run(u"CmdMailRecipient");
        QCOMPARE(FMails.size(), 1);
        QCOMPARE(FMails.last().Subject, QStringLiteral("send me.txt"));
        QCOMPARE(FMails.last().Body, QStringLiteral("mail body"));
        QVERIFY(FMails.last().Attachment.isEmpty());
        // As an attachment a modified document is saved first when the user agrees.
        Editor()->SetText(QStringLiteral("latest"));
        Answer({tbYes});
        Run(u"CmdMailRecipientAsAttachment");
        QCOMPARE(FAsked.last().MainText, QStringLiteral("send me.txt has changed. Do you want to save it now?"));
        QCOMPARE(ReadAll(path), QByteArray("latest"));
        // Sent as an attachment, the subject is the full path, while the plain send above used
        // only the file name.
        QCOMPARE(FMails.last().Subject, path);
        QCOMPARE(FMails.last().Attachment, path);
        // An unsaved document asks before its shortcut; No makes none.
        Run(u"CmdNewTxtFile");
        Answer({tbNo});
        Run(u"CmdSendShortcutToDesktop");
        QCOMPARE(FAsked.last().MainText, QStringLiteral("Do you want to save the document?"));
    }

    void ImportingTextFromAnHtmlFile()
    {
        const QString page = Work(QStringLiteral("page.html"));
        WriteAll(page, "<html><body>\n<p>Caf&eacute; &amp; bar</p>   \n\n<b>bold</b>\t\n</body></html>\n");
        FFiles = {TFileDialogResult{true, {page}, 0}};
        Run(u"CmdImportTextFromHTMLFile");
        QVERIFY(FMain->CurrentFrame()->State().Document.startsWith(QStringLiteral("Untitled")));
        // Tags are dropped, entities decoded, trailing blanks and empty lines removed, and the two
        // remaining lines joined with CR LF into a new untitled document.
        QCOMPARE(Editor()->Text(), QStringLiteral("Caf\u00e9 & bar\r\nbold"));
        // Something that is not a page asks first; Cancel imports nothing.
        const QString binary = Work(QStringLiteral("page.bin"));
        WriteAll(binary, QByteArray("<p>\x01\x02</p>"));
        const int frames = FMain->FrameCount();
        FFiles = {TFileDialogResult{true, {binary}, 0}};
        // Answer 2 cancels the import, so no frame is added.
        Answer({2});
        Run(u"CmdImportTextFromHTMLFile");
        QCOMPARE(FAsked.last().MainText, QStringLiteral("This file does not see to be an HTML file, continue importing?"));
        QCOMPARE(FMain->FrameCount(), frames);
        // A page another program holds is not read.
        int theirs = LockFile(page);
        FFiles = {TFileDialogResult{true, {page}, 0}};
        Run(u"CmdImportTextFromHTMLFile");
        UnlockFile(theirs);
        QCOMPARE(FAsked.last().MainText,
                 QStringLiteral("The file \"") + page + QStringLiteral("\" is in use by another process and cannot be read"));
        QCOMPARE(FMain->FrameCount(), frames);
    }

    void HostileFilesGiveAMessage()
    {
        // Larger than the memory at hand: refused before anything is read.
        const QString huge = Work(QStringLiteral("huge.txt"));
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(1) << 30)); // sparse
        }
        // Reports 512 MiB free against the 1 GiB sparse file, so the size check refuses it before
        // anything is read.
        SetAvailableMemoryHook([] { return qint64(512) << 20; });
        QVERIFY(!FMain->LoadFile(huge, false));
        SetAvailableMemoryHook(nullptr);
        QCOMPARE(FAsked.last().MainText, QStringLiteral("The file \"") + huge + QStringLiteral("\" is too large to open"));
        QCOMPARE(FMain->FrameCount(), 0);
        QFile::remove(huge);
        // A pipe has no end: refused at once instead of waiting for a writer.
        const QString fifo = Work(QStringLiteral("pipe.txt"));
        // Opening a FIFO for reading would block until a writer appears, so the load must refuse
        // it by its file type instead.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!FMain->LoadFile(fifo, false));
        QCOMPARE(FAsked.last().Content, QStringLiteral("It is not a regular file."));
        QCOMPARE(FMain->FrameCount(), 0);
        // One line past the long-line limit opens as plain text.
        const QString longLine = Work(QStringLiteral("oneline.cpp"));
        // 300000 characters on one line, past the long-line limit, so the frame gets no syntax but
        // keeps the whole text.
        WriteAll(longLine, QByteArray(300000, 'x'));
        QVERIFY(FMain->LoadFile(longLine, false));
        QVERIFY(FMain->CurrentFrame()->State().bLongLineDetected);
        QVERIFY(FMain->CurrentFrame()->State().SyntaxName.isEmpty());
        QCOMPARE(Editor()->Text().size(), 300000);
    }

    // Each row changes the file behind a modified document, then tries Save and Reload; canReload
    // says whether Reload gets as far as its question.
    void AFileThatChangedUnderTheDocument_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("saveAsked");       // Save goes to the Save As dialog
        QTest::addColumn<QString>("question");     // or asks this
        QTest::addColumn<bool>("canReload");
        QTest::newRow("deleted: Save runs Save As, Reload refuses") << "delete" << true << "" << false;
        QTest::newRow("made read-only: Save asks about the write protection") << "read-only" << false
            << "cannot be saved because it is write-protected" << true;
        QTest::newRow("replaced by a folder: Save runs Save As, Reload refuses") << "folder" << true << "" << false;
    }
    void AFileThatChangedUnderTheDocument()
    {
        QFETCH(QString, change);
        QFETCH(bool, saveAsked);
        QFETCH(QString, question);
        QFETCH(bool, canReload);
        const QString path = Work(QStringLiteral("moving-") + change + QStringLiteral(".txt"));
        WriteAll(path, "on disk");
        QVERIFY(FMain->LoadFile(path, false));
        Editor()->SetText(QStringLiteral("in memory"));
        if (change == QLatin1String("delete")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        }
        Answer({3}); // Cancel whatever is asked
        QVERIFY(!FMain->DocumentsService()->SaveFrame(FMain->CurrentFrame()));
        QCOMPARE(FFileDialogs, saveAsked ? 1 : 0);
        if (!question.isEmpty())
            QVERIFY(FAsked.last().MainText.endsWith(question));
        QCOMPARE(Editor()->Text(), QStringLiteral("in memory"));
        QVERIFY(Editor()->Modified());
        // Drops any answer Save did not use before queuing No for Reload.
        FAnswers.clear();
        Answer({tbNo});
        // Reload fails in every row: refused for a deleted file or a folder, answered No for the
        // read-only file.
        QVERIFY(!FMain->DocumentsService()->ReloadFrame(FMain->CurrentFrame()));
        QCOMPARE(FAsked.last().MainText.startsWith(QStringLiteral("Do you want to reload")), canReload);
        QCOMPARE(Editor()->Text(), QStringLiteral("in memory"));
        // The folder stays empty and the read-only file keeps its content, so neither Save nor
        // Reload wrote to the path.
        if (change == QLatin1String("folder"))
            QVERIFY(QDir(path).isEmpty());
        else if (change == QLatin1String("read-only"))
            QCOMPARE(ReadAll(path), QByteArray("on disk"));
    }

    // Where paths respect case, two names differing only in case open as two documents, not as the
    // same one activated twice.
    void PathsDifferingInCaseAreTwoFiles()
    {
#ifdef Q_OS_WIN
        QSKIP("paths ignore case here");
#endif
        const QString lower = Work(QStringLiteral("case.txt"));
        const QString upper = Work(QStringLiteral("CASE.txt"));
        WriteAll(lower, "lower");
        WriteAll(upper, "upper");
        QVERIFY(FMain->LoadFile(lower, false));
        QVERIFY(FMain->LoadFile(upper, false));
        QCOMPARE(FMain->FrameCount(), 2);
        QCOMPARE(Editor()->Text(), QStringLiteral("upper"));
    }

    void AFileOnTheCommandLineOpensAtItsLine()
    {
        const QString path = Work(QStringLiteral("lines.txt"));
        QByteArray text;
        for (int i = 1; i <= 500; ++i)
            text += "line " + QByteArray::number(i) + "\n";
        WriteAll(path, text);
        QTemporaryDir data;
        auto second = MakeTestMainWindow(data.path(), {path, QStringLiteral("300")});
        QVERIFY(second->AppReady());
        QVERIFY(second->CurrentFrame());
        TEditorControl* editor = second->CurrentFrame()->Editor();
        QCOMPARE(editor->CaretParagraph(), 299);
        QCOMPARE(editor->Paragraph(editor->CaretParagraph()), QStringLiteral("line 300"));
        // Handed over by a later start, to a document already open.
        second->HandOver(path + QStringLiteral("|12"));
        QTRY_COMPARE(editor->CaretParagraph(), 11);
        QCOMPARE(second->CurrentFrame()->State().Document, path);
        // Closes the second window's documents before it and its data folder are destroyed at the
        // end of the slot.
        second->CloseAllDocuments(false);
    }
};

QUILL_APP_TEST_MAIN(TTestFiles)
#include "tst_files.moc"
