// The bookmarks and open-documents panels, the bookmark list and the favourite files, driven
// through the real window.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/panels/frm_bookmarks.h"
#include "app/panels/frm_edit_favorites.h"
#include "app/panels/frm_workspace.h"
#include "app/panels/panels_feature.h"
#include "app/shell/frm_main.h"
#include "app/shell/frm_new.h"
#include "app/ui/task_dialog.h"
#include "core/panels/browser_favorites.h"
#include "core/settings/mem_ini_file.h"

#include <QDockWidget>
#include <QMenu>
#include <QTreeView>
#include <QTreeWidget>

class TTestPanels : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    QTemporaryDir FWork;
    std::unique_ptr<TFrmMain> FMain;
    QList<TTaskDialogInfo> FAsked;

    QString Work(const QString& name) const { return FWork.filePath(name); }
    TPanelsFeature* Feature() const { return TPanelsFeature::Of(FMain.get()); }
    TFrmBookmarks* Bookmarks() const { return Feature()->Bookmarks(); }
    TFrmWorkspace* Workspace() const { return Feature()->Workspace(); }
    TFrmEditor* Open(const QString& name, const QByteArray& bytes)
    {
        WriteAll(Work(name), bytes);
        return FMain->LoadFile(Work(name), false) ? FMain->CurrentFrame() : nullptr;
    }
    // The bookmark rows as "name:line" in list order.
    QStringList BookRows() const
    {
        QStringList out;
        for (const TBookData& row : Bookmarks()->Rows())
            out << QFileInfo(row.Document).fileName() + u':' + QString::number(row.Paragraph + 1);
        return out;
    }
    QStringList WorkspaceCaptions() const
    {
        QStringList out;
        for (const TTagRec& rec : Workspace()->Model()->Rows())
            out << rec.Caption;
        return out;
    }
    QDockWidget* Dock(TDockPanel panel) const { return FMain->Docks()->Panel(panel); }

