/*
 * Runs the project panel: it holds the open project's tree, the project file name (whose emptiness
 * means no project is open) and the modified flag, and shows the tree with a toolbar and two
 * context menus. The commands that replace or close the project first ask CanCloseProject. They
 * then change FTree or FProjectFile and call UpdateProjectStatus, which rebuilds the view and,
 * through UpdateModFlag, the root's trailing '*', the panel caption and the host's controls. File
 * additions, removals and drops mark the project modified the same way. Reading and writing go
 * through ReadProjectFile and WriteProjectFile, and every load or save under a name emits
 * ProjectFileUsed.
 */
#include "app/panels/frm_project.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/panels/frm_organize_proj.h"
#include "app/panels/project_tree_view.h"
#include "app/ui/task_dialog.h"
#include "core/projects/project_file.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

TFrmProject::TFrmProject(TMainHost& host, QWidget* parent)
    : QWidget(parent), FHost(host), FToolBar(new QToolBar(this)), FView(new TProjectTreeView(this)),
      FRootMenu(new QMenu(this)), FFileMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("FrmProject"));
    FView->setObjectName(QStringLiteral("ProjTree"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(FView);
    setFocusProxy(FView);
    FToolBar->setIconSize(QSize(16, 16));
    TMainCommands* commands = host.Commands();
    // Actions are looked up in the host's command list by name. A name with no action is skipped,
    // so only registered commands appear.
    for (const char16_t* name : {u"CmdNewProject", u"CmdOpenProject", u"CmdSaveProject", u"CmdOrganizeProject", u"CmdCloseProject"})
        if (QAction* action = commands->Action(QStringView(name)))
            FToolBar->addAction(action);

    for (const char16_t* name : {u"CmdNewProject", u"CmdOpenProject", u"CmdSaveProject", u"CmdSaveProjectAs"})
        if (QAction* action = commands->Action(QStringView(name)))
            FRootMenu->addAction(action);
    FRootMenu->addSeparator();
    QAction* addCurrent = FRootMenu->addAction(QStringLiteral("Add C&urrent File"), this, &TFrmProject::AddCurrentFile);
    FRootMenu->addAction(QStringLiteral("&Add File(s)..."), this, &TFrmProject::AddFilesDialog);
    FRootMenu->addSeparator();
    for (const char16_t* name : {u"CmdOrganizeProject", u"CmdCloseProject"})
        if (QAction* action = commands->Action(QStringView(name)))
            FRootMenu->addAction(action);
    // Add Current File is re-enabled each time the root menu opens, and only when the current
    // editor's document exists on disk.
    connect(FRootMenu, &QMenu::aboutToShow, this, [this, addCurrent] {
        const TFrmEditor* frame = FHost.CurrentFrame();
        addCurrent->setEnabled(frame && frame->FileExists());
    });

    QAction* open = FFileMenu->addAction(QStringLiteral("&Open"), this, &TFrmProject::OpenSelected);
    // Open is shown bold as the item that activating a row (double-click or Enter) also performs.
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    FFileMenu->addAction(QStringLiteral("Open &With..."), this, [this] {
        // Open With needs a file node (not a folder) and a handler given through SetOpenWith.
        // Without either, it does nothing.
        if (const TProjectNode* node = FView->CurrentNode(); node && !node->Folder && FOpenWith)
            FOpenWith(node->Path);
    });
    FFileMenu->addAction(QStringLiteral("&Remove From Project"), this, &TFrmProject::RemoveSelected);

    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FView, &QWidget::customContextMenuRequested, this, &TFrmProject::ShowContextMenu);
    connect(FView, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
    // A drop changes FTree first. Only an accepted move refills the view, reselects the node and
    // marks the project modified.
    connect(FView, &TProjectTreeView::NodeDropped, this, [this](TProjectNode* node, TProjectNode* target) {
        if (FTree.Move(node, target)) {
            FView->Fill(FTree);
            FView->SelectNode(node);
            SetProjectMod(true);
        }
    });
    FView->installEventFilter(this);
}

bool TFrmProject::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the tree hands focus back to the current editor. The key is consumed even when
    // there is no editor.
    if (watched == FView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            if (TFrmEditor* frame = FHost.CurrentFrame())
                frame->Editor()->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TFrmProject::IsProjectFile(const QString& fileName)
{
    return ::IsProjectFile(fileName);
}

QString TFrmProject::ProjectFilter() const
{
    return QStringLiteral("Quillory Project Files (*.tpf)");
}

void TFrmProject::CleanProjTree()
{
    // An empty root name plus a cleared view is the state shown while no project is open.
    FTree.Reset(QString());
    FView->Clear();
}

void TFrmProject::UpdateProjectStatus()
{
    if (!IsOpen()) {
        CleanProjTree();
    } else {
        // The root is renamed after the project file on every update, which also drops any '*'.
        // UpdateModFlag below adds the mark back when the project is modified.
        FTree.Root()->Text = QFileInfo(FProjectFile).fileName();
        FView->Fill(FTree);
    }
    UpdateModFlag();
}

void TFrmProject::UpdateModFlag()
{
    if (IsOpen()) {
        QString& text = FTree.Root()->Text;
        // The '*' is added or removed only when it is not already right, so repeated calls never
        // stack marks. For example, 'a.tpf' becomes 'a.tpf*' once, and goes back to 'a.tpf' after
        // a save.
        if (FProjectMod && !text.endsWith(QLatin1Char('*')))
            text += QLatin1Char('*');
        else if (!FProjectMod && text.endsWith(QLatin1Char('*')))
            text.chop(1);
        // Only the root item is refreshed, not the whole tree.
        FView->UpdateItem(FTree.Root());
        Q_EMIT CaptionChanged(QStringLiteral("Project - ") + text);
    } else {
        Q_EMIT CaptionChanged(QStringLiteral("Project"));
    }
    // The host's controls are updated on every call, whether a project is open or not.
    FHost.UpdateControls();
}

void TFrmProject::SetProjectMod(bool modified)
{
    FProjectMod = modified;
    UpdateModFlag();
}

bool TFrmProject::LoadProject(const QString& fileName)
{
    const TProjectRead read = ReadProjectFile(fileName);
    // A file that is not a project, or that yields no records at all, is refused before anything
    // changes. The message shows the read error only when the file was recognised as a project.
    if (!read.IsProject || read.Records.isEmpty()) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Couldn't load project from file ") + QDir::toNativeSeparators(fileName),
                                    read.IsProject ? read.Error : QStringLiteral("It is not a valid Quillory Project File"),
                                    FHost.HostWindow());
        return false;
    }
    QString warning;
    // From here the load is committed. Records read before any damage are used, and any warning
    // from rebuilding the tree is collected for the message below.
    FTree.FromRecords(read.Records, &warning);
    FProjectFile = QFileInfo(fileName).absoluteFilePath();
    FProjectMod = false;
    FView->Clear();
    UpdateProjectStatus();
    // The root is selected and expanded so that the project's top level shows at once.
    FView->SelectNode(FTree.Root());
    FView->ItemOf(FTree.Root())->setExpanded(true);
    Q_EMIT ProjectFileUsed(FProjectFile);
    QStringList problems;
    // Problems are reported only after the project is open, and as a warning rather than an error,
    // since the load itself went through.
    if (!read.Error.isEmpty())
        problems << read.Error + QStringLiteral("; the items before the damage were read.");
    if (!warning.isEmpty())
        problems << warning;
    if (!problems.isEmpty())
        TDialogService::ShowMessage(tiWarning, QStringLiteral("The project file is damaged"), problems.join(QLatin1Char('\n')),
                                    FHost.HostWindow());
    return true;
}

