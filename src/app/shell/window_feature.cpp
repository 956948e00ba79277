/*
 * Wires the main window's document-window commands: Ctrl+Tab switching, the Window menu's document
 * list, the tab-list popup, the New command with its recent-types list, and the Window Manager, Go
 * To and File History dialogs. TWindowFeature is a direct child of the host window named
 * "WindowFeature", which is how Of finds it. Its constructor installs the application-wide
 * Ctrl+Tab filter, connects the document area's signals and registers command handlers with
 * TMainCommands. Deferred actions hold document handles and look them up again through
 * FrameByHandle, so a document closed in the meantime is skipped. Recent types live in the
 * RecentTypes settings section and are read afresh whenever a menu or dialog needs them.
 */
#include "app/shell/window_feature.h"

#include "app/compare/compare_feature.h"
#include "app/documents/documents_service.h"
#include "app/host/main_host.h"
#include "app/search/find_controller.h"
#include "app/search/frame_search.h"
#include "core/files/data_folders.h"
#include "app/editor/editor_control.h"
#include "app/documents/document_area.h"
#include "app/documents/frm_editor.h"
#include "app/shell/frm_file_history.h"
#include "app/navigation/navigation_feature.h"
#include "app/shell/frm_goto.h"
#include "app/shell/frm_new.h"
#include "app/shell/frm_switcher.h"
#include "app/shell/frm_window_manager.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/ui/ide_tab.h"
#include "core/panels/browser_favorites.h"
#include "core/settings/settings.h"
#include "app/ui/task_dialog.h"
#include "core/files/ansi_codec.h"
#include "core/files/file_history.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings_codecs.h"
#include "core/files/text_file.h"
#include "core/ui/tab_colors.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QClipboard>
#include <QUrl>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QCursor>

namespace {

// Settings section that holds the recent types for the New menu and the New dialog.
const QString SecRecentTypes = QStringLiteral("RecentTypes");

// Ctrl+Tab and Ctrl+Shift+Tab are taken before any widget of the main window sees them.
class TDocSwitchFilter : public QObject
{
public:
    // Parented to the feature, so the filter is deleted along with it.
    TDocSwitchFilter(TMainHost& host, TWindowFeature* feature) : QObject(feature), FHost(host), FFeature(feature) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses and shortcut overrides are examined; every other event passes on.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Shift+Tab can arrive as Backtab, so both keys are matched. Without Ctrl the key
        // goes on untouched.
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
            return false;
        // Keys for a widget of the main window: the active window is not always known (a desktop
        // without a window manager never names one), the window the key goes to is.
        const auto* target = qobject_cast<const QWidget*>(watched);
        // With fewer than two documents, or for keys aimed at another window, the key goes on as
        // usual.
        if (!target || target->window() != FHost.HostWindow() || FHost.FrameCount() < 2)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // comes back as a key press
            return true;
        }
        // SelectNextTab may run a modal switcher with its own event loop. While it is running,
        // auto-repeated presses are swallowed so they cannot start a nested switch.
        if (key->isAutoRepeat() && FBusy)
            return true;
        FBusy = true;
        // Forward only for Tab without Shift; Backtab or Shift+Tab steps backward.
        FFeature->SelectNextTab(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        FBusy = false;
        return true;
    }

private:
    TMainHost& FHost;
    TWindowFeature* FFeature;
    bool FBusy = false;
};

// Doubles every ampersand so that a caption such as "A&B" shows as written instead of turning B
// into a mnemonic.
QString MenuText(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A document's entry in a list menu: checked and bold for the current one; choosing it brings
// the document to the front (by handle, so a document closed meanwhile is skipped).
QAction* NewDocumentItem(TMainHost& host, TFrmEditor* frame, const QString& caption, QObject* parent)
{
    auto* item = new QAction(caption, parent);
    item->setCheckable(true);
    // Only the current document's entry is checked.
    item->setChecked(frame == host.CurrentFrame());
    if (item->isChecked()) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    // The slot captures the handle, not the frame pointer, and runs in the host window's context.
    QObject::connect(item, &QAction::triggered, host.HostWindow(), [&host, handle = frame->Handle()] {
        if (TFrmEditor* f = host.FrameByHandle(handle))
            host.ActivateFrame(f);
    });
    return item;
}

} // namespace

