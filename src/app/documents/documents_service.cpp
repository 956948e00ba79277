#include "app/documents/documents_service.h"

#include "app/documents/frm_editor.h"
#include "app/documents/frm_save_changes.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/platform/elevated_copy.h"
#include "app/platform/file_lock.h"
#include "app/platform/memory_info.h"
#include "app/platform/safe_file.h"
#include "app/ui/input_query.h"
#include "app/ui/task_dialog.h"
#include "core/files/ansi_codec.h"
#include "core/files/data_folders.h"
#include "core/files/file_names.h"
#include "core/files/path_compare.h"
#include "core/files/text_file_read.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"
#include "core/shell/status_texts.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <new>

namespace {

// The largest file the editor reads; Scintilla's positions stop at 2 GB.
constexpr qint64 MaxFileSize = qint64(2047) * 1024 * 1024;
// Opening a file holds its bytes, the editor's copy with a style byte for each character and,
// for encodings other than UTF-8, the text as UTF-16 on the way in: a 1 GB file measured 5.5 GB.
constexpr qint64 LoadMemoryFactor = 6;
// A template or a copy opened as a new document.
constexpr qint64 MaxNewFromFileSize = qint64(256) * 1024 * 1024;

enum { sqSave = 1, sqDontSave, sqCancel };
enum { bfDontOpen = 1, bfAscii, bfHex };

class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool IsInsideFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    return file.startsWith(root, Qt::CaseInsensitive);
#else
    return file.startsWith(root);
#endif
}

QString TabHint(const TFrmEditor* frame)
{
    return TabHintText(frame->State().Document, frame->FileExists());
}

} // namespace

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
    window->setUpdatesEnabled(false);
    auto* frame = new TFrmEditor(FNextFrameHandle++, FArea);
    if (empty)
        frame->SetDocument(QStringLiteral("Untitled%1").arg(++FUntitledCounter));
    FArea->Add(frame, frame->DisplayName(), TabHint(frame));
    FSwitchOrder.Add(frame->Handle());
    Q_EMIT FrameCreated(frame);
    frame->Init(FHost.EditorOptions(), false);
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
    if (!frame || FClosingAll || FHost.Exiting())
        return false;
    FCurrentFrame = frame;
    FArea->SetCurrent(frame);
    FSwitchOrder.Activated(frame->Handle(), FHost.AppOptions().EnhancedDocSwitch);
    if (!UpdateTabActiveStatus(frame, false))
        return false;
    FHost.UpdateControls();
    frame->setFocus();
    return true;
}

bool TDocumentsService::UpdateTabActiveStatus(TFrmEditor* frame, bool essentialOnly)
{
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
    frame->ApplyRead(read, fileName, FHost.EditorOptions());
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

bool TDocumentsService::AskOpenLockedFile(const QString& path)
{
    enum { lkOpen = 1, lkDontOpen };
    FHost.CloseSplash();
    TTaskDialogSpec spec;
    spec.Icon = tiWarning;
    spec.MainText = QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" is locked for editing");
    spec.Content = QStringLiteral("You may open the file but you might not be able to save any modifications to it. "
                                  "You can however save it under a new name.");
    spec.Buttons = {{lkOpen, QStringLiteral("&Open file"), {}}, {lkDontOpen, QStringLiteral("Do&n't open"), {}}};
    spec.CancelButton = lkDontOpen;
    spec.CheckBoxText = QStringLiteral("Don't verify locked files");
    const TTaskDialogResult answer = TDialogService::Ask(spec, Window());
    if (answer.Checked) {
        FHost.AppOptionsForUpdate().WarnLockedFiles = false;
        TMemIniFile settings(FHost.SettingsFileName());
        settings.WriteBool(QStringLiteral("General"), QStringLiteral("WarnLockedFiles"), false);
        settings.UpdateFile();
    }
    return answer.Button == lkOpen;
}