bool TFrmProject::SaveProject(const QString& fileName)
{
    QString error;
    // When the write fails, the modified flag is left as it was, so closing still asks to save.
    if (!WriteProjectFile(fileName, FTree.ToRecords(), &error)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Project could not be written! "),
                                    error + QStringLiteral("\nThe file on disk was left as it was."), FHost.HostWindow());
        return false;
    }
    // Only a successful save clears the flag and announces the file name.
    SetProjectMod(false);
    Q_EMIT ProjectFileUsed(fileName);
    return true;
}

bool TFrmProject::CanCloseProject()
{
    // With no project open or no changes, there is nothing to lose.
    if (!IsOpen() || !FProjectMod)
        return true;
    TTaskDialogInfo spec;
    spec.Icon = tiQuestion;
    spec.MainText = QStringLiteral("The current project has changed. Do you want to save it now?");
    spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}, {tbCancel, QStringLiteral("&Cancel"), {}}};
    spec.CancelButton = tbCancel;
    // Cancel, Escape (mapped to the cancel button) or any other answer keeps the project open.
    switch (TDialogService::Ask(spec, FHost.HostWindow()).Button) {
    case tbYes:
        // A project that could not be saved stays open: closing would lose it.
        return SaveProject(FProjectFile);
    case tbNo:
        return true;
    default:
        return false;
    }
}

