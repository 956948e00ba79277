/*
 * Builds and runs the main window. It owns the command set, the dock host, the status bar, the
 * document area with its documents service, and the list of features, and it routes startup,
 * hand-overs and shutdown between them. FormCreate wires these up in order and queues AppLoaded,
 * which runs once the event loop starts: it loads the settings, restores recovered texts or the
 * workspace, and runs the command line. The first show restores the window geometry and then the
 * dock layout. Closing goes through closeEvent to WMClose, which asks the guards and the
 * workspace, closes every document and saves the session state.
 */
#include "app/shell/frm_main.h"

#include "app/automation/automation_feature.h"
#include "app/compare/compare_feature.h"
#include "app/documents/document_area.h"
#include "app/documents/documents_service.h"
#include "app/documents/edit_feature.h"
#include "app/documents/file_change_feature.h"
#include "app/documents/recovery_feature.h"
#include "app/documents/workspace_feature.h"
#include "app/documents/files_feature.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/language/export_feature.h"
#include "app/language/syntax_feature.h"
#include "app/ui/help_viewer.h"
#include "app/navigation/navigation_feature.h"
#include "app/panels/clipboard_history_feature.h"
#include "app/panels/file_browser_feature.h"
#include "app/panels/panels_feature.h"
#include "app/panels/project_feature.h"
#include "app/platform/shell_open.h"
#include "app/printing/printing_feature.h"
#include "app/search/find_controller.h"
#include "app/search/find_feature.h"
#include "app/search/find_in_files_feature.h"
#include "app/shell/frm_splash.h"
#include "app/shell/main_status.h"
#include "app/shell/window_feature.h"
#include "app/view/view_feature.h"
#include "app/texttools/expression_feature.h"
#include "app/texttools/layout_feature.h"
#include "app/texttools/texttools_feature.h"
#include "app/tools/tools_feature.h"
#include "app/ui/task_dialog.h"
#include "core/language/syntax_file.h"
#include "core/settings/form_position.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/message_box_keys.h"
#include "core/settings/settings_codecs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMenu>
#include <QMimeData>
#include <QOperatingSystemVersion>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

const QString SecFrmMain = QStringLiteral("FrmMain");
const QString SecGeneral = QStringLiteral("General");
// Where the web commands go unless the settings name other addresses.
constexpr const char* DefaultHomePage = "https://velmora.example/quillory/";
constexpr const char* DefaultSupportPage = "https://velmora.example/quillory/support/";


} // namespace

TFrmMain::TFrmMain(const TStartupContext& context, QWidget* parent)
    : QMainWindow(parent),
      FFolders(context.Folders),
      FSettingsFileName(context.SettingsFileName),
      FArguments(context.Arguments),
      FSplash(context.Splash),
      FShowSplash(context.ShowSplash)
{
    // The object name equals this window's settings section, which ResetWindowLayout keeps while
    // it erases the other Frm sections.
    setObjectName(SecFrmMain);
    FormCreate();
}

TFrmMain::~TFrmMain()
{
    // The before-show hook captures this window, so it is cleared before the window goes away.
    TDialogService::SetBeforeShow({});
    SaveWindowPosition();
    // The documents and the features go while the window is still whole: they reach it through
    // the host, which is gone once this destructor returns. Documents first, as they were made.
    delete centralWidget();
    FDocumentsService = nullptr;
    // Deleted in the reverse order of creation: the tools feature, made last, goes first.
    for (auto it = FFeatures.rbegin(); it != FFeatures.rend(); ++it)
        delete it->data();
    FFeatures.clear();
}

qint64 TFrmMain::Handle() const
{
    // The process id is unique among running instances, as a window handle is.
    return QCoreApplication::applicationPid();
}

