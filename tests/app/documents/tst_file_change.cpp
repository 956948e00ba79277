// Files changed, replaced or deleted by other programs while their documents are open.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/documents/documents_service.h"
#include "app/documents/file_change_feature.h"
#include "app/documents/frm_editor.h"
#include "app/documents/frm_reload_every.h"
#include "app/documents/frm_reload_files.h"
#include "app/host/main_commands.h"
#include "app/editor/editor_control.h"
#include "app/shell/frm_main.h"
#include "app/shell/main_status.h"
#include "app/ui/task_dialog.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {

// Another program writes the file; its time moves on by whole seconds, so that the change shows
// whatever the file system's clock grain.
void ChangeOutside(const QString& path, const QByteArray& bytes, int seconds = 5)
{
    WriteAll(path, bytes);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
}

// What a dialog showed: its entries' cells, checked state and counter.
struct TShown {
    QList<QStringList> Entries;
    QString Counter;
};

} // namespace

class TTestFileChange : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    QTemporaryDir FWork;
    std::unique_ptr<TFrmMain> FMain;
    QList<TTaskDialogInfo> FAsked;
    QList<TTaskDialogResult> FAnswers;
    QList<TShown> FDialogs;
    std::function<bool(TFrmReloadFiles&)> FReloadAnswer;

    QString Work(const QString& name) const { return FWork.filePath(name); }
    TFileChangeFeature* Feature() const { return TFileChangeFeature::Of(FMain.get()); }
    TFrmEditor* Open(const QString& path, const QByteArray& bytes)
    {
        WriteAll(path, bytes);
        return FMain->LoadFile(path, false) ? FMain->CurrentFrame() : nullptr;
    }
    void SetSilent(bool silent) { FMain->AppOptionsForUpdate().DetectFileChangeSilent = silent; }

