/*
 * Exercises the settings layer built on TMemIniFile: loading and saving the option records,
 * clamping and default rules, window positions, remembered message-box choices, and export and
 * import of settings. Most tests round-trip state: SampleState fills the records, SaveAll writes
 * them through the three save routines, LoadAll reads them back, and either the records or the
 * file text are compared. FreshFile creates a settings file the way start-up does, and
 * MutateEveryValue changes every stored value so that a key written from one field and read into
 * another shows up as a difference. One test compares the defaults written to a new file against a
 * reference file, line by line.
 */
#include "quill_test.h"

#include <limits>
#include "core/files/data_folders.h"
#include "core/settings/form_position.h"
#include "core/settings/message_box_keys.h"
#include "core/settings/settings.h"
#include "core/settings/settings_exchange.h"

#include <QRandomGenerator>
#include <QStringEncoder>

namespace {

// A predicate that accepts every name; it is passed where loading takes a command check, so the
// result does not depend on which commands are known.
bool AnyCommand(const QString&)
{
    return true;
}

// Everything the save routines write, as the main window would hold it.
struct TAll
{
    TAppOptions App;
    TEditorOptions Editor;
    TFileBrowserOptions FileBrowser;
    // LoadAll fills this through LoadMainWindowState, apart from the two panel-visibility flags.
    TMainWindowState Window;
    TCustomisation Custom;
};

// Defaults, plus one entry in every list so that the lists are written too.
TAll SampleState()
{
    TAll all;
    // SaveOptionsEssential writes nothing while Loaded is false, as
    // TheEssentialSaveWritesNothingBeforeTheSettingsAreLoaded shows, so the sample must count as
    // loaded.
    all.App.Loaded = true;
    all.App.Tools = {QStringLiteral("Compile|gcc|%f")};
    all.App.FavColors = {QStringLiteral("ColorA=FFFFFF")};
    all.FileBrowser = {QStringLiteral("/home/user/src"), QStringLiteral("*.cpp")};
    all.Window.RecentFiles = {QStringLiteral("/home/user/a.txt"), QStringLiteral("/home/user/b.txt")};
    all.Window.RecentWorkspaces = {QStringLiteral("/home/user/w.tws")};
    all.Window.RecentProjects = {QStringLiteral("/home/user/p.tpf")};
    // Two toolbar-layout sections, each with one key and value.
    all.Window.ToolbarLayout = {{QStringLiteral("Toolbars"), {{QStringLiteral("Count"), QStringLiteral("2")}}},
                                {QStringLiteral("Toolbars.Standard"), {{QStringLiteral("Dock"), QStringLiteral("Top")}}}};
    all.Window.FileBrowserPanel = TFileBrowserPanelState{0, 0, {QStringLiteral("/fav")}, {QStringLiteral("/hist")}};
    all.Window.WorkspacePanelVisible = true;
    all.Window.FileBrowserPanelVisible = true;
    // The shortcut numbers are arbitrary values that only have to survive the round trip.
    all.Custom.Shortcuts = {{QStringLiteral("CmdSaveAll"), 0xC053}, {QStringLiteral("CmdRedo"), 0x605A}};
    all.Custom.Toolbar = {QStringLiteral("CmdNew"), QStringLiteral("Separator"), QStringLiteral("CmdSave")};
    all.Custom.ToolbarUser = {QStringLiteral("CmdFindInFiles")};
    all.Custom.EditorContextMenu = {QStringLiteral("CmdCut"), QStringLiteral("CmdCopy")};
    all.Custom.EditorTab = {QStringLiteral("CmdClose")};
    all.Custom.SystemMenu = {QStringLiteral("CmdViewOutput")};
    return all;
}

// The three routines always run in this order; new sections are appended in the order first
// written, so the text comparisons depend on it.
void SaveAll(TMemIniFile& ini, const TAll& all)
{
    SaveOptions(ini, all.App, all.Editor);
    SaveOptionsDisplay(ini, all.App, all.Custom);
    SaveOptionsEssential(ini, all.App, all.Editor, all.FileBrowser, all.Window);
}

// Loads every record from one file, with portable mode off.
TAll LoadAll(const QString& path)
{
    const TMemIniFile ini(path);
    TAll all;
    LoadOptions(ini, false, all.App, all.Editor, all.FileBrowser);
    all.Window = LoadMainWindowState(ini);
    // The visibility flags are not read from the file; they are set to true because
    // SaveOptionsEssential writes the panel keys only while a panel is visible, so a later save
    // still writes them.
    all.Window.WorkspacePanelVisible = true;
    all.Window.FileBrowserPanelVisible = true;
    all.Custom = LoadCustomisation(ini, AnyCommand);
    return all;
}

// A value changed so that reading it into a record of the right type keeps the change.
QString Mutated(const QString& key, const QString& value)
{
    static const QRegularExpression hexColour(QStringLiteral("^[0-9A-F]{6}$"));
    bool isInt = false;
    const int number = value.toInt(&isInt);
    int min = 0, max = 0;
    // The range check comes before the 0/1 swap, so a ranged key holding 0 gets 7 when the range
    // allows it.
    const bool ranged = SettingsNumberRange(key, &min, &max);
    if (value == QLatin1String("Automatic") || hexColour.match(value).hasMatch())
        return QStringLiteral("123456"); // a colour, and an integer too
    // Another number of the key's range, so that it must come back as it was written.
    if (isInt && ranged)
        return QString::number(number + 7 <= max ? number + 7 : number > min ? number - 1 : number + 1);
    if (value == QLatin1String("0") || value == QLatin1String("1"))
        return value == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    if (isInt)
        return QString::number(number + 7);
    bool isFloat = false;
    const double real = value.toDouble(&isFloat);
    if (isFloat)
        return QString::number(real + 0.5, 'g', QLocale::FloatingPointShortest);
    if (value.startsWith(QLatin1Char('~')))
        return QStringLiteral("~x") + value.sliced(1);
    return value + QStringLiteral("x");
}

// Rewrites every key of every section with its mutated value and saves the file.
void MutateEveryValue(const QString& path)
{
    TMemIniFile ini(path);
    for (const QString& section : ini.ReadSections())
        for (const auto& [key, value] : ini.ReadSectionValues(section))
            ini.WriteString(section, key, Mutated(key, value));
    QVERIFY(ini.UpdateFile());
}

// Returns an empty array when the file cannot be opened.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates, so a row's file never keeps bytes from the previous row.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// QUILL_FIXTURES, when set, names the fixture root; otherwise the file is looked up with
// QFINDTESTDATA, which gives an empty string when it finds nothing.
QString FixturePath(const QString& name)
{
    const QString base = qEnvironmentVariable("QUILL_FIXTURES");
    if (!base.isEmpty())
        return base + QStringLiteral("/settings/") + name;
    return QFINDTESTDATA(QStringLiteral("../../fixtures/settings/") + name);
}

} // namespace

