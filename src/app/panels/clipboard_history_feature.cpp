/*
 * Keeps the main window's clipboard history: texts enter it after the copy, cut, copy-append and
 * paste commands run, or on any system clipboard change while GlobalClipBoard is on, and are
 * stored in TClipHistory with their indent, whole-line and column markers. The Clipboard panel and
 * the Paste Multiple menu both reuse an entry through InsertClipItem, while FInInsertingClipItem
 * stops the history from taking back what it wrote itself. The history is read once after start-up
 * and written by the destructor, both only while RestoreClipItems is on.
 */
#include "app/panels/clipboard_history_feature.h"

#include "app/documents/frame_clipboard.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/panels/frm_clipboard.h"
#include "app/ui/task_dialog.h"
#include "core/clipboard/clip_items_file.h"
#include "core/files/data_folders.h"
#include "core/settings/settings.h"
#include "core/shell/clipboard_formats.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace {

std::function<int(const QStringList&)>& MenuResponder()
{
    // A single responder for the whole program; while it is set, Paste Multiple calls it and shows
    // no menu.
    static std::function<int(const QStringList&)> responder;
    return responder;
}

QString Mime(const char* format)
{
    return ClipboardFormatMime(QString::fromLatin1(format));
}

// The indent text as the clipboard carries it: UTF-16 up to a closing NUL.
QString IndentFromBytes(const QByteArray& bytes)
{
    // The byte count is halved into UTF-16 units, so an odd trailing byte is dropped.
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    return text;
}

QString MenuCaption(const TListC& entry)
{
    QString caption;
    // Blank lines are skipped and the rest joined with " [...] " until the caption passes 110
    // characters, then cut to 110 plus "...". Example: lines "a", "", "b" give "a [...] b".
    for (const QString& line : entry.aList) {
        if (line.trimmed().isEmpty())
            continue;
        caption += caption.isEmpty() ? line : QStringLiteral(" [...] ") + line;
        if (caption.size() > 110)
            break;
    }
    caption = caption.trimmed();
    if (caption.size() > 110)
        caption = caption.left(110) + QStringLiteral("...");
    return caption;
}

} // namespace

void TClipboardHistoryFeature::SetMenuResponder(std::function<int(const QStringList&)> responder)
{
    MenuResponder() = std::move(responder);
}

