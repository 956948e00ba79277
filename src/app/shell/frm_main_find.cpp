// The main window's commands for searching in a document.
#include "app/search/find_controller.h"
#include "app/search/frame_search.h"
#include "app/shell/frm_editor.h"
#include "app/shell/frm_main.h"
#include "app/shell/main_commands.h"
#include "app/editor/editor_control.h"

// The window creates one TFindController, and every handler captures the same pointer to it. Each
// call to this method would create another controller.
void TFrmMain::RegisterFindCommands()
{
    auto* find = new TFindController(this);
    // For FindOrReplace the flag picks find (true) or replace (false). For FindAgain and QuickFind
    // it picks forward (true) or backward (false).
    FCommands->SetHandler("CmdFind", [find] { find->FindOrReplace(true); });
    FCommands->SetHandler("CmdReplace", [find] { find->FindOrReplace(false); });
    FCommands->SetHandler("CmdFindAgainForward", [find] { find->FindAgain(true); });
    FCommands->SetHandler("CmdFindAgainBackward", [find] { find->FindAgain(false); });
    FCommands->SetHandler("CmdQuickFindForward", [find] { find->QuickFind(true); });
    FCommands->SetHandler("CmdQuickFindBackward", [find] { find->QuickFind(false); });
    FCommands->SetHandler("CmdIncrementalSearch", [find] {
        // Incremental search, the temporary highlight and clearing the highlight do nothing when
        // the controller has no current search frame.
        if (TFrameSearch* search = find->CurrentSearch())
            search->DoToogleIncrementalSearch();
    });
    FCommands->SetHandler("CmdHighlightWord", [find] { find->HighlightWord(); });
    FCommands->SetHandler("CmdTempHighlight", [find] {
        if (TFrameSearch* search = find->CurrentSearch())
            search->DoHighlightTempWord(find->CurrentFrame()->Editor()->SelectedText());
    });
    FCommands->SetHandler("CmdClearSearchHighlight", [find] {
        if (TFrameSearch* search = find->CurrentSearch())
            search->DoClearSearchHighlight();
    });
    FCommands->SetHandler("CmdFindBar", [find] { find->FocusFindBar(); });
}
