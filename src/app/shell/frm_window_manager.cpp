/*
 * Lists every open editor frame of the host as a sortable, filterable table and acts on the
 * selected rows: activate, close, copy paths and copy files to a folder. Rebuild takes a snapshot
 * of the frames into FRows. Fill turns a filtered, sorted copy of it into tree items tagged with
 * frame handles. Each action maps the selected items back to frames through those handles, because
 * the items are recreated on each Fill. Column widths and the sort state are read from the
 * settings file in the constructor and written back in the destructor.
 */
#include "app/shell/frm_window_manager.h"
#include "app/platform/safe_file.h"
#include "app/platform/shell_open.h"

#include "app/editor/editor_control.h"
#include "app/documents/document_area.h"
#include "app/documents/frm_editor.h"
#include "app/documents/documents_service.h"
#include "app/host/main_host.h"
#include "core/settings/settings.h"
#include "app/ui/help_viewer.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Settings section that holds the column widths and the sort column and direction.
const QString SecColumns = QStringLiteral("Windows_list_columns");

} // namespace

TFrmWindowManager::TFrmWindowManager(TMainHost& host, QWidget* parent) : QDialog(parent), FHost(host)
{
    setObjectName(QStringLiteral("FrmWindowManager"));
    setSizeGripEnabled(true);
    resize(760, 420);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    FFilter = new QLineEdit(this);
    FFilter->setPlaceholderText(QStringLiteral("Filter"));
    FFilter->setClearButtonEnabled(true);
    left->addWidget(FFilter);
    FList = new QTreeWidget(this);
    FList->setRootIsDecorated(false);
    // Extended selection lets the row actions and the Select rules work on several rows at once.
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setUniformRowHeights(true);
    QStringList titles;
    for (int c = 0; c < wcCount; ++c)
        titles << WindowColumnTitle(c);
    FList->setHeaderLabels(titles);
    FList->header()->setSectionsClickable(true);
    // Sorting is done by Fill through SortWindowRows, not by the tree widget; the header only
    // shows the indicator and reports clicks.
    FList->header()->setSortIndicatorShown(true);
    left->addWidget(FList, 1);
    layout->addLayout(left, 1);

    const TMemIniFile settings(host.SettingsFileName());
    // Default widths in column order. Stored widths are clamped to 16..2000 pixels, so a stored 5
    // becomes 16.
    const int defaults[wcCount] = {36, 180, 64, 70, 70, 60, 260};
    for (int c = 0; c < wcCount; ++c)
        FList->header()->resizeSection(
            c, std::clamp(settings.ReadInteger(SecColumns, QStringLiteral("Column%1").arg(c), defaults[c]), 16, 2000));
    // A stored sort column outside 0..wcCount-1 is clamped into that range.
    FSortColumn = std::clamp(settings.ReadInteger(SecColumns, QStringLiteral("LastSortColumn"), 0), 0, wcCount - 1);
    FDescending = settings.ReadBool(SecColumns, QStringLiteral("SortDirection"), false);

    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    auto* activate = new QPushButton(QStringLiteral("&Activate"), this);
    auto* close = new QPushButton(QStringLiteral("&Close Window(s)"), this);
    auto* copyPaths = new QPushButton(QStringLiteral("Copy File &Path(s)"), this);
    auto* copyTo = new QPushButton(QStringLiteral("Copy File(s) To..."), this);
    auto* select = new QPushButton(QStringLiteral("&Select"), this);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    // These four buttons are enabled only while a row is selected; OK, Select and Help always stay
    // enabled.
    FRowButtons = {activate, close, copyPaths, copyTo};
    for (QPushButton* b : {ok, activate, close, copyPaths, copyTo, select})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    FSelectMenu = new QMenu(this);
    QAction* all = FSelectMenu->addAction(QStringLiteral("&All"));
    QAction* invert = FSelectMenu->addAction(QStringLiteral("&Invert"));
    FSelectMenu->addSeparator();
    const struct
    {
        const char* Caption;
        TWindowSelect Rule;
    } rules[] = {{"&Modified", wsModified}, {"&Read only", wsReadOnly}, {"&Not loaded", wsNotLoaded}, {"&Deleted", wsDeleted}};
    for (const auto& r : rules) {
        QAction* item = FSelectMenu->addAction(QString::fromLatin1(r.Caption));
        // The rule is stored as action data. All and Invert have none, which is how
        // PrepareSelectMenu skips them.
        item->setData(int(r.Rule));
        connect(item, &QAction::triggered, this, [this, rule = r.Rule] { SelectRows(rule); });
    }
    select->setMenu(FSelectMenu);
    connect(FSelectMenu, &QMenu::aboutToShow, this, &TFrmWindowManager::PrepareSelectMenu);
    connect(all, &QAction::triggered, this, &TFrmWindowManager::SelectAll);
    connect(invert, &QAction::triggered, this, &TFrmWindowManager::InvertSelection);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(activate, &QPushButton::clicked, this, &TFrmWindowManager::ActivateSelected);
    connect(close, &QPushButton::clicked, this, &TFrmWindowManager::CloseSelected);
    connect(copyPaths, &QPushButton::clicked, this, &TFrmWindowManager::CopyPaths);
    connect(copyTo, &QPushButton::clicked, this, &TFrmWindowManager::CopyFilesTo);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("WindowOrganizer.htm")); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { ShowHelp(QStringLiteral("WindowOrganizer.htm")); });
    connect(FFilter, &QLineEdit::textChanged, this, &TFrmWindowManager::Fill);
    connect(FList, &QTreeWidget::itemSelectionChanged, this, &TFrmWindowManager::UpdateButtons);
    connect(FList, &QTreeWidget::itemDoubleClicked, this, &TFrmWindowManager::ActivateSelected);
    // Clicking the sorted column flips the direction; clicking another column starts ascending.
    connect(FList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        FDescending = column == FSortColumn ? !FDescending : false;
        FSortColumn = column;
        Fill();
    });
    // Called last, because Fill uses FFilter, FList and the sort state set above.
    Rebuild();
    FFilter->setFocus();
}