void TFrmProject::NewProject()
{
    if (!CanCloseProject())
        return;
    TFileDialogInfo info;
    info.Title = QStringLiteral("New Project");
    info.Save = true;
    info.Filters = {ProjectFilter()};
    info.DefaultSuffix = QStringLiteral("tpf");
    info.FileName = QStringLiteral("New Project.tpf");
    const TFileDialogResult answer = TDialogService::AskFile(info, FHost.HostWindow());
    if (!answer.Accepted || answer.Files.isEmpty())
        return;
    // The current project is dropped only after the user has chosen a file name, so cancelling the
    // dialog keeps it.
    FTree.Reset(QString());
    FProjectFile = QFileInfo(answer.Files.first()).absoluteFilePath();
    FProjectMod = false;
    FView->Clear();
    UpdateProjectStatus();
    // The new, empty project is written at once. If that fails, it stays open and marked modified,
    // so closing it will ask to save.
    if (!SaveProject(FProjectFile))
        SetProjectMod(true);
}

void TFrmProject::OpenProject()
{
    if (!CanCloseProject())
        return;
    TFileDialogInfo info;
    info.Title = QStringLiteral("Open Project");
    info.Filters = {ProjectFilter(), QStringLiteral("All Files (*.*)")};
    // The file dialog starts in the open project's folder when there is one.
    if (IsOpen())
        info.Folder = QFileInfo(FProjectFile).absolutePath();
    const TFileDialogResult answer = TDialogService::AskFile(info, FHost.HostWindow());
    if (answer.Accepted && !answer.Files.isEmpty())
        LoadProject(answer.Files.first());
}

void TFrmProject::CloseProject()
{
    if (!CanCloseProject())
        return;
    // Clearing the file name is what makes IsOpen false. UpdateProjectStatus then empties the tree
    // and the view.
    FProjectFile.clear();
    FProjectMod = false;
    UpdateProjectStatus();
}

void TFrmProject::SaveProjectAs()
{
    if (!IsOpen())
        return;
    TFileDialogInfo info;
    info.Title = QStringLiteral("Save Project");
    info.Save = true;
    info.Filters = {ProjectFilter()};
    info.DefaultSuffix = QStringLiteral("tpf");
    info.FileName = FProjectFile;
    const TFileDialogResult answer = TDialogService::AskFile(info, FHost.HostWindow());
    if (!answer.Accepted || answer.Files.isEmpty())
        return;
    FProjectFile = QFileInfo(answer.Files.first()).absoluteFilePath();
    // The root and FProjectFile take the new name before the write. Both keep it even if
    // SaveProject fails, in which case the project stays marked modified.
    FTree.Root()->Text = QFileInfo(FProjectFile).fileName();
    UpdateModFlag();
    SaveProject(FProjectFile);
}

void TFrmProject::OrganizeProject()
{
    if (!IsOpen())
        return;
    QList<TProjectRecord> records;
    if (!TFrmOrganizeProj::Execute(FTree, FHost.HostWindow(), &records))
        return;
    // The dialog worked on a copy, and its records replace the whole tree. The project is marked
    // modified without checking whether anything actually changed.
    FTree.FromRecords(records);
    FProjectMod = true;
    FView->Clear();
    UpdateProjectStatus();
}

