// The Find in Files window, the runs it starts and the Search Results panel they fill, driven
// through the real main window: captions, jumps, Escape, replacing on disk and in editors, the
// Find window's "Find all", the XML export.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/dock_host.h"
#include "app/search/find_controller.h"
#include "app/search/find_in_files_feature.h"
#include "app/search/frm_find_in_files.h"
#include "app/search/frm_find_replace.h"
#include "app/search/frm_search_results.h"
#include "app/search/search_results_model.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "app/ui/vm_history_combo_box.h"
#include "core/settings/mem_ini_file.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QProcess>
#include <QRadioButton>
#include <QTreeView>

class TTestFindInFiles : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    QTemporaryDir FTree;
    std::unique_ptr<TFrmMain> FMain;
    QList<TTaskDialogInfo> FAsked;
    QList<TTaskDialogResult> FAnswers;
    QList<TFileDialogResult> FFiles;
    std::function<void(TFrmFindInFiles&)> FFill;
    bool FAccept = true;

    TFindInFilesFeature* Feature() const { return TFindInFilesFeature::Of(FMain.get()); }
    TFrmSearchResults* Panel() const { return Feature()->Panel(); }
    TSearchResultsModel* Model() const { return Panel()->Model(); }
    QString Tree(const QString& name) const { return FTree.filePath(name); }
    TSearchNode* LastRoot() const
    {
        const auto& roots = Model()->Results().Roots();
        return roots.empty() ? nullptr : roots.back().get();
    }
    // Runs Find (or Replace) in Files through its command with the window filled in by fill.
    void RunCommand(const char16_t* command, std::function<void(TFrmFindInFiles&)> fill)
    {
        FFill = std::move(fill);
        // Triggers the command only through RunEnabledCommand, so the feature's test responder,
        // not a modal loop, handles the window; FFill stays set until cleanup.
        RunEnabledCommand(*FMain, command);
    }
    // Searches the folder and its subfolders for plain, case-matching text. It leaves earlier
    // results in place, so every run adds a root, and later test functions reach the newest one
    // through LastRoot.
    static void Folder(TFrmFindInFiles& dialog, const QString& folder, const QString& what, const QString& masks = "*.*")
    {
        dialog.rbFolders->setChecked(true);
        dialog.cmbWhat->setEditText(what);
        dialog.cmbFolder->setEditText(folder);
        dialog.cmbFilespattern->setEditText(masks);
        dialog.chkSearchSub->setChecked(true);
        dialog.chkRE->setChecked(false);
        dialog.chkMatchCase->setChecked(true);
        dialog.chkMatchWord->setChecked(false);
        dialog.chkCleanPrevious->setChecked(false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Records every task dialog shown and answers from FAnswers in order, or with a
        // default-constructed result once the queue is empty.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return FAnswers.isEmpty() ? TTaskDialogResult{} : FAnswers.takeFirst();
        });
        TDialogService::SetFileResponder([this](const TFileDialogInfo&) {
            return FFiles.isEmpty() ? TFileDialogResult{} : FFiles.takeFirst();
        });
        // FFill fills the window first. When FAccept is false the responder returns false without
        // accepting. Otherwise the window's own accept handling decides the result, so a refused
        // accept reports false.
        TFindInFilesFeature::SetTestResponder([this](TFrmFindInFiles& dialog) {
            if (FFill)
                FFill(dialog);
            if (!FAccept)
                return false;
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(Feature());
        QDir(FTree.path()).mkpath(QStringLiteral("sub"));
        WriteAll(Tree("a.c"), "one\nint PM_RESUME;\nthree\n\tcall(PM_RESUME);\n");
        WriteAll(Tree("sub/b.h"), "#define X PM_RESUME\r\n");
        WriteAll(Tree("sub/c.txt"), "nothing here\n");
    }

    // FFiles is not cleared here; each test that queues a file answer is expected to use it.
    void cleanup()
    {
        FAsked.clear();
        FAnswers.clear();
        FFill = {};
        FAccept = true;
    }

    // Qt runs these slots in declaration order. The jump, export and remove tests depend on the
    // results and frames left by the earlier ones.
    void panelIsTheSearchResultsDock()
    {
        QDockWidget* dock = FMain->Docks()->Panel(dpSearchResults);
        QVERIFY(dock);
        QCOMPARE(dock->widget(), static_cast<QWidget*>(Panel()));
        QCOMPARE(dock->windowTitle(), QStringLiteral("Search Results"));
        QCOMPARE(Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Line"));
        QCOMPARE(Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Context"));
    }

    void findInFilesFillsThePanel()
    {
        RunCommand(u"CmdFindInFiles", [this](TFrmFindInFiles& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Find in Files"));
            Folder(d, FTree.path(), QStringLiteral("PM_RESUME"));
        });
        TSearchNode* root = LastRoot();
        QVERIFY(root);
        QCOMPARE(root->Data.Text,
                 QStringLiteral("Search for \"PM_RESUME\" - 3 occurrences in 2 files (3 files processed) "));
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Search completed - 3 occurrences found"));
        QVERIFY(FMain->Docks()->Panel(dpSearchResults)->isVisible());
        QCOMPARE(int(root->Children.size()), 2);
        // The first file entry is a.c with its two hits. Column 1 of a file entry holds the
        // absolute folder it was found in.
        const QModelIndex file = Model()->IndexOf(root->Children[0].get());
        QCOMPARE(Model()->data(file).toString(), QStringLiteral("a.c (2)"));
        QCOMPARE(Model()->data(file.siblingAtColumn(1)).toString(), QDir(FTree.path()).absolutePath());
        // Row 1 is the line-4 hit. Its context column starts with a space where the file has a
        // tab, while the XML export further on keeps the tab as &#9;.
        const QModelIndex hit = Model()->index(1, 0, file);
        QCOMPARE(Model()->data(hit).toInt(), 4);
        QCOMPARE(Model()->data(hit.siblingAtColumn(1)).toString(), QStringLiteral(" call(PM_RESUME);"));
        QVERIFY(Panel()->LvwSearch->isExpanded(Model()->IndexOf(root)));
        // The texts went into the histories.
        const TMemIniFile ini(FMain->SettingsFileName());
        // Running a search stores the search text in the FindFileHst history in the settings file,
        // with H0 as the newest entry.
        QCOMPARE(ini.ReadString(QStringLiteral("FindFileHst"), QStringLiteral("H0"), {}), QStringLiteral("PM_RESUME"));
    }

    void jumpOpensTheFileAtTheHit()
    {
        TSearchNode* root = LastRoot();
        QVERIFY(root);
        TSearchNode* hit = root->Children[0]->Children[1].get();
        Panel()->LvwSearch->setCurrentIndex(Model()->IndexOf(hit));
        Panel()->ActGoToLine->trigger();
        TFrmEditor* frame = FMain->CurrentFrame();
        QVERIFY(frame);
        QCOMPARE(QFileInfo(frame->State().Document), QFileInfo(Tree("a.c")));
        QCOMPARE(frame->Editor()->CaretParagraph(), 3);
        QCOMPARE(frame->Editor()->CaretColumn(), 6);
        QVERIFY(hit->Data.Visited);
        // The jump also sets the Find controller's last find text, so Find Again continues with
        // the same text.
        QCOMPARE(TFindController::Of(FMain.get())->sLastFindText, QStringLiteral("PM_RESUME"));
    }

    void jumpBeyondTheEndGoesToTheLastLine()
    {
        TSearchNode* root = LastRoot();
        TSearchNode* hit = root->Children[0]->Children[1].get();
        TFrmEditor* frame = FMain->CurrentFrame();
        // The editor now has only paragraphs 0 and 1. The hit's paragraph 3 lies beyond the end,
        // so the caret lands on paragraph 1. Undo then restores a.c's text for later tests.
        frame->Editor()->SetText(QStringLiteral("only\nlines"));
        Panel()->LvwSearch->setCurrentIndex(Model()->IndexOf(hit));
        Panel()->GoToLine();
        QCOMPARE(frame->Editor()->CaretParagraph(), 1);
        frame->Editor()->Undo();
        // Root and file entries go nowhere.
        Panel()->LvwSearch->setCurrentIndex(Model()->IndexOf(root));
        Panel()->GoToLine();
        QCOMPARE(FMain->CurrentFrame(), frame);
    }

    void missingFolderKeepsTheWindowOpen()
    {
        // The fill calls accept itself to see whether the window stays open. It then clears
        // FAccept so the responder returns false instead of accepting a second time.
        FAccept = true;
        bool stayed = false;
        RunCommand(u"CmdFindInFiles", [&](TFrmFindInFiles& d) {
            Folder(d, Tree("missing"), QStringLiteral("x"));
            d.accept();
            stayed = d.result() != QDialog::Accepted;
            FAccept = false;
        });
        QVERIFY(stayed);
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("The folder \"") + Tree("missing") + QStringLiteral("\" does not exist"));
        QCOMPARE(FAsked[0].Content,
                 QStringLiteral("Please type the folder name or use the elipsis button to select a valid folder"));
    }

    void escapeCancelsARun()
    {
        // 4000 files make the run last long enough for Escape to arrive. The main window must be
        // active to receive the key.
        QTemporaryDir big;
        for (int i = 0; i < 4000; ++i)
            WriteAll(big.filePath(QStringLiteral("f%1.txt").arg(i)), "PM_RESUME\n");
        FMain->activateWindow();
        QApplication::setActiveWindow(FMain.get());
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
        bool pressed = false;
        // Escape is sent only once, on the first progress signal of the run.
        const auto connection = connect(Feature(), &TFindInFilesFeature::RunProgress, this, [&] {
            if (!pressed) {
                pressed = true;
                QTest::keyClick(FMain.get(), Qt::Key_Escape);
            }
        });
        RunCommand(u"CmdFindInFiles", [&](TFrmFindInFiles& d) { Folder(d, big.path(), QStringLiteral("PM_RESUME")); });
        disconnect(connection);
        QVERIFY(pressed);
        QVERIFY2(FMain->StatusText().startsWith(QLatin1String(" Search canceled ")), qPrintable(FMain->StatusText()));
        const QString caption = LastRoot()->Data.Text;
        // The processed count comes from the caption's last "(" section. For example, "(3 files
        // processed) " becomes "3 files processed) ", and its first word gives 3.
        const int processed = caption.section(u'(', -1).section(u' ', 0, 0).toInt();
        QVERIFY2(processed < 4000, qPrintable(caption));
        // The commands are back once the run has ended.
        QVERIFY(FMain->Commands()->Action(u"CmdFindInFiles")->isEnabled());
        QVERIFY(Panel()->ActClearAll->isEnabled());
    }

    void replaceOnDiskKeepsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.txt"));
        // Three "old" hits in one file, with CR LF line ends that must survive the rewrite. The
        // owner and group permissions set here must also be kept by the write.
        WriteAll(path, "old old\r\nkeep\r\nold");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        const QFileDevice::Permissions before = QFile::permissions(path);
        // Answers OK to the confirmation that replacing on disk asks first.
        FAnswers << TTaskDialogResult{tbOK, false, true, {}};
        RunCommand(u"CmdReplaceInFiles", [&](TFrmFindInFiles& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Replace in Files"));
            Folder(d, dir.path(), QStringLiteral("old"));
            d.CmbReplaceWith->setEditText(QStringLiteral("new"));
            d.chkKeepOpen->setChecked(false);
        });
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("Are you sure you want to replace text in the files?"));
        QCOMPARE(ReadAll(path), QByteArray("new new\r\nkeep\r\nnew"));
        QCOMPARE(QFile::permissions(path), before);
        QCOMPARE(LastRoot()->Data.Text,
                 QStringLiteral("Replace \"old\" with \"new\" - 3 replacements in 1 file (1 file processed) "));
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Search completed - 3 replacements done"));
        // Cancelling the question changes nothing.
        FAnswers << TTaskDialogResult{tbCancel, false, true, {}};
        RunCommand(u"CmdReplaceInFiles", [&](TFrmFindInFiles& d) {
            Folder(d, dir.path(), QStringLiteral("new"));
            d.CmbReplaceWith->setEditText(QStringLiteral("x"));
            d.chkKeepOpen->setChecked(false);
        });
        QCOMPARE(ReadAll(path), QByteArray("new new\r\nkeep\r\nnew"));
    }

    void replaceKeepingFilesOpenChangesOnlyTheDocuments()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("k.txt"));
        WriteAll(path, "alpha\nbeta alpha\n");
        // With files kept open, no question is asked. The file on disk stays unchanged, and the
        // replacements go into an editor as one undoable step. The frame is then closed without
        // saving.
        RunCommand(u"CmdReplaceInFiles", [&](TFrmFindInFiles& d) {
            Folder(d, dir.path(), QStringLiteral("alpha"));
            d.CmbReplaceWith->setEditText(QStringLiteral("gamma"));
            d.chkKeepOpen->setChecked(true);
        });
        QVERIFY(FAsked.isEmpty());
        QCOMPARE(ReadAll(path), QByteArray("alpha\nbeta alpha\n"));
        TFrmEditor* frame = FMain->CurrentFrame();
        QCOMPARE(QFileInfo(frame->State().Document), QFileInfo(path));
        QCOMPARE(frame->Editor()->Text(), QStringLiteral("gamma\nbeta gamma\n"));
        QVERIFY(frame->Editor()->CanUndo());
        frame->Editor()->Undo();
        QCOMPARE(frame->Editor()->Text(), QStringLiteral("alpha\nbeta alpha\n"));
        FMain->CloseFrame(frame, false);
    }

    void findAllFillsThePanelFromTheFindWindow()
    {
        // Find All from the Find window searches this unsaved document whole-word. Its result
        // entries are marked internal rather than pointing at a file path.
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("x = 1\ny = x + x\n"));
        TFrmFindReplace* window = TFindController::Of(FMain.get())->FindWindow();
        window->aFrame = FMain->CurrentFrame();
        window->CmbFind->setEditText(QStringLiteral("x"));
        window->chkRE->setChecked(false);
        window->chkMatchWord->setChecked(true);
        QVERIFY(window->ActFindAll->isEnabled());
        window->ActFindAll->trigger();
        TSearchNode* root = LastRoot();
        QCOMPARE(root->Data.Text, QStringLiteral("Search for \"x\" - 2 occurrences in 1 file (1 file processed) "));
        TSearchNode* hit = root->Children[0]->Children[1].get();
        QVERIFY(hit->Data.IsInternal);
        // LineNum 2 and Start 5 are one above the zero-based caret paragraph 1 and column 4 that
        // the jump further on lands on.
        QCOMPARE(hit->Data.LineNum, 2);
        QCOMPARE(hit->Data.Start, 5);
        // A jump to a hit of a closed document only says so.
        editor->SetCaret(0, 0);
        Panel()->LvwSearch->setCurrentIndex(Model()->IndexOf(hit));
        Panel()->GoToLine();
        QCOMPARE(editor->CaretParagraph(), 1);
        QCOMPARE(editor->CaretColumn(), 4);
        // After the document is closed, the same hit has nothing to open, and the jump shows a
        // task dialog instead.
        FMain->CloseFrame(FMain->CurrentFrame(), false);
        FAsked.clear();
        Panel()->GoToLine();
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("This document is no longer opened in Quillory."));
    }

    void exportWritesWellFormedXml()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Search Results.xml"));
        // The queued file answer supplies the export path. xmllint must be on the PATH, and its
        // exit code tells whether the file is well-formed.
        FFiles << TFileDialogResult{true, {path}, 0, -1, -1};
        Panel()->ActExportXml->trigger();
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        QVERIFY(lint.waitForFinished());
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
        const QByteArray xml = ReadAll(path);
        QVERIFY(xml.startsWith("<Quillory_Search_Results Date=\""));
        // Double quotes in the caption are written as &#39;, the tab in the context as &#9;, and
        // each element ends with CR LF.
        QVERIFY(xml.contains("<Search Details=\"Search for &#39;PM_RESUME&#39; - 3 occurrences in 2 files"));
        QVERIFY(xml.contains("<Result Line=\"4\" Context=\"&#9;call(PM_RESUME);\" />\r\n"));
    }

    void removeAndClearAskFirst()
    {
        TSearchNode* root = LastRoot();
        const size_t roots = Model()->Results().Roots().size();
        Panel()->LvwSearch->setCurrentIndex(Model()->IndexOf(root));
        // No keeps the selected root, so the root count is unchanged. The Yes queued for Clear All
        // then empties the model.
        FAnswers << TTaskDialogResult{tbNo, false, true, {}};
        Panel()->RemoveSelectedItem();
        QCOMPARE(Model()->Results().Roots().size(), roots);
        QCOMPARE(FAsked.last().MainText, QStringLiteral("Are you sure you want to remove the selected search results?"));
        FAnswers << TTaskDialogResult{tbYes, false, true, {}};
        Panel()->ClearAll();
        QCOMPARE(FAsked.last().MainText, QStringLiteral("Are you sure you want to clear all search results?"));
        QVERIFY(Model()->Results().Roots().empty());
        QCOMPARE(Model()->rowCount(), 0);
    }
};

QUILL_APP_TEST_MAIN(TTestFindInFiles)
#include "tst_find_in_files.moc"