TFrmWindowManager::~TFrmWindowManager()
{
    // Widths are read back from the header, so they include any resizing done by the user;
    // UpdateFile is called after every value is written.
    TMemIniFile settings(FHost.SettingsFileName());
    for (int c = 0; c < wcCount; ++c)
        settings.WriteInteger(SecColumns, QStringLiteral("Column%1").arg(c), FList->header()->sectionSize(c));
    settings.WriteInteger(SecColumns, QStringLiteral("LastSortColumn"), FSortColumn);
    settings.WriteBool(SecColumns, QStringLiteral("SortDirection"), FDescending);
    settings.UpdateFile();
}

void TFrmWindowManager::Rebuild()
{
    FRows.clear();
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        TFrmEditor* frame = FHost.FrameAt(i);
        TWindowRow row;
        row.Handle = frame->Handle();
        row.Number = i + 1;
        // A frame counts as file-backed if its file existed, exists now, or its text is not loaded
        // yet, in which case the document path is all there is to show.
        const bool hasFile = frame->State().FileExisted || frame->FileExists() || !frame->State().LoadedText;
        const QFileInfo info(frame->State().Document);
        // Without a file, the row shows the frame's display name, no folder, and the file type as
        // its extension.
        row.Name = hasFile ? info.fileName() : frame->DisplayName();
        row.Path = hasFile ? QDir::toNativeSeparators(info.absolutePath()) : QString();
        row.Extension = hasFile ? info.suffix() : frame->State().FileType;
        row.Modified = frame->Editor()->Modified();
        // Read-only is reported only for files that exist on disk.
        row.ReadOnly = frame->FileExists() && frame->IsReadOnly();
        row.Loaded = frame->State().LoadedText;
        // Deleted marks a file-backed frame whose file is no longer found.
        row.Deleted = hasFile && !info.exists();
        // Frames whose text is not loaded report 0 lines.
        row.Lines = frame->State().LoadedText ? frame->Editor()->LineCount() : 0;
        FRows << row;
    }
    // The title counts all frames, not just the rows the filter leaves.
    setWindowTitle(QStringLiteral("Window Manager (%1)").arg(FRows.size()));
    Fill();
}

