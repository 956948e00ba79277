// The settings records of the main window and the routines that read them from and write them to
// the settings file.
//
// The records are plain data: each field is one key, named after it, with the key's default as
// its initial value. The routines work on a TMemIniFile, so that the caller decides which file they
// touch and when it is written (once, with UpdateFile); the overloads taking a file name open the
// file, work and write it back in one step. Nothing here shows a window or applies a setting to one:
// state that belongs to windows (toolbars, panels, shortcuts, menus) comes in as plain data.
//
// Every routine writes its keys where they are: sections are never erased wholesale, so keys and
// sections that this program does not know (a newer version's, a plug-in's, another subsystem's of
// the same section) survive every save.
#pragma once

#include "core/settings/mem_ini_file.h"
#include "core/settings/settings_codecs.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The built-in file-type list of the Open and Save dialogs, used when "Filter" is empty.
QString DefaultFileFilter();
// The built-in word delimiters ("Delimiters").
QString DefaultDelimiters();
// The auto-correct pairs ("source|replacement") used when the "AutoCorrect" list is empty.
QStringList DefaultAutoCorrectList();

// Application behaviour: sections "General", "Display", "Print", "Compare", "Speller" and the
// lists "Tools" and "FavColors".
struct TAppOptions
{
    // Section "General"
    bool AllowMultipleInstances = false;
    bool ShowSplash = true;
    bool CheckNewVersionStartup = true;
    bool CreateDocAtStartup = false;
    bool ReloadLastWorkspaceAtStartUp = true; // see LoadOptions for the portable-mode rule
    bool AskReloadWorkspace = true;
    bool CloseFromWs = false;
    bool Recover = true;
    int RecoverInterval = 300000; // milliseconds
    int Backup = 3;               // 0 none, 1 "~" extension, 2 ".bak", 3 full history
    int BackupIntervalHistory = 300000;
    bool WarnBinaryFiles = true;
    bool WarnLockedFiles = true;
    bool ConfirmAnsiWith2ByteSave = false;
    bool DetectUtf8NoSig = true;
    bool LockOpenedFiles = false;
    bool LoadOnDemand = true;
    bool DetectFileChange = true;
    bool DetectFileChangeSilent = true;
    int AutoReloadEvery = 3000; // milliseconds
    bool AutoReloadLogMode = true;
    bool CleanObsoleteHistory = true;
    bool OpenFileSameDoc = true;
    int OFIndex = 1;
    QString Filter = DefaultFileFilter();
    bool ShowOpenDialogHistory = true;
    bool EnhancedDocSwitch = true;
    bool TabMiddleClickClose = true;
    bool ShowTabReadOnlyIcon = true;
    bool IncludeRelativeFolder = true;
    int RelativeFolderLevel = 1;
    bool IncludeFullPathCaption = false;
    bool HighlightReadOnlyModFiles = true;
    bool W7ShowTabs = false; // key "w7ShowTabs"
    bool ShowProgressInTaskBar = true;
    bool ShowCommandDescription = true;
    QString StatusItems = QStringLiteral("0,1,2,3,5,7,8,9,10,11,12,13");
    bool StatusCharValueDecimalValues = false;
    bool ShowSimpleFileType = false;
    bool NewShortCut = false;
    QString DefaultSyntax = QStringLiteral("PlainText");
    bool UseCurrentFileDetFindFiles = true;
    int MaxItemsClipBoard = 20;
    bool GlobalClipBoard = false;
    bool RestoreClipItems = true;
    bool AutoCorrect = false;
    bool UseWindowsOpenWithDialog = false;
    int DefaultScriptEngine = -1;
    QString DefaultSearchOnlineURL = QStringLiteral("https://duckduckgo.com/?q=%word%");
    QString OutputFont = QStringLiteral("Consolas");
    int OutputFontSize = 8;
    // Lines the output window keeps; beyond them the oldest go.
    int OutputMaxLines = 100000;
    int LastScrollTime = 150;
    int LastWorkSpaceSortMode = 0;
    bool SortbyLine = true;
    // The line breaks and encoding of a new document: indexes into "DOS (CR+LF)", "UNIX (LF)",
    // "Mac (CR)" and "Ansi ", "Unicode", "UTF-8", "UTF-8 No Signature", "Big Endian". Windows
    // starts new text as CR LF and ANSI; elsewhere LF and UTF-8 without a signature.
#ifdef Q_OS_WIN
    int DefaultEOL = 0;
    int DefaultEncoding = 0;
#else
    int DefaultEOL = 1;
    int DefaultEncoding = 3;
#endif
    int TabFileNameCutAt = 33;
    // Loop rounds a "Calculate Expression" program may run before it is stopped.
    int CalcStepLimit = 10000000;