void TFrmMain::FormCreate()
{
    setWindowTitle(QStringLiteral("Quillory"));
#ifdef Q_OS_WIN
    // Before Windows 7, the window is moved out of sight and the application exits once the event
    // loop runs. The early return skips all setup, so AppLoaded is never queued.
    if (QOperatingSystemVersion::current() < QOperatingSystemVersion::Windows7) {
        CloseSplash();
        TDialogService::ShowMessage(tiError, QStringLiteral("We're sorry but you're platform is not supported. "
                                                            "Quillory requires Windows 7 or above to run properly"));
        move(-10000, -10000);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return;
    }
#endif
    FExiting = false;
    FAppReady = false;

    // CreateMenus must come first: it makes FCommands and FDocks, which the features and the
    // settings code below use.
    CreateMenus();
    auto* area = new TDocumentArea(this);
    setCentralWidget(area);
    FStatus = new TMainStatus(this);
    FDocumentsService = new TDocumentsService(*this, area);
    connect(FDocumentsService, &TDocumentsService::FrameCreated, this, &TFrmMain::ConnectFrame);
    connect(FDocumentsService, &TDocumentsService::AllClosed, this, &TFrmMain::NoDocumentsLeft);
    connect(FDocumentsService, &TDocumentsService::RecentFilesChanged, this, &TFrmMain::RefreshRecentMenus);
    connect(area, &TDocumentArea::FrameSelected, this, [this](TFrmEditor* frame) { ActivateFrame(frame); });
    connect(area, &TDocumentArea::CloseRequested, this, [this](TFrmEditor* frame) { CloseFrame(frame, true); });
    connect(FStatus, &TMainStatus::PanelActivated, this, &TFrmMain::StatusPanelActivated);
    CreateFeatures();
    // Keeping the status items in FAppOptions makes SaveSessionState write the user's choice with
    // the other options.
    connect(FStatus, &TMainStatus::StatusItemsChanged, this, [this](const QString& items) {
        FAppOptions.StatusItems = items;
    });

    // The settings file decides whether this is the first run: the main window's own
    // section is written only when a run ends.
    EnsureSettingsFile(FSettingsFileName);
    {
        const TMemIniFile settings(FSettingsFileName);
        FFirstRun = ::IsFirstRun(settings);
        FMainState = LoadMainWindowState(settings);
        // The status bar's visibility and the recent lists are wanted before the window shows.
        FStatus->SetStatusItems(settings.ReadString(SecGeneral, QStringLiteral("StatusItems"),
                                                    FAppOptions.StatusItems));
    }
    statusBar()->setVisible(FMainState.StatusBarVisible);
    FCommands->Action(u"CmdViewStatusBar")->setChecked(FMainState.StatusBarVisible);
    FCommands->Action(u"CmdViewToolbar")->setChecked(true);
    FCommands->Action(u"CmdViewUserToolbar")->setChecked(true);
    RefreshRecentMenus();
    // A first run lays the window out by default, without asking.
    if (FFirstRun)
        ResetWindowLayout(false);
    // Any dialog shown through the dialog service first closes the splash screen.
    TDialogService::SetBeforeShow([this] { CloseSplash(); });
    // Message boxes that offer a choice not to ask again read and store that choice in the
    // settings file; the lambdas capture only the file name, not this window.
    TDialogService::SetSuppressionStore(
        [file = FSettingsFileName](const QString& key) { return MessageBoxEnabled(file, key); },
        [file = FSettingsFileName](const QString& key) { RememberMessageBoxChoice(file, key, true, true); });
    UpdateControls();

    setAcceptDrops(true);
    // Direct connection: the session manager reference is valid only while the signal is being
    // emitted, so the request is answered inside that emission.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TFrmMain::CommitDataRequest,
            Qt::DirectConnection);

    // Queued, so AppLoaded runs after the constructor has returned and the event loop has started.
    QMetaObject::invokeMethod(this, &TFrmMain::AppLoaded, Qt::QueuedConnection);
}

void TFrmMain::CreateMenus()
{
    FCommands = new TMainCommands(this);
    FDocks = new TDockHost(this, FCommands);
    FCommands->BuildMenuBar(menuBar());

    FCommands->SetHandler("CmdExit", [this] { CmdExitExecute(); });
    FCommands->SetHandler("CmdAboutQuillory", [this] { CmdAboutQuilloryExecute(); });
    FCommands->SetHandler("CmdHelpTopics", [] { ShowHelp(QString()); });
    FCommands->SetHandler("CmdHelpIndex", [] { ShowHelp(QStringLiteral("index.htm"), QStringLiteral("index")); });
    FCommands->SetHandler("CmdQuilloryOnTheWeb", [this] { OpenConfiguredAddress("HomePageURL", DefaultHomePage); });
    FCommands->SetHandler("CmdOnlineSupport", [this] { OpenConfiguredAddress("SupportURL", DefaultSupportPage); });
    FCommands->SetHandler("CmdViewToolbar", [this] {
        FCommands->Toolbar()->setVisible(FCommands->Action(u"CmdViewToolbar")->isChecked());
    });
    FCommands->SetHandler("CmdViewUserToolbar", [this] {
        FCommands->UserToolbar()->setVisible(FCommands->Action(u"CmdViewUserToolbar")->isChecked());
    });
    FCommands->SetHandler("CmdImportExport", [this] { CmdImportExportExecute(); });
    FCommands->SetHandler("CmdViewStatusBar", [this] {
        statusBar()->setVisible(FCommands->Action(u"CmdViewStatusBar")->isChecked());
    });
    FCommands->SetHandler("CmdFullScreen", [this] { SetFullScreen(!FFullScreen); });
    FCommands->SetHandler("CmdResetWindowLayout", [this] { ResetWindowLayout(true); });
    // The clipboard's content decides the paste-related states, so every change refreshes the
    // controls.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TFrmMain::UpdateControls);
}

