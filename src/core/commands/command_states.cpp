/*
 * Computes the enabled flag of every catalogue command from a TControlState snapshot. Every name
 * starts enabled, and the document list then follows whether a tab is open. Later set calls refine
 * single commands, and because insert overwrites, a later rule wins over an earlier one for the
 * same name. The macro rules depend on that order, since they run after the document rules.
 */
#include "core/commands/command_states.h"

#include "core/commands/command_catalogue.h"

namespace {

// Enabled exactly while a document is open.
const char* const DocumentCommands[] = {
    "CmdCopyFullPath", "CmdSaveAsTemplate", "CmdSaveAsCopy", "CmdSaveWorkSpaceAs", "CmdRevert", "CmdSaveAs",
    "CmdSaveAll", "CmdDOS", "CmdUnix", "CmdMac", "CmdAnsi", "CmdUnicode", "CmdUTF8", "CmdUtf8NoSig",
    "CmdBigIndian", "CmdSetSyntax", "CmdClose", "CmdPrint", "CmdPrintPreview", "CmdExportToHTML",
    "CmdExportToRTF", "CmdSendShortcutToDesktop", "CmdMailRecipient", "CmdMailRecipientAsAttachment", "CmdCopy",
    "CmdPasteMultiple", "CmdFontBigger", "CmdFontSmaller", "CmdIndentBlock", "CmdUnindentBlock", "CmdComment",
    "CmdUncomment", "CmdUndo", "CmdRedo", "CmdCut", "CmdCopyAppend", "CmdCopyAsRTF", "CmdCopyAsHTML",
    "CmdCopyAsHtmlCode", "CmdSelectAll", "CmdSelectWord", "CmdInsertSnippet", "CmdDelete", "CmdDeleteLine",
    "CmdCapitalize", "CmdUppercase", "CmdLowercase", "CmdInvertCase", "CmdSentenceCase", "CmdCycleCase",
    "CmdWordWrap", "CmdInsertFile", "CmdInsertDate", "CmdInsertTime", "CmdInsertDateTime", "CmdInsertHTMLColor",
    "CmdInsertDocumentName", "CmdInsertGUID", "CmdInsertColumnText", "CmdQuoteGreaterThen", "CmdQuoteIni",
    "CmdQuotePipe", "CmdQuoteSlash", "CmdQuoteVB", "CmdMoveLineUp", "CmdMoveLineDown", "CmdFormatText",
    "CmdJoinLines", "CmdAlignText", "CmdInvertText", "CmdDuplicateLine", "CmdTabsToSpaces", "CmdSpacesToTabs",
    "CmdLeadingTabsToSpaces", "CmdLeadingSpacesToTabs", "CmdTrimTrailingSpaces", "CmdRemoveDuplicateLines",
    "CmdRemoveEmptyLines", "CmdRemoveDoubleEmptyLines", "CmdFindAgainBackward", "CmdFindAgainForward",
    "CmdListFunctionsSections", "CmdSelectFunction", "CmdNextFunction", "CmdPreviousFunction", "CmdFunctionBar",
    "CmdListBookmarks", "CmdSelBrackets", "CmdMatchBrackets", "CmdToggleBookmark", "CmdNextBookmark",
    "CmdPreviousBookmark", "CmdClearBookmarks", "CmdFind", "CmdIncrementalSearch", "CmdHighlightWord",
    "CmdTempHighlight", "CmdReplace", "CmdGoTo", "CmdGotoLine", "CmdGoToLastEditPos", "CmdNextModifiedLine",
    "CmdPrevModifiedLine", "CmdQuickFindForward", "CmdQuickFindBackward", "CmdFindBar", "CmdSpellCheck",
    "CmdActiveSpelling", "CmdOpenWith", "CmdKeyboardMacroRecord", "CmdKeyboardMacroPlayBak", "CmdRecordTempMacro",
    "CmdAutoScroll", "CmdReloadEvery", "CmdSort", "CmdClearSearchHighlight", "CmdCompareCurrentFileWith",
    "CmdFileHistory", "CmdCalculateExpression", "CmdDocStats", "CmdSplitHorizontal", "CmdSplitVertical",
    "CmdCloseAllDocuments", "CmdCloseAllExceptThis", "CmdWindows", "CmdSyntaxSensativeHelp", "CmdSearchOnline",
};

} // namespace

QHash<QString, bool> CommandStates(const TControlState& s)
{
    QHash<QString, bool> states;
    // Starting every command at true is what leaves commands that no rule names enabled.
    for (const TCommandDef& def : CommandCatalogue())
        states.insert(QString::fromLatin1(def.Name), true);
    const auto set = [&states](const char* name, bool enabled) {
        // In debug builds, a misspelt name stops here instead of adding a key that matches no
        // command.
        Q_ASSERT(states.contains(QString::fromLatin1(name)));
        states.insert(QString::fromLatin1(name), enabled);
    };

    // MainTabCount is the only sign of an open document, so every doc && rule below goes false
    // when no tab is open.
    const bool doc = s.MainTabCount > 0;
    // Each listed command takes the document state directly. The macro commands among them may
    // still be turned off by the rules further down.
    for (const char* name : DocumentCommands)
        set(name, doc);

    set("CmdPaste", s.ClipboardHasText || s.ClipboardHasFiles);
    set("CmdPasteNew", s.ClipboardHasText);
    set("CmdCompareCurrFileWithClip", doc && s.ClipboardHasText);
    set("CmdCompareCurrFileSelWithClip", doc && s.ClipboardHasText);

    set("CmdCollapseAll", doc && s.Outline);
    set("CmdExpandAll", doc && s.Outline);
    set("CmdPlayBackTempMacro", doc && s.TempMacroHasEvents);
    set("CmdSaveTemporaryMacro", doc && s.TempMacroHasEvents);
    // While the temporary macro records, only its own command (which stops it) stays; while a
    // macro plays, nothing starts a recording.
    if (s.TempMacroRecording) {
        // These run after the document and event rules, so recording turns the four off even with
        // a document open and events stored.
        for (const char* name : {"CmdPlayBackTempMacro", "CmdSaveTemporaryMacro", "CmdKeyboardMacroRecord",
                                 "CmdKeyboardMacroPlayBak"})
            set(name, false);
    }
    // Playing a macro turns off both ways of starting a recording, overriding their document
    // state.
    if (s.MacroRunning) {
        set("CmdRecordTempMacro", false);
        set("CmdKeyboardMacroRecord", false);
    }
    set("CmdPauseAutoReload", doc && s.ReloadEveryChecked);
    set("CmdMoveToOtherDocGroup", s.MainTabCount > 1);

    // What depends on the current document, all off without one.
    set("CmdScrollFaster", doc && s.AutoScrolling);
    set("CmdScrollSlower", doc && s.AutoScrolling);
    set("CmdSwitchView", doc && s.SplitOpen);
    set("CmdSave", doc && s.Modified);
    set("CmdOpenContainingFolder", doc && s.FileExists);
    set("CmdQuickFindInFiles", doc && s.FileExists);
    set("CmdBrowseFileFolder", doc && s.FileExists);
    set("CmdNavBack", doc && s.CanNavigateBack);
    set("CmdNavForward", doc && s.CanNavigateForward);
    // Example: one open, unmodified tab whose file exists gives CmdSave false,
    // CmdOpenContainingFolder true and CmdMoveToOtherDocGroup false, since that needs two tabs.
    return states;
}
