/*
 * Maps the application's option records onto sections and keys of the settings file. The keys of
 * each section are listed once, as tables of TKey entries that tie a key name to a record field
 * and, for integers, a range. ReadKeys and WriteKeys walk those tables, so an entry added to a
 * table is both loaded and saved. LoadOptions resets the records and reads every table, and each
 * field's fresh value serves as the default for keys the file lacks. Saving is split into a full
 * save, a display and customisation save, and an essential save of the values that change while
 * the program runs. Each save has a form that works on an open store and a form that reads the
 * file, changes it and writes it back whole. SettingsNumberRange hands out the table ranges by key
 * name.
 */
#include "core/settings/settings.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

// The store matches section names without regard to case, so these spellings only matter when a
// section is new to the file: it is then created as spelled here.
const QString General = QStringLiteral("General");
const QString Editor = QStringLiteral("Editor");
const QString Display = QStringLiteral("Display");
const QString Print = QStringLiteral("Print");
const QString Compare = QStringLiteral("Compare");
const QString AutoComplete = QStringLiteral("AutoComplete");
const QString DocBar = QStringLiteral("DocBar");
const QString Speller = QStringLiteral("Speller");
const QString View = QStringLiteral("View");

// One key of a record: its name in the file and the field that holds it.
template <typename R>
struct TKey
{
    // The kind decides which member pointer the entry uses; the other pointers stay null.
    enum TKind { kkBool, kkInt, kkString, kkFloat, kkColor };
    const char* Name;
    TKind Kind;
    // The factories below fill these by position, in declaration order.
    bool R::*Bool = nullptr;
    int R::*Int = nullptr;
    QString R::*String = nullptr;
    double R::*Float = nullptr;
    // The range of a number: a value outside it (a damaged or hostile file) is moved to its edge.
    int Min = std::numeric_limits<int>::min();
    int Max = std::numeric_limits<int>::max();

    static TKey B(const char* name, bool R::*f) { return {name, kkBool, f}; }
    static TKey I(const char* name, int R::*f, int min, int max) { return {name, kkInt, nullptr, f, nullptr, nullptr, min, max}; }
    static TKey S(const char* name, QString R::*f) { return {name, kkString, nullptr, nullptr, f}; }
    static TKey F(const char* name, double R::*f) { return {name, kkFloat, nullptr, nullptr, nullptr, f}; }
    // A colour entry keeps its pointer in the Int slot, so reading and writing it go through
    // r.*k.Int. The Kind routes it to ReadColor and WriteColor rather than the integer calls.
    static TKey C(const char* name, TColorValue R::*f) { return {name, kkColor, nullptr, f}; }
};

// Reads each key into its field; the field's current value is the default.
template <typename R>
void ReadKeys(const TMemIniFile& ini, const QString& section, std::initializer_list<TKey<R>> keys, R& r)
{
    // Keys are read in table order, and each read falls back to the field's current value. The
    // caller must therefore set the record to its defaults first, as LoadOptions does.
    for (const TKey<R>& k : keys) {
        const QString name = QLatin1String(k.Name);
        switch (k.Kind) {
        case TKey<R>::kkBool:
            r.*k.Bool = ini.ReadBool(section, name, r.*k.Bool);
            break;
        case TKey<R>::kkInt:
            // The clamp applies to the default as well as to a stored value. With
            // RelativeFolderLevel limited to 1..30, a stored "0" becomes 1 and "45" becomes 30.
            // Text that is not a number keeps the field's current value, which is then clamped
            // too.
            r.*k.Int = std::clamp(ini.ReadInteger(section, name, r.*k.Int), k.Min, k.Max);
            break;
        case TKey<R>::kkString:
            r.*k.String = ini.ReadString(section, name, r.*k.String);
            break;
        case TKey<R>::kkFloat:
            // ReadFloat takes "," or "." and falls back on text that is not a finite number, so
            // floats get no range.
            r.*k.Float = ini.ReadFloat(section, name, r.*k.Float);
            break;
        case TKey<R>::kkColor:
            r.*k.Int = ReadColor(ini, section, name, r.*k.Int);
            break;
        }
    }
}

template <typename R>
void WriteKeys(TMemIniFile& ini, const QString& section, std::initializer_list<TKey<R>> keys, const R& r)
{
    // Every key of the table is written, even when it holds its default, so after a save the file
    // lists each key. Keys new to a section are added at its end in table order.
    for (const TKey<R>& k : keys) {
        const QString name = QLatin1String(k.Name);
        switch (k.Kind) {
        case TKey<R>::kkBool:
            ini.WriteBool(section, name, r.*k.Bool);
            break;
        case TKey<R>::kkInt:
            // Integers are written as held. The table range is applied only when reading, so an
            // out-of-range field reaches the file and is clamped on the next load.
            ini.WriteInteger(section, name, r.*k.Int);
            break;
        case TKey<R>::kkString:
            ini.WriteString(section, name, r.*k.String);
            break;
        case TKey<R>::kkFloat:
            ini.WriteFloat(section, name, r.*k.Float);
            break;
        case TKey<R>::kkColor:
            WriteColor(ini, section, name, r.*k.Int);
            break;
        }
    }
}

using A = TKey<TAppOptions>;
using E = TKey<TEditorOptions>;

