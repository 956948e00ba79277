/*
 * Checks that the main window takes its settings from a settings file in the folder it is built
 * on, and writes them back there. Each case works in its own QTemporaryDir. It either seeds the
 * file with TMemIniFile before calling MakeMain, or drives the window and then reads the file
 * after close, CommitSession or a dialog answer. No dialog ever appears: init installs responders
 * that record every task dialog in FAsked and answer from the FAnswers and FFiles queues, so a
 * case must queue its answers before the action that asks.
 */
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/shell/frm_main.h"
#include "app/host/main_commands.h"
#include "app/shell/main_status.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings_codecs.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QSignalSpy>

namespace {

// Every window built here reads and writes its settings in the folder given, so one temporary
// folder per case keeps the cases from seeing each other's settings.
std::unique_ptr<TFrmMain> MakeMain(const QString& folder)
{
    return MakeTestMainWindow(folder);
}

// The settings file used by the window that MakeMain builds on the same folder. Cases write it
// before MakeMain and read it after the window has saved.
QString SettingsOf(const QString& folder)
{
    return folder + QStringLiteral("/Quillory.settings");
}

} // namespace

class TTestFrmMainSettings : public QObject
{
    Q_OBJECT
private:
    // Every task dialog spec the responder was given, in order. Comparing its size before and
    // after an action tells whether a dialog was shown at all.
    QList<TTaskDialogInfo> FAsked;
    // Answers for task dialogs, taken from the front, one per dialog. Once the queue is empty, the
    // responder returns a default-constructed result.
    QList<TTaskDialogResult> FAnswers;
    // Answers for file dialogs, used up the same way as FAnswers.
    QList<TFileDialogResult> FFiles;

private Q_SLOTS:
    void init()
    {
        // The queues are cleared first, so answers left over by a case that failed early cannot
        // answer the next case's dialogs.
        FAsked.clear();
        FAnswers.clear();
        FFiles.clear();
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return FAnswers.isEmpty() ? TTaskDialogResult{} : FAnswers.takeFirst();
        });
        TDialogService::SetFileResponder([this](const TFileDialogInfo&) {
            return FFiles.isEmpty() ? TFileDialogResult{} : FFiles.takeFirst();
        });
    }
    void cleanup()
    {
        // Both responders capture this, so they are removed at the end of each case.
        TDialogService::SetResponder(nullptr);
        TDialogService::SetFileResponder(nullptr);
    }

    void UserShortcutsAndListsComeFromTheSettings()
    {
        QTemporaryDir data;
        {
            // The file is written and flushed in its own scope before the window exists, because
            // the window takes these values when it is built.
            TMemIniFile ini(SettingsOf(data.path()));
            ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("CmdExit"), ShortcutFromKey(QKeyCombination(Qt::CTRL, Qt::Key_Q)));
            ini.WriteString(QStringLiteral("Toolbar"), QStringLiteral("Cmd0"), QStringLiteral("CmdOpen"));
            // CmdGone names no command. The list read back keeps CmdOpen and CmdSave in their
            // order and drops CmdGone, as the comparison below expects.
            ini.WriteString(QStringLiteral("Toolbar"), QStringLiteral("Cmd1"), QStringLiteral("CmdGone"));
            ini.WriteString(QStringLiteral("Toolbar"), QStringLiteral("Cmd2"), QStringLiteral("CmdSave"));
            QVERIFY(ini.UpdateFile());
        }
        auto main = MakeMain(data.path());
        QAction* exit = main->Commands()->Action(u"CmdExit");
        QCOMPARE(exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(exit->property("Tag").value<QKeySequence>().isEmpty());
        QCOMPARE(main->Commands()->CommandList(clToolbar), (QStringList{"CmdOpen", "CmdSave"}));
        // No UserToolbar list was written, so that list falls back to its default.
        QCOMPARE(main->Commands()->CommandList(clUserToolbar), DefaultCommandList(clUserToolbar));
    }

    void ADontShowAgainChoiceIsKept()
    {
        QTemporaryDir data;
        auto main = MakeMain(data.path());
        TTaskDialogInfo spec;
        spec.MainText = QStringLiteral("Are you sure you want to save all modified documents?");
        spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
        spec.DontShowKey = QStringLiteral("ConfirmSaveAll");
        FAnswers << TTaskDialogResult{tbNo, true, true, {}};
        QCOMPARE(TDialogService::Ask(spec).Button, int(tbNo)); // checked, but declined: nothing kept
        // Yes with the box checked is kept: from here on, Ask returns tbYes without calling the
        // responder.
        FAnswers << TTaskDialogResult{tbYes, true, true, {}};
        QCOMPARE(TDialogService::Ask(spec).Button, int(tbYes));
        QCOMPARE(FAsked.size(), 2);
        // The third Ask finds the kept choice, so FAsked stays at 2 and the result says the dialog
        // was not shown.
        const TTaskDialogResult third = TDialogService::Ask(spec);
        QCOMPARE(FAsked.size(), 2);
        QVERIFY(!third.Shown);
        QCOMPARE(third.Button, int(tbYes));
        // The choice is already in the file while the window is still open. It is read with true
        // as the default, so a missing key would also fail the check.
        QVERIFY(!TMemIniFile(SettingsOf(data.path())).ReadBool(QStringLiteral("MessageBox"), QStringLiteral("ConfirmSaveAll"), true));
    }

    void StatusBarChoicesSurviveARestart()
    {
        QTemporaryDir data;
        {
            auto main = MakeMain(data.path());
            // The menu entry is found by its visible text. Checking Scroll lock changes the status
            // items the window saves on close.
            QMenu* menu = main->Status()->CustomizeMenu();
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("Scroll lock"))
                    a->setChecked(true);
            delete menu;
            QVERIFY(main->close());
        }
        // The saved list is compared as an exact string, so this check fixes the entries, their
        // order and their separators.
        QCOMPARE(TMemIniFile(SettingsOf(data.path())).ReadString(QStringLiteral("General"), QStringLiteral("StatusItems"), QString()),
                 QStringLiteral("0,1,2,3,5,7,8,9,10,11,12,13,15"));
        // A new window on the same folder shows the same list, so the list is read back at start.
        auto again = MakeMain(data.path());
        QCOMPARE(again->Status()->StatusItems(), QStringLiteral("0,1,2,3,5,7,8,9,10,11,12,13,15"));
    }

    void ExportThenImportElsewhere()
    {
        // first holds the settings to export, second is a fresh folder to import into, and files
        // keeps the exported file outside both.
        QTemporaryDir first, second, files;
        const QString exported = files.path() + QStringLiteral("/mine.Settings");
        {
            TMemIniFile ini(SettingsOf(first.path()));
            ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("CmdAboutQuillory"), ShortcutFromKey(QKeyCombination(Qt::CTRL, Qt::Key_B)));
            ini.WriteString(QStringLiteral("General"), QStringLiteral("StatusItems"), QStringLiteral("0,10"));
            QVERIFY(ini.UpdateFile());
            // Built after the file is flushed, so this window starts with the Ctrl+B shortcut and
            // the status item list written above.
            auto main = MakeMain(first.path());
            // The chooser is answered with button 1 and the file dialog with the export path. The
            // status text checked below shows that this takes the export path.
            FAnswers << TTaskDialogResult{1, false, true, {}};
            FFiles << TFileDialogResult{true, {exported}, 0};
            main->Commands()->Action(u"CmdImportExport")->trigger();
            QCOMPARE(FAsked.last().Title, QStringLiteral("Import and Export Settings"));
            QCOMPARE(main->Status()->GeneralText(), QStringLiteral(" Settings exported sucessefully"));
        }
        auto other = MakeMain(second.path());
        // Its own file is refused.
        FAnswers << TTaskDialogResult{2, false, true, {}};
        FFiles << TFileDialogResult{true, {SettingsOf(second.path())}, 0};
        other->Commands()->Action(u"CmdImportExport")->trigger();
        // The refusal is a task dialog of its own, so the last recorded spec is the error and not
        // the chooser.
        QVERIFY(FAsked.last().MainText.contains(QStringLiteral("is not a valid settings file")));
        FAnswers << TTaskDialogResult{2, false, true, {}};
        // Button 2 with the exported file imports it. The shortcut and the status items take
        // effect at once, without a restart.
        FFiles << TFileDialogResult{true, {exported}, 0};
        other->Commands()->Action(u"CmdImportExport")->trigger();
        QCOMPARE(other->Status()->GeneralText(), QStringLiteral(" Settings imported successfully"));
        QCOMPARE(other->Commands()->Action(u"CmdAboutQuillory")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
        QCOMPARE(other->Status()->StatusItems(), QStringLiteral("0,10"));
        // The state that changes during work reaches the file with the next essential save.
        QVERIFY(other->close());
        const TMemIniFile stored(SettingsOf(second.path()));
        QCOMPARE(stored.ReadString(QStringLiteral("General"), QStringLiteral("StatusItems"), QString()), QStringLiteral("0,10"));
    }

    void TheStatusBarIsAsTheUserLeftIt()
    {
        QTemporaryDir data;
        {
            auto main = MakeMain(data.path());
            // On a first start with no settings file the status bar is shown, and closing writes
            // its state as "1" under View.
            QVERIFY(main->statusBar()->isVisible());
            QVERIFY(main->close());
        }
        QCOMPARE(TMemIniFile(SettingsOf(data.path())).ReadString(QStringLiteral("View"), QStringLiteral("StatusBarVisible"), QString()),
                 QStringLiteral("1"));
        {
            auto main = MakeMain(data.path());
            QVERIFY(main->statusBar()->isVisible());
            // After the restart the command's action is unchecked as well, so the menu and the bar
            // agree.
            main->Commands()->Action(u"CmdViewStatusBar")->trigger();
            QVERIFY(!main->statusBar()->isVisible());
            QVERIFY(main->close());
        }
        auto main = MakeMain(data.path());
        QVERIFY(!main->statusBar()->isVisible());
        QVERIFY(!main->Commands()->Action(u"CmdViewStatusBar")->isChecked());
    }

    void TheEndOfTheSessionKeepsTheSettingsAndAsksOnlyWhenItMay()
    {
        QTemporaryDir data;
        auto main = MakeMain(data.path());
        main->Commands()->Action(u"CmdViewStatusBar")->trigger(); // a change the settings must keep
        // A new frame whose text was set; the interactive commit below asks about it.
        main->CreateFrame(true)->Editor()->SetText(QStringLiteral("unsaved"));
        // Without interaction nothing is asked and nothing is closed, but the settings are kept.
        const int asked = int(FAsked.size());
        QVERIFY(main->CommitSession(false));
        QCOMPARE(FAsked.size(), asked);
        QCOMPARE(main->FrameCount(), 1);
        const TMemIniFile settings(SettingsOf(data.path()));
        // FrmMain is the section holding the window's place (see the place test below), so its
        // presence shows the window state was written.
        QVERIFY(settings.SectionExists(QStringLiteral("FrmMain")));
        QCOMPARE(settings.ReadString(QStringLiteral("View"), QStringLiteral("StatusBarVisible"), QString()),
                 QStringLiteral("0"));
        // With interaction the unsaved document is asked about; cancelling cancels the logout.
        FAnswers = {TTaskDialogResult{3, false, true, {}}};
        QVERIFY(!main->CommitSession(true));
        QCOMPARE(FAsked.size(), asked + 1);
        QCOMPARE(main->FrameCount(), 1);
        // With nothing modified the commit needs no answer and succeeds; FAnswers is empty by then
        // anyway.
        main->CurrentFrame()->Editor()->SetModified(false);
        QVERIFY(main->CommitSession(true));
    }

    void ARememberedPlaceNeverExceedsTheScreens_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("thirty thousand pixels square") << 10 << 10 << 30000 << 30000;
        // Here left plus width, 2147483647 + 2147483647, does not fit in an int.
        QTest::newRow("the largest integer") << 2147483647 << 2147483647 << 2147483647 << 2147483647;
        // Here left plus width is -2147483647 + 2147483647 = 0, so the right edge lies at 0 while
        // the width is still the largest int.
        QTest::newRow("far to the left and too wide") << -2147483647 << 0 << 2147483647 << 500;
    }
    void ARememberedPlaceNeverExceedsTheScreens()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QTemporaryDir data;
        {
            TMemIniFile settings(SettingsOf(data.path()));
            // The four numbers go under FrmMain as Left, Top, Width and Height, the keys the
            // window reads its place from at start.
            for (const auto& [key, value] : {std::pair{"Left", left}, std::pair{"Top", top}, std::pair{"Width", width},
                                             std::pair{"Height", height}})
                settings.WriteInteger(QStringLiteral("FrmMain"), QLatin1String(key), value);
            QVERIFY(settings.UpdateFile());
        }
        QRect area;
        // The union of all screens' available geometries is their bounding rectangle. Only the
        // window's size is compared with it, not its position.
        for (QScreen* screen : QGuiApplication::screens())
            area |= screen->availableGeometry();
        {
            auto main = MakeMain(data.path());
            QVERIFY(main->width() <= area.width() && main->height() <= area.height());
            QVERIFY(main->close());
        }
        // What is written back fits too, so the next start does not meet the same numbers.
        const TMemIniFile settings(SettingsOf(data.path()));
        QVERIFY(settings.ReadInteger(QStringLiteral("FrmMain"), QStringLiteral("Width"), 0) <= area.width());
        QVERIFY(settings.ReadInteger(QStringLiteral("FrmMain"), QStringLiteral("Height"), 0) <= area.height());
    }
};

QUILL_APP_TEST_MAIN(TTestFrmMainSettings)
#include "tst_frm_main_settings.moc"
