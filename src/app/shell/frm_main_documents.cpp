// The main window's documents: creating, activating, reading, saving and closing frames, and
// the commands that act on the current document.
#include "app/shell/frm_main.h"

#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/shell/document_area.h"
#include "app/shell/frm_editor.h"
#include "app/shell/frm_save_changes.h"
#include "app/shell/main_commands.h"
#include "app/shell/main_status.h"
#include "app/platform/file_lock.h"
#include "app/ui/task_dialog.h"
#include "app/ui/vm_status_bar.h"
#include "core/files/ansi_codec.h"
#include "core/language/highlighter_chain.h"
#include "core/language/syntax_file.h"
#include "core/files/file_names.h"
#include "core/files/path_compare.h"
#include "core/shell/status_texts.h"
#include "core/files/text_file.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QUrl>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

namespace {

// The largest file the editor reads; Scintilla's positions stop at 2 GB.
constexpr qint64 MaxFileSize = qint64(2047) * 1024 * 1024;

// Button identifiers for the save, binary-file and encoding dialogs. They start at 1, so in
// LoadFile a binaryChoice of 0 means the binary dialog never ran.
enum { sqSave = 1, sqDontSave, sqCancel };
enum { bfDontOpen = 1, bfAscii, bfHex };

// Sets the wait cursor for the lifetime of a scope. The destructor restores it on every return
// path, including the many early returns in LoadFile and UpdateTabActiveStatus.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Returns 0 when the document area does not exist yet, so loops over FrameCount are safe before
// and after it does.
int TFrmMain::DocumentCount() const
{
    return FDocuments ? FDocuments->Count() : 0;
}

int TFrmMain::FrameCount() const
{
    return DocumentCount();
}

// No bounds check here: callers keep index in 0..FrameCount()-1. Most callers do this through a
// loop bounded by FrameCount.
TFrmEditor* TFrmMain::FrameAt(int index) const
{
    return FDocuments->Frame(index);
}

// Handles start at 0 and only grow, so a negative handle returns null without scanning. Otherwise
// this is a linear scan that returns the first frame whose handle matches. A handle of a frame
// already closed also yields null.
TFrmEditor* TFrmMain::FrameByHandle(qint64 handle) const
{
    if (handle < 0)
        return nullptr;
    for (int i = 0; i < FrameCount(); ++i)
        if (FrameAt(i)->Handle() == handle)
            return FrameAt(i);
    return nullptr;
}

// A saved file passes its full path, so TabCaptionText can add relative parent folders when
// IncludeRelativeFolder is set. An untitled document has no path and passes only its display name.
// The modified flag is passed too.
QString TFrmMain::TabCaption(const TFrmEditor* frame) const
{
    TTabCaptionFacts facts;
    facts.Document = frame->FileExists() ? frame->Document : frame->DisplayName();
    facts.FileExists = frame->FileExists();
    facts.Modified = frame->Editor()->Modified();
    facts.IncludeRelativeFolder = FAppOptions.IncludeRelativeFolder;
    facts.RelativeFolderLevel = FAppOptions.RelativeFolderLevel;
    facts.Separator = QDir::separator();
    return TabCaptionText(facts);
}

// The tab's tooltip text, built from the document path and whether it exists on disk.
static QString TabHint(const TFrmEditor* frame)
{
    return TabHintText(frame->Document, frame->FileExists());
}

// Builds a new tab and makes it current in the document area. Handles come from FNextFrameHandle
// and are never reused in a session, so a stored handle cannot point at a later frame. Repainting
// is off while the frame is added, connected and initialised, then turned back on. An empty frame
// gets the next "UntitledN" name and refreshes the status bar at once. A frame for a file is left
// to LoadFile, which sets Document, reads the text and activates it afterwards.
TFrmEditor* TFrmMain::CreateFrame(bool empty)
{
    setUpdatesEnabled(false);
    auto* frame = new TFrmEditor(FNextFrameHandle++, FDocuments);
    if (empty)
        frame->Document = QStringLiteral("Untitled%1").arg(++FUntitledCounter);
    FDocuments->Add(frame, frame->DisplayName(), TabHint(frame));
    FSwitchOrder.Add(frame->Handle());
    // The frame's signals are connected before Init, so changes raised during initialisation
    // already reach FrameChanged and FrameCaretMoved.
    ConnectFrame(frame);
    frame->Init(FEditorOptions, false);
    // Editor-only actions are attached to the editor widget of each new frame, not to the main
    // window.
    for (QAction* action : FCommands->EditorOnlyActions())
        frame->Editor()->addAction(action);
    FDocuments->SetCurrent(frame);
    FCurrentFrame = frame;
    frame->show();
    setUpdatesEnabled(true);
    if (empty) {
        UpdateTabActiveStatus(frame, false);
        UpdateControls();
    }
    frame->setFocus();
    return frame;
}

// Routes each frame's notifications to the main window. Every handler checks the sending frame
// against FCurrentFrame, so background tabs never repaint the status bar or toggle commands.
void TFrmMain::ConnectFrame(TFrmEditor* frame)
{
    connect(frame, &TFrmEditor::FrameChanged, this, &TFrmMain::FrameChanged);
    connect(frame, &TFrmEditor::FrameCaretMoved, this, &TFrmMain::FrameCaretMoved);
    connect(frame, &TFrmEditor::FrameSplitChanged, this, [this](TFrmEditor* f) {
        if (f == FCurrentFrame) {
            // Both split commands are kept in sync with the frame. At most one is checked,
            // matching SplitMode, and neither is checked when the frame is not split.
            FCommands->Action(u"CmdSplitHorizontal")->setChecked(f->IsInSplitMode && f->SplitMode == SmHorizontal);
            FCommands->Action(u"CmdSplitVertical")->setChecked(f->IsInSplitMode && f->SplitMode == SmVertical);
            UpdateControls();
        }
    });
    connect(frame, &TFrmEditor::FrameProgress, this, [this](TFrmEditor* f, int percent) {
        if (f != FCurrentFrame)
            return;
        // Below 100 the percentage is shown in the general status area. At 100 the caret handler
        // rewrites the status panels.
        if (percent < 100)
            SetStatusText(QStringLiteral(" Analyzing text... %1%").arg(percent));
        else
            FrameCaretMoved(f); // the selection text takes the general area back
    });
}

// Refused during close-all and exit, so CloseFrame's loop does not activate each survivor in turn.
// FCurrentFrame is set before UpdateTabActiveStatus because that call may load or close the frame.
// A false return means the frame failed to load and has already been closed.
bool TFrmMain::ActivateFrame(TFrmEditor* frame)
{
    if (!frame || FClosingAll || FExiting)
        return false;
    FCurrentFrame = frame;
    FDocuments->SetCurrent(frame);
    // Moves the handle in the switch order. CloseFrame and CloseAllDocuments read its front to
    // pick the next document when EnhancedDocSwitch is on.
    FSwitchOrder.Activated(frame->Handle(), FAppOptions.EnhancedDocSwitch);
    if (!UpdateTabActiveStatus(frame, false))
        return false;
    UpdateWindowControls();
    frame->setFocus();
    return true;
}

// Also the point where a deferred (load-on-demand) document is read for the first time. If its
// file is gone or unreadable, the frame is closed and false is returned, so callers must not use
// the frame afterwards. With essentialOnly only the load and the folder panel are done; the other
// panels, the caret position and the title are left as they were.
bool TFrmMain::UpdateTabActiveStatus(TFrmEditor* frame, bool essentialOnly)
{
    if (!frame->LoadedText) {
        if (!QFileInfo::exists(frame->Document)) {
            TDialogService::ShowMessage(tiWarning, QStringLiteral("This file has been deleted or moved"),
                                        QStringLiteral("this file was opened but never loaded in the current session. "
                                                       "Since it has now been deleted or moved the document will have "
                                                       "to be closed"),
                                        this);
            CloseFrame(frame, false);
            return false;
        }
        // The cursor lasts until the end of this block, covering only the read.
        TWaitCursor wait;
        if (!ReadFileIntoFrame(frame, frame->Document)) {
            CloseFrame(frame, false);
            return false;
        }
    }
    // An untitled document clears the folder panel and marks it as having no folder.
    if (frame->FileExists())
        FStatus->SetFolder(QDir::toNativeSeparators(QFileInfo(frame->Document).absolutePath()), true);
    else
        FStatus->SetFolder(QString(), false);
    if (essentialOnly)
        return true;
    RefreshDocumentPanels(frame);
    FrameCaretMoved(frame);
    FrameChanged(frame);
    RefreshTitle();
    return true;
}

// Fills every per-document status panel and checks the matching encoding and line-break commands.
// The indent panel reads "Spaces: 4" or "Tab: 4" from the frame's indentation setting and the
// editor's tab width. The file size panel is empty for untitled documents.
void TFrmMain::RefreshDocumentPanels(TFrmEditor* frame)
{
    FStatus->SetDocumentOpen(true);
    FStatus->SetPanelText(spSyntax, frame->SyntaxName.isEmpty() ? QStringLiteral("Text") : frame->SyntaxName);
    FStatus->SetPanelText(spEncoding, EncodingName(frame->Encoding));
    FStatus->SetPanelText(spLineBreak, LineBreakName(frame->Editor()->LineBreak()));
    FStatus->SetPanelText(spIndent, (frame->InternalUseSpacesInsteadOfTabs ? QStringLiteral("Spaces: ")
                                                                            : QStringLiteral("Tab: "))
                                        + QString::number(frame->Editor()->TabWidth()));
    FStatus->SetPanelText(spFileSize, frame->FileExists() ? SizeText(QFileInfo(frame->Document).size()) : QString());
    // This array is indexed by the numeric value of frame->Encoding. Its order (ANSI, Unicode, big
    // endian, UTF-8, UTF-8 without signature) must therefore follow TVMEncoding's order, or the
    // wrong command is checked.
    const QString encodingCommand[] = {QStringLiteral("CmdAnsi"), QStringLiteral("CmdUnicode"),
                                       QStringLiteral("CmdBigIndian"), QStringLiteral("CmdUTF8"),
                                       QStringLiteral("CmdUtf8NoSig")};
    FCommands->Action(encodingCommand[frame->Encoding])->setChecked(true);
    const TVMLineBreak lb = frame->Editor()->LineBreak();
    // Any line break other than DOS or Mac checks the Unix command.
    FCommands->Action(lb == LbDOS ? u"CmdDOS" : lb == LbMac ? u"CmdMac" : u"CmdUnix")->setChecked(true);
}

// Refreshes what depends on the text and its modified state: panels, tab caption, undo and redo,
// word wrap, Save and the title. Save is enabled only while there are unsaved changes. The file
// size panel takes a disabled look for as long as the text differs from what is on disk.
void TFrmMain::FrameChanged(TFrmEditor* frame)
{
    if (frame != FCurrentFrame || FClosingAll)
        return;
    TEditorControl* editor = frame->Editor();
    const bool modified = editor->Modified();
    FStatus->SetPanelText(spModified, modified ? QStringLiteral("Modified") : QString());
    FStatus->Bar()->SetPanelDisabledLook(spFileSize, modified);
    FStatus->SetPanelText(spInsertMode, editor->Overwrite() ? QStringLiteral("OVR") : QStringLiteral("INS"));
    FStatus->SetPanelText(spLines, LineCountText(editor->LineCount()));
    FDocuments->SetCaption(frame, TabCaption(frame), TabHint(frame));
    FCommands->Action(u"CmdUndo")->setEnabled(editor->CanUndo());
    FCommands->Action(u"CmdRedo")->setEnabled(editor->CanRedo());
    FCommands->Action(u"CmdWordWrap")->setChecked(editor->WordWrap());
    FCommands->Action(u"CmdSave")->setEnabled(modified);
    RefreshTitle();
}

// Recomputes the caret, character-value and selection panels and the commands that depend on the
// selection. Paragraph and column numbers are 0-based in the editor and shown 1-based.
void TFrmMain::FrameCaretMoved(TFrmEditor* frame)
{
    if (frame != FCurrentFrame || FClosingAll)
        return;
    TEditorControl* editor = frame->Editor();
    // The character column counts characters, so one outside the BMP is one, not two units.
    const QStringView before = editor->ParagraphText(editor->CaretParagraph()).left(editor->CaretColumn());
    // Example: the text before the caret is "a", an emoji and "b" with the caret after the emoji.
    // That gives 3 UTF-16 units, one of them a low surrogate, so characters is 2 and the panel
    // shows column 3.
    const int characters = int(before.size() - std::count_if(before.begin(), before.end(), [](QChar c) { return c.isLowSurrogate(); }));
    FStatus->SetPanelText(spPosition, CaretPositionText(editor->CaretParagraph() + 1, editor->CaretDisplayColumn() + 1,
                                                       characters + 1));
    FStatus->SetPanelText(spCharValue, CharacterValueText(editor->CurrentCharacter(),
                                                          FAppOptions.StatusCharValueDecimalValues));
    // With no selection the facts stay default-constructed and SelectionText receives an empty
    // description.
    TSelectionFacts facts;
    if (editor->HasSelection()) {
        const int start = editor->SelStart();
        const int end = start + editor->SelLength();
        QString selected = editor->SelectedText();
        // Line-break characters are stripped, so Characters counts only visible text. Line breaks
        // are passed separately as LineBreakUnits: 2 for CR LF, 1 otherwise.
        selected.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        facts.Characters = selected.size();
        facts.StartParagraph = editor->ParagraphFromPosition(start);
        facts.EndParagraph = editor->ParagraphFromPosition(end);
        facts.EndColumn = end - editor->ParagraphStart(int(facts.EndParagraph));
        facts.Unit = EncodingUnit(frame->Encoding);
        facts.LineBreakUnits = editor->LineBreak() == LbDOS ? 2 : 1;
    }
    FStatus->SetSelectionText(SelectionText(facts));
    const bool selection = editor->HasSelection();
    // A command is touched only if it exists and has a handler. It is enabled when there is a
    // selection, or when CopyCutNoSelection allows it to act without one.
    for (const char16_t* name : {u"CmdCut", u"CmdCopy", u"CmdDelete"})
        if (QAction* a = FCommands->Action(QStringView(name)); a && FCommands->HasHandler(QStringView(name)))
            a->setEnabled(selection || FEditorOptions.CopyCutNoSelection);
    FCommands->Action(u"CmdNavBack")->setEnabled(frame->Navigation().CanGoBack());
    FCommands->Action(u"CmdNavForward")->setEnabled(frame->Navigation().CanGoForward());
}

// With no current frame, default facts are passed, which gives the title used when no document is
// open.
void TFrmMain::RefreshTitle()
{
    TTitleFacts facts;
    if (FCurrentFrame) {
        facts.FileName = FCurrentFrame->DisplayName();
        facts.Folder = QDir::toNativeSeparators(QFileInfo(FCurrentFrame->Document).absolutePath());
        facts.Modified = FCurrentFrame->Editor()->Modified();
        facts.ReadOnly = FCurrentFrame->IsReadOnly();
        facts.FileExists = FCurrentFrame->FileExists();
        facts.IncludeFullPath = FAppOptions.IncludeFullPathCaption;
    }
    setWindowTitle(WindowTitle(facts));
}

// Reads a whole file into an existing frame and resets it to an unmodified, saved state: encoding,
// line break, indentation, syntax and file time. On failure it shows an error and returns false.
// Every failing return comes before fLoading is set, so the flag is never left on. Example: a 3 GB
// file is refused by the size check before any memory is reserved.
bool TFrmMain::ReadFileIntoFrame(TFrmEditor* frame, const QString& fileName)
{
    QFile file(fileName);
    if (file.size() > MaxFileSize) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 is too large to open").arg(Quoted(fileName)),
                                    QStringLiteral("Quillory opens files of up to 2 GB; this one has %1.")
                                        .arg(SizeText(file.size())),
                                    this);
        return false;
    }
    // This check is made before readAll, which needs room for the whole file at once.
    if (!FileFitsInMemory(fileName, file.size()))
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 could not be read").arg(Quoted(fileName)),
                                    file.errorString(), this);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A read can fail partway after a successful open, so the device error is checked as well.
    if (file.error() != QFileDevice::NoError) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 could not be read").arg(Quoted(fileName)),
                                    file.errorString(), this);
        return false;
    }
    frame->fLoading = true;
    int signature = 0;
    // signature receives the byte length of any byte-order mark, which is skipped before the bytes
    // go to the editor.
    const TVMEncoding detected = DetectEncoding(bytes, FAppOptions.DetectUtf8NoSig, &signature);
    bool noBreak = false;
    const TVMLineBreak lineBreak = DetectLineBreak(bytes, detected, &noBreak);
    TEditorControl* editor = frame->Editor();
    frame->Encoding = detected;
    // Bytes detected as UTF-8 that turn out to be invalid take the general decoder instead. That
    // decoder may settle on another encoding, which then replaces the detected one.
    if ((detected == enUtf8 || detected == enUtf8NoSig) && QByteArrayView(bytes).sliced(signature).isValidUtf8()) {
        // UTF-8 goes to the control as it is, without a detour through UTF-16.
        editor->LoadUtf8(QByteArrayView(bytes).sliced(signature));
    } else {
        const TDecodedText decoded = DecodeText(bytes, detected);
        frame->Encoding = decoded.Encoding;
        editor->LoadText(decoded.Text);
    }
    // The line-break style is applied after the text is in place. The false argument matches
    // SetFrameLineBreak, where the comment says the text stays as it is.
    editor->SetLineBreak(lineBreak, false);
    frame->fLoading = false;
    frame->Document = fileName;
    frame->FileType = QFileInfo(fileName).suffix();
    frame->LoadedText = true;
    frame->DataDos = QFileInfo(fileName).lastModified();
    // Clearing the modified flag and the undo history after loading means the load itself can
    // never be undone or counted as a change.
    editor->SetModified(false);
    editor->ClearUndo();
    frame->FileExisted = true;
    frame->DetectIndentation(FEditorOptions);
    // Only when the file has no line break at all, the option is on and the file is larger than
    // the configured size. Otherwise the syntax is chosen from the suffix.
    if (noBreak && FEditorOptions.DisableHLLongLines && bytes.size() > FEditorOptions.DisableHLLongLinesSize) {
        // One huge line: plain text, without highlighting.
        frame->bLongLineDetected = true;
        editor->SetLongLineMode(true);
        frame->Highlighter()->SetEnabled(false);
    } else {
        // A file without a suffix, such as a bare name, is matched by its whole file name instead.
        SetFrameSyntax(frame, frame->FileType.isEmpty() ? QFileInfo(fileName).fileName() : frame->FileType);
    }
    // State recorded before the text was loaded, by session restore or by LoadFile for a deferred
    // document, is applied once and then cleared. PreLoadedPos holds the line in y and the column
    // in x.
    if (frame->PreLoadedStuff) {
        editor->SetCaret(frame->PreLoadedPos.y(), frame->PreLoadedPos.x());
        editor->SetFirstVisibleParagraph(frame->PreLoadedTopOrigin);
        for (int line : std::as_const(frame->PreLoadedBookList))
            editor->SetLineMark(line, lmBookmark, true);
        frame->PreLoadedBookList.clear();
        frame->PreLoadedStuff = false;
    }
    return true;
}