// "General" keys of the full save, in the order a new file lists them.
// "ReloadLastWorkspaceAtStartUp" and "AskReloadWorkspace" are read by a rule of their own.
const std::initializer_list<A> GeneralFullKeys = {
    A::B("AllowMultipleInstances", &TAppOptions::AllowMultipleInstances),
    A::B("ShowSplash", &TAppOptions::ShowSplash),
    A::B("CheckNewVersionStartup", &TAppOptions::CheckNewVersionStartup),
    A::B("CreateDocAtStartup", &TAppOptions::CreateDocAtStartup),
    A::B("CloseFromWs", &TAppOptions::CloseFromWs),
    A::B("Recover", &TAppOptions::Recover),
    A::I("RecoverInterval", &TAppOptions::RecoverInterval, 60000, 59940000),
    A::I("Backup", &TAppOptions::Backup, 0, 3),
    A::I("BackupIntervalHistory", &TAppOptions::BackupIntervalHistory, 0, 59940000),
    A::B("WarnBinaryFiles", &TAppOptions::WarnBinaryFiles),
    A::B("WarnLockedFiles", &TAppOptions::WarnLockedFiles),
    A::B("ConfirmAnsiWith2ByteSave", &TAppOptions::ConfirmAnsiWith2ByteSave),
    A::B("DetectUtf8NoSig", &TAppOptions::DetectUtf8NoSig),
    A::B("LockOpenedFiles", &TAppOptions::LockOpenedFiles),
    A::B("LoadOnDemand", &TAppOptions::LoadOnDemand),
    A::B("DetectFileChange", &TAppOptions::DetectFileChange),
    A::B("DetectFileChangeSilent", &TAppOptions::DetectFileChangeSilent),
    A::B("CleanObsoleteHistory", &TAppOptions::CleanObsoleteHistory),
    A::B("OpenFileSameDoc", &TAppOptions::OpenFileSameDoc),
    A::S("Filter", &TAppOptions::Filter),
    A::B("ShowOpenDialogHistory", &TAppOptions::ShowOpenDialogHistory),
    A::B("EnhancedDocSwitch", &TAppOptions::EnhancedDocSwitch),
    A::B("TabMiddleClickClose", &TAppOptions::TabMiddleClickClose),
    A::B("ShowTabReadOnlyIcon", &TAppOptions::ShowTabReadOnlyIcon),
    A::B("IncludeRelativeFolder", &TAppOptions::IncludeRelativeFolder),
    A::I("RelativeFolderLevel", &TAppOptions::RelativeFolderLevel, 1, 30),
    A::B("IncludeFullPathCaption", &TAppOptions::IncludeFullPathCaption),
    A::B("HighlightReadOnlyModFiles", &TAppOptions::HighlightReadOnlyModFiles),
    A::B("w7ShowTabs", &TAppOptions::W7ShowTabs),
    A::B("ShowProgressInTaskBar", &TAppOptions::ShowProgressInTaskBar),
    A::B("ShowCommandDescription", &TAppOptions::ShowCommandDescription),
    A::B("ShowSimpleFileType", &TAppOptions::ShowSimpleFileType),
    A::B("NewShortCut", &TAppOptions::NewShortCut),
    A::S("DefaultSyntax", &TAppOptions::DefaultSyntax),
    A::B("UseCurrentFileDetFindFiles", &TAppOptions::UseCurrentFileDetFindFiles),
    A::I("MaxItemsClipBoard", &TAppOptions::MaxItemsClipBoard, 1, 99),
    A::B("GlobalClipBoard", &TAppOptions::GlobalClipBoard),
    A::B("RestoreClipItems", &TAppOptions::RestoreClipItems),
    A::B("AutoCorrect", &TAppOptions::AutoCorrect),
    A::B("UseWindowsOpenWithDialog", &TAppOptions::UseWindowsOpenWithDialog),
    A::I("DefaultScriptEngine", &TAppOptions::DefaultScriptEngine, -1, 16),
    A::S("DefaultSearchOnlineURL", &TAppOptions::DefaultSearchOnlineURL),
    A::S("OutputFont", &TAppOptions::OutputFont),
    A::I("OutputFontSize", &TAppOptions::OutputFontSize, 1, 200),
    A::I("OutputMaxLines", &TAppOptions::OutputMaxLines, 100, 10000000),
    A::I("DefaultEOL", &TAppOptions::DefaultEOL, 0, 2),
    A::I("DefaultEncoding", &TAppOptions::DefaultEncoding, 0, 4),
    A::I("TabFileNameCutAt", &TAppOptions::TabFileNameCutAt, 0, 1024),
    A::I("CalcStepLimit", &TAppOptions::CalcStepLimit, 1, std::numeric_limits<int>::max()),
};

// "General" keys that only the essential save writes, in the groups it writes them in.
const std::initializer_list<A> GeneralDialogKeys = {
    A::I("OFIndex", &TAppOptions::OFIndex, 1, 1024),
    A::B("StatusCharValueDecimalValues", &TAppOptions::StatusCharValueDecimalValues),
};
// The essential save writes these. LoadOptions reads them along with the rest of General.
const std::initializer_list<A> GeneralWorkKeys = {
    A::I("LastScrollTime", &TAppOptions::LastScrollTime, 1, 10000),
    A::I("AutoReloadEvery", &TAppOptions::AutoReloadEvery, 100, 86400000),
    A::B("AutoReloadLogMode", &TAppOptions::AutoReloadLogMode),
};
// Only the essential save writes these status bar keys.
const std::initializer_list<A> GeneralStatusKeys = {
    A::S("StatusItems", &TAppOptions::StatusItems),
    A::B("SortbyLine", &TAppOptions::SortbyLine),
};
// This table holds a single entry so that the essential save can write the sort mode only while
// the workspace panel is shown, leaving the stored value alone otherwise.
const std::initializer_list<A> WorkspaceSortKey = {
    A::I("LastWorkSpaceSortMode", &TAppOptions::LastWorkSpaceSortMode, 0, 16),
};

