// The main window's tabs and windows: the two document groups, switching documents (Ctrl+Tab,
// the Window menu, the tab list), the New menu and dialog, the Window Manager, Go To, File
// History, full screen and the recent file list.
#include "app/shell/frm_main.h"

#include "app/editor/editor_control.h"
#include "app/shell/document_area.h"
#include "app/shell/frm_editor.h"
#include "app/shell/frm_file_history.h"
#include "app/shell/frm_goto.h"
#include "app/shell/frm_new.h"
#include "app/shell/frm_switcher.h"
#include "app/shell/frm_window_manager.h"
#include "app/shell/main_commands.h"
#include "app/shell/main_status.h"
#include "app/ui/ide_tab.h"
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

// Settings section holding the recent New types. It is read from the settings file each time a
// list needs it, not taken from FRecentTypes.
const QString SecRecentTypes = QStringLiteral("RecentTypes");

// Ctrl+Tab and Ctrl+Shift+Tab are taken before any widget sees them, while the main window
// is the active window.
class TDocSwitchFilter : public QObject
{
public:
    // Parented to the main window, so it is deleted with it. RegisterWindowCommands installs it on
    // the whole application.
    TDocSwitchFilter(TFrmMain* main) : QObject(main), FMain(main) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses and shortcut overrides are examined; every other event goes to the base
        // filter.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports Shift+Tab as Key_Backtab, so Ctrl+Shift+Tab arrives here as Backtab. Both
        // keys need Control to be held.
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
            return false;
        // The keys are left alone when another window, such as a dialog, is active, or when fewer
        // than two documents are open.
        if (QApplication::activeWindow() != FMain || FMain->DocumentCount() < 2)
            return false;
        // Accepting the override keeps any widget's shortcut from claiming the keys. Qt then
        // delivers the same keys as a KeyPress, and that press does the switch.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // comes back as a key press
            return true;
        }
        // SelectNextTab may run the modal switcher with its own event loop. Auto-repeated presses
        // arriving meanwhile are swallowed instead of starting a second switch.
        if (key->isAutoRepeat() && FBusy)
            return true;
        FBusy = true;
        // Forward only for plain Ctrl+Tab; Backtab or Shift goes backward.
        FMain->SelectNextTab(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        FBusy = false;
        return true;
    }

private:
    TFrmMain* FMain;
    bool FBusy = false;
};

QString MenuText(const QString& text)
{
    // Doubles & so a document caption shows literally in a menu instead of marking a mnemonic.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A document's entry in a list menu: checked and bold for the current one; choosing it brings
// the document to the front (by handle, so a document closed meanwhile is skipped).
QAction* NewDocumentItem(TFrmMain* main, TFrmEditor* frame, const QString& caption, QObject* parent)
{
    // The parent owns the action. ShowTabList passes a stack menu and RefreshWindowMenu the Window
    // menu.
    auto* item = new QAction(caption, parent);
    item->setCheckable(true);
    item->setChecked(frame == main->CurrentFrame());
    if (item->isChecked()) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    // The handle is captured rather than the pointer. FrameByHandle yields null for a closed
    // document, and the trigger then does nothing.
    QObject::connect(item, &QAction::triggered, main, [main, handle = frame->Handle()] {
        if (TFrmEditor* f = main->FrameByHandle(handle))
            main->ActivateFrame(f);
    });
    return item;
}

} // namespace

