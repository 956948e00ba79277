/*
 * Keeps the open documents' frames in the document area and in a switch order, and carries out
 * creating, activating, on-demand loading, closing and moving documents between the two groups,
 * plus file locks and the recent-file list. FCurrentFrame, FSwitchOrder and the area's groups must
 * agree, so each close drops a frame from the switch order and the area before the frame is
 * deleted later through the event loop. FClosingAll is set while many frames close at once:
 * ActivateFrame refuses to run then, and CloseFrame skips picking a next document and keeping the
 * main group filled, leaving that to the caller. Results reach the window through the host and
 * through signals.
 */
#include "app/documents/documents_service.h"

#include "app/documents/documents_detail.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_host.h"
#include "app/documents/frm_save_changes.h"
#include "app/host/main_commands.h"
#include "app/platform/file_lock.h"
#include "app/ui/task_dialog.h"
#include "core/files/data_folders.h"
#include "core/files/file_names.h"
#include "core/files/path_compare.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

using namespace DocumentsDetail;

namespace {

// True when path lies below folder; an empty folder never matches. The comparison runs on cleaned
// absolute paths, case-insensitively on Windows.
bool IsInsideFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // The trailing '/' keeps a sibling from matching: for folder "/data", "/data/x.txt" matches
    // but "/database/x.txt" does not.
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    return file.startsWith(root, Qt::CaseInsensitive);
#else
    return file.startsWith(root);
#endif
}

} // namespace

QString DocumentsDetail::TabHint(const TFrmEditor* frame)
{
    // The hint reflects both the document's path and whether its file exists on disk.
    return TabHintText(frame->State().Document, frame->FileExists());
}

// The area is the QObject parent, so Qt deletes the service together with the area.
TDocumentsService::TDocumentsService(TMainHost& host, TDocumentArea* area) : QObject(area), FHost(host), FArea(area)
{
    setObjectName(QStringLiteral("DocumentsService"));
}

TDocumentsService::~TDocumentsService() = default;

QWidget* TDocumentsService::Window() const
{
    return FHost.HostWindow();
}

// ---- the open documents ------------------------------------------------------------------------

int TDocumentsService::FrameCount() const
{
    return FArea->Count();
}

TFrmEditor* TDocumentsService::FrameAt(int index) const
{
    return FArea->Frame(index);
}

// A linear scan over both groups. Handles start at 1 and only grow, so a handle that has closed,
// such as a stale switch-order entry, yields nullptr.
TFrmEditor* TDocumentsService::FrameByHandle(qint64 handle) const
{
    if (handle < 0)
        return nullptr;
    for (int i = 0; i < FrameCount(); ++i)
        if (FrameAt(i)->Handle() == handle)
            return FrameAt(i);
    return nullptr;
}

QString TDocumentsService::TabCaption(const TFrmEditor* frame) const
{
    TTabCaptionFacts facts;
    // An unsaved document has no path worth showing, so its display name is used instead.
    facts.Document = frame->FileExists() ? frame->State().Document : frame->DisplayName();
    facts.FileExists = frame->FileExists();
    facts.Modified = frame->Editor()->Modified();
    facts.IncludeRelativeFolder = FHost.AppOptions().IncludeRelativeFolder;
    facts.RelativeFolderLevel = FHost.AppOptions().RelativeFolderLevel;
    facts.Separator = QDir::separator();
    return TabCaptionText(facts);
}

TFrmEditor* TDocumentsService::CreateFrame(bool empty)
{
    QWidget* window = Window();
    // Repaints stay off while the tab, page and editor are built, and come back on before the
    // focus is set.
    window->setUpdatesEnabled(false);
    // A new document opens beside the current one: in the second group when that is there.
    const TDocGroup group = FCurrentFrame && FArea->IndexOf(FCurrentFrame) >= 0 ? FArea->GroupOf(FCurrentFrame) : dgMain;
    // The post-increment gives the first frame handle 1; no handle is reused within a session.
    auto* frame = new TFrmEditor(FNextFrameHandle++, FArea);
    if (empty)
        frame->SetDocument(QStringLiteral("Untitled%1").arg(++FUntitledCounter));
    FArea->Add(frame, frame->DisplayName(), TabHint(frame), group);
    FSwitchOrder.Add(frame->Handle());
    // FrameCreated is emitted before Init, so the window's connections exist while the frame
    // initialises.
    Q_EMIT FrameCreated(frame);
    frame->Init(FHost.EditorOptions(), false);
    if (empty) {
        // New text starts in the encoding and line breaks the settings choose.
        frame->SetEncoding(EncodingFromChoice(FHost.AppOptions().DefaultEncoding));
        frame->Editor()->SetLineBreak(LineBreakFromChoice(FHost.AppOptions().DefaultEOL), false);
    }
    for (QAction* action : FHost.Commands()->EditorOnlyActions())
        frame->Editor()->addAction(action);
    FArea->SetCurrent(frame);
    FCurrentFrame = frame;
    frame->show();
    window->setUpdatesEnabled(true);
    if (empty) {
        UpdateTabActiveStatus(frame, false);
        FHost.UpdateControls();
    }
    frame->setFocus();
    return frame;
}