// HighColor's range is the whole of int, so it is never clamped.
const std::initializer_list<A> DisplayKeys = {
    A::I("HighColor", &TAppOptions::HighColor, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
    A::B("MultiRowToolbar", &TAppOptions::MultiRowToolbar),
    A::I("SwitchBarStyle", &TAppOptions::SwitchBarStyle, 0, 16),
    A::B("HighlightSearchTerms", &TAppOptions::HighlightSearchTerms),
    A::B("ToolbarBg", &TAppOptions::ToolbarBg),
    A::I("ToolbarBgStyle", &TAppOptions::ToolbarBgStyle, 0, 16),
    A::I("Theme", &TAppOptions::Theme, 0, 64),
};

// The margins are doubles, read with either decimal separator and written with ".".
const std::initializer_list<A> PrintKeys = {
    A::S("PrintFont", &TAppOptions::PrintFont),
    A::I("PrintFontSize", &TAppOptions::PrintFontSize, 1, 200),
    A::B("PrintLineNumber", &TAppOptions::PrintLineNumber),
    A::B("PrintWrap", &TAppOptions::PrintWrap),
    A::I("PrintColumns", &TAppOptions::PrintColumns, 1, 16),
    A::S("PrintHeader", &TAppOptions::PrintHeader),
    A::S("PrintFooter", &TAppOptions::PrintFooter),
    A::F("PrintLMargin", &TAppOptions::PrintLMargin),
    A::F("PrintRMargin", &TAppOptions::PrintRMargin),
    A::F("PrintTMargin", &TAppOptions::PrintTMargin),
    A::F("PrintBMargin", &TAppOptions::PrintBMargin),
    A::B("PrintPlain", &TAppOptions::PrintPlain),
    A::B("bPrintTextColorBlack", &TAppOptions::bPrintTextColorBlack),
    A::B("PrintPreviewOptionsPane", &TAppOptions::PrintPreviewOptionsPane),
    A::I("PrintPreviewWidth", &TAppOptions::PrintPreviewWidth, 100, 16384),
    A::I("PrintPreviewHeight", &TAppOptions::PrintPreviewHeight, 100, 16384),
};

// The full save writes this whole table. The essential save writes HorizontalCompare alone.
const std::initializer_list<A> CompareKeys = {
    A::B("IgnoreCase", &TAppOptions::IgnoreCase),
    A::B("IgnoreBlanks", &TAppOptions::IgnoreBlanks),
    A::B("ShowSyntax", &TAppOptions::ShowSyntax),
    A::B("IgnoreForeColor", &TAppOptions::IgnoreForeColor),
    A::B("HorizontalCompare", &TAppOptions::HorizontalCompare),
    A::B("CompareWrapSearchs", &TAppOptions::CompareWrapSearchs),
    A::B("CompareOverviewLeft", &TAppOptions::CompareOverviewLeft),
    A::C("ModBackColor", &TAppOptions::ModBackColor),
    A::C("ModForeColor", &TAppOptions::ModForeColor),
    A::C("AddBackColor", &TAppOptions::AddBackColor),
    A::C("AddForeColor", &TAppOptions::AddForeColor),
    A::C("DelBackColor", &TAppOptions::DelBackColor),
    A::C("DelForeColor", &TAppOptions::DelForeColor),
};

// Only the essential save writes these.
const std::initializer_list<A> SpellerKeys = {
    A::B("SpellIgnoreWordsUppercase", &TAppOptions::SpellIgnoreWordsUppercase),
    A::B("SpellIgnoreWordsWithNumbers", &TAppOptions::SpellIgnoreWordsWithNumbers),
};

// "Editor" keys of the full save. "EditorBkBitmap" is read but never written.
const std::initializer_list<E> EditorFullKeys = {
    E::S("FontName", &TEditorOptions::FontName),
    E::I("FontSize", &TEditorOptions::FontSize, -1, 200),
    E::I("TabStops", &TEditorOptions::TabStops, 1, 256),
    E::B("TabAsSpaces", &TEditorOptions::TabAsSpaces),
    E::B("DefaultTabAsSpaces", &TEditorOptions::DefaultTabAsSpaces),
    E::B("AutoDetectIndentFormat", &TEditorOptions::AutoDetectIndentFormat),
    E::B("SmartTabs", &TEditorOptions::SmartTabs),
    E::B("SmartTabsEx", &TEditorOptions::SmartTabsEx),
    E::B("AutoIndentNL", &TEditorOptions::AutoIndentNL),
    E::B("AutoBackIndent", &TEditorOptions::AutoBackIndent),
    E::B("SmartNewLine", &TEditorOptions::SmartNewLine),
    E::B("SmartBrackets", &TEditorOptions::SmartBrackets),
    E::B("SmartComments", &TEditorOptions::SmartComments),
    E::B("IndentPaste", &TEditorOptions::IndentPaste),
    E::B("FullLineSelect", &TEditorOptions::FullLineSelect),
    E::B("VirtualSpace", &TEditorOptions::VirtualSpace),
    E::B("AutoWordWrap", &TEditorOptions::AutoWordWrap),
    E::B("WrapAtRightLine", &TEditorOptions::WrapAtRightLine),
    E::I("RightLine", &TEditorOptions::RightLine, 0, 10000),
    E::B("FullRightLine", &TEditorOptions::FullRightLine),
    E::B("ShowGutter", &TEditorOptions::ShowGutter),
    E::B("ShowLineNumbers", &TEditorOptions::ShowLineNumbers),
    E::B("NumberAllLines", &TEditorOptions::NumberAllLines),
    E::B("ShowCurrentLine", &TEditorOptions::ShowCurrentLine),
    E::B("HighLightCurrentLine", &TEditorOptions::HighLightCurrentLine),
    E::B("HighlightBrackets", &TEditorOptions::HighlightBrackets),
    E::B("Outline", &TEditorOptions::Outline),
    E::B("ShowSeparators", &TEditorOptions::ShowSeparators),
    E::B("IndentGuides", &TEditorOptions::IndentGuides),
    E::B("ColoredIndentGuides", &TEditorOptions::ColoredIndentGuides),
    E::B("Ruler", &TEditorOptions::Ruler),
    E::B("ShowHiddenChars", &TEditorOptions::ShowHiddenChars),
    E::B("ShowTabs", &TEditorOptions::ShowTabs),
    E::B("ShowParagraphs", &TEditorOptions::ShowParagraphs),
    E::B("ShowSpaces", &TEditorOptions::ShowSpaces),
    E::B("MarkEndOfText", &TEditorOptions::MarkEndOfText),
    E::B("ShowUrls", &TEditorOptions::ShowUrls),
    E::B("ActiveURLs", &TEditorOptions::ActiveURLs),
    E::B("SmoothScrolling", &TEditorOptions::SmoothScrolling),
    E::B("TrackChanges", &TEditorOptions::TrackChanges),
    E::B("DiscardTrailingSpaces", &TEditorOptions::DiscardTrailingSpaces),
    E::B("DiscardTrailingSpacesOnSave", &TEditorOptions::DiscardTrailingSpacesOnSave),
    E::B("CopyCutNoSelection", &TEditorOptions::CopyCutNoSelection),
    E::B("EditorDragDrop", &TEditorOptions::EditorDragDrop),
    E::B("HideCursorOnType", &TEditorOptions::HideCursorOnType),
    E::B("RestrainCursorInsertText", &TEditorOptions::RestrainCursorInsertText),
    E::B("IncludeRTFOnCopy", &TEditorOptions::IncludeRTFOnCopy),
    E::B("IgnoreClipboardWhiteSpace", &TEditorOptions::IgnoreClipboardWhiteSpace),
    E::B("TransparentEditorSel", &TEditorOptions::TransparentEditorSel),
    E::B("ShowFormattingText", &TEditorOptions::ShowFormattingText),
    E::B("DisableHLLongLines", &TEditorOptions::DisableHLLongLines),
    E::I("DisableHLLongLinesSize", &TEditorOptions::DisableHLLongLinesSize, 1024, 1000000),
    E::S("Delimiters", &TEditorOptions::Delimiters),
    E::B("SortSnippets", &TEditorOptions::SortSnippets),
    E::B("GreedyRE", &TEditorOptions::GreedyRE),
    E::B("WrapQuickSearch", &TEditorOptions::WrapQuickSearch),
    E::B("AutoCorrectIncSearch", &TEditorOptions::AutoCorrectIncSearch),
    E::C("HighLightCurrentLineColor", &TEditorOptions::HighLightCurrentLineColor),
    E::C("HighLightBracketColor", &TEditorOptions::HighLightBracketColor),
    E::C("TrackBeforeSaveColor", &TEditorOptions::TrackBeforeSaveColor),
    E::C("TrackAfterSaveColor", &TEditorOptions::TrackAfterSaveColor),
    E::C("LineSearchColor", &TEditorOptions::LineSearchColor),
    E::C("TempHighColor", &TEditorOptions::TempHighColor),
    E::C("UrlColor", &TEditorOptions::UrlColor),
    E::C("OutlineColor", &TEditorOptions::OutlineColor),
    E::C("UnderlineColor", &TEditorOptions::UnderlineColor),
    E::C("IndentGuidesColor", &TEditorOptions::IndentGuidesColor),
    E::C("SpacePointColor", &TEditorOptions::SpacePointColor),
    E::C("SeparatorColor", &TEditorOptions::SeparatorColor),
    E::C("EofColor", &TEditorOptions::EofColor),
    E::C("LeftMarginColor", &TEditorOptions::LeftMarginColor),
    E::C("RightLineColor", &TEditorOptions::RightLineColor),
    E::C("FullRightLineColor", &TEditorOptions::FullRightLineColor),
    E::C("EditorBackground", &TEditorOptions::EditorBackground),
    E::C("EditorForeground", &TEditorOptions::EditorForeground),
    E::C("EditorSelBackground", &TEditorOptions::EditorSelBackground),
    E::C("EditorSelForeground", &TEditorOptions::EditorSelForeground),
    E::C("GutterBackground", &TEditorOptions::GutterBackground),
    E::C("GutterForeground", &TEditorOptions::GutterForeground),
    E::C("OutputForeground", &TEditorOptions::OutputForeground),
    E::C("OutputBackground", &TEditorOptions::OutputBackground),
    E::C("ColorKeyword1Back", &TEditorOptions::ColorKeyword1Back),
    E::C("ColorKeyword1Fore", &TEditorOptions::ColorKeyword1Fore),
    E::C("ColorKeyword2Back", &TEditorOptions::ColorKeyword2Back),
    E::C("ColorKeyword2Fore", &TEditorOptions::ColorKeyword2Fore),
    E::C("ColorKeyword3Back", &TEditorOptions::ColorKeyword3Back),
    E::C("ColorKeyword3Fore", &TEditorOptions::ColorKeyword3Fore),
    E::C("ColorKeyword4Back", &TEditorOptions::ColorKeyword4Back),
    E::C("ColorKeyword4Fore", &TEditorOptions::ColorKeyword4Fore),
    E::C("ColorKeyword5Back", &TEditorOptions::ColorKeyword5Back),
    E::C("ColorKeyword5Fore", &TEditorOptions::ColorKeyword5Fore),
    E::C("ColorCommentsBack", &TEditorOptions::ColorCommentsBack),
    E::C("ColorCommentsFore", &TEditorOptions::ColorCommentsFore),
    E::C("ColorStringsBack", &TEditorOptions::ColorStringsBack),
    E::C("ColorStringsFore", &TEditorOptions::ColorStringsFore),
    E::C("ColorQuotesBack", &TEditorOptions::ColorQuotesBack),
    E::C("ColorQuotesFore", &TEditorOptions::ColorQuotesFore),
    E::C("ColorpreprocessorsBack", &TEditorOptions::ColorpreprocessorsBack),
    E::C("ColorpreprocessorsFore", &TEditorOptions::ColorpreprocessorsFore),
    E::C("ColorBackgrond1Back", &TEditorOptions::ColorBackgrond1Back),
    E::C("ColorBackgrond1Fore", &TEditorOptions::ColorBackgrond1Fore),
    E::C("ColorBackgrond2Back", &TEditorOptions::ColorBackgrond2Back),
    E::C("ColorBackgrond2Fore", &TEditorOptions::ColorBackgrond2Fore),
    E::C("ColorBackgrond3Back", &TEditorOptions::ColorBackgrond3Back),
    E::C("ColorBackgrond3Fore", &TEditorOptions::ColorBackgrond3Fore),
    E::C("ColorNumbersBack", &TEditorOptions::ColorNumbersBack),
    E::C("ColorNumbersFore", &TEditorOptions::ColorNumbersFore),
    E::C("DocBarFunctionsColor", &TEditorOptions::DocBarFunctionsColor),
    E::C("DocBarLastEditPosColor", &TEditorOptions::DocBarLastEditPosColor),
    E::C("DocBarBookmarksColor", &TEditorOptions::DocBarBookmarksColor),
};

// "Editor" keys that change during work (zoom, view commands) and the essential save writes.
const std::initializer_list<E> EditorWorkKeys = {
    E::B("ShowLineNumbers", &TEditorOptions::ShowLineNumbers),
    E::I("RightLine", &TEditorOptions::RightLine, 0, 10000),
    E::B("ShowSeparators", &TEditorOptions::ShowSeparators),
    E::B("ShowHiddenChars", &TEditorOptions::ShowHiddenChars),
    E::B("IndentGuides", &TEditorOptions::IndentGuides),
    E::B("ColoredIndentGuides", &TEditorOptions::ColoredIndentGuides),
    E::B("VirtualSpace", &TEditorOptions::VirtualSpace),
    E::B("Ruler", &TEditorOptions::Ruler),
    E::I("FontSize", &TEditorOptions::FontSize, -1, 200),
};

// These are read into TEditorOptions although they sit in a section of their own. MaxLines is the
// only number.
const std::initializer_list<E> AutoCompleteKeys = {
    E::B("Autocomplete", &TEditorOptions::Autocomplete),
    E::B("ShowKeywords", &TEditorOptions::ShowKeywords),
    E::B("ShowFiles", &TEditorOptions::ShowFiles),
    E::B("ShowWords", &TEditorOptions::ShowWords),
    E::I("MaxLines", &TEditorOptions::MaxLines, 0, 100000000),
};

// Every entry is a flag, and only the essential save writes them.
const std::initializer_list<E> DocBarKeys = {
    E::B("ShowDocBar", &TEditorOptions::ShowDocBar),
    E::B("ShowBookmarks", &TEditorOptions::ShowBookmarks),
    E::B("ShowSelection", &TEditorOptions::ShowSelection),
    E::B("ShowCurSelection", &TEditorOptions::ShowCurSelection),
    E::B("ShowFunctions", &TEditorOptions::ShowFunctions),
    E::B("ShowLastEditPos", &TEditorOptions::ShowLastEditPos),
    E::B("ShowDocMarks", &TEditorOptions::ShowDocMarks),
    E::B("ShowHighLight", &TEditorOptions::ShowHighLight),
    E::B("ShowTempHighlight", &TEditorOptions::ShowTempHighlight),
};

// Constructing the store reads the file, then work changes it in memory and the whole file is
// written back. The result is UpdateFile's. It is false, with the reason in *error, when the file
// cannot be written or existed but could not be read; the changes are then dropped. Changes
// another process made between the read and the write are lost.
template <typename Work>
bool WithFile(const QString& fileName, QString* error, Work work)
{
    TMemIniFile ini(fileName);
    work(ini);
    return ini.UpdateFile(error);
}

} // namespace