bool TDocumentsService::LoadFile(const QString& fileName, bool semiLoad, int line)
{
    if (FHost.Exiting() || fileName.isEmpty())
        return false;
    QString path = QFileInfo(fileName).absoluteFilePath();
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
    if (info.isDir()) {
        // The file browser takes folders; until it exists there is nothing to show.
        FHost.SetStatusText(QString());
        return false;
    }
    if (!info.exists()) {
        FHost.CloseSplash();
        TDialogService::ShowMessage(
            tiWarning, QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" cannot be found"),
            QStringLiteral("The file ") + Quoted(info.fileName()) + QStringLiteral(" (")
                + QDir::toNativeSeparators(info.absolutePath())
                + QStringLiteral(") was either renamed, deleted or moved to another location"),
            Window());
        FHost.SetStatusText(QString());
        return false;
    }
    const TAppOptions& options = FHost.AppOptions();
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
    readOptions.StopWhenBinary = options.WarnBinaryFiles;
    TTextFileRead read;
    if (onDemand) {
        // A head that cannot be read is not binary; the read when the tab shows will tell.
        readOptions.HeadOnly = true;
        read = ReadTextFile(path, readOptions);
        read.Modified = info.lastModified();
    } else {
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
    if (options.WarnBinaryFiles && read.Binary) {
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
        const TTaskDialogResult answer = TDialogService::Ask(spec, Window());
        if (answer.Button != bfAscii && answer.Button != bfHex) {
            FHost.SetStatusText(QString());
            return false;
        }
        binaryChoice = answer.Button;
        asCopy = answer.Checked;
    }

    TFrmEditor* frame = CreateFrame(binaryChoice != 0 && asCopy);
    if (binaryChoice) {
        const qint64 size = info.size();
        // The hex view takes about eight characters a byte.
        if (size > MaxFileSize / 8 || !FileFitsInMemory(path, size * (binaryChoice == bfHex ? 8 : 1))) {
            CloseFrame(frame, false);
            if (size > MaxFileSize / 8)
                TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 is too large to open").arg(Quoted(path)),
                                            QStringLiteral("Binary files of up to 255 MB open as text or hex."), Window());
            FHost.SetStatusText(QString());
            return false;
        }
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
        frame->ApplyBinary(binaryChoice == bfHex ? HexViewText(read.Bytes) : BinaryAsAnsiText(read.Bytes),
                           asCopy ? QString() : path, read.Modified);
    } else if (onDemand) {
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
    if (line >= 0 && frame->State().LoadedText) {
        frame->Editor()->SetCaret(std::max(0, line - 1), 0);
        frame->Editor()->ScrollCaretIntoView();
    } else if (line >= 0) {
        frame->SetPendingPlace(QPoint(0, std::max(0, line - 1)));
    }
    // A message that came up while the file was read (a damaged syntax file) stays.
    if (FHost.StatusText() == loading)
        FHost.SetStatusText(QString());
    if (!semiLoad) {
        ActivateFrame(frame);
        FHost.UpdateControls();
    }
    LockFrameFile(frame);
    return true;
}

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
    if (FrameCount() > 0) {
        FHost.UpdateControls();
        if (FCurrentFrame)
            UpdateTabActiveStatus(FCurrentFrame, false);
    }
}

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

void TDocumentsService::AddRecentFile(const QString& path)
{
    QStringList& recent = FHost.MainState().RecentFiles;
    recent.removeIf([&path](const QString& p) { return SamePath(p, path); });
    recent.prepend(path);
    while (recent.size() > MaxRecentFiles)
        recent.removeLast();
    Q_EMIT RecentFilesChanged();
}

// ---- locks -----------------------------------------------------------------------------------