void TFrmMain::RegisterWindowCommands()
{
    // Installed on qApp so Ctrl+Tab is seen before the focused editor receives it.
    qApp->installEventFilter(new TDocSwitchFilter(this));

    // The document is activated first because CanSwitchTabView tests the current document. If it
    // is the only document in the main group it cannot move, so the split group is merged back
    // instead.
    connect(FDocuments, &TDocumentArea::MoveRequested, this, [this](TFrmEditor* frame) {
        ActivateFrame(frame);
        if (CanSwitchTabView())
            SwitchTabView(frame);
        else
            MoveAllToMainGroup();
    });
    connect(FDocuments, &TDocumentArea::MiddleClicked, this, [this](TFrmEditor* frame) {
        if (FAppOptions.TabMiddleClickClose)
            CloseFrame(frame, true);
    });
    // A double-click on a tab runs Auto Hide All Windows only when that command exists and is
    // enabled.
    connect(FDocuments, &TDocumentArea::TabDoubleClicked, this, [this](TFrmEditor*) {
        if (QAction* a = FCommands->Action(u"CmdAutoHideAllWindows"); a && a->isEnabled())
            a->trigger();
    });
    connect(FDocuments, &TDocumentArea::ListRequested, this,
            [this](TDocGroup group, const QPoint& pos) { ShowTabList(group, pos); });
    // handled is set only when a tab context menu exists and was shown; otherwise it keeps the
    // value passed in.
    connect(FDocuments, &TDocumentArea::TabContextMenu, this,
            [this](TFrmEditor* frame, const QPoint& pos, bool& handled) {
                ActivateFrame(frame);
                if (QMenu* menu = FCommands->ContextMenu(clTabContextMenu)) {
                    menu->popup(pos);
                    handled = true;
                }
            });

    FCommands->SetHandler("CmdMoveToOtherDocGroup", [this] {
        if (FCurrentFrame && CanSwitchTabView())
            SwitchTabView(FCurrentFrame);
    });
    FCommands->SetHandler("CmdWindows", [this] { CmdWindowsExecute(); });
    FCommands->SetHandler("CmdGoTo", [this] { CmdGoToExecute(false); });
    FCommands->SetHandler("CmdGotoLine", [this] { CmdGoToExecute(true); });
    FCommands->SetHandler("CmdFileHistory", [this] { CmdFileHistoryExecute(); });
    FCommands->SetHandler("CmdFullScreen", [this] { SetFullScreen(!FFullScreen); });
    FCommands->SetHandler("CmdResetWindowLayout", [this] { ResetWindowLayout(true); });

    if (QMenu* window = FCommands->Menu(u"MenuWindow"))
        connect(window, &QMenu::aboutToShow, this, &TFrmMain::RefreshWindowMenu);
    if (QMenu* recent = FCommands->Menu(u"MenuRecentFiles"))
        connect(recent, &QMenu::triggered, this, [this](QAction* item) {
            // Recent-file items carry their path in data. Items with empty data are ignored.
            const QString file = item->data().toString();
            if (!file.isEmpty())
                LoadFile(file, false);
        });
    // The New command's list (its split button) offers the recent types.
    if (QMenu* newList = FCommands->Menu(u"CmdNewList"))
        connect(newList, &QMenu::aboutToShow, this, &TFrmMain::RefreshNewMenu);
}

bool TFrmMain::CanSwitchTabView() const
{
    // A document may move unless it is the last one in the main group, which would leave that
    // group empty. Example: main holds 1 and split holds 2; the single main document is refused,
    // while a split document may move back.
    if (!FCurrentFrame || DocumentCount() == 0)
        return false;
    return !(FDocuments->GroupOf(FCurrentFrame) == dgMain && FDocuments->GroupCount(dgMain) == 1);
}

void TFrmMain::SwitchTabView(TFrmEditor* frame)
{
    if (!frame || FDocuments->IndexOf(frame) < 0)
        return;
    FDocuments->MoveToOtherGroup(frame);
    // The read-only image is set again for the tab's new place, honouring the ShowTabReadOnlyIcon
    // option.
    FDocuments->SetReadOnlyImage(frame, FAppOptions.ShowTabReadOnlyIcon && frame->FileExists() && frame->IsReadOnly());
    // While FClosingAll is set, only the move and the control update happen. Otherwise the
    // document left selected in the other group is loaded before this one is activated.
    if (!FClosingAll) {
        LoadShownFrames();
        FCurrentFrame = nullptr;
        ActivateFrame(frame);
    }
    UpdateControls();
}

