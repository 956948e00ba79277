// Workspaces in the running program: the automatic workspace that brings the documents of the
// last run back with their places, workspaces opened and saved by the user, and the damaged,
// missing and already open cases.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/documents/document_area.h"
#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/documents/workspace_feature.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/host/main_commands.h"
#include "app/shell/frm_main.h"
#include "app/ui/progress_display.h"
#include "app/ui/task_dialog.h"
#include "core/files/workspace_file.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace {

// A C file of blocks: line 5k holds "int fk(void)", line 5k+1 "{" (a fold header), then two
// lines and "}".
QByteArray CSource(int blocks)
{
    QByteArray text;
    for (int k = 0; k < blocks; ++k)
        text += QStringLiteral("int f%1(void)\n{\n    a = %1;\n    b = a;\n}\n").arg(k).toUtf8();
    return text;
}

// What one document is given and must get back: first visible line, caret paragraph and column,
// bookmarked lines and collapsed fold headers.
struct TPlace
{
    int Top;
    int Line;
    int Column;
    QList<int> Bookmarks;
    QList<int> Folds;
};

} // namespace

class TTestWorkspace : public QObject
{
    Q_OBJECT
private:
    // Documents live here for every test of the object; each test makes its own data folder.
    QTemporaryDir FWork;
    // FAsked records every task dialog shown; FAnswers and FFileAnswers are queued answers taken
    // first-in, first-out; init empties all three before each test.
    QList<TTaskDialogInfo> FAsked;
    QList<TTaskDialogResult> FAnswers;
    QStringList FFileAnswers;

