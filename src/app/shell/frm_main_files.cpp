// The main window's file commands beyond opening and the plain Save: locks on opened files,
// writing with the access-denied recovery, Save As Copy, Save All, Save As Template and the
// Send submenu.
#include "app/shell/frm_main.h"

#include "app/editor/editor_control.h"
#include "app/platform/elevated_copy.h"
#include "app/platform/file_lock.h"
#include "app/platform/mail_client.h"
#include "app/platform/memory_info.h"
#include "app/shell/frm_editor.h"
#include "app/shell/main_commands.h"
#include "app/shell/main_status.h"
#include "app/ui/input_query.h"
#include "app/ui/task_dialog.h"
#include "core/files/file_names.h"
#include "core/settings/mem_ini_file.h"
#include "core/files/path_compare.h"
#include "core/shell/status_texts.h"
#include "core/files/text_file.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <new>

namespace {

bool IsInsideFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // The trailing slash keeps a sibling with a longer name out: with folder "/data/shared",
    // "/data/shared2/a.txt" does not match. The folder path itself also gives false.
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    // Windows paths differ only in case for the same file, so the comparison ignores case there.
    return file.startsWith(root, Qt::CaseInsensitive);
#else
    return file.startsWith(root);
#endif
}

// A value of a desktop entry: its escapes for line breaks, tabs and backslashes.
QString DesktopEntryValue(const QString& text)
{
    // Each special character becomes two characters, e.g. a name "a<TAB>b" is written as "a\tb",
    // so the value stays on its single line of the entry.
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

// Opening a file holds its bytes, the editor's copy with a style byte for each character and,
// for encodings other than UTF-8, the text as UTF-16 on the way in: a 1 GB file measured 5.5 GB.
constexpr qint64 LoadMemoryFactor = 6;

} // namespace

void TFrmMain::RegisterFileCommands()
{
    // Each lambda reads FCurrentFrame when the command runs, not when it is registered, so it acts
    // on whichever frame is current at that moment.
    FCommands->SetHandler("CmdSaveAsCopy", [this] { SaveFrameAsCopy(FCurrentFrame); });
    FCommands->SetHandler("CmdSaveAll", [this] { SaveAllDocuments(); });
    FCommands->SetHandler("CmdSaveAsTemplate", [this] { SaveFrameAsTemplate(FCurrentFrame); });
    FCommands->SetHandler("CmdSendShortcutToDesktop", [this] { CmdSendShortcutToDesktopExecute(); });
    // Both mail commands share one method; the flag picks the body text or the attached file.
    FCommands->SetHandler("CmdMailRecipient", [this] { CmdMailRecipientExecute(false); });
    FCommands->SetHandler("CmdMailRecipientAsAttachment", [this] { CmdMailRecipientExecute(true); });
    FCommands->SetHandler("CmdImportTextFromHTMLFile", [this] { CmdImportTextFromHTMLFileExecute(); });
}

// ---- locks ------------------------------------------------------------------------------------

void TFrmMain::LockFrameFile(TFrmEditor* frame)
{
    // Nothing happens unless the option is on, the frame holds no lock yet (a handle of 0 or more
    // means one is held) and the document exists on disk.
    if (!frame || !FAppOptions.LockOpenedFiles || frame->fLockHandle >= 0 || !frame->FileExists())
        return;
    // Shipped data is shared by every user: never held by one of them.
    if (IsInsideFolder(frame->Document, FFolders.SharedDataFolder))
        return;
    // The handle stays on the frame so that UnlockFrameFile can let go of it before the frame's
    // own file is overwritten.
    frame->fLockHandle = LockFile(frame->Document);
}

void TFrmMain::UnlockFrameFile(TFrmEditor* frame)
{
    if (frame)
        UnlockFile(frame->fLockHandle);
}

