/*
 * Exercises the syntax commands of a main window started over temporary user, shared and work
 * folders, with the shared folder seeded with three shipped syntax files. The task dialog service
 * is replaced by a responder that records each request and answers from the FAnswers queue, so a
 * test queues its answers before the action that asks. Modal dialogs and popup menus are driven
 * from a zero-delay timer queued before the triggering call, since that call does not return while
 * they are open. The tests cover the Set Syntax dialog and menu, installing syntax files,
 * refreshing documents after a save, colouring across split panes and the status bar panels.
 */
#include "quill_app_test.h"
#include "app/documents/documents_service.h"
#include "app/language/syntax_feature.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/language/frm_syntax.h"
#include "app/documents/frm_editor.h"
#include "app/shell/frm_main.h"
#include "app/host/main_commands.h"
#include "app/shell/main_status.h"
#include "app/ui/task_dialog.h"
#include "app/ui/vm_status_bar.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Unlike the export test's helper, a failed open here fails the running test.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray SyntaxFile(const QByteArray& name, const QByteArray& extensions)
{
    // A minimal syntax file with one keyword group, alpha and beta, coloured blue; the default
    // document text "alpha gamma" contains one of these keywords.
    return "[::Header::]\nSyntaxName=" + name + "\nExtensions=" + extensions
           + "\n\n[Words]\nType=KEYWORD\nKeywordsSeparator=;\nKeyword1=alpha;beta\nForeground=#0000FF\n";
}

} // namespace

class TTestSyntaxCommands : public QObject
{
    Q_OBJECT
private:
    // User data folder; syntax files placed in its syntax subfolder are picked up by the tests
    // below.
    QTemporaryDir FUser;
    // Shared data folder, seeded with the cpp, python and sql syntax files; installed syntaxes are
    // copied here.
    QTemporaryDir FShared;
    QTemporaryDir FWork;
    std::unique_ptr<TFrmMain> FMain;
    QList<TTaskDialogInfo> FAsked;
    // Answers handed to the task dialog responder in order; a default result is given once the
    // queue is empty.
    QList<TTaskDialogResult> FAnswers;

    TFrmEditor* Frame() const { return FMain->CurrentFrame(); }
    QString Work(const QString& name) const { return FWork.filePath(name); }

    // Opens a file of the given name holding text and makes it current.
    TFrmEditor* Open(const QString& name, const QByteArray& text = "alpha gamma\n")
    {
        WriteFile(Work(name), text);
        // Returns nullptr when loading fails, so callers wrap the result in QVERIFY.
        if (!FMain->LoadFile(Work(name), false))
            return nullptr;
        return Frame();
    }

