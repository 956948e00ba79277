/*
 * Exercises the main window end to end over throwaway data folders: first-run settings,
 * command-line and hand-over parsing, questions raised while the splash is up, the unhandled-error
 * dialogs, recovery-folder cleanup and dock-panel layout. Each test builds a TFrmMain, usually
 * through TMainFixture, and waits for its Loaded signal, which marks the second start-up stage.
 * Command-line steps are caught from the CommandLineOperation signal as short strings made by
 * Describe, so whole sequences can be compared. init installs a dialog responder that records each
 * question and answers with FAnswer, so no dialog blocks, and cleanup removes it. Tests about
 * persistence close one window and open a second over the same folder.
 */
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/documents/recovery_feature.h"
#include "app/editor/editor_control.h"
#include "app/platform/shell_open.h"
#include "app/shell/frm_main.h"
#include "app/shell/frm_splash.h"
#include "app/compare/frm_compare_opt.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "core/files/data_folders.h"
#include "app/ui/quillory_application.h"
#include "app/ui/task_dialog.h"
#include "core/search/reg_expr_error.h"
#include "core/settings/mem_ini_file.h"

#include <QAction>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QPointer>
#include <QUrl>

#include <sys/stat.h>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace {

QString Describe(const TCmdLineOp& op)
{
    // Indexed directly by op.Kind, so the order of the names has to follow the kind values.
    const char* names[] = {"new", "open", "paste", "cmp", "cmpdlg", "load"};
    QString s = QString::fromLatin1(names[op.Kind]);
    if (!op.File.isEmpty())
        s += QLatin1Char(':') + op.File;
    if (op.Line >= 0)
        s += QLatin1Char('@') + QString::number(op.Line);
    return s;
}

// A main window over its own data folder, recording every command-line step it takes.
struct TMainFixture
{
    // The settings file and shared data folder are both derived from dataFolder, and the splash is
    // off, so nothing outside the temporary folder is read or written.
    explicit TMainFixture(const QString& dataFolder, QStringList arguments = {})
    {
        TStartupContext context;
        context.Folders.DataFolder = dataFolder + QLatin1Char('/');
        context.Folders.SharedDataFolder = context.Folders.DataFolder;
        // Derived from the folder set just above, so it must come after that assignment.
        context.SettingsFileName = context.Folders.SettingsFile();
        context.Arguments = std::move(arguments);
        context.ShowSplash = false;
        Main = std::make_unique<TFrmMain>(context);
        // Connected before show so operations run during start-up are recorded too.
        QObject::connect(Main.get(), &TFrmMain::CommandLineOperation,
                         [this](const TCmdLineOp& op) { Steps << Describe(op); });
        // The spy exists before show; if Loaded already arrived during show there is no wait,
        // otherwise it waits up to five seconds.
        LoadedSpy = std::make_unique<QSignalSpy>(Main.get(), &TFrmMain::Loaded);
        Main->show();
        if (LoadedSpy->isEmpty())
            LoadedSpy->wait(5000);
    }
    // Declared before LoadedSpy, so the spy is destroyed first and never outlives the window it
    // watches.
    std::unique_ptr<TFrmMain> Main;
    std::unique_ptr<QSignalSpy> LoadedSpy;
    // Every command-line operation in order, as made by Describe.
    QStringList Steps;
};

} // namespace

