/*
 * Gives documents their syntax highlighting from syntax files kept in the user's folder and the
 * shared one. SetFrameSyntax turns an extension into a loaded TSyntaxCache, reading each file once
 * and keeping it in FSyntaxCaches, then applies it to the frame's highlighter chain. The Set
 * Syntax dialog, the syntax submenu and the documents service's type-change signal all lead to it.
 * Saving or installing a syntax file drops every cache and applies syntax again to every open
 * frame. Opening a file with the sdf extension first offers to install it into a syntax folder.
 */
#include "app/language/syntax_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/language/frm_syntax.h"
#include "app/ui/progress_display.h"
#include "app/ui/task_dialog.h"
#include "core/files/data_folders.h"
#include "core/files/file_names.h"
#include "core/language/highlighter_chain.h"
#include "core/language/syntax_file.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QSaveFile>
#include <QWidget>

#include <algorithm>

namespace {

const QString PlainTextCaption = QStringLiteral("Plain Text");

// Compares the text after the last dot, in any letter case: true for "c.sdf" and for "c.SDF".
bool IsSyntaxFileName(const QString& fileName)
{
    return QFileInfo(fileName).suffix().endsWith(QLatin1String("sdf"), Qt::CaseInsensitive);
}

} // namespace

TSyntaxFeature::TSyntaxFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    setObjectName(QStringLiteral("SyntaxFeature"));
    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdSetSyntax", [this] { CmdSetSyntaxExecute(); });
    // The submenu is filled only when it is about to show, from whatever syntax files exist at
    // that moment.
    if (QMenu* list = commands->Menu(u"CmdSetSyntaxList"))
        connect(list, &QMenu::aboutToShow, this, &TSyntaxFeature::RefreshSyntaxMenu);

    TDocumentsService* documents = host.DocumentsService();
    connect(documents, &TDocumentsService::FrameTypeChanged, this, &TSyntaxFeature::SetFrameSyntax);
    // Saving a syntax file that is open as a document reloads all syntaxes, so the change shows at
    // once in every frame.
    connect(documents, &TDocumentsService::FrameSaved, this, [this](TFrmEditor* frame) {
        if (IsSyntaxFileName(frame->State().Document))
            RefreshSyntaxWide(true);
    });
    // The filter returns true to let the open go on. OfferInstall may first replace the path with
    // the installed copy.
    documents->AddOpenFilter([this](QString& path) { return OfferInstall(path); });
}

TSyntaxFeature::~TSyntaxFeature() = default;

