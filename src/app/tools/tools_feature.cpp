/*
 * Runs the user's external tools and drives the output panel that other features also write to.
 * SetTools parses the tool definitions from the options into FTools and builds one menu action per
 * tool into FToolActions; the two lists always share indexes. A click passes through ToolClick to
 * RunTool, which gathers placeholder values from the current document, asks the user where the
 * tool says so, and either starts the program detached or hands it to the TToolRunner. The
 * runner's lines go straight to the panel, and its Terminated signal comes back through
 * RunTerminated, which frees that run's temporary files and enables the tools again.
 */
#include "app/tools/tools_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/file_change_feature.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/language/syntax_feature.h"
#include "app/platform/shell_open.h"
#include "app/texttools/expression_feature.h"
#include "app/tools/frm_ask_parameters.h"
#include "app/tools/frm_configure_tools.h"
#include "app/tools/frm_open_with.h"
#include "app/tools/frm_output.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"
#include "core/settings/settings_codecs.h"
#include "core/tools/output_lines.h"
#include "core/tools/tool_parameters.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>

namespace {

const QString SecOpenWith = QStringLiteral("OpenWith");
const QString SecTools = QStringLiteral("Tools");
// Ids of the three buttons of the save question in AskSaveFirst; btCancel is also the dialog's
// cancel button.
enum { btSave = 100, btDontSave, btCancel };

} // namespace

TToolsFeature::TToolsFeature(TMainHost& host)
    : QObject(host.HostWindow()), FHost(host), FOutput(new TFrmOutput), FRunner(new TToolRunner(this))
{
    // Of looks the feature up under this exact name among the host window's direct children, so
    // the two must match.
    setObjectName(QStringLiteral("ToolsFeature"));
    host.Docks()->AddPanel(dpOutput, FOutput);
    FOutput->ApplyOptions(host.AppOptions(), host.EditorOptions());
    connect(FOutput, &TFrmOutput::ShowRequested, this, [this](bool focus) { FHost.Docks()->ShowPanel(dpOutput, focus); });
    connect(FOutput, &TFrmOutput::NumberActivated, this, &TToolsFeature::JumpToLine);
    connect(FOutput, &TFrmOutput::EscapePressed, this, &TToolsFeature::OutputEscape);
    connect(FOutput, &TFrmOutput::TransferRequested, this, &TToolsFeature::TransferToNewDocument);

    // Output lines go from the runner to the panel without passing through this feature.
    connect(FRunner, &TToolRunner::NewOutput, FOutput, &TFrmOutput::AddUtf8Lines);
    connect(FRunner, &TToolRunner::Terminated, this, &TToolsFeature::RunTerminated);

    // Texts of other features for the output window.
    if (TExpressionFeature* expression = TExpressionFeature::Of(host.HostWindow()))
        connect(expression, &TExpressionFeature::OutputLine, this, [this](const QString& text) {
            FOutput->AddLine(text);
            FOutput->ShowOutput(false);
        });
    if (TFileChangeFeature* fileChange = TFileChangeFeature::Of(host.HostWindow()))
        connect(fileChange, &TFileChangeFeature::OutputLine, FOutput, &TFrmOutput::AddLine);

    TDocumentsService* documents = host.DocumentsService();
    // With no current frame the syntax name is empty, and HideShowTools applies that empty name to
    // every tool.
    auto followCurrent = [this] {
        TFrmEditor* frame = FHost.CurrentFrame();
        HideShowTools(frame ? frame->State().SyntaxName : QString());
    };
    connect(documents, &TDocumentsService::FrameActivated, this, followCurrent);
    connect(documents, &TDocumentsService::AllClosed, this, followCurrent);
    // The syntax feature applies the new syntax on the same signal: look once it has.
    connect(documents, &TDocumentsService::FrameTypeChanged, this,
            [this, followCurrent] { QMetaObject::invokeMethod(this, followCurrent, Qt::QueuedConnection); });

    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdOpenWith", [this] { CmdOpenWithExecute(); });
    commands->SetHandler("CmdCancelToolOutput", [this] { CancelToolOutput(); });

    // The tools list's editor, until the Preferences dialog holds it as a page: the last item
    // before the tools.
    if (QMenu* tools = commands->Menu(u"MenuTools")) {
        FConfigureAction = new QAction(QStringLiteral("E&xternal Tools..."), tools);
        FConfigureAction->setObjectName(QStringLiteral("ActConfigureTools"));
        connect(FConfigureAction, &QAction::triggered, this, &TToolsFeature::CmdConfigureToolsExecute);
        // The last item named ToolsSeparator wins; when none exists separator stays null and
        // insertAction appends the item at the end of the menu.
        QAction* separator = nullptr;
        for (QAction* action : tools->actions())
            if (action->objectName() == QLatin1String("ToolsSeparator"))
                separator = action;
        tools->insertAction(separator, FConfigureAction);
    }
    // Builds the tool items now, so the menu holds them before any options change.
    SetTools();
}

