// The main window: the program's life cycle from creation to shutdown, the hand-over from
// later starts, dropped files and the command line.
#pragma once

#include "core/commands/command_line.h"
#include "core/shell/document_tabs.h"
#include "core/files/data_folders.h"
#include "core/settings/settings.h"
#include "core/files/text_file.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSessionManager;
class TFrmSplash;
class TMainCommands;
class TMainStatus;
class TDocumentArea;
class TFrmEditor;
struct TSyntaxCache;
struct TControlState;
struct TFileDialogSpec;
struct TCompareSource;
struct TCompareRunOptions;
class TFrmCompare;

// What the entry hands to the main window it creates.
struct TStartupContext
{
    TDataFolders Folders;
    QString SettingsFileName;
    QStringList Arguments;   // the command-line arguments, without the program name
    TFrmSplash* Splash = nullptr;
    bool ShowSplash = true;
};

class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmMain(const TStartupContext& context, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The main window's handle: unique among running instances, it names this instance's
    // recovery folder.
    qint64 Handle() const;
    QString SettingsFileName() const { return FSettingsFileName; }
    const TDataFolders& Folders() const { return FFolders; }
    bool IsFirstRun() const { return FFirstRun; }
    bool Exiting() const { return FExiting; }
    bool ClosingAll() const { return FClosingAll; }
    bool AppReady() const { return FAppReady; }

    // Brings the window to the front, restoring it when minimised (a later start's wake-up).
    void WakeUp();
    // A command line handed over by a later start, items joined by "|".
    void HandOver(const QString& text);
    // Walks a command line with the editor's grammar; at start-up "/OPEN" closes the splash.
    void RunCommandLine(const QStringList& items, bool handedOver);
    // Files dropped on the window, opened in order; all but the last load on demand.
    void FilesDropped(const QStringList& files);
    // Opens files (with a line to go to, or -1) in order, all but the last on demand, with the
    // progress panel counting them when there are several.
    void OpenFiles(const QList<QPair<QString, int>>& files);
    // Closes the splash window if it is still up.
    void CloseSplash();

    // A message in the general area of the status bar: highlighted when asked; with keep set
    // the selection text does not overwrite it until the next message.
    void SetStatusText(const QString& text, bool highlight = false, bool keep = false);
    TMainStatus* Status() const { return FStatus; }

    // Closes every document, asking about unsaved ones; false when the user cancelled.
    bool CloseAllDocuments(bool showProgress);
    // Closes every document but `except` (nullptr: all), listing the modified ones in the
    // Save Changes dialog first; documents whose save failed stay open. False when cancelled.
    bool CloseAllDocuments(TFrmEditor* except, bool showProgress);
    // The number of open documents.
    int DocumentCount() const;

    // The file every non-switch argument ends in. Returns false when nothing was opened.
    bool LoadFile(const QString& fileName, bool semiLoad, int line = -1);

    // The open documents: frames of the tab bar in tab order, the current one, by handle.
    int FrameCount() const;
    TFrmEditor* FrameAt(int index) const;
    TFrmEditor* FrameByHandle(qint64 handle) const;
    TFrmEditor* CurrentFrame() const { return FCurrentFrame; }
    // A new frame in a new tab; an empty document is numbered "UntitledN".
    TFrmEditor* CreateFrame(bool empty);
    // Makes a frame current and refreshes everything that depends on it.
    bool ActivateFrame(TFrmEditor* frame);
    // Refreshes the window for the active frame; false when the frame had to close.
    bool UpdateTabActiveStatus(TFrmEditor* frame, bool essentialOnly);
    // Closes one document, asking about unsaved changes when ask is set; false when the user
    // cancelled or saving failed.
    bool CloseFrame(TFrmEditor* frame, bool ask);
    // Saves a document to its file (Save As when it has none); false when it was not saved.
    bool SaveFrame(TFrmEditor* frame);
    bool SaveFrameAs(TFrmEditor* frame);
    // Reads a document's file again after asking; false when it was not reloaded.
    bool ReloadFrame(TFrmEditor* frame);
    // The backup copy the "Backup" setting asks for before a save; true when one was made.
    bool MakeBackup(TFrmEditor* frame);
    // Writes a document to a file; asCopy leaves the document's own state alone.
    bool SaveFrameFile(TFrmEditor* frame, const QString& fileName, bool asCopy);
    // Reads a file into a frame; false (with a message shown) when it could not be read.
    bool ReadFileIntoFrame(TFrmEditor* frame, const QString& fileName);
    // The encoding and line-break commands, with their questions; false when the user declined.
    bool SetFrameEncoding(TFrmEditor* frame, TVMEncoding encoding);
    void SetFrameLineBreak(TFrmEditor* frame, TVMLineBreak lineBreak);
    // Chooses and applies the syntax for an extension (or a file name without one).
    void SetFrameSyntax(TFrmEditor* frame, const QString& extension);
    // Re-applies the syntax of every open document; with freeCaches set, syntax files are read
    // again first.
    void RefreshSyntaxWide(bool freeCaches);
    // Offers to copy a syntax file opened from elsewhere into the syntax folder. On success
    // fileName becomes the installed copy; false when nothing was installed.
    bool InstallSyntax(QString& fileName);
    // The syntax folders, the user's first.
    QStringList SyntaxFolders() const;
    // The caption of a frame's tab and its hint.
    QString TabCaption(const TFrmEditor* frame) const;

    // Saving beyond Save and Save As: a copy that leaves the document alone, every modified
    // document, the document as a template for new files. False when nothing was written.
    bool SaveFrameAsCopy(TFrmEditor* frame);
    bool SaveAllDocuments();
    bool SaveFrameAsTemplate(TFrmEditor* frame);
    // The advisory lock on a document's file while "LockOpenedFiles" is on.
    void LockFrameFile(TFrmEditor* frame);
    void UnlockFrameFile(TFrmEditor* frame);
    // Tabs and window management (frm_main_windows.cpp).
    TDocumentArea* Documents() const { return FDocuments; }
    // Moves a document to the other document group and makes it current.
    void SwitchTabView(TFrmEditor* frame);
    // Whether the current document may move to the other group.
    bool CanSwitchTabView() const;
    // Moves every split-group document back to the main group.
    void MoveAllToMainGroup();
    // All documents, most recently activated first.
    const TDocSwitchOrder& SwitchOrder() const { return FSwitchOrder; }
    // Ctrl+Tab: the next or previous tab of the current group, or the document switcher.
    void SelectNextTab(bool forward);
    // Closes documents the user already agreed to lose (the Window Manager's Close Window(s)).
    void CloseFramesUnasked(const QList<TFrmEditor*>& frames);
    // The recent file types, most recent first ("Name|ext").
    QStringList RecentTypes() const { return FRecentTypes; }
    // A new document of a type (extension without dot, empty for a text file), made current;
    // the type goes to the front of the recent types.
    TFrmEditor* NewDocumentOfType(const QString& name, const QString& extension);
    // A new untitled document holding a file's text (a template or "Open as copy").
    TFrmEditor* NewDocumentFromFile(const QString& fileName, bool modified);
    // Paste with files copied in a file manager on the clipboard: asks whether to open them or
    // list their paths in a new document. False when the clipboard holds no files.
    bool PasteFileList();
    bool IsFullScreen() const { return FFullScreen; }
    void SetFullScreen(bool on);

    // The command list: every command's action, the menus and toolbars built from it.
    TMainCommands* Commands() const { return FCommands; }
    // Refreshes which commands are enabled from the program's state.
    void UpdateControls();
    TControlState ControlState() const;
    // Hands the settings records to the documents and panels.
    void ApplyOptions();
    const TAppOptions& AppOptions() const { return FAppOptions; }
    const TEditorOptions& EditorOptions() const { return FEditorOptions; }

    // The dock layout file beside the settings file.
    QString DockLayoutFile() const;
    // This instance's recovery folder.
    QString RecoveryFolder() const;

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
    void FormCreate();
    void FormShow();
    void AppLoaded();
    // The shutdown sequence; false when something cancelled it.
    bool WMClose();
    void CreateMenus();
    // Reads the settings records, the shortcuts and the command lists from a settings file.
    void LoadSettings(const QString& fileName);
    void ApplyCustomisation();
    void CleanObsoleteHistory();
    void CmdImportExportExecute();
    void RefreshRecentMenus();
    void ResetWindowLayout(bool ask);
    void RestoreWindowPosition();
    void SaveWindowPosition();
    bool LoadDockLayout();
    void SaveDockLayout();
    bool AskRestoreWorkspace(bool* stop);
    void RemoveRecoveryFolder();
    void ExecuteCommandLineOp(const TCmdLineOp& op);
    void CommitDataRequest(QSessionManager& manager);

    // Call points filled by the subsystems that own them.
    bool ProjectCloseQuery();
    bool CloseCompareWindowIfActive();
    void SaveAutomaticWorkspace();
    void SaveClipboardHistory();
    void LoadClipboardHistory();
    void WmCheckChangedFiles();
    void WMCheckVersion();
    void CmdNewTextFileExecute();
    void RegisterDocumentCommands();
    void RegisterSyntaxCommands();
    void CmdSetSyntaxExecute();
    void RefreshSyntaxMenu();
    void ApplySyntaxChoice(TFrmEditor* frame, const QString& extension);
    QString SharedSyntaxFolder() const;
    void StatusPanelActivated(int panel, Qt::MouseButton button, const QPoint& globalPos);
    void FillIndentMenu(QMenu* menu);
    void RegisterWindowCommands();
    void CmdNewExecute();
    void CmdWindowsExecute();
    void CmdGoToExecute(bool lineOnly);
    void CmdFileHistoryExecute();
    void RefreshWindowMenu();
    void ShowTabList(int group, const QPoint& globalPos);
    void RefreshNewMenu();
    bool SaveForClose(TFrmEditor* frame);
    void UpdateWindowControls();
    void RefreshTabCaptions();
    void LoadShownFrames();
    void RegisterFindCommands();
    void ConnectFrame(TFrmEditor* frame);
    void FrameChanged(TFrmEditor* frame);
    void FrameCaretMoved(TFrmEditor* frame);
    void RefreshTitle();
    void RefreshDocumentPanels(TFrmEditor* frame);
    void RefreshNavigationMenus();
    void CmdOpenExecute();
    void CmdAboutQuilloryExecute();
    void RecoverySave();
    void OpenConfiguredAddress(const char* key, const char* fallback);
    void CmdPasteNewExecute();
    void CmdCompareFilesExecute();
    // Files (frm_main_files.cpp).
    void RegisterFileCommands();
    bool AskOpenLockedFile(const QString& path);
    bool FileFitsInMemory(const QString& path, qint64 size);
    bool WriteFrameFile(TFrmEditor* frame, const QString& fileName, bool asCopy, QString* error);
    bool RetrySaveAsAdmin(TFrmEditor* frame, const QString& fileName, bool asCopy);
    TFileDialogSpec SaveDialogSpec(TFrmEditor* frame, const QString& title) const;
    void CmdSendShortcutToDesktopExecute();
    void CmdMailRecipientExecute(bool attachment);
    void CmdImportTextFromHTMLFileExecute();
    void OpenCompareWindow(const QString& file1, const QString& file2);
    // Export to HTML and RTF and the formatted copies (frm_main_export.cpp).
    void RegisterExportCommands();
    void CmdExportToHTMLExecute();
    void CmdExportToRTFExecute();
    bool DoExportHTML(TFrmEditor* frame, const QString& fileName);
    bool DoExportRTF(TFrmEditor* frame, const QString& fileName);
    void DoCopyHtml(TFrmEditor* frame);
    void DoCopyHtmlCode(TFrmEditor* frame);
    // Copies the selection (or, with "CopyCutNoSelection", the caret's line) as text, with its RTF
    // when asked.
    void DoCopy(TFrmEditor* frame, bool includeRtf);

    // The compare commands (frm_main_compare.cpp).
    friend class TFrmCompare;
    void RegisterCompareCommands();
    // Runs a comparison in the compare window, creating it when needed; the window is shown when
    // there are differences and destroyed otherwise. Returns whether it is shown.
    bool RunCompare(const TCompareSource& source1, const TCompareSource& source2, const TCompareRunOptions& options,
                    bool selection = false, bool nextWhenMinimised = false);
    void CmdCompareCurrentFileWithExecute();
    void CmdCompareWithSavedExecute();
    void CmdCompareWithClipboardExecute(bool selection);
    void FillCompareWithMenu(QMenu* menu);
    int FCompareFilterIndex = 0;

public:
    void CmdExitExecute();

private:
    TDataFolders FFolders;
    QString FSettingsFileName;
    QStringList FArguments;
    QPointer<TFrmSplash> FSplash;
    bool FShowSplash = true;
    bool FFirstRun = false;
    bool FExiting = false;
    bool FClosingAll = false;
    bool FAppReady = false;
    bool FSavingAll = false; // a failed write is silent while Save All runs
    bool FShown = false;
    bool FClosed = false;
    QStringList FPendingHandOvers; // handed over before the second start-up stage finished
    TMainCommands* FCommands = nullptr;
    TMainStatus* FStatus = nullptr;
    TDocumentArea* FDocuments = nullptr;
    std::vector<std::unique_ptr<TSyntaxCache>> FSyntaxCaches; // parsed syntax files, shared by documents
    TFrmEditor* FCurrentFrame = nullptr;
    int FUntitledCounter = 0;
    TDocSwitchOrder FSwitchOrder;
    QStringList FRecentTypes;
    bool FFullScreen = false;
    struct TFullScreenState
    {
        QByteArray Geometry;
        Qt::WindowStates States;
        bool Toolbar = true;
        bool UserToolbar = true;
        bool StatusBar = true;
    } FFullScreenState;
    qint64 FNextFrameHandle = 1;
    TAppOptions FAppOptions;
    TEditorOptions FEditorOptions;
    TFileBrowserOptions FFileBrowserOptions;
    TMainWindowState FMainState;
    TCustomisation FCustomisation;
};
