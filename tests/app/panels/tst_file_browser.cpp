// The file browser panel driven through the real window: listing a folder on its worker,
// filter and hidden entries, sizes past 4 GB, moving around, re-selection on refresh, opening
// and dragging files, file operations that report their failures, and the panels' places kept
// over a restart.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/host/dock_host.h"
#include "app/panels/file_browser_feature.h"
#include "app/panels/file_browser_model.h"
#include "app/panels/frm_file_browser.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"

#include <QDockWidget>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>

#include <unistd.h>

namespace {

// Builds a dialog answer; for a rename prompt the text is taken as the new name typed in.
TTaskDialogResult Answer(int button, const QString& text = QString())
{
    TTaskDialogResult result;
    result.Button = button;
    result.Text = text;
    return result;
}

// Creates the parent folders first so nested paths such as src/deep/inner.h can be written in one
// call.
void Touch(const QString& path, const QByteArray& bytes = "x\n")
{
    QDir().mkpath(QFileInfo(path).path());
    WriteAll(path, bytes);
}

} // namespace

// One window browses a tree made once in initTestCase and shared by every test; init empties the
// recorded and queued dialogs and resets the filter and order, so a test that changes them does
// not affect the next.
class TTestFileBrowser : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    QTemporaryDir FWork;
    std::unique_ptr<TFrmMain> FMain;
    // Every task dialog shown is recorded here, in order.
    QList<TTaskDialogInfo> FAsked;
    // Queued answers for task dialogs, used first to last; when the queue is empty the responder
    // answers Yes.
    QList<TTaskDialogResult> FAnswers;
    // Queued answers for file dialogs; when empty, a default result is given.
    QList<TFileDialogResult> FFileAnswers;

    // With no name this is the folder itself without a trailing slash, which is why the tests
    // append '/' when comparing with CurrentRoot.
    QString Work(const QString& name = QString()) const { return name.isEmpty() ? FWork.path() : FWork.filePath(name); }
    TFrmFileBrowser* Browser() const { return TFileBrowserFeature::Of(FMain.get())->Browser(); }
    TFileBrowserModel* Model() const { return Browser()->Model(); }
    // The names of one level, once it has been read.
    QStringList Level(const QModelIndex& parent = {}) const
    {
        QStringList names;
        for (int r = 0; r < Model()->rowCount(parent); ++r)
            names << Model()->index(r, 0, parent).data().toString();
        return names;
    }
    // Rows are read only once the root is listed and the model is no longer busy; checking only
    // one of the two could read a level still being filled.
    bool RootListed() const { return Model()->IsListed(QModelIndex()) && !Model()->Busy(); }
    void Browse(const QString& folder)
    {
        Browser()->SetBrowserRoot(folder);
        QTRY_VERIFY(RootListed());
    }
    // The path of the tree's current row, read through PathRole.
    QString Current() const { return Browser()->Tree()->currentIndex().data(TFileBrowserModel::PathRole).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Queued answers are taken in order, so a test queues them before the call that raises the
        // dialogs.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return FAnswers.isEmpty() ? Answer(tbYes) : FAnswers.takeFirst();
        });
        TDialogService::SetFileResponder([this](const TFileDialogInfo&) {
            return FFileAnswers.isEmpty() ? TFileDialogResult{} : FFileAnswers.takeFirst();
        });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(TFileBrowserFeature::Of(FMain.get()));
        Touch(Work(QStringLiteral("src/main.cpp")));
        Touch(Work(QStringLiteral("src/deep/inner.h")));
        Touch(Work(QStringLiteral("docs/readme.txt")));
        // hidden-only holds only a dot file and empty holds nothing, so neither should offer an
        // expander; .git and .secret should never be listed.
        Touch(Work(QStringLiteral("hidden-only/.keep")));
        Touch(Work(QStringLiteral(".git/config")));
        // notes.txt gets 5 bytes so its size column can be checked against "5 bytes".
        Touch(Work(QStringLiteral("notes.txt")), "12345");
        Touch(Work(QStringLiteral("build.log")));
        Touch(Work(QStringLiteral("Makefile")));
        Touch(Work(QStringLiteral(".secret")));
        QVERIFY(QDir(Work()).mkdir(QStringLiteral("empty")));
    }
    void init()
    {
        FAsked.clear();
        FAnswers.clear();
        FFileAnswers.clear();
        Browser()->SetFilter(QString());
        Browser()->SetOrder(TBrowserOrder{});
    }
    void cleanupTestCase()
    {
        FMain.reset();
        TDialogService::SetResponder(nullptr);
        TDialogService::SetFileResponder(nullptr);
    }

    void ListsTheRootWithFilterAndWithoutHiddenEntries()
    {
        Browse(Work());
        // CurrentRoot carries a trailing separator.
        QCOMPARE(Browser()->CurrentRoot(), Work() + u'/');
        const QStringList folders = {QStringLiteral("docs"), QStringLiteral("empty"), QStringLiteral("hidden-only"), QStringLiteral("src")};
        // Folders come first, then files in name order without regard to case: build.log,
        // Makefile, notes.txt.
        QCOMPARE(Level(), (folders + QStringList{QStringLiteral("build.log"), QStringLiteral("Makefile"), QStringLiteral("notes.txt")}));
        // Only folders with a visible entry can be opened.
        for (int r = 0; r < 4; ++r)
            QCOMPARE(Model()->hasChildren(Model()->index(r, 0)), folders[r] == QLatin1String("docs") || folders[r] == QLatin1String("src"));
        // Row 6 is notes.txt: four folders, then build.log and Makefile before it.
        QCOMPARE(Model()->index(6, TFileBrowserModel::fcSize).data().toString(), QStringLiteral("5 bytes"));
        QCOMPARE(FMain->Docks()->Panel(dpFileBrowser)->toolTip(), QStringLiteral("Browsing ") + Work() + u'/');

        // Patterns are separated by ";", the filter applies to files only, so every folder stays,
        // and the filter is stored in the window's options.
        Browser()->SetFilter(QStringLiteral("*.txt;*.log"));
        QTRY_VERIFY(RootListed());
        QCOMPARE(Level(), (folders + QStringList{QStringLiteral("build.log"), QStringLiteral("notes.txt")}));
        QCOMPARE(FMain->FileBrowserOptionsForUpdate().Filter, QStringLiteral("*.txt;*.log"));

        // A folder whose entries all fail the filter loses its expander once read.
        const QModelIndex src = Model()->index(3, 0);
        QVERIFY(Model()->hasChildren(src));
        // Under "*.zip" docs keeps its expander until it is read; once read, readme.txt fails the
        // filter and the expander goes.
        Browser()->SetFilter(QStringLiteral("*.zip"));
        QTRY_VERIFY(RootListed());
        const QModelIndex docs = Model()->index(0, 0);
        Browser()->Tree()->expand(docs);
        QTRY_VERIFY(Model()->IsListed(docs));
        QVERIFY(!Model()->hasChildren(docs));
    }

    void DescendingNameListsFilesFirstWithFoldersAscending()
    {
        Browse(Work());
        // Descending by name reverses the files only; folders stay ascending and come after the
        // files.
        Browser()->SetOrder({bsName, true});
        QTRY_VERIFY(RootListed());
        QCOMPARE(Level(), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("Makefile"), QStringLiteral("build.log"),
                                       QStringLiteral("docs"), QStringLiteral("empty"), QStringLiteral("hidden-only"),
                                       QStringLiteral("src")}));
        // The descending order is stored in the panel's saved state as Direction 1.
        QCOMPARE(FMain->MainState().FileBrowserPanel->Direction, 1);
    }

    // A large folder arrives in several readings; every entry shows once, in the final order, and
    // the rows of the first reading keep their nodes.
    void LargeFolderArrivesInReadingsWithoutDuplicates()
    {
        QTemporaryDir dir;
        QStringList expected;
        for (int i = 0; i < 1500; ++i) {
            // The number is padded to four digits, f0000 to f1499, so name order equals number
            // order and descending order is the reverse.
            const QString name = QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0'));
            Touch(dir.filePath(name));
            expected << name;
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("zfolder")));
        std::reverse(expected.begin(), expected.end());
        expected << QStringLiteral("zfolder");
        Browser()->SetOrder({bsName, true});
        // Counting rowsInserted shows whether the rows arrived in more than one batch.
        QSignalSpy inserted(Model(), &QAbstractItemModel::rowsInserted);
        Browse(dir.path());
        // The first rows came before the rest.
        QVERIFY(inserted.size() >= 2);
        QCOMPARE(Level(), expected);
        // With 1500 files at rows 0 to 1499 and the folder after them, the folder is row 1500.
        QCOMPARE(Model()->index(1500, 0).data(TFileBrowserModel::PathRole).toString(), dir.filePath(QStringLiteral("zfolder")));
        // Row 700 still has the root as its parent after the later batches arrive.
        QCOMPARE(Model()->parent(Model()->index(700, 0)), QModelIndex());
    }

    void SizesPastFourGigabytes()
    {
        QTemporaryDir dir;
        QFile big(dir.filePath(QStringLiteral("disk.img")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 5 << 30 bytes is 5 GiB, shown as "5 GB"; a sparse file keeps this cheap, and the test is
        // skipped where resize fails.
        if (!big.resize(5LL << 30))
            QSKIP("the file system cannot hold a sparse 5 GB file");
        big.close();
        Browse(dir.path());
        QCOMPARE(Model()->index(0, TFileBrowserModel::fcSize).data().toString(), QStringLiteral("5 GB"));
    }

    void GoUpFavoritesAndHistory()
    {
        Browse(Work(QStringLiteral("src")));
        // From src, GoUp lists the work folder; from "/" it stays at "/".
        Browser()->GoUp();
        QTRY_VERIFY(RootListed());
        QCOMPARE(Browser()->CurrentRoot(), Work() + u'/');
        Browse(QStringLiteral("/"));
        Browser()->GoUp();
        QCOMPARE(Browser()->CurrentRoot(), QStringLiteral("/"));
        // History holds the newest folder first: "/", then the work folder, then src.
        QCOMPARE(Browser()->History().mid(0, 3), (QStringList{QStringLiteral("/"), Work(), Work(QStringLiteral("src"))}));

        Browse(Work(QStringLiteral("docs")));
        Browser()->AddToFavorites();
        Browse(Work());
        Browser()->AddToFavorites();
        // Favourites also hold the newest first.
        QCOMPARE(Browser()->Favorites().mid(0, 2), (QStringList{Work(), Work(QStringLiteral("docs"))}));
        // A favourite is not also a visited folder.
        const QStringList before = Browser()->History();
        // Browsing a folder that is a favourite leaves the history as it was.
        Browse(Work(QStringLiteral("docs")));
        QCOMPARE(Browser()->History(), before);
        // The menu offers them; choosing one makes it the root.
        Browser()->FavoritesMenu()->popup(QPoint());
        Browser()->FavoritesMenu()->hide();
        QAction* favorite = nullptr;
        // Menu entries show the folder in native separators.
        for (QAction* a : Browser()->FavoritesMenu()->actions())
            if (a->text() == QDir::toNativeSeparators(Work()))
                favorite = a;
        QVERIFY(favorite);
        favorite->trigger();
        QCOMPARE(Browser()->CurrentRoot(), Work() + u'/');
        // A root that does not exist gives the desktop (here: the home folder).
        Browse(Work(QStringLiteral("no-such-folder")));
        QVERIFY(Browser()->CurrentRoot() != Work(QStringLiteral("no-such-folder/")));
        QVERIFY(QFileInfo(Browser()->CurrentRoot()).isDir());
    }

    void RefreshKeepsTheSelectionOpeningFoldersOnTheWay()
    {
        Browse(Work());
        Browser()->Tree()->setCurrentIndex(Model()->IndexOfPath(Work(QStringLiteral("src"))));
        // Reselect opens src and deep on the way down, so the selection reaches inner.h.
        Browser()->Reselect(Work(QStringLiteral("src/deep/inner.h")));
        QTRY_COMPARE(Current(), Work(QStringLiteral("src/deep/inner.h")));
        Touch(Work(QStringLiteral("src/deep/added.h")));
        // After a file is added, Refresh keeps inner.h selected and the opened folder gains the
        // new entry.
        Browser()->Refresh();
        QTRY_COMPARE(Current(), Work(QStringLiteral("src/deep/inner.h")));
        QTRY_VERIFY(Level(Model()->IndexOfPath(Work(QStringLiteral("src/deep")))).contains(QStringLiteral("added.h")));
        // The added file is removed because the work tree is shared with the other tests.
        QVERIFY(QFile::remove(Work(QStringLiteral("src/deep/added.h"))));
    }

    void OpensAndDragsFiles()
    {
        Browse(Work());
        const QModelIndex notes = Model()->IndexOfPath(Work(QStringLiteral("notes.txt")));
        QVERIFY(notes.isValid());
        Browser()->Tree()->setCurrentIndex(notes);
        // Return on a file row opens it as the current document.
        QTest::keyClick(Browser()->Tree(), Qt::Key_Return);
        QVERIFY(FMain->CurrentFrame());
        QCOMPARE(FMain->CurrentFrame()->State().Document, Work(QStringLiteral("notes.txt")));
        // mimeData returns a new object, owned here and deleted at the end of the test.
        std::unique_ptr<QMimeData> drag(Model()->mimeData({notes}));
        QVERIFY(drag);
        QCOMPARE(drag->urls(), QList<QUrl>{QUrl::fromLocalFile(Work(QStringLiteral("notes.txt")))});
        // Marked unmodified so closing it raises no save question.
        FMain->CurrentFrame()->Editor()->SetModified(false);
        FMain->CloseAllDocuments(false);
    }

    void FileOperationsReportEveryFailure()
    {
        QTemporaryDir dir;
        Touch(dir.filePath(QStringLiteral("a.txt")), "A");
        Touch(dir.filePath(QStringLiteral("b.txt")), "B");
        Touch(dir.filePath(QStringLiteral("sub/c.txt")), "C");
        Browse(dir.path());
        // Clears the selection first so that only the one path is selected when the operation
        // runs.
        auto select = [this](const QString& path) {
            Browser()->Tree()->selectionModel()->clearSelection();
            Browser()->Tree()->setCurrentIndex(Model()->IndexOfPath(path));
        };

        // Rename onto a name that is taken: refused, reported, nothing replaced.
        select(dir.filePath(QStringLiteral("a.txt")));
        // The first dialog is the rename prompt, answered with "b.txt"; the second is the error,
        // and b.txt keeps its content "B".
        FAnswers << Answer(tbOK, QStringLiteral("b.txt"));
        Browser()->RenameSelected();
        QCOMPARE(FAsked.size(), 2);
        QCOMPARE(FAsked[1].Icon, tiError);
        QVERIFY(FAsked[1].Content.contains(QStringLiteral("already exists")));
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("b.txt"))), QByteArray("B"));
        // The following steps wait for the listing to settle before selecting again.
        QTRY_VERIFY(RootListed());

        // A good rename, the renamed entry selected again.
        FAsked.clear();
        select(dir.filePath(QStringLiteral("a.txt")));
        // A good rename raises only the prompt, and the renamed file becomes the current row once
        // the folder is listed again.
        FAnswers << Answer(tbOK, QStringLiteral("renamed.txt"));
        Browser()->RenameSelected();
        QCOMPARE(FAsked.size(), 1);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("renamed.txt"))));
        QTRY_COMPARE(Current(), dir.filePath(QStringLiteral("renamed.txt")));

        // Copy into a folder that is not there: every entry reported, never "copied".
        FAsked.clear();
        select(dir.filePath(QStringLiteral("b.txt")));
        // The file dialog answers with a folder that does not exist; the one error names the file
        // in native separators, and the status line never says "copied".
        FFileAnswers << TFileDialogResult{true, {dir.filePath(QStringLiteral("gone"))}};
        Browser()->CopySelected();
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].Icon, tiError);
        QVERIFY(FAsked[0].Content.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("b.txt")))));
        QVERIFY(!FMain->StatusText().contains(QStringLiteral("copied")));

        // Copy a folder and a file next to a file of the same name: the folder goes, the file
        // is reported and the one there is kept.
        QTRY_VERIFY(RootListed());
        FAsked.clear();
        QTemporaryDir target;
        Touch(target.filePath(QStringLiteral("b.txt")), "theirs");
        // Both rows are added to the selection with Select | Rows, so SelectedPaths holds two
        // paths.
        Browser()->Tree()->selectionModel()->select(Model()->IndexOfPath(dir.filePath(QStringLiteral("sub"))),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Browser()->Tree()->selectionModel()->select(Model()->IndexOfPath(dir.filePath(QStringLiteral("b.txt"))),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(Browser()->SelectedPaths().size(), 2);
        FFileAnswers << TFileDialogResult{true, {target.path()}};
        Browser()->CopySelected();
        // The folder and its c.txt are copied, while the b.txt already in the target keeps
        // "theirs"; the one report names b.txt and not c.txt.
        QCOMPARE(ReadAll(target.filePath(QStringLiteral("sub/c.txt"))), QByteArray("C"));
        QCOMPARE(ReadAll(target.filePath(QStringLiteral("b.txt"))), QByteArray("theirs"));
        QCOMPARE(FAsked.size(), 1);
        QVERIFY(FAsked[0].Content.contains(QStringLiteral("b.txt")));
        QVERIFY(!FAsked[0].Content.contains(QStringLiteral("c.txt")));

        // A folder that cannot be written to (not for the superuser, whom nothing stops).
        if (::geteuid() != 0) {
            QTRY_VERIFY(RootListed());
            FAsked.clear();
            QTemporaryDir locked;
            // Read and execute only: the folder can be listed but nothing can be written into it.
            QVERIFY(QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            select(dir.filePath(QStringLiteral("b.txt")));
            FFileAnswers << TFileDialogResult{true, {locked.path()}};
            Browser()->CopySelected();
            QCOMPARE(FAsked.size(), 1);
            QCOMPARE(FAsked[0].Icon, tiError);
            QVERIFY(!QFileInfo::exists(locked.filePath(QStringLiteral("b.txt"))));
            // Write permission is given back so the temporary folder can be removed.
            QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }

        // Delete moves to the trash after a confirmation; No keeps the file.
        QTRY_VERIFY(RootListed());
        FAsked.clear();
        select(dir.filePath(QStringLiteral("b.txt")));
        // No keeps the file, Yes deletes it, so two confirmations are recorded and the status line
        // reports one item.
        FAnswers << Answer(tbNo);
        Browser()->DeleteSelected();
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("b.txt"))));
        FAnswers << Answer(tbYes);
        Browser()->DeleteSelected();
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("b.txt"))));
        QCOMPARE(FAsked.size(), 2);
        QCOMPARE(FMain->StatusText(), QStringLiteral(" 1 item deleted"));
    }
};

QUILL_APP_TEST_MAIN(TTestFileBrowser)
#include "tst_file_browser.moc"