    // The C syntax definition from QUILL_SHARE_DIR is copied into the data folder before the
    // window is made; the fold and caret checks use .c documents.
    std::unique_ptr<TFrmMain> Start(const QString& data)
    {
        const QString syntax = data + QStringLiteral("/syntax/");
        QDir().mkpath(syntax);
        QFile::copy(qEnvironmentVariable("QUILL_SHARE_DIR") + QStringLiteral("/syntax/c.sdf"), syntax + QStringLiteral("c.sdf"));
        return MakeTestMainWindow(data);
    }
    static TWorkspaceFeature* Feature(TFrmMain* main) { return TWorkspaceFeature::Of(main); }
    static TDocumentArea* Area(TFrmMain* main) { return main->DocumentsService()->Area(); }
    // Returns the file names of the frames in tab order; an untitled frame gives an empty name.
    QStringList Names(TFrmMain* main) const
    {
        QStringList names;
        for (int i = 0; i < main->FrameCount(); ++i)
            names << QFileInfo(main->FrameAt(i)->State().Document).fileName();
        return names;
    }
    QString File(const QString& name) const { return FWork.filePath(name); }
    QStringList MainTexts() const
    {
        QStringList texts;
        for (const TTaskDialogInfo& spec : FAsked)
            texts << spec.MainText;
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            // An empty queue answers with a default result; otherwise the next queued answer is
            // used.
            return FAnswers.isEmpty() ? TTaskDialogResult{} : FAnswers.takeFirst();
        });
        TDialogService::SetFileResponder([this](const TFileDialogInfo&) {
            TFileDialogResult result;
            // With no queued path the file dialog counts as cancelled, so a command that asks for
            // a file does nothing.
            result.Accepted = !FFileAnswers.isEmpty();
            if (result.Accepted)
                result.Files = {FFileAnswers.takeFirst()};
            return result;
        });
    }
    void cleanupTestCase()
    {
        // The responders are static, so they are cleared here and outlive no test object.
        TDialogService::SetResponder(nullptr);
        TDialogService::SetFileResponder(nullptr);
    }
    void init()
    {
        FAsked.clear();
        FAnswers.clear();
        FFileAnswers.clear();
    }

    // Twelve documents with their own carets, first lines, bookmarks and collapsed folds, three
    // of them in the second group: the program closes (the user says "Yes, restore") and the next
    // start brings every one back in its place and group, the active one in front.
    void TheLastRunComesBackAtTheNextStart()
    {
        QTemporaryDir data;
        QList<TPlace> places;
        {
            std::unique_ptr<TFrmMain> main = Start(data.path());
            for (int i = 0; i < 12; ++i) {
                // Zero-padding ("doc00" to "doc11") makes the name order match the index order in
                // the checks.
                const QString path = File(QStringLiteral("doc%1.c").arg(i, 2, 10, QLatin1Char('0')));
                // Document i holds 40 + i blocks, i.e. 200 + 5i lines.
                WriteAll(path, CSource(40 + i));
                QVERIFY(main->LoadFile(path, false));
                TFrmEditor* frame = main->CurrentFrame();
                frame->Highlighter()->FormatAll();
                TEditorControl* editor = frame->Editor();
                // For i = 2: top 6, caret 5*22+2 = 112 at column 5, bookmarks {2, 32}, folds {11,
                // 111}; both folds are "{" lines (5k+1) that lie inside the 42 blocks.
                const TPlace place{3 * i, 5 * (20 + i) + 2, i % 4 + 3, {i, 30 + i}, {5 * i + 1, 5 * (i + 20) + 1}};
                editor->SetCaret(place.Line, place.Column);
                for (int line : place.Bookmarks)
                    editor->SetLineMark(line, lmBookmark, true);
                for (int line : place.Folds) {
                    // This checks that the highlighter marked the "{" line as a fold header before
                    // the collapse; the message names the line.
                    QVERIFY2(editor->IsFoldHeader(line), qPrintable(QString::number(line)));
                    editor->Collapse(line);
                }
                editor->SetFirstVisibleParagraph(place.Top);
                places << place;
            }
            // Three switches starting at index 9 leave documents 9, 10 and 11 in the split group,
            // as checked here for 11 and for all three after the restart.
            for (int i = 9; i < 12; ++i)
                main->DocumentsService()->SwitchTabView(main->FrameAt(9));
            main->ActivateFrame(main->FrameAt(4));
            QCOMPARE(Area(main.get())->GroupOf(main->FrameAt(11)), dgSplit);
            // Collect gives the data the feature would write; document 4's first visible line must
            // already be 12.
            const TWorkspaceData collected = Feature(main.get())->Collect();
            QCOMPARE(collected.Documents[4].FirstVisibleLine, places[4].Top);

            // The one queued answer, result 1, stands for "Yes, restore", as the test's
            // description says.
            FAnswers = {TTaskDialogResult{1, false, true, {}}};
            QVERIFY(main->close());
            // Exactly one question is asked at close: the restore question, with its title and
            // text checked below.
            QCOMPARE(FAsked.size(), 1);
            QCOMPARE(FAsked[0].Title, QStringLiteral("Restore Workspace"));
            QCOMPARE(FAsked[0].MainText,
                     QStringLiteral("Do you want to restore the current opened documents in the next session of Quillory?"));
        }
        // The window is gone by now, so the automatic workspace in the data folder must hold all
        // 12 documents.
        const TWorkspaceRead written = ReadWorkspaceFile(data.filePath(QStringLiteral("workspace.tws")));
        QVERIFY2(written.Ok(), qPrintable(written.Error));
        QCOMPARE(written.Data.Documents.size(), 12);

        std::unique_ptr<TFrmMain> main = Start(data.path());
        QCOMPARE(main->FrameCount(), 12);
        // Document 4 was activated last before closing, so it comes back in front.
        QCOMPARE(QFileInfo(main->CurrentFrame()->State().Document).fileName(), QStringLiteral("doc04.c"));
        for (int i = 0; i < 12; ++i) {
            TFrmEditor* frame = main->FrameAt(i);
            QCOMPARE(QFileInfo(frame->State().Document).fileName(), QStringLiteral("doc%1.c").arg(i, 2, 10, QLatin1Char('0')));
            QCOMPARE(Area(main.get())->GroupOf(frame), i >= 9 ? dgSplit : dgMain);
            // Each frame is activated and highlighted before its folds are checked; QTRY_VERIFY
            // keeps processing events until the last saved fold shows collapsed.
            QVERIFY(main->ActivateFrame(frame));
            frame->Highlighter()->FormatAll();
            QTRY_VERIFY(frame->Editor()->IsCollapsed(places[i].Folds.last()));
            TEditorControl* editor = frame->Editor();
            QVERIFY2(editor->CaretParagraph() == places[i].Line && editor->CaretColumn() == places[i].Column, qPrintable(QStringLiteral("document %1: %2:%3").arg(i).arg(editor->CaretParagraph()).arg(editor->CaretColumn())));
            QCOMPARE(editor->CaretColumn(), places[i].Column);
            QCOMPARE(editor->LineMarks(lmBookmark), places[i].Bookmarks);
            QCOMPARE(editor->CollapsedParagraphs(), places[i].Folds);
            QCOMPARE(editor->FirstVisibleParagraph(), places[i].Top);
        }
        // Nothing of it was asked about or entered in the recent workspaces.
        QCOMPARE(main->MainState().RecentWorkspaces, QStringList());
        main->CloseAllDocuments(nullptr, false);
    }

    // A workspace opened like a file: its third document was deleted since and its second is
    // open already; the first and fourth open with their own places, the second is not opened
    // twice. The file joins the recent workspaces.
    void AWorkspaceOpensLikeAFile()
    {
        QTemporaryDir data;
        std::unique_ptr<TFrmMain> main = Start(data.path());
        QStringList paths;
        for (const char* name : {"a.c", "b.c", "c.c", "d.c"}) {
            paths << File(QLatin1String(name));
            WriteAll(paths.last(), CSource(30));
        }
        QVERIFY(main->LoadFile(paths[1], false));
        main->CurrentFrame()->Editor()->SetCaret(7, 0);
        TWorkspaceData data1;
        for (int i = 0; i < 4; ++i)
            data1.Documents.append({paths[i], i, 10 + i, i, {20 + i}, {}, false});
        data1.HasActive = true;
        data1.ActiveDocument = paths[3];
        // The upper-case extension still opens as a workspace below.
        const QString workspace = File(QStringLiteral("set.TWS"));
        QString error;
        QVERIFY(WriteWorkspaceFile(workspace, data1, &error));
        // c.c is deleted after the workspace names it, so one listed document is missing.
        QFile::remove(paths[2]);

        // LoadFile returns false because the workspace file itself opens no text frame.
        QVERIFY(!main->LoadFile(workspace, false)); // nothing opens as text
        // b.c stays first with its own caret, a.c and d.c follow, and c.c is skipped with no
        // question.
        QCOMPARE(Names(main.get()), QStringList({"b.c", "a.c", "d.c"}));
        QCOMPARE(QFileInfo(main->CurrentFrame()->State().Document).fileName(), QStringLiteral("d.c"));
        QCOMPARE(main->FrameAt(0)->Editor()->CaretParagraph(), 7);
        for (int i : {1, 2}) {
            TFrmEditor* frame = main->FrameAt(i);
            QVERIFY(main->ActivateFrame(frame));
            // Frame 1 is a.c (k 0: caret 10, column 0, bookmark 20); frame 2 is d.c (k 3: caret
            // 13, column 3, bookmark 23).
            const int k = i == 1 ? 0 : 3;
            QCOMPARE(frame->Editor()->CaretParagraph(), 10 + k);
            QCOMPARE(frame->Editor()->CaretColumn(), k);
            QCOMPARE(frame->Editor()->LineMarks(lmBookmark), QList<int>{20 + k});
        }
        QCOMPARE(main->MainState().RecentWorkspaces, QStringList{workspace});
        QVERIFY(FAsked.isEmpty());

        // The recent-workspaces menu holds it; once the file is gone, choosing it says so and
        // takes it off the list.
        QMenu* recent = main->Commands()->Menu(u"MenuRecentWorkspaces");
        QVERIFY(recent && recent->menuAction()->isVisible());
        QCOMPARE(recent->actions().size(), 1);
        QFile::remove(workspace);
        // The workspace file is gone, so its one menu entry gives the "cannot be found" message
        // and is removed from the list.
        recent->actions().first()->trigger();
        QCOMPARE(MainTexts(), QStringList{QStringLiteral("The file \"%1\" cannot be found").arg(workspace)});
        QCOMPARE(main->MainState().RecentWorkspaces, QStringList());
        main->CloseAllDocuments(nullptr, false);
    }

    // A workspace named on the command line opens as a workspace.
    void AWorkspaceOnTheCommandLine()
    {
        QTemporaryDir data;
        const QString a = File(QStringLiteral("cmd1.c"));
        WriteAll(a, CSource(20));
        TWorkspaceData workspace;
        workspace.Documents = {{a, 0, 33, 2, {}, {}, false}};
        const QString tws = File(QStringLiteral("cmd.tws"));
        QString error;
        QVERIFY(WriteWorkspaceFile(tws, workspace, &error));
        // The workspace path is passed as a command-line argument of the window.
        std::unique_ptr<TFrmMain> main = MakeTestMainWindow(data.path(), {tws});
        QCOMPARE(Names(main.get()), QStringList{"cmd1.c"});
        QCOMPARE(main->CurrentFrame()->Editor()->CaretParagraph(), 33);
        QCOMPARE(main->MainState().RecentWorkspaces, QStringList{tws});
        main->CloseAllDocuments(nullptr, false);
    }

    // The progress panel counts the documents of a workspace of 11 or more, not of fewer.
    void ProgressFromElevenDocuments()
    {
        QTemporaryDir data;
        std::unique_ptr<TFrmMain> main = Start(data.path());
        TProgressPanel* panel = main->findChild<TProgressPanel*>();
        QVERIFY(panel);
        // Ten documents stay below the threshold and twelve pass it.
        for (int count : {10, 12}) {
            TWorkspaceData workspace;
            for (int i = 0; i < count; ++i) {
                const QString path = File(QStringLiteral("p%1.txt").arg(i));
                WriteAll(path, "p\n");
                workspace.Documents.append({path, 0, 0, 0, {}, {}, false});
            }
            const QString tws = File(QStringLiteral("p%1.tws").arg(count));
            QString error;
            QVERIFY(WriteWorkspaceFile(tws, workspace, &error));
            QSignalSpy moved(panel, &TProgressPanel::Moved);
            int maximum = 0;
            // The slot records the panel's maximum at every move, so the value seen while loading
            // is checked after the load.
            const QMetaObject::Connection seen = connect(panel, &TProgressPanel::Moved, this, [&] { maximum = panel->Maximum(); });
            QVERIFY(!main->LoadFile(tws, false));
            QCOMPARE(main->FrameCount(), count);
            // Twelve documents give one move each; ten give none.
            QCOMPARE(moved.size(), count == 12 ? 12 : 0);
            disconnect(seen);
            if (count == 12)
                QCOMPARE(maximum, 11);
            main->CloseAllDocuments(nullptr, false);
        }
    }

    // Save Workspace As writes what is open; Open Workspace reads it back, closing the open
    // documents first when "CloseFromWs" is on; a workspace of untitled documents only opens
    // nothing and closes nothing.
    void SaveAndOpenThroughTheCommands()
    {
        QTemporaryDir data;
        std::unique_ptr<TFrmMain> main = Start(data.path());
        const QString a = File(QStringLiteral("s1.c"));
        WriteAll(a, CSource(10));
        QVERIFY(main->LoadFile(a, false));
        main->CurrentFrame()->Editor()->SetCaret(12, 2);
        // The new untitled frame is active when the workspace is saved.
        main->CreateFrame(true);
        const QString saved = File(QStringLiteral("saved.tws"));
        FFileAnswers = {saved};
        main->Commands()->Action(u"CmdSaveWorkSpaceAs")->trigger();
        const TWorkspaceRead read = ReadWorkspaceFile(saved);
        QVERIFY2(read.Ok(), qPrintable(read.Error));
        QCOMPARE(read.Data.Documents.size(), 1); // the untitled document is left out
        QCOMPARE(read.Data.Documents[0].CaretLine, 12);
        QVERIFY(read.Data.HasActive);
        // The untitled document was active, so HasActive is set but the active path is empty.
        QCOMPARE(read.Data.ActiveDocument, QString()); // the untitled one was active
        QCOMPARE(main->MainState().RecentWorkspaces, QStringList{saved});

        // The untitled frame is unmarked so that closing it raises no question when the workspace
        // opens.
        main->CurrentFrame()->Editor()->SetModified(false);
        main->AppOptionsForUpdate().CloseFromWs = true;
        const QString other = File(QStringLiteral("other.c"));
        WriteAll(other, "x\n");
        QVERIFY(main->LoadFile(other, false));
        FFileAnswers = {saved};
        main->Commands()->Action(u"CmdOpenWorkspace")->trigger();
        QCOMPARE(Names(main.get()), QStringList{"s1.c"});
        QCOMPARE(main->CurrentFrame()->Editor()->CaretParagraph(), 12);

        // No documents, but HasActive set with an empty active path: what saving only untitled
        // documents gives.
        TWorkspaceData untitledOnly;
        untitledOnly.HasActive = true;
        const QString empty = File(QStringLiteral("empty.tws"));
        QString error;
        QVERIFY(WriteWorkspaceFile(empty, untitledOnly, &error));
        FFileAnswers = {empty};
        main->Commands()->Action(u"CmdOpenWorkspace")->trigger();
        // s1.c is still open, so a workspace with nothing to open closes nothing either.
        QCOMPARE(Names(main.get()), QStringList{"s1.c"});
        QVERIFY(FAsked.isEmpty());
        main->CloseAllDocuments(nullptr, false);
    }

    // Damaged files: a ".tws" file that is no workspace opens as text; chosen as a workspace it
    // is refused by name; a cut file opens what it holds and says why it stopped.
    void DamagedWorkspaces()
    {
        QTemporaryDir data;
        std::unique_ptr<TFrmMain> main = Start(data.path());
        const QString text = File(QStringLiteral("notes.tws"));
        WriteAll(text, "just text\n");
        // Opened as a plain file, the non-workspace ".tws" is shown as text.
        QVERIFY(main->LoadFile(text, false));
        QCOMPARE(main->CurrentFrame()->Editor()->Text(), QStringLiteral("just text\n"));
        FFileAnswers = {text};
        main->Commands()->Action(u"CmdOpenWorkspace")->trigger();
        // Chosen through Open Workspace, the same file is refused, with its path in the message.
        QCOMPARE(MainTexts(), QStringList{"\"" + text + "\" is not a valid Quillory Workspace File"});
        main->CloseAllDocuments(nullptr, false);

        const QString a = File(QStringLiteral("cut1.c"));
        const QString b = File(QStringLiteral("cut2.c"));
        WriteAll(a, "1\n");
        WriteAll(b, "2\n");
        TWorkspaceData two;
        two.Documents = {{a, 0, 0, 0, {}, {}, false}, {b, 0, 0, 0, {}, {}, false}};
        QByteArray bytes = WorkspaceToBytes(two);
        // The bytes are cut to 636, so that, as checked below, cut1.c opens and cut2.c does not.
        bytes.truncate(256 + 8 + 272 + 100);
        const QString cut = File(QStringLiteral("cut.tws"));
        WriteAll(cut, bytes);
        // The earlier refusal is dropped, so only the load error is counted.
        FAsked.clear();
        QVERIFY(!main->LoadFile(cut, false));
        QCOMPARE(Names(main.get()), QStringList{"cut1.c"});
        QCOMPARE(FAsked.size(), 1);
        // The expected text begins with a space, exactly as written.
        QVERIFY(FAsked[0].MainText.startsWith(QStringLiteral(" Couldn't load workspace from file: ")));
        main->CloseAllDocuments(nullptr, false);
    }

    // At shutdown: "Don't restore" deletes the automatic workspace, "Cancel" keeps the program
    // running, and the check box stops the question for good.
    void TheRestoreQuestion()
    {
        QTemporaryDir data;
        const QString automatic = data.filePath(QStringLiteral("workspace.tws"));
        // An empty automatic workspace exists before the start, so its deletion can be seen.
        WriteAll(automatic, WorkspaceToBytes({}));
        const QString a = File(QStringLiteral("q.c"));
        WriteAll(a, "q\n");
        {
            std::unique_ptr<TFrmMain> main = Start(data.path());
            QVERIFY(main->LoadFile(a, false));
            // Answer 3 is Cancel: close returns false, and both the file and the open document
            // stay.
            FAnswers = {TTaskDialogResult{3, false, true, {}}};
            QVERIFY(!main->close());
            QVERIFY(QFileInfo::exists(automatic));
            QCOMPARE(main->FrameCount(), 1);
            // Answer 2 with the second field set is "Don't restore" with the check box ticked: the
            // window closes and the automatic workspace is deleted.
            FAnswers = {TTaskDialogResult{2, true, true, {}}};
            QVERIFY(main->close());
            QVERIFY(!QFileInfo::exists(automatic));
        }
        std::unique_ptr<TFrmMain> main = Start(data.path());
        QCOMPARE(main->FrameCount(), 0);
        // The check box's choice is kept: the next start restores nothing and no longer asks.
        QVERIFY(!main->AppOptions().AskReloadWorkspace);
        QVERIFY(main->LoadFile(a, false));
        FAsked.clear();
        // With the question off, close asks nothing, yet the automatic workspace is still written
        // with the one document.
        QVERIFY(main->close());
        QVERIFY(FAsked.isEmpty());
        QCOMPARE(ReadWorkspaceFile(automatic).Data.Documents.size(), 1);
    }
};

QUILL_APP_TEST_MAIN(TTestWorkspace)
#include "tst_workspace.moc"
