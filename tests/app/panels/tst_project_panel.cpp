// The Project panel driven as a person would: a new project with virtual folders built in the
// Organize dialog (files, a folder import), saved, closed and opened again, files opened from the
// panel, the close question, a save that fails, the workspace that remembers the project, and
// "Open With" handing the file to the program as one argument.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/documents/workspace_feature.h"
#include "app/host/dock_host.h"
#include "app/panels/frm_organize_proj.h"
#include "app/panels/frm_project.h"
#include "app/panels/project_feature.h"
#include "app/panels/project_tree_view.h"
#include "app/tools/frm_open_with.h"
#include "app/ui/task_dialog.h"
#include "core/projects/project_file.h"

#include <QDockWidget>
#include <QMenu>
#include <QProcess>

namespace {

// Flattens a project tree into one comparable string, one token per record: its level, "+" for a
// folder or ":" for a file, then its text, joined by spaces. A folder one level below the root
// gives "1+Sources" and a file two levels down gives "2:main.c". Tokens keep the order ToRecords
// returns, so the tests also check the order.
QString Shape(const TProjectTree& tree)
{
    QStringList parts;
    for (const TProjectRecord& r : tree.ToRecords())
        parts << QStringLiteral("%1%2%3").arg(r.Level).arg(r.Folder ? QStringLiteral("+") : QStringLiteral(":")).arg(r.Text);
    return parts.join(QLatin1Char(' '));
}

// Scans nodes by index and returns the first whose Text equals the given text exactly, or nullptr
// if none does. If two nodes share a name, only the earlier one in NodeAt order is ever found.
TProjectNode* FindText(const TProjectTree& tree, const QString& text)
{
    for (int i = 0; i < tree.NodeCount(); ++i)
        if (tree.NodeAt(i)->Text == text)
            return tree.NodeAt(i);
    return nullptr;
}

} // namespace