    // Section "Display"
    int HighColor = 2;
    bool MultiRowToolbar = false;
    int SwitchBarStyle = 3;
    bool HighlightSearchTerms = false;
    bool ToolbarBg = false;
    int ToolbarBgStyle = 0;
    int Theme = 0;

    // Section "Print"
    QString PrintFont = QStringLiteral("Consolas");
    int PrintFontSize = 8;
    bool PrintLineNumber = true;
    bool PrintWrap = true;
    int PrintColumns = 1;
    QString PrintHeader = QStringLiteral("{n}");
    QString PrintFooter = QStringLiteral("{p}");
    double PrintLMargin = 0.75;
    double PrintRMargin = 0.75;
    double PrintTMargin = 0.75;
    double PrintBMargin = 0.75;
    bool PrintPlain = false;
    bool bPrintTextColorBlack = false;
    bool PrintPreviewOptionsPane = true;
    int PrintPreviewWidth = 824;
    int PrintPreviewHeight = 522;

    // Section "Compare"
    bool IgnoreCase = true;
    bool IgnoreBlanks = true;
    bool ShowSyntax = true;
    bool IgnoreForeColor = true;
    bool HorizontalCompare = false;
    bool CompareWrapSearchs = true;
    bool CompareOverviewLeft = true;
    TColorValue ModBackColor = 0xDAEBD9;
    TColorValue ModForeColor = 0x000000;
    TColorValue AddBackColor = 0xCEDEFB;
    TColorValue AddForeColor = 0x000000;
    TColorValue DelBackColor = 0xFFCCCC;
    TColorValue DelForeColor = 0x000000;

    // Section "Speller"
    bool SpellIgnoreWordsUppercase = true;
    bool SpellIgnoreWordsWithNumbers = true;
    // Live spelling: never stored, off after every load.
    bool ActiveSpelling = false;

    // List sections
    QStringList Tools;     // "Tools": external tool definitions
    QStringList FavColors; // "FavColors": the colour dialog's custom colours

    // Set at the end of LoadOptions; the essential save writes nothing while it is false.
    bool Loaded = false;

    bool operator==(const TAppOptions&) const = default;
};

