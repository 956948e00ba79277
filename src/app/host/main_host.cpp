/*
 * Builds the list of places the file dialogs offer from the recent files, the file browser's
 * favourites when that panel exists, and one option.
 */
#include "app/host/main_host.h"

#include "core/settings/settings.h"
#include "core/shell/document_tabs.h"

QStringList TMainHost::FileDialogPlaces()
{
    const TMainWindowState& state = MainState();
    return ::FileDialogPlaces(state.RecentFiles, state.FileBrowserPanel ? state.FileBrowserPanel->Favorites : QStringList(),
                              AppOptions().ShowOpenDialogHistory);
}