void TFrmMain::MoveAllToMainGroup()
{
    TFrmEditor* current = FCurrentFrame;
    // Index 0 is taken until the split group is empty, since each move shrinks it. The document
    // that was current beforehand is selected again afterwards.
    while (FDocuments->GroupCount(dgSplit) > 0)
        FDocuments->MoveToOtherGroup(FDocuments->GroupFrame(dgSplit, 0));
    if (current && !FClosingAll)
        FDocuments->SetCurrent(current);
    UpdateControls();
}

void TFrmMain::SelectNextTab(bool forward)
{
    if (DocumentCount() < 2 || !FCurrentFrame)
        return;
    // Without the enhanced switcher, the current group's tab strip simply steps to the
    // neighbouring tab.
    if (!FAppOptions.EnhancedDocSwitch) {
        FDocuments->TabBar(FDocuments->GroupOf(FCurrentFrame))->SelectNextTab(forward);
        return;
    }
    QList<TSwitcherItem> items;
    QFileIconProvider icons;
    // The list follows FSwitchOrder. Handles whose document has gone are skipped.
    for (qint64 handle : FSwitchOrder.Items()) {
        TFrmEditor* frame = FrameByHandle(handle);
        if (!frame)
            continue;
        TSwitcherItem item;
        item.Handle = handle;
        if (frame->FileExists()) {
            item.Name = QFileInfo(frame->Document).fileName();
            item.Detail = QDir::toNativeSeparators(frame->Document);
            item.Icon = icons.icon(QFileInfo(frame->Document));
            item.ReadOnly = frame->IsReadOnly();
        } else {
            // Unsaved documents use their tab caption without the trailing *; modification is
            // carried by the Modified flag instead.
            item.Name = FDocuments->Caption(frame);
            if (item.Name.endsWith(QLatin1Char('*')))
                item.Name.chop(1);
            item.Detail = QStringLiteral("Not saved locally");
            item.Icon = icons.icon(QFileIconProvider::File);
        }
        item.Modified = frame->Editor()->Modified();
        items << item;
    }
    // !forward is passed so the switcher knows the direction it was opened with.
    TFrmSwitcher switcher(items, !forward, FAppOptions.HighlightReadOnlyModFiles, this);
    // Centred over the main window.
    switcher.move(geometry().center() - QPoint(switcher.width() / 2, switcher.height() / 2));
    if (switcher.exec() != QDialog::Accepted)
        return;
    // A chosen document wins. Otherwise a chosen panel index is mapped through SwitcherPanels to a
    // command, which runs only if it is enabled; Cancel does nothing.
    if (TFrmEditor* frame = FrameByHandle(switcher.ChosenDocument()))
        ActivateFrame(frame);
    else if (switcher.ChosenPanel() >= 0)
        if (QAction* a = FCommands->Action(QString::fromLatin1(SwitcherPanels().at(switcher.ChosenPanel()).Command));
            a && a->isEnabled())
            a->trigger();
}

void TFrmMain::LoadShownFrames()
{
    // A group shows its selected document even when another group holds the current one: a
    // document waiting to be loaded on demand is read now.
    for (TDocGroup group : {dgMain, dgSplit})
        if (TFrmEditor* shown = FDocuments->GroupCurrent(group); shown && !shown->LoadedText && shown != FCurrentFrame)
            UpdateTabActiveStatus(shown, true);
}

void TFrmMain::CloseFramesUnasked(const QList<TFrmEditor*>& frames)
{
    // FClosingAll is set for the whole loop, which makes SwitchTabView and MoveAllToMainGroup skip
    // activation. Frames that are no longer in the area (IndexOf < 0) are skipped, and no prompt
    // is shown.
    FClosingAll = true;
    for (TFrmEditor* frame : frames)
        if (FDocuments->IndexOf(frame) >= 0)
            CloseFrame(frame, false);
    FClosingAll = false;
    // If only split documents remain, they move to the main group so its first document can be
    // activated. With none left, only the title is refreshed.
    if (FDocuments->GroupCount(dgMain) == 0 && FDocuments->GroupCount(dgSplit) > 0)
        MoveAllToMainGroup();
    if (TFrmEditor* first = FDocuments->GroupFrame(dgMain, 0))
        ActivateFrame(first);
    else
        RefreshTitle();
    UpdateControls();
}

