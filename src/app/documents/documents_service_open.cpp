// The documents service's reading: opening files, reading them into frames, reloading.
#include "app/documents/documents_service.h"

#include "app/documents/documents_detail.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_host.h"
#include "app/platform/file_lock.h"
#include "app/platform/memory_info.h"
#include "app/ui/task_dialog.h"
#include "core/files/file_names.h"
#include "core/files/path_compare.h"
#include "core/files/text_file_read.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"
#include "core/shell/status_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace DocumentsDetail;

namespace {

// Opening a file holds its bytes, the editor's copy with a style byte for each character and,
// for encodings other than UTF-8, the text as UTF-16 on the way in: a 1 GB file measured 5.5 GB.
constexpr qint64 LoadMemoryFactor = 6;
// A template or a copy opened as a new document.
constexpr qint64 MaxNewFromFileSize = qint64(256) * 1024 * 1024;

enum { bfDontOpen = 1, bfAscii, bfHex };

} // namespace

// Refuses a file whose size times LoadMemoryFactor exceeds what AvailableMemory reports, and tells
// the user how much is needed and how much is free. A negative figure from AvailableMemory lets
// any size through. For example, a 1 GB file with 5 GB free is compared against 5/6 GB, so it is
// refused and the message asks for about 6 GB. Callers pass a scaled size for views that make the
// text larger.
bool TDocumentsService::FileFitsInMemory(const QString& path, qint64 size)
{
    const qint64 available = AvailableMemory();
    if (available < 0 || size <= available / LoadMemoryFactor)
        return true;
    TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 is too large to open").arg(Quoted(path)),
                                QStringLiteral("Opening it needs about %1 of memory and %2 are free. Close other "
                                               "programs or documents and try again.")
                                    .arg(SizeText(size * LoadMemoryFactor), SizeText(available)),
                                Window());
    return false;
}

// Shows the message that fits the read's ErrorKind and always returns false, so callers can end
// with return ReadFailed(...). Callers that find a problem before reading build a TTextFileRead by
// hand, setting only ErrorKind and, for rfTooLarge, Size.
bool TDocumentsService::ReadFailed(const QString& fileName, const TTextFileRead& read)
{
    switch (read.ErrorKind) {
    case rfTooLarge:
        TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 is too large to open").arg(Quoted(fileName)),
                                    QStringLiteral("Quillory opens files of up to 2 GB; this one has %1.")
                                        .arg(SizeText(read.Size)),
                                    Window());
        break;
    case rfNotRegular:
        // A pipe or a device has no end to read to; opening one could stall the program.
        TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 could not be read").arg(Quoted(fileName)),
                                    QStringLiteral("It is not a regular file."), Window());
        break;
    default:
        TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 could not be read").arg(Quoted(fileName)),
                                    read.Error, Window());
        break;
    }
    return false;
}

namespace {

// Builds the read options from the host on every call, so a changed preference applies to the next
// read. LoadFile adds binary and head-only settings on top of these.
TTextFileReadOptions ReadOptions(const TMainHost& host)
{
    TTextFileReadOptions options;
    options.DetectUtf8NoSig = host.AppOptions().DetectUtf8NoSig;
    options.MaxSize = MaxFileSize;
    options.LongLineCheck = host.EditorOptions().DisableHLLongLines;
    options.LongLineSize = host.EditorOptions().DisableHLLongLinesSize;
    return options;
}

} // namespace