TWindowFeature::TWindowFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    setObjectName(QStringLiteral("WindowFeature"));
    // The filter watches every widget, but it acts only on keys aimed at the host window.
    qApp->installEventFilter(new TDocSwitchFilter(host, this));

    TDocumentsService* documents = host.DocumentsService();
    TDocumentArea* area = documents->Area();
    // Activates the frame first. It is then moved to the other group when that is possible;
    // otherwise every document is gathered into the main group.
    connect(area, &TDocumentArea::MoveRequested, this, [documents](TFrmEditor* frame) {
        documents->ActivateFrame(frame);
        if (documents->CanSwitchTabView())
            documents->SwitchTabView(frame);
        else
            documents->MoveAllToMainGroup();
    });
    connect(area, &TDocumentArea::MiddleClicked, this, [this, documents](TFrmEditor* frame) {
        // A middle click closes a tab only when the TabMiddleClickClose option is on.
        if (FHost.AppOptions().TabMiddleClickClose)
            documents->CloseFrame(frame, true);
    });
    connect(area, &TDocumentArea::TabDoubleClicked, this, [this](TFrmEditor*) {
        // Goes through the command's action, so a disabled command does nothing.
        if (QAction* a = FHost.Commands()->Action(u"CmdAutoHideAllWindows"); a && a->isEnabled())
            a->trigger();
    });
    connect(area, &TDocumentArea::ListRequested, this,
            [this](TDocGroup group, const QPoint& pos) { ShowTabList(group, pos); });
    connect(area, &TDocumentArea::TabContextMenu, this,
            [this, documents](TFrmEditor* frame, const QPoint& pos, bool& handled) {
                // Activating first makes the tab menu's commands act on the clicked tab. When no
                // menu exists, handled stays false.
                documents->ActivateFrame(frame);
                if (QMenu* menu = FHost.Commands()->ContextMenu(clTabContextMenu)) {
                    menu->popup(pos);
                    handled = true;
                }
            });
    connect(area, &TDocumentArea::EmptyAreaDoubleClicked, this, [this] { CmdNewExecute(); });

    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdMoveToOtherDocGroup", [this, documents] {
        if (FHost.CurrentFrame() && documents->CanSwitchTabView())
            documents->SwitchTabView(FHost.CurrentFrame());
    });
    commands->SetHandler("CmdNew", [this] { CmdNewExecute(); });
    commands->SetHandler("CmdWindows", [this] { CmdWindowsExecute(); });
    commands->SetHandler("CmdGoTo", [this] { CmdGoToExecute(false); });
    commands->SetHandler("CmdGotoLine", [this] { CmdGoToExecute(true); });
    commands->SetHandler("CmdFileHistory", [this] { CmdFileHistoryExecute(); });
    commands->SetHandler("CmdAutoHideAllWindows", [this] { FHost.Docks()->HideAll(); });

    // The Window menu's document entries are rebuilt each time it opens.
    if (QMenu* window = commands->Menu(u"MenuWindow"))
        connect(window, &QMenu::aboutToShow, this, &TWindowFeature::RefreshWindowMenu);
    if (QMenu* recent = commands->Menu(u"MenuRecentFiles"))
        connect(recent, &QMenu::triggered, this, [this](QAction* item) {
            const QString file = item->data().toString();
            if (!file.isEmpty())
                FHost.LoadFile(file, false);
        });
    // The New command's list (its split button) offers the recent types.
    if (QMenu* newList = commands->Menu(u"CmdNewList"))
        connect(newList, &QMenu::aboutToShow, this, &TWindowFeature::RefreshNewMenu);
}

TDocumentArea* TWindowFeature::Area() const
{
    return FHost.DocumentsService()->Area();
}