bool TFrmMain::LoadFile(const QString& fileName, bool semiLoad, int line)
{
    if (FExiting || fileName.isEmpty())
        return false;
    const QString path = QFileInfo(fileName).absoluteFilePath();
    SetStatusText(QStringLiteral(" Loading File ") + path + QStringLiteral("...  "));
    TWaitCursor wait;
    for (int i = 0; i < FrameCount(); ++i) {
        TFrmEditor* open = FrameAt(i);
        // Paths are compared with SamePath, not plain equality, so the same file reached through a
        // differently written path reuses the existing tab.
        if (SamePath(open->Document, path)) {
            ActivateFrame(open);
            if (line >= 0) {
                open->Editor()->SetCaret(std::max(0, line - 1), 0);
                open->Editor()->ScrollCaretIntoView();
            }
            return true;
        }
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        // The file browser takes folders; until it exists there is nothing to show.
        SetStatusText(QString());
        return false;
    }
    if (!info.exists()) {
        // The splash screen is closed first so the warning is not hidden behind it.
        CloseSplash();
        TDialogService::ShowMessage(
            tiWarning, QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" cannot be found"),
            QStringLiteral("The file ") + Quoted(info.fileName()) + QStringLiteral(" (") + QDir::toNativeSeparators(info.absolutePath())
                + QStringLiteral(") was either renamed, deleted or moved to another location"),
            this);
        SetStatusText(QString());
        return false;
    }
    if (!info.isFile()) {
        // A pipe or a device has no end to read to; opening one could stall the program.
        TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 could not be read").arg(Quoted(path)),
                                    QStringLiteral("It is not a regular file."), this);
        SetStatusText(QString());
        return false;
    }
    // The lock question is asked only when the file is locked and the warning option is on.
    // Declining it stops the open.
    if (IsFileLocked(path) && FAppOptions.WarnLockedFiles && !AskOpenLockedFile(path)) {
        SetStatusText(QString());
        return false;
    }

    // A syntax definition file is installed first. If installing succeeds, the user may open the
    // installed copy, which loads through a recursive call with the path InstallSyntax wrote into
    // installed. If installing fails, the .sdf opens as an ordinary file below.
    if (info.suffix().compare(QLatin1String("sdf"), Qt::CaseInsensitive) == 0) {
        QString installed = path;
        if (InstallSyntax(installed)) {
            TTaskDialogSpec ask;
            ask.Icon = tiQuestion;
            ask.MainText = QStringLiteral("The syntax has been installed");
            ask.Content = QStringLiteral("Do you wish to open the installed syntax file?");
            ask.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
            ask.CancelButton = tbNo;
            if (TDialogService::Ask(ask, this).Button != tbYes) {
                SetStatusText(QString());
                return false;
            }
            return LoadFile(installed, semiLoad, line);
        }
    }

    QFile probe(path);
    // Only the first DetectionWindow bytes are probed. A probe that cannot open leaves head empty,
    // and the read error then surfaces in ReadFileIntoFrame.
    const QByteArray head = probe.open(QIODevice::ReadOnly) ? probe.read(DetectionWindow) : QByteArray();
    int binaryChoice = 0;
    bool asCopy = false;
    if (FAppOptions.WarnBinaryFiles && IsProbablyBinary(head)) {
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Binary file detected");
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("The file ") + Quoted(info.fileName()) + QStringLiteral(" is probably in binary format");
        spec.Content = QStringLiteral("This file may have Null characters or other non-standard characters usually "
                                      "associated with media or specific document types. Editing this file can cause "
                                      "information to be lost or became corrupt.");
        spec.CommandLinks = true;
        spec.Buttons = {{bfDontOpen, QStringLiteral("Don't open this file (Recommended)"), {}},
                        {bfAscii, QStringLiteral("Open as binary (ASCII)"), {}},
                        {bfHex, QStringLiteral("Open as binary (Hex)"), {}}};
        spec.CancelButton = bfDontOpen;
        spec.Footer = QStringLiteral("You can turn off this warning in Preferences/Files/Warnings");
        spec.CheckBoxText = QStringLiteral("Open as &copy");
        spec.CheckBoxChecked = true;
        const TTaskDialogResult answer = TDialogService::Ask(spec, this);
        // Closing the dialog counts as bfDontOpen, its cancel button, so only the two open choices
        // continue.
        if (answer.Button != bfAscii && answer.Button != bfHex) {
            SetStatusText(QString());
            return false;
        }
        binaryChoice = answer.Button;
        asCopy = answer.Checked;
    }

    // A binary file opened as a copy gets an untitled frame, so it can never be saved over the
    // original without a new name.
    TFrmEditor* frame = CreateFrame(binaryChoice != 0 && asCopy);
    if (binaryChoice) {
        QFile whole(path);
        // The hex view takes about eight characters a byte.
        if (whole.size() > MaxFileSize / 8 || !FileFitsInMemory(path, whole.size() * (binaryChoice == bfHex ? 8 : 1))) {
            CloseFrame(frame, false);
            if (whole.size() > MaxFileSize / 8)
                TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 is too large to open").arg(Quoted(path)),
                                            QStringLiteral("Binary files of up to 255 MB open as text or hex."), this);
            SetStatusText(QString());
            return false;
        }
        if (!whole.open(QIODevice::ReadOnly)) {
            CloseFrame(frame, false);
            TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 could not be read").arg(Quoted(path)),
                                        whole.errorString(), this);
            SetStatusText(QString());
            return false;
        }
        const QByteArray bytes = whole.readAll();
        frame->fLoading = true;
        // fLoading is set around the load, as in ReadFileIntoFrame.
        frame->Editor()->LoadText(binaryChoice == bfHex ? HexViewText(bytes) : BinaryAsAnsiText(bytes));
        frame->fLoading = false;
        frame->BinaryFile = true;
        frame->Editor()->ClearUndo();
        // A copy starts modified, so closing it asks to save. An uncopied binary file is bound to
        // its path and file time like a text file.
        if (asCopy) {
            frame->Editor()->SetModified(true);
        } else {
            frame->Document = path;
            frame->DataDos = info.lastModified();
            frame->FileExisted = true;
            frame->Editor()->SetModified(false);
        }
    } else {
        frame->Document = path;
        // Deferred load: only the path and the file time are recorded. UpdateTabActiveStatus reads
        // the text when the tab is first activated.
        if (semiLoad && FAppOptions.LoadOnDemand) {
            frame->LoadedText = false;
            frame->DataDos = info.lastModified();
        } else if (!ReadFileIntoFrame(frame, path)) {
            // A failed read never leaves an empty document that could be saved over the file.
            CloseFrame(frame, false);
            SetStatusText(QString());
            return false;
        }
    }
    FDocuments->SetCaption(frame, TabCaption(frame), TabHint(frame));
    // The recent list keeps each path once, newest first, and at most 20 entries.
    FMainState.RecentFiles.removeIf([&path](const QString& p) { return SamePath(p, path); });
    FMainState.RecentFiles.prepend(path);
    while (FMainState.RecentFiles.size() > 20)
        FMainState.RecentFiles.removeLast();
    RefreshRecentMenus();
    // If the text is not loaded yet, the line is stored and ReadFileIntoFrame applies it after the
    // read.
    if (line >= 0 && frame->LoadedText) {
        frame->Editor()->SetCaret(std::max(0, line - 1), 0);
        frame->Editor()->ScrollCaretIntoView();
    } else if (line >= 0) {
        frame->PreLoadedStuff = true;
        frame->PreLoadedPos = QPoint(0, std::max(0, line - 1));
    }
    SetStatusText(QString());
    if (!semiLoad) {
        ActivateFrame(frame);
        UpdateControls();
    }
    LockFrameFile(frame);
    return true;
}