// The text is a series of "description|patterns" pairs joined by "|", twelve pairs in all. Within
// one pair the patterns are separated by ";". LoadOptions uses it when the stored Filter is absent
// or empty.
QString DefaultFileFilter()
{
    return QStringLiteral(
        "Plain text files (*.txt; *.log; *.diz; *.me)|*.txt;*.log;*.diz;*.me|"
        "Web Documents (*.htm; *.html; *.asp; *.xml; *.xsd; *.js; *.css *.php)|*.htm;*.html;*.asp;*.xml;*.xsd;*.js;*.css;*.php|"
        "SQL Files (*.sql)|*.sql|"
        "C/C++ Files (*.c; *.h; *.cpp; *.mak)|*.c;*.h;*.cpp;*.mak;*.inc;*.hpp|"
        "Java Files (*.jav; *.java)|*.jav;*.java|"
        "Basic Files (*.bas; *.frm; *.mak; *.vbp; *.cls; *.ctl; *.vbproj)|*.bas;*.frm;*.mak;*.vbp;*.cls;*.ctl|"
        "Pascal Files (*.pas; *.dpr)|*.pas;*.dpr|"
        "C# Files (*.cs; *.csproj)|*.cs;*.csproj|"
        "Script langauages (*.vbs; *.js)|*.vbs;*.js|"
        "Python (*.py; *.pyc)|*.py;*.pyc|"
        "Ruby Files (*.rb; *.rbw)|*.rb;*.rbw|"
        "All Files (*.*)|*.*");
}