private Q_SLOTS:
    void initTestCase()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            TTaskDialogResult yes;
            yes.Button = tbYes;
            return yes;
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
        SetBookmarkListResponder(nullptr);
        TFrmEditFavorites::SetTestResponder(nullptr);
    }
    void cleanupTestCase()
    {
        FMain.reset();
        TDialogService::SetResponder(nullptr);
    }

    // Bookmarks of two documents in one list: the caption counts them, a row jumps to its
    // document and line, and the rows follow edits, removals and closing.
    void BookmarksOfTwoDocumentsListAndJump()
    {
        QCOMPARE(Bookmarks()->Caption(), QStringLiteral("Bookmarks"));
        // With no rows only "List Bookmarks..." may be enabled.
        for (QAction* a : Bookmarks()->ContextMenu()->actions())
            if (!a->isSeparator() && a->text() != QLatin1String("List B&ookmarks..."))
                QVERIFY2(!a->isEnabled(), qPrintable(a->text()));

        TFrmEditor* one = Open(QStringLiteral("one.txt"), "a1\nb1\nc1\nd1\n");
        TFrmEditor* two = Open(QStringLiteral("two.txt"), "zeta\n  alpha  \nmid\n");
        one->ToggleBookmark(2);
        QTRY_COMPARE(Bookmarks()->Caption(), QStringLiteral("Bookmarks (1)"));
        QCOMPARE(Dock(dpBookmarks)->windowTitle(), QStringLiteral("Bookmarks (1)"));
        two->ToggleBookmark(0);
        two->ToggleBookmark(1);
        QTRY_COMPARE(Bookmarks()->Rows().size(), 3);
        // Sorted by the context column, ascending: blanks first, then letters.
        QCOMPARE(BookRows(), (QStringList{QStringLiteral("two.txt:2"), QStringLiteral("one.txt:3"), QStringLiteral("two.txt:1")}));
        QTreeWidget* tree = Bookmarks()->Tree();
        QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("alpha"));
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("2"));
        QCOMPARE(tree->topLevelItem(0)->toolTip(2), Work(QStringLiteral("two.txt")));

        // Jumping from the list makes the other document current at the bookmark's line.
        QCOMPARE(FMain->CurrentFrame(), two);
        Bookmarks()->Jump(1);
        QCOMPARE(FMain->CurrentFrame(), one);
        QCOMPARE(one->Editor()->CaretParagraph(), 2);
        // Enter on a focused row does the same.
        tree->setCurrentItem(tree->topLevelItem(2));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(FMain->CurrentFrame(), two);
        QCOMPARE(two->Editor()->CaretParagraph(), 0);

        // Lines typed above a bookmark move it; the row follows.
        one->Editor()->SetCaret(0, 0);
        one->Editor()->InsertAtCaret(QStringLiteral("new\nnew\n"));
        QTRY_VERIFY(BookRows().contains(QStringLiteral("one.txt:5")));

        // Delete Bookmark removes the focused row's bookmark from its document.
        tree->setCurrentItem(tree->topLevelItem(0));
        Bookmarks()->DeleteBookmark();
        QVERIFY(!two->Editor()->HasLineMark(1, lmBookmark));
        QCOMPARE(BookRows(), (QStringList{QStringLiteral("one.txt:5"), QStringLiteral("two.txt:1")}));

        // Closing a document takes its rows away.
        QVERIFY(FMain->CloseFrame(two, false));
        QTRY_COMPARE(BookRows(), QStringList{QStringLiteral("one.txt:5")});
        Bookmarks()->ClearAllBookmarks();
        QVERIFY(!one->HasBookmarks());
        QCOMPARE(Bookmarks()->Caption(), QStringLiteral("Bookmarks"));
    }

    // Header clicks alternate the order, the first one ascending; Clear In Document leaves the
    // other document's rows.
    void HeaderOrderAndClearingOneDocument()
    {
        TFrmEditor* one = Open(QStringLiteral("h1.txt"), "x\ny\nz\n");
        TFrmEditor* two = Open(QStringLiteral("h2.txt"), "p\nq\n");
        one->ToggleBookmark(0);
        one->ToggleBookmark(2);
        two->ToggleBookmark(1);
        QTRY_COMPARE(Bookmarks()->Rows().size(), 3);
        Bookmarks()->HeaderClicked(bcLine);
        QCOMPARE(BookRows(), (QStringList{QStringLiteral("h1.txt:1"), QStringLiteral("h2.txt:2"), QStringLiteral("h1.txt:3")}));
        Bookmarks()->HeaderClicked(bcLine);
        QCOMPARE(BookRows(), (QStringList{QStringLiteral("h1.txt:3"), QStringLiteral("h2.txt:2"), QStringLiteral("h1.txt:1")}));
        // The bookmark button's drop-down lists the rows in the panel's order; an entry focuses
        // its row and jumps to it.
        QMenu* list = FMain->Commands()->Menu(u"CmdToggleBookmarkList");
        QVERIFY(list);
        Q_EMIT list->aboutToShow();
        QStringList entries;
        for (QAction* entry : list->actions())
            entries << entry->text();
        QCOMPARE(entries, (QStringList{QStringLiteral("h1.txt - (3) z"), QStringLiteral("h2.txt - (2) q"),
                                       QStringLiteral("h1.txt - (1) x")}));
        list->actions().at(1)->trigger();
        QCOMPARE(FMain->CurrentFrame(), two);
        QCOMPARE(two->Editor()->CaretParagraph(), 1);
        QCOMPARE(Bookmarks()->Tree()->indexOfTopLevelItem(Bookmarks()->Tree()->currentItem()), 1);
        Bookmarks()->Tree()->setCurrentItem(Bookmarks()->Tree()->topLevelItem(0));
        Bookmarks()->ClearDocumentBookmarks();
        QVERIFY(!one->HasBookmarks());
        QVERIFY(two->HasBookmarks());
        QCOMPARE(BookRows(), QStringList{QStringLiteral("h2.txt:2")});
        // Back to the first click's direction for the tests that follow.
        Bookmarks()->HeaderClicked(bcContext);
    }

    void ListBookmarksOffersTheCurrentDocumentsBookmarks()
    {
        TFrmEditor* frame = Open(QStringLiteral("list.txt"), "first\n  second line  \nthird\n");
        FMain->UpdateControls();
        Feature()->CmdListBookmarksExecute();
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("There are no bookmarks set for this document"));
        QCOMPARE(FAsked[0].Title, QStringLiteral("Quillory"));

        frame->ToggleBookmark(2);
        frame->ToggleBookmark(1);
        QString caption;
        QStringList entries;
        SetBookmarkListResponder([&](const QString& c, const QStringList& e) {
            caption = c;
            entries = e;
            return 1;
        });
        frame->Editor()->SetCaret(0, 0);
        Feature()->CmdListBookmarksExecute();
        QCOMPARE(caption, QStringLiteral("Find Bookmarks"));
        QCOMPARE(entries, (QStringList{QStringLiteral("second line (2)"), QStringLiteral("third (3)")}));
        QCOMPARE(frame->Editor()->CaretParagraph(), 2);
    }

    // The open-documents panel: rows in tab order with "*" on modified names, sorted and
    // grouped by the modes, kept only while the panel is open.
    void OpenDocumentsRowsFollowTheDocuments()
    {
        FMain->Docks()->ShowPanel(dpWorkspace, false);
        QVERIFY(Workspace()->Active());
        QVERIFY(QDir(FWork.path()).mkpath(QStringLiteral("b")));
        QVERIFY(QDir(FWork.path()).mkpath(QStringLiteral("a")));
        TFrmEditor* z = Open(QStringLiteral("b/z.txt"), "z\n");
        Open(QStringLiteral("a/y.cpp"), "y\n");
        Open(QStringLiteral("b/x.cpp"), "x\n");
        TFrmEditor* untitled = FMain->CreateFrame(true);
        FMain->ActivateFrame(untitled);
        Workspace()->SetSortIndex(wsOrder);
        QTRY_COMPARE(WorkspaceCaptions(), (QStringList{QStringLiteral("z.txt"), QStringLiteral("y.cpp"), QStringLiteral("x.cpp"),
                                                       untitled->State().Document}));
        QCOMPARE(Dock(dpWorkspace)->windowTitle(), QStringLiteral("Workspace (4)"));

        z->Editor()->InsertAtCaret(QStringLiteral("typed"));
        QTRY_COMPARE(WorkspaceCaptions().first(), QStringLiteral("z.txt*"));
        QVERIFY(FMain->DocumentsService()->SaveFrame(z));
        QTRY_COMPARE(WorkspaceCaptions().first(), QStringLiteral("z.txt"));

        Workspace()->SetSortIndex(wsName);
        QCOMPARE(WorkspaceCaptions(), (QStringList{untitled->State().Document, QStringLiteral("x.cpp"), QStringLiteral("y.cpp"),
                                                   QStringLiteral("z.txt")}));
        QVERIFY(Workspace()->Model()->Separators().isEmpty());
        Workspace()->SetSortIndex(wsPath);
        // The untitled document has no folder: no line above the first group after it.
        QCOMPARE(WorkspaceCaptions(), (QStringList{untitled->State().Document, QStringLiteral("y.cpp"), QStringLiteral("z.txt"),
                                                   QStringLiteral("x.cpp")}));
        QCOMPARE(Workspace()->Model()->Separators(), QSet<int>{2});
        QCOMPARE(FMain->AppOptions().LastWorkSpaceSortMode, int(wsPath));
        // The hint names the file and its folder, or says the document has none.
        const QModelIndex first = Workspace()->Model()->index(0);
        QCOMPARE(first.data(Qt::ToolTipRole).toString(), QStringLiteral("Unsaved file"));
        QCOMPARE(Workspace()->Model()->index(1).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("y.cpp\n") + QFileInfo(Work(QStringLiteral("a"))).absoluteFilePath() + u'/');
        QVERIFY(first.data(Qt::FontRole).value<QFont>().bold());

        // A click on a row makes its document current.
        Workspace()->ActivateRow(3);
        QCOMPARE(FMain->CurrentFrame()->State().Document, Work(QStringLiteral("b/x.cpp")));

        // Closing a document takes its row away.
        QVERIFY(FMain->CloseFrame(untitled, false));
        QTRY_COMPARE(WorkspaceCaptions().size(), 3);
        QTRY_COMPARE(Dock(dpWorkspace)->windowTitle(), QStringLiteral("Workspace (3)"));

        // Closed, the panel does no work; opened again, it is rebuilt.
        Dock(dpWorkspace)->close();
        QVERIFY(!Workspace()->Active());
        Open(QStringLiteral("w.txt"), "w\n");
        QCoreApplication::processEvents();
        QCOMPARE(WorkspaceCaptions().size(), 3);
        FMain->Commands()->Action(u"CmdViewWorkspaceWindow")->trigger();
        QCOMPARE(WorkspaceCaptions().size(), 4);
        Workspace()->SetSortIndex(wsOrder);
    }

    // The Favorites submenu lists the first four favourite files; the Organize dialog reorders,
    // removes and writes them.
    void FavoriteFilesMenuAndDialog()
    {
        const QStringList files = {Work(QStringLiteral("f1.txt")), Work(QStringLiteral("f2.txt")), Work(QStringLiteral("f3.txt")),
                                   Work(QStringLiteral("f4.txt")), Work(QStringLiteral("f5.txt"))};
        for (const QString& f : files.mid(0, 4))
            WriteAll(f, "fav\n");
        {
            TMemIniFile ini(FMain->SettingsFileName());
            WriteFavoriteFiles(ini, files);
            QVERIFY(ini.UpdateFile());
        }
        QMenu* menu = FMain->Commands()->Menu(u"MenuFavorites");
        QVERIFY(menu);
        Feature()->RefreshFavoritesMenu(menu);
        QStringList items;
        QAction* first = nullptr;
        for (QAction* a : menu->actions())
            if (a->property("favoriteFile").isValid()) {
                items << a->property("favoriteFile").toString();
                first = first ? first : a;
            }
        QCOMPARE(items, files.mid(0, 4));
        QVERIFY(first->text().startsWith(QStringLiteral("&1 ")));
        first->trigger();
        QCOMPARE(FMain->CurrentFrame()->State().Document, files[0]);

        QString title;
        bool goneDrawnApart = false;
        TFrmEditFavorites::SetTestResponder([&](TFrmEditFavorites& dialog) {
            title = dialog.windowTitle();
            // The file that is gone stays, drawn apart.
            goneDrawnApart = dialog.List()->topLevelItem(4)->foreground(0) != dialog.List()->topLevelItem(0)->foreground(0);
            dialog.List()->setCurrentItem(nullptr);
            dialog.BtnMoveUpClick();
            dialog.SelectRow(2);
            dialog.BtnMoveUpClick();
            dialog.SelectRow(4);
            dialog.BtnRemoveClick();
            return true;
        });
        RunEnabledCommand(*FMain, u"CmdOrganizeFavorites");
        QCOMPARE(title, QStringLiteral("Organize Favorites"));
        QVERIFY(goneDrawnApart);
        QCOMPARE(FAsked.size(), 2);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("Please select an item"));
        QCOMPARE(FAsked[1].MainText, QStringLiteral("Are you sure you want to remove the selected favorite file? "));
        QCOMPARE(ReadFavoriteFiles(TMemIniFile(FMain->SettingsFileName())), (QStringList{files[0], files[2], files[1], files[3]}));

        // The New dialog's Favorites page offers the same files.
        QStringList offered;
        TFrmNew::SetResponder([&offered](TFrmNew& dialog) {
            QTreeWidget* page = dialog.Page(TFrmNew::npFavorites);
            for (int i = 0; i < page->topLevelItemCount(); ++i)
                offered << page->topLevelItem(i)->text(0);
            return TNewDialogChoice{};
        });
        RunEnabledCommand(*FMain, u"CmdNew");
        TFrmNew::SetResponder(nullptr);
        QCOMPARE(offered, (QStringList{QStringLiteral("f1.txt"), QStringLiteral("f3.txt"), QStringLiteral("f2.txt"), QStringLiteral("f4.txt")}));
    }

    // The places, visibility and sizes of the panels come back after a restart, run after run:
    // no panel creeps (a divider may settle by a pixel while stacked panels are laid out).
    void PanelPlacesAndVisibilitySurviveARestart()
    {
        QTemporaryDir data;
        const QString file = data.path() + QStringLiteral("/dock.xml");
        const QList<TDockPanel> shown{dpBookmarks, dpWorkspace};
        const auto sizes = [&shown](TDockHost* docks) {
            QList<QSize> result;
            for (TDockPanel panel : shown)
                result << docks->Panel(panel)->size();
            return result;
        };
        const auto near = [](const QList<QSize>& a, const QList<QSize>& b) {
            for (qsizetype i = 0; i < a.size(); ++i)
                if (std::abs(a[i].width() - b[i].width()) > 2 || std::abs(a[i].height() - b[i].height()) > 2)
                    return false;
            return true;
        };
        QList<QSize> before;
        {
            auto main = MakeTestMainWindow(data.path());
            TDockHost* docks = main->Docks();
            docks->ShowPanel(dpBookmarks, false);
            docks->ShowPanel(dpWorkspace, false);
            docks->Panel(dpFileBrowser)->close();
            main->addDockWidget(Qt::LeftDockWidgetArea, docks->Panel(dpWorkspace));
            TPanelsFeature::Of(main.get())->Workspace()->SetSortIndex(wsType);
            QTest::qWait(50);
            before = sizes(docks);
            QVERIFY(main->close());
            QVERIFY(ReadAll(file).contains("<State>"));
            // The open panel's sort mode is kept; the closed file browser's folder is not.
            const TMemIniFile ini(main->SettingsFileName());
            QCOMPARE(ini.ReadInteger(QStringLiteral("General"), QStringLiteral("LastWorkSpaceSortMode"), -1), int(wsType));
            QVERIFY(!ini.ValueExists(QStringLiteral("General"), QStringLiteral("LastBrowserFolder")));
        }
        for (int run = 0; run < 3; ++run) {
            auto main = MakeTestMainWindow(data.path());
            TDockHost* docks = main->Docks();
            QVERIFY(docks->Panel(dpBookmarks)->toggleViewAction()->isChecked());
            QVERIFY(docks->Panel(dpWorkspace)->toggleViewAction()->isChecked());
            QVERIFY(!docks->Panel(dpFileBrowser)->toggleViewAction()->isChecked());
            QCOMPARE(main->dockWidgetArea(docks->Panel(dpWorkspace)), Qt::LeftDockWidgetArea);
            QCOMPARE(main->dockWidgetArea(docks->Panel(dpBookmarks)), Qt::BottomDockWidgetArea);
            // An open panel is kept up to date from the start.
            QVERIFY(TPanelsFeature::Of(main.get())->Workspace()->Active());
            QCOMPARE(TPanelsFeature::Of(main.get())->Workspace()->GetSortIndex(), int(wsType));
            QTest::qWait(50);
            QVERIFY2(near(sizes(docks), before), qPrintable(QStringLiteral("run %1").arg(run)));
            QVERIFY(main->close());
        }
    }
};

QUILL_APP_TEST_MAIN(TTestPanels)
#include "tst_panels.moc"