TToolsFeature::~TToolsFeature() = default;

TToolsFeature* TToolsFeature::Of(const QObject* window)
{
    // Only direct children are searched, which holds here because the constructor parents the
    // feature to the host window.
    return window ? window->findChild<TToolsFeature*>(QStringLiteral("ToolsFeature"), Qt::FindDirectChildrenOnly) : nullptr;
}

TOutputService* TToolsFeature::OutputService() const
{
    return FOutput;
}

void TToolsFeature::ApplyOptions()
{
    FOutput->ApplyOptions(FHost.AppOptions(), FHost.EditorOptions());
    SetTools();
}

// Resolves a tool's application to a file to run: empty for blank text, a lookup on the system's
// program path for a bare name such as "make", otherwise the given path, which must exist and not
// be a folder. Being executable is not checked here.
QString TToolsFeature::ProgramPath(const QString& application) const
{
    if (application.trimmed().isEmpty())
        return QString();
    // A bare name is looked up where the system looks for programs.
    if (!application.contains(QLatin1Char('/')) && !QFileInfo(application).isAbsolute())
        return QStandardPaths::findExecutable(application);
    const QFileInfo info(QDir::fromNativeSeparators(application));
    return info.exists() && !info.isDir() ? info.absoluteFilePath() : QString();
}

// Rebuilds the tool items from scratch. Old actions are removed from the menu and deleted first,
// so no stale index remains in a lambda connected to ToolClick.
void TToolsFeature::SetTools()
{
    QMenu* menu = FHost.Commands()->Menu(u"MenuTools");
    for (QAction* action : std::as_const(FToolActions)) {
        if (menu)
            menu->removeAction(action);
        delete action;
    }
    FToolActions.clear();
    FTools.clear();
    // Each entry is parsed in list order; action i below always belongs to FTools[i].
    for (const QString& entry : FHost.AppOptions().Tools)
        FTools.append(ParseToolDefinition(entry));
    for (int i = 0; i < FTools.size(); ++i) {
        const TToolDefinition& tool = FTools.at(i);
        auto* action = new QAction(menu ? static_cast<QObject*>(menu) : this);
        action->setObjectName(QStringLiteral("Tool%1").arg(i));
        const QString program = ProgramPath(tool.Application);
        // A tool whose program is not found keeps its item but gets no shortcut and no triggered
        // handler, and stays disabled.
        if (program.isEmpty()) {
            action->setText(tool.Title + QStringLiteral(" (Tool not found)"));
            action->setEnabled(false);
        } else {
            action->setText(tool.Title);
            // Key_unknown means the shortcut text gave no key, so the item gets no shortcut.
            const QKeyCombination key = ShortcutToKey(tool.Shortcut);
            if (key.key() != Qt::Key_unknown)
                action->setShortcut(QKeySequence(key));
            connect(action, &QAction::triggered, this, [this, i] { ToolClick(i); });
        }
        // The program's own icon where the desktop's icon theme has one under its name, else the
        // generic tool image.
        const QString iconName = QFileInfo(program).completeBaseName();
        action->setIcon(!program.isEmpty() && !iconName.isEmpty() && QIcon::hasThemeIcon(iconName)
                            ? QIcon::fromTheme(iconName)
                            : QIcon::fromTheme(QStringLiteral("applications-utilities")));
        action->setToolTip(action->text());
        action->setStatusTip(QStringLiteral(" Launch tool in ") + tool.Application);
        // SetToolsEnabled reads this flag, so a tool that was not found never becomes enabled.
        action->setProperty("ToolFound", !program.isEmpty());
        if (menu)
            menu->addAction(action);
        FToolActions.append(action);
    }
    TFrmEditor* frame = FHost.CurrentFrame();
    HideShowTools(frame ? frame->State().SyntaxName : QString());
    // Keeps the items disabled when the menu is rebuilt while a captured run goes on.
    SetToolsEnabled(!FRunner->Active());
}

