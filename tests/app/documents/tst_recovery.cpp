// Recovery copies of modified documents, written while the program runs.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/documents/frm_recovered_files.h"
#include "app/documents/recovery_feature.h"
#include "app/editor/editor_control.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "core/files/recovery_files.h"

#include <QDir>
#include <QLockFile>
#include <QSignalSpy>

class TTestRecovery : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    QTemporaryDir FWork;
    std::unique_ptr<TFrmMain> FMain;

    TRecoveryFeature* Feature() const { return TRecoveryFeature::Of(FMain.get()); }
    void Save()
    {
        QSignalSpy written(Feature(), &TRecoveryFeature::Written);
        Feature()->SaveNow();
        QVERIFY(written.wait(10000));
        QCOMPARE(written.last()[0].toString(), QString());
    }
    QByteArray Read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList Files() const
    {
        return QDir(Feature()->Folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(Feature());
    }
    void cleanupTestCase()
    {
        for (int i = 0; i < FMain->FrameCount(); ++i)
            FMain->FrameAt(i)->Editor()->SetModified(false);
        FMain.reset();
        TDialogService::SetResponder(nullptr);
    }

    // Two modified documents (one never saved, with text outside the BMP) and one unmodified:
    // two copies holding exactly their texts, an index of three lines, the restore flag; the
    // folder is this instance's, locked while it runs; closing every document keeps the last
    // state; the clean shutdown removes it.
    void ModifiedDocumentsAreCopied()
    {
        const QString a = FWork.filePath(QStringLiteral("a.txt"));
        const QString b = FWork.filePath(QStringLiteral("b|c;d.txt"));
        WriteAll(a, "first\r\n");
        WriteAll(b, "same\n");
        QVERIFY(FMain->LoadFile(a, false));
        TFrmEditor* first = FMain->CurrentFrame();
        first->Editor()->InsertAtCaret(QStringLiteral("edited "));
        QVERIFY(FMain->LoadFile(b, false));
        TFrmEditor* fresh = FMain->CreateFrame(true);
        QVERIFY(fresh);
        fresh->Editor()->InsertAtCaret(QStringLiteral("new text \U0001F600\n\u00e9"));
        Save();

        const QString folder = Feature()->Folder();
        QVERIFY(folder.startsWith(FData.path()));
        QCOMPARE(QDir(folder).dirName(), QString::number(QCoreApplication::applicationPid()));
        QCOMPARE(Files().size(), 5); // two copies, Index.dat, DoRestore.dat, the lock
        const TRecoveryIndex index = ReadRecoveryIndex(Read(folder + QStringLiteral("/Index.dat")));
        QCOMPARE(index.BadLines, QList<int>());
        QCOMPARE(index.Entries.size(), 3);
        QCOMPARE(index.Entries[0].Document, a);
        QVERIFY(index.Entries[0].Modified());
        QCOMPARE(index.Entries[1].First, QStringLiteral(";OK"));
        QCOMPARE(index.Entries[1].Document, b);
        QCOMPARE(index.Entries[2].Document, QStringLiteral("unsaved"));
        QCOMPARE(RecoveryCopyText(Read(index.Entries[0].First)), QStringLiteral("edited first\r\n"));
        QCOMPARE(RecoveryCopyText(Read(index.Entries[2].First)), fresh->Editor()->Text());
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/DoRestore.dat")));
        QLockFile other(folder + QLatin1Char('/') + TRecoveryFeature::LockFileName());
        QVERIFY(!other.tryLock(0));

        // Nothing changed since: the same copies; a change: a new copy of that document only.
        Save();
        const TRecoveryIndex same = ReadRecoveryIndex(Read(folder + QStringLiteral("/Index.dat")));
        QCOMPARE(same.Entries[0].First, index.Entries[0].First);
        QCOMPARE(same.Entries[2].First, index.Entries[2].First);
        first->Editor()->InsertAtCaret(QStringLiteral("again "));
        Save();
        const TRecoveryIndex changed = ReadRecoveryIndex(Read(folder + QStringLiteral("/Index.dat")));
        QVERIFY(changed.Entries[0].First != index.Entries[0].First);
        QCOMPARE(changed.Entries[2].First, index.Entries[2].First);
        QCOMPARE(RecoveryCopyText(Read(changed.Entries[0].First)), QStringLiteral("edited again first\r\n"));
        QCOMPARE(Files().size(), 5);

        // Closing every document leaves the last state in place.
        const QStringList before = Files();
        for (int i = 0; i < FMain->FrameCount(); ++i)
            FMain->FrameAt(i)->Editor()->SetModified(false);
        FMain->CloseAllDocuments(false);
        Feature()->SaveNow();
        Feature()->WaitForWrite();
        QCOMPARE(Files(), before);

        Feature()->RemoveFolder();
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(other.tryLock(0) || !QFileInfo::exists(folder));
    }

    // A folder left behind by an earlier run with this process number is never taken over.
    void ALeftBehindFolderIsNeverReused()
    {
        TRecoveryFeature* feature = Feature();
        feature->RemoveFolder();
        // A new instance (a window of its own) that finds, by its first save, a folder of its
        // process number left behind.
        auto other = MakeTestMainWindow(FData.path());
        const QString root = FData.path() + QStringLiteral("/Recover/");
        const QString theirs = root + QString::number(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(theirs));
        WriteAll(theirs + QStringLiteral("/Index.dat"), "/x/TMP00001.trf|unsaved|t\r\n");
        WriteAll(theirs + QStringLiteral("/TMP00001.trf"), "lost work");
        TFrmEditor* frame = other->CreateFrame(true);
        frame->Editor()->InsertAtCaret(QStringLiteral("mine"));
        TRecoveryFeature* mine = TRecoveryFeature::Of(other.get());
        QSignalSpy written(mine, &TRecoveryFeature::Written);
        mine->SaveNow();
        QVERIFY(written.wait(10000));
        QVERIFY(mine->Folder() != theirs);
        QCOMPARE(Read(theirs + QStringLiteral("/TMP00001.trf")), QByteArray("lost work"));
        frame->Editor()->SetModified(false);
        mine->RemoveFolder();
        other.reset();
        QCOMPARE(Read(theirs + QStringLiteral("/TMP00001.trf")), QByteArray("lost work"));
    }

    // A folder left behind with a flag: the dialog lists the modified texts; recovering opens
    // each file with its recovered text (modified, one undo step from the file's), a text that
    // was never saved or whose file is gone as a new document, reopens the others, and removes
    // the folder so it is offered once.
    void LeftBehindTextsAreOfferedOnceAtTheNextStart()
    {
        QTemporaryDir data;
        QTemporaryDir work;
        const QString folder = data.filePath(QStringLiteral("Recover/77"));
        QVERIFY(QDir().mkpath(folder));
        const QString a = work.filePath(QStringLiteral("a.txt"));
        const QString b = work.filePath(QStringLiteral("b.txt"));
        const QString gone = work.filePath(QStringLiteral("gone.txt"));
        WriteAll(a, "on disk\n");
        WriteAll(b, "reopened\n");
        WriteAll(folder + QStringLiteral("/TMP00001.trf"), "\xef\xbb\xbfrecovered \xf0\x9f\x98\x80\n");
        WriteAll(folder + QStringLiteral("/TMP00002.trf"), QByteArray("\xff\xfen\0e\0w\0", 8));
        WriteAll(folder + QStringLiteral("/TMP00003.trf"), "caf\xe9");
        WriteAll(folder + QStringLiteral("/DoRestore.dat"), "");
        WriteAll(folder + QStringLiteral("/Index.dat"),
                 (folder + "/TMP00001.trf|" + a + "|15/12/2026 10:00:00\r\n"
                  + ";OK|" + b + "|15/12/2026 10:00:00\r\n"
                  + folder + "/TMP00002.trf|unsaved|15/12/2026 10:00:01\r\n"
                  + folder + "/TMP00003.trf|" + gone + "|15/12/2026 10:00:02\r\n")
                     .toUtf8());
        QList<QStringList> listed;
        TFrmRecoveredFiles::SetTestResponder([&listed](TFrmRecoveredFiles& dialog) {
            for (int i = 0; i < dialog.EntryCount(); ++i)
                listed << dialog.EntryTexts(i);
            return dialog.RestoreWorkspace();
        });
        auto main = MakeTestMainWindow(data.path());
        TFrmRecoveredFiles::SetTestResponder(nullptr);
        QCOMPARE(listed, (QList<QStringList>{{"a.txt", "15/12/2026 10:00:00", QDir::toNativeSeparators(work.path())},
                                             {"unsaved", "15/12/2026 10:00:01", ""},
                                             {"gone.txt", "15/12/2026 10:00:02", QDir::toNativeSeparators(work.path())}}));
        QCOMPARE(main->FrameCount(), 4);
        QStringList texts;
        for (int i = 0; i < main->FrameCount(); ++i)
            texts << main->FrameAt(i)->Editor()->Text();
        QCOMPARE(texts, (QStringList{"recovered \U0001F600\n", "new", "caf\u00e9", "reopened\n"}));
        TFrmEditor* recovered = main->FrameAt(0);
        QCOMPARE(recovered->State().Document, a);
        QVERIFY(recovered->Editor()->Modified());
        QCOMPARE(int(recovered->Warning()), int(fwRecovered));
        QCOMPARE(recovered->Editor()->LineMarks(lmChanged), QList<int>());
        recovered->Editor()->Undo();
        QCOMPARE(recovered->Editor()->Text(), QStringLiteral("on disk\n"));
        QCOMPARE(int(main->FrameAt(1)->Warning()), int(fwRecoveredUnsaved));
        QCOMPARE(int(main->FrameAt(2)->Warning()), int(fwRecoveredUnsaved));
        QVERIFY(!main->FrameAt(2)->FileExists());
        QVERIFY(main->FrameAt(1)->DisplayName().startsWith(QStringLiteral("Untitled")));
        QVERIFY(main->FrameAt(2)->DisplayName().startsWith(QStringLiteral("Untitled")));
        QVERIFY(!main->FrameAt(3)->Editor()->Modified());
        QVERIFY(!QFileInfo::exists(folder));
        for (int i = 0; i < main->FrameCount(); ++i)
            main->FrameAt(i)->Editor()->SetModified(false);
    }

    // Without the flag, only unmodified documents: the question, Yes reopens them. A folder
    // whose lock a running instance holds is never offered; a line that cannot be read keeps
    // the folder's files and says so.
    void TheQuestionTheLockAndUnreadableLines()
    {
        QTemporaryDir data;
        QTemporaryDir work;
        const QString b = work.filePath(QStringLiteral("b.txt"));
        WriteAll(b, "b\n");
        const QString live = data.filePath(QStringLiteral("Recover/5"));
        const QString left = data.filePath(QStringLiteral("Recover/6"));
        QVERIFY(QDir().mkpath(live));
        QVERIFY(QDir().mkpath(left));
        WriteAll(live + QStringLiteral("/Index.dat"), (";OK|" + b + "|t\r\n").toUtf8());
        QLockFile running(live + QLatin1Char('/') + TRecoveryFeature::LockFileName());
        QVERIFY(running.tryLock(0));
        WriteAll(left + QStringLiteral("/Index.dat"), (";OK|" + b + "|t\r\nbroken line\r\n").toUtf8());
        QList<TTaskDialogInfo> asked;
        TDialogService::SetResponder([&asked](const TTaskDialogInfo& spec) {
            asked << spec;
            TTaskDialogResult r;
            r.Button = tbYes;
            return r;
        });
        auto main = MakeTestMainWindow(data.path());
        TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].Content, QStringLiteral("Do you wish to restore last known workspace?"));
        QCOMPARE(asked[1].MainText, QStringLiteral("Not everything could be recovered"));
        QVERIFY(asked[1].Content.contains(QStringLiteral("Lines 2 of \"Index.dat\" could not be read.")));
        QCOMPARE(main->FrameCount(), 1);
        QCOMPARE(main->FrameAt(0)->State().Document, b);
        QVERIFY(QFileInfo::exists(live + QStringLiteral("/Index.dat")));
        QVERIFY(QFileInfo::exists(left + QStringLiteral("/Index.unread")));
        QVERIFY(!QFileInfo::exists(left + QStringLiteral("/Index.dat")));
    }
};

QTEST_MAIN(TTestRecovery)
#include "tst_recovery.moc"