QString DefaultDelimiters()
{
    return QStringLiteral("?%-+/&*=<>|!~^,.:;(){}#*\"][\\/'");
}

// Each entry holds two parts split by "|", as in "teh|the". LoadOptions uses this list when the
// AutoCorrect section yields none.
QStringList DefaultAutoCorrectList()
{
    return {QStringLiteral("(c)|\u00a9"), QStringLiteral("(r)|\u00ae"), QStringLiteral("(tm)|\u2122"),
            QStringLiteral("(e)|\u20ac"), QStringLiteral("teh|the"),     QStringLiteral("allways|always")};
}

TFileBrowserPanelState LoadFileBrowserPanelState(const TMemIniFile& ini)
{
    TFileBrowserPanelState state;
    // Both numbers are clamped after reading, with the struct's own value as default. A stored
    // "Direction=5" reads as 1 and "Sort=-3" as 0.
    state.Sort = std::clamp(ini.ReadInteger(QStringLiteral("FileBrowser"), QStringLiteral("Sort"), state.Sort), 0, 16);
    state.Direction = std::clamp(ini.ReadInteger(QStringLiteral("FileBrowser"), QStringLiteral("Direction"), state.Direction), 0, 1);
    state.Favorites = ReadMruList(ini, QStringLiteral("FileBrowserFavorites"), FileBrowserFavoritesMax);
    state.History = ReadMruList(ini, QStringLiteral("FileBrowserHistory"), FileBrowserHistoryMax);
    return state;
}

