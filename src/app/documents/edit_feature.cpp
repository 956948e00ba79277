/*
 * Registers the edit commands on the host's command table by name, and each handler looks up the
 * current frame when it runs instead of keeping one. Paste goes to a focused text control first,
 * then to a clipboard holding local files through PasteFileList, and only after both decline into
 * a frame, which is created if none is open. The object also filters events on the viewport of
 * every editor view in each newly created frame, so local files dragged onto the text open as
 * documents. It refills the navigation history menus just before each one shows.
 */
#include "app/documents/edit_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/focused_text.h"
#include "app/documents/frame_clipboard.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/ui/task_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

// Parented to the host window, so the window owns it and Of can find it there as a direct child.
TEditFeature::TEditFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    // Of searches for this exact name, so renaming it breaks that lookup.
    setObjectName(QStringLiteral("EditFeature"));
    // Both helpers read the current frame again on every call, so a handler acts on whichever
    // frame is current when the command fires; editor yields null when no frame is open.
    const auto frame = [&host] { return host.CurrentFrame(); };
    const auto editor = [&host] { return host.CurrentFrame() ? host.CurrentFrame()->Editor() : nullptr; };
    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdUndo", [editor] { if (auto* e = editor()) e->Undo(); });
    commands->SetHandler("CmdRedo", [editor] { if (auto* e = editor()) e->Redo(); });
    // Files dragged onto the text open as documents rather than their names being typed in.
    connect(host.DocumentsService(), &TDocumentsService::FrameCreated, this, [this](TFrmEditor* f) {
        // Only frames created after this connection get the filter. It is installed on each view's
        // viewport, where a scroll area receives its drag and drop events.
        for (TEditorControl* view : f->findChildren<TEditorControl*>())
            view->viewport()->installEventFilter(this);
    });
    commands->SetHandler("CmdPaste", [this, &host, editor] {
        // A focused text control other than the editor takes the paste first, then a clipboard of
        // local files; text goes into a frame only when both decline.
        if (RunInFocusedText(ftPaste) || PasteFileList())
            return;
        // With no editor open, a new frame is created and activated so the paste has a target.
        if (!editor())
            host.ActivateFrame(host.CreateFrame(true));
        FramePaste(host.CurrentFrame(), host.EditorOptions());
        host.UpdateControls();
    });
    // The clipboard is read before the frame is created, and the text goes into the editor of the
    // frame just activated; if that frame has no editor, the text is dropped.
    const auto pasteNew = [&host, editor] {
        const QString text = QGuiApplication::clipboard()->text();
        host.ActivateFrame(host.CreateFrame(true));
        if (auto* e = editor())
            e->InsertAtCaret(text);
    };
    commands->SetHandler("CmdPasteNew", pasteNew);
    // The same action serves the command-line option, which it receives and ignores.
    host.SetCommandLineHandler(coPasteNew, [pasteNew](const TCmdLineOp&) { pasteNew(); });
    commands->SetHandler("CmdSelectAll", [editor] {
        if (RunInFocusedText(ftSelectAll))
            return;
        if (auto* e = editor())
            e->SelectAll();
    });
    commands->SetHandler("CmdDelete", [editor] {
        // Delete removes only a selection; with nothing selected it does nothing, so no character
        // at the caret is removed.
        if (auto* e = editor(); e && e->HasSelection())
            e->ReplaceSelection(QString());
    });

    for (const auto& [name, mode] : {std::pair{"CmdSplitHorizontal", SmHorizontal}, std::pair{"CmdSplitVertical", SmVertical}})
        commands->SetHandler(name, [frame, mode = mode] {
            if (TFrmEditor* f = frame(); f && f->State().IsInSplitMode)
                f->CloseSplit();
            else if (f)
                f->OpenSplit(mode);
        });
    commands->SetHandler("CmdSwitchView", [frame] {
        if (TFrmEditor* f = frame())
            f->SwapPanes();
    });
    commands->SetHandler("CmdNavBack", [&host, frame] {
        if (TFrmEditor* f = frame())
            f->NavigateTo(f->Navigation().GoBack());
        // Controls are updated even when no frame is open.
        host.UpdateControls();
    });
    commands->SetHandler("CmdNavForward", [&host, frame] {
        if (TFrmEditor* f = frame())
            f->NavigateTo(f->Navigation().GoForward());
        host.UpdateControls();
    });
    commands->SetHandler("CmdAddNavMark", [&host, frame] {
        if (TFrmEditor* f = frame())
            f->AddNavigationLocation(f->Editor()->CaretPosition());
        host.UpdateControls();
    });
    commands->SetHandler("CmdClearNavList", [&host, frame] {
        if (TFrmEditor* f = frame())
            f->Navigation().Clear();
        host.UpdateControls();
    });
    commands->SetHandler("CmdGoToLastEditPos", [frame] {
        // Nothing happens while LastEditPos is negative.
        if (TFrmEditor* f = frame(); f && f->State().LastEditPos >= 0)
            f->NavigateTo(f->State().LastEditPos);
    });
    // The list menus are refilled in RefreshNavigationMenus just before they open, so they show
    // the history of the frame that is current at that moment.
    for (const char16_t* name : {u"CmdNavBackList", u"CmdNavForwardList"})
        if (QMenu* list = commands->Menu(QStringView(name)))
            connect(list, &QMenu::aboutToShow, this, &TEditFeature::RefreshNavigationMenus);
}

