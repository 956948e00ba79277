/*
 * A panel that puts a toolbar over a tree view of TFileBrowserModel rooted at one folder. The
 * filter and last folder live in the host's file browser options, while the sort order, favourites
 * and visited folders live in the host's main state, reached through State(). Changing the root,
 * filter or order all go through SetBrowserRoot and Reread. These reset the model's root and then
 * re-select the previously focused path. Because the model lists each folder separately, Reselect
 * stores the path's parts, and ContinueReselect walks one level further each time the model emits
 * FolderListed. The file operations act on SelectedPaths, report through Report, then re-read.
 */
#include "app/panels/frm_file_browser.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_host.h"
#include "app/panels/browser_file_ops.h"
#include "app/panels/file_browser_model.h"
#include "app/ui/task_dialog.h"
#include "core/panels/browser_favorites.h"
#include "core/panels/path_shortening.h"
#include "core/search/find_options.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The settings section for typed filters, written by the filter button and read when the filter
// menu opens.
const QString FilterHistorySection = QStringLiteral("FileBrowserFilterHst");

// The stand-in for the desktop folder: the user's desktop when there is one, else home.
QString DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

QString DocumentsFolder()
{
    // The documents location may be empty or missing, so home is used then.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The favourite folders in a list to reorder and prune.
bool EditFolderList(QStringList& folders, QWidget* parent)
{
    // The folders are edited in a QListWidget copy and written back only when the dialog is
    // accepted; Cancel leaves them untouched.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Organize Favorites"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("<b>Favorite Folders</b><br>Add or remove your frequently visited folders"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->addItems(folders);
    list->setCurrentRow(0);
    auto* row = new QHBoxLayout;
    row->addWidget(list, 1);
    auto* side = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add..."), &dialog);
    auto* remove = new QPushButton(QStringLiteral("&Remove"), &dialog);
    auto* up = new QPushButton(QStringLiteral("Move &Up"), &dialog);
    auto* down = new QPushButton(QStringLiteral("Move &Down"), &dialog);
    for (QPushButton* b : {add, remove, up, down})
        side->addWidget(b);
    side->addStretch();
    row->addLayout(side);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Only the first chosen folder is added, with native separators, and duplicates are not
    // checked.
    QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
        TFileDialogInfo spec;
        spec.Title = QStringLiteral("Add Folder");
        spec.Directory = true;
        const TFileDialogResult chosen = TDialogService::AskFile(spec, &dialog);
        if (chosen.Accepted && !chosen.Files.isEmpty())
            list->addItem(QDir::toNativeSeparators(chosen.Files.first()));
    });
    // With no current row, currentItem is null and deleting it does nothing.
    QObject::connect(remove, &QPushButton::clicked, &dialog, [list] { delete list->currentItem(); });
    auto move = [list](int by) {
        const int r = list->currentRow();
        // Moves past either end are refused, e.g. Up on row 0 gives r + by = -1.
        if (r < 0 || r + by < 0 || r + by >= list->count())
            return;
        QListWidgetItem* item = list->takeItem(r);
        list->insertItem(r + by, item);
        list->setCurrentRow(r + by);
    };
    QObject::connect(up, &QPushButton::clicked, &dialog, [move] { move(-1); });
    QObject::connect(down, &QPushButton::clicked, &dialog, [move] { move(1); });
    dialog.resize(460, 320);
    TDialogService::PrepareToShow();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    folders.clear();
    for (int i = 0; i < list->count(); ++i)
        folders << list->item(i)->text();
    return true;
}

} // namespace