void TFrmWindowManager::Fill()
{
    // clear destroys the items, so the selection is saved by handle here and restored row by row
    // below.
    const QList<qint64> selected = SelectedHandles();
    QList<TWindowRow> rows = FilterWindowRows(FRows, FFilter->text());
    // FRows keeps host order; only this copy is filtered and sorted.
    SortWindowRows(rows, FSortColumn, FDescending);
    FList->clear();
    const bool highlight = FHost.AppOptions().HighlightReadOnlyModFiles;
    for (const TWindowRow& row : rows) {
        QStringList texts;
        for (int c = 0; c < wcCount; ++c)
            texts << WindowCellText(row, c);
        auto* item = new QTreeWidgetItem(FList, texts);
        item->setData(0, Qt::UserRole, row.Handle);
        // A negative colour means no fill; otherwise every cell of the row gets it.
        if (const int fill = WindowRowColor(row, highlight); fill >= 0)
            for (int c = 0; c < wcCount; ++c)
                item->setBackground(c, QColor::fromRgb(QRgb(fill)));
        item->setSelected(selected.contains(row.Handle));
    }
    // Set by hand because the widget's own sorting is not used.
    FList->header()->setSortIndicator(FSortColumn, FDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    UpdateButtons();
}

QList<qint64> TFrmWindowManager::SelectedHandles() const
{
    QList<qint64> out;
    // Handles come in on-screen order, so the first one is the topmost selected row in the current
    // sort.
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        if (FList->topLevelItem(i)->isSelected())
            out << FList->topLevelItem(i)->data(0, Qt::UserRole).toLongLong();
    return out;
}

void TFrmWindowManager::UpdateButtons()
{
    const bool any = !FList->selectedItems().isEmpty();
    for (QPushButton* b : std::as_const(FRowButtons))
        b->setEnabled(any);
}

void TFrmWindowManager::PrepareSelectMenu()
{
    for (QAction* item : FSelectMenu->actions()) {
        if (!item->data().isValid())
            continue;
        const auto rule = TWindowSelect(item->data().toInt());
        // A rule is enabled when any frame qualifies, checked over all frames, including rows the
        // filter hides.
        item->setEnabled(std::any_of(FRows.begin(), FRows.end(), [rule](const TWindowRow& r) { return WindowRowQualifies(r, rule); }));
    }
}

void TFrmWindowManager::SelectRows(TWindowSelect rule)
{
    // Replaces the selection with the visible rows that meet the rule; an item whose handle is no
    // longer in FRows is deselected.
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = FList->topLevelItem(i);
        const qint64 handle = item->data(0, Qt::UserRole).toLongLong();
        const auto row = std::find_if(FRows.begin(), FRows.end(), [handle](const TWindowRow& r) { return r.Handle == handle; });
        item->setSelected(row != FRows.end() && WindowRowQualifies(*row, rule));
    }
}

void TFrmWindowManager::SelectAll()
{
    FList->selectAll();
}

void TFrmWindowManager::InvertSelection()
{
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        FList->topLevelItem(i)->setSelected(!FList->topLevelItem(i)->isSelected());
}

void TFrmWindowManager::ActivateSelected()
{
    const QList<qint64> handles = SelectedHandles();
    if (handles.isEmpty())
        return;
    // Only the topmost selected frame is activated; if it has gone, the dialog still closes.
    if (TFrmEditor* frame = FHost.FrameByHandle(handles.first()))
        FHost.ActivateFrame(frame);
    accept();
}