// Reads a file into an existing frame, as ReloadFrame does. Unlike LoadFile it asks nothing about
// binary content and does not lock, activate or caption the frame. The size test comes first, so a
// file over MaxFileSize is reported without the memory test or any read.
bool TDocumentsService::ReadFileIntoFrame(TFrmEditor* frame, const QString& fileName)
{
    const qint64 size = QFileInfo(fileName).size();
    if (size > MaxFileSize) {
        TTextFileRead tooLarge;
        tooLarge.ErrorKind = rfTooLarge;
        tooLarge.Size = size;
        return ReadFailed(fileName, tooLarge);
    }
    if (!FileFitsInMemory(fileName, size))
        return false;
    const TTextFileRead read = ReadTextFile(fileName, ReadOptions(FHost));
    if (!read.Ok())
        return ReadFailed(fileName, read);
    // ApplyRead fills the frame's state, including FileType and bLongLineDetected, which the next
    // lines read.
    frame->ApplyRead(read, fileName, FHost.EditorOptions());
    // The syntax request goes out only when no long line was found. Without a file type, the bare
    // file name is sent instead, such as "Makefile".
    if (!frame->State().bLongLineDetected)
        Q_EMIT FrameTypeChanged(frame, frame->State().FileType.isEmpty() ? QFileInfo(fileName).fileName()
                                                                          : frame->State().FileType);
    frame->ApplyPendingPlace();
    return true;
}

void TDocumentsService::AddOpenFilter(TOpenFilter filter)
{
    FOpenFilters.append(std::move(filter));
}

// Asks whether to open a file that IsFileLocked reports as locked, and returns true only for the
// Open button. The splash is closed first so that it cannot cover the dialog.
bool TDocumentsService::AskOpenLockedFile(const QString& path)
{
    enum { lkOpen = 1, lkDontOpen };
    FHost.CloseSplash();
    TTaskDialogInfo spec;
    spec.Icon = tiWarning;
    spec.MainText = QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" is locked for editing");
    spec.Content = QStringLiteral("You may open the file but you might not be able to save any modifications to it. "
                                  "You can however save it under a new name.");
    spec.Buttons = {{lkOpen, QStringLiteral("&Open file"), {}}, {lkDontOpen, QStringLiteral("Do&n't open"), {}}};
    spec.CancelButton = lkDontOpen;
    spec.CheckBoxText = QStringLiteral("Don't verify locked files");
    const TTaskDialogResult answer = TDialogService::Ask(spec, Window());
    // Ticking the box turns the warning off both in the running options and in the settings file,
    // so it stays off after a restart. The button still decides this file.
    if (answer.Checked) {
        FHost.AppOptionsForUpdate().WarnLockedFiles = false;
        TMemIniFile settings(FHost.SettingsFileName());
        settings.WriteBool(QStringLiteral("General"), QStringLiteral("WarnLockedFiles"), false);
        settings.UpdateFile();
    }
    return answer.Button == lkOpen;
}

void TDocumentsService::ReportMissingFile(const QString& path)
{
    FHost.CloseSplash();
    const QFileInfo info(path);
    TDialogService::ShowMessage(
        tiWarning, QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" cannot be found"),
        QStringLiteral("The file ") + Quoted(info.fileName()) + QStringLiteral(" (")
            + QDir::toNativeSeparators(info.absolutePath())
            + QStringLiteral(") was either renamed, deleted or moved to another location"),
        Window());
}