void TFrmMain::RefreshWindowMenu()
{
    QMenu* menu = FCommands->Menu(u"MenuWindow");
    if (!menu)
        return;
    // Items added by an earlier opening are found by their DocumentItem property and deleted
    // before new ones are inserted.
    for (QAction* a : menu->actions())
        if (a->property("DocumentItem").toBool())
            delete a;
    QAction* manager = FCommands->Action(u"CmdWindows");
    QList<TFrmEditor*> frames;
    // With the enhanced switcher the order is the switch order; otherwise it is tab order.
    if (FAppOptions.EnhancedDocSwitch) {
        for (qint64 handle : FSwitchOrder.Items())
            if (TFrmEditor* f = FrameByHandle(handle))
                frames << f;
    } else {
        for (int i = 0; i < FrameCount(); ++i)
            frames << FrameAt(i);
    }
    // At most nine documents are listed, numbered &1 to &9 as mnemonics. Each is inserted above
    // the Window Manager command, or at the end when that action is absent.
    for (int i = 0; i < std::min<qsizetype>(9, frames.size()); ++i) {
        TFrmEditor* frame = frames.at(i);
        QAction* item = NewDocumentItem(this, frame, QStringLiteral("&%1 ").arg(i + 1) + MenuText(FDocuments->Caption(frame)), menu);
        item->setProperty("DocumentItem", true);
        menu->insertAction(manager, item);
    }
    // The separator is marked too, so the next opening removes it together with the items.
    if (!frames.isEmpty()) {
        QAction* sep = new QAction(menu);
        sep->setSeparator(true);
        sep->setProperty("DocumentItem", true);
        menu->insertAction(manager, sep);
    }
}

void TFrmMain::ShowTabList(int group, const QPoint& globalPos)
{
    QMenu menu(this);
    // group arrives as int from the document area's signal and is cast back to TDocGroup.
    const TDocGroup g = TDocGroup(group);
    for (int i = 0; i < FDocuments->GroupCount(g); ++i) {
        TFrmEditor* frame = FDocuments->GroupFrame(g, i);
        menu.addAction(NewDocumentItem(this, frame, MenuText(FDocuments->Caption(frame)), &menu));
    }
    menu.addSeparator();
    QAction* onView = menu.addAction(QStringLiteral("Close All Documents (On This View)"));
    connect(onView, &QAction::triggered, this, [this, g] {
        // One by one, asking for each modified document; Cancel stops.
        QList<qint64> handles;
        // Handles are collected first because each close changes the group's indexes. A document
        // already closed by an earlier step is skipped.
        for (int i = 0; i < FDocuments->GroupCount(g); ++i)
            handles << FDocuments->GroupFrame(g, i)->Handle();
        for (qint64 handle : handles)
            if (TFrmEditor* f = FrameByHandle(handle); f && !CloseFrame(f, true))
                break;
    });
    menu.addAction(FCommands->Action(u"CmdCloseAllDocuments"));
    menu.addAction(FCommands->Action(u"CmdWindows"));
    menu.exec(globalPos);
}