TWindowFeature* TWindowFeature::Of(const QObject* window)
{
    return window ? window->findChild<TWindowFeature*>(QStringLiteral("WindowFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TWindowFeature::SelectNextTab(bool forward)
{
    // Needs two documents and a current one.
    if (FHost.FrameCount() < 2 || !FHost.CurrentFrame())
        return;
    // Without the enhanced switch, Ctrl+Tab simply steps through the tab bar of the current
    // document's group.
    if (!FHost.AppOptions().EnhancedDocSwitch) {
        Area()->TabBar(Area()->GroupOf(FHost.CurrentFrame()))->SelectNextTab(forward);
        return;
    }
    // Items follow the switch order; handles whose frames are gone are skipped.
    QList<TSwitcherItem> items;
    QFileIconProvider icons;
    for (qint64 handle : FHost.DocumentsService()->SwitchOrder().Items()) {
        TFrmEditor* frame = FHost.FrameByHandle(handle);
        if (!frame)
            continue;
        TSwitcherItem item;
        item.Handle = handle;
        if (frame->FileExists()) {
            item.Name = QFileInfo(frame->State().Document).fileName();
            item.Detail = QDir::toNativeSeparators(frame->State().Document);
            item.Icon = icons.icon(QFileInfo(frame->State().Document));
            item.ReadOnly = frame->IsReadOnly();
        } else {
            item.Name = Area()->Caption(frame);
            // An unsaved document's caption drops its trailing '*', since Modified is carried
            // separately.
            if (item.Name.endsWith(QLatin1Char('*')))
                item.Name.chop(1);
            item.Detail = QStringLiteral("Not saved locally");
            item.Icon = icons.icon(QFileIconProvider::File);
        }
        item.Modified = frame->Editor()->Modified();
        items << item;
    }
    // Going backward starts the switcher in reverse.
    TFrmSwitcher switcher(items, !forward, FHost.AppOptions().HighlightReadOnlyModFiles, FHost.HostWindow());
    // Centred on the host window.
    switcher.move(FHost.HostWindow()->geometry().center() - QPoint(switcher.width() / 2, switcher.height() / 2));
    if (switcher.exec() != QDialog::Accepted)
        return;
    // A chosen document wins. Otherwise a chosen panel index picks an entry of SwitcherPanels,
    // whose command is triggered if enabled.
    if (TFrmEditor* frame = FHost.FrameByHandle(switcher.ChosenDocument()))
        FHost.ActivateFrame(frame);
    else if (switcher.ChosenPanel() >= 0)
        if (QAction* a = FHost.Commands()->Action(QString::fromLatin1(SwitcherPanels().at(switcher.ChosenPanel()).Command));
            a && a->isEnabled())
            a->trigger();
}

void TWindowFeature::RefreshWindowMenu()
{
    QMenu* menu = FHost.Commands()->Menu(u"MenuWindow");
    if (!menu)
        return;
    // Deletes the entries the previous refresh added, which are marked with the DocumentItem
    // property; deleting an action also removes it from the menu.
    for (QAction* a : menu->actions())
        if (a->property("DocumentItem").toBool())
            delete a;
    QAction* manager = FHost.Commands()->Action(u"CmdWindows");
    QList<TFrmEditor*> frames;
    if (FHost.AppOptions().EnhancedDocSwitch) {
        for (qint64 handle : FHost.DocumentsService()->SwitchOrder().Items())
            if (TFrmEditor* f = FHost.FrameByHandle(handle))
                frames << f;
    } else {
        for (int i = 0; i < FHost.FrameCount(); ++i)
            frames << FHost.FrameAt(i);
    }
    // At most nine entries, numbered &1 to &9 as mnemonics. With twelve documents, only the first
    // nine in the chosen order appear.
    for (int i = 0; i < std::min<qsizetype>(9, frames.size()); ++i) {
        TFrmEditor* frame = frames.at(i);
        QAction* item = NewDocumentItem(FHost, frame, QStringLiteral("&%1 ").arg(i + 1) + MenuText(Area()->Caption(frame)), menu);
        item->setProperty("DocumentItem", true);
        menu->insertAction(manager, item);
    }
    // The separator is marked too, so the next refresh removes it. Everything goes in just above
    // the Window Manager command.
    if (!frames.isEmpty()) {
        QAction* sep = new QAction(menu);
        sep->setSeparator(true);
        sep->setProperty("DocumentItem", true);
        menu->insertAction(manager, sep);
    }
}

void TWindowFeature::ShowTabList(int group, const QPoint& globalPos)
{
    // A stack menu run with exec; the entries parented to it are deleted with it.
    QMenu menu(FHost.HostWindow());
    const TDocGroup g = TDocGroup(group);
    for (int i = 0; i < Area()->GroupCount(g); ++i) {
        TFrmEditor* frame = Area()->GroupFrame(g, i);
        menu.addAction(NewDocumentItem(FHost, frame, MenuText(Area()->Caption(frame)), &menu));
    }
    menu.addSeparator();
    QAction* onView = menu.addAction(QStringLiteral("Close All Documents (On This View)"));
    // Handles are collected first because each close changes the group's count and indices.
    connect(onView, &QAction::triggered, this, [this, g] {
        // One by one, asking for each modified document; Cancel stops.
        QList<qint64> handles;
        for (int i = 0; i < Area()->GroupCount(g); ++i)
            handles << Area()->GroupFrame(g, i)->Handle();
        // A false result from CloseFrame (the user cancelled) stops the loop.
        for (qint64 handle : handles)
            if (TFrmEditor* f = FHost.FrameByHandle(handle); f && !FHost.CloseFrame(f, true))
                break;
    });
    // Shared command actions are added to the menu without being owned by it.
    menu.addAction(FHost.Commands()->Action(u"CmdCloseAllDocuments"));
    menu.addAction(FHost.Commands()->Action(u"CmdWindows"));
    menu.exec(globalPos);
}

void TWindowFeature::RefreshNewMenu()
{
    QMenu* menu = FHost.Commands()->Menu(u"CmdNewList");
    if (!menu)
        return;
    // Rebuilt on every show; clear deletes the actions the menu owns.
    menu->clear();
    menu->addAction(QStringLiteral("&Text File"), this, [this] { FHost.ActivateFrame(FHost.CreateFrame(true)); });
    // Read afresh so that types added elsewhere show up.
    FRecentTypes = ReadListSection(TMemIniFile(FHost.SettingsFileName()), SecRecentTypes);
    if (FRecentTypes.isEmpty()) {
        menu->addAction(QStringLiteral("(Most recent types will apper here)"))->setEnabled(false);
    } else {
        QFileIconProvider icons;
        for (const QString& entry : std::as_const(FRecentTypes)) {
            const TRecentType type = ParseRecentType(entry);
            // A made-up file name "x." plus the extension lets the icon provider pick that type's
            // icon.
            QAction* item = menu->addAction(icons.icon(QFileInfo(QStringLiteral("x.") + type.Extension)), MenuText(type.Name));
            item->setToolTip(type.Extension + QStringLiteral("|Create a new file of type ") + type.Name);
            item->setStatusTip(item->toolTip());
            connect(item, &QAction::triggered, this, [this, type] { NewDocumentOfType(type.Name, type.Extension); });
        }
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("More types..."), this, [this] { CmdNewExecute(); });
}

TFrmEditor* TWindowFeature::NewDocumentOfType(const QString& name, const QString& extension)
{
    TFrmEditor* frame = FHost.CreateFrame(true);
    QString ext = extension;
    // A leading dot is dropped, so ".txt" becomes "txt".
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    frame->SetFileType(ext);
    // With no extension, the default syntax from the options is requested.
    FHost.DocumentsService()->RequestSyntax(frame, ext.isEmpty() ? FHost.AppOptions().DefaultSyntax : ext);
    // Only types with an extension enter the recent list, and the settings file is written at
    // once.
    if (!ext.isEmpty()) {
        TMemIniFile settings(FHost.SettingsFileName());
        FRecentTypes = AddRecentType(ReadListSection(settings, SecRecentTypes), name, ext);
        WriteListSection(settings, SecRecentTypes, FRecentTypes);
        settings.UpdateFile();
    }
    FHost.ActivateFrame(frame);
    return frame;
}

void TWindowFeature::CmdNewExecute()
{
    // The toolbar's New button makes a text file at once when the setting says so.
    if (FHost.AppOptions().NewShortCut) {
        // Only when the widget under the cursor is the toolbar button for CmdNew. From a menu or
        // shortcut the cursor is elsewhere, so the dialog opens.
        const auto* button = qobject_cast<QToolButton*>(QApplication::widgetAt(QCursor::pos()));
        if (button && button->defaultAction() == FHost.Commands()->Action(u"CmdNew")) {
            FHost.ActivateFrame(FHost.CreateFrame(true));
            return;
        }
    }
    TNewDialogContext context;
    context.SyntaxFolders = {FHost.Folders().DataFolder + QStringLiteral("syntax/"), FHost.Folders().SharedDataFolder + QStringLiteral("syntax/")};
    context.TemplateFolders = {FHost.Folders().SharedDataFolder + QStringLiteral("templates/")};
    // The user's template folder is added only when it differs from the shared one, so the same
    // folder is never listed twice.
    if (FHost.Folders().DataFolder != FHost.Folders().SharedDataFolder)
        context.TemplateFolders << FHost.Folders().DataFolder + QStringLiteral("templates/");
    context.RecentTypes = ReadListSection(TMemIniFile(FHost.SettingsFileName()), SecRecentTypes);
    context.RecentFiles = FHost.MainState().RecentFiles;
    context.Favorites = ReadFavoriteFiles(TMemIniFile(FHost.SettingsFileName()));
    const TNewDialogChoice choice = TFrmNew::Execute(context, FHost.HostWindow());
    // nkNone means the dialog was cancelled; nothing happens.
    switch (choice.Kind) {
    case nkNone: break;
    case nkType: NewDocumentOfType(choice.Name, choice.Extension); break;
    // Templates and copies both become new documents; the flag tells a copy from a template.
    case nkTemplate: FHost.DocumentsService()->NewDocumentFromFile(choice.File, false); break;
    case nkOpen: FHost.LoadFile(choice.File, false); break;
    case nkOpenAsCopy: FHost.DocumentsService()->NewDocumentFromFile(choice.File, true); break;
    }
}

void TWindowFeature::CmdWindowsExecute()
{
    // Modal and on the stack, so the dialog is gone when this returns.
    TFrmWindowManager manager(FHost, FHost.HostWindow());
    manager.exec();
}

void TWindowFeature::CmdGoToExecute(bool lineOnly)
{
    if (!FHost.CurrentFrame())
        return;
    TFrmGoTo dialog(FHost.CurrentFrame(), lineOnly, FHost.SettingsFileName(), FHost.HostWindow());
    // The dialog's messages go to the main status bar.
    connect(&dialog, &TFrmGoTo::StatusMessage, this, [this](const QString& text) { FHost.SetStatusText(text); });
    // Step callbacks are set only when the feature exists, and they capture the frame that was
    // current when the dialog opened.
    if (TFindController* find = TFindController::Of(FHost.HostWindow()))
        dialog.SetSearchHighlightStep([find, frame = FHost.CurrentFrame()](bool forward) {
            TFrameSearch* search = find->Search(frame);
            return forward ? search->DoJumpToNextSearchHighligh() : search->DoJumpToPreviousSearchHighligh();
        });
    if (TNavigationFeature* navigation = TNavigationFeature::Of(FHost.HostWindow()))
        dialog.SetFunctionStep([navigation, frame = FHost.CurrentFrame()](bool forward) {
            return navigation->StepFunction(frame, forward);
        });
    dialog.exec();
    // The dialog may have moved the cursor, so the controls are brought up to date.
    FHost.UpdateControls();
}

void TWindowFeature::CmdFileHistoryExecute()
{
    if (!FHost.CurrentFrame())
        return;
    // A document with no file on disk, or a file with no recorded revisions, gets the prompt
    // instead of the dialog.
    if (!FHost.CurrentFrame()->FileExists() || HistoryRevisions(FHost.CurrentFrame()->State().Document).isEmpty()) {
        enum { fhSetFull = 1, fhCancel };
        TTaskDialogInfo spec;
        spec.Title = QStringLiteral("File History");
        spec.Icon = tiInformation;
        spec.MainText = QStringLiteral("This file has no recorded history");
        spec.Content = QStringLiteral("To activate File History, Backup type should be set to \"Full History\"");
        spec.Buttons = {{fhSetFull, QStringLiteral("&Set to Full History"), {}}, {fhCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = fhCancel;
        if (TDialogService::Ask(spec, FHost.HostWindow()).Button == fhSetFull)
            FHost.AppOptionsForUpdate().Backup = 3;
        return;
    }
    const QString document = FHost.CurrentFrame()->State().Document;
    TFrmFileHistory dialog(document, FHost.HostWindow());
    connect(&dialog, &TFrmFileHistory::OpenRevision, this, [this](const QString& file) { FHost.LoadFile(file, false); });
    // The comparison opens once the dialog is gone: a modal dialog would keep the compare window
    // from taking any input.
    QString revision;
    // Capturing the locals by reference is sound because exec blocks until the dialog is done.
    connect(&dialog, &TFrmFileHistory::CompareRevision, this, [&revision, &dialog](const QString& file) {
        revision = file;
        dialog.accept();
    });
    dialog.exec();
    // Stays empty unless a comparison was asked for; closing the dialog any other way opens
    // nothing.
    if (!revision.isEmpty())
        if (TCompareFeature* compare = TCompareFeature::Of(FHost.HostWindow()))
            compare->OpenCompareWindow(revision, document);
}