// Opens one file into a new frame, or activates the frame that already holds it. line is 1-based,
// and a negative value means no line. semiLoad marks a file that is not the last of a batch: it is
// not activated and, with LoadOnDemand set, only its head is read. Every failure after the status
// text is set clears that text again.
bool TDocumentsService::LoadFile(const QString& fileName, bool semiLoad, int line)
{
    if (FHost.Exiting() || fileName.isEmpty())
        return false;
    QString path = QFileInfo(fileName).absoluteFilePath();
    // Kept in a variable so that the end of the load can tell whether another message replaced
    // this text meanwhile.
    const QString loading = QStringLiteral(" Loading File ") + path + QStringLiteral("...  ");
    FHost.SetStatusText(loading);
    TWaitCursor wait;
    for (int i = 0; i < FrameCount(); ++i) {
        TFrmEditor* open = FrameAt(i);
        if (SamePath(open->State().Document, path)) {
            ActivateFrame(open);
            if (line >= 0) {
                open->Editor()->SetCaret(std::max(0, line - 1), 0);
                open->Editor()->ScrollCaretIntoView();
            }
            return true;
        }
    }
    const QFileInfo info(path);
    // A registered folder handler takes any folder; without one, the folder is refused with a
    // message.
    if (info.isDir() && FFolderHandler) {
        FFolderHandler(info.absoluteFilePath());
        FHost.SetStatusText(QString());
        return false;
    }
    if (info.isDir()) {
        TDialogService::ShowMessage(
            tiInformation, QStringLiteral("The folder ") + Quoted(QDir::toNativeSeparators(path)) + QStringLiteral(" is not a document"),
            QStringLiteral("Quillory opens the files in it: choose them in the Open dialog."), Window());
        FHost.SetStatusText(QString());
        return false;
    }
    if (!info.exists()) {
        ReportMissingFile(path);
        FHost.SetStatusText(QString());
        return false;
    }
    const TAppOptions& options = FHost.AppOptions();
    // Something that exists but is neither a folder nor a regular file gets the rfNotRegular
    // message without any read.
    if (!info.isFile()) {
        TTextFileRead notRegular;
        notRegular.ErrorKind = rfNotRegular;
        ReadFailed(path, notRegular);
        FHost.SetStatusText(QString());
        return false;
    }
    if (IsFileLocked(path) && options.WarnLockedFiles && !AskOpenLockedFile(path)) {
        FHost.SetStatusText(QString());
        return false;
    }
    // Each filter may refuse the file, which ends the load, or rewrite the path. A rewritten path
    // starts LoadFile over, so the duplicate, existence and lock checks run again for the new
    // path, and the filters run again in that call.
    for (const TOpenFilter& filter : std::as_const(FOpenFilters)) {
        QString wanted = path;
        if (!filter(wanted)) {
            FHost.SetStatusText(QString());
            return false;
        }
        if (wanted != path)
            return LoadFile(wanted, semiLoad, line);
    }

    // The file is read once here; a document loaded on demand reads only its head now, for the
    // binary test, and its text when it is first shown.
    const bool onDemand = semiLoad && options.LoadOnDemand;
    TTextFileReadOptions readOptions = ReadOptions(FHost);
    // With the binary warning on, the reader may stop at the first binary content, so the read can
    // be incomplete. The binary branch below reads the whole file again when it needs it.
    readOptions.StopWhenBinary = options.WarnBinaryFiles;
    TTextFileRead read;
    if (onDemand) {
        // A head that cannot be read is not binary; the read when the tab shows will tell.
        readOptions.HeadOnly = true;
        read = ReadTextFile(path, readOptions);
        read.Modified = info.lastModified();
    } else {
        // The size limit is tested before the memory limit. FileFitsInMemory shows its own
        // message, so a message is added here only for the size limit.
        if (info.size() > MaxFileSize || !FileFitsInMemory(path, info.size())) {
            if (info.size() > MaxFileSize) {
                TTextFileRead tooLarge;
                tooLarge.ErrorKind = rfTooLarge;
                tooLarge.Size = info.size();
                ReadFailed(path, tooLarge);
            }
            FHost.SetStatusText(QString());
            return false;
        }
        read = ReadTextFile(path, readOptions);
        if (!read.Ok()) {
            ReadFailed(path, read);
            FHost.SetStatusText(QString());
            return false;
        }
    }

    int binaryChoice = 0;
    bool asCopy = false;
    // Only the Ascii and Hex answers go on; the copy box decides whether the frame is tied to the
    // file.
    if (options.WarnBinaryFiles && read.Binary) {
        TTaskDialogInfo spec;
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
        const TTaskDialogResult answer = TDialogService::Ask(spec, Window());
        if (answer.Button != bfAscii && answer.Button != bfHex) {
            FHost.SetStatusText(QString());
            return false;
        }
        binaryChoice = answer.Button;
        asCopy = answer.Checked;
    }

    // The frame is created with true only for a binary file opened as a copy, the same flag
    // NewDocumentFromFile passes.
    TFrmEditor* frame = CreateFrame(binaryChoice != 0 && asCopy);
    if (binaryChoice) {
        const qint64 size = info.size();
        // The hex view takes about eight characters a byte.
        if (size > MaxFileSize / 8 || !FileFitsInMemory(path, size * (binaryChoice == bfHex ? 8 : 1))) {
            // Each failure from here closes the frame just created, so no empty tab remains.
            CloseFrame(frame, false);
            if (size > MaxFileSize / 8)
                TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 is too large to open").arg(Quoted(path)),
                                            QStringLiteral("Binary files of up to 255 MB open as text or hex."), Window());
            FHost.SetStatusText(QString());
            return false;
        }
        // A read that stopped at binary bytes, or a head-only read, holds only part of the file.
        // In that case the whole file is read again with the plain options.
        if (!read.Complete) {
            TTextFileReadOptions whole = ReadOptions(FHost);
            read = ReadTextFile(path, whole);
            if (!read.Ok()) {
                CloseFrame(frame, false);
                ReadFailed(path, read);
                FHost.SetStatusText(QString());
                return false;
            }
        }
        // A copy gets an empty document path and so has no file. Otherwise the frame keeps the
        // path and the read's modification time.
        frame->ApplyBinary(binaryChoice == bfHex ? HexViewText(read.Bytes) : BinaryAsAnsiText(read.Bytes),
                           asCopy ? QString() : path, read.Modified);
    } else if (onDemand) {
        // The frame holds only the path and the time; its text is read when it is first shown.
        frame->SetOnDemand(path, read.Modified);
    } else {
        frame->ApplyRead(read, path, FHost.EditorOptions());
        read = TTextFileRead(); // the text lives in the editor now
        if (!frame->State().bLongLineDetected)
            Q_EMIT FrameTypeChanged(frame, frame->State().FileType.isEmpty() ? QFileInfo(path).fileName()
                                                                              : frame->State().FileType);
        frame->ApplyPendingPlace();
    }
    FArea->SetCaption(frame, TabCaption(frame), TabHint(frame));
    AddRecentFile(path);
    // An on-demand frame has no text yet. The line is therefore kept as a pending place (column 0,
    // paragraph line - 1) that ApplyPendingPlace sets later.
    if (line >= 0 && frame->State().LoadedText) {
        frame->Editor()->SetCaret(std::max(0, line - 1), 0);
        frame->Editor()->ScrollCaretIntoView();
    } else if (line >= 0) {
        frame->SetPendingPlace(QPoint(0, std::max(0, line - 1)));
    }
    // A message that came up while the file was read (a damaged syntax file) stays.
    if (FHost.StatusText() == loading)
        FHost.SetStatusText(QString());
    // Semi-loaded frames stay in the background; the batch updates the controls once at its end.
    if (!semiLoad) {
        ActivateFrame(frame);
        FHost.UpdateControls();
    }
    LockFrameFile(frame);
    return true;
}