private Q_SLOTS:
    void initTestCase()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return FAnswers.isEmpty() ? TTaskDialogResult{} : FAnswers.takeFirst();
        });
        TFrmReloadFiles::SetTestResponder([this](TFrmReloadFiles& dialog) {
            TShown shown;
            for (int i = 0; i < dialog.EntryCount(); ++i)
                shown.Entries << (dialog.EntryTexts(i) << (dialog.IsChecked(i) ? QStringLiteral("checked") : QStringLiteral("-")));
            shown.Counter = dialog.CounterText();
            FDialogs << shown;
            return FReloadAnswer ? FReloadAnswer(dialog) : false;
        });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(Feature());
    }
    void cleanup()
    {
        for (int i = 0; i < FMain->FrameCount(); ++i)
            FMain->FrameAt(i)->Editor()->SetModified(false);
        FMain->CloseAllDocuments(false);
        FAsked.clear();
        FAnswers.clear();
        FDialogs.clear();
        FReloadAnswer = nullptr;
        SetSilent(false);
    }
    void cleanupTestCase()
    {
        FMain.reset();
        TDialogService::SetResponder(nullptr);
        TFrmReloadFiles::SetTestResponder(nullptr);
    }

    // One dialog lists every changed document once; Don't Reload keeps the text and the same
    // change is not reported again, but a save still asks before replacing it.
    void AChangeIsReportedOnceInOneDialog()
    {
        SetSilent(false);
        TFrmEditor* kept = Open(Work(QStringLiteral("kept.txt")), "old\n");
        TFrmEditor* edited = Open(Work(QStringLiteral("edited.txt")), "mine\n");
        Open(Work(QStringLiteral("untouched.txt")), "same\n");
        edited->Editor()->InsertAtCaret(QStringLiteral("typed "));
        ChangeOutside(Work(QStringLiteral("kept.txt")), "new\n");
        ChangeOutside(Work(QStringLiteral("edited.txt")), "theirs\n");
        Feature()->CheckChangedFiles();
        QCOMPARE(FDialogs.size(), 1);
        const QString folder = QDir::toNativeSeparators(QDir(FWork.path()).absolutePath());
        QCOMPARE(FDialogs[0].Entries, (QList<QStringList>{{"kept.txt", folder, "No", "checked"},
                                                          {"edited.txt", folder, "Yes", "checked"}}));
        QCOMPARE(FDialogs[0].Counter, QStringLiteral("2 files selected to be reloaded"));
        QCOMPARE(kept->Editor()->Text(), QStringLiteral("old\n"));
        QCOMPARE(edited->Editor()->Text(), QStringLiteral("typed mine\n"));
        Feature()->CheckChangedFiles();
        QCOMPARE(FDialogs.size(), 1);
        // The change is still the file's: saving asks, and Cancel keeps it.
        FMain->ActivateFrame(kept);
        kept->Editor()->InsertAtCaret(QStringLiteral("x"));
        QVERIFY(!FMain->DocumentsService()->SaveFrame(kept));
        QVERIFY(FAsked.last().MainText.contains(QStringLiteral("modified outside")));
        QCOMPARE(ReadAll(Work(QStringLiteral("kept.txt"))), QByteArray("new\n"));
    }

    // Yes reloads the checked documents only; the counter follows the check boxes.
    void YesReloadsTheCheckedOnes()
    {
        SetSilent(false);
        TFrmEditor* one = Open(Work(QStringLiteral("one.txt")), "1\n");
        TFrmEditor* two = Open(Work(QStringLiteral("two.txt")), "2\n");
        ChangeOutside(Work(QStringLiteral("one.txt")), "one\n");
        ChangeOutside(Work(QStringLiteral("two.txt")), "two\n");
        QStringList counters;
        FReloadAnswer = [&counters](TFrmReloadFiles& dialog) {
            dialog.CheckAll(false);
            counters << dialog.CounterText() << (dialog.ReloadEnabled() ? "enabled" : "disabled");
            dialog.SetChecked(1, true);
            counters << dialog.CounterText();
            return true;
        };
        Feature()->CheckChangedFiles();
        QCOMPARE(counters, (QStringList{"No files will be reloaded", "disabled", "1 file selected to be reloaded"}));
        QCOMPARE(one->Editor()->Text(), QStringLiteral("1\n"));
        QCOMPARE(two->Editor()->Text(), QStringLiteral("two\n"));
        QVERIFY(!two->Editor()->Modified());
        // Our own save is no outside change.
        two->Editor()->InsertAtCaret(QStringLiteral("x"));
        QVERIFY(FMain->DocumentsService()->SaveFrame(two));
        FDialogs.clear();
        Feature()->CheckChangedFiles();
        QCOMPARE(FDialogs.size(), 0);
    }

    // Y and N answer the real dialog as its buttons do, typed where the focus is (the list).
    void TheDialogAnswersYAndNWhereverTheFocusIs()
    {
        const struct {
            Qt::Key Key;
            int Checked;
            int Expected;
        } cases[] = {{Qt::Key_Y, 2, QDialog::Accepted}, {Qt::Key_N, 2, QDialog::Rejected},
                     {Qt::Key_Y, 0, -1} /* nothing checked: Y does nothing, Escape closes */};
        for (const auto& c : cases) {
            TFrmReloadFiles dialog(Work(QStringLiteral("keys.settings")), FMain.get());
            dialog.AddEntry(1, Work(QStringLiteral("a.txt")), false);
            dialog.AddEntry(2, Work(QStringLiteral("b.txt")), true);
            if (c.Checked == 0)
                dialog.CheckAll(false);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.activateWindow();
            QTRY_VERIFY(QApplication::focusWidget() != nullptr);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(qobject_cast<QTreeWidget*>(focus), focus->metaObject()->className());
            QTest::keyClick(focus, c.Key);
            if (c.Expected < 0) {
                QVERIFY(dialog.isVisible());
                QTest::keyClick(focus, Qt::Key_Escape);
                QCOMPARE(dialog.result(), int(QDialog::Rejected));
            } else {
                QVERIFY(!dialog.isVisible());
                QCOMPARE(dialog.result(), c.Expected);
            }
        }
    }

    // A checkout that changes many files at once is one dialog.
    void ManyChangesAreOneDialog()
    {
        SetSilent(false);
        constexpr int Files = 120;
        for (int i = 0; i < Files; ++i)
            Open(Work(QStringLiteral("f%1.txt").arg(i)), "a\n");
        for (int i = 0; i < Files; ++i)
            ChangeOutside(Work(QStringLiteral("f%1.txt").arg(i)), "b\n");
        FReloadAnswer = [](TFrmReloadFiles&) { return true; };
        Feature()->CheckChangedFiles();
        QCOMPARE(FDialogs.size(), 1);
        QCOMPARE(FDialogs[0].Entries.size(), Files);
        for (int i = 0; i < FMain->FrameCount(); ++i)
            QCOMPARE(FMain->FrameAt(i)->Editor()->Text(), QStringLiteral("b\n"));
    }

    // Silent mode marks the documents with strips; "Show All" gathers them into the dialog.
    void SilentModeShowsStrips()
    {
        SetSilent(true);
        TFrmEditor* a = Open(Work(QStringLiteral("a.txt")), "a\n");
        TFrmEditor* b = Open(Work(QStringLiteral("b.txt")), "b\n");
        ChangeOutside(Work(QStringLiteral("a.txt")), "A\n");
        ChangeOutside(Work(QStringLiteral("b.txt")), "B\n");
        Feature()->CheckChangedFiles();
        QCOMPARE(FDialogs.size(), 0);
        for (TFrmEditor* frame : {a, b}) {
            QCOMPARE(int(frame->Warning()), int(fwFileChanged));
            QCOMPARE(frame->WarningText(), TFileChangeFeature::ChangedStripText(frame));
        }
        QVERIFY(a->WarningText().startsWith(QStringLiteral("<b>a.txt</b> have been modified outside Quillory.")));
        // The strip's reload link of an unmodified document reloads without a question.
        Q_EMIT a->WarningLinkActivated(a, QStringLiteral("reload"));
        QCOMPARE(a->Editor()->Text(), QStringLiteral("A\n"));
        QCOMPARE(int(a->Warning()), int(fwNone));
        QVERIFY(FAsked.isEmpty());
        Q_EMIT b->WarningLinkActivated(b, QStringLiteral("showall"));
        QCOMPARE(FDialogs.size(), 1);
        QCOMPARE(FDialogs[0].Entries.size(), 1);
        QCOMPARE(FDialogs[0].Entries[0].first(), QStringLiteral("b.txt"));
        QCOMPARE(int(b->Warning()), int(fwNone));
    }

    // A deleted file: the current document asks to restore it at once, another one when shown.
    void ADeletedFileIsOfferedForRestoring()
    {
        SetSilent(false);
        const QString folder = Work(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        TFrmEditor* other = Open(folder + QStringLiteral("/other.txt"), "other\n");
        TFrmEditor* current = Open(folder + QStringLiteral("/current.txt"), "current\r\n");
        current->Editor()->InsertAtCaret(QStringLiteral("unsaved "));
        QVERIFY(QDir(folder).removeRecursively());
        FAnswers << TTaskDialogResult{tbYes, false, true, {}};
        Feature()->CheckChangedFiles();
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("The file \"current.txt\" has been deleted or moved"));
        QCOMPARE(ReadAll(folder + QStringLiteral("/current.txt")), QByteArray("unsaved current\r\n"));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/other.txt")));
        // The other document asks when it is shown; No leaves the restore link.
        FMain->ActivateFrame(other);
        QTRY_COMPARE(FAsked.size(), 2);
        QCOMPARE(int(other->Warning()), int(fwFileGone));
        QVERIFY(other->WarningText().contains(QStringLiteral("<a href=\"restore\">restore</a>")));
        Q_EMIT other->WarningLinkActivated(other, QStringLiteral("restore"));
        QCOMPARE(ReadAll(folder + QStringLiteral("/other.txt")), QByteArray("other\n"));
        QCOMPARE(int(other->Warning()), int(fwNone));
    }

    // Programs that save through a new file renamed over the old one make one change, and the
    // file stays watched.
    void AFileReplacedByARenameIsOneChange()
    {
        SetSilent(false);
        const QString path = Work(QStringLiteral("renamed.txt"));
        TFrmEditor* frame = Open(path, "before\n");
        QTRY_VERIFY(Feature()->WatchedFiles().contains(path));
        const QString temporary = Work(QStringLiteral(".renamed.txt.tmp"));
        ChangeOutside(temporary, "after\n");
        QVERIFY(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0);
        FReloadAnswer = [](TFrmReloadFiles&) { return true; };
        Feature()->CheckChangedFiles();
        QVERIFY(FAsked.isEmpty());
        QCOMPARE(FDialogs.size(), 1);
        QCOMPARE(frame->Editor()->Text(), QStringLiteral("after\n"));
        QTRY_VERIFY(Feature()->WatchedFiles().contains(path));
    }

    // Switching automatic reload on asks how; the answer becomes the new default, the document
    // says it is monitored and takes no part in the activation check.
    void AutomaticReloadIsSetUpByItsDialog()
    {
        TFrmEditor* frame = Open(Work(QStringLiteral("watched.txt")), "w\n");
        QList<int> shownSeconds;
        bool answer = false;
        TFrmReloadEvery::SetTestResponder([&](TFrmReloadEvery& dialog) {
            shownSeconds << dialog.Seconds();
            dialog.SetSeconds(2);
            dialog.SetLogMode(false);
            return answer;
        });
        QAction* reload = FMain->Commands()->Action(u"CmdReloadEvery");
        reload->trigger();
        QVERIFY(!frame->State().bAutoReload);
        QVERIFY(!reload->isChecked());
        answer = true;
        reload->trigger();
        TFrmReloadEvery::SetTestResponder(nullptr);
        QCOMPARE(shownSeconds, (QList<int>{3, 3}));
        QVERIFY(frame->State().bAutoReload);
        QVERIFY(!frame->State().bAutoReloadLogMode);
        QCOMPARE(FMain->AppOptions().AutoReloadEvery, 2000);
        QVERIFY(reload->isChecked());
        QVERIFY(FMain->Commands()->Action(u"CmdPauseAutoReload")->isEnabled());
        QCOMPARE(int(frame->Warning()), int(fwMonitored));
        QCOMPARE(frame->WarningText(), QStringLiteral("<b>watched.txt</b> is beeing monitored. Any changes will be discarded "
                                                      "if the file has been modified outside Quillory."));
        SetSilent(false);
        ChangeOutside(Work(QStringLiteral("watched.txt")), "x\n");
        Feature()->CheckChangedFiles();
        QCOMPARE(FDialogs.size(), 0);
        Feature()->AutoReloadTick(frame);
        QCOMPARE(frame->Editor()->Text(), QStringLiteral("x\n"));
        QCOMPARE(int(frame->Warning()), int(fwMonitored));
        reload->trigger();
        QVERIFY(!frame->State().bAutoReload);
        QCOMPARE(int(frame->Warning()), int(fwNone));
        FMain->AppOptionsForUpdate().AutoReloadEvery = 3000;
        FMain->AppOptionsForUpdate().AutoReloadLogMode = true;
    }

    // In log mode the document follows the file's end: appended text is added (a character cut
    // by the writer waits for its other bytes), a file that was cut short or rewritten is read
    // whole, and each reload writes one output line.
    void LogModeFollowsAGrowingFile()
    {
        const QString path = Work(QStringLiteral("app.log"));
        TFrmEditor* frame = Open(path, "one \xC3\xBC\r\ntwo\r\n");
        QCOMPARE(int(frame->State().Encoding), int(enUtf8NoSig));
        QSignalSpy lines(Feature(), &TFileChangeFeature::OutputLine);
        Feature()->SetAutoReload(frame, true, 3000, true);
        const auto append = [&path](const QByteArray& bytes, int seconds) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write(bytes);
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
        };
        append("three\r\nd\xC3", 5);
        Feature()->AutoReloadTick(frame);
        QCOMPARE(frame->Editor()->Text(), QStringLiteral("one \u00FC\r\ntwo\r\nthree\r\nd"));
        QCOMPARE(frame->Editor()->CaretPosition(), frame->Editor()->TextLength());
        QVERIFY(!frame->Editor()->Modified());
        // What the file gained is no edit of the user's: nothing to undo, no changed-line marks.
        QVERIFY(!frame->Editor()->CanUndo());
        QCOMPARE(frame->Editor()->LineMarks(lmChanged), QList<int>());
        QCOMPARE(FMain->Status()->PanelText(spFileSize), QStringLiteral("22 bytes")); // on disk, the cut character too
        QCOMPARE(lines.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\S+ \\S+.* - Document \"app.log\" changed and reloaded\\.$"))
                     .match(lines[0][0].toString()).hasMatch(),
                 qPrintable(lines[0][0].toString()));
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Document reloaded"));
        // The rest of the character comes later.
        append("\xA9\n", 10);
        Feature()->AutoReloadTick(frame);
        QCOMPARE(frame->Editor()->Text(), QStringLiteral("one \u00FC\r\ntwo\r\nthree\r\nd\u00E9\n"));
        // Nothing new: nothing happens.
        Feature()->AutoReloadTick(frame);
        QCOMPARE(lines.size(), 2);
        // Cut short: read whole.
        ChangeOutside(path, "fresh\n", 15);
        Feature()->AutoReloadTick(frame);
        QCOMPARE(frame->Editor()->Text(), QStringLiteral("fresh\n"));
        // Rewritten from the start and longer: read whole, not appended.
        ChangeOutside(path, "FRESH\nand more\n", 20);
        Feature()->AutoReloadTick(frame);
        QCOMPARE(frame->Editor()->Text(), QStringLiteral("FRESH\nand more\n"));
        QCOMPARE(lines.size(), 4);
        Feature()->SetAutoReload(frame, false);
    }

    // What is written shows as soon as the watcher reports it, not only at the next tick.
    void AppendedTextShowsWithoutWaitingForTheTimer()
    {
        const QString path = Work(QStringLiteral("quick.log"));
        TFrmEditor* frame = Open(path, "first\n");
        QTRY_VERIFY(Feature()->WatchedFiles().contains(path));
        Feature()->SetAutoReload(frame, true, 600000, true);
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write("second\n");
        f.close();
        QTRY_COMPARE(frame->Editor()->Text(), QStringLiteral("first\nsecond\n"));
        Feature()->SetAutoReload(frame, false);
    }

    // Unsaved edits are never reloaded over: the automatic reload pauses and the strip says why.
    void AutomaticReloadNeverReplacesUnsavedEdits()
    {
        const QString path = Work(QStringLiteral("edited.log"));
        TFrmEditor* frame = Open(path, "file\n");
        Feature()->SetAutoReload(frame, true, 3000, true);
        frame->Editor()->InsertAtCaret(QStringLiteral("mine "));
        ChangeOutside(path, "file\ntheirs\n");
        Feature()->AutoReloadTick(frame);
        QCOMPARE(frame->Editor()->Text(), QStringLiteral("mine file\n"));
        QVERIFY(frame->State().bAutoReloadPaused);
        QCOMPARE(int(frame->Warning()), int(fwFileChanged));
        QVERIFY(FMain->Commands()->Action(u"CmdPauseAutoReload")->isChecked());
        Feature()->AutoReloadTick(frame);
        QCOMPARE(frame->Editor()->Text(), QStringLiteral("mine file\n"));
        Feature()->SetAutoReload(frame, false);
    }
};

QUILL_APP_TEST_MAIN(TTestFileChange)
#include "tst_file_change.moc"