void TDocumentsService::LockFrameFile(TFrmEditor* frame)
{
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

// ---- saving ----------------------------------------------------------------------------------

bool TDocumentsService::WriteFrameFile(TFrmEditor* frame, const QString& fileName, bool asCopy, TWriteError* error)
{
    TEditorControl* editor = frame->Editor();
    const QByteArrayView utf8 = editor->Utf8Text();
    const TVMEncoding encoding = frame->State().Encoding;
    // A file that was not valid UTF-8 keeps the signature it was read with before its ANSI text.
    const QByteArrayView signature = frame->State().KeepUtf8Signature && encoding == enAnsi
                                         ? Utf8Signature
                                         : EncodingSignature(encoding);
    bool written = false;
    if (Utf8WritesUnchanged(utf8, encoding, editor->LineBreak())) {
        // Straight from the editor's buffer: a large file is never copied on its way out.
        written = WriteFileSafely(fileName, utf8, error, signature);
    } else {
        QByteArray bytes;
        try {
            bytes = EncodeUtf8Text(utf8, encoding, editor->LineBreak());
        } catch (const std::bad_alloc&) {
            *error = {wfOther, QStringLiteral("Not enough memory to prepare the text for writing")};
            return false;
        }
        written = WriteFileSafely(fileName, bytes, error, encoding == enAnsi ? signature : QByteArrayView());
    }
    if (!written)
        return false;
    if (!asCopy)
        frame->MarkWritten(QFileInfo(fileName).lastModified());
    return true;
}

bool TDocumentsService::RetrySaveAsAdmin(TFrmEditor* frame, const QString& fileName, bool asCopy)
{
    const auto failed = [&] {
        enum { faSaveAs = 1, faCancel };
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Failed to save ") + Quoted(fileName);
        spec.Icon = tiError;
        spec.MainText = QStringLiteral("The document could not be saved");
        spec.Content = QStringLiteral("Select ") + Quoted(QStringLiteral("Save As"))
                       + QStringLiteral(" to save the file to a new location");
        spec.Buttons = {{faSaveAs, QStringLiteral("&Save As"), {}}, {faCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = faCancel;
        if (TDialogService::Ask(spec, Window()).Button != faSaveAs)
            return false;
        return asCopy ? SaveFrameAsCopy(frame) : SaveFrameAs(frame);
    };
    if (!ElevatedCopyAvailable())
        return failed();

    // The text goes to a file in a folder of the program's own first (made for this user alone,
    // so no other user ever sees the file, not even while it is created); only the copy is
    // elevated.
    const QString suffix = QFileInfo(fileName).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    QTemporaryDir privateFolder(QDir::temp().filePath(QStringLiteral("quillory-XXXXXX")));
    if (!privateFolder.isValid())
        return failed();
    QFile temp(privateFolder.filePath(
        QStringLiteral("TMP%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000, 5, 10, QLatin1Char('0')) + extension));
    if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failed();
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray bytes;
    try {
        bytes = EncodeUtf8Text(frame->Editor()->Utf8Text(), frame->State().Encoding, frame->Editor()->LineBreak());
    } catch (const std::bad_alloc&) {
        temp.remove();
        return failed();
    }
    const bool written = temp.write(bytes) == bytes.size() && temp.flush();
    temp.close();
    if (!written) {
        temp.remove();
        return failed();
    }
    const QFileInfo before(fileName);
    const bool existed = before.exists();
    const QDateTime timeBefore = existed ? before.lastModified() : QDateTime();
    // The user answers the system's password prompt meanwhile, so this waits for the copy to end.
    ElevatedCopy(temp.fileName(), fileName, 120000);
    temp.remove();
    const QFileInfo after(fileName);
    if (!after.exists() || (existed && after.lastModified() == timeBefore))
        return failed();
    // The file now belongs to another user: its changes are none of this document's business.
    if (!asCopy)
        frame->MarkWritten(after.lastModified(), true);
    return true;
}

bool TDocumentsService::SaveFrameFile(TFrmEditor* frame, const QString& fileName, bool asCopy)
{
    if (!asCopy && frame->State().LoneTrailingByte && !FSavingAll) {
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Save File");
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("The file ") + frame->DisplayName() + QStringLiteral(" ends in half a character");
        spec.Content = QStringLiteral("Its last byte is not a whole UTF-16 character. Saving writes the text without "
                                      "it. Are you sure you want to save the file?");
        spec.Buttons = {{sqSave, QStringLiteral("&Save"), {}}, {sqDontSave, QStringLiteral("&Don't Save"), {}}};
        spec.CancelButton = sqDontSave;
        if (TDialogService::Ask(spec, Window()).Button != sqSave)
            return false;
    }
    TWriteError error;
    if (WriteFrameFile(frame, fileName, asCopy, &error))
        return true;
    if (FSavingAll)
        return false;
    if (error.Failure != wfPermission) {
        // Full disks and read-only places: another location is the way out, not more rights.
        enum { sfSaveAs = 1, sfCancel };
        const QString folder = QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Save File");
        spec.Icon = tiError;
        spec.MainText = QStringLiteral("Failed to save ") + Quoted(fileName);
        spec.Content = error.Failure == wfNoSpace || error.Failure == wfReadOnlyFileSystem
                           ? QStringLiteral("%1 in the folder %2").arg(error.Message, Quoted(folder))
                           : error.Message;
        spec.Footer = QStringLiteral("Select ") + Quoted(QStringLiteral("Save As")) + QStringLiteral(" to save the file to a new location");
        spec.Buttons = {{sfSaveAs, QStringLiteral("&Save As..."), {}}, {sfCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = sfCancel;
        if (TDialogService::Ask(spec, Window()).Button != sfSaveAs)
            return false;
        return asCopy ? SaveFrameAsCopy(frame) : SaveFrameAs(frame);
    }
    enum { adRetry = 1, adSaveAs, adCancel };
    TTaskDialogSpec spec;
    spec.Title = QStringLiteral("Access Denied");
    spec.Icon = tiError;
    spec.MainText = QStringLiteral("Failed to save ") + Quoted(fileName);
    spec.Content = QStringLiteral("This file is either in use by another application or you don't have permissions "
                                  "to save the file in the selected location")
                   + QStringLiteral("\r\n\r\n") + QStringLiteral(" Select ") + Quoted(QStringLiteral("Retry as Admin"))
                   + QStringLiteral(" to retry as administrator");
    spec.Footer = error.Message;
    spec.Buttons = {{adRetry, QStringLiteral("&Retry as Admin..."), {}},
                    {adSaveAs, QStringLiteral("&Save As..."), {}},
                    {adCancel, QStringLiteral("&Cancel"), {}}};
    spec.CancelButton = adCancel;
    switch (TDialogService::Ask(spec, Window()).Button) {
    case adRetry: return RetrySaveAsAdmin(frame, fileName, asCopy);
    case adSaveAs: return asCopy ? SaveFrameAsCopy(frame) : SaveFrameAs(frame);
    default: return false;
    }
}

bool TDocumentsService::SaveFrame(TFrmEditor* frame)
{
    if (!frame)
        return false;
    if (!frame->FileExists())
        return SaveFrameAs(frame);
    if (frame->State().Encoding == enAnsi && !FitsAnsi(frame->Editor()->Text())) {
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Save File");
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("The file ") + frame->DisplayName() + QStringLiteral(" contains double byte charactes");
        spec.Content = QStringLiteral("This document contains double byte charactes, saving it in Ansi format could "
                                      "result in the loss of information. Are you sure you want to save the file as Ansi?");
        spec.Buttons = {{sqSave, QStringLiteral("&Save"), {}}, {sqDontSave, QStringLiteral("&Don't Save"), {}}};
        spec.CheckBoxText = QStringLiteral("Don't show this message again (Always save)");
        spec.DontShowKey = QStringLiteral("ConfirmAnsiWith2ByteSave");
        if (TDialogService::Ask(spec, Window()).Button != sqSave)
            return false;
    }
    if (frame->State().BinaryFile && FHost.AppOptions().WarnBinaryFiles) {
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Save File");
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("The file ") + frame->DisplayName() + QStringLiteral(" is probably in binary format");
        spec.Content = QStringLiteral("Saving this file can cause information to be lost or became corrupt. Are you "
                                      "sure you want to save it?");
        spec.Buttons = {{sqSave, QStringLiteral("&Save"), {}}, {sqDontSave, QStringLiteral("&Don't Save"), {}}};
        spec.CheckBoxText = QStringLiteral("Don't show this message again (Always save)");
        spec.DontShowKey = QStringLiteral("ConfirmBinarySave");
        if (TDialogService::Ask(spec, Window()).Button != sqSave)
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
        switch (TDialogService::Ask(spec, Window()).Button) {
        case roSaveAs: return SaveFrameAs(frame);
        case roOverwrite: {
            QFile document(frame->State().Document);
            if (!document.setPermissions(document.permissions() | QFileDevice::WriteOwner)) {
                TDialogService::ShowMessage(tiError,
                                            QStringLiteral("The write-protection of ") + Quoted(frame->DisplayName())
                                                + QStringLiteral(" could not be removed"),
                                            document.errorString(), Window());
                return false;
            }
            break;
        }
        default: return false;
        }
    }
    UnlockFrameFile(frame);
    const bool backedUp = MakeBackup(frame);
    const bool saved = SaveFrameFile(frame, frame->State().Document, false);
    LockFrameFile(frame);
    if (!saved)
        return false;
    if (backedUp)
        frame->SetLastSaveBackupTick(QDateTime::currentMSecsSinceEpoch());
    Q_EMIT FrameSaved(frame);
    FHost.RefreshFrame(frame);
    FHost.UpdateControls();
    return true;
}

TFileDialogSpec TDocumentsService::SaveDialogSpec(TFrmEditor* frame, const QString& title) const
{
    TFileDialogSpec ask;
    ask.Title = title;
    ask.Save = true;
    const QString& document = frame->State().Document;
    if (frame->FileExists()) {
        ask.Folder = QFileInfo(document).absolutePath();
        ask.FileName = QFileInfo(document).fileName();
    } else {
        QStringList firstLines;
        for (int i = 0; i < std::min(10, frame->Editor()->LineCount()); ++i)
            firstLines << frame->Editor()->Paragraph(i);
        const QString extension = frame->State().FileType.isEmpty() ? QStringLiteral("txt") : frame->State().FileType;
        ask.FileName = ProposeSaveName(firstLines, document) + QLatin1Char('.') + extension;
        ask.Folder = QDir::homePath();
    }
    ask.Filters = {QStringLiteral("All Files (*)")};
    return ask;
}

bool TDocumentsService::SaveFrameAs(TFrmEditor* frame)
{
    if (!frame)
        return false;
    while (true) {
        const TFileDialogSpec ask = SaveDialogSpec(frame, QStringLiteral("Save As"));
        const TFileDialogResult chosen = TDialogService::AskFile(ask, Window());
        if (!chosen.Accepted || chosen.Files.isEmpty())
            return false;
        const QString path = QFileInfo(chosen.Files.first()).absoluteFilePath();
        bool taken = false;
        for (int i = 0; i < FrameCount(); ++i)
            taken = taken || (FrameAt(i) != frame && SamePath(FrameAt(i)->State().Document, path));
        if (taken) {
            TDialogService::ShowMessage(tiWarning, QStringLiteral("File loaded in Quillory"),
                                        QStringLiteral("The file ") + Quoted(path)
                                            + QStringLiteral(" is currently loaded in Quillory, please choose another filename"),
                                        Window());
            continue;
        }
        // The lock follows the document to its new name; the old file is left alone.
        const bool sameFile = SamePath(QFileInfo(frame->State().Document).absoluteFilePath(), path);
        if (sameFile)
            UnlockFrameFile(frame);
        if (!SaveFrameFile(frame, path, false)) {
            LockFrameFile(frame);
            return false;
        }
        UnlockFrameFile(frame);
        frame->SetDocument(path);
        frame->SetFileType(QFileInfo(path).suffix());
        Q_EMIT FrameSaved(frame);
        RequestSyntax(frame, frame->State().FileType.isEmpty() ? QFileInfo(path).fileName() : frame->State().FileType);
        FArea->SetCaption(frame, TabCaption(frame), TabHint(frame));
        AddRecentFile(path);
        if (frame == FCurrentFrame)
            UpdateTabActiveStatus(frame, false);
        FHost.UpdateControls();
        LockFrameFile(frame);
        return true;
    }
}

bool TDocumentsService::SaveFrameAsCopy(TFrmEditor* frame)
{
    if (!frame)
        return false;
    const TFileDialogResult chosen = TDialogService::AskFile(SaveDialogSpec(frame, QStringLiteral("Save As Copy")), Window());
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return false;
    const QString path = QFileInfo(chosen.Files.first()).absoluteFilePath();
    // Writing over the document's own file replaces it: its lock must let go first.
    const bool ownFile = frame->FileExists() && SamePath(QFileInfo(frame->State().Document).absoluteFilePath(), path);
    if (ownFile)
        UnlockFrameFile(frame);
    const bool saved = SaveFrameFile(frame, path, true);
    if (ownFile)
        LockFrameFile(frame);
    return saved;
}

bool TDocumentsService::SaveAllDocuments()
{
    TTaskDialogSpec spec;
    spec.Title = QStringLiteral("Save All");
    spec.Icon = tiQuestion;
    spec.MainText = QStringLiteral("Are you sure you want to save all modified documents?");
    spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    spec.CancelButton = tbNo;
    spec.CheckBoxText = QStringLiteral("Don't show this message again");
    spec.DontShowKey = QStringLiteral("ConfirmSaveAll");
    if (TDialogService::Ask(spec, Window()).Button != tbYes)
        return false;
    FSavingAll = true;
    bool all = true;
    // A list of its own: Save As may add nothing, but a failed read while activating may close.
    QList<TFrmEditor*> frames;
    for (int i = 0; i < FrameCount(); ++i)
        frames << FrameAt(i);
    for (TFrmEditor* frame : std::as_const(frames)) {
        if (!frame->Editor()->Modified())
            continue;
        const bool untitled = !frame->FileExists() && frame->State().Document.startsWith(QStringLiteral("Untitled"));
        const bool saved = untitled || frame->IsReadOnly() ? SaveFrameAs(frame) : SaveFrame(frame);
        all = all && saved;
        FHost.RefreshFrame(frame);
    }
    FSavingAll = false;
    FHost.UpdateControls();
    return all;
}

bool TDocumentsService::SaveFrameAsTemplate(TFrmEditor* frame)
{
    if (!frame)
        return false;
    const QString& document = frame->State().Document;
    TInputQuerySpec ask;
    ask.Title = QStringLiteral("Save Template");
    ask.Prompt = QStringLiteral("Template Name:");
    if (frame->FileExists())
        ask.Text = QFileInfo(document).fileName().section(QLatin1Char('.'), 0, 0);
    const TInputQueryResult answer = TInputQuery::Ask(ask, Window());
    if (!answer.Accepted)
        return false;
    const QString name = SanitizeTemplateName(answer.Text);
    if (name.trimmed().isEmpty())
        return false;
    const QString folder = FHost.Folders().DataFolder + QStringLiteral("Templates/");
    QDir().mkpath(folder);
    QString extension = frame->State().FileType.isEmpty() ? QFileInfo(document).suffix() : frame->State().FileType;
    if (!extension.isEmpty() && !extension.startsWith(QLatin1Char('.')))
        extension.prepend(QLatin1Char('.'));
    const QString target = folder + name + extension;
    if (QFileInfo::exists(target)) {
        enum { toOverwrite = 1, toDontOverwrite };
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Save Template");
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("This template already exists, do you want to overwrite it?");
        spec.Content = QStringLiteral("The same document exists in the template folder");
        spec.Buttons = {{toOverwrite, QStringLiteral("&Overwrite"), {}},
                        {toDontOverwrite, QStringLiteral("&Don't Overwrite"), {}}};
        spec.CancelButton = toDontOverwrite;
        spec.CheckBoxText = QStringLiteral("Don't show this message Again (Always overwrite)");
        spec.DontShowKey = QStringLiteral("ConfirmTemplateOverwrite");
        if (TDialogService::Ask(spec, Window()).Button != toOverwrite)
            return false;
    }
    // Templates always carry their byte-order mark, so the New dialog reads them back unguessed.
    const TVMEncoding encoding = frame->State().Encoding == enUtf8NoSig ? enUtf8 : frame->State().Encoding;
    QString error;
    if (!WriteFileSafely(target, EncodeUtf8Text(frame->Editor()->Utf8Text(), encoding, LbDOS), &error)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Failed to save ") + Quoted(target), error, Window());
        return false;
    }
    return true;
}

namespace {

// The backup copy of a document's file, made whole before it replaces the previous one.
bool CopyForBackup(const QString& document, const QString& target)
{
    const QString fresh = target + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::copy(document, fresh)) {
        QFile::remove(fresh);
        return false;
    }
    QFile::remove(target);
    return QFile::rename(fresh, target);
}

} // namespace

bool TDocumentsService::MakeBackup(TFrmEditor* frame)
{
    const TAppOptions& options = FHost.AppOptions();
    const int mode = options.Backup;
    if (mode == 0 || !frame->FileExists())
        return false;
    const QString& document = frame->State().Document;
    QString target;
    if (mode == 1 || mode == 2) {
        target = BackupName(document, mode);
    } else if (mode == 3) {
        // One history copy per interval: saves in quick succession keep the first.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (options.BackupIntervalHistory != 0 && frame->State().LastSaveBkTick != 0
            && now - frame->State().LastSaveBkTick < options.BackupIntervalHistory)
            return false;
        const QString folder = HistoryFolder(document);
        const bool made = !QFileInfo::exists(folder) && QDir().mkpath(folder);
        target = HistoryBackupName(document, QDir(folder).entryList(QDir::Files | QDir::Hidden));
        // A copy that fails (a full disk) leaves no empty history folder behind.
        if (!CopyForBackup(document, target)) {
            if (made)
                QDir().rmdir(folder);
            return false;
        }
        return true;
    } else {
        return false;
    }
    return CopyForBackup(document, target);
}

bool TDocumentsService::ReloadFrame(TFrmEditor* frame)
{
    if (!frame)
        return false;
    if (!frame->FileExists()) {
        TDialogService::ShowMessage(tiWarning, QStringLiteral("The document cannot be reloaded"),
                                    QStringLiteral("The document is not locally saved or has been deleted"), Window());
        return false;
    }
    if (frame->Warning() != fwFileChanged) {
        TTaskDialogSpec spec;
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
    frame->HideWarning();
    if (!ReadFileIntoFrame(frame, frame->State().Document)) {
        if (warned != fwNone)
            frame->ShowWarning(frame->WarningText(), warned);
        return false;
    }
    // The file may have been replaced since: the lock follows the one now on disk.
    UnlockFrameFile(frame);
    LockFrameFile(frame);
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

bool TDocumentsService::SetFrameEncoding(TFrmEditor* frame, TVMEncoding encoding)
{
    if (!frame)
        return false;
    if (encoding == enAnsi && frame->State().Encoding != enAnsi && !FitsAnsi(frame->Editor()->Text())) {
        TTaskDialogSpec spec;
        spec.Title = QStringLiteral("Encoding");
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("are you sure you want to set the file encoding to Ansi?");
        spec.Content = QStringLiteral("Setting a double byte encoded file to Ansi could result in loss of information");
        spec.Buttons = {{sqSave, QStringLiteral("&Set to Ansi"), {}}, {sqCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = sqCancel;
        spec.CheckBoxText = QStringLiteral("Don't show this message again (Always set to ansi)");
        spec.DontShowKey = QStringLiteral("ConfirmAnsiEnconding");
        if (TDialogService::Ask(spec, Window()).Button != sqSave) {
            FHost.RefreshFrame(frame);
            return false;
        }
    }
    if (encoding == enUtf8NoSig && !FHost.AppOptions().DetectUtf8NoSig) {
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
        const int answer = TDialogService::Ask(spec, Window()).Button;
        if (answer == uoCancel) {
            FHost.RefreshFrame(frame);
            return false;
        }
        if (answer == uoTurnOn)
            FHost.AppOptionsForUpdate().DetectUtf8NoSig = true;
    }
    frame->SetEncoding(encoding);
    frame->Editor()->SetModified(true);
    FHost.RefreshFrame(frame);
    FHost.UpdateControls();
    return true;
}

void TDocumentsService::SetFrameLineBreak(TFrmEditor* frame, TVMLineBreak lineBreak)
{
    if (!frame)
        return;
    // The text stays as it is; the style applies when the document is written.
    frame->Editor()->SetLineBreak(lineBreak, false);
    frame->Editor()->SetModified(true);
    FHost.RefreshFrame(frame);
    FHost.UpdateControls();
}

// ---- closing ---------------------------------------------------------------------------------

bool TDocumentsService::CloseFrame(TFrmEditor* frame, bool ask)
{
    if (!frame)
        return true;
    if (ask && frame->Editor()->Modified()) {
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
        const int answer = TDialogService::Ask(spec, Window()).Button;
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
    frame->deleteLater();
    if (!FClosingAll && FrameCount() > 0) {
        LoadShownFrames();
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
            item.Name = FArea->Caption(frame);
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
        const TSaveChangesResult answer = TFrmSaveChanges::Execute(modified, FHost.SettingsFileName(), Window());
        if (answer.Button != scYes && answer.Button != scDontSave) {
            FClosingAll = false;
            return false;
        }
        if (answer.Button == scYes) {
            for (qint64 handle : answer.Checked)
                if (TFrmEditor* frame = FrameByHandle(handle); frame && !SaveForClose(frame))
                    keep << handle;
        }
    }
    const int total = FrameCount() - (except ? 1 : 0);
    const bool progress = showProgress && FrameCount() > 10;
    if (progress)
        FHost.ShowProgress(true,
                           except ? QStringLiteral("Please wait while Quillory closes all other open documents...")
                                  : QStringLiteral("Please wait while Quillory closes all open documents..."),
                           false, total);
    if (FHost.Exiting() && keep.isEmpty())
        Window()->hide();
    if (except && FArea->GroupOf(except) == dgSplit)
        SwitchTabView(except);
    Window()->setUpdatesEnabled(false);
    int closed = 0;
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
    return !(FArea->GroupOf(FCurrentFrame) == dgMain && FArea->GroupCount(dgMain) == 1);
}

void TDocumentsService::SwitchTabView(TFrmEditor* frame)
{
    if (!frame || FArea->IndexOf(frame) < 0)
        return;
    FArea->MoveToOtherGroup(frame);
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
    while (FArea->GroupCount(dgSplit) > 0)
        FArea->MoveToOtherGroup(FArea->GroupFrame(dgSplit, 0));
    if (current && !FClosingAll)
        FArea->SetCurrent(current);
    FHost.UpdateControls();
}

void TDocumentsService::LoadShownFrames()
{
    // A group shows its selected document even when another group holds the current one: a
    // document waiting to be loaded on demand is read now.
    for (TDocGroup group : {dgMain, dgSplit})
        if (TFrmEditor* shown = FArea->GroupCurrent(group);
            shown && !shown->State().LoadedText && shown != FCurrentFrame)
            UpdateTabActiveStatus(shown, true);
}
