/*
 * Lists every open editor frame through TWorkspaceModel, a flat list model whose rows are tag
 * records keyed by frame handle. The current frame's row is bold, and rows that begin a group get
 * a line drawn by a separator delegate. TFrmWorkspace builds the rows from the host's frames,
 * orders them with SortOpenDocuments in one of four modes, and resets the model with the result.
 * Every update is skipped while the panel is inactive, and SetActive rebuilds when it becomes
 * active again. FrameChanged and RemoveFrame patch the rows already shown and queue a full rebuild
 * on a zero-delay timer when needed. Mouse presses and keys on the list are handled in an event
 * filter rather than by the view.
 */
#include "app/panels/frm_workspace.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "core/commands/command_catalogue.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The type name of an existing file, by its name: reading the files' contents for a thousand
// open documents would cost more than the list is worth.
QString TypeName(const QString& path)
{
    // The cache is keyed by the lower-case suffix, so 'a.TXT' and 'b.txt' share one lookup. A path
    // that is not an existing file, such as an unsaved document, gets an empty type.
    static QHash<QString, QString> bySuffix;
    const QFileInfo info(path);
    if (!info.isFile())
        return QString();
    const QString suffix = info.suffix().toLower();
    auto it = bySuffix.constFind(suffix);
    if (it == bySuffix.constEnd())
        it = bySuffix.insert(suffix, QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment().left(80));
    return *it;
}

// Rows that begin a group get a line along their top edge.
class TSeparatorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The line is drawn over the normal painting in the palette's Mid colour, with the painter
        // state saved and restored around it.
        if (index.data(TWorkspaceModel::SeparatorRole).toBool()) {
            painter->save();
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->drawLine(option.rect.topLeft(), option.rect.topRight());
            painter->restore();
        }
    }
};

} // namespace

void TWorkspaceModel::SetRows(QList<TTagRec> rows, const QList<int>& separators)
{
    // The model is reset as a whole. The rows, the separator set and the handle-to-row map are
    // replaced together, so RowOf always agrees with FRows.
    beginResetModel();
    FRows = std::move(rows);
    FSeparators = QSet<int>(separators.begin(), separators.end());
    FRowOf.clear();
    for (int i = 0; i < FRows.size(); ++i)
        FRowOf.insert(FRows[i].Handle, i);
    endResetModel();
}

void TWorkspaceModel::SetCurrent(qint64 handle)
{
    // Only the old and new current rows are repainted, and only for the font role. A handle that
    // is not shown gives -1 and is skipped.
    const int before = RowOf(FCurrent);
    FCurrent = handle;
    for (int row : {before, RowOf(handle)})
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {Qt::FontRole});
}

int TWorkspaceModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: only the invisible root has children.
    return parent.isValid() ? 0 : int(FRows.size());
}

QIcon TWorkspaceModel::IconOf(const TTagRec& rec) const
{
    const QFileInfo info(rec.FilePath);
    // Icons are cached per lower-case suffix, with one shared key for paths that are not files.
    // For example, every .cpp row reuses a single icon.
    const QString key = info.isFile() ? info.suffix().toLower() : QStringLiteral("/unsaved");
    auto it = FIcons.constFind(key);
    if (it == FIcons.constEnd()) {
        QIcon icon;
        if (info.isFile())
            icon = QFileIconProvider().icon(info);
        // When the platform gives no icon, a theme icon is used, falling back to the style's
        // standard file icon.
        if (icon.isNull())
            icon = QIcon::fromTheme(QStringLiteral("text-x-generic"), QApplication::style()->standardIcon(QStyle::SP_FileIcon));
        it = FIcons.insert(key, icon);
    }
    return *it;
}

QVariant TWorkspaceModel::data(const QModelIndex& index, int role) const
{
    // An out-of-range row gives an empty value instead of reading past FRows.
    if (!index.isValid() || index.row() >= FRows.size())
        return {};
    const TTagRec& rec = FRows[index.row()];
    switch (role) {
    case Qt::DisplayRole: return rec.Caption;
    case Qt::DecorationRole: return IconOf(rec);
    case Qt::ToolTipRole: {
        const QFileInfo info(rec.FilePath);
        if (!info.isFile())
            return QStringLiteral("Unsaved file");
        // The tooltip shows the file name on the first line and its folder, with a trailing '/',
        // on the second.
        return info.fileName() + u'\n' + info.absolutePath() + u'/';
    }
    case Qt::FontRole:
        // Only the current frame's row returns a font; every other row uses the view's default.
        if (rec.Handle == FCurrent) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case SeparatorRole: return FSeparators.contains(index.row());
    case HandleRole: return rec.Handle;
    default: return {};
    }
}

