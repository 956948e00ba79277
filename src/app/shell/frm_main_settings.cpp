// The main window's settings: loading and applying the records, the window position, the
// recent lists, and the export and import of settings.
#include "app/shell/frm_main.h"

#include "app/documents/recovery_feature.h"
#include "app/host/main_commands.h"
#include "app/shell/main_status.h"
#include "app/tools/tools_feature.h"
#include "app/ui/task_dialog.h"
#include "app/ui/window_placement.h"
#include "app/view/view_feature.h"
#include "core/settings/form_position.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings_codecs.h"
#include "core/settings/settings_exchange.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>

namespace {

// This one section name is used both to read and to write the window position.
const QString SecFrmMain = QString::fromLatin1(MainWindowSection);
// Export starts at 1, so Import is 2 and Cancel is 3. These are the button results that
// TDialogService::Ask returns.
enum { ieExport = 1, ieImport, ieCancel };

} // namespace

void TFrmMain::RestoreWindowPosition()
{
    TFormPosition position;
    // On a first run, or when the position cannot be read, nothing is restored and the window
    // keeps its current geometry.
    if (FFirstRun || !ReadFormPosition(TMemIniFile(FSettingsFileName), SecFrmMain, &position))
        return;
    // A rectangle from another screen set-up must not put the window out of reach, nor one
    // larger than the screens make it take their size (and its memory) over and over.
    PlaceWindow(this, position, QSize(200, 150));
}

void TFrmMain::SaveWindowPosition()
{
    TMemIniFile settings(FSettingsFileName);
    // A maximised window keeps its restored rectangle for the next run.
    QRect r = (isMaximized() || isMinimized()) && normalGeometry().isValid() ? normalGeometry() : geometry();
    // What a window system did with an impossible size is not remembered.
    if (const QRect area = AvailableScreenArea(); !area.isEmpty())
        r.setSize(r.size().boundedTo(area.size()));
    TFormPosition position;
    position.Left = r.x();
    position.Top = r.y();
    position.Width = r.width();
    position.Height = r.height();
    // Maximised is tested before minimised, and either one wins over normal.
    position.WindowState = isMaximized()   ? TFormPosition::wsMaximized
                           : isMinimized() ? TFormPosition::wsMinimized
                                           : TFormPosition::wsNormal;
    WriteFormPosition(settings, SecFrmMain, position);
    // UpdateFile is called after writing so the position reaches the settings file.
    settings.UpdateFile();
}

void TFrmMain::LoadSettings(const QString& fileName)
{
    const TMemIniFile settings(fileName);
    // Options load first. Customisation entries are kept only for names FindCommandDef knows, and
    // are then applied to the commands.
    LoadOptions(settings, FFolders.Portable, FAppOptions, FEditorOptions, FFileBrowserOptions);
    FCustomisation = LoadCustomisation(settings, [](const QString& name) { return FindCommandDef(name) != nullptr; });
    ApplyCustomisation();
}

void TFrmMain::ApplyCustomisation()
{
    // The built-in keys stay in each action's "Tag"; the user's keys go on top.
    for (const auto& [name, value] : std::as_const(FCustomisation.Shortcuts))
        if (QAction* action = FCommands->Action(name))
            action->setShortcut(QKeySequence(ShortcutToKey(value)));
    const struct
    {
        TCommandListKind Kind;
        // List refers into FCustomisation, so the table reads the current lists without copying
        // them.
        const QStringList& List;
    } lists[] = {{clToolbar, FCustomisation.Toolbar},
                 {clUserToolbar, FCustomisation.ToolbarUser},
                 {clEditorContextMenu, FCustomisation.EditorContextMenu},
                 {clTabContextMenu, FCustomisation.EditorTab},
                 {clSystemMenu, FCustomisation.SystemMenu}};
    for (const auto& l : lists)
        FCommands->SetCommandList(l.Kind, l.List.isEmpty() ? DefaultCommandList(l.Kind) : l.List);
}

void TFrmMain::ApplyOptions()
{
    FStatus->SetStatusItems(FAppOptions.StatusItems);
    RefreshTabCaptions();
    if (TRecoveryFeature* recovery = TRecoveryFeature::Of(this))
        recovery->ApplyOptions();
    if (TViewFeature* view = TViewFeature::Of(this))
        view->ApplyOptions();
    if (TToolsFeature* tools = TToolsFeature::Of(this))
        tools->ApplyOptions();
    // Documents and panels take the records here as they arrive.
}

void TFrmMain::CleanObsoleteHistory()
{
    for (QStringList* list : {&FMainState.RecentFiles, &FMainState.RecentWorkspaces, &FMainState.RecentProjects})
        for (qsizetype i = list->size() - 1; i >= 0; --i)
            if (!QFileInfo::exists(list->at(i)))
                list->removeAt(i);
}