// Editor appearance and behaviour, handed to every editor frame: sections "Editor",
// "AutoComplete", "DocBar" and the list "AutoCorrect".
struct TEditorOptions
{
    // Section "Editor"
    QString FontName = QStringLiteral("Consolas");
    int FontSize = 9;
    int TabStops = 2;
    bool TabAsSpaces = false;
    bool DefaultTabAsSpaces = true;
    bool AutoDetectIndentFormat = true;
    bool SmartTabs = true; // the setting as stored; EffectiveSmartTabs() is what applies
    bool SmartTabsEx = true;
    bool AutoIndentNL = true;
    bool AutoBackIndent = true;
    bool SmartNewLine = true;
    bool SmartBrackets = false;
    bool SmartComments = true;
    bool IndentPaste = true;
    bool FullLineSelect = true;
    bool VirtualSpace = false;
    bool AutoWordWrap = false;
    bool WrapAtRightLine = false;
    int RightLine = 0;
    bool FullRightLine = false;
    bool ShowGutter = true;
    bool ShowLineNumbers = true;
    bool NumberAllLines = false;
    bool ShowCurrentLine = true;
    bool HighLightCurrentLine = true;
    bool HighlightBrackets = true;
    bool Outline = true;
    bool ShowSeparators = true;
    bool IndentGuides = false;
    bool ColoredIndentGuides = false;
    bool Ruler = false;
    bool ShowHiddenChars = false;
    bool ShowTabs = true;
    bool ShowParagraphs = false;
    bool ShowSpaces = true;
    bool MarkEndOfText = false;
    bool ShowUrls = true;
    bool ActiveURLs = false;
    bool SmoothScrolling = false;
    bool TrackChanges = true;
    bool DiscardTrailingSpaces = false;
    bool DiscardTrailingSpacesOnSave = false;
    bool CopyCutNoSelection = true;
    bool EditorDragDrop = true;
    bool HideCursorOnType = false;
    bool RestrainCursorInsertText = true;
    bool IncludeRTFOnCopy = false;
    bool IgnoreClipboardWhiteSpace = true;
    bool TransparentEditorSel = true;
    bool ShowFormattingText = false;
    bool DisableHLLongLines = true;
    int DisableHLLongLinesSize = 20000;
    QString Delimiters = DefaultDelimiters();
    bool SortSnippets = true;
    bool GreedyRE = false;
    bool WrapQuickSearch = false;
    bool AutoCorrectIncSearch = true;
    QString EditorBkBitmap; // read, never written

    // Colours of section "Editor" (clAutomatic: the theme's colour)
    TColorValue HighLightCurrentLineColor = clAutomatic;
    TColorValue HighLightBracketColor = clAutomatic;
    TColorValue TrackBeforeSaveColor = clAutomatic;
    TColorValue TrackAfterSaveColor = clAutomatic;
    TColorValue LineSearchColor = clAutomatic;
    TColorValue TempHighColor = clAutomatic;
    TColorValue UrlColor = clAutomatic;
    TColorValue OutlineColor = clAutomatic;
    TColorValue UnderlineColor = clAutomatic;
    TColorValue IndentGuidesColor = clAutomatic;
    TColorValue SpacePointColor = clAutomatic;
    TColorValue SeparatorColor = clAutomatic;
    TColorValue EofColor = clAutomatic;
    TColorValue LeftMarginColor = clAutomatic;
    TColorValue RightLineColor = clAutomatic;
    TColorValue FullRightLineColor = clAutomatic;
    TColorValue EditorBackground = clAutomatic;
    TColorValue EditorForeground = clAutomatic;
    TColorValue EditorSelBackground = clAutomatic;
    TColorValue EditorSelForeground = clAutomatic;
    TColorValue GutterBackground = clAutomatic;
    TColorValue GutterForeground = clAutomatic;
    TColorValue OutputForeground = clAutomatic;
    TColorValue OutputBackground = clAutomatic;
    TColorValue ColorKeyword1Back = clAutomatic;
    TColorValue ColorKeyword1Fore = clAutomatic;
    TColorValue ColorKeyword2Back = clAutomatic;
    TColorValue ColorKeyword2Fore = clAutomatic;
    TColorValue ColorKeyword3Back = clAutomatic;
    TColorValue ColorKeyword3Fore = clAutomatic;
    TColorValue ColorKeyword4Back = clAutomatic;
    TColorValue ColorKeyword4Fore = clAutomatic;
    TColorValue ColorKeyword5Back = clAutomatic;
    TColorValue ColorKeyword5Fore = clAutomatic;
    TColorValue ColorCommentsBack = clAutomatic;
    TColorValue ColorCommentsFore = clAutomatic;
    TColorValue ColorStringsBack = clAutomatic;
    TColorValue ColorStringsFore = clAutomatic;
    TColorValue ColorQuotesBack = clAutomatic;
    TColorValue ColorQuotesFore = clAutomatic;
    TColorValue ColorpreprocessorsBack = clAutomatic;
    TColorValue ColorpreprocessorsFore = clAutomatic;
    TColorValue ColorBackgrond1Back = clAutomatic; // spelled so in the file
    TColorValue ColorBackgrond1Fore = clAutomatic;
    TColorValue ColorBackgrond2Back = clAutomatic;
    TColorValue ColorBackgrond2Fore = clAutomatic;
    TColorValue ColorBackgrond3Back = clAutomatic;
    TColorValue ColorBackgrond3Fore = clAutomatic;
    TColorValue ColorNumbersBack = clAutomatic;
    TColorValue ColorNumbersFore = clAutomatic;
    TColorValue DocBarFunctionsColor = clAutomatic;
    TColorValue DocBarLastEditPosColor = clAutomatic;
    TColorValue DocBarBookmarksColor = clAutomatic;