bool TFrmMain::AskOpenLockedFile(const QString& path)
{
    enum { lkOpen = 1, lkDontOpen };
    CloseSplash();
    TTaskDialogSpec spec;
    spec.Icon = tiWarning;
    spec.MainText = QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" is locked for editing");
    spec.Content = QStringLiteral("You may open the file but you might not be able to save any modifications to it. "
                                  "You can however save it under a new name.");
    spec.Buttons = {{lkOpen, QStringLiteral("&Open file"), {}}, {lkDontOpen, QStringLiteral("Do&n't open"), {}}};
    spec.CancelButton = lkDontOpen;
    spec.CheckBoxText = QStringLiteral("Don't verify locked files");
    // Closing the dialog counts as "Don't open", because it is the cancel button.
    const TTaskDialogResult answer = TDialogService::Ask(spec, this);
    // A ticked box turns the warning off for this session and writes it to the settings file at
    // once, whichever button was pressed.
    if (answer.Checked) {
        FAppOptions.WarnLockedFiles = false;
        TMemIniFile settings(FSettingsFileName);
        settings.WriteBool(QStringLiteral("General"), QStringLiteral("WarnLockedFiles"), false);
        settings.UpdateFile();
    }
    return answer.Button == lkOpen;
}

bool TFrmMain::FileFitsInMemory(const QString& path, qint64 size)
{
    const qint64 available = AvailableMemory();
    // A negative value means the free memory is unknown, and the file is then let through.
    // Example: 4 GB free allows up to about 683 MB; a 1 GB file is refused and the message reports
    // 6 GB needed.
    if (available < 0 || size <= available / LoadMemoryFactor)
        return true;
    TDialogService::ShowMessage(tiError, QStringLiteral("The file %1 is too large to open").arg(Quoted(path)),
                                QStringLiteral("Opening it needs about %1 of memory and %2 are free. Close other "
                                               "programs or documents and try again.")
                                    .arg(SizeText(size * LoadMemoryFactor), SizeText(available)),
                                this);
    return false;
}

// ---- writing ----------------------------------------------------------------------------------

bool TFrmMain::WriteFrameFile(TFrmEditor* frame, const QString& fileName, bool asCopy, QString* error)
{
    TEditorControl* editor = frame->Editor();
    const QByteArrayView utf8 = editor->Utf8Text();
    bool written = false;
    // This branch is taken when the editor's UTF-8 buffer already is the file's bytes for this
    // encoding and line break, with only the signature added in front.
    if (Utf8WritesUnchanged(utf8, frame->Encoding, editor->LineBreak())) {
        // Straight from the editor's buffer: a large file is never copied on its way out.
        written = WriteFileSafely(fileName, utf8, error, EncodingSignature(frame->Encoding));
    } else {
        QByteArray bytes;
        try {
            // Re-encoding builds a full second copy of the text, so a failed allocation is
            // reported through error instead of escaping to the caller.
            bytes = EncodeUtf8Text(utf8, frame->Encoding, editor->LineBreak());
        } catch (const std::bad_alloc&) {
            if (error)
                *error = QStringLiteral("Not enough memory to prepare the text for writing");
            return false;
        }
        written = WriteFileSafely(fileName, bytes, error);
    }
    if (!written)
        return false;
    // A copy leaves the document's modified state and stored file time alone, since the document
    // still belongs to its own file.
    if (!asCopy) {
        editor->SetModified(false);
        if (TEditorControl* second = frame->SecondEditor())
            second->SetModified(false);
        editor->MarkChangesSaved();
        frame->bSavedOnce = true;
        frame->FileExisted = true;
        // The new modification time is kept so that a later change on disk can be told apart from
        // this save.
        frame->DataDos = QFileInfo(fileName).lastModified();
    }
    return true;
}