void TFrmWindowManager::CloseSelected()
{
    const QList<qint64> handles = SelectedHandles();
    if (handles.isEmpty())
        return;
    QList<TFrmEditor*> frames;
    bool modified = false;
    // Handles whose frame has gone are dropped.
    for (qint64 handle : handles)
        if (TFrmEditor* frame = FHost.FrameByHandle(handle)) {
            frames << frame;
            modified = modified || frame->Editor()->Modified();
        }
    // The confirmation appears only when some selected document is modified, because such
    // documents are then closed without their own save prompt.
    if (modified) {
        const QString text = QStringLiteral("Are you sure you want to close all selected documents?")
                             + QStringLiteral("\r\n\r\n")
                             + QStringLiteral("Please note that unsaved documents will be closed without prompt");
        if (!TDialogService::Confirm(text, QString(), this))
            return;
    }
    FHost.DocumentsService()->CloseFramesUnasked(frames);
    // Closing the last frame ends the dialog; otherwise the rows are rebuilt from the frames that
    // remain.
    if (FHost.FrameCount() == 0) {
        accept();
        return;
    }
    Rebuild();
}

void TFrmWindowManager::CopyPaths()
{
    QStringList paths;
    for (qint64 handle : SelectedHandles())
        if (TFrmEditor* frame = FHost.FrameByHandle(handle))
            paths << (frame->FileExists() || !frame->State().LoadedText ? QDir::toNativeSeparators(frame->State().Document) : frame->DisplayName());
    if (!paths.isEmpty())
        QGuiApplication::clipboard()->setText(paths.join(QStringLiteral("\r\n")));
}

void TFrmWindowManager::CopyFilesTo()
{
    TFileDialogInfo ask;
    ask.Title = QStringLiteral("Select a target folder ");
    ask.Directory = true;
    const TFileDialogResult chosen = TDialogService::AskFile(ask, this);
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return;
    // The first returned entry is taken as the target folder.
    const QString folder = chosen.Files.first();
    bool anyFile = false;
    QStringList failures;
    for (qint64 handle : SelectedHandles()) {
        TFrmEditor* frame = FHost.FrameByHandle(handle);
        // Documents with no regular file on disk, such as unsaved ones, are skipped.
        if (!frame || !QFileInfo(frame->State().Document).isFile())
            continue;
        anyFile = true;
        const QString& document = frame->State().Document;
        const QString target = QDir(folder).filePath(QFileInfo(document).fileName());
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(document).absoluteFilePath())
            continue; // a file is never copied over itself
        // The old file of that name stays until its replacement is whole.
        QString error;
        if (!CopyFileSafely(document, target, &error))
            failures << QStringLiteral("%1: %2").arg(QFileInfo(document).fileName(), error);
    }
    // When no selected document had a file, nothing is reported.
    if (!anyFile)
        return;
    // Any failure shows one error listing each file with its reason, and the folder is not offered
    // for opening.
    if (!failures.isEmpty()) {
        TDialogService::ShowMessage(tiError,
                                    QStringLiteral("Some files could not be copied to \"%1\"").arg(QDir::toNativeSeparators(folder)),
                                    failures.join(QStringLiteral("\r\n")), this);
        return;
    }
    enum { fcOpen = 1, fcClose };
    TTaskDialogInfo spec;
    spec.Title = QStringLiteral("File copy");
    spec.Icon = tiInformation;
    spec.MainText = QStringLiteral("Do you want to open the target folder?");
    spec.Content = QStringLiteral("All selected files have been copied to: \r\n\"") + QDir::toNativeSeparators(folder)
                   + QLatin1Char('"');
    // Cancel maps to Close, so only the Open Folder button opens the folder.
    spec.Buttons = {{fcOpen, QStringLiteral("Open Folder"), {}}, {fcClose, QStringLiteral("Close"), {}}};
    spec.CancelButton = fcClose;
    if (TDialogService::Ask(spec, this).Button == fcOpen)
        ShellOpenFolder(folder);
}