TFrmFileBrowser::TFrmFileBrowser(TMainHost& host, QWidget* parent)
    : QWidget(parent), FHost(host), FToolBar(new QToolBar(this)), FTree(new QTreeView(this)),
      FModel(new TFileBrowserModel(this)), FFavoritesMenu(new QMenu(this)), FSortMenu(new QMenu(this)),
      FFilterMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("FrmFileBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(FTree);
    FToolBar->setIconSize(QSize(16, 16));
    FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QStyle* style = QApplication::style();

    // The tooltip drops the mnemonic ampersand, so "&Go Up" shows as "Go Up".
    auto addButton = [this](const QIcon& icon, const QString& text, auto slot) {
        QAction* a = FToolBar->addAction(icon, text);
        a->setToolTip(QString(text).remove(u'&'));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addButton(QIcon::fromTheme(QStringLiteral("folder-open"), style->standardIcon(QStyle::SP_DirOpenIcon)),
              QStringLiteral("&Select Folder"), [this] { SelectFolder(); });
    addButton(QIcon::fromTheme(QStringLiteral("go-up"), style->standardIcon(QStyle::SP_FileDialogToParent)),
              QStringLiteral("&Go Up"), [this] { GoUp(); });
    auto addMenuButton = [this](const QIcon& icon, const QString& text, QMenu* menu, QToolButton::ToolButtonPopupMode mode) {
        auto* button = new QToolButton(FToolBar);
        button->setIcon(icon);
        button->setToolTip(QString(text).remove(u'&'));
        button->setMenu(menu);
        button->setPopupMode(mode);
        FToolBar->addWidget(button);
        return button;
    };
    addMenuButton(QIcon::fromTheme(QStringLiteral("bookmarks"), style->standardIcon(QStyle::SP_DirLinkIcon)),
                  QStringLiteral("Favorite Folde&rs"), FFavoritesMenu, QToolButton::InstantPopup);
    addMenuButton(QIcon::fromTheme(QStringLiteral("view-sort-ascending"), style->standardIcon(QStyle::SP_FileDialogDetailedView)),
                  QStringLiteral("&Sort"), FSortMenu, QToolButton::InstantPopup);
    // MenuButtonPopup: clicking the button asks for a filter (connected below), while its arrow
    // opens the filter history menu.
    QToolButton* filter = addMenuButton(QIcon::fromTheme(QStringLiteral("view-filter"), style->standardIcon(QStyle::SP_FileDialogContentsView)),
                                        QStringLiteral("&Filter..."), FFilterMenu, QToolButton::MenuButtonPopup);
    connect(filter, &QToolButton::clicked, this, [this] {
        QString text = Filter();
        // Cancelling changes nothing. The accepted text goes to the front of the history, capped
        // at FilterHistoryMax, which is saved before the filter is applied.
        if (!TDialogService::InputQuery(QStringLiteral("Edit Filter"), QStringLiteral("Enter the wildcard to filter files:"), text, this))
            return;
        TMemIniFile ini(FHost.SettingsFileName());
        QStringList history = ReadHistory(ini, FilterHistorySection, FilterHistoryMax);
        AddToHistory(history, text, FilterHistoryMax);
        WriteHistory(ini, FilterHistorySection, history, FilterHistoryMax);
        ini.UpdateFile();
        SetFilter(text);
    });
    addButton(QIcon::fromTheme(QStringLiteral("view-refresh"), style->standardIcon(QStyle::SP_BrowserReload)),
              QStringLiteral("Refresh"), [this] { Refresh(); });
    // Both menus are rebuilt on each opening, so they show the current favourites, visits and
    // filter.
    connect(FFavoritesMenu, &QMenu::aboutToShow, this, &TFrmFileBrowser::FillFavoritesMenu);
    connect(FFilterMenu, &QMenu::aboutToShow, this, &TFrmFileBrowser::FillFilterMenu);

    // The sort menu: the key and the direction, two groups of choices.
    auto* keys = new QActionGroup(this);
    // The index k is cast straight to TBrowserSortKey and clamped to 0..3 in Order(), so these
    // four names must stay in the key order.
    const char* keyNames[] = {"&Name", "&Size", "&Date", "&Type"};
    for (int k = 0; k < 4; ++k) {
        QAction* a = FSortMenu->addAction(QString::fromLatin1(keyNames[k]));
        a->setCheckable(true);
        a->setData(k);
        keys->addAction(a);
        // Picking a key keeps the current direction; picking a direction below keeps the key.
        connect(a, &QAction::triggered, this, [this, k] { SetOrder({TBrowserSortKey(k), Order().Descending}); });
    }
    FSortMenu->addSeparator();
    auto* directions = new QActionGroup(this);
    const char* directionNames[] = {"&Ascending", "&Descending"};
    for (int d = 0; d < 2; ++d) {
        QAction* a = FSortMenu->addAction(QString::fromLatin1(directionNames[d]));
        a->setCheckable(true);
        a->setData(d);
        directions->addAction(a);
        connect(a, &QAction::triggered, this, [this, d] { SetOrder({Order().Key, d == 1}); });
    }
    connect(FSortMenu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> items = FSortMenu->actions();
        // The menu holds the four keys, a separator and then the two directions, so keys are at
        // indices 0-3 and directions at 5 and 6. For example, Date descending checks items[2] and
        // items[6]. Adding an entry before them shifts these indices.
        items[Order().Key]->setChecked(true);
        items[5 + (Order().Descending ? 1 : 0)]->setChecked(true);
    });

    // The View command's focus goes to the list.
    setFocusProxy(FTree);
    FTree->setObjectName(QStringLiteral("FileBrowserTree"));
    FTree->setModel(FModel);
    FTree->setUniformRowHeights(true);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTree->setDragEnabled(true);
    FTree->setDragDropMode(QAbstractItemView::DragOnly);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Names keep a readable width in a narrow panel: the other columns scroll into view.
    FTree->header()->setStretchLastSection(true);
    FTree->header()->resizeSection(TFileBrowserModel::fcName, 200);
    FTree->header()->resizeSection(TFileBrowserModel::fcSize, 72);
    FTree->header()->resizeSection(TFileBrowserModel::fcDate, 120);
    // The filter below handles Escape, Enter, F2 and Delete on the tree.
    FTree->installEventFilter(this);
    connect(FTree, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // A folder opens and closes by itself on a double-click.
        if (!index.data(TFileBrowserModel::IsFolderRole).toBool())
            OpenIndex(index);
    });
    connect(FTree, &QWidget::customContextMenuRequested, this, &TFrmFileBrowser::ShowContextMenu);
    // Each folder the model finishes listing may be the level a pending re-selection waits for.
    connect(FModel, &TFileBrowserModel::FolderListed, this, &TFrmFileBrowser::ContinueReselect);
}