void TToolsFeature::HideShowTools(const QString& syntaxName)
{
    // Remembers the syntax whose tools are shown; visibility is set per index, relying on
    // FToolActions and FTools having the same length.
    FSyntaxShown = syntaxName;
    for (int i = 0; i < FToolActions.size(); ++i)
        FToolActions.at(i)->setVisible(ToolVisibleForSyntax(FTools.at(i), syntaxName));
}

void TToolsFeature::SetToolsEnabled(bool enabled)
{
    for (QAction* action : std::as_const(FToolActions))
        action->setEnabled(enabled && action->property("ToolFound").toBool());
}

void TToolsFeature::ToolClick(int index)
{
    // Guards against an index from before the last rebuild.
    if (index < 0 || index >= FTools.size())
        return;
    // A hidden tool's shortcut does nothing, nor does a tool while another captured run goes on
    // (its items are disabled then).
    if (!FToolActions.at(index)->isVisible() || !FToolActions.at(index)->isEnabled())
        return;
    RunTool(FTools.at(index));
}

// Returns true when the user chose Don't Save, or whenever the answer is neither Cancel nor Save.
// With Save the result is whether saving succeeded, so a failed save also stops the caller.
bool TToolsFeature::AskSaveFirst(TFrmEditor* frame, const QString& mainText, const QString& content, const char* key)
{
    TTaskDialogInfo spec;
    spec.Title = QStringLiteral("Save File");
    spec.Icon = tiQuestion;
    spec.MainText = mainText;
    spec.Content = content;
    spec.Buttons = {{btSave, QStringLiteral("&Save"), {}},
                    {btDontSave, QStringLiteral("&Don't Save"), {}},
                    {btCancel, QStringLiteral("&Cancel"), {}}};
    spec.CancelButton = btCancel;
    spec.CheckBoxText = QStringLiteral("Don't show this message again (Always save)");
    spec.DontShowKey = QString::fromLatin1(key);
    const TTaskDialogResult answer = TDialogService::Ask(spec, FHost.HostWindow());
    if (answer.Button == btCancel)
        return false;
    if (answer.Button == btSave)
        return FHost.DocumentsService()->SaveFrame(frame);
    return true;
}