// Every message box and file dialog is answered by the responders set in initTestCase. FAsked
// records each question, FAnswers queues the buttons to press, and FFileAnswers holds the files a
// file dialog returns. cleanup empties all three between tests, so each test starts with no queued
// answers.
class TTestProjectPanel : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    QTemporaryDir FWork;
    std::unique_ptr<TFrmMain> FMain;
    QList<TTaskDialogInfo> FAsked;
    // Buttons given to message boxes in turn; once the list is empty, every further question is
    // answered OK.
    QList<int> FAnswers;
    // An empty list makes the file dialog report cancelled, because Accepted is false.
    QStringList FFileAnswers;

    QString Work(const QString& name) const { return FWork.filePath(name); }
    TFrmProject* Panel() const { return TProjectFeature::Of(FMain.get())->Panel(); }
    QString Caption() const { return FMain->Docks()->Panel(dpProject)->windowTitle(); }

    // A project built as a person would: two virtual folders, files added to one, a folder of
    // files imported into the other.
    void BuildProject(const QString& file)
    {
        // Two source files, a nested folder and a dot-file give ImportFolder a subfolder and a
        // hidden entry to handle. The expected shape later has "deep" with Notes.txt but no
        // ".hidden".
        for (const char* name : {"src/main.c", "src/util.h", "docs/Guide.md", "docs/deep/Notes.txt", "docs/.hidden"}) {
            QDir().mkpath(QFileInfo(Work(QString::fromLatin1(name))).absolutePath());
            WriteAll(Work(QString::fromLatin1(name)), "text\n");
        }
        // The one answer names the project file that CmdNewProject asks for; the test then checks
        // that the file exists.
        FFileAnswers = {file};
        RunEnabledCommand(*FMain, u"CmdNewProject");
        QVERIFY(Panel()->IsOpen());
        QVERIFY(QFileInfo::exists(file));
        // Stands in for a person in the Organize dialog, and returning true accepts it. main.c is
        // added twice and after util.h, yet the expected shape lists it once and first.
        TFrmOrganizeProj::SetResponder([this](TFrmOrganizeProj& dialog) {
            dialog.AddFolder(QStringLiteral("Sources"));
            dialog.AddFiles({Work(QStringLiteral("src/util.h")), Work(QStringLiteral("src/main.c")), Work(QStringLiteral("src/main.c"))});
            // With the root selected, Docs is added at level 1 beside Sources, as the expected
            // shape shows.
            dialog.View()->SelectNode(dialog.Tree().Root());
            dialog.AddFolder(QStringLiteral("Docs"));
            dialog.ImportFolder(Work(QStringLiteral("docs")));
            return true;
        });
        RunEnabledCommand(*FMain, u"CmdOrganizeProject");
        // Cleared because the responder captures this, and it must not drive any later Organize
        // run.
        TFrmOrganizeProj::SetResponder(nullptr);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            TTaskDialogResult result;
            // Takes buttons from the front of the queue, so a test answers a series of questions
            // in the order they are asked.
            result.Button = FAnswers.isEmpty() ? tbOK : FAnswers.takeFirst();
            return result;
        });
        TDialogService::SetFileResponder([this](const TFileDialogInfo&) {
            TFileDialogResult result;
            result.Accepted = !FFileAnswers.isEmpty();
            result.Files = FFileAnswers;
            return result;
        });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(TProjectFeature::Of(FMain.get()));
    }
    void cleanup()
    {
        // No is queued before closing, so a modified project's save question closes it without
        // writing. The loop then always closes frame 0, since each close moves the rest down one
        // place.
        FAnswers = {tbNo};
        Panel()->CloseProject();
        while (FMain->FrameCount() > 0)
            FMain->CloseFrame(FMain->FrameAt(0), false);
        FAsked.clear();
        FAnswers.clear();
        FFileAnswers.clear();
    }
    void cleanupTestCase()
    {
        TDialogService::SetResponder(nullptr);
        TDialogService::SetFileResponder(nullptr);
        FMain.reset();
    }

    // With no project open, only New Project is enabled and the dock caption has no file name.
    void ProjectCommandsNeedAnOpenProject()
    {
        FMain->UpdateControls();
        for (const char16_t* name : {u"CmdSaveProject", u"CmdSaveProjectAs", u"CmdOrganizeProject", u"CmdCloseProject"})
            QVERIFY(!FMain->Commands()->Action(QStringView(name))->isEnabled());
        QVERIFY(FMain->Commands()->Action(u"CmdNewProject")->isEnabled());
        QCOMPARE(Caption(), QStringLiteral("Project"));
    }

    void BuiltProjectSurvivesSaveCloseAndReopen()
    {
        const QString file = Work(QStringLiteral("demo.tpf"));
        BuildProject(file);
        // The "*" after the root's name marks unsaved changes; the same mark shows in the caption.
        QCOMPARE(Shape(Panel()->Tree()),
                 QStringLiteral("0+demo.tpf* 1+Sources 2:main.c 2:util.h 1+Docs 2+deep 3:Notes.txt 2:Guide.md"));
        QVERIFY(Panel()->ProjectMod());
        QCOMPARE(Caption(), QStringLiteral("Project - demo.tpf*"));
        QVERIFY(FMain->Commands()->Action(u"CmdSaveProject")->isEnabled());

        RunEnabledCommand(*FMain, u"CmdSaveProject");
        QVERIFY(!Panel()->ProjectMod());
        QCOMPARE(Caption(), QStringLiteral("Project - demo.tpf"));
        RunEnabledCommand(*FMain, u"CmdCloseProject");
        QVERIFY(!Panel()->IsOpen());
        QCOMPARE(Caption(), QStringLiteral("Project"));
        // No question comes up at close, because the project was saved just before.
        QVERIFY(FAsked.isEmpty());
        QCOMPARE(FMain->MainState().RecentProjects.value(0), file);

        // A ".tpf" opened like any file becomes the project, not a document.
        QVERIFY(!FMain->LoadFile(file, false));
        QCOMPARE(FMain->FrameCount(), 0);
        QVERIFY(Panel()->IsOpen());
        QCOMPARE(Shape(Panel()->Tree()), QStringLiteral("0+demo.tpf 1+Sources 2:main.c 2:util.h 1+Docs 2+deep 3:Notes.txt 2:Guide.md"));
        const TProjectNode* guide = FindText(Panel()->Tree(), QStringLiteral("Guide.md"));
        QVERIFY(guide);
        QCOMPARE(guide->Path, Work(QStringLiteral("docs/Guide.md")));

        // Activating a file in the tree opens it.
        TProjectTreeView* view = Panel()->View();
        view->SelectNode(guide);
        // Emitting itemActivated stands in for a double-click or Enter on the item.
        Q_EMIT view->itemActivated(view->ItemOf(guide), 0);
        QCOMPARE(FMain->FrameCount(), 1);
        QCOMPARE(FMain->CurrentFrame()->State().Document, Work(QStringLiteral("docs/Guide.md")));
    }

    void AddingRemovingAndClosingAskTheRightQuestions()
    {
        const QString file = Work(QStringLiteral("ask.tpf"));
        FFileAnswers = {file};
        RunEnabledCommand(*FMain, u"CmdNewProject");
        WriteAll(Work(QStringLiteral("one.txt")), "1");
        QVERIFY(Panel()->AddExternalFile(Work(QStringLiteral("one.txt"))));
        // Adding the same file a second time is refused. The count of 2 is the root plus one file.
        QVERIFY(!Panel()->AddExternalFile(Work(QStringLiteral("one.txt"))));
        QCOMPARE(Panel()->Tree().NodeCount(), 2);

        // Cancel keeps the project open; Yes saves it.
        FAnswers = {tbCancel};
        RunEnabledCommand(*FMain, u"CmdCloseProject");
        QVERIFY(Panel()->IsOpen());
        QCOMPARE(FAsked.last().MainText, QStringLiteral("The current project has changed. Do you want to save it now?"));
        FAnswers = {tbYes};
        RunEnabledCommand(*FMain, u"CmdCloseProject");
        QVERIFY(!Panel()->IsOpen());
        // The Yes answer wrote the file: 2 records, the root and one.txt.
        QCOMPARE(ReadProjectFile(file).Records.size(), 2);

        // Removing asks first and takes the selection.
        QVERIFY(Panel()->LoadProject(file));
        Panel()->View()->SelectNode(FindText(Panel()->Tree(), QStringLiteral("one.txt")));
        // No to the remove question leaves the node count at 2, root plus file.
        FAnswers = {tbNo};
        Panel()->RemoveSelected();
        QCOMPARE(Panel()->Tree().NodeCount(), 2);
        QCOMPARE(FAsked.last().MainText, QStringLiteral(" Are you sure you want to remove the selected item(s) from the current project?"));
        FAnswers = {tbYes};
        Panel()->RemoveSelected();
        QCOMPARE(Panel()->Tree().NodeCount(), 1);
        QVERIFY(Panel()->ProjectMod());
    }

    void FailedSaveSaysSoAndStaysModified()
    {
        const QString folder = Work(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        FFileAnswers = {folder + QStringLiteral("/p.tpf")};
        RunEnabledCommand(*FMain, u"CmdNewProject");
        WriteAll(Work(QStringLiteral("two.txt")), "2");
        Panel()->AddExternalFile(Work(QStringLiteral("two.txt")));
        // Removing the folder after the project is made takes away the directory the save has to
        // write into.
        QVERIFY(QDir(folder).removeRecursively());
        FAsked.clear();
        QVERIFY(!Panel()->SaveProject(Panel()->ProjectFile()));
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked.first().MainText, QStringLiteral("Project could not be written! "));
        QVERIFY(Panel()->ProjectMod());
        // Yes to saving at close, when the save fails, keeps the project open.
        FAnswers = {tbYes, tbOK};
        QVERIFY(!Panel()->CanCloseProject());
    }

    void LongPathIsRefusedWithAWarning()
    {
        FFileAnswers = {Work(QStringLiteral("long.tpf"))};
        RunEnabledCommand(*FMain, u"CmdNewProject");
        // One folder name of 120 characters and a file name of 154 (150 plus ".txt") under the
        // work folder. The path is refused, and the warning's content quotes it in full.
        const QString longPath = Work(QString(120, u'a') + QLatin1Char('/') + QString(150, u'b') + QStringLiteral(".txt"));
        FAsked.clear();
        QVERIFY(!Panel()->AddExternalFile(longPath));
        QCOMPARE(FAsked.size(), 1);
        QVERIFY(FAsked.first().Content.contains(longPath));
        QCOMPARE(Panel()->Tree().NodeCount(), 1);
    }

    void WorkspaceRemembersProjectAndSelection()
    {
        const QString file = Work(QStringLiteral("ws.tpf"));
        BuildProject(file);
        RunEnabledCommand(*FMain, u"CmdSaveProject");
        const TProjectNode* util = FindText(Panel()->Tree(), QStringLiteral("util.h"));
        Panel()->View()->SelectNode(util);
        // A positive index shows that a node below the first record was picked. Otherwise the
        // restore check could pass by default.
        const int index = Panel()->SelectedIndex();
        QVERIFY(index > 0);
        WriteAll(Work(QStringLiteral("doc.txt")), "doc");
        QVERIFY(FMain->LoadFile(Work(QStringLiteral("doc.txt")), false));
        TWorkspaceFeature* workspace = TWorkspaceFeature::Of(FMain.get());
        const QString tws = Work(QStringLiteral("w.tws"));
        QVERIFY(workspace->SaveWorkSpace(tws, false));
        QCOMPARE(ReadWorkspaceFile(tws).Data.Project, file);
        // The workspace file keeps both the project path and the selected node's index. Loading it
        // back must reopen the project with the same node current.
        QCOMPARE(ReadWorkspaceFile(tws).Data.ProjectNode, index);

        RunEnabledCommand(*FMain, u"CmdCloseProject");
        QVERIFY(workspace->LoadWorkspace(tws, false));
        QCOMPARE(Panel()->ProjectFile(), file);
        QCOMPARE(Panel()->SelectedIndex(), index);
        QCOMPARE(Panel()->View()->CurrentNode()->Text, QStringLiteral("util.h"));
    }

    void OpenWithPassesTheFileAsOneArgument()
    {
        const QString script = Work(QStringLiteral("show-args.sh"));
        const QString out = Work(QStringLiteral("args.out"));
        // The script writes its argument count and its first argument, one per line, into
        // args.out. "1" followed by the full name means the path arrived as a single, unsplit
        // argument.
        WriteAll(script, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '%1'\n").arg(out).toUtf8());
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        // The name holds a space, a semicolon, command substitution and quotes. Passed through a
        // shell, it would be split or would run touch. The checks at the end look for the file
        // touch would create, in both the work folder and the current folder.
        const QString odd = Work(QStringLiteral("a b; $(touch pwned) \"q\".txt"));
        WriteAll(odd, "x");
        FFileAnswers = {Work(QStringLiteral("ow.tpf"))};
        RunEnabledCommand(*FMain, u"CmdNewProject");
        TProjectNode* node = Panel()->AddExternalFile(odd);
        QVERIFY(node);
        // Replaces the program list with one entry and returns 0 to choose it.
        TFrmOpenWith::SetResponder([&](QList<TOpenWithProgram>& programs) {
            programs = {{QStringLiteral("Show"), script}};
            return 0;
        });
        Panel()->View()->SelectNode(node);
        // The file's popup menu item "Open With...".
        QAction* openWith = nullptr;
        // Searches every menu owned by the panel for the entry, keeping the last match found.
        for (QMenu* m : Panel()->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->text() == QStringLiteral("Open &With..."))
                    openWith = a;
        QVERIFY(openWith);
        openWith->trigger();
        TFrmOpenWith::SetResponder(nullptr);
        // QTRY waits because the chosen program runs as a separate process and writes its output
        // later.
        QTRY_VERIFY(QFileInfo::exists(out));
        QTRY_COMPARE(QString::fromUtf8(ReadAll(out)), QStringLiteral("1\n") + odd + QLatin1Char('\n'));
        QVERIFY(!QFileInfo::exists(Work(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    }
};

QUILL_APP_TEST_MAIN(TTestProjectPanel)
#include "tst_project_panel.moc"
