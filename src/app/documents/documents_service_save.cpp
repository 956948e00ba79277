// The documents service's writing: Save, Save As and the other saves, backups, the elevated
// retry, and the encoding and line-break choices that decide what is written.
#include "app/documents/documents_service.h"

#include "app/documents/documents_detail.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_host.h"
#include "app/platform/elevated_copy.h"
#include "app/platform/safe_file.h"
#include "app/ui/input_query.h"
#include "app/ui/task_dialog.h"
#include "core/files/ansi_codec.h"
#include "core/files/data_folders.h"
#include "core/files/file_filters.h"
#include "core/files/file_names.h"
#include "core/files/path_compare.h"
#include "core/files/text_file.h"
#include "core/settings/settings.h"
#include "core/shell/document_tabs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <new>

using namespace DocumentsDetail;

// Writes the frame's text to fileName in the frame's encoding and line-break style. error must
// point to a record, which is filled when the write fails. Only a write of the document itself,
// not a copy, records the new modification time with MarkWritten, and ChangedOnDisk later compares
// against that time.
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
    // When Utf8WritesUnchanged finds that the editor's UTF-8 bytes already are the file's bytes
    // for this encoding and line break, they are written as they are, with the chosen signature
    // before them. Otherwise the text is encoded into a new buffer.
    if (Utf8WritesUnchanged(utf8, encoding, editor->LineBreak())) {
        // Straight from the editor's buffer: a large file is never copied on its way out.
        written = WriteFileSafely(fileName, utf8, error, signature);
    } else {
        QByteArray bytes;
        // Encoding a large text can run out of memory. That case is reported as wfOther with its
        // own message, and the function returns false.
        try {
            bytes = EncodeUtf8Text(utf8, encoding, editor->LineBreak());
        } catch (const std::bad_alloc&) {
            *error = {wfOther, QStringLiteral("Not enough memory to prepare the text for writing")};
            return false;
        }
        // Only ANSI text gets a separate signature here, the one chosen above. For other
        // encodings, no signature is passed with the encoded bytes.
        written = WriteFileSafely(fileName, bytes, error, encoding == enAnsi ? signature : QByteArrayView());
    }
    if (!written)
        return false;
    if (!asCopy)
        frame->MarkWritten(QFileInfo(fileName).lastModified());
    return true;
}

