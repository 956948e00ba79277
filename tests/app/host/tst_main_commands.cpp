/*
 * Tests one main window, built once in a temporary folder with every task dialog answered by a
 * default result. The tests check its menu bar line by line against a reference text file, its
 * action names, shortcuts and groups, which commands are enabled with no document open, the
 * built-in toolbar and tab context menu lists, toolbar toggling, and that Tab moves focus in a
 * docked panel. All tests share that window, so handlers and control states set by one carry into
 * the tests that follow.
 */
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "app/shell/frm_main.h"
#include "app/host/main_commands.h"
#include "app/ui/task_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The menu bar written in the form of the reference file.
void DumpMenu(const QMenu* menu, int depth, QStringList& out)
{
    // Two spaces per level: depth 2 gives four spaces.
    const QString indent(depth * 2, QLatin1Char(' '));
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            // A separator prints as "-", plus a space and its object name when it has one.
            out << indent + QLatin1Char('-') + (action->objectName().isEmpty() ? QString() : QLatin1Char(' ') + action->objectName());
        } else if (QMenu* sub = action->menu()) {
            // A submenu is a list when its name doesn't start with "Menu" or it has no actions
            // yet; a list prints as one "[list]" line unless the branches below send it on to be
            // expanded.
            const bool list = !sub->objectName().startsWith(QLatin1String("Menu")) || sub->actions().isEmpty();
            // Only an empty "MenuRecent…" submenu with a caption gets here, since any other
            // "Menu…" name makes list true only when empty.
            if (list && !action->text().isEmpty() && sub->objectName().startsWith(QLatin1String("MenuRecent")))
                out << indent + QStringLiteral("[list] ") + action->text();
            else if (list && sub->actions().isEmpty())
                out << indent + QStringLiteral("[list] ") + (action->text().isEmpty() ? sub->objectName() : action->text());
            else {
                // Expanded submenus print "caption:", marked " (hidden)" for MenuScripting, then
                // their own entries one level deeper.
                out << indent + action->text() + QLatin1Char(':') + (sub->objectName() == QLatin1String("MenuScripting") ? QStringLiteral(" (hidden)") : QString());
                DumpMenu(sub, depth + 1, out);
            }
        } else {
            // An action X counts as split when its parent widget has a child menu named "XList".
            QWidget* owner = qobject_cast<QWidget*>(action->parent());
            const bool split = owner && owner->findChild<QMenu*>(action->objectName() + QStringLiteral("List"));
            out << indent + action->objectName() + (split ? QStringLiteral(" (split)") : QString());
        }
    }
}

std::unique_ptr<TFrmMain> MakeMain(const QString& folder)
{
    return MakeTestMainWindow(folder);
}

} // namespace

