// The main window: the host of the feature modules. It owns the window with its menus and
// toolbars built from the command catalogue, the document area, the status bar, and the
// program's life cycle from creation to shutdown: the hand-over from later starts, dropped files
// and the command line. Everything a command does lives in a feature module; the documents
// themselves live in the documents service.
#pragma once

#include "app/host/main_host.h"
#include "core/commands/command_line.h"
#include "core/files/data_folders.h"
#include "core/settings/settings.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class QMenu;
class QSessionManager;
class TDockHost;
class TDocumentArea;
class TFrmSplash;
class TMainStatus;
struct TControlState;

// What the entry hands to the main window it creates.
struct TStartupContext
{
    TDataFolders Folders;
    QString SettingsFileName;
    QStringList Arguments;   // the command-line arguments, without the program name
    TFrmSplash* Splash = nullptr;
    bool ShowSplash = true;
};

class TFrmMain : public QMainWindow, public TMainHost
{
    Q_OBJECT
public:
    explicit TFrmMain(const TStartupContext& context, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The main window's handle: unique among running instances, it names this instance's
    // recovery folder.
    qint64 Handle() const;
    bool IsFirstRun() const { return FFirstRun; }
    bool ClosingAll() const;

    // Brings the window to the front, restoring it when minimised (a later start's wake-up).
    void WakeUp();
    // A command line handed over by a later start, items joined by "|".
    void HandOver(const QString& text);
    // Walks a command line with the editor's grammar; at start-up "/OPEN" closes the splash.
    void RunCommandLine(const QStringList& items, bool handedOver);
    // Files dropped on the window, opened in order; all but the last load on demand.
    void FilesDropped(const QStringList& files);

    TMainStatus* Status() const { return FStatus; }
    // The document area: the two groups of tabs over the frames.
    TDocumentArea* Documents() const;
    int DocumentCount() const { return FrameCount(); }

    // The command list: every command's action, the menus and toolbars built from it.
    TControlState ControlState() const;
    // Hands the settings records to the documents and panels.
    void ApplyOptions();
    bool IsFullScreen() const { return FFullScreen; }
    void SetFullScreen(bool on);

    // The dock layout file beside the settings file.
    QString DockLayoutFile() const;
    // The window's built-in size, place and panel layout; with ask set, after the user agreed,
    // and then every other window forgets its place too.
    void ResetWindowLayout(bool ask);
    // This instance's recovery folder.
    QString RecoveryFolder() const;

    void CmdExitExecute();
    // The end of the desktop session (commitDataRequest): saves what the next start needs and,
    // when mayAsk, asks about unsaved documents. False when the user cancelled, which asks the
    // session manager to cancel the logout.
    bool CommitSession(bool mayAsk);

    // TMainHost
    QWidget* HostWindow() override { return this; }
    QString SettingsFileName() const override { return FSettingsFileName; }
    const TDataFolders& Folders() const override { return FFolders; }
    const TAppOptions& AppOptions() const override { return FAppOptions; }
    TAppOptions& AppOptionsForUpdate() override { return FAppOptions; }
    const TEditorOptions& EditorOptions() const override { return FEditorOptions; }
    TEditorOptions& EditorOptionsForUpdate() override { return FEditorOptions; }
    TMainWindowState& MainState() override { return FMainState; }
    bool AppReady() const override { return FAppReady; }
    bool Exiting() const override { return FExiting; }
    void CloseSplash() override;
    TDocumentsService* DocumentsService() const override { return FDocumentsService; }
    TFrmEditor* CurrentFrame() const override;
    int FrameCount() const override;
    TFrmEditor* FrameAt(int index) const override;
    TFrmEditor* FrameByHandle(qint64 handle) const override;
    bool LoadFile(const QString& fileName, bool semiLoad, int line = -1) override;
    TFrmEditor* CreateFrame(bool empty) override;
    bool ActivateFrame(TFrmEditor* frame) override;
    bool CloseFrame(TFrmEditor* frame, bool ask) override;
    bool CloseAllDocuments(TFrmEditor* except, bool showProgress) override;
    bool CloseAllDocuments(bool showProgress) { return CloseAllDocuments(nullptr, showProgress); }
    void SetStatusText(const QString& text, bool highlight = false, bool keep = false) override;
    QString StatusText() const override;
    void ShowProgress(bool show, const QString& caption = QString(), bool marquee = false, int maximum = 0) override;
    void UpdateProgress(int position) override;
    void HighlightTempWord(const QString& word) override;
    void ClearSearchHighlight() override;
    TMainCommands* Commands() const override { return FCommands; }
    TDockHost* Docks() const override { return FDocks; }
    TFileBrowserOptions& FileBrowserOptionsForUpdate() override { return FFileBrowserOptions; }
    TOutputService* Output() const override;
    void UpdateControls() override;
    void RefreshFrame(TFrmEditor* frame) override;
    void AddCloseGuard(std::function<bool()> guard) override;
    void SetCommandLineHandler(TCmdLineOpKind kind, std::function<void(const TCmdLineOp&)> handler) override;

Q_SIGNALS:
    // Each step of a command line, just before it is carried out.
    void CommandLineOperation(const TCmdLineOp& op);
    // The second start-up stage has finished.
    void Loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Life cycle (frm_main.cpp).
    void FormCreate();
    void FormShow();
    void AppLoaded();
    // The shutdown sequence; false when something cancelled it.
    bool WMClose();
    // True when a close guard stopped the closing.
    bool CloseGuarded();
    void CreateMenus();
    void CreateFeatures();
    void ExecuteCommandLineOp(const TCmdLineOp& op);
    void CommitDataRequest(QSessionManager& manager);
    // What the window keeps for the next start: the settings records, window place, dock
    // layout and histories.
    void SaveSessionState();
    bool StatusBarShown() const;
    void RemoveRecoveryFolder();
    bool LoadDockLayout();
    void SaveDockLayout();
    void CmdAboutQuilloryExecute();
    void OpenConfiguredAddress(const char* key, const char* fallback);
    // Call points filled by the subsystems that own them.
    bool ProjectCloseQuery();
    void SaveClipboardHistory();
    void LoadClipboardHistory();
    void WMCheckVersion();
    void RecoverySave();

    // Settings (frm_main_settings.cpp).
    // Reads the settings records, the shortcuts and the command lists from a settings file.
    void LoadSettings(const QString& fileName);
    void ApplyCustomisation();
    void CleanObsoleteHistory();
    void CmdImportExportExecute();
    void RefreshRecentMenus();
    void RestoreWindowPosition();
    void SaveWindowPosition();

    // What the window shows of the documents (frm_main_frames.cpp).
    void ConnectFrame(TFrmEditor* frame);
    void FrameChanged(TFrmEditor* frame);
    void FrameCaretMoved(TFrmEditor* frame);
    void RefreshTitle();
    void RefreshDocumentPanels(TFrmEditor* frame);
    void UpdateWindowControls();
    void RefreshTabCaptions();
    void NoDocumentsLeft();

    // The status bar's document panels (frm_main_status.cpp).
    void StatusPanelActivated(int panel, Qt::MouseButton button, const QPoint& globalPos);
    void FillIndentMenu(QMenu* menu);

    TDataFolders FFolders;
    QString FSettingsFileName;
    QStringList FArguments;
    QPointer<TFrmSplash> FSplash;
    bool FShowSplash = true;
    bool FFirstRun = false;
    bool FExiting = false;
    bool FAppReady = false;
    // No recovery was offered at start-up: the automatic workspace may be restored.
    bool FWorkspaceMayBeRestored = true;
    bool FShown = false;
    bool FClosed = false;
    QStringList FPendingHandOvers; // handed over before the second start-up stage finished
    TMainCommands* FCommands = nullptr;
    TDockHost* FDocks = nullptr;
    TMainStatus* FStatus = nullptr;
    TDocumentsService* FDocumentsService = nullptr;
    QList<QPointer<QObject>> FFeatures; // in the order they were made
    QList<std::function<bool()>> FCloseGuards;
    QHash<int, std::function<void(const TCmdLineOp&)>> FCommandLineHandlers;
    bool FFullScreen = false;
    struct TFullScreenState
    {
        QByteArray Geometry;
        Qt::WindowStates States;
        bool Toolbar = true;
        bool UserToolbar = true;
        bool StatusBar = true;
    } FFullScreenState;
    TAppOptions FAppOptions;
    TEditorOptions FEditorOptions;
    TFileBrowserOptions FFileBrowserOptions;
    TMainWindowState FMainState;
    TCustomisation FCustomisation;
};
