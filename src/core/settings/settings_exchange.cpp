/*
 * Exports the settings to a chosen file and imports them from one, using the option savers and
 * loaders on a TMemIniFile. Each write is made in memory and reaches the disk in a single
 * UpdateFile call. An import file is accepted when it differs from the program's own file and
 * holds one marker key.
 */
#include "core/settings/settings_exchange.h"

#include <QDir>
#include <QFileInfo>

QString ProposedExportFileName(const QDate& date)
{
    // Month and day are not padded, so March gives "3", not "03".
    return QStringLiteral("Quillory (%1-%2-%3).Settings").arg(date.year()).arg(date.month()).arg(date.day());
}

bool ExportSettings(const QString& fileName, const TAppOptions& app, const TEditorOptions& editor,
                    const TFileBrowserOptions& fileBrowser, const TMainWindowState& window,
                    const TCustomisation& customisation, QString* error)
{
    TMemIniFile ini(fileName);
    // All savers write into this one in-memory file, and a key written by more than one saver
    // keeps the last value. Nothing reaches the disk until UpdateFile, whose result is returned.
    SaveOptions(ini, app, editor);
    SaveOptionsEssential(ini, app, editor, fileBrowser, window);
    SaveOptionsDisplay(ini, app, customisation);
    ini.WriteBool(QStringLiteral("View"), QStringLiteral("StatusBarVisible"), window.StatusBarVisible);
    WriteToolbarLayout(ini, window.ToolbarLayout);
    if (window.FileBrowserPanel)
        SaveFileBrowserPanelState(ini, *window.FileBrowserPanel);
    return ini.UpdateFile(error);
}

bool IsValidSettingsFile(const QString& fileName, const QString& ownSettingsFile)
{
    const QFileInfo file(fileName);
    const QFileInfo own(ownSettingsFile);
    const QString a = file.canonicalFilePath();
    const QString b = own.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so in that case the cleaned
    // absolute paths are compared instead.
    if (!a.isEmpty() && !b.isEmpty() ? a == b
                                     : QDir::cleanPath(file.absoluteFilePath()) == QDir::cleanPath(own.absoluteFilePath()))
        return false;
    const TMemIniFile ini(fileName);
    return ini.ValueExists(QStringLiteral("General"), QStringLiteral("OutputFontSize"));
}

QString InvalidSettingsFileMessage(const QString& fileName)
{
    return QStringLiteral("The file \"%1\" is not a valid settings file").arg(QDir::toNativeSeparators(fileName));
}

TImportedSettings ReadImportedSettings(const QString& fileName, bool portable,
                                       const std::function<bool(const QString&)>& commandExists)
{
    const TMemIniFile ini(fileName);
    TImportedSettings imported;
    LoadOptions(ini, portable, imported.App, imported.Editor, imported.FileBrowser);
    imported.Customisation = LoadCustomisation(ini, commandExists);
    imported.ToolbarLayout = ReadToolbarLayout(ini);
    imported.FileBrowserPanel = LoadFileBrowserPanelState(ini);
    return imported;
}

bool StoreImportedSettings(const QString& ownSettingsFile, const TImportedSettings& imported, QString* error)
{
    TMemIniFile ini(ownSettingsFile);
    // Only App, Editor and Customisation are written here. The FileBrowser, ToolbarLayout and
    // FileBrowserPanel parts of the import are not stored by this call.
    SaveOptions(ini, imported.App, imported.Editor);
    SaveOptionsDisplay(ini, imported.App, imported.Customisation);
    return ini.UpdateFile(error);
}
