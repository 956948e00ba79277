/*
 * Binds the file command names to handlers and the command line's new-document and open-dialog
 * operations to the host. Most handlers fetch the current frame only when they run and pass it to
 * the documents service, which does the work. A connection made for each newly created frame sends
 * its Ctrl+clicked addresses to OpenAddress. OpenAddress, the Open dialog, the desktop link, mail
 * and HTML import gather paths, options and user answers before handing off to the host, the shell
 * helpers or the documents service. Of finds the feature again through its object name.
 */
#include "app/documents/files_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/platform/file_lock.h"
#include "app/platform/mail_client.h"
#include "app/platform/safe_file.h"
#include "app/platform/shell_open.h"
#include "app/ui/task_dialog.h"
#include "core/files/file_filters.h"
#include "core/files/file_names.h"
#include "core/files/text_file.h"
#include "core/settings/settings.h"
#include "core/shell/status_texts.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A value of a desktop entry: its escapes for line breaks, tabs and backslashes.
QString DesktopEntryValue(const QString& text)
{
    // Each character is escaped on its own, so a file name that holds a line break stays on the
    // Name line and cannot add a key to the entry: "a\nType=X" becomes "a\\nType=X", and "a\b"
    // becomes "a\\b".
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

} // namespace

TFilesFeature::TFilesFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    // Of looks for this exact name among the host window's direct children, and the constructor
    // makes that window the parent, so the name and the parent must stay as they are.
    setObjectName(QStringLiteral("FilesFeature"));
    TDocumentsService* documents = host.DocumentsService();
    // The handlers call this when they run, not when they are registered, so each command acts on
    // whatever frame is current at that moment; it may be null, and the service calls receive it
    // as it is.
    const auto current = [&host] { return host.CurrentFrame(); };
    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdNewTxtFile", [&host] { host.ActivateFrame(host.CreateFrame(true)); });
    commands->SetHandler("CmdOpen", [this] { CmdOpenExecute(); });
    commands->SetHandler("CmdSave", [documents, current] { documents->SaveFrame(current()); });
    commands->SetHandler("CmdSaveAs", [documents, current] { documents->SaveFrameAs(current()); });
    commands->SetHandler("CmdSaveAsCopy", [documents, current] { documents->SaveFrameAsCopy(current()); });
    commands->SetHandler("CmdSaveAll", [documents] { documents->SaveAllDocuments(); });
    commands->SetHandler("CmdSaveAsTemplate", [documents, current] { documents->SaveFrameAsTemplate(current()); });
    commands->SetHandler("CmdClose", [documents, current] { documents->CloseFrame(current(), true); });
    commands->SetHandler("CmdCloseAllDocuments", [documents] { documents->CloseAllDocuments(nullptr, true); });
    // CmdCloseAllDocuments passes nullptr here, so without this guard a missing current frame
    // would turn this command into Close All.
    commands->SetHandler("CmdCloseAllExceptThis", [documents, current] {
        if (current())
            documents->CloseAllDocuments(current(), true);
    });
    commands->SetHandler("CmdRevert", [documents, current] { documents->ReloadFrame(current()); });
    commands->SetHandler("CmdCopyFullPath", [current] {
        TFrmEditor* frame = current();
        // Nothing is copied for a document that has no file yet.
        if (!frame || !frame->FileExists())
            return;
        // With Shift held only the file name.
        const bool nameOnly = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
        const QFileInfo info(frame->State().Document);
        QGuiApplication::clipboard()->setText(nameOnly ? info.fileName() : QDir::toNativeSeparators(info.absoluteFilePath()));
    });
    commands->SetHandler("CmdOpenContainingFolder", [current] {
        if (TFrmEditor* frame = current(); frame && frame->FileExists())
            ShellOpenFolder(QFileInfo(frame->State().Document).absolutePath());
    });
    commands->SetHandler("CmdSendShortcutToDesktop", [this] { CmdSendShortcutToDesktopExecute(); });
    commands->SetHandler("CmdMailRecipient", [this] { CmdMailRecipientExecute(false); });
    commands->SetHandler("CmdMailRecipientAsAttachment", [this] { CmdMailRecipientExecute(true); });
    commands->SetHandler("CmdImportTextFromHTMLFile", [this] { CmdImportTextFromHTMLFileExecute(); });

    // Each table row links a command name to an encoding; the init-capture stores the row's value
    // in its own lambda, so each handler keeps its own encoding after the loop ends.
    const struct
    {
        const char* Name;
        TVMEncoding Encoding;
    } encodings[] = {{"CmdAnsi", enAnsi}, {"CmdUnicode", enUnicode}, {"CmdUTF8", enUtf8},
                     {"CmdUtf8NoSig", enUtf8NoSig}, {"CmdBigIndian", enBigEndian}};
    for (const auto& e : encodings)
        commands->SetHandler(e.Name, [documents, current, encoding = e.Encoding] {
            documents->SetFrameEncoding(current(), encoding);
        });
    const struct
    {
        const char* Name;
        TVMLineBreak LineBreak;
    } breaks[] = {{"CmdDOS", LbDOS}, {"CmdUnix", LbUnix}, {"CmdMac", LbMac}};
    for (const auto& b : breaks)
        commands->SetHandler(b.Name, [documents, current, lineBreak = b.LineBreak] {
            documents->SetFrameLineBreak(current(), lineBreak);
        });

    // Only frames created after this connection get the route, and because the connection's
    // context is this feature it ends when the feature is destroyed.
    connect(documents, &TDocumentsService::FrameCreated, this, [this](TFrmEditor* frame) {
        connect(frame, &TFrmEditor::AddressActivated, this,
                [this](TFrmEditor*, const QString& address) { OpenAddress(address); });
    });

    host.SetCommandLineHandler(coNewDocument, [&host](const TCmdLineOp&) { host.ActivateFrame(host.CreateFrame(true)); });
    // The splash is closed before the Open dialog is shown.
    host.SetCommandLineHandler(coOpenDialog, [this](const TCmdLineOp&) {
        FHost.CloseSplash();
        CmdOpenExecute();
    });
}