void TFrmMain::CreateFeatures()
{
    // Each feature registers its commands with the host; they live as long as the window.
    FFeatures = {new TFilesFeature(*this), new TEditFeature(*this), new TWindowFeature(*this),
                 new TSyntaxFeature(*this), new TExportFeature(*this), RegisterFindCommands(*this),
                 new TCompareFeature(*this), new TFileChangeFeature(*this), new TRecoveryFeature(*this),
                 new TExpressionFeature(*this), new TTextToolsFeature(*this), new TLayoutFeature(*this),
                 new TWorkspaceFeature(*this), new TAutomationFeature(*this), new TViewFeature(*this),
                 new TFindInFilesFeature(*this), new TPrintingFeature(*this), new TPanelsFeature(*this),
                 new TFileBrowserFeature(*this), new TProjectFeature(*this), new TClipboardHistoryFeature(*this),
                 new TNavigationFeature(*this),
                 // Last: it gathers the other features' lines for the output window.
                 new TToolsFeature(*this)};
}

TOutputService* TFrmMain::Output() const
{
    // Returns nullptr when no tools feature is registered.
    const TToolsFeature* tools = TToolsFeature::Of(this);
    return tools ? tools->OutputService() : nullptr;
}

void TFrmMain::CmdAboutQuilloryExecute()
{
    // Recovery copies are written before the modal About box opens.
    RecoverySave();
    TTaskDialogInfo spec;
    spec.Title = QStringLiteral("About Quillory");
    spec.Icon = tiInformation;
    spec.MainText = QStringLiteral("Quillory %1").arg(QApplication::applicationVersion());
    spec.Content = QStringLiteral("The text editor for programmers.\n"
                                  "Copyright Velmora Software. Free software under the GNU General Public "
                                  "License, version 3 or later.");
    spec.Buttons = {{tbOK, QStringLiteral("&OK"), {}}};
    TDialogService::Ask(spec, this);
}

void TFrmMain::OpenConfiguredAddress(const char* key, const char* fallback)
{
    const QString address = TMemIniFile(FSettingsFileName)
                                .ReadString(SecGeneral, QString::fromLatin1(key), QString::fromLatin1(fallback));
    // StrictMode rejects malformed addresses; an invalid address, or a scheme other than http or
    // https, is ignored without a message.
    const QUrl url(address, QUrl::StrictMode);
    // Only web addresses leave the program this way.
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        ShellOpenAddress(url);
}

TControlState TFrmMain::ControlState() const
{
    TControlState state;
    state.MainTabCount = DocumentCount();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    // The clipboard may have no data, so mimeData is checked for null before each query.
    state.ClipboardHasText = clip && clip->hasText();
    state.ClipboardHasFiles = clip && clip->hasUrls();
    // The document flags keep their defaults when no frame is current.
    if (TFrmEditor* frame = CurrentFrame()) {
        state.Modified = frame->Editor()->Modified();
        state.FileExists = frame->FileExists();
        state.SplitOpen = frame->State().IsInSplitMode;
        state.AutoScrolling = frame->State().bAutoScroll;
        state.ReloadEveryChecked = frame->State().bAutoReload;
        state.CanNavigateBack = frame->Navigation().CanGoBack();
        state.CanNavigateForward = frame->Navigation().CanGoForward();
    }
    state.Outline = FEditorOptions.Outline;
    if (const TAutomationFeature* automation = TAutomationFeature::Of(this)) {
        state.TempMacroHasEvents = automation->TempMacroHasEvents();
        state.TempMacroRecording = automation->TempRecording();
        state.MacroRunning = automation->Running();
    }
    return state;
}