    // Section "AutoComplete"
    bool Autocomplete = true;
    bool ShowKeywords = true;
    bool ShowFiles = true;
    bool ShowWords = true;
    int MaxLines = 0;

    // Section "DocBar"
    bool ShowDocBar = true;
    bool ShowBookmarks = true;
    bool ShowSelection = true;
    bool ShowCurSelection = true;
    bool ShowFunctions = true;
    bool ShowLastEditPos = true;
    bool ShowDocMarks = true;
    bool ShowHighLight = true;
    bool ShowTempHighlight = true;

    // List section "AutoCorrect": "source|replacement"
    QStringList AutoCorrectList = DefaultAutoCorrectList();

    // Smart tabs work only together with spaces for tabs or indent detection.
    bool EffectiveSmartTabs() const { return SmartTabs && (TabAsSpaces || AutoDetectIndentFormat); }

    bool operator==(const TEditorOptions&) const = default;
};

// The file browser's root and filter ("LastBrowserFolder", "LastBrowserFilter" of "General").
struct TFileBrowserOptions
{
    QString LastFolder;
    QString Filter;

    bool operator==(const TFileBrowserOptions&) const = default;
};

// The file-browser panel's own keys: sections "FileBrowser", "FileBrowserFavorites" (MRU1 … MRU50)
// and "FileBrowserHistory" (MRU1 … MRU9).
struct TFileBrowserPanelState
{
    int Sort = 0;      // 0 name, 1 size, 2 date, 3 type
    int Direction = 0; // 0 ascending, 1 descending
    QStringList Favorites;
    QStringList History;

    bool operator==(const TFileBrowserPanelState&) const = default;
};
inline constexpr int FileBrowserFavoritesMax = 50;
inline constexpr int FileBrowserHistoryMax = 9;
TFileBrowserPanelState LoadFileBrowserPanelState(const TMemIniFile& ini);
void SaveFileBrowserPanelState(TMemIniFile& ini, const TFileBrowserPanelState& state);

// One section of the toolbar layout, in the toolbar code's own keys.
struct TIniSectionValues
{
    QString Name; // begins with "Toolbars"
    QList<QPair<QString, QString>> Values;

    bool operator==(const TIniSectionValues&) const = default;
};
// Every section whose name begins with "Toolbars", in file order.
QList<TIniSectionValues> ReadToolbarLayout(const TMemIniFile& ini);
void WriteToolbarLayout(TMemIniFile& ini, const QList<TIniSectionValues>& layout);

// What the main window keeps outside the records and the essential save writes: the recently-used
// lists, the status bar, the toolbar layout and the panels' state. LoadMainWindowState reads the
// stored part when the main window is created; the visibility flags are the caller's to fill.
struct TMainWindowState
{
    QStringList RecentFiles;      // "MRUItems"
    QStringList RecentWorkspaces; // "MRUItemsWS"
    QStringList RecentProjects;   // "MRUItemsProj"
    bool StatusBarVisible = true; // "View", "StatusBarVisible"
    QList<TIniSectionValues> ToolbarLayout;
    std::optional<TFileBrowserPanelState> FileBrowserPanel; // written only when present