TFilesFeature* TFilesFeature::Of(const QObject* window)
{
    // A null window gives null, and only direct children are searched, so a feature parented
    // anywhere else is not found.
    return window ? window->findChild<TFilesFeature*>(QStringLiteral("FilesFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TFilesFeature::OpenAddress(const QString& address)
{
    const QUrl url(address);
    // Any address that is not a local file URL, such as web or mail addresses, goes to the desktop
    // without a question.
    if (!url.isLocalFile()) {
        ShellOpenAddress(url);
        return;
    }
    // absoluteFilePath makes a relative local path absolute against the current directory before
    // the existence test and the messages.
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    const QFileInfo info(path);
    if (!info.exists()) {
        TDialogService::ShowMessage(tiWarning, QStringLiteral("The file ") + Quoted(path) + QStringLiteral(" cannot be found"),
                                    QString(), FHost.HostWindow());
        return;
    }
    if (info.isFile()) {
        QFile file(path);
        // Text is read here, never run: a script or a launcher opens as the text it is.
        if (file.open(QIODevice::ReadOnly) && !IsProbablyBinary(file.read(DetectionWindow))) {
            FHost.LoadFile(path, false);
            return;
        }
        // Binary or unreadable programs and launchers are refused outright, so the question below
        // is never offered for them.
        if (IsRunnableFile(path)) {
            TDialogService::ShowMessage(tiWarning, QStringLiteral("Quillory does not run programs from links"),
                                        Quoted(QDir::toNativeSeparators(path))
                                            + QStringLiteral(" is a program or a launcher; it was not opened."),
                                        FHost.HostWindow());
            return;
        }
    }
    // Folders reach this point, and so do files that are neither text nor runnable. Closing the
    // dialog counts as Cancel, because tbNo is the cancel button.
    TTaskDialogInfo spec;
    spec.Icon = tiQuestion;
    spec.MainText = QStringLiteral("Do you want to open ") + Quoted(QDir::toNativeSeparators(path)) + QLatin1Char('?');
    spec.Content = info.isDir() ? QStringLiteral("The folder opens in the file manager.")
                                : QStringLiteral("It is not a text file: the program the desktop has for it opens it.");
    spec.Buttons = {{tbYes, QStringLiteral("&Open"), {}}, {tbNo, QStringLiteral("&Cancel"), {}}};
    spec.CancelButton = tbNo;
    if (TDialogService::Ask(spec, FHost.HostWindow()).Button == tbYes)
        ShellOpenLocalFile(path);
}

void TFilesFeature::CmdOpenExecute()
{
    const TAppOptions& options = FHost.AppOptions();
    TFrmEditor* frame = FHost.CurrentFrame();
    TFileDialogInfo ask;
    ask.Title = QStringLiteral("Open");
    ask.MultiSelect = true;
    // The dialog starts in the current document's folder only when the option is on and the
    // document has a file; otherwise the empty folder leaves the choice to the dialog.
    ask.Folder = options.OpenFileSameDoc && frame && frame->FileExists()
                     ? QFileInfo(frame->State().Document).absolutePath()
                     : QString();
    ask.Filters = FileDialogFilters(options.Filter);
    // The files wanted next are most often of the type of the one being edited; without a
    // document of a type, the entry chosen last time ("OFIndex" counts from 1, as the dialog's
    // own list did).
    QString type = frame ? frame->State().FileType : QString();
    // An untyped document with a file falls back to its suffix, so "notes.md" looks for the filter
    // of "md".
    if (frame && type.isEmpty() && frame->FileExists())
        type = QFileInfo(frame->State().Document).suffix();
    // With five filters, OFIndex 3 gives index 2, OFIndex 0 clamps to 0 and OFIndex 9 clamps to 4.
    ask.FilterIndex = !type.isEmpty() ? FilterIndexForType(ask.Filters, type)
                                      : std::clamp(options.OFIndex - 1, 0, int(ask.Filters.size()) - 1);
    ask.Places = FHost.FileDialogPlaces();
    const TFileDialogResult chosen = TDialogService::AskFile(ask, FHost.HostWindow());
    if (!chosen.Accepted)
        return;
    // The zero-based index is stored plus one to keep the count-from-1 rule: choosing index 2
    // stores 3.
    FHost.AppOptionsForUpdate().OFIndex = chosen.FilterIndex + 1;
    QList<QPair<QString, int>> files;
    for (const QString& file : chosen.Files)
        files.append({file, -1});
    FHost.DocumentsService()->OpenFiles(files);
    // After the files open, the main window is made active and raised above other windows.
    QApplication::setActiveWindow(FHost.HostWindow());
    FHost.HostWindow()->raise();
}

// ---- Send -------------------------------------------------------------------------------------

void TFilesFeature::CmdSendShortcutToDesktopExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    // A desktop link needs a file on disk, so an unsaved document must be saved first. Declining,
    // a failed save, or a save that still leaves no file ends the command.
    if (!frame->FileExists()) {
        if (!TDialogService::Confirm(QStringLiteral("Do you want to save the document?"),
                                     QStringLiteral("A shortcut in the desktop requires that the document it points to exists"),
                                     FHost.HostWindow()))
            return;
        if (!FHost.DocumentsService()->SaveFrame(frame) || !frame->FileExists())
            return;
    }
    // If the platform reports no desktop location, nothing is written; otherwise the folder is
    // created when it is missing.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        return;
    QDir().mkpath(desktop);
    const QFileInfo info(frame->State().Document);
    // A link entry, not a command: nothing of the name ever runs.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Link\nName=") + DesktopEntryValue(info.fileName())
                          + QStringLiteral("\nURL=")
                          + QString::fromLatin1(QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded())
                          + QStringLiteral("\nIcon=text-x-generic\n");
    QString error;
    // The link is named after the file plus ".desktop", so "notes.txt" gives "notes.txt.desktop"
    // on the desktop.
    const QString target = QDir(desktop).filePath(info.fileName() + QStringLiteral(".desktop"));
    if (!WriteFileSafely(target, entry.toUtf8(), &error))
        TDialogService::ShowMessage(tiError, QStringLiteral("Failed to save ") + Quoted(target), error, FHost.HostWindow());
}

void TFilesFeature::CmdMailRecipientExecute(bool attachment)
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    TMailMessage message;
    // The inline message takes the editor's current text, unsaved edits included, so the document
    // does not need a file.
    if (!attachment) {
        message.Subject = frame->DisplayName();
        message.Body = frame->Editor()->Text();
        ComposeMail(message);
        return;
    }
    // An attachment is the file on disk, so unsaved edits are offered for saving first. Declining
    // sends the last saved version, and a document that was never saved stops at the FileExists
    // check.
    if (frame->Editor()->Modified()
        && TDialogService::Confirm(frame->DisplayName() + QStringLiteral(" has changed. Do you want to save it now?"),
                                   QStringLiteral("Saving will insure that the latest version of your document will "
                                                  "be sent in the e-mail"),
                                   FHost.HostWindow()))
        FHost.DocumentsService()->SaveFrame(frame);
    if (!frame->FileExists())
        return;
    // The subject shows the path with native separators, while the attachment keeps Qt's form of
    // the same absolute path.
    message.Subject = QDir::toNativeSeparators(QFileInfo(frame->State().Document).absoluteFilePath());
    message.Attachment = QFileInfo(frame->State().Document).absoluteFilePath();
    ComposeMail(message);
}

// ---- Import ------------------------------------------------------------------------------------

void TFilesFeature::CmdImportTextFromHTMLFileExecute()
{
    TFileDialogInfo ask;
    ask.Title = QStringLiteral("Import HTML");
    ask.Filters = {QStringLiteral("HTML Files (*.htm *.html)"), QStringLiteral("PHP Files (*.php)"),
                   QStringLiteral("ASP files (*.asp *.aspx)"), QStringLiteral("JSP files (*.jsp)"),
                   QStringLiteral("All Files (*.*)")};
    ask.DefaultSuffix = QStringLiteral("htm");
    const TFileDialogResult chosen = TDialogService::AskFile(ask, FHost.HostWindow());
    // Only the first chosen file is imported.
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return;
    const QString path = QFileInfo(chosen.Files.first()).absoluteFilePath();
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    // A file locked by another process is reported with its own message before any reading starts.
    if (IsFileLocked(path)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The file ") + Quoted(path)
                                                 + QStringLiteral(" is in use by another process and cannot be read"),
                                    QString(), FHost.HostWindow());
        return;
    }
    QFile file(path);
    // A failed open is not reported here: readable stays false, which makes ok false and leads to
    // the general import error at the end.
    const bool readable = file.open(QIODevice::ReadOnly);
    // peek leaves the read position at the start, so the readAll below still gets the whole file.
    if (readable && IsProbablyBinary(file.peek(DetectionWindow))) {
        enum { hiImport = 1, hiCancel };
        TTaskDialogInfo spec;
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("This file does not see to be an HTML file, continue importing?");
        spec.Buttons = {{hiImport, QStringLiteral("&Import"), {}}, {hiCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = hiCancel;
        if (TDialogService::Ask(spec, FHost.HostWindow()).Button != hiImport)
            return;
    }
    // No return lies between here and the restore calls, so the wait cursor and the progress
    // display are removed on every path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FHost.ShowProgress(true, QStringLiteral("Importing HTML file... "), false, 0);
    QString text;
    // A file too large for memory is never read and ends in the same error as a failed read.
    bool ok = readable && FHost.DocumentsService()->FileFitsInMemory(path, file.size());
    if (ok) {
        const QByteArray bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
        // A byte-order mark decides the encoding, otherwise the ANSI code page.
        if (ok)
            text = TidyImportedText(HtmlToText(DecodeText(bytes, DetectEncoding(bytes, false)).Text));
    }
    if (ok) {
        // The text goes into a new, unsaved document that then becomes the current one; the HTML
        // file itself is left untouched.
        TFrmEditor* frame = FHost.CreateFrame(true);
        frame->Editor()->SetText(text);
        FHost.ActivateFrame(frame);
    }
    FHost.ShowProgress(false);
    QApplication::restoreOverrideCursor();
    // A single message covers a failed open, a file too large, a read error and a failed decode,
    // all worded as an invalid HTML file.
    if (!ok)
        TDialogService::ShowMessage(tiError, QStringLiteral("Could not import text from file"),
                                    QStringLiteral("File ") + Quoted(path) + QStringLiteral(" is not a valid HTML file"),
                                    FHost.HostWindow());
}
