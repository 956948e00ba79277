// Export of the settings to a file and import from one: the file name proposal, the writing,
// the validity check and the reading. The task dialog that asks what to do is the window's.
#pragma once

#include "core/settings/settings.h"

#include <QDate>
#include <QString>

// The status-bar texts after an export and an import.
inline constexpr const char* SettingsExportedStatus = " Settings exported sucessefully";
inline constexpr const char* SettingsImportedStatus = " Settings imported successfully";

// "Quillory (" + year + "-" + month + "-" + day + ").Settings", numbers without leading zeros.
QString ProposedExportFileName(const QDate& date);

// Writes the full, the essential and the display save into fileName in one write, then the
// status bar's visibility, the toolbar layout and the file browser panel's keys (when present),
// whatever the panels' visibility.
bool ExportSettings(const QString& fileName, const TAppOptions& app, const TEditorOptions& editor,
                    const TFileBrowserOptions& fileBrowser, const TMainWindowState& window,
                    const TCustomisation& customisation, QString* error = nullptr);

// A file can be imported when it is not the program's own settings file and its "General"
// section has the key "OutputFontSize".
bool IsValidSettingsFile(const QString& fileName, const QString& ownSettingsFile);
// The message shown for a file that cannot be imported.
QString InvalidSettingsFileMessage(const QString& fileName);

// Everything an import takes from a file.
struct TImportedSettings
{
    TAppOptions App;
    TEditorOptions Editor;
    TFileBrowserOptions FileBrowser;
    TCustomisation Customisation;
    QList<TIniSectionValues> ToolbarLayout;
    TFileBrowserPanelState FileBrowserPanel;
};
// Reads an accepted import file as LoadOptions, the shortcut and command-list loaders, and the
// toolbar and file-browser loaders read the program's own file.
TImportedSettings ReadImportedSettings(const QString& fileName, bool portable,
                                       const std::function<bool(const QString&)>& commandExists);
// Writes an import into the program's own file: the full save and the display save, in one write.
bool StoreImportedSettings(const QString& ownSettingsFile, const TImportedSettings& imported,
                           QString* error = nullptr);