bool TFrmMain::RetrySaveAsAdmin(TFrmEditor* frame, const QString& fileName, bool asCopy)
{
    // Offers Save As (or Save As Copy) when the elevated route cannot help; its result becomes the
    // result of the whole retry.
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
        if (TDialogService::Ask(spec, this).Button != faSaveAs)
            return false;
        return asCopy ? SaveFrameAsCopy(frame) : SaveFrameAs(frame);
    };
    if (!ElevatedCopyAvailable())
        return failed();

    // The text goes to a private file in the temporary folder first; only the copy is elevated.
    const QString suffix = QFileInfo(fileName).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    QFile temp;
    qint64 seed = QDateTime::currentMSecsSinceEpoch();
    // Up to 100 names are tried, each 7919 further on; seed % 100000 is padded to five digits, so
    // a seed ending in 123456 gives "TMP23456" plus the target's extension.
    for (int attempt = 0; attempt < 100 && !temp.isOpen(); ++attempt, seed += 7919) {
        temp.setFileName(QDir::temp().filePath(QStringLiteral("TMP%1").arg(seed % 100000, 5, 10, QLatin1Char('0'))
                                               + extension));
        // NewOnly: a name someone else put in the shared folder is never written through.
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!temp.isOpen())
        return failed();
    QByteArray bytes;
    try {
        // This path always encodes into a byte array, since the temporary file is written from
        // memory rather than from the editor's buffer.
        bytes = EncodeUtf8Text(frame->Editor()->Utf8Text(), frame->Encoding, frame->Editor()->LineBreak());
    } catch (const std::bad_alloc&) {
        temp.remove();
        return failed();
    }
    // A short write or failed flush discards the temporary file, so a partial text is never copied
    // over the target.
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
    // A new file must now exist; an existing one must show a changed modification time, otherwise
    // the copy is taken to have failed or been refused.
    if (!after.exists() || (existed && after.lastModified() == timeBefore))
        return failed();
    if (!asCopy) {
        frame->Editor()->SetModified(false);
        if (TEditorControl* second = frame->SecondEditor())
            second->SetModified(false);
        frame->Editor()->MarkChangesSaved();
        frame->bSavedOnce = true;
        frame->FileExisted = true;
        frame->DataDos = after.lastModified();
        // The file now belongs to another user: its changes are none of this document's business.
        frame->bIgnoreDataDos = true;
    }
    return true;
}

TFileDialogSpec TFrmMain::SaveDialogSpec(TFrmEditor* frame, const QString& title) const
{
    TFileDialogSpec ask;
    ask.Title = title;
    ask.Save = true;
    // A file on disk proposes its own folder and name; an unsaved document gets a name built from
    // its first lines, at most 10, in the home folder.
    if (frame->FileExists()) {
        ask.Folder = QFileInfo(frame->Document).absolutePath();
        ask.FileName = QFileInfo(frame->Document).fileName();
    } else {
        QStringList firstLines;
        for (int i = 0; i < std::min(10, frame->Editor()->LineCount()); ++i)
            firstLines << frame->Editor()->Paragraph(i);
        // Without a file type the proposal ends in ".txt".
        const QString extension = frame->FileType.isEmpty() ? QStringLiteral("txt") : frame->FileType;
        ask.FileName = ProposeSaveName(firstLines, frame->Document) + QLatin1Char('.') + extension;
        ask.Folder = QDir::homePath();
    }
    ask.Filters = {QStringLiteral("All Files (*)")};
    return ask;
}

bool TFrmMain::SaveFrameAsCopy(TFrmEditor* frame)
{
    if (!frame)
        return false;
    const TFileDialogResult chosen = TDialogService::AskFile(SaveDialogSpec(frame, QStringLiteral("Save As Copy")), this);
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return false;
    const QString path = QFileInfo(chosen.Files.first()).absoluteFilePath();
    // Writing over the document's own file replaces it: its lock must let go first.
    const bool ownFile = frame->FileExists() && SamePath(QFileInfo(frame->Document).absoluteFilePath(), path);
    if (ownFile)
        UnlockFrameFile(frame);
    const bool saved = SaveFrameFile(frame, path, true);
    if (ownFile)
        LockFrameFile(frame);
    return saved;
}