TFileBrowserPanelState& TFrmFileBrowser::State() const
{
    // The state is created empty on first use, so callers can always read and write it.
    std::optional<TFileBrowserPanelState>& state = FHost.MainState().FileBrowserPanel;
    if (!state)
        state.emplace();
    return *state;
}

QString TFrmFileBrowser::Filter() const
{
    const QString filter = FHost.FileBrowserOptionsForUpdate().Filter;
    // An empty stored filter reads as "*.*", but Reread hands the model the stored value as it is.
    return filter.isEmpty() ? QStringLiteral("*.*") : filter;
}

TBrowserOrder TFrmFileBrowser::Order() const
{
    // A stored key outside 0..3 is clamped, e.g. 7 becomes 3. Direction 1 means descending, and
    // any other value ascending.
    return {TBrowserSortKey(std::clamp(State().Sort, 0, 3)), State().Direction == 1};
}

QStringList TFrmFileBrowser::Favorites() const
{
    return State().Favorites;
}

QStringList TFrmFileBrowser::History() const
{
    return State().History;
}

void TFrmFileBrowser::SetFavorites(const QStringList& favorites)
{
    // Only the first FavoriteFoldersMax folders are kept.
    State().Favorites = favorites.mid(0, FavoriteFoldersMax);
}

QString TFrmFileBrowser::Caption() const
{
    const QFontMetrics metrics(font());
    // The tree's width less 30 is scaled by the logical DPI over 96, e.g. a 330-pixel tree at 144
    // DPI gives 300 * 1.5 = 450. ShortenPath measures text with the panel's font.
    const int width = qRound((FTree->width() - 30) * logicalDpiX() / 96.0);
    return ShortenPath(QDir::toNativeSeparators(FCurrentRoot), width, [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
}

void TFrmFileBrowser::SetBrowserRoot(const QString& folder)
{
    const QFileInfo info(folder);
    // An empty or non-folder path falls back to the desktop, and the root always ends in a
    // separator.
    FCurrentRoot = WithTrailingSeparator(!folder.isEmpty() && info.isDir() ? info.absoluteFilePath() : DesktopFolder());
    FHost.FileBrowserOptionsForUpdate().LastFolder = FCurrentRoot;
    AddHistoryFolder(State().History, State().Favorites, FCurrentRoot);
    Reread();
    Q_EMIT CaptionChanged(Caption(), QStringLiteral("Browsing ") + QDir::toNativeSeparators(FCurrentRoot));
}

void TFrmFileBrowser::Reread()
{
    // Any walk under way is dropped before the model gets its new root.
    FPendingParts.clear();
    FPendingBase.clear();
    FModel->SetRoot(FCurrentRoot, FHost.FileBrowserOptionsForUpdate().Filter, Order());
    if (!FPendingPath.isEmpty()) {
        // The pending path is cleared as it is taken, so a later Reread does not select it again.
        const QString path = std::exchange(FPendingPath, QString());
        Reselect(path);
    }
}

void TFrmFileBrowser::Refresh()
{
    const QModelIndex focused = FTree->currentIndex();
    // Reread, reached through SetBrowserRoot, selects this path again after the re-read.
    FPendingPath = focused.isValid() ? focused.data(TFileBrowserModel::PathRole).toString() : QString();
    SetBrowserRoot(FCurrentRoot);
}

void TFrmFileBrowser::GoUp()
{
    SetBrowserRoot(BrowserParentFolder(FCurrentRoot));
}

void TFrmFileBrowser::AddToFavorites()
{
    AddFavoriteFolder(State().Favorites, FCurrentRoot);
}

void TFrmFileBrowser::SetFilter(const QString& filter)
{
    FHost.FileBrowserOptionsForUpdate().Filter = filter;
    Refresh();
}

void TFrmFileBrowser::SetOrder(const TBrowserOrder& order)
{
    State().Sort = order.Key;
    State().Direction = order.Descending ? 1 : 0;
    Refresh();
}

void TFrmFileBrowser::Reselect(const QString& path)
{
    FPendingParts = PathPartsBelow(FCurrentRoot, path);
    FPendingBase = FCurrentRoot;
    // If the root is already listed the walk starts now; otherwise the model's FolderListed signal
    // starts it.
    if (FModel->IsListed(QModelIndex()))
        ContinueReselect(FCurrentRoot);
}

void TFrmFileBrowser::ContinueReselect(const QString& listedFolder)
{
    // Each level is read on its own; the walk goes on as the level it waits for arrives.
    if (FPendingParts.isEmpty() || WithTrailingSeparator(listedFolder) != WithTrailingSeparator(FPendingBase))
        return;
    while (!FPendingParts.isEmpty()) {
        // Parts are appended to the folder reached so far. For root "/r/" and parts "a", "b.txt",
        // it first looks up "/r/a", then "/r/a/b.txt".
        const QString path = FPendingBase + FPendingParts.takeFirst();
        const QModelIndex index = FModel->IndexOfPath(path);
        // A part not found in the model, e.g. gone or filtered out, ends the walk.
        if (!index.isValid()) {
            FPendingParts.clear();
            return;
        }
        FTree->setCurrentIndex(index);
        FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
        // The walk stops after the last part or at a file, leaving that entry current.
        if (FPendingParts.isEmpty() || !index.data(TFileBrowserModel::IsFolderRole).toBool()) {
            FPendingParts.clear();
            return;
        }
        FPendingBase = WithTrailingSeparator(path);
        FTree->expand(index);
        // An unlisted folder is fetched, and the walk resumes when FolderListed arrives for it,
        // which now matches FPendingBase.
        if (!FModel->IsListed(index)) {
            if (FModel->canFetchMore(index))
                FModel->fetchMore(index);
            return;
        }
    }
}

void TFrmFileBrowser::OpenIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Any column of the row maps to the name column, which carries the path and folder roles.
    const QModelIndex name = index.siblingAtColumn(TFileBrowserModel::fcName);
    if (name.data(TFileBrowserModel::IsFolderRole).toBool()) {
        FTree->setExpanded(name, !FTree->isExpanded(name));
        return;
    }
    const QString path = name.data(TFileBrowserModel::PathRole).toString();
    // Paths that are not regular files are ignored.
    if (!QFileInfo(path).isFile())
        return;
    // The editor gets the focus only when the host reports the file loaded.
    if (FHost.LoadFile(path, false))
        if (TFrmEditor* frame = FHost.CurrentFrame())
            frame->Editor()->setFocus(Qt::OtherFocusReason);
}

QStringList TFrmFileBrowser::SelectedPaths() const
{
    QStringList paths;
    // selectedRows gives one index per fully selected row, whatever columns are shown.
    for (const QModelIndex& index : FTree->selectionModel()->selectedRows(TFileBrowserModel::fcName))
        paths << index.data(TFileBrowserModel::PathRole).toString();
    if (paths.isEmpty() && FTree->currentIndex().isValid())
        paths << FTree->currentIndex().data(TFileBrowserModel::PathRole).toString();
    return paths;
}

void TFrmFileBrowser::Report(const TFileOpReport& report, const QString& verb)
{
    // Success goes to the status bar and failure to a message box, both with the same summary.
    if (report.Ok())
        FHost.SetStatusText(FileOpSummary(report, verb));
    else
        TDialogService::ShowMessage(tiError, QStringLiteral("The operation did not complete"), FileOpSummary(report, verb), this);
}

QString TFrmFileBrowser::ChooseFolder(const QString& title)
{
    TFileDialogInfo spec;
    spec.Title = title;
    spec.Directory = true;
    spec.Folder = FCurrentRoot;
    const TFileDialogResult chosen = TDialogService::AskFile(spec, this);
    // Empty on cancel, which the callers take as no folder chosen.
    return chosen.Accepted && !chosen.Files.isEmpty() ? chosen.Files.first() : QString();
}

void TFrmFileBrowser::RenameSelected()
{
    const QStringList paths = SelectedPaths();
    // Renaming needs exactly one entry; otherwise nothing happens.
    if (paths.size() != 1)
        return;
    QString name = QFileInfo(paths.first()).fileName();
    if (!TDialogService::InputQuery(QStringLiteral("Rename"), QStringLiteral("New name:"), name, this))
        return;
    Report(RenameEntry(paths.first(), name), QStringLiteral("renamed"));
    // The entry under its new name becomes the path to select after the re-read.
    FPendingPath = QFileInfo(paths.first()).dir().filePath(name);
    // SetBrowserRoot rather than Refresh, since Refresh would replace FPendingPath with the
    // focused entry's old path.
    SetBrowserRoot(FCurrentRoot);
}

void TFrmFileBrowser::CopySelected()
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return;
    const QString folder = ChooseFolder(QStringLiteral("Copy To Folder"));
    if (folder.isEmpty())
        return;
    Report(CopyEntries(paths, folder), QStringLiteral("copied"));
    Refresh();
}

