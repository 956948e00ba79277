/*
 * Creates the find controller and binds each search command to it, so every handler captures only
 * the controller pointer, and the controller is a child of the host window. Incremental search,
 * temporary highlight and clearing highlights call the current frame's TFrameSearch directly and
 * do nothing when there is no frame.
 */
#include "app/search/find_feature.h"

#include "app/search/find_controller.h"
#include "app/search/frame_search.h"
#include "app/documents/frm_editor.h"
#include "app/host/main_host.h"
#include "app/host/main_commands.h"
#include "app/editor/editor_control.h"

QObject* RegisterFindCommands(TMainHost& host)
{
    auto* find = new TFindController(host);
    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdFind", [find] { find->FindOrReplace(true); });
    commands->SetHandler("CmdReplace", [find] { find->FindOrReplace(false); });
    commands->SetHandler("CmdFindAgainForward", [find] { find->FindAgain(true); });
    commands->SetHandler("CmdFindAgainBackward", [find] { find->FindAgain(false); });
    commands->SetHandler("CmdQuickFindForward", [find] { find->QuickFind(true); });
    commands->SetHandler("CmdQuickFindBackward", [find] { find->QuickFind(false); });
    commands->SetHandler("CmdIncrementalSearch", [find] {
        if (TFrameSearch* search = find->CurrentSearch())
            search->DoToogleIncrementalSearch();
    });
    commands->SetHandler("CmdHighlightWord", [find] { find->HighlightWord(); });
    commands->SetHandler("CmdTempHighlight", [find] {
        if (TFrameSearch* search = find->CurrentSearch())
            search->DoHighlightTempWord(find->CurrentFrame()->Editor()->SelectedText());
    });
    commands->SetHandler("CmdClearSearchHighlight", [find] {
        if (TFrameSearch* search = find->CurrentSearch())
            search->DoClearSearchHighlight();
    });
    // Focuses the toolbar box, which does nothing if the box is hidden or missing.
    commands->SetHandler("CmdFindBar", [find] { find->FocusFindBar(); });
    return find;
}