void SaveFileBrowserPanelState(TMemIniFile& ini, const TFileBrowserPanelState& state)
{
    // These are written unclamped; LoadFileBrowserPanelState brings out-of-range values back when
    // reading.
    ini.WriteInteger(QStringLiteral("FileBrowser"), QStringLiteral("Sort"), state.Sort);
    ini.WriteInteger(QStringLiteral("FileBrowser"), QStringLiteral("Direction"), state.Direction);
    WriteMruList(ini, QStringLiteral("FileBrowserFavorites"), state.Favorites, FileBrowserFavoritesMax);
    WriteMruList(ini, QStringLiteral("FileBrowserHistory"), state.History, FileBrowserHistoryMax);
}

QList<TIniSectionValues> ReadToolbarLayout(const TMemIniFile& ini)
{
    QList<TIniSectionValues> layout;
    // Each section whose name begins with "Toolbars", in any case, is taken whole, in file order.
    // The command-list sections "Toolbar" and "ToolbarUser" do not match, since neither begins
    // with that prefix.
    for (const QString& name : ini.ReadSections())
        if (name.startsWith(QLatin1String("Toolbars"), Qt::CaseInsensitive))
            layout.append(TIniSectionValues{name, ini.ReadSectionValues(name)});
    return layout;
}

void WriteToolbarLayout(TMemIniFile& ini, const QList<TIniSectionValues>& layout)
{
    // The prefix is checked again on writing, so a layout that holds other section names cannot
    // write into the command lists or any other section.
    for (const TIniSectionValues& section : layout) {
        if (!section.Name.startsWith(QLatin1String("Toolbars"), Qt::CaseInsensitive))
            continue; // the layout owns these sections and no others
        // Keys are only set, never deleted. A key that is in the file but not in the layout stays
        // as it was.
        for (const auto& [key, value] : section.Values)
            ini.WriteString(section.Name, key, value);
    }
}

TMainWindowState LoadMainWindowState(const TMemIniFile& ini)
{
    TMainWindowState state;
    state.RecentFiles = ReadMruList(ini, QStringLiteral("MRUItems"));
    state.RecentWorkspaces = ReadMruList(ini, QStringLiteral("MRUItemsWS"));
    state.RecentProjects = ReadMruList(ini, QStringLiteral("MRUItemsProj"));
    // When the key is absent, the status bar is shown.
    state.StatusBarVisible = ini.ReadBool(View, QStringLiteral("StatusBarVisible"), true);
    state.ToolbarLayout = ReadToolbarLayout(ini);
    state.FileBrowserPanel = LoadFileBrowserPanelState(ini);
    return state;
}

TCustomisation LoadCustomisation(const TMemIniFile& ini, const std::function<bool(const QString&)>& commandExists)
{
    TCustomisation c;
    // The same commandExists predicate goes to the shortcut reader and to each command-list
    // reader.
    c.Shortcuts = ReadShortcuts(ini, commandExists);
    c.Toolbar = ReadCommandList(ini, QStringLiteral("Toolbar"), commandExists);
    c.ToolbarUser = ReadCommandList(ini, QStringLiteral("ToolbarUser"), commandExists);
    c.EditorContextMenu = ReadCommandList(ini, QStringLiteral("EditorContextMenu"), commandExists);
    c.EditorTab = ReadCommandList(ini, QStringLiteral("EditorTab"), commandExists);
    c.SystemMenu = ReadCommandList(ini, QStringLiteral("SystemMenu"), commandExists);
    return c;
}