bool TFrmMain::SaveAllDocuments()
{
    TTaskDialogSpec spec;
    spec.Title = QStringLiteral("Save All");
    spec.Icon = tiQuestion;
    spec.MainText = QStringLiteral("Are you sure you want to save all modified documents?");
    spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    spec.CancelButton = tbNo;
    spec.CheckBoxText = QStringLiteral("Don't show this message again");
    spec.DontShowKey = QStringLiteral("ConfirmSaveAll");
    // Anything but Yes, the cancel button included, stops before any document is touched.
    if (TDialogService::Ask(spec, this).Button != tbYes)
        return false;
    // FSavingAll stays set for every save of the loop and is cleared before the controls are
    // refreshed.
    FSavingAll = true;
    bool all = true;
    // A list of its own: Save As may add nothing, but a failed read while activating may close.
    QList<TFrmEditor*> frames;
    for (int i = 0; i < FrameCount(); ++i)
        frames << FrameAt(i);
    for (TFrmEditor* frame : std::as_const(frames)) {
        if (!frame->Editor()->Modified())
            continue;
        const bool untitled = !frame->FileExists() && frame->Document.startsWith(QStringLiteral("Untitled"));
        // The condition groups as (untitled || read-only) ? Save As : Save, since these two cases
        // cannot be written back to their own file. A failed save sets all to false but the loop
        // still tries every other modified frame.
        const bool saved = untitled || frame->IsReadOnly() ? SaveFrameAs(frame) : SaveFrame(frame);
        all = all && saved;
        FrameChanged(frame);
    }
    FSavingAll = false;
    UpdateControls();
    return all;
}

bool TFrmMain::SaveFrameAsTemplate(TFrmEditor* frame)
{
    if (!frame)
        return false;
    TInputQuerySpec ask;
    ask.Title = QStringLiteral("Save Template");
    ask.Prompt = QStringLiteral("Template Name:");
    if (frame->FileExists())
        ask.Text = QFileInfo(frame->Document).fileName().section(QLatin1Char('.'), 0, 0);
    const TInputQueryResult answer = TInputQuery::Ask(ask, this);
    if (!answer.Accepted)
        return false;
    const QString name = SanitizeTemplateName(answer.Text);
    // A name that is empty or only spaces after sanitizing cancels without a message.
    if (name.trimmed().isEmpty())
        return false;
    const QString folder = FFolders.DataFolder + QStringLiteral("Templates/");
    QDir().mkpath(folder);
    // The frame's file type wins over the file's suffix; either one gets a leading dot, so "py"
    // becomes ".py". With neither, the template has no extension.
    QString extension = frame->FileType.isEmpty() ? QFileInfo(frame->Document).suffix() : frame->FileType;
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
        if (TDialogService::Ask(spec, this).Button != toOverwrite)
            return false;
    }
    // Templates always carry their byte-order mark, so the New dialog reads them back unguessed.
    const TVMEncoding encoding = frame->Encoding == enUtf8NoSig ? enUtf8 : frame->Encoding;
    QString error;
    // Templates are always written with DOS line breaks, whatever the document uses.
    if (!WriteFileSafely(target, EncodeUtf8Text(frame->Editor()->Utf8Text(), encoding, LbDOS), &error)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Failed to save ") + Quoted(target), error, this);
        return false;
    }
    return true;
}

// ---- Send -------------------------------------------------------------------------------------