// Makes a second attempt after a permission failure: the encoded text is written to a new file in
// a private temporary folder, and ElevatedCopy copies it over fileName. Every failure, including a
// system without the elevated copy, ends in one dialog that offers Save As. The result of that
// Save As is returned.
bool TDocumentsService::RetrySaveAsAdmin(TFrmEditor* frame, const QString& fileName, bool asCopy)
{
    // For a copy, the way out is Save As Copy, so the document keeps its name.
    const auto failed = [&] {
        enum { faSaveAs = 1, faCancel };
        TTaskDialogInfo spec;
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
    // QTemporaryDir replaces the "XXXXXX" part with a unique value and removes the folder and its
    // contents when it goes out of scope.
    QTemporaryDir privateFolder(QDir::temp().filePath(QStringLiteral("quillory-XXXXXX")));
    if (!privateFolder.isValid())
        return failed();
    // The name keeps the target's suffix, so for "notes.ini" a name like TMP04217.ini results.
    // NewOnly makes the open fail rather than reuse an existing file of that name.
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
    // A short write or a failed flush counts as a failure, and the partial file is removed.
    const bool written = temp.write(bytes) == bytes.size() && temp.flush();
    temp.close();
    if (!written) {
        temp.remove();
        return failed();
    }
    // Success is judged from the target afterwards. It must exist and, if it existed before, carry
    // a new modification time; an unchanged time counts as a failure.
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
    // The half-character question is asked only when saving the document itself outside Save All.
    // With FSavingAll set, the write goes ahead without it.
    if (!asCopy && frame->State().LoneTrailingByte && !FSavingAll) {
        TTaskDialogInfo spec;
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
    // During Save All a failure returns quietly, so no dialog stops the rest of the batch.
    if (FSavingAll)
        return false;
    // Failures other than permission offer only Save As. For no space and read-only file systems,
    // the folder is added to the message.
    if (error.Failure != wfPermission) {
        // Full disks and read-only places: another location is the way out, not more rights.
        enum { sfSaveAs = 1, sfCancel };
        const QString folder = QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
        TTaskDialogInfo spec;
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
    // A permission failure offers a retry with raised rights, Save As, or Cancel, and the footer
    // carries the system's message.
    enum { adRetry = 1, adSaveAs, adCancel };
    TTaskDialogInfo spec;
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

// Returns true without asking when FitsAnsi accepts the whole text; otherwise the Save button
// decides. DontShowKey names the setting behind the check box.
bool TDocumentsService::ConfirmAnsiSave(TFrmEditor* frame)
{
    if (FitsAnsi(frame->Editor()->Text()))
        return true;
    TTaskDialogInfo spec;
    spec.Title = QStringLiteral("Save File");
    spec.Icon = tiWarning;
    spec.MainText = QStringLiteral("The file ") + frame->DisplayName() + QStringLiteral(" contains double byte charactes");
    spec.Content = QStringLiteral("This document contains double byte charactes, saving it in Ansi format could "
                                  "result in the loss of information. Are you sure you want to save the file as Ansi?");
    spec.Buttons = {{sqSave, QStringLiteral("&Save"), {}}, {sqDontSave, QStringLiteral("&Don't Save"), {}}};
    spec.CheckBoxText = QStringLiteral("Don't show this message again (Always save)");
    spec.DontShowKey = QStringLiteral("ConfirmAnsiWith2ByteSave");
    return TDialogService::Ask(spec, Window()).Button == sqSave;
}

// Saves the frame to its own file; a frame without a file goes to Save As. The checks run in a
// fixed order: ANSI loss, binary content, write protection, then a change on disk. Any refusal
// ends the save before the file is touched. The lock is released around the backup and the write
// and taken again whatever the outcome. Only a successful save emits FrameSaved and refreshes the
// host.
bool TDocumentsService::SaveFrame(TFrmEditor* frame)
{
    if (!frame)
        return false;
    if (!frame->FileExists())
        return SaveFrameAs(frame);
    if (frame->State().Encoding == enAnsi && !ConfirmAnsiSave(frame))
        return false;
    if (frame->State().BinaryFile && FHost.AppOptions().WarnBinaryFiles) {
        TTaskDialogInfo spec;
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
        TTaskDialogInfo spec;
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
            // Overwrite only adds the owner's write permission, then goes on to the normal save
            // below, including the change-on-disk check.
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
    // ChangedOnDisk is false for frames set to ignore the file's time.
    if (ChangedOnDisk(frame)) {
        // What another program wrote since is never overwritten without the user's word.
        enum { ocOverwrite = 1, ocCancel };
        TTaskDialogInfo spec;
        spec.Title = QStringLiteral("Save File");
        spec.Icon = tiWarning;
        spec.MainText = QStringLiteral("The file ") + Quoted(frame->DisplayName())
                        + QStringLiteral(" has been modified outside Quillory");
        spec.Content = QStringLiteral("It changed on disk after it was loaded or last saved. Saving replaces those "
                                      "changes with the document.");
        spec.Buttons = {{ocOverwrite, QStringLiteral("&Overwrite"), {}}, {ocCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = ocCancel;
        if (TDialogService::Ask(spec, Window()).Button != ocOverwrite)
            return false;
    }
    UnlockFrameFile(frame);
    // The backup is taken from the file on disk before the write replaces it, so it holds the
    // previous version.
    const bool backedUp = MakeBackup(frame);
    const bool saved = SaveFrameFile(frame, frame->State().Document, false);
    LockFrameFile(frame);
    if (!saved)
        return false;
    // The tick is set only when a backup was actually made. MakeBackup's history mode measures its
    // interval from this tick.
    if (backedUp)
        frame->SetLastSaveBackupTick(QDateTime::currentMSecsSinceEpoch());
    Q_EMIT FrameSaved(frame);
    FHost.RefreshFrame(frame);
    FHost.UpdateControls();
    return true;
}

// Builds the Save dialog. A saved document proposes its own folder, name and suffix. An unsaved
// one proposes a name from its first ten lines at most, in the home folder, with its file type or
// "txt" as the suffix. The filter index is chosen to match that suffix.
TFileDialogInfo TDocumentsService::SaveDialogInfo(TFrmEditor* frame, const QString& title) const
{
    TFileDialogInfo ask;
    ask.Title = title;
    ask.Save = true;
    const QString& document = frame->State().Document;
    QString extension;
    if (frame->FileExists()) {
        ask.Folder = QFileInfo(document).absolutePath();
        ask.FileName = QFileInfo(document).fileName();
        extension = QFileInfo(document).suffix();
    } else {
        QStringList firstLines;
        for (int i = 0; i < std::min(10, frame->Editor()->LineCount()); ++i)
            firstLines << frame->Editor()->Paragraph(i);
        extension = frame->State().FileType.isEmpty() ? QStringLiteral("txt") : frame->State().FileType;
        ask.FileName = ProposeSaveName(firstLines, document) + QLatin1Char('.') + extension;
        ask.Folder = QDir::homePath();
    }
    ask.Filters = FileDialogFilters(FHost.AppOptions().Filter);
    ask.FilterIndex = FilterIndexForType(ask.Filters, extension);
    return ask;
}

// Asks for a name, an encoding and a line break, then saves there. The dialog comes back when the
// chosen path is open in another frame or the user refuses an ANSI save. Cancelling it returns
// false.
bool TDocumentsService::SaveFrameAs(TFrmEditor* frame)
{
    if (!frame)
        return false;
    while (true) {
        TFileDialogInfo ask = SaveDialogInfo(frame, QStringLiteral("Save As"));
        const TVMEncoding encodingBefore = frame->State().Encoding;
        const bool keepSignatureBefore = frame->State().KeepUtf8Signature;
        const TVMLineBreak lineBreakBefore = frame->Editor()->LineBreak();
        ask.Encodings = EncodingChoiceNames();
        ask.Encoding = EncodingChoice(encodingBefore);
        ask.LineBreaks = LineBreakChoiceNames();
        ask.LineBreak = LineBreakChoice(lineBreakBefore);
        const TFileDialogResult chosen = TDialogService::AskFile(ask, Window());
        if (!chosen.Accepted || chosen.Files.isEmpty())
            return false;
        // A negative choice keeps the frame's current setting.
        const TVMEncoding encoding = chosen.Encoding >= 0 ? EncodingFromChoice(chosen.Encoding) : encodingBefore;
        const TVMLineBreak lineBreak = chosen.LineBreak >= 0 ? LineBreakFromChoice(chosen.LineBreak) : lineBreakBefore;
        const QString path = QFileInfo(chosen.Files.first()).absoluteFilePath();
        bool taken = false;
        // The frame itself is skipped, so saving under its own name is allowed.
        for (int i = 0; i < FrameCount(); ++i)
            taken = taken || (FrameAt(i) != frame && SamePath(FrameAt(i)->State().Document, path));
        if (taken) {
            TDialogService::ShowMessage(tiWarning, QStringLiteral("File loaded in Quillory"),
                                        QStringLiteral("The file ") + Quoted(path)
                                            + QStringLiteral(" is currently loaded in Quillory, please choose another filename"),
                                        Window());
            continue;
        }
        if (encoding == enAnsi && !ConfirmAnsiSave(frame))
            continue;
        // The file is written with what the lists say, and the document keeps it from then on;
        // a write that fails leaves the document as it was.
        if (encoding != encodingBefore)
            frame->SetEncoding(encoding);
        if (lineBreak != lineBreakBefore)
            frame->Editor()->SetLineBreak(lineBreak, false);
        // On a failed write, puts back the encoding, the kept-signature flag and the line break.
        const auto restore = [&] {
            if (encoding != encodingBefore)
                frame->SetEncoding(encodingBefore, keepSignatureBefore);
            if (lineBreak != lineBreakBefore)
                frame->Editor()->SetLineBreak(lineBreakBefore, false);
        };
        // The lock follows the document to its new name; the old file is left alone.
        const bool sameFile = SamePath(QFileInfo(frame->State().Document).absoluteFilePath(), path);
        // The lock is released before writing only when the target is the document's own file. Any
        // other target leaves the old file locked until the save succeeds.
        if (sameFile)
            UnlockFrameFile(frame);
        const QString documentBefore = frame->State().Document;
        if (!SaveFrameFile(frame, path, false)) {
            restore();
            LockFrameFile(frame);
            return false;
        }
        // The write failed and the user saved elsewhere from its message: that Save As named the
        // document after the file it wrote.
        if (frame->State().Document != documentBefore && !SamePath(frame->State().Document, path))
            return true;
        // From here the frame belongs to path. The old lock is dropped; the document, file type,
        // syntax, caption and recent list follow the new name; and the lock is taken on the new
        // file.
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

// Writes the text to a chosen file without changing the frame's name, encoding or saved state,
// because SaveFrameFile with asCopy skips MarkWritten.
bool TDocumentsService::SaveFrameAsCopy(TFrmEditor* frame)
{
    if (!frame)
        return false;
    const TFileDialogResult chosen = TDialogService::AskFile(SaveDialogInfo(frame, QStringLiteral("Save As Copy")), Window());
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

// Saves every modified frame after one confirmation; untitled and write-protected frames go
// through Save As. While FSavingAll is set, SaveFrameFile skips the lone-byte question and its
// failure dialogs. Returns true only if every attempted save succeeded; unmodified frames are not
// counted.
bool TDocumentsService::SaveAllDocuments()
{
    TTaskDialogInfo spec;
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
        // A frame counts as untitled when it has no file and its document name starts with
        // "Untitled".
        const bool untitled = !frame->FileExists() && frame->State().Document.startsWith(QStringLiteral("Untitled"));
        const bool saved = untitled || frame->IsReadOnly() ? SaveFrameAs(frame) : SaveFrame(frame);
        all = all && saved;
        FHost.RefreshFrame(frame);
    }
    FSavingAll = false;
    FHost.UpdateControls();
    return all;
}

// Saves the text as a template in the data folder's Templates folder. The suggested name is the
// file name up to its first dot, so "report.final.txt" gives "report". The extension is the
// frame's file type, or else the document's suffix, with a dot added when it is missing. An
// existing template is replaced only after confirmation.
bool TDocumentsService::SaveFrameAsTemplate(TFrmEditor* frame)
{
    if (!frame)
        return false;
    const QString& document = frame->State().Document;
    TInputQueryInfo ask;
    ask.Title = QStringLiteral("Save Template");
    ask.Prompt = QStringLiteral("Template Name:");
    if (frame->FileExists())
        ask.Text = QFileInfo(document).fileName().section(QLatin1Char('.'), 0, 0);
    const TInputQueryResult answer = TInputQuery::Ask(ask, Window());
    if (!answer.Accepted)
        return false;
    // A name that is empty after sanitising ends quietly with false.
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
        TTaskDialogInfo spec;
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
    // Templates are written with DOS line breaks whatever the document uses.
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
    // The copy goes to target plus ".new" first, so a failed copy leaves the previous backup in
    // place. QFile::copy does not overwrite an existing file, hence the removal before it.
    const QString fresh = target + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::copy(document, fresh)) {
        QFile::remove(fresh);
        return false;
    }
    // QFile::rename does not replace an existing file either, so the old backup is removed just
    // before the rename.
    QFile::remove(target);
    return QFile::rename(fresh, target);
}

} // namespace

// Copies the document's file before a save, according to the Backup option. 0 makes no copy, 1 and
// 2 pass that mode to BackupName, 3 adds a copy to the file's history folder, and any other value
// makes no copy. Returns true only when a copy was made, and never for a frame without a file.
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
        // With an interval of 60000 and the last tick at T, a save at T + 30000 makes no copy,
        // while one at T + 60000 does. An interval of 0, or a frame whose tick is 0, always gets a
        // copy.
        if (options.BackupIntervalHistory != 0 && frame->State().LastSaveBkTick != 0
            && now - frame->State().LastSaveBkTick < options.BackupIntervalHistory)
            return false;
        const QString folder = HistoryFolder(document);
        // made records whether this call created the folder, so only a folder made here is removed
        // on failure.
        const bool made = !QFileInfo::exists(folder) && QDir().mkpath(folder);
        // HistoryBackupName picks the name from the files already in the folder, hidden ones
        // included.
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

// Changes the frame's encoding after any needed questions and marks the document modified, since
// the bytes it writes change. A refused question refreshes the frame and returns false, leaving
// the encoding unchanged.
bool TDocumentsService::SetFrameEncoding(TFrmEditor* frame, TVMEncoding encoding)
{
    if (!frame)
        return false;
    // The ANSI question comes only when switching to ANSI from another encoding and the text holds
    // characters that FitsAnsi rejects.
    if (encoding == enAnsi && frame->State().Encoding != enAnsi && !FitsAnsi(frame->Editor()->Text())) {
        TTaskDialogInfo spec;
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
    // Choosing UTF-8 without a signature while its detection is off offers to turn detection on.
    // Turn On changes only the running option; nothing is written to the settings file here. Don't
    // turn On still applies the encoding.
    if (encoding == enUtf8NoSig && !FHost.AppOptions().DetectUtf8NoSig) {
        enum { uoTurnOn = 1, uoDontTurnOn, uoCancel };
        TTaskDialogInfo spec;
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

// Marks the document modified even when the style does not change, then refreshes the frame and
// the controls.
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