void LoadOptions(const TMemIniFile& ini, bool portable, TAppOptions& app, TEditorOptions& editor,
                 TFileBrowserOptions& fileBrowser)
{
    // Resetting first gives each field its constructor value, which ReadKeys then uses as the
    // default for absent keys. Without it, a second load would keep values from the first for keys
    // the file lacks.
    app = TAppOptions();
    editor = TEditorOptions();
    fileBrowser = TFileBrowserOptions();

    // The tables that only the essential save writes are read here too, so what one session saved
    // at its end is loaded by the next.
    ReadKeys(ini, General, GeneralFullKeys, app);
    ReadKeys(ini, General, GeneralDialogKeys, app);
    ReadKeys(ini, General, GeneralWorkKeys, app);
    ReadKeys(ini, General, GeneralStatusKeys, app);
    ReadKeys(ini, General, WorkspaceSortKey, app);
    // A portable copy that never stored the choice does not restore a workspace from whatever
    // machine it runs on next.
    if (ini.ReadInteger(General, QStringLiteral("ReloadLastWorkspaceAtStartUp"), -1) == -1 && portable) {
        app.ReloadLastWorkspaceAtStartUp = false;
        app.AskReloadWorkspace = false;
    } else {
        // On a portable first run AskReloadWorkspace is false whatever the file holds, since it is
        // read only in this branch.
        app.ReloadLastWorkspaceAtStartUp = ini.ReadBool(General, QStringLiteral("ReloadLastWorkspaceAtStartUp"), true);
        app.AskReloadWorkspace = ini.ReadBool(General, QStringLiteral("AskReloadWorkspace"), true);
    }
    // A stored "Filter=" reads as empty and is replaced as well, so an empty filter does not
    // survive a reload.
    if (app.Filter.isEmpty())
        app.Filter = DefaultFileFilter();
    // The browser folder and filter go into TFileBrowserOptions, not the app record. Absent keys
    // give empty strings.
    fileBrowser.LastFolder = ini.ReadString(General, QStringLiteral("LastBrowserFolder"), QString());
    fileBrowser.Filter = ini.ReadString(General, QStringLiteral("LastBrowserFilter"), QString());

    ReadKeys(ini, Display, DisplayKeys, app);
    ReadKeys(ini, Print, PrintKeys, app);
    // "{z}" was the total-pages placeholder before "{pp}".
    app.PrintHeader.replace(QLatin1String("{z}"), QLatin1String("{pp}"));
    app.PrintFooter.replace(QLatin1String("{z}"), QLatin1String("{pp}"));
    ReadKeys(ini, Compare, CompareKeys, app);
    ReadKeys(ini, Speller, SpellerKeys, app);
    // ActiveSpelling is not a key and is false after every load.
    app.ActiveSpelling = false;
    app.Tools = ReadListSection(ini, QStringLiteral("Tools"));
    app.FavColors = ReadListSection(ini, QStringLiteral("FavColors"));

    ReadKeys(ini, Editor, EditorFullKeys, editor);
    editor.EditorBkBitmap = ini.ReadString(Editor, QStringLiteral("EditorBkBitmap"), QString());
    // An empty or absent FontName falls back to Consolas.
    if (editor.FontName.isEmpty())
        editor.FontName = QStringLiteral("Consolas");
    ReadKeys(ini, AutoComplete, AutoCompleteKeys, editor);
    ReadKeys(ini, DocBar, DocBarKeys, editor);
    editor.AutoCorrectList = ReadListSection(ini, QStringLiteral("AutoCorrect"));
    // An AutoCorrect section that is absent or yields no entries gives the default list, so
    // clearing the list does not survive a reload.
    if (editor.AutoCorrectList.isEmpty())
        editor.AutoCorrectList = DefaultAutoCorrectList();

    // This is set last. The essential saves check it and will not write a record that was never
    // loaded.
    app.Loaded = true;
}

void LoadOptions(const QString& fileName, bool portable, TAppOptions& app, TEditorOptions& editor,
                 TFileBrowserOptions& fileBrowser)
{
    // The store is read for this load and then dropped; nothing is written back.
    LoadOptions(TMemIniFile(fileName), portable, app, editor, fileBrowser);
}

// The full save writes General, Editor, Compare, AutoComplete, the AutoCorrect and Tools lists,
// and Print, all in memory. Display, DocBar and Speller are left to the other saves.
void SaveOptions(TMemIniFile& ini, const TAppOptions& app, const TEditorOptions& editor)
{
    WriteKeys(ini, General, GeneralFullKeys, app);
    // These are written as flags from the record. After any full save, the -1 test in LoadOptions
    // no longer finds the key absent, so the portable rule stops applying.
    ini.WriteBool(General, QStringLiteral("ReloadLastWorkspaceAtStartUp"), app.ReloadLastWorkspaceAtStartUp);
    ini.WriteBool(General, QStringLiteral("AskReloadWorkspace"), app.AskReloadWorkspace);
    WriteKeys(ini, Editor, EditorFullKeys, editor);
    WriteKeys(ini, Compare, CompareKeys, app);
    WriteKeys(ini, AutoComplete, AutoCompleteKeys, editor);
    WriteListSection(ini, QStringLiteral("AutoCorrect"), editor.AutoCorrectList);
    WriteListSection(ini, QStringLiteral("Tools"), app.Tools);
    SavePrintOptions(ini, app);
}

bool SaveOptions(const QString& fileName, const TAppOptions& app, const TEditorOptions& editor, QString* error)
{
    return WithFile(fileName, error, [&](TMemIniFile& ini) { SaveOptions(ini, app, editor); });
}

void SavePrintOptions(TMemIniFile& ini, const TAppOptions& app)
{
    WriteKeys(ini, Print, PrintKeys, app);
}

bool SavePrintOptions(const QString& fileName, const TAppOptions& app, QString* error)
{
    return WithFile(fileName, error, [&](TMemIniFile& ini) { SavePrintOptions(ini, app); });
}