void TFrmMain::CmdSendShortcutToDesktopExecute()
{
    TFrmEditor* frame = FCurrentFrame;
    if (!frame)
        return;
    if (!frame->FileExists()) {
        if (!TDialogService::Confirm(QStringLiteral("Do you want to save the document?"),
                                     QStringLiteral("A shortcut in the desktop requires that the document it points to exists"),
                                     this))
            return;
        // Saving can be cancelled, so the file's existence is checked again before a shortcut
        // points at it.
        if (!SaveFrame(frame) || !frame->FileExists())
            return;
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        return;
    QDir().mkpath(desktop);
    const QFileInfo info(frame->Document);
    // A link entry, not a command: nothing of the name ever runs.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Link\nName=") + DesktopEntryValue(info.fileName())
                          + QStringLiteral("\nURL=")
                          + QString::fromLatin1(QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded())
                          + QStringLiteral("\nIcon=text-x-generic\n");
    QString error;
    // The entry is named after the document's file plus ".desktop", so a second shortcut to a file
    // of the same name overwrites the first.
    const QString target = QDir(desktop).filePath(info.fileName() + QStringLiteral(".desktop"));
    if (!WriteFileSafely(target, entry.toUtf8(), &error))
        TDialogService::ShowMessage(tiError, QStringLiteral("Failed to save ") + Quoted(target), error, this);
}

void TFrmMain::CmdMailRecipientExecute(bool attachment)
{
    TFrmEditor* frame = FCurrentFrame;
    if (!frame)
        return;
    TMailMessage message;
    if (!attachment) {
        // Without an attachment, the mail carries the editor's current text, saved or not, under
        // the document's display name.
        message.Subject = frame->DisplayName();
        message.Body = frame->Editor()->Text();
        ComposeMail(message);
        return;
    }
    // Declining the save still sends the file as it is on disk, without the unsaved changes.
    if (frame->Editor()->Modified()
        && TDialogService::Confirm(frame->DisplayName() + QStringLiteral(" has changed. Do you want to save it now?"),
                                   QStringLiteral("Saving will insure that the latest version of your document will "
                                                  "be sent in the e-mail"),
                                   this))
        SaveFrame(frame);
    // A document that was never saved has no file to attach, so nothing is sent and no message is
    // shown.
    if (!frame->FileExists())
        return;
    // The subject shows the path with the platform's separators, while the attachment keeps the Qt
    // form.
    message.Subject = QDir::toNativeSeparators(QFileInfo(frame->Document).absoluteFilePath());
    message.Attachment = QFileInfo(frame->Document).absoluteFilePath();
    ComposeMail(message);
}

// ---- Import ------------------------------------------------------------------------------------

void TFrmMain::CmdImportTextFromHTMLFileExecute()
{
    TFileDialogSpec ask;
    ask.Title = QStringLiteral("Import HTML");
    ask.Filters = {QStringLiteral("HTML Files (*.htm *.html)"), QStringLiteral("PHP Files (*.php)"),
                   QStringLiteral("ASP files (*.asp *.aspx)"), QStringLiteral("JSP files (*.jsp)"),
                   QStringLiteral("All Files (*)")};
    ask.DefaultSuffix = QStringLiteral("htm");
    const TFileDialogResult chosen = TDialogService::AskFile(ask, this);
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return;
    const QString path = QFileInfo(chosen.Files.first()).absoluteFilePath();
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    // A file held by another process is refused before any read is tried.
    if (IsFileLocked(path)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The file ") + Quoted(path)
                                                 + QStringLiteral(" is in use by another process and cannot be read"),
                                    QString(), this);
        return;
    }
    QFile file(path);
    const bool readable = file.open(QIODevice::ReadOnly);
    // peek leaves the read position at the start, so readAll later still gets the whole file. An
    // unreadable file skips this question and fails below with the import error.
    if (readable && IsProbablyBinary(file.peek(DetectionWindow))) {
        enum { hiImport = 1, hiCancel };
        TTaskDialogSpec spec;
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("This file does not see to be an HTML file, continue importing?");
        spec.Buttons = {{hiImport, QStringLiteral("&Import"), {}}, {hiCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = hiCancel;
        if (TDialogService::Ask(spec, this).Button != hiImport)
            return;
    }
    // From here on every path restores the cursor and hides the progress panel before any error
    // message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FStatus->ShowProgressPanel(true, QStringLiteral("Importing HTML file... "), false, 0);
    QString text;
    // The memory check uses the same factor as opening a file, and a refusal shows its own message
    // before the import error.
    bool ok = readable && FileFitsInMemory(path, file.size());
    if (ok) {
        const QByteArray bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
        // A byte-order mark decides the encoding, otherwise the ANSI code page.
        if (ok)
            text = TidyImportedText(HtmlToText(DecodeText(bytes, DetectEncoding(bytes, false)).Text));
    }
    if (ok) {
        // The text goes into a newly created frame; the file itself is never opened as the
        // document.
        TFrmEditor* frame = CreateFrame(true);
        frame->Editor()->SetText(text);
        ActivateFrame(frame);
    }
    FStatus->ShowProgressPanel(false);
    QApplication::restoreOverrideCursor();
    if (!ok)
        TDialogService::ShowMessage(tiError, QStringLiteral("Could not import text from file"),
                                    QStringLiteral("File ") + Quoted(path) + QStringLiteral(" is not a valid HTML file"),
                                    this);
}