void TFrmMain::RefreshRecentMenus()
{
    const struct
    {
        const char16_t* Menu;
        const QStringList& List;
    } menus[] = {{u"MenuRecentFiles", FMainState.RecentFiles},
                 {u"MenuRecentProjects", FMainState.RecentProjects},
                 {u"MenuRecentWorkspaces", FMainState.RecentWorkspaces}};
    for (const auto& m : menus) {
        QMenu* menu = FCommands->Menu(QStringView(m.Menu));
        if (!menu)
            continue;
        // Each menu is rebuilt from scratch on every call. A menu that is not found is skipped.
        menu->clear();
        for (qsizetype i = 0; i < m.List.size(); ++i) {
            // The accelerator digit is (i+1)%10: items 1 to 9 get 1 to 9, the tenth gets 0 and the
            // eleventh 1 again. Each "&" in a path is doubled so it shows as written.
            QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(QString(m.List.at(i)).replace(QLatin1Char('&'), QStringLiteral("&&"))));
            // The item's data keeps the path without the doubled "&", for use when the item is
            // chosen.
            item->setData(m.List.at(i));
        }
        menu->menuAction()->setVisible(!m.List.isEmpty());
    }
}

void TFrmMain::CmdImportExportExecute()
{
    TTaskDialogInfo spec;
    spec.Title = QStringLiteral("Import and Export Settings");
    spec.MainText = QStringLiteral("Welcome to the Import and Export Settings Tool");
    spec.Content = QStringLiteral("You can use this tool to export the current set of settings or import a saved set "
                                  "and apply to the current environment");
    spec.CommandLinks = true;
    spec.Buttons = {{ieExport, QStringLiteral("Export current environment settings"),
                     QStringLiteral("Settings will be saved out to a file so they can later be imported at any time on any machine.")},
                    {ieImport, QStringLiteral("Import saved environment settings from a file"),
                     QStringLiteral("Import settings from a file to apply them to the current environment.")},
                    {ieCancel, QStringLiteral("&Cancel"), {}}};
    spec.CancelButton = ieCancel;
    const QStringList filters{QStringLiteral("Settings files (*.Settings *.settings)"), QStringLiteral("All Files (*)")};
    // Cancel falls to the default branch, which changes nothing.
    switch (TDialogService::Ask(spec, this).Button) {
    case ieExport: {
        TFileDialogInfo ask;
        ask.Title = QStringLiteral("Export Settings");
        ask.Save = true;
        ask.Folder = QDir::homePath();
        ask.FileName = ProposedExportFileName(QDate::currentDate());
        ask.Filters = filters;
        const TFileDialogResult chosen = TDialogService::AskFile(ask, this);
        if (!chosen.Accepted || chosen.Files.isEmpty())
            return;
        // The status bar's current visibility is written into FMainState first, so the exported
        // file holds it.
        FMainState.StatusBarVisible = StatusBarShown();
        QString error;
        if (ExportSettings(chosen.Files.first(), FAppOptions, FEditorOptions, FFileBrowserOptions, FMainState,
                           FCustomisation, &error))
            SetStatusText(QString::fromLatin1(SettingsExportedStatus));
        else
            TDialogService::ShowMessage(tiError, QStringLiteral("The settings could not be exported"), error, this);
        return;
    }
    case ieImport: {
        TFileDialogInfo ask;
        ask.Title = QStringLiteral("Import Settings");
        ask.Folder = QDir::homePath();
        ask.Filters = filters;
        const TFileDialogResult chosen = TDialogService::AskFile(ask, this);
        if (!chosen.Accepted || chosen.Files.isEmpty())
            return;
        const QString file = chosen.Files.first();
        // A file that fails the check shows an error, and no setting changes.
        if (!IsValidSettingsFile(file, FSettingsFileName)) {
            TDialogService::ShowMessage(tiError, InvalidSettingsFileMessage(file), QString(), this);
            return;
        }
        const TImportedSettings imported = ReadImportedSettings(
            file, FFolders.Portable, [](const QString& name) { return FindCommandDef(name) != nullptr; });
        // The imported records replace those in memory and are applied before being stored. If
        // storing fails, they stay applied and an error is shown.
        FAppOptions = imported.App;
        FEditorOptions = imported.Editor;
        FFileBrowserOptions = imported.FileBrowser;
        FCustomisation = imported.Customisation;
        FMainState.ToolbarLayout = imported.ToolbarLayout;
        ApplyCustomisation();
        ApplyOptions();
        QString error;
        if (!StoreImportedSettings(FSettingsFileName, imported, &error))
            TDialogService::ShowMessage(tiError, QStringLiteral("The imported settings could not be saved"), error, this);
        else
            SetStatusText(QString::fromLatin1(SettingsImportedStatus));
        return;
    }
    default: return;
    }
}