class TTestSettings : public QObject
{
    Q_OBJECT
private:
    // Shared by every slot and removed with the test object.
    QTemporaryDir FDir;
    // A settings file as start-up creates it.
    QString FreshFile(const QString& name)
    {
        const QString path = FDir.filePath(name);
        QFile::remove(path);
        if (!EnsureSettingsFile(path))
            return QString();
        return path;
    }

private Q_SLOTS:
    // The records are first filled with values that differ from the defaults, to show that loading
    // overwrites them rather than merging.
    void AFreshFileGivesAllDefaultsAndAFirstRun()
    {
        const QString path = FreshFile(QStringLiteral("fresh.settings"));
        const TMemIniFile ini(path);
        TAppOptions app;
        TEditorOptions editor;
        TFileBrowserOptions browser{QStringLiteral("stale"), QStringLiteral("stale")};
        app.ShowSplash = false; // whatever the records held before is replaced
        LoadOptions(ini, false, app, editor, browser);
        TAppOptions expected;
        // Loading sets Loaded; apart from that, the application record must equal a default-built
        // one.
        expected.Loaded = true;
        QCOMPARE(app, expected);
        QCOMPARE(editor, TEditorOptions());
        QCOMPARE(browser, TFileBrowserOptions());
        // A freshly created file must count as a first run.
        QVERIFY(IsFirstRun(ini));
        QCOMPARE(editor.AutoCorrectList,
                 (QStringList{QStringLiteral("(c)|\u00a9"), QStringLiteral("(r)|\u00ae"), QStringLiteral("(tm)|\u2122"),
                              QStringLiteral("(e)|\u20ac"), QStringLiteral("teh|the"), QStringLiteral("allways|always")}));
        QCOMPARE(editor.Delimiters, QStringLiteral("?%-+/&*=<>|!~^,.:;(){}#*\"][\\/'"));
    }