// Finds the feature by the object name its constructor sets, among the window's direct children
// only. Returns nullptr for a null window or when there is no such child.
TSyntaxFeature* TSyntaxFeature::Of(const QObject* window)
{
    return window ? window->findChild<TSyntaxFeature*>(QStringLiteral("SyntaxFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString TSyntaxFeature::SharedSyntaxFolder() const
{
    // "syntax/" is appended directly, so SharedDataFolder is expected to end with a separator.
    return FHost.Folders().SharedDataFolder + QStringLiteral("syntax/");
}

QStringList TSyntaxFeature::SyntaxFolders() const
{
    // The user's folder first: a file there replaces a shipped one of the same name.
    const QString user = FHost.Folders().UserSubfolder(QStringLiteral("syntax"));
    // When both paths clean up to the same folder, it is listed once, so its files are not found
    // twice.
    if (QDir::cleanPath(user) == QDir::cleanPath(SharedSyntaxFolder()))
        return {SharedSyntaxFolder()};
    return {user, SharedSyntaxFolder()};
}

void TSyntaxFeature::SetFrameSyntax(TFrmEditor* frame, const QString& extension)
{
    // A leading dot is dropped, so ".pas" and "pas" find the same syntax.
    QString ext = extension;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    // Frames flagged with a long line keep their current highlighting.
    if (!frame || ext.isEmpty() || frame->State().bLongLineDetected)
        return;
    TSyntaxCache* cache = FindCachedSyntax(FSyntaxCaches, ext);
    if (!cache) {
        QStringList noHeader;
        const QString path = FindSyntaxFile(SyntaxFolders(), ext, &noHeader);
        for (const QString& bad : std::as_const(noHeader))
            FHost.SetStatusText(SyntaxNoHeaderMessage(bad));
        if (!path.isEmpty()) {
            auto loaded = std::make_unique<TSyntaxCache>();
            const TSyntaxLoadResult result = LoadSyntaxFile(path, SyntaxColorsFromOptions(FHost.EditorOptions()),
                                                            QCoreApplication::applicationDirPath(), *loaded);
            // Only successful loads are cached, so a file that fails is read again the next time
            // its extension is asked for.
            if (result.Ok) {
                cache = loaded.get();
                FSyntaxCaches.push_back(std::move(loaded));
                // Read once per cache: the message comes when the file is first used.
                if (!result.Warning.isEmpty())
                    FHost.SetStatusText(result.Warning, true, true);
            } else {
                // A failed load leaves cache null, so the frame falls back to plain text below.
                FHost.SetStatusText(result.Error);
            }
        }
    }
    THighlighterChain& chain = frame->Highlighter()->Chain();
    if (cache) {
        ApplySyntaxToChain(*cache, chain);
        frame->SetSyntax(cache->Syntaxname, TSyntaxInfo::FromCache(*cache));
    } else {
        ResetChainSyntax(chain);
        frame->SetSyntax(QString(), TSyntaxInfo::PlainText());
    }
    // The highlighter restarts so the whole document is coloured again with the new rules.
    frame->Highlighter()->Restart();
    // Only the current frame's tab, status panels and title are refreshed here.
    if (frame == FHost.CurrentFrame())
        FHost.RefreshFrame(frame);
}

void TSyntaxFeature::ApplySyntaxChoice(TFrmEditor* frame, const QString& extension)
{
    if (!frame)
        return;
    // The chosen syntax sticks to the document: a later refresh re-applies it, not the file's.
    frame->SetFileType(extension);
    SetFrameSyntax(frame, extension);
    FHost.UpdateControls();
}

void TSyntaxFeature::CmdSetSyntaxExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    // Plain text comes first with "txt", then the files in the order ListSyntaxFiles returns them.
    // This matches what TFrmSyntax::Arrange expects.
    std::vector<TSyntaxChoice> choices{{PlainTextCaption, QString(), QStringLiteral("txt")}};
    for (const TSyntaxFileEntry& entry : ListSyntaxFiles(SyntaxFolders()))
        choices.push_back({entry.SyntaxName, entry.FileName, SyntaxFirstExtension(entry.Extensions, QStringLiteral("txt"))});
    // Every preview calls SetFileType, so the type from before the dialog is kept here to restore
    // on Cancel or Edit.
    const QString originalType = frame->State().FileType;
    // The frame may close while the modal dialog runs. The guard turns null then, and both the
    // previews and the steps after exec are skipped.
    QPointer<TFrmEditor> guard(frame);
    TFrmSyntax dialog(choices, frame->State().SyntaxName, [this, guard](const TSyntaxChoice& choice) {
        if (guard)
            ApplySyntaxChoice(guard, choice.Extension);
    }, FHost.HostWindow());
    dialog.exec();
    if (!guard)
        return;
    // The dialog has already put the original highlighting back; this also restores the stored
    // type, which can differ from the original entry's extension, for example when it was empty.
    if (dialog.Result() == TFrmSyntax::srCancelled)
        frame->SetFileType(originalType);
    else if (dialog.Result() == TFrmSyntax::srEdit) {
        frame->SetFileType(originalType);
        const QString file = dialog.Chosen().FileName;
        // Plain text has no file name, so Edit on it opens nothing.
        if (!file.isEmpty())
            FHost.LoadFile(file, false);
    }
    if (TFrmEditor* current = FHost.CurrentFrame())
        current->Editor()->setFocus();
}

void TSyntaxFeature::RefreshSyntaxMenu()
{
    QMenu* menu = FHost.Commands()->Menu(u"CmdSetSyntaxList");
    if (!menu)
        return;
    // The menu is rebuilt only when it is empty: on first showing, or after RefreshSyntaxWide has
    // cleared it.
    if (menu->isEmpty()) {
        auto* group = new QActionGroup(menu);
        const auto add = [this, menu, group](const QString& caption, const QString& extension) {
            // Ampersands are doubled so a caption shows literally instead of marking a shortcut
            // key. The data keeps the raw caption for matching the document's syntax name.
            QAction* item = menu->addAction(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
            item->setCheckable(true);
            item->setData(caption);
            group->addAction(item);
            connect(item, &QAction::triggered, this, [this, extension] { ApplySyntaxChoice(FHost.CurrentFrame(), extension); });
        };
        add(PlainTextCaption, QStringLiteral("txt"));
        menu->addSeparator();
        std::vector<TSyntaxFileEntry> entries = ListSyntaxFiles(SyntaxFolders());
        // The menu lists syntaxes by name, unlike the dialog, which keeps folder order.
        std::sort(entries.begin(), entries.end(),
                  [](const TSyntaxFileEntry& a, const TSyntaxFileEntry& b) { return a.SyntaxName < b.SyntaxName; });
        for (const TSyntaxFileEntry& entry : entries)
            add(entry.SyntaxName, SyntaxFirstExtension(entry.Extensions, QStringLiteral("aaa")));
    }
    const QString current = FHost.CurrentFrame() ? FHost.CurrentFrame()->State().SyntaxName : QString();
    QAction* plain = nullptr;
    bool found = false;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        // The first entry that is not a separator is plain text.
        if (!plain)
            plain = item;
        // Only the first entry whose caption equals the document's syntax name is checked. Plain
        // text is checked when nothing matches or the document has no syntax name.
        const bool match = !current.isEmpty() && item->data().toString() == current && !found;
        item->setChecked(match);
        found = found || match;
    }
    if (!found && plain)
        plain->setChecked(true);
}

void TSyntaxFeature::RefreshSyntaxWide(bool freeCaches)
{
    // Freeing the caches forces every syntax file to be read again by SetFrameSyntax below.
    if (freeCaches)
        FSyntaxCaches.clear();
    // New or changed files must show in the menu the next time it opens.
    if (QMenu* menu = FHost.Commands()->Menu(u"CmdSetSyntaxList"))
        menu->clear();
    const int count = FHost.FrameCount();
    // The progress window appears only from seven open frames upwards.
    const bool progress = count > 6;
    if (progress)
        TFrmProgress::ShowProgress(QStringLiteral("Please wait while Quillory updates all open documents"), false,
                                   FHost.HostWindow());
    for (int i = 0; i < count; ++i) {
        TFrmEditor* frame = FHost.FrameAt(i);
        // The stored file type comes first, then the file's suffix when the file is on disk.
        // Frames with neither keep their highlighting.
        QString extension = frame->State().FileType;
        if (extension.isEmpty() && frame->FileExists())
            extension = QFileInfo(frame->State().Document).suffix();
        if (!extension.isEmpty())
            SetFrameSyntax(frame, extension);
        if (progress)
            TFrmProgress::UpdateProgress(count, i + 1);
    }
    if (progress)
        TFrmProgress::ShowProgress(QString(), true, FHost.HostWindow());
    if (TFrmEditor* current = FHost.CurrentFrame())
        current->Editor()->setFocus();
}

bool TSyntaxFeature::OfferInstall(QString& path)
{
    // Any file whose suffix is not "sdf" (in any case) opens unchanged.
    if (QFileInfo(path).suffix().compare(QLatin1String("sdf"), Qt::CaseInsensitive) != 0)
        return true;
    QString installed = path;
    // A file that is not installed, whether declined, already in a syntax folder, without a name
    // or failing to copy, opens as it is.
    if (!InstallSyntax(installed))
        return true;
    TTaskDialogInfo ask;
    ask.Icon = tiQuestion;
    ask.MainText = QStringLiteral("The syntax has been installed");
    ask.Content = QStringLiteral("Do you wish to open the installed syntax file?");
    ask.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    ask.CancelButton = tbNo;
    // Answering No, or Escape through the cancel button, returns false, which stops the open
    // altogether.
    if (TDialogService::Ask(ask, FHost.HostWindow()).Button != tbYes)
        return false;
    // Yes opens the installed copy instead of the file the user picked.
    path = installed;
    return true;
}

bool TSyntaxFeature::InstallSyntax(QString& fileName)
{
    const QFileInfo source(fileName);
    const TMemIniFile ini(fileName);
    // A file without a SyntaxName in its header is not treated as a syntax file.
    const QString name = ini.ReadString(QLatin1String(kSyntaxHeaderSection), QStringLiteral("SyntaxName"), QString());
    if (name.isEmpty())
        return false;
    // A file already inside a syntax folder is not installed again. The paths are compared after
    // cleaning and in any letter case.
    for (const QString& folder : SyntaxFolders())
        if (QDir::cleanPath(source.absolutePath()).toLower() == QDir::cleanPath(folder).toLower())
            return false;

    // The shared folder when the program may write there, else the user's copy of it.
    QString target = SharedSyntaxFolder();
    if (!QFileInfo(target).isWritable())
        target = FHost.Folders().UserSubfolder(QStringLiteral("syntax"));
    const QString destination = QDir(target).filePath(source.fileName());
    // Whether the file already exists only changes the question's wording from install to update.
    const bool exists = QFileInfo::exists(destination);

    TTaskDialogInfo ask;
    ask.Title = QStringLiteral("Quillory");
    ask.Icon = tiWarning;
    ask.MainText = (exists ? QStringLiteral("Do you want to update the ") : QStringLiteral("Do you want to install the "))
                   + name + QStringLiteral(" syntax?");
    ask.Content = QStringLiteral("Press ") + Quoted(QStringLiteral("Yes")) + QStringLiteral(" to copy this syntax to Quillory Data folder");
    ask.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    ask.CancelButton = tbNo;
    if (TDialogService::Ask(ask, FHost.HostWindow()).Button != tbYes)
        return false;

    // Written whole through a temporary file, so a failed update keeps the installed syntax.
    bool copied = QDir().mkpath(target);
    QFile in(source.absoluteFilePath());
    QSaveFile out(destination);
    if (copied) {
        copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
        // Commit happens only when every byte was written. Without a commit, QSaveFile discards
        // its temporary file and the destination stays as it was.
        copied = copied && out.write(in.readAll()) == in.size() && out.commit();
    }
    if (!copied) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Cannot install the ") + name + QStringLiteral(" syntax"),
                                    QStringLiteral("Please copy the file manually to ") + Quoted(QDir::toNativeSeparators(target)),
                                    FHost.HostWindow());
        return false;
    }
    // A copy of a read-only file must still be editable where it now lives.
    QFile::setPermissions(destination, QFile::permissions(destination) | QFileDevice::WriteOwner);
    // Hands the installed path back to OfferInstall, which may open it.
    fileName = destination;
    // Reloads every syntax so open documents pick up the new or updated file.
    RefreshSyntaxWide(true);
    return true;
}