TClipboardHistoryFeature::TClipboardHistoryFeature(TMainHost& host)
    : QObject(host.HostWindow()), FHost(host), FPanel(new TFrmClipboard)
{
    setObjectName(QStringLiteral("ClipboardHistoryFeature"));
    QDockWidget* dock = host.Docks()->AddPanel(dpClipboard, FPanel);
    Q_UNUSED(dock);
    connect(FPanel, &TFrmClipboard::PasteRequested, this, [this](int index, bool pasteNew) { InsertClipItem(index, true, pasteNew, false); });
    connect(FPanel, &TFrmClipboard::SendRequested, this, [this](int index) { InsertClipItem(index, false, false, true); });
    connect(FPanel, &TFrmClipboard::DeleteRequested, this, &TClipboardHistoryFeature::DeleteItem);
    connect(FPanel, &TFrmClipboard::DeleteAllRequested, this, [this] {
        TTaskDialogInfo spec;
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("Are you sure you want to delete all the clipboard items?");
        spec.Buttons = {{tbYes, QStringLiteral("&Yes, delete"), {}}, {tbNo, QStringLiteral("&No"), {}}};
        spec.CancelButton = tbNo;
        if (TDialogService::Ask(spec, FHost.HostWindow()).Button == tbYes)
            ClearList();
    });
    connect(FPanel, &TFrmClipboard::EscapePressed, this, [this] {
        if (TFrmEditor* frame = FHost.CurrentFrame())
            frame->Editor()->setFocus(Qt::OtherFocusReason);
    });

    // The copy, cut and paste commands' own handlers were connected first (their features are
    // made before this one), so these run once the clipboard holds what the command put there.
    TMainCommands* commands = host.Commands();
    for (const char16_t* name : {u"CmdCopy", u"CmdCut"})
        if (QAction* action = commands->Action(QStringView(name)))
            connect(action, &QAction::triggered, this, [this] { AfterCopy(false); });
    if (QAction* append = commands->Action(u"CmdCopyAppend"))
        connect(append, &QAction::triggered, this, [this] { AfterCopy(true); });
    if (QAction* paste = commands->Action(u"CmdPaste"))
        connect(paste, &QAction::triggered, this, [this] {
            // Texts copied in other programs enter the history when they are pasted here.
            if (!FHost.AppOptions().GlobalClipBoard && !FInInsertingClipItem)
                AddClipboardTextFromClipboard(false);
        });
    commands->SetHandler("CmdPasteMultiple", [this] { CmdPasteMultipleExecute(); });
    // The command is enabled only while the history holds entries.
    commands->SetCondition("CmdPasteMultiple", [this] { return !FHistory.IsEmpty(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TClipboardHistoryFeature::ClipboardChanged);

    // The history of the last run comes back once the start-up has read the settings.
    if (!connect(host.HostWindow(), SIGNAL(Loaded()), this, SLOT(LoadClipItems())))
        QTimer::singleShot(0, this, &TClipboardHistoryFeature::LoadClipItems);
}

TClipboardHistoryFeature::~TClipboardHistoryFeature()
{
    // The destructor's save does nothing until LoadClipItems has run.
    SaveClipItems();
}

TClipboardHistoryFeature* TClipboardHistoryFeature::Of(const QObject* window)
{
    return window ? window->findChild<TClipboardHistoryFeature*>(QStringLiteral("ClipboardHistoryFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString TClipboardHistoryFeature::ClipItemsFile() const
{
    return FHost.Folders().DataFolder + QStringLiteral("ClipItems.dat");
}

void TClipboardHistoryFeature::Refresh(int selected)
{
    FPanel->SetEntries(FHistory.Entries(), selected);
    // The count appears in the title only once something was added or restored; ClearList brings
    // back the plain title.
    if (QDockWidget* dock = FHost.Docks()->Panel(dpClipboard))
        dock->setWindowTitle(FEverAdded ? QStringLiteral("Clipboard (%1)").arg(FHistory.Count()) : QStringLiteral("Clipboard"));
}

bool TClipboardHistoryFeature::AddText(const QString& text, bool replaceRecent, bool indentPaste, bool wholeLine, bool blockSel)
{
    // The capacity is read from the options on every add, so a changed MaxItemsClipBoard applies
    // from the next entry.
    FHistory.SetCapacity(FHost.AppOptions().MaxItemsClipBoard);
    // When the history refuses the text, the panel and the controls are left as they were.
    if (!FHistory.AddText(text, replaceRecent, indentPaste, wholeLine, blockSel))
        return false;
    FEverAdded = true;
    Refresh(-1);
    FHost.UpdateControls();
    return true;
}

void TClipboardHistoryFeature::AddClipboardTextFromClipboard(bool replaceRecent)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || IsSecretClipboard(data))
        return;
    // The indent-paste format carries its own copy of the text; when that copy is empty, the plain
    // text is used instead, and the indent marker is still recorded.
    const bool indent = data->hasFormat(Mime(cfIndentPaste));
    QString text = indent ? IndentFromBytes(data->data(Mime(cfIndentPaste))) : QString();
    if (text.isEmpty())
        text = data->text();
    if (text.isEmpty())
        return;
    AddText(text, replaceRecent, indent, data->hasFormat(Mime(cfMSDevLineSelect)), data->hasFormat(Mime(cfColumnSelect)));
}

void TClipboardHistoryFeature::AfterCopy(bool append)
{
    // Text written to the clipboard by InsertClipItem itself is not taken again.
    if (FInInsertingClipItem)
        return;
    AddClipboardTextFromClipboard(append);
}

void TClipboardHistoryFeature::ClipboardChanged()
{
    if (FInInsertingClipItem || !FHost.AppOptions().GlobalClipBoard)
        return;
    // Taken once the change has settled: a copy-and-append of the program takes its own text
    // first (replacing the newest entry), and the same text then comes here as a repeat.
    QTimer::singleShot(0, this, [this] {
        // The flag is checked again when the queued call runs, because InsertClipItem processes
        // events while the flag is set and this call can run then.
        if (!FInInsertingClipItem)
            AddClipboardTextFromClipboard(false);
    });
}

void TClipboardHistoryFeature::InsertClipItem(int index, bool doPaste, bool pasteNew, bool fromInsertClip)
{
    // An out-of-range index, such as a stale one from the panel or the menu, does nothing.
    if (index < 0 || index >= FHistory.Count())
        return;
    FInInsertingClipItem = true;
    // The guard clears the flag on every way out of the method, so the history never stays deaf to
    // the clipboard.
    const auto done = qScopeGuard([this] { FInInsertingClipItem = false; });
    if (doPaste && (pasteNew || !FHost.CurrentFrame()))
        FHost.ActivateFrame(FHost.CreateFrame(true));
    // The entry is copied out before MoveToTop changes the indices.
    const TListC entry = FHistory.At(index);
    if (fromInsertClip || doPaste)
        PutClipboardText(entry.PasteText(), entry.bBlockSel, entry.bIndentPaste, entry.bMsLineDEv);
    FHistory.MoveToTop(index);
    // After MoveToTop the reused entry is row 0, so the panel selects it.
    Refresh(0);
    // The clipboard's change notice arrives now and is passed over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Triggering CmdPaste also runs this feature's paste handler, which skips the text because the
    // flag is still set.
    if (doPaste)
        if (QAction* paste = FHost.Commands()->Action(u"CmdPaste"))
            paste->trigger();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (TFrmEditor* frame = FHost.CurrentFrame())
        frame->Editor()->setFocus(Qt::OtherFocusReason);
}

void TClipboardHistoryFeature::DeleteItem(int index)
{
    FHistory.DeleteItem(index);
    // The selection stays on the same row or moves to the new last one: deleting index 2 of 3
    // selects 1, and emptying the list gives -1.
    Refresh(std::min(index, FHistory.Count() - 1));
    FHost.UpdateControls();
}

void TClipboardHistoryFeature::ClearList()
{
    FHistory.ClearList();
    FEverAdded = false;
    Refresh(-1);
    FHost.UpdateControls();
}

QStringList TClipboardHistoryFeature::MultiplePasteCaptions() const
{
    QStringList captions;
    for (int i = 0; i < FHistory.Count(); ++i) {
        QString key;
        // Access keys: entries 0 to 8 get &1 to &9, entries 9 to 34 get &A to &Z (index 9 is A,
        // index 34 is Z), later entries get none.
        if (i < 9)
            key = QStringLiteral("&%1 ").arg(i + 1);
        else if (i < 35)
            key = QStringLiteral("&%1 ").arg(QChar(u'A' + (i - 9)));
        // Ampersands in the text are doubled so the menu shows them instead of taking them as
        // access keys.
        captions << key + QString(MenuCaption(FHistory.At(i))).replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    return captions;
}

void TClipboardHistoryFeature::SetMultiplePasteMenu(QMenu* menu)
{
    menu->clear();
    const QStringList captions = MultiplePasteCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        QAction* item = menu->addAction(CommandIcon(QStringLiteral("edit-paste")), captions.at(i));
        item->setToolTip(TFrmClipboard::HintText(FHistory.At(i)));
        // Each menu item captures its index when the menu is filled.
        connect(item, &QAction::triggered, this, [this, i] { InsertClipItem(i, true, false, false); });
    }
}

void TClipboardHistoryFeature::CmdPasteMultipleExecute()
{
    if (FHistory.IsEmpty())
        return;
    TDialogService::PrepareToShow();
    if (MenuResponder()) {
        const int chosen = MenuResponder()(MultiplePasteCaptions());
        if (chosen >= 0)
            InsertClipItem(chosen, true, false, false);
        return;
    }
    QMenu menu(FHost.HostWindow());
    SetMultiplePasteMenu(&menu);
    // The menu opens at the caret of the current document in screen coordinates, or at the mouse
    // pointer when no document is open.
    QPoint at = QCursor::pos();
    if (TFrmEditor* frame = FHost.CurrentFrame()) {
        TEditorControl* editor = frame->Editor();
        at = editor->viewport()->mapToGlobal(editor->PointFromPosition(editor->CaretPosition()));
    }
    menu.exec(at);
}

void TClipboardHistoryFeature::SaveClipItems()
{
    // Nothing is written before the file has been read, so a stored history is never replaced by
    // one that never loaded it.
    if (!FLoaded || !FHost.AppOptions().RestoreClipItems)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A history that cannot be written is not saved; there is nobody left to tell.
    WriteClipItemsFile(ClipItemsFile(), FHistory.Entries(), nullptr);
    QApplication::restoreOverrideCursor();
}

void TClipboardHistoryFeature::LoadClipItems()
{
    if (FLoaded)
        return;
    // FLoaded is set before the option is checked, so the load runs at most once whichever path
    // calls it, and saving is allowed afterwards.
    FLoaded = true;
    if (!FHost.AppOptions().RestoreClipItems)
        return;
    FHistory.SetCapacity(FHost.AppOptions().MaxItemsClipBoard);
    // The global function is called with "::" because this member has the same name.
    const TClipItemsRead read = ::LoadClipItems(ClipItemsFile(), FHistory);
    // A restored non-empty history shows its count in the panel title like one filled by adding.
    if (!FHistory.IsEmpty())
        FEverAdded = true;
    Refresh(-1);
    FHost.UpdateControls();
    Q_UNUSED(read);
}