void SaveOptionsDisplay(TMemIniFile& ini, const TAppOptions& app, const TCustomisation& customisation)
{
    // Display keys and the customisation are saved together. On loading they are read apart, by
    // LoadOptions and LoadCustomisation.
    WriteKeys(ini, Display, DisplayKeys, app);
    WriteShortcuts(ini, customisation.Shortcuts);
    WriteCommandList(ini, QStringLiteral("Toolbar"), customisation.Toolbar);
    WriteCommandList(ini, QStringLiteral("ToolbarUser"), customisation.ToolbarUser);
    WriteCommandList(ini, QStringLiteral("EditorContextMenu"), customisation.EditorContextMenu);
    WriteCommandList(ini, QStringLiteral("EditorTab"), customisation.EditorTab);
    WriteCommandList(ini, QStringLiteral("SystemMenu"), customisation.SystemMenu);
}

bool SaveOptionsDisplay(const QString& fileName, const TAppOptions& app, const TCustomisation& customisation,
                        QString* error)
{
    return WithFile(fileName, error, [&](TMemIniFile& ini) { SaveOptionsDisplay(ini, app, customisation); });
}

bool SaveOptionsEssential(TMemIniFile& ini, const TAppOptions& app, const TEditorOptions& editor,
                          const TFileBrowserOptions& fileBrowser, const TMainWindowState& window)
{
    // Until LoadOptions has run, the record holds values that were not read from the file, and
    // writing them would replace the stored ones. False tells the caller nothing was written.
    if (!app.Loaded)
        return false;
    ini.WriteString(General, QStringLiteral("LastBrowserFilter"), fileBrowser.Filter);
    WriteKeys(ini, General, GeneralDialogKeys, app);
    // Of the Compare section, only this key is written here; the rest is left to the full save.
    ini.WriteBool(Compare, QStringLiteral("HorizontalCompare"), app.HorizontalCompare);
    WriteKeys(ini, General, GeneralWorkKeys, app);
    // While a panel is hidden, its sort mode or folder keeps the value already stored.
    if (window.WorkspacePanelVisible)
        WriteKeys(ini, General, WorkspaceSortKey, app);
    if (window.FileBrowserPanelVisible)
        ini.WriteString(General, QStringLiteral("LastBrowserFolder"), fileBrowser.LastFolder);
    // The panel state is written only when the window holds one.
    if (window.FileBrowserPanel)
        SaveFileBrowserPanelState(ini, *window.FileBrowserPanel);
    WriteKeys(ini, General, GeneralStatusKeys, app);
    WriteKeys(ini, Editor, EditorWorkKeys, editor);
    WriteListSection(ini, QStringLiteral("FavColors"), app.FavColors);
    WriteKeys(ini, DocBar, DocBarKeys, editor);
    WriteKeys(ini, Speller, SpellerKeys, app);
    WriteMruList(ini, QStringLiteral("MRUItems"), window.RecentFiles);
    WriteMruList(ini, QStringLiteral("MRUItemsWS"), window.RecentWorkspaces);
    WriteMruList(ini, QStringLiteral("MRUItemsProj"), window.RecentProjects);
    // The toolbar layout sections are written key by key, under the rules of WriteToolbarLayout.
    WriteToolbarLayout(ini, window.ToolbarLayout);
    ini.WriteBool(View, QStringLiteral("StatusBarVisible"), window.StatusBarVisible);
    return true;
}

bool SaveOptionsEssential(const QString& fileName, const TAppOptions& app, const TEditorOptions& editor,
                          const TFileBrowserOptions& fileBrowser, const TMainWindowState& window, QString* error)
{
    // Unlike the in-memory form, this returns true without opening the file: an unloaded record is
    // not a failed write, and the file is left as it was.
    if (!app.Loaded)
        return true;
    // The in-memory save's result is not needed here, because Loaded was checked above.
    return WithFile(fileName, error,
                    [&](TMemIniFile& ini) { SaveOptionsEssential(ini, app, editor, fileBrowser, window); });
}

// Looks up the range of an integer key by name alone, with no section. On success min and max are
// set; otherwise both are left unchanged.
bool SettingsNumberRange(const QString& key, int* min, int* max)
{
    // The lambda is generic so one loop serves both the TAppOptions and the TEditorOptions tables.
    // decltype(k) names the entry type, so kkInt comes from the right TKey.
    const auto find = [&](const auto& lists) {
        for (const auto* list : lists)
            for (const auto& k : *list)
                if (k.Kind == std::remove_reference_t<decltype(k)>::kkInt && key == QLatin1String(k.Name)) {
                    *min = k.Min;
                    *max = k.Max;
                    // The first match wins. RightLine and FontSize each appear in two editor
                    // tables with the same range, so the order does not change the answer.
                    return true;
                }
        return false;
    };
    // The status, Compare and Speller tables are not searched. They hold no kkInt entries, and
    // colour keys are kkColor, so none of them could match.
    const std::initializer_list<const std::initializer_list<A>*> app = {
        &GeneralFullKeys, &GeneralDialogKeys, &GeneralWorkKeys, &WorkspaceSortKey, &DisplayKeys, &PrintKeys};
    const std::initializer_list<const std::initializer_list<E>*> editor = {&EditorFullKeys, &EditorWorkKeys,
                                                                            &AutoCompleteKeys, &DocBarKeys};
    // Unlike the store, this compares names with case. App tables are searched before editor
    // tables. For example, "Theme" gives 0..64, "HighColor" gives the whole int range, and a name
    // in no table gives false.
    return find(app) || find(editor);
}