void TFrmMain::RefreshNewMenu()
{
    QMenu* menu = FCommands->Menu(u"CmdNewList");
    if (!menu)
        return;
    menu->clear();
    menu->addAction(QStringLiteral("&Text File"), this, [this] { CmdNewTextFileExecute(); });
    // Rebuilt on every opening from the settings file, so types recorded since the last opening
    // appear.
    FRecentTypes = ReadListSection(TMemIniFile(FSettingsFileName), SecRecentTypes);
    if (FRecentTypes.isEmpty()) {
        menu->addAction(QStringLiteral("(Most recent types will apper here)"))->setEnabled(false);
    } else {
        QFileIconProvider icons;
        for (const QString& entry : std::as_const(FRecentTypes)) {
            const TRecentType type = ParseRecentType(entry);
            QAction* item = menu->addAction(icons.icon(QFileInfo(QStringLiteral("x.") + type.Extension)), MenuText(type.Name));
            // The tool tip joins the extension and the description with |. The same text is used
            // as the status tip.
            item->setToolTip(type.Extension + QStringLiteral("|Create a new file of type ") + type.Name);
            item->setStatusTip(item->toolTip());
            connect(item, &QAction::triggered, this, [this, type] { NewDocumentOfType(type.Name, type.Extension); });
        }
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("More types..."), this, [this] { CmdNewExecute(); });
}

TFrmEditor* TFrmMain::NewDocumentOfType(const QString& name, const QString& extension)
{
    TFrmEditor* frame = CreateFrame(true);
    QString ext = extension;
    // A leading dot is dropped: ".cpp" becomes "cpp".
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    frame->FileType = ext;
    // An empty extension uses the default syntax and is not recorded. A non-empty one goes through
    // AddRecentType and is written to the settings file at once.
    SetFrameSyntax(frame, ext.isEmpty() ? FAppOptions.DefaultSyntax : ext);
    if (!ext.isEmpty()) {
        TMemIniFile settings(FSettingsFileName);
        FRecentTypes = AddRecentType(ReadListSection(settings, SecRecentTypes), name, ext);
        WriteListSection(settings, SecRecentTypes, FRecentTypes);
        settings.UpdateFile();
    }
    ActivateFrame(frame);
    return frame;
}

TFrmEditor* TFrmMain::NewDocumentFromFile(const QString& fileName, bool modified)
{
    QFile file(fileName);
    // Unreadable files and files over 256 MiB (268435456 bytes) are both refused with the same
    // message, and no document is created.
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(256) * 1024 * 1024) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The file \"%1\" could not be read").arg(fileName),
                                    file.errorString(), this);
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    TFrmEditor* frame = CreateFrame(true);
    // The encoding is detected from the raw bytes before decoding. The line-break style is
    // detected from the same bytes with that encoding.
    const TDecodedText decoded = DecodeText(bytes, DetectEncoding(bytes, FAppOptions.DetectUtf8NoSig, nullptr));
    frame->fLoading = true;
    frame->Encoding = decoded.Encoding;
    frame->Editor()->LoadText(decoded.Text);
    frame->Editor()->SetLineBreak(DetectLineBreak(bytes, decoded.Encoding, nullptr), false);
    frame->fLoading = false;
    frame->FileType = QFileInfo(fileName).suffix();
    // A file without a suffix, such as "Makefile", passes its whole file name to SetFrameSyntax.
    SetFrameSyntax(frame, frame->FileType.isEmpty() ? QFileInfo(fileName).fileName() : frame->FileType);
    // Undo is cleared so the loaded text cannot be undone away. modified is false for a template
    // and true for Open as Copy.
    frame->Editor()->ClearUndo();
    frame->Editor()->SetCaret(0, 0);
    frame->Editor()->SetModified(modified);
    ActivateFrame(frame);
    FrameChanged(frame);
    return frame;
}