// Steps run in order: confirmation, the save question, gathering values, the temporary file, the
// password, substitution, the {Ask} edit, then the launch. Any cancel or failure returns false
// before a program starts.
bool TToolsFeature::RunTool(const TToolDefinition& tool)
{
    const QString title = ToolTitleWithoutAccessKey(tool.Title);
    QWidget* window = FHost.HostWindow();
    if (tool.Confirm) {
        TTaskDialogInfo spec;
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("Are you sure you want to execute the tool \"%1\"?").arg(title);
        spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
        if (TDialogService::Ask(spec, window).Button != tbYes)
            return false;
    }
    TFrmEditor* frame = FHost.CurrentFrame();
    if (frame && tool.AskSave && frame->Editor()->Modified()
        && !AskSaveFirst(frame, QStringLiteral("Do you want to save the document?"),
                         QStringLiteral("The tool \"%1\" requires that the current document is saved").arg(title),
                         "ConfirmToolSave"))
        return false;

    // This is only a notice in the output window: the run goes on without the document's values.
    if (UsesDocumentPlaceholder(tool.Parameters) && FHost.FrameCount() == 0) {
        FOutput->AddLine(QStringLiteral("No active document was found to send to the selected tool"));
        FOutput->ShowOutput(false);
    }

    TPlaceholderValues values;
    std::vector<std::unique_ptr<QTemporaryFile>> files;
    if (frame) {
        TEditorControl* editor = frame->Editor();
        // File values are set only for a document saved on disk. For "/home/u/a.txt": Path
        // "/home/u/", SingleFileName "a.txt", SingleFileNameNoExtension "a".
        if (frame->FileExists()) {
            const QFileInfo info(frame->State().Document);
            values.FileName = info.absoluteFilePath();
            values.Path = info.absolutePath() + QLatin1Char('/');
            values.SingleFileName = info.fileName();
            values.SingleFileNameNoExtension = info.completeBaseName();
        }
        values.WordAtCaret = editor->CurrentWord();
        const QString selection = editor->SelectedText();
        values.Selection = selection;
        // Set to an empty string, not left unset, when no temporary file is made below.
        values.SelectionFile = QString();
        // A file is made only when the selection is non-empty and the parameters use that
        // placeholder. It keeps the document's suffix, so "x.cpp" gives a name like TMPxxxxxx.cpp.
        if (!selection.isEmpty() && UsesPlaceholder(tool.Parameters, "{Selection as temporary file}")) {
            QString suffix = QFileInfo(frame->State().Document).suffix();
            if (!suffix.isEmpty())
                suffix.prepend(QLatin1Char('.'));
            auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/TMPXXXXXX") + suffix);
            // On failure the file is destroyed on return along with its unique_ptr, and no program
            // starts.
            if (!file->open() || file->write(EncodeToolInput(selection, tool.Encoding)) < 0 || !file->flush()) {
                TDialogService::ShowMessage(tiError, QStringLiteral("Could not write the selection to a temporary file"),
                                            file->errorString(), window);
                return false;
            }
            // Closed so the tool can read the finished contents; the object stays in files so the
            // file outlives this function.
            file->close();
            values.SelectionFile = file->fileName();
            files.push_back(std::move(file));
        }
    }
    if (UsesPlaceholder(tool.Parameters, "{AskPassword}")) {
        TTaskDialogInfo spec;
        spec.Title = QStringLiteral("Enter password");
        spec.MainText = QStringLiteral("Enter password");
        spec.Input = true;
        spec.InputMasked = true;
        spec.Buttons = {{tbOK, QStringLiteral("&OK"), {}}, {tbCancel, QStringLiteral("&Cancel"), {}}};
        const TTaskDialogResult answer = TDialogService::Ask(spec, window);
        // A cancelled dialog or an empty password stops the run.
        if (answer.Button != tbOK || answer.Text.isEmpty())
            return false;
        values.AskPassword = answer.Text;
    }
    QStringList arguments = SubstituteToolArguments(SplitToolTemplate(tool.Parameters), values);
    // The user edits the substituted line. That text is split again and substituted a second time
    // with only the password value; every other value is absent in that pass.
    if (UsesPlaceholder(tool.Parameters, "{Ask}")) {
        TAskParametersInfo info;
        info.Title = title;
        info.Parameters = JoinToolArguments(arguments);
        info.Application = tool.Application;
        info.FileName = values.FileName.value_or(QString());
        info.SingleFileName = values.SingleFileName.value_or(QString());
        info.Path = values.Path.value_or(QString());
        info.Selection = values.Selection.value_or(QString());
        info.WordAtCaret = values.WordAtCaret.value_or(QString());
        QString edited = info.Parameters;
        if (!TFrmAskParameters::Ask(info, edited, window))
            return false;
        TPlaceholderValues passwordOnly;
        passwordOnly.Ask = std::nullopt;
        passwordOnly.AskPassword = values.AskPassword;
        arguments = SubstituteToolArguments(SplitToolTemplate(edited), passwordOnly);
    }

    const QString program = ProgramPath(tool.Application);
    // Without capture: a file that is executable starts detached in its own folder, any other
    // resolved file is opened through the desktop, and an unresolved program counts as not
    // started.
    if (!tool.CaptureOutput) {
        const QFileInfo info(program);
        bool started = false;
        if (info.isExecutable() && info.isFile())
            started = QProcess::startDetached(program, arguments, info.absolutePath());
        else if (!program.isEmpty())
            started = ShellOpenLocalFile(program);
        if (!started) {
            TDialogService::ShowMessage(tiError, QStringLiteral("The tool \"%1\" could not be started").arg(title),
                                        TToolRunner::CommandLineText(tool.Application, arguments), window);
            return false;
        }
        // The temporary files move to FDetachedFiles, because the detached program may read them
        // after this returns.
        for (auto& file : files)
            FDetachedFiles.push_back(std::move(file));
        return true;
    }

    // One captured run at a time: a run still going ends here, before this one's lines begin.
    FRunner->Stop();
    FOutput->DoClear();
    FOutput->AddLines({QStringLiteral("Executing ") + title + QStringLiteral("..."), QString()});
    FOutput->ShowOutput(false);
    // The tools stay disabled until RunTerminated enables them.
    SetToolsEnabled(false);
    // An empty workingDir makes the runner reuse the previous run's folder. This happens for a
    // document folder when the document is unsaved, and for a custom folder that is blank or not a
    // folder.
    QString workingDir;
    if (tool.InitialFolder == QLatin1String(ToolPathFolder))
        workingDir = QFileInfo(program).absolutePath();
    else if (tool.InitialFolder == QLatin1String(DocumentPathFolder)) {
        if (frame && frame->FileExists())
            workingDir = QFileInfo(frame->State().Document).absolutePath();
    } else if (!tool.InitialFolder.trimmed().isEmpty() && QFileInfo(tool.InitialFolder.trimmed()).isDir()) {
        workingDir = tool.InitialFolder.trimmed();
    }
    // Held for the whole run and released in RunTerminated.
    FRunFiles = std::move(files);
    FHost.Commands()->SetModeVisible(miCancelToolOutput, true);
    if (QAction* cancel = FHost.Commands()->Action(u"CmdCancelToolOutput")) {
        cancel->setCheckable(true);
        cancel->setChecked(true);
    }
    // When the program was not resolved, the raw application is started, so the runner's failure
    // message names what the user wrote.
    FRunner->Start(program.isEmpty() ? tool.Application : program, arguments, workingDir, tool.Encoding);
    return true;
}

