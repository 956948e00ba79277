/*
 * Edits a private copy of a project tree in a modal dialog, and hands the edited records back only
 * when the user presses OK. The constructor rebuilds FTree from the source's records. Each button
 * runs one public method, which changes FTree and then rebuilds the whole view with Refill, so the
 * view mirrors the tree rather than being patched item by item. Folder imports walk the disk on a
 * QThread while a local event loop keeps the progress window responsive. A static responder, when
 * set, replaces exec() so that a caller can drive the dialog without a user.
 */
#include "app/panels/frm_organize_proj.h"

#include "app/panels/project_tree_view.h"
#include "app/ui/task_dialog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>

namespace {

// One function-local responder is shared by every dialog. It stays empty until SetResponder gives
// one, and while it is empty Execute falls back to exec().
TFrmOrganizeProj::TResponder& Responder()
{
    static TFrmOrganizeProj::TResponder responder;
    return responder;
}

} // namespace

TFrmOrganizeProj::TFrmOrganizeProj(const TProjectTree& source, QWidget* parent) : QDialog(parent), FView(new TProjectTreeView(this))
{
    setObjectName(QStringLiteral("FrmOrganizeProj"));
    setWindowTitle(QStringLiteral("Organize Project"));
    // Round-tripping through records gives FTree nodes of its own. Renames and moves here
    // therefore leave the source tree unchanged until OK.
    FTree.FromRecords(source.ToRecords());
    FView->SetFolderNamesEditable(true);
    FView->Fill(FTree);
    // A drop is applied to FTree first. Only when Move accepts it is the view rebuilt and the
    // moved node reselected, so a rejected drop leaves both as they were.
    connect(FView, &TProjectTreeView::NodeDropped, this, [this](TProjectNode* node, TProjectNode* target) {
        if (FTree.Move(node, target)) {
            Refill();
            FView->SelectNode(node);
        }
    });
    // A rename writes straight into the node. The view already shows the edited text, so no refill
    // follows.
    connect(FView, &TProjectTreeView::NodeRenamed, this, [this](TProjectNode* node, const QString& text) { node->Text = text; });

    auto* buttons = new QVBoxLayout;
    // Builds one button in the side column. autoDefault is off so that Enter presses only the
    // button explicitly made default (OK), not whichever button has focus.
    const auto button = [this, buttons](const QString& caption, const QString& hint, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button(QStringLiteral("&Add Files..."), QStringLiteral("Add an individual or a set of files"), [this] {
        TFileDialogInfo info;
        info.Title = QStringLiteral("Add Files");
        info.MultiSelect = true;
        info.Filters = {QStringLiteral("All Files (*.*)")};
        const TFileDialogResult answer = TDialogService::AskFile(info, this);
        if (answer.Accepted)
            AddFiles(answer.Files);
    });
    button(QStringLiteral("Add f&older..."), QStringLiteral("Add a virtual folder to the project"), [this] {
        QString name = QStringLiteral("New Folder");
        if (TDialogService::InputQuery(QStringLiteral("Add Folder"), QStringLiteral("Folder Name:"), name, this))
            AddFolder(name);
    });
    button(QStringLiteral("I&mport folder..."), QStringLiteral("Import all files from a folder"), [this] {
        TFileDialogInfo info;
        info.Title = QStringLiteral("Select a folder to add to the project");
        info.Directory = true;
        const TFileDialogResult answer = TDialogService::AskFile(info, this);
        // A directory dialog can still return an empty list. Only its first entry is imported.
        if (answer.Accepted && !answer.Files.isEmpty())
            ImportFolder(answer.Files.first());
    });
    button(QStringLiteral("&Remove"), QStringLiteral("Remove selected item"), [this] { RemoveSelected(); });
    button(QStringLiteral("Remove &invalid"), QStringLiteral("Remove invalid files (no longer on disk)"), [this] { RemoveInvalid(); });
    button(QStringLiteral("&Sort selected"), QString(), [this] { SortSelected(); });
    // The stretch pushes OK and Cancel to the bottom of the column.
    buttons->addStretch();
    QPushButton* ok = button(QStringLiteral("&OK"), QString(), [this] { accept(); });
    ok->setDefault(true);
    button(QStringLiteral("&Cancel"), QString(), [this] { reject(); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FView, 1);
    layout->addLayout(buttons);
    resize(560, 420);
}

void TFrmOrganizeProj::Refill()
{
    FView->Fill(FTree);
}

void TFrmOrganizeProj::ShowChildren(const TProjectNode* folder)
{
    if (QTreeWidgetItem* item = FView->ItemOf(folder))
        item->setExpanded(true);
}

void TFrmOrganizeProj::AddFiles(const QStringList& files)
{
    // New files go under the folder that TargetFolder picks from the current node, and the file
    // name becomes the node's text.
    TProjectNode* target = FTree.TargetFolder(FView->CurrentNode());
    QStringList tooLong;
    for (const QString& file : files) {
        const QFileInfo info(file);
        // Paths too long for a project block are collected instead of added, so one long path does
        // not stop the rest. For example, with three files of which one is too long, two are added
        // and the third is named in the warning.
        if (!FitsProjectBlock(info.absoluteFilePath()))
            tooLong << info.absoluteFilePath();
        else
            FTree.AddFile(target, info.fileName(), info.absoluteFilePath());
    }
    // Sorting, refilling and expanding happen once after the loop, not once per file.
    TProjectTree::SortChildren(target);
    Refill();
    ShowChildren(target);
    if (!tooLong.isEmpty())
        TDialogService::ShowMessage(tiWarning, QStringLiteral("The project cannot hold these files"),
                                    QStringLiteral("Their paths are longer than %1 characters:\n%2").arg(ProjectBlockChars).arg(tooLong.join(QLatin1Char('\n'))),
                                    this);
}

void TFrmOrganizeProj::AddFolder(const QString& name)
{
    // An empty name, such as when the user cleared the input, adds nothing.
    if (name.isEmpty())
        return;
    TProjectNode* folder = FTree.AddFolder(FTree.TargetFolder(FView->CurrentNode()), name);
    Refill();
    FView->SelectNode(folder);
}

void TFrmOrganizeProj::ImportFolder(const QString& folder)
{
    TProjectNode* target = FTree.TargetFolder(FView->CurrentNode());
    // cancel, imported and the progress dialog live on this stack frame, and the worker reaches
    // them by reference. That holds only because this method waits for the thread to end before
    // returning.
    std::atomic_bool cancel{false};
    std::unique_ptr<TProjectNode> imported;
    QProgressDialog progress(QStringLiteral("Importing files..."), QStringLiteral("Cancel"), 0, 0, this);
    progress.setWindowTitle(QStringLiteral("Organize Project"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    // The progress callback runs on the worker thread, so it posts a queued call to the GUI
    // thread. The QPointer lets that call skip the label update if the dialog is gone by the time
    // it runs.
    QPointer<QProgressDialog> shown(&progress);
    QThread* worker = QThread::create([&] {
        imported = ::ImportFolder(folder, &cancel, [shown](int files) {
            QMetaObject::invokeMethod(
                shown.data(), [shown, files] {
                    if (shown)
                        shown->setLabelText(QStringLiteral("Importing files... %1").arg(files));
                },
                Qt::QueuedConnection);
        });
    });
    // A local event loop, rather than waiting on the thread, keeps the GUI thread handling events.
    // That lets the progress window paint, lets the queued label updates arrive and lets Cancel be
    // clicked. The loop quits when the thread finishes.
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    // Cancel only sets the atomic flag. The walk then stops, and whatever it found so far is still
    // attached below.
    connect(&progress, &QProgressDialog::canceled, this, [&cancel] { cancel = true; });
    worker->start();
    loop.exec();
    // finished has already fired, so this wait only ensures the thread has fully ended before it
    // is deleted.
    worker->wait();
    delete worker;
    // reset hides the progress window before any warning box is shown.
    progress.reset();

    QStringList tooLong;
    // Paths too long for a project are pruned from the imported subtree before it joins FTree, and
    // their names are collected for the warning.
    RemoveUnfitPaths(imported.get(), &tooLong);
    FTree.AttachChildren(target, std::move(imported));
    TProjectTree::SortChildren(target);
    Refill();
    ShowChildren(target);
    // The title counts every dropped path, but the message lists only the first 20 of them.
    if (!tooLong.isEmpty())
        TDialogService::ShowMessage(tiWarning, QStringLiteral("%1 files were not added").arg(tooLong.size()),
                                    QStringLiteral("A project cannot hold a path longer than %1 characters:\n%2")
                                        .arg(ProjectBlockChars)
                                        .arg(tooLong.mid(0, 20).join(QLatin1Char('\n'))),
                                    this);
}

void TFrmOrganizeProj::RemoveSelected()
{
    QList<TProjectNode*> nodes = FView->SelectedNodes();
    if (nodes.isEmpty())
        return;
    // When the root is in the selection, the whole tree is emptied with Reset, keeping the root's
    // current name, instead of removing nodes one by one.
    if (nodes.contains(FTree.Root())) {
        if (!AskProjectQuestion(QStringLiteral(" Are you sure you want to delete the all files in this project?"), this))
            return;
        FTree.Reset(FTree.Root()->Text);
        FView->Clear();
        Refill();
        return;
    }
    if (!AskProjectQuestion(QStringLiteral(" Are you sure you want to delete the selected item(s)?"), this))
        return;
    FTree.RemoveAll(nodes);
    Refill();
}

void TFrmOrganizeProj::RemoveInvalid()
{
    // A node is kept only if the predicate finds its path on disk. The tree itself walks the nodes
    // and applies the predicate.
    FTree.RemoveInvalid([](const QString& path) { return QFileInfo::exists(path); });
    Refill();
}

void TFrmOrganizeProj::SortSelected()
{
    TProjectNode* node = FView->CurrentNode();
    // Both a current node and a non-empty selection are required, so a current item left behind
    // after the selection was cleared is not sorted.
    if (!node || FView->SelectedNodes().isEmpty()) {
        TDialogService::ShowMessage(tiWarning, QStringLiteral("Please select the root item or a folder"), QString(), this);
        return;
    }
    TProjectTree::SortChildren(node);
    Refill();
}

bool TFrmOrganizeProj::Execute(const TProjectTree& tree, QWidget* parent, QList<TProjectRecord>* records)
{
    TDialogService::PrepareToShow();
    TFrmOrganizeProj dialog(tree, parent);
    // With a responder set, the responder acts on the fully built dialog and its return value
    // stands for OK. Otherwise the dialog runs modally.
    const bool ok = Responder() ? Responder()(dialog) : dialog.exec() == QDialog::Accepted;
    // Records are copied out only on OK, and only when the caller gave somewhere to put them. On
    // Cancel, *records is left untouched.
    if (ok && records)
        *records = dialog.Tree().ToRecords();
    return ok;
}

void TFrmOrganizeProj::SetResponder(TResponder responder)
{
    Responder() = std::move(responder);
}