void TFrmFileBrowser::MoveSelected()
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return;
    const QString folder = ChooseFolder(QStringLiteral("Move To Folder"));
    if (folder.isEmpty())
        return;
    Report(MoveEntries(paths, folder), QStringLiteral("moved"));
    Refresh();
}

void TFrmFileBrowser::DeleteSelected()
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return;
    // One entry is named in quotes, e.g. "a.txt"; three become "these 3 items".
    const QString what = paths.size() == 1 ? QStringLiteral("\"%1\"").arg(QFileInfo(paths.first()).fileName())
                                           : QStringLiteral("these %1 items").arg(paths.size());
    TTaskDialogInfo spec;
    spec.MainText = QStringLiteral("Move %1 to the trash?").arg(what);
    spec.Icon = tiQuestion;
    spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    spec.CancelButton = tbNo;
    if (TDialogService::Ask(spec, this).Button != tbYes)
        return;
    Report(TrashEntries(paths), QStringLiteral("deleted"));
    Refresh();
}

void TFrmFileBrowser::ShowContextMenu(const QPoint& pos)
{
    // Right-clicking empty space offers only Refresh.
    const QModelIndex index = FTree->indexAt(pos);
    QMenu menu(this);
    if (index.isValid()) {
        QAction* open = menu.addAction(QStringLiteral("&Open"), this, [this, index] { OpenIndex(index); });
        QFont bold = open->font();
        bold.setBold(true);
        open->setFont(bold);
        menu.addSeparator();
        // Enabled only for exactly one path, the same test RenameSelected makes.
        menu.addAction(QStringLiteral("Re&name..."), this, &TFrmFileBrowser::RenameSelected)->setEnabled(SelectedPaths().size() == 1);
        menu.addAction(QStringLiteral("&Copy To..."), this, &TFrmFileBrowser::CopySelected);
        menu.addAction(QStringLiteral("&Move To..."), this, &TFrmFileBrowser::MoveSelected);
        menu.addAction(QStringLiteral("&Delete"), this, &TFrmFileBrowser::DeleteSelected);
        menu.addSeparator();
    }
    menu.addAction(QStringLiteral("Refresh"), this, &TFrmFileBrowser::Refresh);
    menu.exec(FTree->viewport()->mapToGlobal(pos));
}