bool TDocumentsService::ActivateFrame(TFrmEditor* frame)
{
    // Refusing while closing all or exiting keeps each close from activating, and so loading, its
    // neighbour.
    if (!frame || FClosingAll || FHost.Exiting())
        return false;
    FCurrentFrame = frame;
    FArea->SetCurrent(frame);
    FSwitchOrder.Activated(frame->Handle(), FHost.AppOptions().EnhancedDocSwitch);
    // A frame that is still waiting to be read may close here; FrameActivated is then not emitted
    // and false is returned.
    if (!UpdateTabActiveStatus(frame, false))
        return false;
    FHost.UpdateControls();
    frame->setFocus();
    Q_EMIT FrameActivated(frame);
    return true;
}

bool TDocumentsService::UpdateTabActiveStatus(TFrmEditor* frame, bool essentialOnly)
{
    // A frame opened with semiLoad has no text yet. If its file has vanished, it is closed without
    // asking; if the read fails, ReadFileIntoFrame has already shown a message.
    if (!frame->State().LoadedText) {
        if (!QFileInfo::exists(frame->State().Document)) {
            TDialogService::ShowMessage(tiWarning, QStringLiteral("This file has been deleted or moved"),
                                        QStringLiteral("this file was opened but never loaded in the current session. "
                                                       "Since it has now been deleted or moved the document will have "
                                                       "to be closed"),
                                        Window());
            CloseFrame(frame, false);
            return false;
        }
        TWaitCursor wait;
        if (!ReadFileIntoFrame(frame, frame->State().Document)) {
            CloseFrame(frame, false);
            return false;
        }
    }
    if (!essentialOnly)
        FHost.RefreshFrame(frame);
    return true;
}

// ---- reading ---------------------------------------------------------------------------------

void TDocumentsService::AddRecentFile(const QString& path)
{
    // The list keeps at most MaxRecentFiles entries, 20.
    AddRecentPath(FHost.MainState().RecentFiles, path, MaxRecentFiles);
    Q_EMIT RecentFilesChanged();
}

// ---- locks -----------------------------------------------------------------------------------

void TDocumentsService::LockFrameFile(TFrmEditor* frame)
{
    // Nothing is done while the setting is off, when a lock is already held (fLockHandle >= 0), or
    // when the document has no file on disk.
    if (!frame || !FHost.AppOptions().LockOpenedFiles || frame->State().fLockHandle >= 0 || !frame->FileExists())
        return;
    // Shipped data is shared by every user: never held by one of them.
    if (IsInsideFolder(frame->State().Document, FHost.Folders().SharedDataFolder))
        return;
    frame->LockDocumentFile();
}

void TDocumentsService::UnlockFrameFile(TFrmEditor* frame)
{
    if (frame)
        frame->UnlockDocumentFile();
}


