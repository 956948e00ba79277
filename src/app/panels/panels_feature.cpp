/*
 * Puts the bookmarks panel and the open-documents panel into the main window's docks and wires
 * them to the documents service, the command table and the Favorites menu. The constructor creates
 * both panels, docks them, routes their caption signals to the dock titles, and subscribes to
 * document activation, saving and closing. FrameCreated then connects each new frame to both
 * panels, keyed by the frame's handle. The bookmark list command reads the current editor's
 * bookmark lines and moves the caret to the chosen one, asking through ChooseFromList or through a
 * responder set by tests. Other code finds the feature again by its object name as a direct child
 * of the host window.
 */
#include "app/panels/panels_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/panels/frm_bookmarks.h"
#include "app/panels/frm_edit_favorites.h"
#include "app/panels/frm_workspace.h"
#include "app/ui/task_dialog.h"
#include "core/panels/browser_favorites.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A function-local static, so the responder exists before its first use; while it holds an empty
// function, the real dialog is shown.
std::function<int(const QString&, const QStringList&)>& ListResponder()
{
    static std::function<int(const QString&, const QStringList&)> responder;
    return responder;
}

// A list to choose one entry from; the entry's index, or -1.
int ChooseFromList(const QString& caption, const QIcon& icon, const QStringList& entries, QWidget* parent)
{
    // PrepareToShow runs before the responder check, so it runs whether a test or a person
    // answers.
    TDialogService::PrepareToShow();
    if (ListResponder())
        return ListResponder()(caption, entries);
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setWindowIcon(icon);
    auto* list = new QListWidget(&dialog);
    list->addItems(entries);
    // With no entries the current row stays -1, so accepting the dialog still returns -1.
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating an item (double-click or Enter) accepts the dialog at once, as OK does.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    dialog.resize(480, 320);
    // Cancel or closing the window gives -1. The dialog is on the stack, so it and its children
    // are gone when this returns.
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

} // namespace

// Passing an empty function brings the real dialog back.
void SetBookmarkListResponder(std::function<int(const QString&, const QStringList&)> responder)
{
    ListResponder() = std::move(responder);
}

// The feature is parented to the host window, which is what lets Of find it. Both panels are
// created here and then handed to the dock host.
TPanelsFeature::TPanelsFeature(TMainHost& host)
    : QObject(host.HostWindow()), FHost(host), FBookmarks(new TFrmBookmarks(host)), FWorkspace(new TFrmWorkspace(host))
{
    setObjectName(QStringLiteral("PanelsFeature"));
    TDockHost* docks = host.Docks();
    FBookmarksDock = docks->AddPanel(dpBookmarks, FBookmarks);
    FWorkspaceDock = docks->AddPanel(dpWorkspace, FWorkspace);
    connect(FBookmarks, &TFrmBookmarks::CaptionChanged, FBookmarksDock, &QDockWidget::setWindowTitle);
    connect(FWorkspace, &TFrmWorkspace::CaptionChanged, FWorkspaceDock, &QDockWidget::setWindowTitle);

    // The open-documents list is kept only while its panel is open; showing it rebuilds it.
    connect(FWorkspaceDock->toggleViewAction(), &QAction::toggled, FWorkspace, &TFrmWorkspace::SetActive);
    // The toggled connection fires only on later changes, so the dock's current checked state is
    // pushed once by hand.
    FWorkspace->SetActive(FWorkspaceDock->toggleViewAction()->isChecked());
    // The sort mode is written only while the panel is open: told when the window closes, since
    // its remembered state is read after the features are made.
    host.AddCloseGuard([this] {
        // The guard returns false, so it never holds the close back. It only records whether the
        // open-documents dock is showing.
        FHost.MainState().WorkspacePanelVisible = FWorkspaceDock->toggleViewAction()->isChecked();
        return false;
    });
    // Each time the dock host reports the workspace panel shown, the list is rebuilt at once
    // rather than through RefreshSoon.
    connect(docks, &TDockHost::PanelShown, this, [this](TDockPanel panel) {
        if (panel == dpWorkspace)
            FWorkspace->RefreshTree();
    });
    // Every sort change made in the panel is written into the application options, which are saved
    // with them.
    connect(FWorkspace, &TFrmWorkspace::SortModeChanged, this, [this](int mode) {
        FHost.AppOptionsForUpdate().LastWorkSpaceSortMode = mode;
    });
    // The options are read later in the start; the sort mode is wanted now.
    FWorkspace->SetSortIndex(TMemIniFile(host.SettingsFileName()).ReadInteger(QStringLiteral("General"),
                                                                              QStringLiteral("LastWorkSpaceSortMode"), 0));

    TDocumentsService* documents = host.DocumentsService();
    connect(documents, &TDocumentsService::FrameCreated, this, &TPanelsFeature::FrameCreated);
    // Activation moves the bold row in the open-documents list. Saving can change a name or the
    // modified mark, so the frame's row is updated.
    connect(documents, &TDocumentsService::FrameActivated, this, [this](TFrmEditor* frame) {
        FWorkspace->FocusFileInTree(frame);
        // Rows of the current document are drawn apart from the others.
        FBookmarks->RefreshSoon();
    });
    connect(documents, &TDocumentsService::FrameSaved, this, [this](TFrmEditor* frame) {
        FWorkspace->FrameChanged(frame);
        FBookmarks->RefreshSoon();
    });
    // After all documents close, the bookmarks are refreshed at once, while the open-documents
    // list waits for its timer.
    connect(documents, &TDocumentsService::AllClosed, this, [this] {
        FWorkspace->RefreshSoon();
        FBookmarks->Refresh();
    });

    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdListBookmarks", [this] { CmdListBookmarksExecute(); });
    commands->SetHandler("CmdOrganizeFavorites", [this] { CmdOrganizeFavoritesExecute(); });
    // Menus are looked up by name and may be absent; then nothing is connected. Both menus are
    // refilled on every aboutToShow, so they follow the current settings and bookmarks.
    if (QMenu* favorites = commands->Menu(u"MenuFavorites"))
        connect(favorites, &QMenu::aboutToShow, this, [this, favorites] { RefreshFavoritesMenu(favorites); });
    if (QMenu* list = commands->Menu(u"CmdToggleBookmarkList"))
        connect(list, &QMenu::aboutToShow, FBookmarks, [this, list] { FBookmarks->FillDropDown(list); });
    // The bookmark list is filled once here, before any document event arrives.
    FBookmarks->Refresh();
}