class TTestMainCommands : public QObject
{
    Q_OBJECT
private:
    // Declared before FMain, so the folder outlives the window that was created in it.
    QTemporaryDir FData;
    std::unique_ptr<TFrmMain> FMain;

private Q_SLOTS:
    void initTestCase()
    {
        // Every task dialog gets a default-constructed result instead of waiting for input.
        TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });
        FMain = MakeMain(FData.path());
    }
    void cleanupTestCase()
    {
        // The window goes first, so dialogs raised while it is torn down still get the default
        // answer.
        FMain.reset();
        TDialogService::SetResponder(nullptr);
    }

    void MenuBarFollowsTheReferenceTree()
    {
        QFile file(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/commands/menu.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList expected;
        // Blank lines and lines starting with '#' are not part of the tree.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                expected << line;
        QStringList actual;
        // Entries without a submenu are skipped; each menu prints "caption:" and its entries at
        // depth 1.
        for (QAction* top : FMain->menuBar()->actions()) {
            if (!top->menu())
                continue;
            actual << top->text() + QLatin1Char(':');
            DumpMenu(top->menu(), 1, actual);
        }
        // Runs to the longer list; value() gives an empty string past the end, so a missing or
        // extra line fails at its index.
        for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
            QCOMPARE(actual.value(i), expected.value(i));
    }

    void ActionsCarryNameCaptionAndShortcut()
    {
        TMainCommands* commands = FMain->Commands();
        QCOMPARE(commands->ActionList().size(), 222);
        // The lower-case name still finds CmdReplaceInFiles, so lookup ignores case.
        QAction* replace = commands->Action(u"cmdreplaceinfiles");
        QVERIFY(replace);
        QCOMPARE(replace->objectName(), QStringLiteral("CmdReplaceInFiles"));
        QCOMPARE(replace->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+H")));
        QCOMPARE(commands->Action(u"CmdUnindentBlock")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Tab));
        QCOMPARE(commands->Action(u"CmdCollapseAll")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::KeypadModifier | Qt::Key_Minus));
        QCOMPARE(commands->Action(u"CmdViewWorkspaceWindow")->shortcut(), QKeySequence(QStringLiteral("Alt+9")));
        // The "Tag" property holds a key sequence of its own, checked apart from shortcut().
        QCOMPARE(commands->Action(u"CmdSave")->property("Tag").value<QKeySequence>(), QKeySequence(QStringLiteral("Ctrl+S")));
        QVERIFY(!commands->Action(u"CmdSave")->icon().isNull());
        QCOMPARE(commands->Action(u"CmdUTF8")->actionGroup(), commands->Action(u"CmdAnsi")->actionGroup());
        QVERIFY(commands->Action(u"CmdUTF8")->actionGroup() != commands->Action(u"CmdDOS")->actionGroup());
    }

    void WithoutADocumentOnlyWorkingFreeCommandsAreEnabled()
    {
        // Clearing the clipboard keeps its content from affecting the computed states.
        QGuiApplication::clipboard()->clear();
        FMain->UpdateControls();
        const QHash<QString, bool> rule = CommandStates(FMain->ControlState());
        QStringList enabled;
        for (QAction* action : FMain->Commands()->ActionList()) {
            // Enabled exactly when the rule allows it, a handler exists and its condition holds; a
            // name missing from the rule reads as false.
            QCOMPARE(action->isEnabled(), rule.value(action->objectName()) && FMain->Commands()->HasHandler(action->objectName())
                                               && FMain->Commands()->ConditionHolds(action->objectName()));
            if (action->isEnabled())
                enabled << action->objectName();
        }
        QVERIFY(enabled.contains(QStringLiteral("CmdExit")));
        QVERIFY(enabled.contains(QStringLiteral("CmdAboutQuillory")));
        QVERIFY(!enabled.contains(QStringLiteral("CmdUndo")));
        QVERIFY(!enabled.contains(QStringLiteral("CmdClose")));
    }

    void ToolbarsAndContextMenusUseTheBuiltInLists()
    {
        TMainCommands* commands = FMain->Commands();
        QStringList names;
        for (QAction* a : commands->Toolbar()->actions())
            names << (a->isSeparator() ? QStringLiteral("Separator") : a->objectName());
        // Separators are compared as the word "Separator".
        QCOMPARE(names, DefaultCommandList(clToolbar));
        names.clear();
        for (QAction* a : commands->ContextMenu(clTabContextMenu)->actions())
            names << (a->isSeparator() ? QStringLiteral("Separator") : a->objectName());
        QCOMPARE(names, DefaultCommandList(clTabContextMenu));
    }

    void ToolbarCommandsToggleTheirToolbars()
    {
        QAction* toggle = FMain->Commands()->Action(u"CmdViewUserToolbar");
        QVERIFY(toggle->isEnabled());
        QVERIFY(FMain->Commands()->UserToolbar()->isVisible());
        // The first trigger hides and unchecks; the second shows the toolbar again for later
        // tests.
        toggle->trigger();
        QVERIFY(!FMain->Commands()->UserToolbar()->isVisible());
        QVERIFY(!toggle->isChecked());
        toggle->trigger();
        QVERIFY(FMain->Commands()->UserToolbar()->isVisible());
    }

    void TabMovesFocusInPanelsEvenWhileIndentIsEnabled()
    {
        int indents = 0;
        // Counts any Tab that reaches the indent command instead of moving focus.
        FMain->Commands()->SetHandler("CmdIndentBlock", [&indents] { ++indents; });
        TControlState withDocument;
        // With one main tab, indent is enabled, so a zero count can't come from a disabled
        // command.
        withDocument.MainTabCount = 1;
        FMain->Commands()->ApplyStates(withDocument);
        QVERIFY(FMain->Commands()->Action(u"CmdIndentBlock")->isEnabled());
        auto* dock = new QDockWidget(QStringLiteral("Panel"), FMain.get());
        auto* box = new QWidget(dock);
        auto* first = new QLineEdit(box);
        auto* second = new QLineEdit(box);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(first);
        layout->addWidget(second);
        dock->setWidget(box);
        FMain->addDockWidget(Qt::LeftDockWidgetArea, dock);
        dock->show();
        QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
        FMain->activateWindow();
        first->setFocus();
        // Focus changes arrive through the event loop, hence the retrying checks.
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_VERIFY(second->hasFocus());
        QCOMPARE(indents, 0);
        // Removes the panel so later tests see the window without it.
        delete dock;
    }
};

QUILL_APP_TEST_MAIN(TTestMainCommands)
#include "tst_main_commands.moc"