// Opens each (path, line) pair in turn, and every file but the last is semi-loaded: with three
// files, only the third is activated. A progress bar appears only for two or more files.
void TDocumentsService::OpenFiles(const QList<QPair<QString, int>>& files)
{
    const bool progress = files.size() >= 2;
    if (progress)
        FHost.ShowProgress(true, QStringLiteral("Please wait while Quillory opens the selected files"), false,
                           int(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        LoadFile(files.at(i).first, i + 1 < files.size(), files.at(i).second);
        if (progress) {
            FHost.UpdateProgress(int(i + 1));
            // The window keeps painting while many files open.
            if ((i + 1) % 16 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (progress)
        FHost.ShowProgress(false);
    // After the batch, the controls and the current tab's status are refreshed once, and only when
    // some frame is open.
    if (FrameCount() > 0) {
        FHost.UpdateControls();
        if (FCurrentFrame)
            UpdateTabActiveStatus(FCurrentFrame, false);
    }
}

// Opens a file's text as a new document that has no file behind it, capped at MaxNewFromFileSize
// and without the long-line check. The modified flag comes from the caller. Returns the activated
// frame, or nullptr after an error message.
TFrmEditor* TDocumentsService::NewDocumentFromFile(const QString& fileName, bool modified)
{
    TTextFileReadOptions options;
    options.DetectUtf8NoSig = FHost.AppOptions().DetectUtf8NoSig;
    options.MaxSize = MaxNewFromFileSize;
    options.LongLineCheck = false;
    TTextFileRead read = ReadTextFile(fileName, options);
    if (!read.Ok()) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The file \"%1\" could not be read").arg(fileName),
                                    read.ErrorKind == rfTooLarge ? QStringLiteral("The file is too large.") : read.Error,
                                    Window());
        return nullptr;
    }
    TFrmEditor* frame = CreateFrame(true);
    frame->ApplyRead(read, QString(), FHost.EditorOptions());
    read = TTextFileRead();
    frame->SetFileType(QFileInfo(fileName).suffix());
    RequestSyntax(frame, frame->State().FileType.isEmpty() ? QFileInfo(fileName).fileName() : frame->State().FileType);
    frame->Editor()->SetCaret(0, 0);
    frame->Editor()->SetModified(modified);
    ActivateFrame(frame);
    FHost.RefreshFrame(frame);
    return frame;
}

void TDocumentsService::RequestSyntax(TFrmEditor* frame, const QString& fileType)
{
    Q_EMIT FrameTypeChanged(frame, fileType);
}

// Compares the file's modification time on disk with the one recorded at load or save. Frames
// without a file, frames whose text is not loaded yet and frames set to ignore the time never
// count as changed, and neither does a file that has since disappeared.
bool TDocumentsService::ChangedOnDisk(const TFrmEditor* frame) const
{
    const TFrameState& state = frame->State();
    if (!state.FileExisted || state.bIgnoreDataDos || !state.LoadedText)
        return false;
    const QFileInfo info(state.Document);
    return info.exists() && info.lastModified() != state.DataDos;
}

// Reads the frame's file again into the same frame. When ask is set, the user confirms first,
// unless the frame already shows the file-changed warning. Returns false when nothing was
// reloaded.
bool TDocumentsService::ReloadFrame(TFrmEditor* frame, bool ask)
{
    if (!frame)
        return false;
    if (!frame->FileExists()) {
        TDialogService::ShowMessage(tiWarning, QStringLiteral("The document cannot be reloaded"),
                                    QStringLiteral("The document is not locally saved or has been deleted"), Window());
        return false;
    }
    if (ask && frame->Warning() != fwFileChanged) {
        TTaskDialogInfo spec;
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("Do you want to reload the file ") + Quoted(frame->DisplayName()) + QLatin1Char('?');
        if (frame->Editor()->Modified())
            spec.Content = QStringLiteral("Changes made to the document will be lost");
        spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
        spec.CancelButton = tbNo;
        if (TDialogService::Ask(spec, Window()).Button != tbYes)
            return false;
    }
    // Bookmarks, the caret line (clamped) and the first visible line survive a reload.
    TEditorControl* editor = frame->Editor();
    const QList<int> bookmarks = editor->LineMarks(lmBookmark);
    const int caretLine = editor->CaretParagraph();
    const int firstLine = editor->FirstVisibleParagraph();
    // What the old text's warning said is over; the new text may bring its own.
    const TFrameWarning warned = frame->Warning();
    const QString warnedText = frame->WarningText();
    frame->HideWarning();
    // On a failed read the old warning comes back, because the frame still holds the old text.
    if (!ReadFileIntoFrame(frame, frame->State().Document)) {
        if (warned != fwNone)
            frame->ShowWarning(warnedText, warned);
        return false;
    }
    // A document that follows its file keeps saying so.
    if (warned == fwMonitored && frame->Warning() == fwNone)
        frame->ShowWarning(warnedText, fwMonitored);
    // The file may have been replaced since: the lock follows the one now on disk.
    UnlockFrameFile(frame);
    LockFrameFile(frame);
    // Bookmarks past the end of the new text are dropped. With 50 paragraphs now, a bookmark on
    // paragraph 60 is not set again.
    for (int line : bookmarks)
        if (line < editor->ParagraphCount())
            editor->SetLineMark(line, lmBookmark, true);
    editor->SetCaret(std::min(caretLine, editor->ParagraphCount() - 1), 0);
    editor->SetFirstVisibleParagraph(firstLine);
    if (frame == FCurrentFrame)
        UpdateTabActiveStatus(frame, false);
    FHost.SetStatusText(QStringLiteral(" Document reloaded"));
    return true;
}