void TFrmMain::CmdNewExecute()
{
    // The toolbar's New button makes a text file at once when the setting says so.
    if (FAppOptions.NewShortCut) {
        // The widget under the mouse is checked, so this path is taken only when the pointer is
        // over a tool button whose action is New.
        const auto* button = qobject_cast<QToolButton*>(QApplication::widgetAt(QCursor::pos()));
        if (button && button->defaultAction() == FCommands->Action(u"CmdNew")) {
            CmdNewTextFileExecute();
            return;
        }
    }
    TNewDialogContext context;
    // Syntax folders list DataFolder, then the shared one. Template folders start with the shared
    // one and add DataFolder only when it differs, so no template folder appears twice.
    context.SyntaxFolders = {FFolders.DataFolder + QStringLiteral("syntax/"), FFolders.SharedDataFolder + QStringLiteral("syntax/")};
    context.TemplateFolders = {FFolders.SharedDataFolder + QStringLiteral("templates/")};
    if (FFolders.DataFolder != FFolders.SharedDataFolder)
        context.TemplateFolders << FFolders.DataFolder + QStringLiteral("templates/");
    context.RecentTypes = ReadListSection(TMemIniFile(FSettingsFileName), SecRecentTypes);
    context.RecentFiles = FMainState.RecentFiles;
    if (FMainState.FileBrowserPanel)
        context.Favorites = FMainState.FileBrowserPanel->Favorites;
    const TNewDialogChoice choice = TFrmNew::Execute(context, this);
    // Template and Open as Copy both create new documents from the file's content; only Open loads
    // the file itself.
    switch (choice.Kind) {
    case nkNone: break;
    case nkType: NewDocumentOfType(choice.Name, choice.Extension); break;
    case nkTemplate: NewDocumentFromFile(choice.File, false); break;
    case nkOpen: LoadFile(choice.File, false); break;
    case nkOpenAsCopy: NewDocumentFromFile(choice.File, true); break;
    }
}

void TFrmMain::CmdWindowsExecute()
{
    TFrmWindowManager manager(this, this);
    manager.exec();
}

void TFrmMain::CmdGoToExecute(bool lineOnly)
{
    if (!FCurrentFrame)
        return;
    // lineOnly selects the Go To Line variant. Status messages from the dialog go to the main
    // status text.
    TFrmGoTo dialog(FCurrentFrame, lineOnly, FSettingsFileName, this);
    connect(&dialog, &TFrmGoTo::StatusMessage, this, [this](const QString& text) { SetStatusText(text); });
    dialog.exec();
    UpdateControls();
}