// Writes the frame's text through WriteFrameFile and handles a failed write. During save-all the
// failure returns false at once, with no dialog. Otherwise the user may retry with elevated
// rights, choose another name (keeping the copy mode) or cancel. The failure text from
// WriteFrameFile is shown as the footer.
bool TFrmMain::SaveFrameFile(TFrmEditor* frame, const QString& fileName, bool asCopy)
{
    QString error;
    if (WriteFrameFile(frame, fileName, asCopy, &error))
        return true;
    if (FSavingAll)
        return false;
    enum { adRetry = 1, adSaveAs, adCancel };
    TTaskDialogSpec spec;
    spec.Title = QStringLiteral("Access Denied");
    spec.Icon = tiError;
    spec.MainText = QStringLiteral("Failed to save ") + Quoted(fileName);
    spec.Content = QStringLiteral("This file is either in use by another application or you don't have permissions "
                                  "to save the file in the selected location")
                   + QStringLiteral("\r\n\r\n") + QStringLiteral(" Select ") + Quoted(QStringLiteral("Retry as Admin"))
                   + QStringLiteral(" to retry as administrator");
    spec.Footer = error;
    spec.Buttons = {{adRetry, QStringLiteral("&Retry as Admin..."), {}},
                    {adSaveAs, QStringLiteral("&Save As..."), {}},
                    {adCancel, QStringLiteral("&Cancel"), {}}};
    spec.CancelButton = adCancel;
    switch (TDialogService::Ask(spec, this).Button) {
    case adRetry: return RetrySaveAsAdmin(frame, fileName, asCopy);
    case adSaveAs: return asCopy ? SaveFrameAsCopy(frame) : SaveFrameAs(frame);
    default: return false;
    }
}

