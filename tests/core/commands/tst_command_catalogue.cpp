/*
 * Checks the command catalogue against a tab-separated reference table and against itself: 222
 * commands, each name unique ignoring case, each with a matching category, caption, shortcut and
 * check group, and per-category counts that add up to 222. It also checks case-insensitive lookup,
 * and that the menu tree and the default command lists name only catalogued commands or
 * separators. Finally it tests the enabling rule, in which CommandStates turns one TControlState
 * into an on/off value for every command. The data rows probe that rule one command at a time.
 */
#include "quill_test.h"
#include "core/commands/command_catalogue.h"
#include "core/commands/command_states.h"

#include <QSet>

namespace {

// One row of the reference table. Group is the fifth column read as an integer, which gives 0 when
// it is not a number.
struct TRow
{
    QString Category, Caption, Shortcut;
    int Group = 0;
};

// The reference table: name, category, caption, shortcut, check group.
QHash<QString, TRow> ReferenceTable()
{
    // A missing table stops the whole test run through qFatal instead of failing a single test.
    QFile file(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/commands/catalogue.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("catalogue.tsv is missing");
    QHash<QString, TRow> rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Empty lines, including the one after a final newline, and lines starting with '#' are
        // skipped.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
        // The first column is both the command name and the key. A repeated name replaces the
        // earlier row, so a size of 222 also means 222 distinct names.
        rows.insert(f.at(0), {f.at(1), f.at(2), f.at(3), f.at(4).toInt()});
    }
    return rows;
}

} // namespace

class TTestCommandCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void CatalogueMatchesTheReferenceTable()
    {
        const QHash<QString, TRow> reference = ReferenceTable();
        // Both sides hold 222 names, and every catalogue name must be found in the table, so the
        // two end up holding the same names.
        QCOMPARE(CommandCatalogue().size(), 222);
        QCOMPARE(reference.size(), 222);
        QSet<QString> seen;
        for (const TCommandDef& def : CommandCatalogue()) {
            const QString name = QString::fromLatin1(def.Name);
            // Names are compared in lower case, matching FindCommandDef's case-blind lookup, so
            // two names that differ only in case count as a clash.
            QVERIFY2(!seen.contains(name.toLower()), qPrintable(name + QStringLiteral(" twice")));
            seen.insert(name.toLower());
            QVERIFY2(reference.contains(name), qPrintable(name));
            const TRow& row = reference[name];
            QCOMPARE(CategoryName(def.Category), row.Category);
            QCOMPARE(QString::fromUtf8(def.Caption), row.Caption);
            QCOMPARE(QString::fromLatin1(def.ShortCut), row.Shortcut);
            QCOMPARE(def.GroupIndex, row.Group);
            // The hint must start with the caption stripped of '&' and "...", so a caption
            // "&Open..." needs a hint beginning with "Open".
            QVERIFY(QString::fromUtf8(def.Hint).startsWith(QString(row.Caption).remove(QLatin1Char('&')).remove(QStringLiteral("..."))));
        }
    }

    void CategoryCounts()
    {
        QHash<TCmdCategory, int> counts;
        for (const TCommandDef& def : CommandCatalogue())
            ++counts[def.Category];
        // The counts add up to the catalogue size: 39 + 70 + 14 + 19 + 24 + 16 + 9 + 8 + 21 + 2 =
        // 222.
        const QHash<TCmdCategory, int> expected = {{ccFile, 39}, {ccEdit, 70},   {ccSearch, 14}, {ccNavigate, 19},
                                                   {ccTools, 24}, {ccView, 16},  {ccWindow, 9},  {ccHelp, 8},
                                                   {ccCompare, 21}, {ccNone, 2}};
        QCOMPARE(counts, expected);
    }

    void LookUpIgnoresCase()
    {
        QVERIFY(FindCommandDef(u"cmdsaveall"));
        // Lookup ignores case but returns the catalogue's own spelling of the name.
        QCOMPARE(QString::fromLatin1(FindCommandDef(u"CMDSAVEALL")->Name), QStringLiteral("CmdSaveAll"));
        QVERIFY(!FindCommandDef(u"CmdNoSuchThing"));
    }

    void MenuTreeAndListsNameOnlyRealCommands()
    {
        // Only command rows of the menu tree are looked up, and rows of other kinds are skipped.
        for (const TMenuItemDef& row : MainMenuTree())
            if (row.Kind == mkCommand)
                QVERIFY2(FindCommandDef(QString::fromLatin1(row.Name)), row.Name);
        for (TCommandListKind kind : {clToolbar, clUserToolbar, clEditorContextMenu, clTabContextMenu, clSystemMenu}) {
            const QStringList list = DefaultCommandList(kind);
            QVERIFY(!list.isEmpty());
            for (const QString& name : list)
                QVERIFY2(name == QLatin1String("Separator") || FindCommandDef(name), qPrintable(name));
        }
        // The editor context menu is compared in full, with its order and separators included.
        QCOMPARE(DefaultCommandList(clEditorContextMenu),
                 (QStringList{"CmdUndo", "CmdRedo", "Separator", "CmdCut", "CmdCopy", "CmdCopyAppend", "CmdPaste",
                              "CmdDelete", "CmdSelectAll", "Separator", "CmdGoTo", "CmdToggleBookmark", "Separator",
                              "CmdClose"}));
    }

    // Each row sets four fields of an otherwise default TControlState and checks one command. With
    // no document, Save stays off even when modified and the file exists, while Paste follows the
    // clipboard alone.
    void EnablingRule_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("clipText");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no document: undo is off") << 0 << false << false << false << "CmdUndo" << false;
        QTest::newRow("no document: find is off") << 0 << false << false << false << "CmdFind" << false;
        QTest::newRow("no document: print is off") << 0 << false << false << false << "CmdPrint" << false;
        QTest::newRow("no document: close is off") << 0 << false << false << false << "CmdClose" << false;
        QTest::newRow("no document: save is off") << 0 << false << true << true << "CmdSave" << false;
        QTest::newRow("no document: new stays on") << 0 << false << false << false << "CmdNew" << true;
        QTest::newRow("no document: open stays on") << 0 << false << false << false << "CmdOpen" << true;
        QTest::newRow("no document: compare files stays on") << 0 << false << false << false << "CmdCompareFiles" << true;
        QTest::newRow("no document: preferences stay on") << 0 << false << false << false << "CmdPreferences" << true;
        QTest::newRow("no document: exit stays on") << 0 << false << false << false << "CmdExit" << true;
        QTest::newRow("no document: paste follows the clipboard") << 0 << true << false << false << "CmdPaste" << true;
        QTest::newRow("empty clipboard: no paste") << 1 << false << false << false << "CmdPaste" << false;
        QTest::newRow("a document: undo is on") << 1 << false << false << false << "CmdUndo" << true;
        QTest::newRow("unmodified document: save is off") << 1 << false << false << false << "CmdSave" << false;
        QTest::newRow("modified document: save is on") << 1 << false << true << false << "CmdSave" << true;
        QTest::newRow("unsaved document: no folder to open") << 1 << false << false << false << "CmdOpenContainingFolder" << false;
        QTest::newRow("saved document: its folder opens") << 1 << false << false << true << "CmdOpenContainingFolder" << true;
        QTest::newRow("one tab: nothing to move to the other group") << 1 << false << false << false << "CmdMoveToOtherDocGroup" << false;
        QTest::newRow("two tabs: moving is possible") << 2 << false << false << false << "CmdMoveToOtherDocGroup" << true;
        QTest::newRow("clipboard compare needs text") << 1 << false << false << false << "CmdCompareCurrFileWithClip" << false;
        QTest::newRow("clipboard compare with text") << 1 << true << false << false << "CmdCompareCurrFileWithClip" << true;
    }
    void EnablingRule()
    {
        QFETCH(int, tabs);
        QFETCH(bool, clipText);
        QFETCH(bool, modified);
        QFETCH(bool, fileExists);
        QFETCH(QString, command);
        QFETCH(bool, enabled);
        TControlState state;
        state.MainTabCount = tabs;
        state.ClipboardHasText = clipText;
        state.Modified = modified;
        state.FileExists = fileExists;
        const QHash<QString, bool> states = CommandStates(state);
        // The hash holds all 222 commands, not just the enabled ones.
        QCOMPARE(states.size(), 222);
        QCOMPARE(states.value(command), enabled);
    }

    void WithoutADocumentOnlyTheFreeCommandsAreOn()
    {
        // Every command is off without a document except those that never need one.
        const QHash<QString, bool> none = CommandStates(TControlState{});
        TControlState open;
        open.MainTabCount = 1;
        open.Modified = open.FileExists = open.ClipboardHasText = open.AutoScrolling = open.SplitOpen = true;
        open.CanNavigateBack = open.CanNavigateForward = open.TempMacroHasEvents = open.ReloadEveryChecked = true;
        const QHash<QString, bool> all = CommandStates(open);
        int documentBound = 0;
        for (auto it = none.begin(); it != none.end(); ++it) {
            // Every command must be on in the full state except CmdMoveToOtherDocGroup, which
            // needs two tabs while open has only one.
            QVERIFY2(all.value(it.key()) || it.key() == QLatin1String("CmdMoveToOtherDocGroup"), qPrintable(it.key()));
            if (!it.value())
                ++documentBound;
        }
        // More than 130 of the 222 commands are off in the default state, so most commands need a
        // document.
        QVERIFY(documentBound > 130);
    }
};

QUILL_CORE_TEST_MAIN(TTestCommandCatalogue)
#include "tst_command_catalogue.moc"