void TFrmFileBrowser::FillFavoritesMenu()
{
    FFavoritesMenu->clear();
    FFavoritesMenu->addAction(QStringLiteral("&Add to Favorites"), this, &TFrmFileBrowser::AddToFavorites);
    FFavoritesMenu->addAction(QStringLiteral("&Organize Favorites..."), this, &TFrmFileBrowser::OrganizeFavorites);
    FFavoritesMenu->addSeparator();
    const QFileIconProvider icons;
    const QIcon folderIcon = icons.icon(QFileIconProvider::Folder);
    // Each action captures its folder by value, so it keeps that folder after the menu is rebuilt.
    auto addFolder = [this, &folderIcon](const QString& caption, const QString& folder) {
        QAction* a = FFavoritesMenu->addAction(folderIcon, caption);
        connect(a, &QAction::triggered, this, [this, folder] { SetBrowserRoot(folder); });
    };
    addFolder(QStringLiteral("Desktop"), DesktopFolder());
    addFolder(QStringLiteral("My Documents"), DocumentsFolder());
    if (!State().Favorites.isEmpty())
        FFavoritesMenu->addSeparator();
    // Favourites and visits are shown with native separators, but the stored form is passed to
    // SetBrowserRoot.
    for (const QString& folder : State().Favorites)
        addFolder(QDir::toNativeSeparators(folder), folder);
    if (!State().History.isEmpty())
        FFavoritesMenu->addSeparator();
    for (const QString& folder : State().History)
        addFolder(QDir::toNativeSeparators(folder), folder);
}