TFrmWorkspace::TFrmWorkspace(TMainHost& host, QWidget* parent)
    : QWidget(parent), FHost(host), FToolBar(new QToolBar(this)), FTree(new QTreeView(this)),
      FModel(new TWorkspaceModel(this)), FSortGroup(new QActionGroup(this))
{
    setObjectName(QStringLiteral("FrmWorkspace"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(FTree);
    FToolBar->setIconSize(QSize(16, 16));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    const char* captions[] = {"&Sort By Document Order", "Sort By &Document File Name", "Sort By Document &Path",
                              "Sort By Document &Type"};
    const char* shortTexts[] = {"Order", "Name", "Path", "Type"};
    // Action i selects sort mode i. SetSortIndex relies on the group's action order matching these
    // mode numbers.
    for (int mode = 0; mode < 4; ++mode) {
        QAction* a = FToolBar->addAction(QString::fromLatin1(shortTexts[mode]));
        a->setToolTip(QString::fromLatin1(captions[mode]).remove(u'&'));
        a->setObjectName(QStringLiteral("WorkspaceSort%1").arg(mode));
        a->setCheckable(true);
        a->setChecked(mode == FMode);
        FSortGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, mode] { SetSortIndex(mode); });
    }
    FToolBar->addSeparator();
    for (const char16_t* command : {u"CmdOpenWorkspace", u"CmdSaveWorkSpaceAs", u"CmdCloseAllDocuments", u"CmdWindows"})
        if (QAction* a = FHost.Commands()->Action(command))
            FToolBar->addAction(a);

    // The View command's focus goes to the list.
    setFocusProxy(FTree);
    FTree->setObjectName(QStringLiteral("WorkspaceList"));
    FTree->setModel(FModel);
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(false);
    FTree->setUniformRowHeights(true);
    // The delegate is parented to the list, so it is deleted along with it.
    FTree->setItemDelegate(new TSeparatorDelegate(FTree));
    // The view shows no context menu of its own. Right-clicks are handled in the event filter
    // instead.
    FTree->setContextMenuPolicy(Qt::NoContextMenu);
    FTree->installEventFilter(this);
    // Mouse presses arrive at the viewport and keys at the view, so both are filtered.
    FTree->viewport()->installEventFilter(this);

    // A zero-interval single-shot timer folds many refresh requests made within one pass of the
    // event loop into a single RefreshTree.
    FRefreshSoon.setSingleShot(true);
    FRefreshSoon.setInterval(0);
    connect(&FRefreshSoon, &QTimer::timeout, this, &TFrmWorkspace::RefreshTree);
}

QString TFrmWorkspace::Caption() const
{
    const int count = FHost.FrameCount();
    // For example, three open frames give 'Workspace (3)'.
    return count == 0 ? QStringLiteral("Workspace") : QStringLiteral("Workspace (%1)").arg(count);
}

void TFrmWorkspace::SetActive(bool active)
{
    // Setting the same state again does nothing. Becoming active rebuilds the list, because
    // updates were skipped while inactive.
    if (FActive == active)
        return;
    FActive = active;
    if (FActive)
        RefreshTree();
}

TTagRec TFrmWorkspace::RowFor(TFrmEditor* frame) const
{
    const QString path = frame->State().Document;
    // The path goes in with '*' appended when the editor is modified, together with the type name
    // found from the suffix.
    return TagRecFromText(frame->Handle(), path + (frame->Editor()->Modified() ? QStringLiteral("*") : QString()),
                          TypeName(path));
}

void TFrmWorkspace::RefreshSoon()
{
    if (FActive)
        FRefreshSoon.start();
}

void TFrmWorkspace::RefreshTree()
{
    // A direct rebuild cancels any pending timer rebuild, which would only repeat it.
    FRefreshSoon.stop();
    if (!FActive)
        return;
    QList<TTagRec> rows;
    rows.reserve(FHost.FrameCount());
    for (int i = 0; i < FHost.FrameCount(); ++i)
        rows.append(RowFor(FHost.FrameAt(i)));
    Sort(std::move(rows));
    FocusFileInTree(FHost.CurrentFrame());
    Q_EMIT CaptionChanged(Caption());
}

void TFrmWorkspace::Sort(QList<TTagRec> rows)
{
    if (FHost.Exiting())
        return;
    // The returned rows are the ones that begin a group; the model exposes them through
    // SeparatorRole for the delegate.
    const QList<int> separators = SortOpenDocuments(rows, TWorkspaceSortMode(FMode));
    FModel->SetRows(std::move(rows), separators);
}