    // Runs the Syntax dialog, letting act drive it while it is open.
    void RunSyntaxDialog(const std::function<void(TFrmSyntax*)>& act)
    {
        bool ran = false;
        // The timer fires once the dialog's event loop runs; the ran flag then shows that act
        // really ran while the dialog was open.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<TFrmSyntax*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            act(dialog);
            ran = true;
        });
        FMain->Commands()->Action(u"CmdSetSyntax")->trigger();
        QVERIFY(ran);
    }

    static void ClickEntry(TFrmSyntax* dialog, const QString& caption)
    {
        const auto items = dialog->List()->findItems(caption, Qt::MatchExactly);
        QVERIFY2(!items.isEmpty(), qPrintable(caption));
        dialog->List()->setCurrentItem(items.first());
        // Setting the current item is followed by an explicit itemClicked, the signal a mouse
        // click would send, which drives the preview.
        Q_EMIT dialog->List()->itemClicked(items.first());
    }

    void ClickPanel(int panel)
    {
        TVmStatusBar* bar = FMain->Status()->Bar();
        // Clicks the centre of the panel's rectangle on the status bar.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->PanelRect(panel).center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return FAnswers.isEmpty() ? TTaskDialogResult{} : FAnswers.takeFirst();
        });
        // The shipped syntax files come from the folder named by QUILL_SHARE_DIR.
        const QString shipped = qEnvironmentVariable("QUILL_SHARE_DIR") + QStringLiteral("/syntax/");
        QDir().mkpath(FShared.filePath(QStringLiteral("syntax")));
        for (const char* name : {"cpp.sdf", "python.sdf", "sql.sdf"})
            QVERIFY(QFile::copy(shipped + QLatin1String(name), FShared.filePath(QStringLiteral("syntax/") + QLatin1String(name))));
        TStartupContext context;
        // Both data folders are given with a trailing slash.
        context.Folders.DataFolder = FUser.path() + QLatin1Char('/');
        context.Folders.SharedDataFolder = FShared.path() + QLatin1Char('/');
        context.SettingsFileName = context.Folders.SettingsFile();
        context.ShowSplash = false;
        FMain = std::make_unique<TFrmMain>(context);
        // The spy is attached before show, so a Loaded signal sent while starting is not missed;
        // the wait gives up after 5000 ms.
        QSignalSpy loaded(FMain.get(), &TFrmMain::Loaded);
        FMain->show();
        QVERIFY(loaded.wait(5000));
    }
    void cleanupTestCase()
    {
        // Queues one answer for a prompt that closing the documents may raise.
        FAnswers = {TTaskDialogResult{2, false, true, {}}};
        FMain->CloseAllDocuments(false);
        FMain.reset();
        TDialogService::SetResponder(nullptr);
    }
    void init()
    {
        FAsked.clear();
        FAnswers.clear();
    }
    // Closes every document after each test, so frames do not carry over.
    void cleanup() { FMain->CloseAllDocuments(false); }

    void dialogListsPlainTextFirstAndCurrentSecond()
    {
        QVERIFY(Open(QStringLiteral("list.py")));
        QCOMPARE(Frame()->State().SyntaxName, QStringLiteral("Python"));
        RunSyntaxDialog([](TFrmSyntax* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Set Document Syntax"));
            QCOMPARE(dialog->List()->item(0)->text(), QStringLiteral("Plain Text"));
            QCOMPARE(dialog->List()->item(1)->text(), QStringLiteral("Python"));
            QCOMPARE(dialog->List()->currentRow(), 1);
            // Four entries: Plain Text and the three shipped syntaxes.
            QCOMPARE(dialog->List()->count(), 4);
            QVERIFY(dialog->EditButton()->isEnabled());
            dialog->reject();
        });
    }

    void cancelAfterTwoPreviewsRestoresTheFirst()
    {
        TFrmEditor* frame = Open(QStringLiteral("cancel.cpp"));
        QVERIFY(frame);
        RunSyntaxDialog([frame](TFrmSyntax* dialog) {
            ClickEntry(dialog, QStringLiteral("Python"));
            QCOMPARE(frame->State().SyntaxName, QStringLiteral("Python"));
            ClickEntry(dialog, QStringLiteral("Plain Text"));
            // Plain Text leaves the syntax name empty and disables Edit, since there is no file to
            // edit.
            QCOMPARE(frame->State().SyntaxName, QString());
            QVERIFY(!dialog->EditButton()->isEnabled());
            dialog->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
        });
        // Cancel after two previews restores the syntax from before the dialog, in both the frame
        // and the status panel.
        QCOMPARE(frame->State().SyntaxName, QStringLiteral("C++"));
        QCOMPARE(FMain->Status()->PanelText(spSyntax), QStringLiteral("C++"));
    }

    void okKeepsThePreviewAndARefreshKeepsIt()
    {
        TFrmEditor* frame = Open(QStringLiteral("keep.txt"));
        QVERIFY(frame);
        // The panel reads "Text" while the document has no syntax name.
        QCOMPARE(FMain->Status()->PanelText(spSyntax), QStringLiteral("Text"));
        RunSyntaxDialog([](TFrmSyntax* dialog) {
            ClickEntry(dialog, QStringLiteral("SQL"));
            dialog->findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
        });
        QCOMPARE(frame->State().SyntaxName, QStringLiteral("SQL"));
        QCOMPARE(FMain->Status()->PanelText(spSyntax), QStringLiteral("SQL"));
        // A full refresh keeps the chosen syntax, and the non-empty comment character shows that
        // its details were loaded.
        TSyntaxFeature::Of(FMain.get())->RefreshSyntaxWide(true);
        QCOMPARE(frame->State().SyntaxName, QStringLiteral("SQL"));
        QVERIFY(!frame->State().SyntaxInfo.CommentChar.isEmpty());
    }

    void editOpensTheSyntaxFileAfterRestoring()
    {
        TFrmEditor* frame = Open(QStringLiteral("edit.cpp"));
        QVERIFY(frame);
        RunSyntaxDialog([](TFrmSyntax* dialog) {
            ClickEntry(dialog, QStringLiteral("Python"));
            dialog->EditButton()->click();
        });
        // Edit first restores the previewed frame to C++, then opens python.sdf as the current
        // document.
        QCOMPARE(frame->State().SyntaxName, QStringLiteral("C++"));
        QCOMPARE(QFileInfo(Frame()->State().Document).fileName(), QStringLiteral("python.sdf"));
    }

    void menuIsSortedAndChecksTheCurrentSyntax()
    {
        TFrmEditor* frame = Open(QStringLiteral("menu.py"));
        QVERIFY(frame);
        QMenu* menu = FMain->Commands()->Menu(u"CmdSetSyntaxList");
        QVERIFY(menu);
        // Emitting aboutToShow builds the menu without showing it.
        Q_EMIT menu->aboutToShow();
        QStringList captions;
        QString checked;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            captions << a->text();
            if (a->isChecked())
                checked = a->text();
        }
        // Plain Text comes first, then the syntaxes in sorted order.
        QCOMPARE(captions, (QStringList{"Plain Text", "C++", "Python", "SQL"}));
        QCOMPARE(checked, QStringLiteral("Python"));
        // The action list also holds the separator skipped when the captions were collected, so
        // index 2 is C++ although it is the second caption.
        menu->actions().at(2)->trigger(); // C++
        QCOMPARE(frame->State().SyntaxName, QStringLiteral("C++"));
        Q_EMIT menu->aboutToShow();
        QVERIFY(menu->actions().at(2)->isChecked());
        menu->actions().at(0)->trigger();
        QCOMPARE(frame->State().SyntaxName, QString());
        QCOMPARE(FMain->Status()->PanelText(spSyntax), QStringLiteral("Text"));
    }

    void openingASyntaxFileOffersToInstallIt_data()
    {
        QTest::addColumn<int>("install");
        QTest::addColumn<int>("openInstalled");
        // Each row gives the answer to the install question and to the question about opening the
        // installed copy; the declined row never reaches the second question.
        QTest::newRow("declined: opened where it is") << int(tbNo) << 0;
        QTest::newRow("installed, not opened") << int(tbYes) << int(tbNo);
        QTest::newRow("installed and opened") << int(tbYes) << int(tbYes);
    }
    void openingASyntaxFileOffersToInstallIt()
    {
        QFETCH(int, install);
        QFETCH(int, openInstalled);
        // The tag makes each row write a different file and syntax name, since installed copies
        // stay in the shared folder between rows.
        const QString tag = QString::number(install * 10 + openInstalled);
        const QString name = QStringLiteral("mine") + tag + QStringLiteral(".sdf");
        const QString source = Work(name);
        WriteFile(source, SyntaxFile("Mine" + tag.toLatin1(), "mine"));
        // The first answer goes to the install question, the second to the question that follows
        // the install.
        FAnswers = {TTaskDialogResult{install, false, true, {}}, TTaskDialogResult{openInstalled, false, true, {}}};
        const bool opened = FMain->LoadFile(source, false);
        QVERIFY(!FAsked.isEmpty());
        QCOMPARE(FAsked.first().MainText, QStringLiteral("Do you want to install the Mine") + tag + QStringLiteral(" syntax?"));
        QCOMPARE(FAsked.first().Content,
                 QStringLiteral("Press \"Yes\" to copy this syntax to Quillory Data folder"));
        const QString installed = FShared.filePath(QStringLiteral("syntax/") + name);
        if (install == tbNo) {
            QVERIFY(opened);
            QCOMPARE(Frame()->State().Document, source);
            // When declined, the source file is opened where it is and nothing is copied to the
            // shared folder.
            QVERIFY(!QFile::exists(installed));
            return;
        }
        QCOMPARE(FAsked.at(1).MainText, QStringLiteral("The syntax has been installed"));
        QVERIFY(QFile::exists(installed));
        // LoadFile reports success only when the installed copy is opened.
        QCOMPARE(opened, openInstalled == tbYes);
        if (opened)
            QCOMPARE(Frame()->State().Document, installed);
        // The new syntax is offered at once and colours documents of its extension.
        QMenu* menu = FMain->Commands()->Menu(u"CmdSetSyntaxList");
        Q_EMIT menu->aboutToShow();
        bool listed = false;
        for (QAction* a : menu->actions())
            listed = listed || a->text() == QStringLiteral("Mine") + tag;
        QVERIFY(listed);
        // Opening a .mine file right away gets the new syntax from its extension.
        QVERIFY(Open(QStringLiteral("doc") + tag + QStringLiteral(".mine")));
        QCOMPARE(Frame()->State().SyntaxName, QStringLiteral("Mine") + tag);
    }

    void updatingAnInstalledSyntaxAsksToUpdate()
    {
        // The name python.sdf matches an already installed syntax, so the prompt asks to update
        // instead of to install.
        const QString source = Work(QStringLiteral("sub/python.sdf"));
        WriteFile(source, SyntaxFile("Python", "py"));
        FAnswers = {TTaskDialogResult{tbNo, false, true, {}}};
        QVERIFY(FMain->LoadFile(source, false));
        QCOMPARE(FAsked.first().MainText, QStringLiteral("Do you want to update the Python syntax?"));
    }

    void savingASyntaxFileRefreshesOpenDocuments()
    {
        TFrmEditor* doc = Open(QStringLiteral("later.zzq"));
        QVERIFY(doc);
        QCOMPARE(doc->State().SyntaxName, QString());
        const QString file = FUser.filePath(QStringLiteral("syntax/zzq.sdf"));
        // The syntax file lists the "other" extension, so later.zzq stays without a syntax until
        // the saved text claims zzq.
        WriteFile(file, SyntaxFile("Zed", "other"));
        QVERIFY(FMain->LoadFile(file, false));
        TFrmEditor* syntax = Frame();
        syntax->Editor()->SetText(QString::fromLatin1(SyntaxFile("Zed", "zzq")));
        QVERIFY(FMain->DocumentsService()->SaveFrame(syntax));
        // Saving the syntax file in the editor is enough to give the already open document the Zed
        // syntax.
        QCOMPARE(doc->State().SyntaxName, QStringLiteral("Zed"));
    }

    void colouringFollowsTheSplitViewsPanes()
    {
        TFrmEditor* frame = Open(QStringLiteral("split.cpp"), "x\n");
        QVERIFY(frame);
        // After splitting and swapping panes, the edit and formatting go to the frame's current
        // editor, which must still be coloured.
        frame->OpenSplit(SmHorizontal);
        frame->SwapPanes();
        frame->Editor()->ReplaceRange(0, 0, QStringLiteral("return y;\n"));
        frame->Highlighter()->FormatAll();
        // In "return y;", position 0 is in the keyword and position 7 is y, so their colours must
        // differ.
        QVERIFY(frame->Editor()->StyleAt(0).Foreground != frame->Editor()->StyleAt(7).Foreground);
        // Closing the split keeps the colouring alive in the pane that stays.
        frame->CloseSplit();
        frame->Editor()->ReplaceRange(0, 0, QStringLiteral("while z;\n"));
        frame->Highlighter()->FormatAll();
        // In "while z;\n", position 6 is z and position 9 is the "r" of "return" on the next line,
        // so keyword and non-keyword still differ after the split closes.
        QVERIFY(frame->Editor()->StyleAt(0).Foreground != frame->Editor()->StyleAt(6).Foreground);
        QCOMPARE(frame->Editor()->StyleAt(0).Foreground, frame->Editor()->StyleAt(9).Foreground);
    }

    // A document's keywords end at the user's delimiters, not only at blanks and ",.;".
    void keywordsRightAfterPunctuationAreColoured()
    {
        TFrmEditor* frame = Open(QStringLiteral("paren.cpp"), "int f(int x);\n");
        QVERIFY(frame);
        frame->Highlighter()->FormatAll();
        // In "int f(int x);", position 0 is the first int, 4 is f and 6 is the int right after
        // "(", which must share the keyword style.
        const TTextStyle type = frame->Editor()->StyleAt(0);
        QCOMPARE(frame->Editor()->StyleAt(6), type);
        QVERIFY(frame->Editor()->StyleAt(4) != type);
    }

    // A file without an extension ("Makefile") is matched by its name.
    void aMakefileIsColouredByItsName()
    {
        const QString copy = FUser.filePath(QStringLiteral("syntax/makefile.sdf"));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QVERIFY(QFile::copy(qEnvironmentVariable("QUILL_SHARE_DIR") + QStringLiteral("/syntax/makefile.sdf"), copy));
        TFrmEditor* frame = Open(QStringLiteral("Makefile"), ".PHONY: all\n");
        // The copy is removed once the document is open; the frame keeps the syntax it already
        // has.
        QFile::remove(copy);
        QVERIFY(frame);
        QCOMPARE(frame->State().SyntaxName, QStringLiteral("Makefile"));
        frame->Highlighter()->FormatAll();
        QVERIFY(frame->Editor()->StyleAt(1) != frame->Editor()->StyleAt(9));
    }

    void aDamagedSyntaxFileSaysWhichLine()
    {
        WriteFile(FUser.filePath(QStringLiteral("syntax/damaged.sdf")),
                  "[::Header::]\nSyntaxName=Damaged\nExtensions=dmg\n\n[Words]\nType=KEYWORD\nKeyword1 alpha\n");
        QVERIFY(Open(QStringLiteral("doc.dmg")));
        QCOMPARE(FMain->Status()->GeneralText(),
                 QStringLiteral("Line 7 of the syntax file \"") + QDir::toNativeSeparators(FUser.filePath(QStringLiteral("syntax/damaged.sdf")))
                     + QStringLiteral("\" could not be read: Keyword1 alpha"));
        // The damaged line is reported on the status bar, yet the rest of the syntax is still
        // applied.
        QCOMPARE(Frame()->State().SyntaxName, QStringLiteral("Damaged"));
        QFile::remove(FUser.filePath(QStringLiteral("syntax/damaged.sdf")));
    }

    void statusPanelsActOnTheDocument()
    {
        TFrmEditor* frame = Open(QStringLiteral("panels.txt"), "a\tb\n");
        QVERIFY(frame);
        // Insert / overwrite.
        QCOMPARE(FMain->Status()->PanelText(spInsertMode), QStringLiteral("INS"));
        // Each click on the insert-mode panel toggles overwrite mode.
        ClickPanel(spInsertMode);
        QVERIFY(frame->Editor()->Overwrite());
        QCOMPARE(FMain->Status()->PanelText(spInsertMode), QStringLiteral("OVR"));
        ClickPanel(spInsertMode);
        QCOMPARE(FMain->Status()->PanelText(spInsertMode), QStringLiteral("INS"));

        // The indent menu: spaces, then a custom width typed into the input box.
        const auto chooseIndent = [this](const QString& caption) {
            // The click opens the popup, so the timer queued first finds it as the active popup,
            // closes it, and then triggers the captioned action; an unknown caption fails the
            // test.
            QTimer::singleShot(0, this, [caption] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                for (QAction* a : menu->actions())
                    if (a->text() == caption) {
                        menu->close();
                        a->trigger();
                        return;
                    }
                menu->close();
                QFAIL(qPrintable(caption));
            });
            ClickPanel(spIndent);
        };
        chooseIndent(QStringLiteral("&Use Spaces"));
        QVERIFY(frame->State().InternalUseSpacesInsteadOfTabs);
        QVERIFY(FMain->Status()->PanelText(spIndent).startsWith(QStringLiteral("Spaces: ")));
        // The input box answer "3" becomes the tab width.
        FAnswers = {TTaskDialogResult{tbOK, false, true, QStringLiteral("3")}};
        chooseIndent(QStringLiteral("&Custom..."));
        QCOMPARE(FAsked.last().Title, QStringLiteral("Tab Size"));
        QCOMPARE(FAsked.last().Content, QStringLiteral("Custom indent size:"));
        QCOMPARE(frame->Editor()->TabWidth(), 3);
        QCOMPARE(FMain->Status()->PanelText(spIndent), QStringLiteral("Spaces: 3"));
        // A non-numeric answer is refused and the width stays at 3.
        FAnswers = {TTaskDialogResult{tbOK, false, true, QStringLiteral("zero")}};
        chooseIndent(QStringLiteral("&Custom..."));
        QCOMPARE(frame->Editor()->TabWidth(), 3);
        chooseIndent(QStringLiteral("&Use Tab"));
        // Switching back to tabs keeps the custom width of 3.
        QCOMPARE(FMain->Status()->PanelText(spIndent), QStringLiteral("Tab: 3"));

        // The line-break panel opens the Line Break Format menu.
        QTimer::singleShot(0, this, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QStringLiteral("MenuLineBreakFormat"));
            menu->close();
        });
        ClickPanel(spLineBreak);

        // Character value: decimal and hex in turn.
        frame->Editor()->SetCaret(0, 0);
        const QString before = FMain->Status()->PanelText(spCharValue);
        // The signal is emitted instead of clicking the panel, because the panel cannot be clicked
        // while hidden.
        Q_EMIT FMain->Status()->PanelActivated(spCharValue, Qt::LeftButton, QPoint()); // hidden by default
        const QString after = FMain->Status()->PanelText(spCharValue);
        QVERIFY(before != after);
        // The caret is on "a", whose value is 97 in decimal and 61 in hex; one of the two readings
        // must show each form.
        QVERIFY(before.contains(QStringLiteral("97")) || after.contains(QStringLiteral("97")));
        QVERIFY(before.contains(QStringLiteral("61")) || after.contains(QStringLiteral("61")));
    }
};

QUILL_APP_TEST_MAIN(TTestSyntaxCommands)
#include "tst_syntax_commands.moc"