TProjectNode* TFrmProject::AddFile(TProjectNode* parent, const QString& text, const QString& path)
{
    // The path length is checked before the tree is touched, so a path too long for a project
    // block never enters it.
    if (!FitsProjectBlock(path)) {
        TDialogService::ShowMessage(tiWarning, QStringLiteral("The project cannot hold this file"),
                                    QStringLiteral("Its path is longer than %1 characters:\n%2").arg(ProjectBlockChars).arg(path),
                                    FHost.HostWindow());
        return nullptr;
    }
    TProjectNode* node = FTree.AddFile(parent, text, path);
    // When the tree adds nothing, the project is not marked modified and the selection stays as it
    // was.
    if (!node)
        return nullptr;
    FProjectMod = true;
    // Each added file rebuilds the whole view, so adding many files refills once per file.
    UpdateProjectStatus();
    FView->SelectNode(node);
    return node;
}

TProjectNode* TFrmProject::AddExternalFile(const QString& fileName)
{
    if (!IsOpen())
        return nullptr;
    const QFileInfo info(fileName);
    // The target folder comes from the current node, and the stored path is made absolute.
    return AddFile(FTree.TargetFolder(FView->CurrentNode()), info.fileName(), info.absoluteFilePath());
}

void TFrmProject::AddCurrentFile()
{
    if (const TFrmEditor* frame = FHost.CurrentFrame(); frame && frame->FileExists())
        AddExternalFile(frame->State().Document);
}

void TFrmProject::AddFilesDialog()
{
    TFileDialogInfo info;
    info.Title = QStringLiteral("Add Files");
    info.MultiSelect = true;
    info.Filters = {QStringLiteral("All Files (*.*)")};
    const TFileDialogResult answer = TDialogService::AskFile(info, FHost.HostWindow());
    if (!answer.Accepted)
        return;
    // Files are added one at a time. Each over-long path gets its own message, and the others are
    // still added.
    for (const QString& file : answer.Files)
        AddExternalFile(file);
}

void TFrmProject::OpenSelected()
{
    // Folders are skipped. LoadFile is called before the ||, so every selected file is loaded even
    // after one has already opened. Focus moves to the editor only if at least one file loaded.
    bool opened = false;
    for (const TProjectNode* node : FView->SelectedNodes())
        if (!node->Folder)
            opened = FHost.LoadFile(node->Path, false) || opened;
    if (opened)
        if (TFrmEditor* frame = FHost.CurrentFrame())
            frame->Editor()->setFocus(Qt::OtherFocusReason);
}

void TFrmProject::RemoveSelected()
{
    QList<TProjectNode*> nodes = FView->SelectedNodes();
    // The root (the node without a parent) is dropped from the selection, so this panel never
    // removes the whole project.
    nodes.removeIf([](const TProjectNode* n) { return !n->Parent; });
    if (nodes.isEmpty()
        || !AskProjectQuestion(QStringLiteral(" Are you sure you want to remove the selected item(s) from the current project?"), FHost.HostWindow()))
        return;
    FTree.RemoveAll(nodes);
    FProjectMod = true;
    UpdateProjectStatus();
}

int TFrmProject::SelectedIndex() const
{
    const TProjectNode* node = FView->CurrentNode();
    // Returns -1 when nothing is current. Otherwise it returns the node's index in FTree, which
    // SelectIndex turns back into a node.
    return node ? FTree.IndexOf(node) : -1;
}

void TFrmProject::SelectIndex(int index)
{
    // When NodeAt gives no node, the selection is left unchanged.
    if (const TProjectNode* node = FTree.NodeAt(index))
        FView->SelectNode(node);
}

void TFrmProject::ShowContextMenu(const QPoint& pos)
{
    QTreeWidgetItem* item = FView->itemAt(pos);
    const TProjectNode* node = FView->NodeOf(item);
    if (!node)
        return;
    // A right-click on an unselected item makes that item the only selection, so menu commands act
    // on it. A right-click inside the selection keeps the whole selection.
    if (!item->isSelected()) {
        FView->clearSelection();
        FView->setCurrentItem(item);
    }
    // The root gets the project menu, a file gets the file menu, and a folder gets no menu.
    if (!node->Parent)
        FRootMenu->popup(FView->viewport()->mapToGlobal(pos));
    else if (!node->Folder)
        FFileMenu->popup(FView->viewport()->mapToGlobal(pos));
}