// A null window gives null. Only a direct child with the name set in the constructor is found.
TPanelsFeature* TPanelsFeature::Of(const QObject* window)
{
    return window ? window->findChild<TPanelsFeature*>(QStringLiteral("PanelsFeature"), Qt::FindDirectChildrenOnly) : nullptr;
}

void TPanelsFeature::FrameCreated(TFrmEditor* frame)
{
    // The handle is captured by value because the closures outlive their use of the frame pointer.
    // The destroyed handler in particular works only with the handle.
    const qint64 handle = frame->Handle();
    // Only set and unset events refresh the bookmark list; all other bookmark events are ignored
    // here.
    connect(frame, &TFrmEditor::BookmarkChanged, this, [this](TFrmEditor*, TBookmarkEvent event) {
        if (event == tbmBookMarkSet || event == tbmBookMarkUnset)
            FBookmarks->RefreshSoon();
    });
    // Edits move bookmarks to other paragraphs and change their texts; a reload puts them back.
    connect(frame->Editor(), &TEditorControl::Changed, this, [this, handle] {
        // An edit refreshes the bookmarks only when the list holds a row from this document. An
        // edit in a document without listed bookmarks costs one scan of the rows and nothing more.
        for (const TBookData& row : FBookmarks->Rows())
            if (row.ChildHandle == handle) {
                FBookmarks->RefreshSoon();
                return;
            }
    });
    connect(frame, &TFrmEditor::FrameChanged, FWorkspace, &TFrmWorkspace::FrameChanged);
    // When the frame is destroyed, the bookmarks panel is given its handle and refreshed, and the
    // frame's open-documents row is removed at once.
    connect(frame, &QObject::destroyed, this, [this, handle] {
        FBookmarks->ClearBookWindow(handle);
        FBookmarks->RefreshSoon();
        FWorkspace->RemoveFrame(handle);
    });
    // A new frame schedules a full rebuild of the open-documents list; no row is inserted
    // directly.
    FWorkspace->RefreshSoon();
}

void TPanelsFeature::CmdListBookmarksExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    TEditorControl* editor = frame->Editor();
    const QList<int> lines = editor->LineMarks(lmBookmark);
    // With no current document the command does nothing. With no bookmark lines it only shows a
    // message.
    if (lines.isEmpty()) {
        TDialogService::ShowMessage(tiInformation, QStringLiteral("There are no bookmarks set for this document"),
                                    QString(), FHost.HostWindow());
        return;
    }
    QStringList entries;
    for (int line : lines)
        entries << QStringLiteral("%1 (%2)").arg(editor->Paragraph(line).trimmed()).arg(line + 1);
    const QIcon icon = FHost.Commands()->Action(u"CmdToggleBookmark")->icon();
    const int chosen = ChooseFromList(QStringLiteral("Find Bookmarks"), icon, entries, FHost.HostWindow());
    // The dialog waits for an answer, so the document may have closed meanwhile. The host is asked
    // again by handle, and the command stops unless the same frame is still there, just as it does
    // for an index out of range.
    if (chosen < 0 || chosen >= lines.size() || FHost.FrameByHandle(frame->Handle()) != frame)
        return;
    // The current position is recorded as a navigation location before the caret moves.
    frame->AddNavigationLocation();
    // The line is clamped to the last paragraph in case the text got shorter while the dialog was
    // open. A bookmark at index 40 in a 30-paragraph text lands on 29.
    editor->SetCaret(std::min(lines[chosen], editor->ParagraphCount() - 1), 0);
    editor->ScrollCaretIntoView();
    editor->setFocus(Qt::OtherFocusReason);
}

void TPanelsFeature::CmdOrganizeFavoritesExecute()
{
    TFrmEditFavorites::Execute(FHost, FHost.HostWindow());
}

void TPanelsFeature::RefreshFavoritesMenu(QMenu* menu)
{
    // Only actions tagged with the favoriteFile property are removed, so the menu's fixed items
    // survive every rebuild.
    for (QAction* a : menu->actions())
        if (a->property("favoriteFile").isValid())
            delete a;
    const QStringList files = ReadFavoriteFiles(TMemIniFile(FHost.SettingsFileName()));
    for (int i = 0; i < std::min<int>(FavoritesMenuMax, int(files.size())); ++i) {
        const QString file = files[i];
        // Captions are numbered from 1 with an accelerator, use native separators, and have '&'
        // doubled so it shows literally. "C:/A&B" as the first file gives "&1 C:\A&&B" on Windows.
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(file).replace(u'&', QStringLiteral("&&"))));
        item->setProperty("favoriteFile", file);
        item->setToolTip(file);
        // The file path is captured by value, so each item opens its own file even after the list
        // in settings changes.
        connect(item, &QAction::triggered, this, [this, file] { FHost.LoadFile(file, false); });
    }
}