    // The reference file lists every key with its default as the saves write it into a new file.
    // Set QUILL_REGENERATE_FIXTURES=1 to rewrite it after an intended change, and read the diff.
    void DefaultsAreWrittenAsTheReferenceFileSays()
    {
        // Writes the sample state into a fresh store and compares its text with the reference
        // file.
        const QString path = FreshFile(QStringLiteral("defaults.settings"));
        TMemIniFile ini(path);
        SaveAll(ini, SampleState());
        const QString fixture = FixturePath(QStringLiteral("defaults.settings"));
        if (qEnvironmentVariableIsSet("QUILL_REGENERATE_FIXTURES")) {
            // Regeneration writes under QUILL_FIXTURES only, so that variable must be set as well;
            // the file is written as UTF-8 without a signature.
            QFile out(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/settings/defaults.settings"));
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(ini.Text().toUtf8());
            QSKIP("reference file rewritten");
        }
        QVERIFY2(QFileInfo::exists(fixture), qPrintable(fixture));
        const TMemIniFile reference(fixture);
        // Splitting on CRLF makes QCOMPARE report the first differing line. The reference goes
        // through TMemIniFile too, so its encoding does not matter.
        QCOMPARE(ini.Text().split(QStringLiteral("\r\n")), reference.Text().split(QStringLiteral("\r\n")));
    }

    void EverySavedKeyLoadsBackIntoItsField()
    {
        // Change every value in a saved file, load it, save it into a new file: the new file must
        // hold the changed values, so no key is written from one field and read into another.
        const QString changed = FreshFile(QStringLiteral("changed.settings"));
        {
            // The changed file starts from the full sample state, so every key the saves know
            // exists in it.
            TMemIniFile ini(changed);
            SaveAll(ini, SampleState());
            QVERIFY(ini.UpdateFile());
        }
        MutateEveryValue(changed);
        const TAll loaded = LoadAll(changed);
        QVERIFY(loaded.App.Loaded);
        const QString resaved = FreshFile(QStringLiteral("resaved.settings"));
        TMemIniFile ini(resaved);
        SaveAll(ini, loaded);
        // Both sides are Text() of stores, so the comparison ignores encoding and covers only the
        // keys and their order.
        QCOMPARE(ini.Text().split(QStringLiteral("\r\n")), TMemIniFile(changed).Text().split(QStringLiteral("\r\n")));
    }

    // A value outside a key's range loads as the nearest edge: -5 tab stops become 1, INT_MAX as
    // the folder level becomes 30, INT_MIN as the backup type becomes 0. A value in range loads
    // unchanged.
    void NumbersOutsideTheirRangeAreMovedToItsEdge_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("loaded");
        QTest::newRow("a tab width of minus five") << "Editor" << "TabStops" << "-5" << 1;
        QTest::newRow("a font of a million points") << "Editor" << "FontSize" << "1000000" << 200;
        QTest::newRow("the largest integer as a folder level") << "General" << "RelativeFolderLevel" << "2147483647" << 30;
        QTest::newRow("an unknown backup type") << "General" << "Backup" << "-2147483648" << 0;
        QTest::newRow("a long-line limit of one byte") << "Editor" << "DisableHLLongLinesSize" << "1" << 1024;
        QTest::newRow("a number in range stays") << "Editor" << "TabStops" << "8" << 8;
    }
    void NumbersOutsideTheirRangeAreMovedToItsEdge()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, loaded);
        // The file name is shared with nothing else in this object, since FreshFile removes it
        // first anyway.
        const QString path = FreshFile(QStringLiteral("hostile.settings"));
        {
            TMemIniFile ini(path);
            // Saving the whole sample first makes every other key valid, so only the overwritten
            // key differs from the sample.
            SaveAll(ini, SampleState());
            ini.WriteString(section, key, value);
            QVERIFY(ini.UpdateFile());
        }
        const TAll all = LoadAll(path);
        // Maps each row's key name to the field it loads into, so one row format covers five
        // fields.
        const QHash<QString, int> numbers{{QStringLiteral("TabStops"), all.Editor.TabStops},
                                          {QStringLiteral("FontSize"), all.Editor.FontSize},
                                          {QStringLiteral("RelativeFolderLevel"), all.App.RelativeFolderLevel},
                                          {QStringLiteral("Backup"), all.App.Backup},
                                          {QStringLiteral("DisableHLLongLinesSize"), all.Editor.DisableHLLongLinesSize}};
        QCOMPARE(numbers.value(key), loaded);
    }

    // One 1920 by 1080 screen and a smallest window of 200 by 150. A null rectangle means the
    // window keeps the place it would take anyway. For the partly-off row, 1800 + 400 passes 1920,
    // so the left edge moves to 1920 - 400 = 1520. Rectangles larger than the screen shrink to it
    // and start at the screen edge; INT_MAX everywhere must give a null rectangle rather than
    // overflow.
    void RememberedRectanglesFitTheScreens_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("fitted");
        const int most = std::numeric_limits<int>::max();
        QTest::newRow("inside stays as it is") << 100 << 50 << 800 << 600 << QRect(100, 50, 800, 600);
        QTest::newRow("larger than the screens takes their size") << 10 << 10 << 30000 << 30000 << QRect(0, 0, 1920, 1080);
        QTest::newRow("partly off the right edge moves in") << 1800 << 100 << 400 << 300 << QRect(1520, 100, 400, 300);
        QTest::newRow("off every screen keeps the window's own place") << 5000 << 5000 << 400 << 300 << QRect();
        QTest::newRow("smaller than a window can be keeps its own place") << 10 << 10 << 50 << 40 << QRect();
        QTest::newRow("the largest integers do not overflow") << most << most << most << most << QRect();
        QTest::newRow("far left and as wide as an integer goes") << -2147483000 << 0 << most << 500 << QRect(0, 0, 1920, 500);
    }
    void RememberedRectanglesFitTheScreens()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, fitted);
        const TFormPosition position{left, top, width, height, TFormPosition::wsNormal};
        QCOMPARE(FittedFormRect(position, QRect(0, 0, 1920, 1080), QSize(200, 150)), fitted);
    }

    // Where the stored flag is absent, portable mode turns both options off, whatever
    // AskReloadWorkspace holds, and an installed copy turns both on. A stored reload flag is used
    // as stored, and any nonzero number counts as on.
    void WorkspaceRestoreFollowsThePortableRule_data()
    {
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("general"); // lines of section General
        QTest::addColumn<bool>("reload");
        QTest::addColumn<bool>("ask");
        QTest::newRow("never stored, portable: both off") << true << "" << false << false;
        QTest::newRow("never stored, installed: both on") << false << "" << true << true;
        QTest::newRow("never stored, portable, ask stored on: both off")
            << true << "AskReloadWorkspace=1" << false << false;
        QTest::newRow("stored on, portable: as stored")
            << true << "ReloadLastWorkspaceAtStartUp=1\r\nAskReloadWorkspace=0" << true << false;
        QTest::newRow("stored off, installed: ask keeps its default")
            << false << "ReloadLastWorkspaceAtStartUp=0" << false << true;
        QTest::newRow("stored as any other number counts as on") << true << "ReloadLastWorkspaceAtStartUp=5" << true << true;
    }
    void WorkspaceRestoreFollowsThePortableRule()
    {
        QFETCH(bool, portable);
        QFETCH(QString, general);
        QFETCH(bool, reload);
        QFETCH(bool, ask);
        const QString path = FDir.filePath(QStringLiteral("workspace.settings"));
        // The row's lines are wrapped in a General section and written as UTF-8 without a
        // signature.
        WriteBytes(path, (QStringLiteral("[General]\r\n") + general + QStringLiteral("\r\n")).toUtf8());
        TAppOptions app;
        TEditorOptions editor;
        TFileBrowserOptions browser;
        // This overload takes a path and loads from that file.
        LoadOptions(path, portable, app, editor, browser);
        QCOMPARE(app.ReloadLastWorkspaceAtStartUp, reload);
        QCOMPARE(app.AskReloadWorkspace, ask);
    }

    // Smart tabs take effect only when they are switched on and either spaces for tabs or indent
    // detection is on.
    void SmartTabsTakeEffectOnlyWithSpacesOrDetection_data()
    {
        QTest::addColumn<bool>("smart");
        QTest::addColumn<bool>("spaces");
        QTest::addColumn<bool>("detect");
        QTest::addColumn<bool>("effective");
        QTest::newRow("with spaces for tabs") << true << true << false << true;
        QTest::newRow("with indent detection") << true << false << true << true;
        QTest::newRow("with neither") << true << false << false << false;
        QTest::newRow("switched off") << false << true << true << false;
    }
    void SmartTabsTakeEffectOnlyWithSpacesOrDetection()
    {
        QFETCH(bool, smart);
        QFETCH(bool, spaces);
        QFETCH(bool, detect);
        QFETCH(bool, effective);
        // The file comes from FreshFile; SaveOptions alone writes the editor choices into it.
        const QString path = FreshFile(QStringLiteral("tabs.settings"));
        TAll all = SampleState();
        all.Editor.SmartTabs = smart;
        all.Editor.TabAsSpaces = spaces;
        all.Editor.AutoDetectIndentFormat = detect;
        QVERIFY(SaveOptions(path, all.App, all.Editor));
        const TAll loaded = LoadAll(path);
        QCOMPARE(loaded.Editor.EffectiveSmartTabs(), effective);
        // The choice itself is kept, so it applies again once spaces or detection are switched on.
        QCOMPARE(loaded.Editor.SmartTabs, smart);
    }

    // Reading replaces the old page-count placeholder {z} with {pp} at every occurrence. An empty
    // font name or filter is replaced by its built-in value. A stored auto-correct entry loses its
    // leading tilde and replaces the whole built-in list, while an empty section keeps the
    // built-in list.
    void ReadingRulesReplaceOldAndEmptyValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the old page-count placeholder in the header")
            << "[Print]\r\nPrintHeader=Page {p} of {z} {z}" << "PrintHeader" << "Page {p} of {pp} {pp}";
        QTest::newRow("the old page-count placeholder in the footer")
            << "[Print]\r\nPrintFooter={z}" << "PrintFooter" << "{pp}";
        QTest::newRow("an empty font name is Consolas") << "[Editor]\r\nFontName=" << "FontName" << "Consolas";
        QTest::newRow("a font name is kept") << "[Editor]\r\nFontName=DejaVu Sans Mono" << "FontName" << "DejaVu Sans Mono";
        QTest::newRow("an empty filter is the built-in list") << "[General]\r\nFilter=" << "Filter" << DefaultFileFilter();
        QTest::newRow("a section name in other case is the same section")
            << "[general]\r\nDefaultSyntax=Python" << "DefaultSyntax" << "Python";
        QTest::newRow("a stored auto-correct list replaces the built-in one")
            << "[AutoCorrect]\r\n0=~adn|and" << "AutoCorrect" << "adn|and";
        QTest::newRow("an empty auto-correct section is the built-in list")
            << "[AutoCorrect]\r\n" << "AutoCorrect" << DefaultAutoCorrectList().join(QLatin1Char('\n'));
    }
    void ReadingRulesReplaceOldAndEmptyValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const QString path = FDir.filePath(QStringLiteral("rules.settings"));
        WriteBytes(path, text.toUtf8());
        const TAll all = LoadAll(path);
        // Picks the field named in the row; an unknown name gives a marker that no expected value
        // equals.
        const QString actual = field == QLatin1String("PrintHeader")     ? all.App.PrintHeader
                             : field == QLatin1String("PrintFooter")     ? all.App.PrintFooter
                             : field == QLatin1String("FontName")        ? all.Editor.FontName
                             : field == QLatin1String("Filter")          ? all.App.Filter
                             : field == QLatin1String("DefaultSyntax")   ? all.App.DefaultSyntax
                             : field == QLatin1String("AutoCorrect")     ? all.Editor.AutoCorrectList.join(QLatin1Char('\n'))
                                                                         : QStringLiteral("<unknown field>");
        QCOMPARE(actual, expected);
    }

    // ModBackColor is the only compare colour stored, so the other five must keep their own
    // defaults in every row. An absent key gives the compare default, while "Automatic" and
    // unparsable text give clAutomatic.
    void CompareColoursHaveTheirOwnDefaults_data()
    {
        QTest::addColumn<QString>("value"); // "<absent>": no key
        QTest::addColumn<int>("color");
        QTest::newRow("absent: the compare default") << "<absent>" << 0xDAEBD9;
        QTest::newRow("Automatic: the theme colour") << "Automatic" << clAutomatic;
        QTest::newRow("unparsable: the theme colour") << "green-ish" << clAutomatic;
        QTest::newRow("a stored colour") << "#FF0000" << 0xFF0000;
        QTest::newRow("a system colour") << "Window" << SystemColor(5);
    }
    void CompareColoursHaveTheirOwnDefaults()
    {
        QFETCH(QString, value);
        QFETCH(int, color);
        const QString path = FDir.filePath(QStringLiteral("compare.settings"));
        // The absent row writes only the section header; the other rows write a single key with no
        // trailing line break.
        WriteBytes(path, value == QLatin1String("<absent>") ? QByteArray("[Compare]\r\n")
                                                             : ("[Compare]\r\nModBackColor=" + value.toUtf8()));
        const TAll all = LoadAll(path);
        QCOMPARE(all.App.ModBackColor, color);
        QCOMPARE(all.App.ModForeColor, 0x000000);
        QCOMPARE(all.App.AddBackColor, 0xCEDEFB);
        QCOMPARE(all.App.AddForeColor, 0x000000);
        QCOMPARE(all.App.DelBackColor, 0xFFCCCC);
        QCOMPARE(all.App.DelForeColor, 0x000000);
    }

    // Each row puts malformed values into General, and every row adds a malformed print margin.
    void MalformedValuesGiveTheirDefaults_data()
    {
        QTest::addColumn<QByteArray>("general");
        QTest::newRow("words where numbers belong") << QByteArray("RecoverInterval=soon\r\nShowSplash=yes\r\n");
        QTest::newRow("numbers out of range") << QByteArray("RecoverInterval=99999999999\r\nShowSplash=99999999999\r\n");
        QTest::newRow("lines without an equals sign") << QByteArray("RecoverInterval\r\nShowSplash\r\n");
        QTest::newRow("empty values") << QByteArray("RecoverInterval=\r\nShowSplash=\r\n");
    }
    void MalformedValuesGiveTheirDefaults()
    {
        QFETCH(QByteArray, general);
        const QString path = FDir.filePath(QStringLiteral("malformed.settings"));
        WriteBytes(path, "[General]\r\n" + general + "[Print]\r\nPrintLMargin=wide\r\n");
        const TAll all = LoadAll(path);
        // The expected values are the defaults of these three fields.
        QCOMPARE(all.App.RecoverInterval, 300000);
        QCOMPARE(all.App.ShowSplash, true);
        QCOMPARE(all.App.PrintLMargin, 0.75);
    }

    // A comma-decimal margin loads as 1.5, and the next print save writes it back with a decimal
    // point.
    void MarginsWrittenWithACommaElsewhereLoad()
    {
        const QString path = FDir.filePath(QStringLiteral("comma.settings"));
        WriteBytes(path, "[Print]\r\nPrintLMargin=1,5\r\nPrintRMargin=0.5\r\n");
        const TAll all = LoadAll(path);
        QCOMPARE(all.App.PrintLMargin, 1.5);
        QCOMPARE(all.App.PrintRMargin, 0.5);
        QVERIFY(SavePrintOptions(path, all.App));
        QCOMPARE(TMemIniFile(path).ReadString(QStringLiteral("Print"), QStringLiteral("PrintLMargin"), QString()),
                 QStringLiteral("1.5"));
    }

    // With Loaded false, the path overload still reports success but leaves the file byte for byte
    // as it was, whereas the store overload reports failure and leaves the store unmodified.
    void TheEssentialSaveWritesNothingBeforeTheSettingsAreLoaded()
    {
        const QString path = FreshFile(QStringLiteral("early.settings"));
        const QByteArray before = ReadBytes(path);
        TAll all = SampleState();
        all.App.Loaded = false;
        QVERIFY(SaveOptionsEssential(path, all.App, all.Editor, all.FileBrowser, all.Window));
        QCOMPARE(ReadBytes(path), before);
        TMemIniFile ini(path);
        QVERIFY(!SaveOptionsEssential(ini, all.App, all.Editor, all.FileBrowser, all.Window));
        QVERIFY(!ini.Modified());
    }

    void PanelKeysAreSavedOnlyWhileThePanelIsVisible_data()
    {
        QTest::addColumn<bool>("workspaceVisible");
        QTest::addColumn<bool>("browserVisible");
        QTest::newRow("both panels hidden") << false << false;
        QTest::newRow("only the workspace panel visible") << true << false;
        QTest::newRow("only the file browser visible") << false << true;
    }
    // The store is seeded with older values; a hidden panel must leave its key as seeded, while
    // LastBrowserFilter is written whatever the visibility.
    void PanelKeysAreSavedOnlyWhileThePanelIsVisible()
    {
        QFETCH(bool, workspaceVisible);
        QFETCH(bool, browserVisible);
        TAll all = SampleState();
        all.App.LastWorkSpaceSortMode = 2;
        all.Window.WorkspacePanelVisible = workspaceVisible;
        all.Window.FileBrowserPanelVisible = browserVisible;
        TMemIniFile ini{QString()};
        // 1 differs from the sample's 2, so the check below shows whether the save wrote the key.
        ini.WriteInteger(QStringLiteral("General"), QStringLiteral("LastWorkSpaceSortMode"), 1);
        ini.WriteString(QStringLiteral("General"), QStringLiteral("LastBrowserFolder"), QStringLiteral("/before"));
        QVERIFY(SaveOptionsEssential(ini, all.App, all.Editor, all.FileBrowser, all.Window));
        QCOMPARE(ini.ReadInteger(QStringLiteral("General"), QStringLiteral("LastWorkSpaceSortMode"), -1),
                 workspaceVisible ? 2 : 1);
        QCOMPARE(ini.ReadString(QStringLiteral("General"), QStringLiteral("LastBrowserFolder"), QString()),
                 browserVisible ? QStringLiteral("/home/user/src") : QStringLiteral("/before"));
        QCOMPARE(ini.ReadString(QStringLiteral("General"), QStringLiteral("LastBrowserFilter"), QString()),
                 QStringLiteral("*.cpp"));
    }

    void UnknownKeysAndSectionsSurviveEverySave_data()
    {
        QTest::addColumn<QString>("routine");
        for (const char* routine : {"full save", "print save", "display save", "essential save", "export",
                                    "import into the own file"})
            QTest::newRow(routine) << QString::fromLatin1(routine);
    }
    // Every section the saves use, plus two they do not know, gets an unknown key and a tilde
    // value. After any of the routines all of these must still be there.
    void UnknownKeysAndSectionsSurviveEverySave()
    {
        QFETCH(QString, routine);
        const QStringList sections = {"General", "Editor", "Display", "Print", "Compare", "AutoComplete", "DocBar",
                                      "Speller", "View", "Shortcuts", "Toolbar", "ToolbarUser", "EditorContextMenu",
                                      "EditorTab", "SystemMenu", "AutoCorrect", "Tools", "FavColors", "MRUItems",
                                      "MRUItemsWS", "MRUItemsProj", "FileBrowser", "FileBrowserFavorites",
                                      "FileBrowserHistory", "Toolbars", "FindHst", "A Newer Version", "FrmMain"};
        const QString path = FreshFile(QStringLiteral("unknown.settings"));
        {
            TMemIniFile ini(path);
            for (const QString& section : sections) {
                // The leading space is trimmed on reading, so the value read back below has none.
                ini.WriteString(section, QStringLiteral("UnknownKey"), QStringLiteral(" value of ") + section);
                ini.WriteString(section, QStringLiteral("Zz9"), QStringLiteral("~kept"));
            }
            QVERIFY(ini.UpdateFile());
        }
        const TAll all = SampleState();
        bool ok = false;
        if (routine == QLatin1String("full save"))
            ok = SaveOptions(path, all.App, all.Editor);
        else if (routine == QLatin1String("print save"))
            ok = SavePrintOptions(path, all.App);
        else if (routine == QLatin1String("display save"))
            ok = SaveOptionsDisplay(path, all.App, all.Custom);
        else if (routine == QLatin1String("essential save"))
            ok = SaveOptionsEssential(path, all.App, all.Editor, all.FileBrowser, all.Window);
        else if (routine == QLatin1String("export"))
            ok = ExportSettings(path, all.App, all.Editor, all.FileBrowser, all.Window, all.Custom);
        else if (routine == QLatin1String("import into the own file"))
            ok = StoreImportedSettings(path, TImportedSettings{all.App, all.Editor, all.FileBrowser, all.Custom,
                                                               all.Window.ToolbarLayout, *all.Window.FileBrowserPanel});
        QVERIFY(ok);
        const TMemIniFile after(path);
        for (const QString& section : sections) {
            QCOMPARE(after.ReadString(section, QStringLiteral("UnknownKey"), QString()),
                     QStringLiteral("value of ") + section);
            QCOMPARE(after.ReadString(section, QStringLiteral("Zz9"), QString()), QStringLiteral("~kept"));
        }
        // General must remain the first section, and the file must stay UTF-16 with signature
        // after the routine.
        QCOMPARE(after.ReadSections().first(), QStringLiteral("General"));
        QCOMPARE(after.Encoding(), ieUnicode);
    }

    // Runs the whole path from export to import: mutated settings are exported, a new data folder
    // is computed and its settings file created, the export is validated and read, stored into the
    // new file, and the exit-time essential save follows. Every record must then load equal to the
    // one exported.
    void ExportThenImportOnAFreshDataFolderReproducesTheSettings()
    {
        // Settings that differ from the defaults in every key.
        const QString original = FreshFile(QStringLiteral("original.settings"));
        {
            TMemIniFile ini(original);
            SaveAll(ini, SampleState());
            QVERIFY(ini.UpdateFile());
        }
        MutateEveryValue(original);
        const TAll before = LoadAll(original);

        // The proposed export name is used as a file name inside the test folder.
        const QString exported = FDir.filePath(ProposedExportFileName(QDate(2024, 3, 9)));
        QVERIFY(ExportSettings(exported, before.App, before.Editor, before.FileBrowser, before.Window, before.Custom));

        QTemporaryDir freshFolder;
        const TDataFolders folders = ComputeDataFolders(freshFolder.path(), freshFolder.filePath(QStringLiteral("user")),
                                                        freshFolder.filePath(QStringLiteral("share")),
                                                        freshFolder.filePath(QStringLiteral("fallback")));
        const QString own = folders.SettingsFile();
        QVERIFY(EnsureSettingsFile(own));
        QVERIFY(IsValidSettingsFile(exported, own));
        const TImportedSettings imported = ReadImportedSettings(exported, false, AnyCommand);
        QVERIFY(StoreImportedSettings(own, imported));
        // The running program holds the imported state and writes its working part on exit.
        TMainWindowState window;
        window.ToolbarLayout = imported.ToolbarLayout;
        window.FileBrowserPanel = imported.FileBrowserPanel;
        window.WorkspacePanelVisible = true;
        window.FileBrowserPanelVisible = true;
        QVERIFY(SaveOptionsEssential(own, imported.App, imported.Editor, imported.FileBrowser, window));

        const TAll after = LoadAll(own);
        QCOMPARE(after.App, before.App);
        QCOMPARE(after.Editor, before.Editor);
        QCOMPARE(after.FileBrowser, before.FileBrowser);
        QCOMPARE(after.Custom, before.Custom);
        QCOMPARE(after.Window.ToolbarLayout, before.Window.ToolbarLayout);
        QCOMPARE(after.Window.FileBrowserPanel, before.Window.FileBrowserPanel);
    }

    // The marker key is OutputFontSize in General, found without regard to case; a file with only
    // FontSize has no marker. The program's own file is refused even under another spelling of its
    // path.
    void OnlyOtherFilesWithTheMarkerKeyCanBeImported_data()
    {
        QTest::addColumn<QString>("candidate"); // file name in the test folder
        QTest::addColumn<bool>("valid");
        QTest::newRow("an exported file") << "export.Settings" << true;
        QTest::newRow("the marker key in another case") << "lower.Settings" << true;
        QTest::newRow("a file without the marker key") << "other.ini" << false;
        QTest::newRow("a file that does not exist") << "missing.Settings" << false;
        QTest::newRow("the program's own file") << "own.settings" << false;
        QTest::newRow("the program's own file by another path") << "sub/../own.settings" << false;
    }
    void OnlyOtherFilesWithTheMarkerKeyCanBeImported()
    {
        QFETCH(QString, candidate);
        QFETCH(bool, valid);
        // The sub folder exists so that the path through it names a real file.
        QDir(FDir.path()).mkpath(QStringLiteral("sub"));
        const QString own = FDir.filePath(QStringLiteral("own.settings"));
        WriteBytes(own, "[General]\r\nOutputFontSize=8\r\n");
        WriteBytes(FDir.filePath(QStringLiteral("export.Settings")), "[General]\r\nOutputFontSize=10\r\n");
        WriteBytes(FDir.filePath(QStringLiteral("lower.Settings")), "[general]\r\noutputfontsize=10\r\n");
        WriteBytes(FDir.filePath(QStringLiteral("other.ini")), "[General]\r\nFontSize=10\r\n");
        QCOMPARE(IsValidSettingsFile(FDir.filePath(candidate), own), valid);
    }

    // Month and day in the proposed name carry no leading zeros. The status text is compared
    // exactly as it is defined.
    void ExportAndImportTexts()
    {
        QCOMPARE(ProposedExportFileName(QDate(2024, 3, 9)), QStringLiteral("Quillory (2024-3-9).Settings"));
        QCOMPARE(ProposedExportFileName(QDate(2025, 12, 31)), QStringLiteral("Quillory (2025-12-31).Settings"));
        QCOMPARE(InvalidSettingsFileMessage(QStringLiteral("/tmp/a.ini")),
                 QStringLiteral("The file \"/tmp/a.ini\" is not a valid settings file"));
        QCOMPARE(QLatin1String(SettingsExportedStatus), QLatin1String(" Settings exported sucessefully"));
    }

    // Expected values are left, top, width, height and state; the record starts at 10, 20, 300,
    // 200, 0, and a missing or invalid key keeps that field.
    void WindowPositionsAreKeptInTheWindowsSection_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QList<int>>("expected"); // left, top, width, height, state; defaults 10,20,300,200,0
        QTest::newRow("no section") << QByteArray() << false << QList<int>{10, 20, 300, 200, 0};
        QTest::newRow("a maximised window")
            << QByteArray("[FrmMain]\r\nLeft=-8\r\nTop=5\r\nWidth=1024\r\nHeight=700\r\nWindowState=2\r\n") << true
            << QList<int>{-8, 5, 1024, 700, 2};
        QTest::newRow("missing keys keep their defaults") << QByteArray("[FrmMain]\r\nLeft=50\r\n") << true
                                                          << QList<int>{50, 20, 300, 200, 0};
        // A width below one and a state outside the known ones are ignored while the other keys
        // are still read, and the section counts as found.
        QTest::newRow("a size below one and an unknown state are ignored")
            << QByteArray("[FrmMain]\r\nWidth=0\r\nHeight=-40\r\nWindowState=7\r\n") << true
            << QList<int>{10, 20, 300, 200, 0};
    }
    void WindowPositionsAreKeptInTheWindowsSection()
    {
        QFETCH(QByteArray, section);
        QFETCH(bool, found);
        QFETCH(QList<int>, expected);
        const QString path = FDir.filePath(QStringLiteral("position.settings"));
        // A header-less first line comes before the section, as in a real settings file.
        WriteBytes(path, "Settings file\r\n" + section);
        const TMemIniFile ini(path);
        TFormPosition position{10, 20, 300, 200, TFormPosition::wsNormal};
        QCOMPARE(ReadFormPosition(ini, QStringLiteral("FrmMain"), &position), found);
        // The main window's section decides first-run status: the run counts as a first run
        // exactly when FrmMain is absent.
        QCOMPARE(IsFirstRun(ini), !found);
        QCOMPARE((QList<int>{position.Left, position.Top, position.Width, position.Height, position.WindowState}),
                 expected);
    }

    // A negative left edge and the maximised state must survive a write and a read, and the
    // section is found under its name in lower case.
    void AWindowPositionSurvivesASaveLoadCycle()
    {
        const QString path = FreshFile(QStringLiteral("cycle.settings"));
        TMemIniFile ini(path);
        const TFormPosition position{-1920, 15, 800, 600, TFormPosition::wsMaximized};
        WriteFormPosition(ini, QStringLiteral("FrmFindReplace"), position);
        QVERIFY(ini.UpdateFile());
        TFormPosition read;
        QVERIFY(ReadFormPosition(TMemIniFile(path), QStringLiteral("frmfindreplace"), &read));
        QCOMPARE(read, position);
    }

    // A message is suppressed only when the box was checked and the first button was chosen;
    // otherwise nothing is written, and the MessageBox section does not appear at all.
    void ASuppressedMessageIsRememberedOnlyWhenTheUserProceeds_data()
    {
        QTest::addColumn<bool>("dontShowAgain");
        QTest::addColumn<bool>("proceeded");
        QTest::addColumn<bool>("shownNextTime");
        QTest::newRow("box checked, first button chosen") << true << true << false;
        QTest::newRow("box checked, other button or cancel") << true << false << true;
        QTest::newRow("box unchecked, first button chosen") << false << true << true;
    }
    void ASuppressedMessageIsRememberedOnlyWhenTheUserProceeds()
    {
        QFETCH(bool, dontShowAgain);
        QFETCH(bool, proceeded);
        QFETCH(bool, shownNextTime);
        const QString path = FreshFile(QStringLiteral("messages.settings"));
        const QString key = QStringLiteral("ConfirmAnsiEnconding");
        QVERIFY(MessageBoxKeys().contains(key));
        QVERIFY(MessageBoxEnabled(path, key));
        QVERIFY(RememberMessageBoxChoice(path, key, dontShowAgain, proceeded));
        QCOMPARE(MessageBoxEnabled(path, key), shownNextTime);
        QCOMPARE(TMemIniFile(path).SectionExists(QStringLiteral("MessageBox")), !shownNextTime);
        // Suppressing one message leaves every other message enabled.
        QVERIFY(MessageBoxEnabled(path, QStringLiteral("ConfirmSaveAll")));
    }

    // The noise generator has a fixed seed, so the bytes are the same on every run.
    void HostileFilesLoadWithDefaultsAndTheNextSaveIsValid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray noise(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QTest::newRow("a megabyte of random bytes") << noise;
        QByteArray utf16("\xFF\xFE", 2);
        utf16 += QStringEncoder(QStringConverter::Utf16LE).encode(QStringLiteral("[General]\r\nShowSplash=0\r\nFilter=abc"));
        // "abc" ends in two-byte characters; dropping three bytes removes "c" and one byte of "b",
        // which leaves an odd length.
        QTest::newRow("UTF-16 cut in the middle of a character") << utf16.left(utf16.size() - 3);
        // 100,000 sections and 50 MB of noise are the store's tests; here they would only repeat them.
        QByteArray sections;
        // None of these sections is named General, so their ShowSplash keys must not be read into
        // the options.
        for (int i = 0; i < 1000; ++i)
            sections += "[General" + QByteArray::number(i) + "]\r\nShowSplash=0\r\n";
        QTest::newRow("a thousand sections that are almost General") << sections;
        // A megabyte of nines overflows RecoverInterval, and a megabyte of F is no colour, so both
        // fields must keep their defaults.
        QTest::newRow("a megabyte in every kind of value")
            << QByteArray("[General]\r\nRecoverInterval=" + QByteArray(1 << 20, '9') + "\r\nFilter=" + QByteArray(1 << 20, 'f')
                          + "\r\n[Editor]\r\nUrlColor=" + QByteArray(1 << 20, 'F') + "\r\n[AutoCorrect]\r\n0=~"
                          + QByteArray(1 << 20, 'a') + "\r\n");
    }
    // Hostile files must load with defaults, save without error and then load back to the same
    // records.
    void HostileFilesLoadWithDefaultsAndTheNextSaveIsValid()
    {
        QFETCH(QByteArray, bytes);
        const QString path = FDir.filePath(QStringLiteral("hostile.settings"));
        WriteBytes(path, bytes);
        const TAll first = LoadAll(path);
        QVERIFY(first.App.Loaded);
        QCOMPARE(first.App.RecoverInterval, 300000);
        QCOMPARE(first.Editor.UrlColor, clAutomatic);
        {
            TMemIniFile ini(path);
            SaveAll(ini, first);
            QString error;
            QVERIFY2(ini.UpdateFile(&error), qPrintable(error));
        }
        const TAll second = LoadAll(path);
        QCOMPARE(second.App, first.App);
        QCOMPARE(second.Editor, first.Editor);
        QCOMPARE(second.Custom, first.Custom);
    }
};

QUILL_CORE_TEST_MAIN(TTestSettings)
#include "tst_settings.moc"