void TFrmMain::UpdateControls()
{
    // Does nothing until CreateMenus has made FCommands.
    if (!FCommands)
        return;
    FCommands->ApplyStates(ControlState());
    UpdateWindowControls();
    // Undo and Redo follow what the current document can do.
    if (TFrmEditor* frame = CurrentFrame()) {
        // Set after ApplyStates, so these two override it; with no current frame, they keep what
        // ApplyStates gave them.
        FCommands->Action(u"CmdUndo")->setEnabled(frame->Editor()->CanUndo());
        FCommands->Action(u"CmdRedo")->setEnabled(frame->Editor()->CanRedo());
    }
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events come on every show; FShown limits FormShow to the first one.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TFrmMain::FormShow()
{
    // The window takes its size first: panels laid out in a window of another size would be
    // scaled when it is resized, and their widths would drift from run to run.
    RestoreWindowPosition();
    LoadDockLayout();
}

void TFrmMain::AppLoaded()
{
    // A close that began before this queued call ran leaves FExiting set, and startup is skipped.
    if (FExiting)
        return;
    // Paints the window at once, before the settings load and documents open.
    repaint();
    LoadSettings(FSettingsFileName);
    // Spelling, plug-ins and the snippet tree join here as their subsystems arrive.
    ApplyOptions();
    if (FAppOptions.CleanObsoleteHistory)
        CleanObsoleteHistory();
    RefreshRecentMenus();
    // Texts left behind by a run that ended abnormally come first; the automatic workspace only
    // when nothing was offered.
    if (TRecoveryFeature* recovery = TRecoveryFeature::Of(this))
        FWorkspaceMayBeRestored = recovery->RestoreAtStartUp();
    if (TWorkspaceFeature* workspace = TWorkspaceFeature::Of(this); workspace && FWorkspaceMayBeRestored)
        workspace->RestoreAtStartUp();

    // The command line runs only when its first item is non-empty; an empty first item skips the
    // whole list.
    if (!FArguments.isEmpty() && !FArguments.first().isEmpty())
        RunCommandLine(FArguments, false);

    if (DocumentCount() == 0)
        UpdateControls();
    LoadClipboardHistory();
    if (FAppOptions.CheckNewVersionStartup)
        QMetaObject::invokeMethod(this, &TFrmMain::WMCheckVersion, Qt::QueuedConnection);
    // Set before the pending list runs, so hand-overs arriving from here on run at once instead of
    // queueing.
    FAppReady = true;
    if (FShowSplash)
        CloseSplash();
    // Command lines handed over while this instance was still starting run now, in order.
    const QStringList pending = std::exchange(FPendingHandOvers, {});
    for (const QString& text : pending)
        RunCommandLine(SplitHandOverText(text), true);
    Q_EMIT Loaded();
}

void TFrmMain::CloseSplash()
{
    if (FSplash)
        FSplash->close();
}

void TFrmMain::WakeUp()
{
    // A minimized window is restored; otherwise any open popup is raised first.
    if (isMinimized())
        showNormal();
    else if (QWidget* popup = QApplication::activePopupWidget())
        popup->raise();
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void TFrmMain::HandOver(const QString& text)
{
    WakeUp();
    // Until AppLoaded has finished, the text is stored, and AppLoaded runs it later in arrival
    // order.
    if (!FAppReady) {
        FPendingHandOvers.append(text);
        return;
    }
    RunCommandLine(SplitHandOverText(text), true);
}

void TFrmMain::RunCommandLine(const QStringList& items, bool handedOver)
{
    // The parser gets a predicate that accepts only existing regular files, not folders.
    const auto exists = [](const QString& name) { return QFileInfo(name).isFile(); };
    const QList<TCmdLineOp> ops = ParseCommandLine(items, handedOver, exists);
    // Several files open together: all but the last load when first shown.
    QList<QPair<QString, int>> files;
    for (const TCmdLineOp& op : ops)
        if (op.Kind == coLoadFile)
            files.append({op.File, op.Line});
    // Example: with one file or none, every op runs in order and the file loads through LoadFile.
    // With three files, the other ops run first, the three loads are only announced, and all three
    // open with one OpenFiles call.
    if (files.size() < 2) {
        for (const TCmdLineOp& op : ops)
            ExecuteCommandLineOp(op);
        return;
    }
    for (const TCmdLineOp& op : ops)
        if (op.Kind != coLoadFile)
            ExecuteCommandLineOp(op);
        else
            Q_EMIT CommandLineOperation(op);
    FDocumentsService->OpenFiles(files);
}

// Announces each op, loads files itself, and passes every other kind to the handler a feature
// registered; a kind with no handler gets an empty function from value and does nothing.
void TFrmMain::ExecuteCommandLineOp(const TCmdLineOp& op)
{
    Q_EMIT CommandLineOperation(op);
    if (op.Kind == coLoadFile) {
        LoadFile(op.File, false, op.Line);
        return;
    }
    // The other steps belong to the features that registered them.
    if (const auto handler = FCommandLineHandlers.value(op.Kind))
        handler(op);
}

void TFrmMain::SetCommandLineHandler(TCmdLineOpKind kind, std::function<void(const TCmdLineOp&)> handler)
{
    FCommandLineHandlers.insert(kind, std::move(handler));
}

void TFrmMain::AddCloseGuard(std::function<bool()> guard)
{
    FCloseGuards.append(std::move(guard));
}

// Guards run in the order they were added. The first that returns true stops the rest and blocks
// the close; with no guards, nothing blocks.
bool TFrmMain::CloseGuarded()
{
    for (const auto& guard : std::as_const(FCloseGuards))
        if (guard())
            return true;
    return false;
}

void TFrmMain::FilesDropped(const QStringList& files)
{
    QList<QPair<QString, int>> list;
    for (const QString& file : files)
        list.append({file, -1});
    FDocumentsService->OpenFiles(list);
    // After opening, the window is activated and raised above other windows.
    QApplication::setActiveWindow(this);
    raise();
}

void TFrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag carrying URLs is accepted on entry; dropEvent later keeps only the local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    // A drop made only of non-local URLs is left unaccepted.
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    FilesDropped(files);
}

void TFrmMain::SetStatusText(const QString& text, bool highlight, bool keep)
{
    FStatus->SetStatusText(text, highlight, keep);
}

QString TFrmMain::StatusText() const
{
    return FStatus->GeneralText();
}

void TFrmMain::ShowProgress(bool show, const QString& caption, bool marquee, int maximum)
{
    FStatus->ShowProgressPanel(show, caption, marquee, maximum);
}

void TFrmMain::UpdateProgress(int position)
{
    FStatus->UpdateProgressPanel(position);
}

void TFrmMain::HighlightTempWord(const QString& word)
{
    // Does nothing when there is no find controller or no current search.
    if (TFindController* find = TFindController::Of(this))
        if (TFrameSearch* search = find->CurrentSearch())
            search->DoHighlightTempWord(word);
}

void TFrmMain::ClearSearchHighlight()
{
    if (TFindController* find = TFindController::Of(this))
        if (TFrameSearch* search = find->CurrentSearch())
            search->DoClearSearchHighlight();
}

void TFrmMain::CmdExitExecute()
{
    // The guards are checked here and again in WMClose, through closeEvent.
    if (CloseGuarded())
        return;
    close();
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // FClosed lets a close that was already approved pass without asking again. quit is queued, so
    // this close event finishes first.
    if (FClosed || WMClose()) {
        FClosed = true;
        event->accept();
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    } else {
        event->ignore();
    }
}

// Each step can veto the close, in this order: the project, then the guards, then the workspace,
// then the closing of the documents.
bool TFrmMain::WMClose()
{
    if (!ProjectCloseQuery())
        return false;
    QApplication::processEvents();
    if (CloseGuarded())
        return false;

    // The documents to restore next time are written (or the user is asked) while they are open.
    if (TWorkspaceFeature* workspace = TWorkspaceFeature::Of(this); workspace && !workspace->ShutdownQuery())
        return false;

    // FExiting stays set only when every document closed; a cancelled close puts it back to false.
    FExiting = true;
    if (!CloseAllDocuments(nullptr, false)) {
        FExiting = false;
        return false;
    }

    SetStatusText(QStringLiteral("Saving settings..."));
    SaveSessionState();
    // The recovery folder is removed only after every document was closed and the session state
    // saved.
    RemoveRecoveryFolder();
    QApplication::processEvents();
    return true;
}

bool TFrmMain::StatusBarShown() const
{
    // The window may be hidden already (closing) or in full screen: the user's choice is what counts.
    return FFullScreen ? FFullScreenState.StatusBar : !statusBar()->isHidden();
}

void TFrmMain::SaveSessionState()
{
    // The status bar's visibility is taken from the user's choice, so full screen or an already
    // hidden window does not record it as off.
    FMainState.StatusBarVisible = StatusBarShown();
    SaveOptionsEssential(FSettingsFileName, FAppOptions, FEditorOptions, FFileBrowserOptions, FMainState);
    SaveWindowPosition();
    SaveDockLayout();
    SaveClipboardHistory();
}

void TFrmMain::CommitDataRequest(QSessionManager& manager)
{
    // A failed commit cancels the session shutdown; otherwise, when the session allowed
    // interaction, interaction is released.
    if (!CommitSession(manager.allowsInteraction()))
        manager.cancel();
    else if (manager.allowsInteraction())
        manager.release();
}

bool TFrmMain::CommitSession(bool mayAsk)
{
    // What the next start needs comes first, while every document is still open.
    if (TWorkspaceFeature* workspace = TWorkspaceFeature::Of(this); workspace && FAppOptions.ReloadLastWorkspaceAtStartUp)
        workspace->SaveWorkSpace(workspace->AutomaticWorkspacePath(), true);
    SaveSessionState();
    bool modified = false;
    // The scan stops at the first modified document; with none, or when the program may not ask,
    // the commit succeeds without closing anything.
    for (int i = 0; i < FrameCount() && !modified; ++i)
        modified = FrameAt(i)->Editor()->Modified();
    // Unsaved documents are asked about when the session lets the program ask; without that
    // they stay as they are, for the recovery copies.
    if (!modified || !mayAsk)
        return true;
    return CloseAllDocuments(nullptr, false);
}

QString TFrmMain::RecoveryFolder() const
{
    const TRecoveryFeature* recovery = TRecoveryFeature::Of(this);
    return recovery ? recovery->Folder() : QString();
}

void TFrmMain::RemoveRecoveryFolder()
{
    if (TRecoveryFeature* recovery = TRecoveryFeature::Of(this))
        recovery->RemoveFolder();
}

void TFrmMain::RecoverySave()
{
    if (TRecoveryFeature* recovery = TRecoveryFeature::Of(this))
        recovery->SaveNow();
}

QString TFrmMain::DockLayoutFile() const
{
    // The data folder path must end with a separator, because the file name is appended directly.
    return FFolders.DataFolder + QStringLiteral("dock.xml");
}

bool TFrmMain::LoadDockLayout()
{
    return FDocks->LoadLayout(DockLayoutFile());
}

void TFrmMain::SaveDockLayout()
{
    FDocks->SaveLayout(DockLayoutFile());
}

void TFrmMain::ResetWindowLayout(bool ask)
{
    if (ask) {
        TTaskDialogInfo spec;
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("Are you sure you want to restore the default window layout?");
        spec.Footer = QStringLiteral("This action cannot be undone");
        spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
        spec.CancelButton = tbNo;
        if (TDialogService::Ask(spec, this).Button != tbYes)
            return;
        // Every window but the main one forgets its place.
        TMemIniFile settings(FSettingsFileName);
        // Example: with sections FrmMain, FrmGoTo and General, only FrmGoTo is erased.
        for (const QString& section : settings.ReadSections())
            if (section.startsWith(QLatin1String("Frm")) && section != SecFrmMain)
                settings.EraseSection(section);
        // The Find in Files window width lives outside a Frm section, so it is deleted separately.
        settings.DeleteKey(QStringLiteral("FindInFiles"), QStringLiteral("WindowWidth"));
        settings.UpdateFile();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen nothing is resized, though any settings erased above stay erased.
    if (!screen)
        return;
    // A maximized or full-screen window is restored first, so the new size and position take
    // effect.
    if (isMaximized() || isFullScreen())
        showNormal();
    const QRect avail = screen->availableGeometry();
    // Example: an available area of 1920 by 1040 gives a centred 1770 by 890 window; areas below
    // 550 by 450 get the minimum of 400 by 300.
    const QSize size(std::max(400, avail.width() - 150), std::max(300, avail.height() - 150));
    resize(size);
    move(avail.center() - QPoint(size.width() / 2, size.height() / 2));
    // The docks take their built-in layout after the window has its new size.
    FDocks->ApplyBuiltInLayout();
}

// Call points of subsystems that are not part of this window yet: each does nothing here.
bool TFrmMain::ProjectCloseQuery() { return true; }
void TFrmMain::SaveClipboardHistory() {}
void TFrmMain::LoadClipboardHistory() {}
void TFrmMain::WMCheckVersion() {}