void TFrmFileBrowser::OrganizeFavorites()
{
    QStringList folders = State().Favorites;
    // The favourites are replaced, and capped, only when the dialog is accepted.
    if (EditFolderList(folders, this))
        SetFavorites(folders);
}

void TFrmFileBrowser::FillFilterMenu()
{
    FFilterMenu->clear();
    const QString current = Filter();
    // Removing the filter stores "*.*" rather than an empty string.
    FFilterMenu->addAction(QStringLiteral("Remove Filter"), this, [this] { SetFilter(QStringLiteral("*.*")); });
    FFilterMenu->addSeparator();
    QAction* currentItem = FFilterMenu->addAction(current);
    currentItem->setCheckable(true);
    currentItem->setChecked(true);
    const QStringList history = ReadHistory(TMemIniFile(FHost.SettingsFileName()), FilterHistorySection, FilterHistoryMax);
    // The current filter appears once, checked, and history entries equal to it are skipped.
    for (const QString& entry : history)
        if (entry != current)
            FFilterMenu->addAction(entry, this, [this, entry] { SetFilter(entry); });
}

void TFrmFileBrowser::SelectFolder()
{
    const QString folder = ChooseFolder(QStringLiteral("Select a folder to set the current root of the browser"));
    if (!folder.isEmpty())
        SetBrowserRoot(folder);
}

bool TFrmFileBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // Handled keys return true, so the tree never sees them.
    if (watched == FTree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            if (TFrmEditor* frame = FHost.CurrentFrame())
                frame->Editor()->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Enter with any modifier is left to the tree.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            OpenIndex(FTree->currentIndex());
            return true;
        }
        if (key->key() == Qt::Key_F2) {
            RenameSelected();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            DeleteSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmFileBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The caption depends on the width, so it is sent again on each resize, but only once a root
    // exists.
    if (!FCurrentRoot.isEmpty())
        Q_EMIT CaptionChanged(Caption(), QStringLiteral("Browsing ") + QDir::toNativeSeparators(FCurrentRoot));
}