    // Not stored: the essential save writes "LastWorkSpaceSortMode" and "LastBrowserFolder"
    // only while these panels are visible.
    bool WorkspacePanelVisible = false;
    bool FileBrowserPanelVisible = false;

    bool operator==(const TMainWindowState&) const = default;
};
TMainWindowState LoadMainWindowState(const TMemIniFile& ini);

// What the Customise dialog edits: the user's shortcuts and the five command lists.
struct TCustomisation
{
    QList<QPair<QString, int>> Shortcuts; // command name, shortcut value
    QStringList Toolbar;                  // "Toolbar": the standard toolbar
    QStringList ToolbarUser;              // "ToolbarUser"
    QStringList EditorContextMenu;        // "EditorContextMenu"
    QStringList EditorTab;                // "EditorTab"
    QStringList SystemMenu;               // "SystemMenu"

    bool operator==(const TCustomisation&) const = default;
};
// The shortcuts and command lists of commands that exist. An empty list means the built-in one.
TCustomisation LoadCustomisation(const TMemIniFile& ini, const std::function<bool(const QString&)>& commandExists);

// The range of a numeric key of the records ("TabStops": 1 to 256): what is read from a file is
// moved into it. False for a key that is not a number of the records.
bool SettingsNumberRange(const QString& key, int* min, int* max);

// Reads every key of the records with its default. Nothing fails: a missing or malformed value
// gives the default. Rules: without "ReloadLastWorkspaceAtStartUp" in the file, portable mode
// turns both it and "AskReloadWorkspace" off; an empty "Filter" is the built-in list; an empty
// "FontName" is "Consolas"; "{z}" in the print header and footer becomes "{pp}"; an empty
// "AutoCorrect" list is the built-in pairs; live spelling is off. Sets app.Loaded last.
void LoadOptions(const TMemIniFile& ini, bool portable, TAppOptions& app, TEditorOptions& editor,
                 TFileBrowserOptions& fileBrowser);
void LoadOptions(const QString& fileName, bool portable, TAppOptions& app, TEditorOptions& editor,
                 TFileBrowserOptions& fileBrowser);

// The full save: the keys of "General", "Editor", "Compare" and "AutoComplete" that the Options
// dialog edits, the "AutoCorrect" and "Tools" lists, and the print save.
void SaveOptions(TMemIniFile& ini, const TAppOptions& app, const TEditorOptions& editor);
bool SaveOptions(const QString& fileName, const TAppOptions& app, const TEditorOptions& editor,
                 QString* error = nullptr);

// Section "Print".
void SavePrintOptions(TMemIniFile& ini, const TAppOptions& app);
bool SavePrintOptions(const QString& fileName, const TAppOptions& app, QString* error = nullptr);

// Section "Display", the shortcuts and the five command lists.
void SaveOptionsDisplay(TMemIniFile& ini, const TAppOptions& app, const TCustomisation& customisation);
bool SaveOptionsDisplay(const QString& fileName, const TAppOptions& app, const TCustomisation& customisation,
                        QString* error = nullptr);

// The state that changes during work. Writes nothing and returns false while app.Loaded is false.
// The spelling checker's own files are not part of it; the caller writes them.
bool SaveOptionsEssential(TMemIniFile& ini, const TAppOptions& app, const TEditorOptions& editor,
                          const TFileBrowserOptions& fileBrowser, const TMainWindowState& window);
// Does not touch the file while app.Loaded is false (and returns true: nothing failed).
bool SaveOptionsEssential(const QString& fileName, const TAppOptions& app, const TEditorOptions& editor,
                          const TFileBrowserOptions& fileBrowser, const TMainWindowState& window,
                          QString* error = nullptr);
