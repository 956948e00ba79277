// Recovery copies of modified documents, written while the program runs.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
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
        TFrmEditor* fresh = FMain->CreateFrame(false);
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
        const QString root = FData.path() + QStringLiteral("/Recover/");
        const QString theirs = root + QString::number(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(theirs));
        WriteAll(theirs + QStringLiteral("/Index.dat"), "/x/TMP00001.trf|unsaved|t\r\n");
        WriteAll(theirs + QStringLiteral("/TMP00001.trf"), "lost work");
        // A new window (a new instance's feature) writes elsewhere.
        auto other = MakeTestMainWindow(FData.path());
        TFrmEditor* frame = other->CreateFrame(false);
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
};

QTEST_MAIN(TTestRecovery)
#include "tst_recovery.moc"