void TFrmMain::CmdFileHistoryExecute()
{
    if (!FCurrentFrame)
        return;
    // Unsaved documents and files without recorded revisions get an offer instead of the dialog.
    // Choosing it sets FAppOptions.Backup, and nothing opens.
    if (!FCurrentFrame->FileExists() || HistoryRevisions(FCurrentFrame->Document).isEmpty()) {
        enum { fhSetFull = 1, fhCancel };
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("File History");
        spec.Icon = tiInformation;
        spec.MainText = QStringLiteral("This file has no recorded history");
        spec.Content = QStringLiteral("To activate File History, Backup type should be set to \"Full History\"");
        spec.Buttons = {{fhSetFull, QStringLiteral("&Set to Full History"), {}}, {fhCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = fhCancel;
        if (TDialogService::Ask(spec, this).Button == fhSetFull)
            FAppOptions.Backup = 3;
        return;
    }
    TFrmFileHistory dialog(FCurrentFrame->Document, this);
    // Each revision the dialog asks to open is loaded as an ordinary document.
    connect(&dialog, &TFrmFileHistory::OpenRevision, this, [this](const QString& file) { LoadFile(file, false); });
    dialog.exec();
}

void TFrmMain::SetFullScreen(bool on)
{
    if (on == FFullScreen)
        return;
    static const char16_t* const viewCommands[] = {
        u"CmdViewStatusBar", u"CmdViewToolbar", u"CmdViewUserToolbar", u"CmdViewBookmarkWindow",
        u"CmdViewClipboardWindow", u"CmdViewFileBrowser", u"CmdViewFunctionList", u"CmdViewOutputWindow",
        u"CmdViewProjectWindow", u"CmdViewSnippetsWindow", u"CmdViewSearchResultsWindow", u"CmdViewWorkspaceWindow"};
    // Updates stay off while bars and docks are hidden or restored, so the window repaints once at
    // the end.
    setUpdatesEnabled(false);
    if (on) {
        // Position, the visibility of the bars and the dock layout are saved before anything is
        // hidden, so leaving full screen can restore them.
        SaveWindowPosition();
        FFullScreenState.Toolbar = FCommands->Toolbar() && FCommands->Toolbar()->isVisible();
        FFullScreenState.UserToolbar = FCommands->UserToolbar() && FCommands->UserToolbar()->isVisible();
        FFullScreenState.StatusBar = statusBar()->isVisible();
        SaveDockLayout();
        for (QDockWidget* dock : findChildren<QDockWidget*>())
            dock->hide();
        FDocuments->TabBar(dgMain)->hide();
        if (FCommands->Toolbar())
            FCommands->Toolbar()->hide();
        if (FCommands->UserToolbar())
            FCommands->UserToolbar()->hide();
        statusBar()->hide();
        // Geometry and window state are captured just before entering full screen. Leaving removes
        // only the full-screen flag from the saved state, so a maximised window comes back
        // maximised.
        FFullScreenState.Geometry = saveGeometry();
        FFullScreenState.States = windowState();
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else {
        if (FCommands->Toolbar())
            FCommands->Toolbar()->setVisible(FFullScreenState.Toolbar);
        if (FCommands->UserToolbar())
            FCommands->UserToolbar()->setVisible(FFullScreenState.UserToolbar);
        statusBar()->setVisible(FFullScreenState.StatusBar);
        // The main tab strip comes back only if the main group holds documents.
        FDocuments->TabBar(dgMain)->setVisible(FDocuments->GroupCount(dgMain) > 0);
        setWindowState(FFullScreenState.States & ~Qt::WindowFullScreen);
        restoreGeometry(FFullScreenState.Geometry);
        RestoreWindowPosition();
        LoadDockLayout();
    }
    FFullScreen = on;
    // View commands are disabled in full screen. On leaving, each one is re-enabled only if it has
    // a handler.
    for (const char16_t* name : viewCommands)
        if (QAction* a = FCommands->Action(QStringView(name)))
            a->setEnabled(!on && FCommands->HasHandler(QStringView(name)));
    FCommands->Action(u"CmdFullScreen")->setCheckable(true);
    FCommands->Action(u"CmdFullScreen")->setChecked(on);
    FCommands->SetModeVisible(miFullScreen, on);
    setUpdatesEnabled(true);
}

void TFrmMain::UpdateWindowControls()
{
    if (QAction* move = FCommands->Action(u"CmdMoveToOtherDocGroup"))
        move->setEnabled(CanSwitchTabView());
    // While full screen is on, the three bar commands stay disabled whenever controls are updated.
    if (FFullScreen)
        for (const char16_t* name : {u"CmdViewStatusBar", u"CmdViewToolbar", u"CmdViewUserToolbar"})
            if (QAction* a = FCommands->Action(QStringView(name)))
                a->setEnabled(false);
}

void TFrmMain::RefreshTabCaptions()
{
    // The strips' colours follow the visual theme; the active tab looks like the text area.
    const QPalette pal = palette();
    TSystemColors system;
    // Masking with 0xFFFFFF drops the alpha byte and leaves plain RGB for TabBarColors.
    system.ButtonFace = pal.color(QPalette::Button).rgb() & 0xFFFFFF;
    system.ButtonText = pal.color(QPalette::ButtonText).rgb() & 0xFFFFFF;
    system.ButtonShadow = pal.color(QPalette::Dark).rgb() & 0xFFFFFF;
    system.ButtonHighlight = pal.color(QPalette::Light).rgb() & 0xFFFFFF;
    system.Highlight = pal.color(QPalette::Highlight).rgb() & 0xFFFFFF;
    const TTabBarColors theme = TabBarColors(FAppOptions.Theme, system);
    TIDETabColors colors = TIDETab::DefaultColors(pal);
    colors.Color = QColor::fromRgb(QRgb(theme.Background));
    colors.TextColor = QColor::fromRgb(QRgb(theme.Caption));
    colors.ActiveTabHooverColor = QColor::fromRgb(QRgb(theme.Hover));
    colors.ActiveTabHooverTextColor = QColor::fromRgb(QRgb(theme.HoverText));
    colors.InativePenColor = QColor::fromRgb(QRgb(theme.InactiveOutline));
    colors.ButtonDisabledColor = colors.InativePenColor;
    colors.ButtonColor = QColor::fromRgb(QRgb(theme.Glyphs));
    colors.HighlightActiveTabColor = QColor::fromRgb(QRgb(theme.Highlight));
    colors.ActiveTabColor = pal.color(QPalette::Base);
    colors.ActiveTabTextColor = pal.color(QPalette::Text);
    for (TDocGroup group : {dgMain, dgSplit}) {
        FDocuments->TabBar(group)->SetShowImages(FAppOptions.ShowTabReadOnlyIcon);
        FDocuments->TabBar(group)->SetColors(colors);
    }
    // Every document's caption, hint and read-only image are recomputed.
    for (int i = 0; i < FrameCount(); ++i) {
        TFrmEditor* frame = FrameAt(i);
        FDocuments->SetCaption(frame, TabCaption(frame), TabHintText(frame->Document, frame->FileExists()));
        FDocuments->SetReadOnlyImage(frame, frame->FileExists() && frame->IsReadOnly());
    }
}

bool TFrmMain::PasteFileList()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Returns false when the clipboard holds no local-file URLs; non-local URLs are dropped. Once
    // local files are found it returns true, even if the user cancels.
    if (!data || !data->hasUrls())
        return false;
    QStringList files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    if (files.isEmpty())
        return false;
    enum { pfOpen = 1, pfList, pfCancel };
    TTaskDialogSpec spec;
    spec.Icon = tiQuestion;
    spec.MainText = QStringLiteral("A set of files has been detected in the clipboard");
    spec.Content = QStringLiteral("Select an action to do with this file list");
    spec.CommandLinks = true;
    spec.Buttons = {{pfOpen, QStringLiteral("Open all files referenced in the clipboard"), {}},
                    {pfList, QStringLiteral("Create a new document with the list of all files referenced in the clipboard"), {}},
                    {pfCancel, QStringLiteral("&Cancel"), {}}};
    spec.CancelButton = pfCancel;
    switch (TDialogService::Ask(spec, this).Button) {
    case pfOpen:
        for (const QString& file : std::as_const(files))
            LoadFile(file, false);
        break;
    case pfList: {
        TFrmEditor* frame = CreateFrame(true);
        QStringList lines;
        for (const QString& file : std::as_const(files))
            lines << QDir::toNativeSeparators(file);
        // Paths go one per line, with native separators and CRLF, at the caret of the new
        // document.
        frame->Editor()->InsertAtCaret(lines.join(QStringLiteral("\r\n")));
        ActivateFrame(frame);
        break;
    }
    default: break;
    }
    return true;
}

void TFrmMain::OpenFiles(const QList<QPair<QString, int>>& files)
{
    // Each entry pairs a path with an int passed as LoadFile's third argument. The second argument
    // is true for every file but the last. A progress panel appears for two or more files.
    const bool progress = files.size() >= 2;
    if (progress)
        FStatus->ShowProgressPanel(true, QStringLiteral("Please wait while Quillory opens the selected files"), false,
                                   int(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        LoadFile(files.at(i).first, i + 1 < files.size(), files.at(i).second);
        if (progress) {
            FStatus->UpdateProgressPanel(int(i + 1));
            // The window keeps painting while many files open.
            if ((i + 1) % 16 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (progress)
        FStatus->ShowProgressPanel(false);
    // Controls and the current tab's status are updated once, after all files are loaded.
    if (DocumentCount() > 0) {
        UpdateControls();
        if (FCurrentFrame)
            UpdateTabActiveStatus(FCurrentFrame, false);
    }
}