TEditFeature* TEditFeature::Of(const QObject* window)
{
    // Returns null for a null window, or when the window has no direct child carrying the name set
    // in the constructor.
    return window ? window->findChild<TEditFeature*>(QStringLiteral("EditFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TEditFeature::RefreshNavigationMenus()
{
    TMainCommands* commands = FHost.Commands();
    // Each menu is rebuilt from scratch: the two fixed actions and a separator, then one item per
    // history entry. With no current frame only the fixed part is left.
    for (const bool back : {true, false}) {
        QMenu* menu = commands->Menu(back ? u"CmdNavBackList" : u"CmdNavForwardList");
        if (!menu)
            continue;
        menu->clear();
        menu->addAction(commands->Action(u"CmdAddNavMark"));
        menu->addAction(commands->Action(u"CmdClearNavList"));
        menu->addSeparator();
        TFrmEditor* frame = FHost.CurrentFrame();
        if (!frame)
            continue;
        TNavigationHistory& history = frame->Navigation();
        for (const TNavigationEntry& entry : back ? history.BackwardEntries() : history.ForwardEntries()) {
            // Ampersands are doubled so that a caption such as "A&B" shows as written instead of
            // turning B into a mnemonic.
            QAction* item = menu->addAction(QString(entry.Caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
            // Only the current entry is checkable, so it alone can show a check mark.
            item->setCheckable(entry.Current);
            item->setChecked(entry.Current);
            // The item captures the entry's index, not the frame, and resolves the current frame
            // when triggered.
            connect(item, &QAction::triggered, this, [this, index = entry.Index] {
                if (TFrmEditor* f = FHost.CurrentFrame())
                    f->NavigateTo(f->Navigation().GoTo(index));
                FHost.UpdateControls();
            });
        }
    }
}

bool TEditFeature::PasteFileList()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Returns true whenever at least one local file is found, even if the user cancels, so
    // CmdPaste then skips the text paste.
    if (!data || !data->hasUrls())
        return false;
    QStringList files;
    // Non-local URLs are skipped here, so a mixed clipboard still offers its local files.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    if (files.isEmpty())
        return false;
    enum { pfOpen = 1, pfList, pfCancel };
    TTaskDialogInfo spec;
    spec.Icon = tiQuestion;
    spec.MainText = QStringLiteral("A set of files has been detected in the clipboard");
    spec.Content = QStringLiteral("Select an action to do with this file list");
    spec.CommandLinks = true;
    spec.Buttons = {{pfOpen, QStringLiteral("Open all files referenced in the clipboard"), {}},
                    {pfList, QStringLiteral("Create a new document with the list of all files referenced in the clipboard"), {}},
                    {pfCancel, QStringLiteral("&Cancel"), {}}};
    spec.CancelButton = pfCancel;
    // Cancel or closing the dialog reaches default and does nothing.
    switch (TDialogService::Ask(spec, FHost.HostWindow()).Button) {
    case pfOpen:
        for (const QString& file : std::as_const(files))
            FHost.LoadFile(file, false);
        break;
    case pfList: {
        // The new frame is filled before it is activated. Paths use native separators and are
        // joined with CR LF, so two files give two lines with no trailing line break.
        TFrmEditor* frame = FHost.CreateFrame(true);
        QStringList lines;
        for (const QString& file : std::as_const(files))
            lines << QDir::toNativeSeparators(file);
        frame->Editor()->InsertAtCaret(lines.join(QStringLiteral("\r\n")));
        FHost.ActivateFrame(frame);
        break;
    }
    default: break;
    }
    return true;
}

namespace {

// The local files a drag carries; empty when it carries anything else.
QStringList DraggedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // Unlike PasteFileList, a single non-local URL rejects the whole drag, leaving a mixed
        // drag to the editor.
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

} // namespace

bool TEditFeature::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Accepting the enter and move events lets the drop arrive here; returning true keeps the
    // editor from handling them itself.
    if (type == QEvent::DragEnter || type == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!DraggedFiles(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (type == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = DraggedFiles(drop->mimeData());
        if (!files.isEmpty()) {
            drop->acceptProposedAction();
            QList<QPair<QString, int>> list;
            for (const QString& file : files)
                list.append({file, -1});
            FHost.DocumentsService()->OpenFiles(list);
            return true;
        }
    }
    // Any other event, and drags without local files, pass on to the viewport unchanged.
    return QObject::eventFilter(watched, event);
}