// The Save command. An untitled document goes to Save As. Two warnings can cancel the save: ANSI
// text that does not fit in ANSI, and a binary file. A write-protected file can be saved elsewhere
// or have owner-write permission added. Each warning returns false when the user does not confirm.
bool TFrmMain::SaveFrame(TFrmEditor* frame)
{
    if (!frame)
        return false;
    if (!frame->FileExists())
        return SaveFrameAs(frame);
    if (frame->Encoding == enAnsi && !FitsAnsi(frame->Editor()->Text())) {
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Save File");
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("The file ") + frame->DisplayName() + QStringLiteral(" contains double byte charactes");
        spec.Content = QStringLiteral("This document contains double byte charactes, saving it in Ansi format could "
                                      "result in the loss of information. Are you sure you want to save the file as Ansi?");
        spec.Buttons = {{sqSave, QStringLiteral("&Save"), {}}, {sqDontSave, QStringLiteral("&Don't Save"), {}}};
        spec.CheckBoxText = QStringLiteral("Don't show this message again (Always save)");
        spec.DontShowKey = QStringLiteral("ConfirmAnsiWith2ByteSave");
        if (TDialogService::Ask(spec, this).Button != sqSave)
            return false;
    }
    if (frame->BinaryFile && FAppOptions.WarnBinaryFiles) {
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Save File");
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("The file ") + frame->DisplayName() + QStringLiteral(" is probably in binary format");
        spec.Content = QStringLiteral("Saving this file can cause information to be lost or became corrupt. Are you "
                                      "sure you want to save it?");
        spec.Buttons = {{sqSave, QStringLiteral("&Save"), {}}, {sqDontSave, QStringLiteral("&Don't Save"), {}}};
        spec.CheckBoxText = QStringLiteral("Don't show this message again (Always save)");
        spec.DontShowKey = QStringLiteral("ConfirmBinarySave");
        if (TDialogService::Ask(spec, this).Button != sqSave)
            return false;
    }
    if (frame->IsReadOnly()) {
        enum { roSaveAs = 1, roOverwrite, roCancel };
        TTaskDialogSpec spec;
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("The file ") + frame->DisplayName()
                        + QStringLiteral(" cannot be saved because it is write-protected");
        spec.Content = QStringLiteral("You can either save the file in a different location or let Quillory attempt to "
                                      "remove the write-protection and overwrite the file in the current location");
        spec.Buttons = {{roSaveAs, QStringLiteral("&Save As..."), {}},
                        {roOverwrite, QStringLiteral("&Overwrite"), {}},
                        {roCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = roCancel;
        switch (TDialogService::Ask(spec, this).Button) {
        case roSaveAs: return SaveFrameAs(frame);
        case roOverwrite:
            // If the permission cannot be changed the save is abandoned, with nothing written and
            // no backup made.
            if (!QFile::setPermissions(frame->Document, QFile::permissions(frame->Document) | QFileDevice::WriteOwner))
                return false;
            break;
        default: return false;
        }
    }
    // The document's own lock is released for the write and taken again afterwards, whether or not
    // the write succeeded. The backup is made before the write, so it holds the previous contents
    // on disk.
    UnlockFrameFile(frame);
    const bool backedUp = MakeBackup(frame);
    const bool saved = SaveFrameFile(frame, frame->Document, false);
    LockFrameFile(frame);
    if (!saved)
        return false;
    // The tick is stamped only when a backup was actually made. MakeBackup's history mode measures
    // its interval from it.
    if (backedUp)
        frame->LastSaveBkTick = QDateTime::currentMSecsSinceEpoch();
    // Saving a syntax definition (a suffix ending in "sdf", any case) reloads syntaxes in every
    // tab.
    if (QFileInfo(frame->Document).suffix().endsWith(QLatin1String("sdf"), Qt::CaseInsensitive))
        RefreshSyntaxWide(true);
    FrameChanged(frame);
    RefreshDocumentPanels(frame);
    UpdateControls();
    return true;
}

// Asks for a new name until the user cancels or the save ends. A name already open in another tab
// is refused and the dialog comes back. After a successful write the frame takes the new path,
// suffix, syntax, caption and recent-list entry, and the lock moves to the new file.
bool TFrmMain::SaveFrameAs(TFrmEditor* frame)
{
    if (!frame)
        return false;
    while (true) {
        const TFileDialogSpec ask = SaveDialogSpec(frame, QStringLiteral("Save As"));
        const TFileDialogResult chosen = TDialogService::AskFile(ask, this);
        if (!chosen.Accepted || chosen.Files.isEmpty())
            return false;
        const QString path = QFileInfo(chosen.Files.first()).absoluteFilePath();
        bool taken = false;
        for (int i = 0; i < FrameCount(); ++i)
            taken = taken || (FrameAt(i) != frame && SamePath(FrameAt(i)->Document, path));
        if (taken) {
            TDialogService::ShowMessage(tiWarning, QStringLiteral("File loaded in Quillory"),
                                        QStringLiteral("The file ") + Quoted(path)
                                            + QStringLiteral(" is currently loaded in Quillory, please choose another filename"),
                                        this);
            continue;
        }
        // The lock follows the document to its new name; the old file is left alone.
        const bool sameFile = SamePath(QFileInfo(frame->Document).absoluteFilePath(), path);
        // Only a save over the frame's own file needs the lock released first. Saving under
        // another name leaves the old file locked during the write.
        if (sameFile)
            UnlockFrameFile(frame);
        if (!SaveFrameFile(frame, path, false)) {
            // On failure the frame keeps its old name and its lock is taken again.
            LockFrameFile(frame);
            return false;
        }
        UnlockFrameFile(frame);
        frame->Document = path;
        frame->FileType = QFileInfo(path).suffix();
        if (frame->FileType.endsWith(QLatin1String("sdf"), Qt::CaseInsensitive))
            RefreshSyntaxWide(true);
        SetFrameSyntax(frame, frame->FileType.isEmpty() ? QFileInfo(path).fileName() : frame->FileType);
        FDocuments->SetCaption(frame, TabCaption(frame), TabHint(frame));
        FMainState.RecentFiles.removeIf([&path](const QString& p) { return SamePath(p, path); });
        FMainState.RecentFiles.prepend(path);
        RefreshRecentMenus();
        // The tab's status panels and the title are refreshed only when the frame is current.
        if (frame == FCurrentFrame)
            UpdateTabActiveStatus(frame, false);
        UpdateControls();
        LockFrameFile(frame);
        return true;
    }
}

// Closes one frame, asking first when ask is set and the text is modified. Returns false, leaving
// the frame open, if the user cancels or the save fails. A null frame counts as closed. After
// removal another frame is activated: the front of the switch order when EnhancedDocSwitch is on,
// else the area's current frame, else the first. During close-all no frame is activated.
bool TFrmMain::CloseFrame(TFrmEditor* frame, bool ask)
{
    if (!frame)
        return true;
    if (ask && frame->Editor()->Modified()) {
        // The frame is activated first, so the user sees the document the question is about.
        ActivateFrame(frame);
        TTaskDialogSpec spec;
        spec.Icon = tiQuestion;
        spec.MainText = frame->FileExists()
                            ? QStringLiteral("Do you want to save changes to ") + Quoted(frame->DisplayName()) + QLatin1Char('?')
                            : QStringLiteral("Do you want to save changes to ") + frame->DisplayName() + QLatin1Char('?');
        spec.Buttons = {{sqSave, QStringLiteral("&Save"), {}},
                        {sqDontSave, QStringLiteral("Do&n't Save"), {}},
                        {sqCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = sqCancel;
        const int answer = TDialogService::Ask(spec, this).Button;
        if (answer != sqSave && answer != sqDontSave)
            return false;
        if (answer == sqSave && !SaveFrame(frame))
            return false;
    }
    // The main group never stays empty while the split group holds documents.
    if (!FClosingAll && FDocuments->GroupOf(frame) == dgMain && FDocuments->GroupCount(dgMain) == 1
        && FDocuments->GroupCount(dgSplit) > 0)
        MoveAllToMainGroup();
    // The frame leaves the switch order and the area before it is deleted, so neither keeps a
    // dangling entry.
    FSwitchOrder.Remove(frame->Handle());
    FDocuments->Remove(frame);
    if (FCurrentFrame == frame)
        FCurrentFrame = nullptr;
    frame->hide();
    // Deletion is deferred to the event loop. The object therefore stays valid for the rest of
    // this call and for callers still on the stack.
    frame->deleteLater();
    if (!FClosingAll && FrameCount() > 0) {
        LoadShownFrames();
        TFrmEditor* next = FAppOptions.EnhancedDocSwitch ? FrameByHandle(FSwitchOrder.Front()) : nullptr;
        if (!next)
            next = FDocuments->Current() ? FDocuments->Current() : FrameAt(0);
        ActivateFrame(next);
    } else if (FrameCount() == 0) {
        FStatus->SetDocumentOpen(false);
        RefreshTitle();
    }
    UpdateControls();
    return true;
}

bool TFrmMain::CloseAllDocuments(bool showProgress)
{
    return CloseAllDocuments(nullptr, showProgress);
}

// Used by CloseAllDocuments for documents the user chose to save. Returns false if the save failed
// or Save As was cancelled, and that document is then kept open.
bool TFrmMain::SaveForClose(TFrmEditor* frame)
{
    // Untitled and read-only documents need a name; the rest are written as they are,
    // without the Save command's questions and backups.
    if (SaveChangesNeedsSaveAs(frame->Document, frame->FileExists() && frame->IsReadOnly()) || !frame->FileExists())
        return SaveFrameAs(frame);
    if (!SaveFrameFile(frame, frame->Document, false))
        return false;
    FrameChanged(frame);
    return true;
}

// Closes every frame except except. One dialog lists all modified documents; the user can save the
// checked ones, discard all changes, or cancel. FClosingAll stays set while frames close, so
// FrameChanged, FrameCaretMoved and ActivateFrame do nothing for each removal. Documents whose
// save failed are kept open. Returns true only when none were kept.
bool TFrmMain::CloseAllDocuments(TFrmEditor* except, bool showProgress)
{
    QList<TSaveChangesItem> modified;
    for (int i = 0; i < FrameCount(); ++i) {
        TFrmEditor* frame = FrameAt(i);
        if (frame == except || !frame->Editor()->Modified())
            continue;
        TSaveChangesItem item;
        item.Handle = frame->Handle();
        if (frame->FileExists()) {
            item.Name = QFileInfo(frame->Document).fileName();
            item.Path = QDir::toNativeSeparators(QFileInfo(frame->Document).absolutePath());
        } else {
            // An untitled document is named by its tab caption with the trailing modified marker
            // removed. Its display name is used when the caption is empty.
            item.Name = FDocuments->Caption(frame);
            if (item.Name.endsWith(QLatin1Char('*')))
                item.Name.chop(1);
            if (item.Name.isEmpty())
                item.Name = frame->DisplayName();
        }
        modified << item;
    }
    FClosingAll = true;
    QList<qint64> keep; // documents whose save failed or was cancelled
    if (!modified.isEmpty()) {
        const TSaveChangesResult answer = TFrmSaveChanges::Execute(modified, FSettingsFileName, this);
        // Anything other than Yes or Don't Save cancels the whole close, and nothing has been
        // closed yet.
        if (answer.Button != scYes && answer.Button != scDontSave) {
            FClosingAll = false;
            return false;
        }
        if (answer.Button == scYes) {
            // Only checked documents are saved. Unchecked modified ones are closed below with
            // their changes discarded.
            for (qint64 handle : answer.Checked)
                if (TFrmEditor* frame = FrameByHandle(handle); frame && !SaveForClose(frame))
                    keep << handle;
        }
    }
    const int total = FrameCount() - (except ? 1 : 0);
    // The progress panel appears only when more than 10 frames are open and the caller asked for
    // it.
    const bool progress = showProgress && FrameCount() > 10;
    if (progress)
        FStatus->ShowProgressPanel(true,
                                   except ? QStringLiteral("Please wait while Quillory closes all other open documents...")
                                          : QStringLiteral("Please wait while Quillory closes all open documents..."),
                                   false, total);
    // When exiting with nothing left to keep, the window is hidden before the frames close.
    if (FExiting && keep.isEmpty())
        hide();
    if (except && FDocuments->GroupOf(except) == dgSplit)
        SwitchTabView(except);
    setUpdatesEnabled(false);
    int closed = 0;
    // Iterating from the end means each removal leaves the indexes of the frames not yet visited
    // unchanged. Example: with frames 0, 1 and 2, closing 2 leaves 0 and 1 where they were.
    for (int i = FrameCount() - 1; i >= 0; --i) {
        TFrmEditor* frame = FrameAt(i);
        if (!frame || frame == except || keep.contains(frame->Handle()))
            continue;
        CloseFrame(frame, false);
        if (progress)
            FStatus->UpdateProgressPanel(++closed);
    }
    setUpdatesEnabled(true);
    if (progress)
        FStatus->ShowProgressPanel(false);
    FClosingAll = false;
    // An exit is abandoned when any document stayed open, and that document is left for the user.
    if (FExiting && !keep.isEmpty())
        return false;
    if (except)
        ActivateFrame(except);
    else if (FrameCount() > 0)
        ActivateFrame(FAppOptions.EnhancedDocSwitch && FrameByHandle(FSwitchOrder.Front()) ? FrameByHandle(FSwitchOrder.Front())
                                                                                      : FrameAt(0));
    else
        RefreshTitle();
    UpdateControls();
    return keep.isEmpty();
}

// Creates an untitled frame and activates it, which fills the status panels and the title.
void TFrmMain::CmdNewTextFileExecute()
{
    TFrmEditor* frame = CreateFrame(true);
    ActivateFrame(frame);
}

// Connects the document area's signals and binds each document command name to its handler. The
// editor lambda returns the current frame's editor, or null when no frame is open, so every edit
// handler is a no-op without a document.
void TFrmMain::RegisterDocumentCommands()
{
    connect(FDocuments, &TDocumentArea::FrameSelected, this, [this](TFrmEditor* frame) { ActivateFrame(frame); });
    connect(FDocuments, &TDocumentArea::CloseRequested, this, [this](TFrmEditor* frame) { CloseFrame(frame, true); });
    connect(FDocuments, &TDocumentArea::EmptyAreaDoubleClicked, this, [this] { CmdNewExecute(); });
    RegisterWindowCommands();

    const auto editor = [this] { return FCurrentFrame ? FCurrentFrame->Editor() : nullptr; };
    FCommands->SetHandler("CmdNewTxtFile", [this] { CmdNewTextFileExecute(); });
    FCommands->SetHandler("CmdNew", [this] { CmdNewExecute(); });
    FCommands->SetHandler("CmdOpen", [this] { CmdOpenExecute(); });
    FCommands->SetHandler("CmdSave", [this] { SaveFrame(FCurrentFrame); });
    FCommands->SetHandler("CmdSaveAs", [this] { SaveFrameAs(FCurrentFrame); });
    FCommands->SetHandler("CmdClose", [this] { CloseFrame(FCurrentFrame, true); });
    FCommands->SetHandler("CmdCloseAllDocuments", [this] { CloseAllDocuments(true); });
    FCommands->SetHandler("CmdCloseAllExceptThis", [this] {
        if (FCurrentFrame)
            CloseAllDocuments(FCurrentFrame, true);
    });
    FCommands->SetHandler("CmdUndo", [editor] { if (auto* e = editor()) e->Undo(); });
    FCommands->SetHandler("CmdRedo", [editor] { if (auto* e = editor()) e->Redo(); });
    // Cut puts the selection on the clipboard as plain text, then deletes it through
    // ReplaceSelection.
    FCommands->SetHandler("CmdCut", [editor] {
        if (auto* e = editor(); e && e->HasSelection()) {
            QGuiApplication::clipboard()->setText(e->SelectedText());
            e->ReplaceSelection(QString());
        }
    });
    FCommands->SetHandler("CmdCopy", [this] { DoCopy(FCurrentFrame, FEditorOptions.IncludeRTFOnCopy); });
    // A file list on the clipboard is handled by PasteFileList, and nothing else happens.
    // Otherwise, with no document open, an untitled one is created to receive the text.
    FCommands->SetHandler("CmdPaste", [this, editor] {
        if (PasteFileList())
            return;
        if (!editor())
            CmdNewTextFileExecute();
        if (auto* e = editor())
            e->ReplaceSelection(QGuiApplication::clipboard()->text());
    });
    FCommands->SetHandler("CmdPasteNew", [this, editor] {
        // The clipboard text is read before the new frame is created, then inserted at its caret.
        const QString text = QGuiApplication::clipboard()->text();
        CmdNewTextFileExecute();
        if (auto* e = editor())
            e->InsertAtCaret(text);
    });
    FCommands->SetHandler("CmdSelectAll", [editor] { if (auto* e = editor()) e->SelectAll(); });
    FCommands->SetHandler("CmdDelete", [editor] {
        if (auto* e = editor(); e && e->HasSelection())
            e->ReplaceSelection(QString());
    });
    // Either split command closes an existing split, whatever its orientation. A second split is
    // opened only from an unsplit frame.
    FCommands->SetHandler("CmdSplitHorizontal", [this] {
        if (FCurrentFrame && FCurrentFrame->IsInSplitMode)
            FCurrentFrame->CloseSplit();
        else if (FCurrentFrame)
            FCurrentFrame->OpenSplit(SmHorizontal);
    });
    FCommands->SetHandler("CmdSplitVertical", [this] {
        if (FCurrentFrame && FCurrentFrame->IsInSplitMode)
            FCurrentFrame->CloseSplit();
        else if (FCurrentFrame)
            FCurrentFrame->OpenSplit(SmVertical);
    });
    FCommands->SetHandler("CmdSwitchView", [this] {
        if (FCurrentFrame)
            FCurrentFrame->SwapPanes();
    });
    // Moves through the frame's navigation history, then UpdateControls refreshes the enabled
    // state of the Back and Forward commands.
    FCommands->SetHandler("CmdNavBack", [this] {
        if (FCurrentFrame)
            FCurrentFrame->NavigateTo(FCurrentFrame->Navigation().GoBack());
        UpdateControls();
    });
    FCommands->SetHandler("CmdNavForward", [this] {
        if (FCurrentFrame)
            FCurrentFrame->NavigateTo(FCurrentFrame->Navigation().GoForward());
        UpdateControls();
    });
    FCommands->SetHandler("CmdAddNavMark", [this] {
        if (FCurrentFrame)
            FCurrentFrame->AddNavigationLocation(FCurrentFrame->Editor()->CaretPosition());
        UpdateControls();
    });
    FCommands->SetHandler("CmdClearNavList", [this] {
        if (FCurrentFrame)
            FCurrentFrame->Navigation().Clear();
        UpdateControls();
    });
    // A negative LastEditPos means no edit position is recorded, and the command does nothing.
    FCommands->SetHandler("CmdGoToLastEditPos", [this] {
        if (FCurrentFrame && FCurrentFrame->LastEditPos >= 0)
            FCurrentFrame->NavigateTo(FCurrentFrame->LastEditPos);
    });
    FCommands->SetHandler("CmdRevert", [this] { ReloadFrame(FCurrentFrame); });
    FCommands->SetHandler("CmdCopyFullPath", [this] {
        if (!FCurrentFrame || !FCurrentFrame->FileExists())
            return;
        // With Shift held only the file name.
        const bool nameOnly = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
        const QFileInfo info(FCurrentFrame->Document);
        QGuiApplication::clipboard()->setText(nameOnly ? info.fileName() : QDir::toNativeSeparators(info.absoluteFilePath()));
    });
    FCommands->SetHandler("CmdOpenContainingFolder", [this] {
        if (FCurrentFrame && FCurrentFrame->FileExists())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(FCurrentFrame->Document).absolutePath()));
    });

    // Maps each encoding command name to its encoding. Each handler captures its own value by
    // copy.
    const struct
    {
        const char* Name;
        TVMEncoding Encoding;
    } encodings[] = {{"CmdAnsi", enAnsi}, {"CmdUnicode", enUnicode}, {"CmdUTF8", enUtf8},
                     {"CmdUtf8NoSig", enUtf8NoSig}, {"CmdBigIndian", enBigEndian}};
    for (const auto& e : encodings)
        FCommands->SetHandler(e.Name, [this, encoding = e.Encoding] { SetFrameEncoding(FCurrentFrame, encoding); });
    const struct
    {
        const char* Name;
        TVMLineBreak LineBreak;
    } breaks[] = {{"CmdDOS", LbDOS}, {"CmdUnix", LbUnix}, {"CmdMac", LbMac}};
    for (const auto& b : breaks)
        FCommands->SetHandler(b.Name, [this, lineBreak = b.LineBreak] { SetFrameLineBreak(FCurrentFrame, lineBreak); });

    // The history menus are rebuilt each time they are about to open, so they always show the
    // current frame's entries.
    for (const char16_t* name : {u"CmdNavBackList", u"CmdNavForwardList"})
        if (QMenu* list = FCommands->Menu(QStringView(name)))
            connect(list, &QMenu::aboutToShow, this, &TFrmMain::RefreshNavigationMenus);
    RegisterFileCommands();
}

// Rebuilds both history menus. Each starts with the add-mark and clear commands and a separator,
// then lists the entries when a frame is current. Ampersands in captions are doubled so Qt shows
// them literally instead of taking them as mnemonics. The current entry is the only checked item.
// Each item captures its entry index by value and jumps to it through GoTo.
void TFrmMain::RefreshNavigationMenus()
{
    for (const bool back : {true, false}) {
        QMenu* menu = FCommands->Menu(back ? u"CmdNavBackList" : u"CmdNavForwardList");
        if (!menu)
            continue;
        menu->clear();
        menu->addAction(FCommands->Action(u"CmdAddNavMark"));
        menu->addAction(FCommands->Action(u"CmdClearNavList"));
        menu->addSeparator();
        if (!FCurrentFrame)
            continue;
        TNavigationHistory& history = FCurrentFrame->Navigation();
        for (const TNavigationEntry& entry : back ? history.BackwardEntries() : history.ForwardEntries()) {
            QAction* item = menu->addAction(QString(entry.Caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
            item->setCheckable(entry.Current);
            item->setChecked(entry.Current);
            connect(item, &QAction::triggered, this, [this, index = entry.Index] {
                if (FCurrentFrame)
                    FCurrentFrame->NavigateTo(FCurrentFrame->Navigation().GoTo(index));
                UpdateControls();
            });
        }
    }
}

// Opens the file dialog with multiple selection. It starts in the current document's folder only
// when OpenFileSameDoc is set and that document exists. The chosen files go through FilesDropped,
// the same path as dropped files.
void TFrmMain::CmdOpenExecute()
{
    TFileDialogSpec ask;
    ask.Title = QStringLiteral("Open");
    ask.MultiSelect = true;
    ask.Folder = FAppOptions.OpenFileSameDoc && FCurrentFrame && FCurrentFrame->FileExists()
                     ? QFileInfo(FCurrentFrame->Document).absolutePath()
                     : QString();
    ask.Filters = FileDialogFilters(FAppOptions.Filter);
    // "OFIndex" counts from 1, as the dialog's own list did.
    ask.FilterIndex = std::clamp(FAppOptions.OFIndex - 1, 0, int(ask.Filters.size()) - 1);
    ask.Places = FileDialogPlaces(FMainState.RecentFiles,
                                  FMainState.FileBrowserPanel ? FMainState.FileBrowserPanel->Favorites : QStringList(),
                                  FAppOptions.ShowOpenDialogHistory);
    const TFileDialogResult chosen = TDialogService::AskFile(ask, this);
    if (!chosen.Accepted)
        return;
    FAppOptions.OFIndex = chosen.FilterIndex + 1;
    FilesDropped(chosen.Files);
}

// Changes the encoding used to save the document. The text itself is untouched and the document is
// marked modified, so the change gets written. If the user cancels a question, the panels are
// refreshed, which checks the previous encoding's command again in place of the one just clicked.
bool TFrmMain::SetFrameEncoding(TFrmEditor* frame, TVMEncoding encoding)
{
    if (!frame)
        return false;
    // The ANSI question appears only when switching to ANSI from another encoding and the text
    // does not fit in ANSI.
    if (encoding == enAnsi && frame->Encoding != enAnsi && !FitsAnsi(frame->Editor()->Text())) {
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Encoding");
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("are you sure you want to set the file encoding to Ansi?");
        spec.Content = QStringLiteral("Setting a double byte encoded file to Ansi could result in loss of information");
        spec.Buttons = {{sqSave, QStringLiteral("&Set to Ansi"), {}}, {sqCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = sqCancel;
        spec.CheckBoxText = QStringLiteral("Don't show this message again (Always set to ansi)");
        spec.DontShowKey = QStringLiteral("ConfirmAnsiEnconding");
        if (TDialogService::Ask(spec, this).Button != sqSave) {
            RefreshDocumentPanels(frame);
            return false;
        }
    }
    // Setting UTF-8 without signature while its detection option is off asks whether to turn the
    // option on. Don't Turn On still sets the encoding; only Cancel stops it.
    if (encoding == enUtf8NoSig && !FAppOptions.DetectUtf8NoSig) {
        enum { uoTurnOn = 1, uoDontTurnOn, uoCancel };
        TTaskDialogSpec spec;
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("The option to automatically detect UTF-8 documents is turned off");
        spec.Content = QStringLiteral("You have set the encoding of the current document to UTF-8 without signature, "
                                      "however the option to automatically detect this type of enconding is turned off.")
                       + QStringLiteral("\r\n\r\n")
                       + QStringLiteral("If you are working with UTF-8 without signature documents it's strongly "
                                        "recommended that you turn this option on.");
        spec.Buttons = {{uoTurnOn, QStringLiteral("&Turn On"), {}},
                        {uoDontTurnOn, QStringLiteral("&Don't turn On"), {}},
                        {uoCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = uoCancel;
        const int answer = TDialogService::Ask(spec, this).Button;
        if (answer == uoCancel) {
            RefreshDocumentPanels(frame);
            return false;
        }
        if (answer == uoTurnOn)
            FAppOptions.DetectUtf8NoSig = true;
    }
    frame->Encoding = encoding;
    frame->Editor()->SetModified(true);
    RefreshDocumentPanels(frame);
    FrameChanged(frame);
    UpdateControls();
    return true;
}

// Marks the document modified and refreshes the panels and line-break commands.
void TFrmMain::SetFrameLineBreak(TFrmEditor* frame, TVMLineBreak lineBreak)
{
    if (!frame)
        return;
    // The text stays as it is; the style applies when the document is written.
    frame->Editor()->SetLineBreak(lineBreak, false);
    frame->Editor()->SetModified(true);
    RefreshDocumentPanels(frame);
    FrameChanged(frame);
    UpdateControls();
}

// Applies the syntax for an extension or bare file name, with any leading dot removed. Nothing
// changes for a null frame, an empty name, or a frame in long-line mode. A parsed syntax file is
// kept in FSyntaxCaches, owned by its unique_ptr, so later frames with the same extension reuse
// it. When no syntax is found, or it fails to load, the frame falls back to plain text and the
// error goes to the status bar.
void TFrmMain::SetFrameSyntax(TFrmEditor* frame, const QString& extension)
{
    QString ext = extension;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (!frame || ext.isEmpty() || frame->bLongLineDetected)
        return;
    TSyntaxCache* cache = FindCachedSyntax(FSyntaxCaches, ext);
    if (!cache) {
        QStringList noHeader;
        const QString path = FindSyntaxFile(SyntaxFolders(), ext, &noHeader);
        // Each syntax file found without a header is reported. The messages share one status area,
        // so the last one stays visible.
        for (const QString& bad : std::as_const(noHeader))
            SetStatusText(SyntaxNoHeaderMessage(bad));
        if (!path.isEmpty()) {
            auto loaded = std::make_unique<TSyntaxCache>();
            const TSyntaxLoadResult result = LoadSyntaxFile(path, SyntaxColorsFromOptions(FEditorOptions),
                                                            QCoreApplication::applicationDirPath(), *loaded);
            if (result.Ok) {
                cache = loaded.get();
                FSyntaxCaches.push_back(std::move(loaded));
            } else {
                SetStatusText(result.Error);
            }
        }
    }
    THighlighterChain& chain = frame->Highlighter()->Chain();
    if (cache) {
        ApplySyntaxToChain(*cache, chain);
        frame->SyntaxName = cache->Syntaxname;
        frame->SyntaxInfo = TSyntaxInfo::FromCache(*cache);
    } else {
        ResetChainSyntax(chain);
        frame->SyntaxName.clear();
        frame->SyntaxInfo = TSyntaxInfo::PlainText();
    }
    // The highlighter starts again after the chain changes, so the new syntax applies to the whole
    // text.
    frame->Highlighter()->Restart();
    if (frame == FCurrentFrame)
        FStatus->SetPanelText(spSyntax, frame->SyntaxName.isEmpty() ? QStringLiteral("Text") : frame->SyntaxName);
}

// Copies the file on disk before it is overwritten. Returns true only when a copy was made. Mode
// 0, unknown modes and untitled documents make no backup. Modes 1 and 2 write to a name derived
// from the document. Mode 3 writes a new file in a history folder.
bool TFrmMain::MakeBackup(TFrmEditor* frame)
{
    const int mode = FAppOptions.Backup;
    if (mode == 0 || !frame->FileExists())
        return false;
    QString target;
    if (mode == 1 || mode == 2) {
        target = BackupName(frame->Document, mode);
    } else if (mode == 3) {
        // One history copy per interval: saves in quick succession keep the first.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A LastSaveBkTick of 0 means no backup yet in this session, and an interval of 0 means
        // every save is copied. Example: with a 60000 ms interval and the last copy 10 s ago, no
        // copy is made.
        if (FAppOptions.BackupIntervalHistory != 0 && frame->LastSaveBkTick != 0
            && now - frame->LastSaveBkTick < FAppOptions.BackupIntervalHistory)
            return false;
        const QString folder = HistoryFolder(frame->Document);
        QDir().mkpath(folder);
        target = HistoryBackupName(frame->Document, QDir(folder).entryList(QDir::Files | QDir::Hidden));
    } else {
        return false;
    }
    // An existing backup is removed first, because QFile::copy does not overwrite an existing
    // file.
    QFile::remove(target);
    return QFile::copy(frame->Document, target);
}

// Reloads the document from disk, discarding unsaved changes. The user is asked first unless the
// frame's warning is showing. ReadFileIntoFrame also clears the modified flag and the undo
// history.
bool TFrmMain::ReloadFrame(TFrmEditor* frame)
{
    if (!frame)
        return false;
    if (!frame->FileExists()) {
        TDialogService::ShowMessage(tiWarning, QStringLiteral("The document cannot be reloaded"),
                                    QStringLiteral("The document is not locally saved or has been deleted"), this);
        return false;
    }
    if (!frame->WarningVisible()) {
        TTaskDialogSpec spec;
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("Do you want to reload the file ") + Quoted(frame->DisplayName()) + QLatin1Char('?');
        if (frame->Editor()->Modified())
            spec.Content = QStringLiteral("Changes made to the document will be lost");
        spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
        spec.CancelButton = tbNo;
        if (TDialogService::Ask(spec, this).Button != tbYes)
            return false;
    }
    // Bookmarks, the caret line (clamped) and the first visible line survive a reload.
    TEditorControl* editor = frame->Editor();
    const QList<int> bookmarks = editor->LineMarks(lmBookmark);
    const int caretLine = editor->CaretParagraph();
    const int firstLine = editor->FirstVisibleParagraph();
    // On a failed read the frame keeps its old text, and ReadFileIntoFrame has already shown the
    // error.
    if (!ReadFileIntoFrame(frame, frame->Document))
        return false;
    // The file may have been replaced since: the lock follows the one now on disk.
    UnlockFrameFile(frame);
    LockFrameFile(frame);
    // Bookmarks past the end of the reloaded text are dropped. Example: a file cut from 100 to 50
    // paragraphs with the caret on paragraph 80 puts the caret on paragraph 49.
    for (int line : bookmarks)
        if (line < editor->ParagraphCount())
            editor->SetLineMark(line, lmBookmark, true);
    editor->SetCaret(std::min(caretLine, editor->ParagraphCount() - 1), 0);
    editor->SetFirstVisibleParagraph(firstLine);
    frame->HideWarning();
    if (frame == FCurrentFrame)
        UpdateTabActiveStatus(frame, false);
    SetStatusText(QStringLiteral(" Document reloaded"));
    return true;
}