// A null frame counts as closed. Returns false only when the user cancels or a save fails.
bool TDocumentsService::CloseFrame(TFrmEditor* frame, bool ask)
{
    if (!frame)
        return true;
    if (ask && frame->Editor()->Modified()) {
        // The frame is made current first, so the question refers to the document the user can
        // see.
        ActivateFrame(frame);
        TTaskDialogInfo spec;
        spec.Icon = tiQuestion;
        spec.MainText = frame->FileExists()
                            ? QStringLiteral("Do you want to save changes to ") + Quoted(frame->DisplayName()) + QLatin1Char('?')
                            : QStringLiteral("Do you want to save changes to ") + frame->DisplayName() + QLatin1Char('?');
        spec.Buttons = {{sqSave, QStringLiteral("&Save"), {}},
                        {sqDontSave, QStringLiteral("Do&n't Save"), {}},
                        {sqCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = sqCancel;
        const int answer = TDialogService::Ask(spec, Window()).Button;
        // Any other answer, including the dialog's cancel button, keeps the document open.
        if (answer != sqSave && answer != sqDontSave)
            return false;
        if (answer == sqSave && !SaveFrame(frame))
            return false;
    }
    // The main group never stays empty while the split group holds documents.
    if (!FClosingAll && FArea->GroupOf(frame) == dgMain && FArea->GroupCount(dgMain) == 1
        && FArea->GroupCount(dgSplit) > 0)
        MoveAllToMainGroup();
    FSwitchOrder.Remove(frame->Handle());
    FArea->Remove(frame);
    if (FCurrentFrame == frame)
        FCurrentFrame = nullptr;
    frame->hide();
    // deleteLater defers the deletion, so frame stays valid for the rest of this call.
    frame->deleteLater();
    if (!FClosingAll && FrameCount() > 0) {
        LoadShownFrames();
        // With EnhancedDocSwitch the most recently activated remaining document comes next;
        // otherwise the area's current frame, or else the first one.
        TFrmEditor* next = FHost.AppOptions().EnhancedDocSwitch ? FrameByHandle(FSwitchOrder.Front()) : nullptr;
        if (!next)
            next = FArea->Current() ? FArea->Current() : FrameAt(0);
        ActivateFrame(next);
    } else if (FrameCount() == 0) {
        Q_EMIT AllClosed();
    }
    FHost.UpdateControls();
    return true;
}

bool TDocumentsService::SaveForClose(TFrmEditor* frame)
{
    // Untitled and read-only documents need a name; the rest are written as they are,
    // without the Save command's questions and backups.
    if (SaveChangesNeedsSaveAs(frame->State().Document, frame->FileExists() && frame->IsReadOnly()) || !frame->FileExists())
        return SaveFrameAs(frame);
    if (!SaveFrameFile(frame, frame->State().Document, false))
        return false;
    FHost.RefreshFrame(frame);
    return true;
}

bool TDocumentsService::CloseAllDocuments(TFrmEditor* except, bool showProgress)
{
    QList<TSaveChangesItem> modified;
    for (int i = 0; i < FrameCount(); ++i) {
        TFrmEditor* frame = FrameAt(i);
        if (frame == except || !frame->Editor()->Modified())
            continue;
        TSaveChangesItem item;
        item.Handle = frame->Handle();
        if (frame->FileExists()) {
            item.Name = QFileInfo(frame->State().Document).fileName();
            item.Path = QDir::toNativeSeparators(QFileInfo(frame->State().Document).absolutePath());
        } else {
            // The tab caption of an unsaved document may end in '*'; that mark is dropped, and the
            // display name is used if nothing is left.
            item.Name = FArea->Caption(frame);
            if (item.Name.endsWith(QLatin1Char('*')))
                item.Name.chop(1);
            if (item.Name.isEmpty())
                item.Name = frame->DisplayName();
        }
        modified << item;
    }
    // Set before the dialog opens and cleared again on cancel.
    FClosingAll = true;
    QList<qint64> keep; // documents whose save failed or was cancelled
    if (!modified.isEmpty()) {
        const TSaveChangesResult answer = TFrmSaveChanges::Execute(modified, FHost.SettingsFileName(), Window());
        if (answer.Button != scYes && answer.Button != scDontSave) {
            FClosingAll = false;
            return false;
        }
        if (answer.Button == scYes) {
            // Only the checked documents are saved; unchecked ones close unsaved. Any document
            // whose save fails is kept open.
            for (qint64 handle : answer.Checked)
                if (TFrmEditor* frame = FrameByHandle(handle); frame && !SaveForClose(frame))
                    keep << handle;
        }
    }
    const int total = FrameCount() - (except ? 1 : 0);
    // The progress panel appears only when more than 10 frames are open.
    const bool progress = showProgress && FrameCount() > 10;
    if (progress)
        FHost.ShowProgress(true,
                           except ? QStringLiteral("Please wait while Quillory closes all other open documents...")
                                  : QStringLiteral("Please wait while Quillory closes all open documents..."),
                           false, total);
    if (FHost.Exiting() && keep.isEmpty())
        Window()->hide();
    // While FClosingAll is set, CloseFrame does not refill the main group, so the kept document is
    // moved there beforehand.
    if (except && FArea->GroupOf(except) == dgSplit)
        SwitchTabView(except);
    Window()->setUpdatesEnabled(false);
    int closed = 0;
    // Walking backwards keeps the remaining indices valid as CloseFrame removes frames.
    for (int i = FrameCount() - 1; i >= 0; --i) {
        TFrmEditor* frame = FrameAt(i);
        if (!frame || frame == except || keep.contains(frame->Handle()))
            continue;
        CloseFrame(frame, false);
        if (progress)
            FHost.UpdateProgress(++closed);
    }
    Window()->setUpdatesEnabled(true);
    if (progress)
        FHost.ShowProgress(false);
    FClosingAll = false;
    // When exiting, a kept document cancels the exit; nothing is activated.
    if (FHost.Exiting() && !keep.isEmpty())
        return false;
    if (except)
        ActivateFrame(except);
    else if (FrameCount() > 0)
        ActivateFrame(FHost.AppOptions().EnhancedDocSwitch && FrameByHandle(FSwitchOrder.Front())
                          ? FrameByHandle(FSwitchOrder.Front())
                          : FrameAt(0));
    else
        Q_EMIT AllClosed();
    FHost.UpdateControls();
    return keep.isEmpty();
}

void TDocumentsService::CloseFramesUnasked(const QList<TFrmEditor*>& frames)
{
    // Frames that have already left the area are skipped; the group fix-up and activation run
    // once, after all closes.
    FClosingAll = true;
    for (TFrmEditor* frame : frames)
        if (FArea->IndexOf(frame) >= 0)
            CloseFrame(frame, false);
    FClosingAll = false;
    if (FArea->GroupCount(dgMain) == 0 && FArea->GroupCount(dgSplit) > 0)
        MoveAllToMainGroup();
    if (TFrmEditor* first = FArea->GroupFrame(dgMain, 0))
        ActivateFrame(first);
    else
        Q_EMIT AllClosed();
    FHost.UpdateControls();
}

// ---- document groups -------------------------------------------------------------------------

bool TDocumentsService::CanSwitchTabView() const
{
    if (!FCurrentFrame || FrameCount() == 0)
        return false;
    // The only document in the main group may not move, since that would empty main while split
    // filled.
    return !(FArea->GroupOf(FCurrentFrame) == dgMain && FArea->GroupCount(dgMain) == 1);
}

void TDocumentsService::SwitchTabView(TFrmEditor* frame)
{
    if (!frame || FArea->IndexOf(frame) < 0)
        return;
    FArea->MoveToOtherGroup(frame);
    // The moved document gets a new tab, so its read-only image is set again there.
    FArea->SetReadOnlyImage(frame, FHost.AppOptions().ShowTabReadOnlyIcon && frame->FileExists() && frame->IsReadOnly());
    if (!FClosingAll) {
        LoadShownFrames();
        FCurrentFrame = nullptr;
        ActivateFrame(frame);
    }
    FHost.UpdateControls();
}

void TDocumentsService::MoveAllToMainGroup()
{
    TFrmEditor* current = FCurrentFrame;
    // Index 0 is taken each time and appended to the end of main, which preserves the split
    // group's order; split hides once it empties.
    while (FArea->GroupCount(dgSplit) > 0)
        FArea->MoveToOtherGroup(FArea->GroupFrame(dgSplit, 0));
    // Every move selects the moved tab, so the former current document is selected again
    // afterwards.
    if (current && !FClosingAll)
        FArea->SetCurrent(current);
    FHost.UpdateControls();
}

// essentialOnly reads the text without a full refresh; the current frame is skipped because
// ActivateFrame loads it.
void TDocumentsService::LoadShownFrames()
{
    // A group shows its selected document even when another group holds the current one: a
    // document waiting to be loaded on demand is read now.
    for (TDocGroup group : {dgMain, dgSplit})
        if (TFrmEditor* shown = FArea->GroupCurrent(group);
            shown && !shown->State().LoadedText && shown != FCurrentFrame)
            UpdateTabActiveStatus(shown, true);
}