void TFrmWorkspace::FrameChanged(TFrmEditor* frame)
{
    if (!FActive || !frame)
        return;
    // A frame not yet in the list needs a full rebuild, which is deferred to the timer.
    const int row = FModel->RowOf(frame->Handle());
    if (row < 0) {
        RefreshSoon();
        return;
    }
    // Typing raises this at every key: only a new name or modified state is worth a look.
    const TTagRec& shown = FModel->Rows()[row];
    if (shown.FilePath == frame->State().Document && shown.Modified == frame->Editor()->Modified())
        return;
    const TTagRec now = RowFor(frame);
    QList<TTagRec> rows = FModel->Rows();
    // Back to tab order first, so that mode 0 keeps meaning the tabs' order.
    if (FMode == wsOrder)
        rows[row] = now;
    else {
        // In the other modes the shown rows are in sorted order. They are therefore rebuilt from
        // the host's frames in tab order, reusing the new record for the changed frame.
        rows.clear();
        for (int i = 0; i < FHost.FrameCount(); ++i)
            rows.append(FHost.FrameAt(i) == frame ? now : RowFor(FHost.FrameAt(i)));
    }
    // 0 stands for no current frame. It is taken before Sort because resetting the model clears
    // the view's current index, which is restored below.
    const qint64 current = FHost.CurrentFrame() ? FHost.CurrentFrame()->Handle() : 0;
    Sort(std::move(rows));
    FModel->SetCurrent(current);
    if (const int r = FModel->RowOf(current); r >= 0)
        FTree->setCurrentIndex(FModel->index(r));
}

void TFrmWorkspace::FocusFileInTree(TFrmEditor* frame)
{
    if (!FActive)
        return;
    FModel->SetCurrent(frame ? frame->Handle() : 0);
    if (frame)
        if (const int row = FModel->RowOf(frame->Handle()); row >= 0)
            FTree->setCurrentIndex(FModel->index(row));
    Q_EMIT CaptionChanged(Caption());
}

void TFrmWorkspace::RemoveFrame(qint64 handle)
{
    if (!FActive || FModel->RowOf(handle) < 0)
        return;
    QList<TTagRec> rows = FModel->Rows();
    rows.removeIf([handle](const TTagRec& r) { return r.Handle == handle; });
    // The rows keep their order; the groups are worked out again.
    Sort(std::move(rows));
    // After the quick removal, a full rebuild from the host's frames is still queued.
    RefreshSoon();
}

void TFrmWorkspace::SetSortIndex(int mode)
{
    // Out-of-range modes are clamped (7 becomes 3), so the action lookup below stays in range.
    mode = std::clamp(mode, 0, 3);
    FMode = mode;
    FSortGroup->actions().at(mode)->setChecked(true);
    RefreshTree();
    // The signal is emitted on every call, even when the mode did not change.
    Q_EMIT SortModeChanged(mode);
}

void TFrmWorkspace::ActivateRow(int row)
{
    if (row < 0 || row >= FModel->Rows().size())
        return;
    if (TFrmEditor* frame = FHost.FrameByHandle(FModel->Rows()[row].Handle))
        FHost.ActivateFrame(frame);
}

bool TFrmWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FTree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape returns focus to the current editor, and Enter or Return activates the current
        // row. Both keys are consumed.
        if (key->key() == Qt::Key_Escape) {
            if (TFrmEditor* frame = FHost.CurrentFrame())
                frame->Editor()->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ActivateRow(FTree->currentIndex().row());
            return true;
        }
    }
    if (watched == FTree->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = FTree->indexAt(mouse->position().toPoint());
        // Presses on empty space, or on a row whose frame no longer exists, fall through to the
        // view.
        if (!index.isValid())
            return false;
        TFrmEditor* frame = FHost.FrameByHandle(index.data(TWorkspaceModel::HandleRole).toLongLong());
        if (!frame)
            return false;
        switch (mouse->button()) {
        case Qt::LeftButton:
            FTree->setCurrentIndex(index);
            FHost.ActivateFrame(frame);
            return true;
        case Qt::MiddleButton:
            // Middle-click closes the frame only when the option allows it, but the press is
            // consumed either way.
            if (FHost.AppOptions().TabMiddleClickClose)
                FHost.CloseFrame(frame, true);
            return true;
        case Qt::RightButton:
            FTree->setCurrentIndex(index);
            FHost.ActivateFrame(frame);
            // Right-click makes the clicked frame current before the tab context menu pops up.
            if (QMenu* menu = FHost.Commands()->ContextMenu(clTabContextMenu))
                menu->popup(mouse->globalPosition().toPoint());
            return true;
        // Other buttons fall through to the view.
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