// Each slot drives a real TFrmMain; dialogs go through the recording responder from init, never to
// the screen.
class TTestFrmMain : public QObject
{
    Q_OBJECT
private:
    // Every dialog spec seen during the current test, in order.
    QList<TTaskDialogInfo> FAsked;
    // The reply returned for every question; tests set Button and Checked before the code that
    // asks.
    TTaskDialogResult FAnswer;

private Q_SLOTS:
    void init()
    {
        FAsked.clear();
        FAnswer = {};
        // Installed anew for each test, so FAsked only ever holds the current test's questions.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return FAnswer;
        });
    }
    void cleanup() { TDialogService::SetResponder(nullptr); }

    // A first start has no settings, so it is the first run; closing writes the window size under
    // FrmMain, and the next start reads it back and is not the first run.
    void FirstRunThenWindowSectionOnClose()
    {
        QTemporaryDir data;
        {
            TMainFixture f(data.path());
            QVERIFY(f.Main->IsFirstRun());
            QCOMPARE(f.Main->windowTitle(), QStringLiteral("Quillory"));
            QVERIFY(f.Main->AppReady());
            f.Main->resize(700, 500);
            QVERIFY(f.Main->close());
        }
        {
            // Scoped so the settings reader is gone before the second window opens over the same
            // file.
            const TMemIniFile settings(data.path() + QStringLiteral("/Quillory.settings"));
            QVERIFY(settings.SectionExists(QStringLiteral("FrmMain")));
            QCOMPARE(settings.ReadInteger(QStringLiteral("FrmMain"), QStringLiteral("Width"), 0), 700);
            QCOMPARE(settings.ReadInteger(QStringLiteral("FrmMain"), QStringLiteral("Height"), 0), 500);
        }
        TMainFixture again(data.path());
        QVERIFY(!again.Main->IsFirstRun());
        QCOMPARE(again.Main->size(), QSize(700, 500));
        QVERIFY(FAsked.isEmpty());
    }

    void StartUpCommandLineRunsAfterTheWindowIsUp()
    {
        QTemporaryDir data;
        // A number after a file becomes its line, so a.txt with 7 gives load:a.txt@7; /I takes the
        // following "b" with it, and on the command line "c|d" stays one file name.
        TMainFixture f(data.path(), {QStringLiteral("/NEW"), QStringLiteral("a.txt"), QStringLiteral("7"),
                                     QStringLiteral("/I"), QStringLiteral("b"), QStringLiteral("c|d")});
        QCOMPARE(f.Steps, (QStringList{"new", "load:a.txt@7", "load:c|d"}));
    }

    // HandOver splits its text at bars, unlike the command line, and holds it until Loaded; after
    // that each hand-over runs at once.
    void HandOverSplitsAtBarsAndQueuesUntilLoaded()
    {
        QTemporaryDir data;
        TStartupContext context;
        context.Folders.DataFolder = data.path() + QLatin1Char('/');
        context.SettingsFileName = context.Folders.SettingsFile();
        context.ShowSplash = false;
        TFrmMain main(context);
        QStringList steps;
        connect(&main, &TFrmMain::CommandLineOperation, [&](const TCmdLineOp& op) { steps << Describe(op); });
        QSignalSpy loaded(&main, &TFrmMain::Loaded);
        // Arrives before the second start-up stage: kept, not lost.
        main.HandOver(QStringLiteral("x|y|12"));
        QVERIFY(steps.isEmpty());
        QVERIFY(loaded.wait(5000));
        // "x|y|12" becomes two loads, the trailing 12 being the line of y.
        QCOMPARE(steps, (QStringList{"load:x", "load:y@12"}));
        main.HandOver(QStringLiteral("/new"));
        QCOMPARE(steps.last(), QStringLiteral("new"));
        // Both files exist so /C reports a direct comparison of the first file; the missing-file
        // case further down opens the compare dialog instead.
        QFile a(data.path() + QStringLiteral("/a")), b(data.path() + QStringLiteral("/b"));
        QVERIFY(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
        main.HandOver(QStringLiteral("/C|") + a.fileName() + QLatin1Char('|') + b.fileName());
        QCOMPARE(steps.last(), QStringLiteral("cmp:") + a.fileName());
    }

    void PasteNewOnTheCommandLineMakesADocumentOfTheClipboard()
    {
        QTemporaryDir data;
        QGuiApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
        TMainFixture f(data.path(), {QStringLiteral("/PASTENEW")});
        // /PASTENEW gives one new document holding the clipboard text, and a second hand-over adds
        // another.
        QCOMPARE(f.Main->FrameCount(), 1);
        QCOMPARE(f.Main->CurrentFrame()->Editor()->Text(), QStringLiteral("from the clipboard"));
        f.Main->HandOver(QStringLiteral("/PASTENEW"));
        QCOMPARE(f.Main->FrameCount(), 2);
        QCOMPARE(f.Main->CurrentFrame()->Editor()->Text(), QStringLiteral("from the clipboard"));
        // Every frame is marked unmodified so destroying the window meets no edited documents.
        for (int i = 0; i < f.Main->FrameCount(); ++i)
            f.Main->FrameAt(i)->Editor()->SetModified(false);
    }

    void AQuestionAtStartUpClosesTheSplashFirst()
    {
        QTemporaryDir data;
        const QString fifo = data.path() + QStringLiteral("/pipe.txt");
        // A named pipe with owner read and write; opening it is expected to raise the "not a
        // regular file" question.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        auto* splash = new TFrmSplash;
        splash->show();
        // Turns null if the window deletes the splash, which the responder then counts as closed.
        QPointer<TFrmSplash> guard(splash);
        bool splashShownAtQuestion = true;
        TDialogService::SetResponder([&](const TTaskDialogInfo& spec) {
            FAsked << spec;
            // Recorded at the moment of the question: the splash must already be hidden or gone.
            splashShownAtQuestion = guard && guard->isVisible();
            return TTaskDialogResult{};
        });
        TStartupContext context = TestStartupContext(data.path(), {fifo});
        context.Splash = splash;
        context.ShowSplash = true;
        auto main = std::make_unique<TFrmMain>(context);
        QSignalSpy loaded(main.get(), &TFrmMain::Loaded);
        main->show();
        QVERIFY(loaded.wait(5000));
        QVERIFY(!FAsked.isEmpty());
        QCOMPARE(FAsked.last().Content, QStringLiteral("It is not a regular file."));
        QVERIFY(!splashShownAtQuestion);
        // The window goes first; deleting through the guard does nothing if the splash was already
        // deleted.
        main.reset();
        delete guard.data();
    }

    void TheCompareDialogAtStartUpClosesTheSplashFirst()
    {
        QTemporaryDir data;
        auto* splash = new TFrmSplash;
        splash->show();
        QPointer<TFrmSplash> guard(splash);
        bool asked = false;
        bool splashShownAtDialog = true;
        // Stands in for the compare options dialog; returning false ends it without comparing, and
        // the test only checks it was reached with the splash closed.
        TFrmCompareOpt::SetTestResponder([&](TFrmCompareOpt&) {
            asked = true;
            splashShownAtDialog = guard && guard->isVisible();
            return false;
        });
        TStartupContext context = TestStartupContext(
            data.path(), {QStringLiteral("/C"), data.filePath(QStringLiteral("missing-a.txt")),
                          data.filePath(QStringLiteral("missing-b.txt"))});
        context.Splash = splash;
        context.ShowSplash = true;
        auto main = std::make_unique<TFrmMain>(context);
        QSignalSpy loaded(main.get(), &TFrmMain::Loaded);
        main->show();
        QVERIFY(loaded.wait(5000));
        // Cleared before the checks so a failing QVERIFY cannot leave the hook installed for later
        // tests.
        TFrmCompareOpt::SetTestResponder(nullptr);
        QVERIFY(asked);
        QVERIFY(!splashShownAtDialog);
        main.reset();
        delete guard.data();
    }

    void HelpWithoutABrowserSaysWhereThePagesAre()
    {
        QTemporaryDir data;
        TMainFixture f(data.path());
        TDataFolders folders = CurrentDataFolders();
        TDataFolders shipped = folders;
        // Points the shared folder at the shipped pages given by QUILL_SHARE_DIR so the help
        // command finds its index page.
        shipped.SharedDataFolder = qEnvironmentVariable("QUILL_SHARE_DIR") + QLatin1Char('/');
        SetCurrentDataFolders(shipped);
        QList<QUrl> opened;
        // Reports that no browser started, which makes the help command fall back to a dialog
        // naming the file.
        SetShellOpenHook([&opened](const QUrl& url) {
            opened << url;
            return false; // no browser on this machine
        });
        f.Main->Commands()->Action(u"CmdHelpTopics")->trigger();
        // The hook and folders are restored before any check can return early.
        SetShellOpenHook(nullptr);
        SetCurrentDataFolders(folders);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(FAsked.last().MainText, QStringLiteral("No web browser could be started to show the help"));
        QVERIFY2(FAsked.last().Content.contains(QStringLiteral("index.htm")), qPrintable(FAsked.last().Content));
    }

    void UnhandledErrorOffersContinueAndCopiesTheText()
    {
        // 102 is the Continue button and Checked ticks the copy box, so the error text should land
        // on the clipboard.
        FAnswer.Button = 102; // Continue
        FAnswer.Checked = true;
        // Thrown from the event loop so it reaches the application object's handler; QTRY_COMPARE
        // keeps the loop running until the dialog is recorded.
        QTimer::singleShot(0, [] { throw std::runtime_error("disk on fire"); });
        QTRY_COMPARE(FAsked.size(), 1);
        const TTaskDialogInfo& spec = FAsked.first();
        QCOMPARE(spec.Title, QStringLiteral("Quillory"));
        QCOMPARE(spec.MainText, QStringLiteral("Quillory encountered a problem. We are sorry for this inconvenience"));
        // The content continues after the blank line, but only the part before it is copied, as
        // the clipboard check shows.
        QVERIFY(spec.Content.startsWith(QStringLiteral("An unhandled exception has occurred:\r\nClass : std::runtime_error\r\ndisk on fire\r\n\r\n")));
        QCOMPARE(spec.CheckBoxText, QStringLiteral("Copy error to the clipboard"));
        QCOMPARE(spec.Buttons.at(0).Caption, QStringLiteral("&Continue"));
        QCOMPARE(spec.Buttons.at(1).Caption, QStringLiteral("&Terminate Quillory"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("An unhandled exception has occurred:\r\nClass : std::runtime_error\r\ndisk on fire"));
    }

    void RegularExpressionErrorsHaveTheirOwnDialog()
    {
        // 101 is the OK button of the regular-expression dialog, whose first button opens help
        // instead.
        FAnswer.Button = 101; // OK
        QTimer::singleShot(0, [] { throw ERegExprError("missing )"); });
        QTRY_COMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked.first().MainText, QStringLiteral("There is a problem with your regular expression"));
        QCOMPARE(FAsked.first().Content, QStringLiteral("missing )"));
        QCOMPARE(FAsked.first().Buttons.at(0).Caption, QStringLiteral("&Help on Regular Expressions"));
    }

    // Closing deletes this window's recovery folder, even with a read-only subfolder, and leaves
    // other instances' folders under Recover alone.
    void ClosingRemovesThisInstancesRecoveryFolderOnly()
    {
        QTemporaryDir data;
        TMainFixture f(data.path());
        // The folder exists from the first recovery write with a modified document open.
        TFrmEditor* edited = f.Main->CreateFrame(true);
        edited->Editor()->InsertAtCaret(QStringLiteral("text"));
        // Saving with a modified document creates the folder, and waiting for the write makes sure
        // it exists before the checks.
        TRecoveryFeature::Of(f.Main.get())->SaveNow();
        TRecoveryFeature::Of(f.Main.get())->WaitForWrite();
        // Unmodified and without the workspace question, close proceeds without asking anything.
        edited->Editor()->SetModified(false);
        f.Main->AppOptionsForUpdate().AskReloadWorkspace = false;
        const QString mine = f.Main->RecoveryFolder();
        QVERIFY(mine.startsWith(data.path()));
        const QString other = data.path() + QStringLiteral("/Recover/1");
        QVERIFY(QDir().mkpath(mine + QStringLiteral("/sub")));
        QVERIFY(QDir().mkpath(other));
        QFile locked(mine + QStringLiteral("/sub/Index.dat"));
        QVERIFY(locked.open(QIODevice::WriteOnly));
        locked.close();
        // A read-only file inside a folder with only read and execute rights cannot be removed
        // without changing permissions first, yet the whole folder must still be gone after close.
        QFile::setPermissions(locked.fileName(), QFileDevice::ReadOwner);
        QFile::setPermissions(mine + QStringLiteral("/sub"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(f.Main->close());
        QVERIFY(!QFileInfo::exists(mine));
        QVERIFY(QFileInfo(other).isDir());
    }

    void DockLayoutIsWrittenAndADamagedOneIsIgnored()
    {
        QTemporaryDir data;
        QFile dock(data.path() + QStringLiteral("/dock.xml"));
        QVERIFY(dock.open(QIODevice::WriteOnly));
        // Unreadable state data; start-up must ignore it and still show the window.
        dock.write("<DockLayout><State>%%%not base64");
        dock.close();
        {
            TMainFixture f(data.path());
            QVERIFY(f.Main->isVisible());
            QVERIFY(f.Main->close());
        }
        QVERIFY(dock.open(QIODevice::ReadOnly));
        const QByteArray xml = dock.readAll();
        // Closing replaces the damaged file with a freshly written layout carrying a version
        // attribute.
        QVERIFY(xml.contains("<DockLayout version=\"1\">"));
        QVERIFY(xml.contains("<State>"));
    }

    void PanelsTakeTheirBuiltInPlacesAndKeepWhereTheUserPutThem()
    {
        QTemporaryDir data;
        {
            TMainFixture f(data.path());
            TDockHost* docks = f.Main->Docks();
            // A View command works once its panel is there.
            QVERIFY(!f.Main->Commands()->Action(u"CmdViewSnippetsWindow")->isEnabled());
            docks->AddPanel(dpSnippets, new QLabel(QStringLiteral("s")));
            f.Main->UpdateControls();
            QVERIFY(f.Main->Commands()->Action(u"CmdViewSnippetsWindow")->isEnabled());
            // Find in files, the panels and the navigation features have added theirs already.
            QDockWidget* functions = docks->Panel(dpFunctions);
            QVERIFY(functions);
            QDockWidget* bookmarks = docks->Panel(dpBookmarks);
            QDockWidget* results = docks->Panel(dpSearchResults);
            QVERIFY(bookmarks && results);
            QCOMPARE(functions->windowTitle(), QStringLiteral("Functions"));
            // Built-in places: Functions on the right and shown, Bookmarks at the bottom and
            // hidden.
            QCOMPARE(f.Main->dockWidgetArea(functions), Qt::RightDockWidgetArea);
            QCOMPARE(f.Main->dockWidgetArea(bookmarks), Qt::BottomDockWidgetArea);
            QVERIFY(functions->isVisible());
            QVERIFY(!bookmarks->isVisible());

            // The View command shows a panel and never hides it.
            f.Main->UpdateControls();
            f.Main->Commands()->Action(u"CmdViewSearchResultsWindow")->trigger();
            QAction* view = f.Main->Commands()->Action(u"CmdViewBookmarkWindow");
            QVERIFY(view->isEnabled());
            // The second trigger checks that the command only shows, never toggles.
            view->trigger();
            QVERIFY(bookmarks->isVisible());
            view->trigger();
            QVERIFY(bookmarks->isVisible());
            // The bottom panels share one place as tabs.
            QVERIFY(f.Main->tabifiedDockWidgets(bookmarks).contains(results));

            // Auto-hide hides all panels; Bookmarks is then shown again and moved left, and close
            // saves that layout.
            f.Main->Commands()->Action(u"CmdAutoHideAllWindows")->trigger();
            QVERIFY(!bookmarks->isVisible() && !functions->isVisible());
            view->trigger();
            f.Main->addDockWidget(Qt::LeftDockWidgetArea, bookmarks);
            QVERIFY(f.Main->close());
        }
        TMainFixture f(data.path());
        TDockHost* docks = f.Main->Docks();
        // Added again as in the first window, so the panel set matches the one whose layout was
        // saved.
        docks->AddPanel(dpSnippets, new QLabel(QStringLiteral("s")));
        QDockWidget* functions = docks->Panel(dpFunctions);
        QDockWidget* bookmarks = docks->Panel(dpBookmarks);
        QVERIFY(docks->LoadLayout(f.Main->DockLayoutFile()));
        // The saved layout wins over the built-in one: Bookmarks is on the left and shown, and
        // Functions stays hidden from the auto-hide.
        QCOMPARE(f.Main->dockWidgetArea(bookmarks), Qt::LeftDockWidgetArea);
        QVERIFY(bookmarks->isVisible());
        QVERIFY(!functions->isVisible());

        // Reset Window Layout puts every panel back.
        f.Main->ResetWindowLayout(false);
        QCOMPARE(f.Main->dockWidgetArea(bookmarks), Qt::BottomDockWidgetArea);
        QVERIFY(!bookmarks->isVisible());
        QVERIFY(functions->isVisible());
    }
};

// The real application object, so errors reach its handler as in the program.
QUILL_TEST_MAIN_IMPL(TQuilloryApplication, TTestFrmMain)
#include "tst_frm_main.moc"