// Runs once per captured run, for every way it ends. It enables the tools, frees the run's
// temporary files, prints the closing line and shows the panel.
void TToolsFeature::RunTerminated(TToolRunEnd end, int exitCode, const QString& error)
{
    Q_UNUSED(exitCode);
    SetToolsEnabled(true);
    FRunFiles.clear();
    switch (end) {
    case reFailedToStart:
        FOutput->AddLines({error});
        break;
    case reCanceled:
        FOutput->AddLines({QString(), QStringLiteral("Process Canceled.")});
        break;
    case reCrashed:
        FOutput->AddLines({QString(), QStringLiteral("Process ended abnormally.")});
        break;
    case reDone:
        FOutput->AddLines({QString(), QStringLiteral("Process Done.")});
        break;
    }
    FOutput->ShowOutput(false);
    // Queued, and skipped if a run is active by then: RunTool's Stop ends the old run and starts
    // the next one before the event loop runs this, and the cancel command must stay shown for the
    // new run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FRunner->Active())
                return;
            FHost.Commands()->SetModeVisible(miCancelToolOutput, false);
            if (QAction* cancel = FHost.Commands()->Action(u"CmdCancelToolOutput"))
                cancel->setChecked(false);
        },
        Qt::QueuedConnection);
    // Raised after the closing line is in the panel, as the header promises.
    Q_EMIT RunFinished(end);
}

void TToolsFeature::CancelToolOutput()
{
    FRunner->Cancel();
}

// Escape in the panel cancels a run in progress; with no run it returns focus to the current
// editor.
void TToolsFeature::OutputEscape()
{
    if (FRunner->Active()) {
        CancelToolOutput();
        return;
    }
    if (TFrmEditor* frame = FHost.CurrentFrame())
        frame->Editor()->setFocus();
}

// Accepts n up to one past the last paragraph and clamps it to the last one. With 10 paragraphs, n
// = 11 moves to index 9, while n = 12 does nothing. SetCaret takes a zero-based paragraph.
void TToolsFeature::JumpToLine(int n)
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame || n < 1)
        return;
    TEditorControl* editor = frame->Editor();
    const int count = editor->ParagraphCount();
    if (n > count + 1)
        return;
    editor->SetCaret(std::min(n, count) - 1, 0);
    editor->ScrollCaretIntoView();
    FHost.ActivateFrame(frame);
    editor->setFocus();
    FHost.SetStatusText(QStringLiteral("Jumped to line ") + QString::number(n), false, true);
}

// Lists the captured run's files first, then the files kept for detached runs.
QStringList TToolsFeature::TemporaryFiles() const
{
    QStringList names;
    for (const auto& file : FRunFiles)
        names << file->fileName();
    for (const auto& file : FDetachedFiles)
        names << file->fileName();
    return names;
}

void TToolsFeature::TransferToNewDocument(const QString& text)
{
    TFrmEditor* frame = FHost.CreateFrame(true);
    if (!frame)
        return;
    FHost.ActivateFrame(frame);
    frame->Editor()->SetText(text);
}

// Open With needs a document saved on disk; a modified one is offered for saving first, and
// cancelling stops the command.
void TToolsFeature::CmdOpenWithExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    QWidget* window = FHost.HostWindow();
    if (!frame->FileExists()) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Document not saved"),
                                    QStringLiteral("'Open With' requires that the current document is saved on disk"), window);
        return;
    }
    if (frame->Editor()->Modified()
        && !AskSaveFirst(frame, QStringLiteral("Save the document?"),
                         QStringLiteral("'Open With' requires that the current document is saved on disk."),
                         "ConfirmOpenWithSave"))
        return;
    OpenFileWith(frame->State().Document);
}

void TToolsFeature::OpenFileWith(const QString& fileName)
{
    QWidget* window = FHost.HostWindow();
    // With this option set, the file opens in the desktop's default program and no chooser is
    // shown.
    if (FHost.AppOptions().UseWindowsOpenWithDialog) {
        // The desktop's own choice of program stands in for the system's chooser.
        ShellOpenLocalFile(fileName);
        return;
    }
    TMemIniFile settings(FHost.SettingsFileName());
    // The program list is written back even when the user chose nothing, so edits made in the
    // chooser are kept.
    QList<TOpenWithProgram> programs = ParseOpenWithList(ReadListSection(settings, SecOpenWith));
    const int chosen = TFrmOpenWith::Choose(QFileInfo(fileName).fileName(), programs, window);
    settings.EraseSection(SecOpenWith);
    WriteListSection(settings, SecOpenWith, FormatOpenWithList(programs));
    settings.UpdateFile();
    // A negative or out-of-range choice means no program starts.
    if (chosen < 0 || chosen >= programs.size())
        return;
    const QString program = ProgramPath(programs.at(chosen).Path);
    // The file's path is the only argument, and the program starts in the file's folder.
    if (program.isEmpty() || !QProcess::startDetached(program, {fileName}, QFileInfo(fileName).absolutePath()))
        TDialogService::ShowMessage(tiError, QStringLiteral("The program could not be started"), programs.at(chosen).Path,
                                    window);
}

// Collects each syntax name from the .sdf files in every syntax folder. Only the first SyntaxName=
// line within the first 40 lines counts, and a name seen again in a later folder is dropped.
QStringList TToolsFeature::SyntaxNames() const
{
    QStringList names;
    const TSyntaxFeature* syntax = TSyntaxFeature::Of(FHost.HostWindow());
    if (!syntax)
        return names;
    for (const QString& folder : syntax->SyntaxFolders()) {
        for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.sdf")}, QDir::Files)) {
            QFile file(info.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // The name is among the first lines of a definition.
            for (int line = 0; line < 40 && !file.atEnd(); ++line) {
                const QString text = QString::fromUtf8(file.readLine(4096)).trimmed();
                if (text.startsWith(QLatin1String("SyntaxName="))) {
                    // 11 is the length of "SyntaxName=".
                    const QString name = text.mid(11).trimmed();
                    if (!name.isEmpty() && !names.contains(name))
                        names << name;
                    break;
                }
            }
        }
    }
    // Sorted for the tools editor without regard to case.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The dialog edits a copy of FTools. On acceptance the formatted entries replace both the options
// and the Tools section of the settings file, and the menu is rebuilt from the options.
void TToolsFeature::CmdConfigureToolsExecute()
{
    TFrmConfigureTools dialog(FTools, SyntaxNames(), FHost.HostWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QStringList entries;
    for (const TToolDefinition& tool : dialog.Tools())
        entries << FormatToolDefinition(tool);
    FHost.AppOptionsForUpdate().Tools = entries;
    TMemIniFile settings(FHost.SettingsFileName());
    settings.EraseSection(SecTools);
    WriteListSection(settings, SecTools, entries);
    settings.UpdateFile();
    SetTools();
}
