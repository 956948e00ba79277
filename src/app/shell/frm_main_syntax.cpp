// The main window's syntax commands: the Syntax dialog and menu, refreshing every document's
// syntax, and installing a syntax file the user opens.
#include "app/shell/frm_main.h"

#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/language/frm_syntax.h"
#include "app/shell/document_area.h"
#include "app/shell/frm_editor.h"
#include "app/shell/main_commands.h"
#include "app/shell/main_status.h"
#include "app/ui/progress_display.h"
#include "app/ui/task_dialog.h"
#include "core/language/syntax_file.h"
#include "core/files/file_names.h"
#include "core/settings/mem_ini_file.h"
#include "core/files/path_compare.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>

#include <algorithm>

namespace {

// Caption of the first choice in both the Syntax dialog and the syntax menu. It has no syntax file
// behind it and maps to the "txt" extension.
const QString PlainTextCaption = QStringLiteral("Plain Text");

} // namespace

// Returns the shared data folder's syntax subfolder with a trailing separator, so a file name can
// be appended directly.
QString TFrmMain::SharedSyntaxFolder() const
{
    return FFolders.SharedDataFolder + QStringLiteral("syntax/");
}

QStringList TFrmMain::SyntaxFolders() const
{
    // The user's folder first: a file there replaces a shipped one of the same name.
    const QString user = FFolders.UserSubfolder(QStringLiteral("syntax"));
    // cleanPath folds redundant separators and "." parts before comparing. When both folders
    // resolve to the same path, only one is returned, so each file is listed once.
    if (QDir::cleanPath(user) == QDir::cleanPath(SharedSyntaxFolder()))
        return {SharedSyntaxFolder()};
    return {user, SharedSyntaxFolder()};
}

void TFrmMain::RegisterSyntaxCommands()
{
    // The syntax list menu is filled lazily: each time it is about to open, RefreshSyntaxMenu
    // rebuilds it or re-checks its items.
    FCommands->SetHandler("CmdSetSyntax", [this] { CmdSetSyntaxExecute(); });
    if (QMenu* list = FCommands->Menu(u"CmdSetSyntaxList"))
        connect(list, &QMenu::aboutToShow, this, &TFrmMain::RefreshSyntaxMenu);
    connect(FStatus, &TMainStatus::PanelActivated, this, &TFrmMain::StatusPanelActivated);
}

void TFrmMain::ApplySyntaxChoice(TFrmEditor* frame, const QString& extension)
{
    // A null frame is ignored. The menu items pass FCurrentFrame, which may be null when no
    // document is open.
    if (!frame)
        return;
    // The chosen syntax sticks to the document: a later refresh re-applies it, not the file's.
    frame->FileType = extension;
    SetFrameSyntax(frame, extension);
    UpdateControls();
}

void TFrmMain::CmdSetSyntaxExecute()
{
    TFrmEditor* frame = FCurrentFrame;
    if (!frame)
        return;
    // Plain Text comes first with an empty file name. Each syntax file then contributes its name,
    // its path and its first extension, with "txt" passed as the fallback.
    std::vector<TSyntaxChoice> choices{{PlainTextCaption, QString(), QStringLiteral("txt")}};
    for (const TSyntaxFileEntry& entry : ListSyntaxFiles(SyntaxFolders()))
        choices.push_back({entry.SyntaxName, entry.FileName, SyntaxFirstExtension(entry.Extensions, QStringLiteral("txt"))});
    // Saved so that a Cancel or Edit result can put the document's own type back after the
    // previews changed it.
    const QString originalType = frame->FileType;
    // The QPointer turns null if the document is closed while the modal dialog runs. Neither the
    // preview callback nor the code after exec then touches a deleted frame.
    QPointer<TFrmEditor> guard(frame);
    // Each choice picked in the dialog is applied at once through this callback, so the document
    // previews the syntax while the dialog is open.
    TFrmSyntax dialog(choices, frame->SyntaxName, [this, guard](const TSyntaxChoice& choice) {
        if (guard)
            ApplySyntaxChoice(guard, choice.Extension);
    }, this);
    dialog.exec();
    if (!guard)
        return;
    if (dialog.Result() == TFrmSyntax::srCancelled)
        frame->FileType = originalType;
    else if (dialog.Result() == TFrmSyntax::srEdit) {
        frame->FileType = originalType;
        const QString file = dialog.Chosen().FileName;
        if (!file.isEmpty())
            LoadFile(file, false);
    }
    // FCurrentFrame is read again because LoadFile may have made another document current.
    if (FCurrentFrame)
        FCurrentFrame->Editor()->setFocus();
}

void TFrmMain::RefreshSyntaxMenu()
{
    QMenu* menu = FCommands->Menu(u"CmdSetSyntaxList");
    if (!menu)
        return;
    // Items are built only when the menu is empty. RefreshSyntaxWide clears the menu, so the next
    // opening rebuilds it from the files on disk.
    if (menu->isEmpty()) {
        auto* group = new QActionGroup(menu);
        const auto add = [this, menu, group](const QString& caption, const QString& extension) {
            // A literal & is doubled so Qt shows it instead of taking it as a mnemonic marker. The
            // unescaped caption is kept in data for matching against SyntaxName.
            QAction* item = menu->addAction(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
            item->setCheckable(true);
            item->setData(caption);
            group->addAction(item);
            // Each item captures its own extension by value and applies it to whichever document
            // is current when it is triggered.
            connect(item, &QAction::triggered, this, [this, extension] { ApplySyntaxChoice(FCurrentFrame, extension); });
        };
        add(PlainTextCaption, QStringLiteral("txt"));
        menu->addSeparator();
        std::vector<TSyntaxFileEntry> entries = ListSyntaxFiles(SyntaxFolders());
        // Sorted by syntax name. Plain Text stays first, above the separator.
        std::sort(entries.begin(), entries.end(),
                  [](const TSyntaxFileEntry& a, const TSyntaxFileEntry& b) { return a.SyntaxName < b.SyntaxName; });
        for (const TSyntaxFileEntry& entry : entries)
            add(entry.SyntaxName, SyntaxFirstExtension(entry.Extensions, QStringLiteral("aaa")));
    }
    // Check state is recomputed on every opening. Only the first item whose caption equals the
    // current syntax name is checked; two files both named "C" leave the second unchecked. With no
    // match, no current document or an empty name, the first non-separator item is checked.
    const QString current = FCurrentFrame ? FCurrentFrame->SyntaxName : QString();
    QAction* plain = nullptr;
    bool found = false;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        if (!plain)
            plain = item;
        const bool match = !current.isEmpty() && item->data().toString() == current && !found;
        item->setChecked(match);
        found = found || match;
    }
    if (!found && plain)
        plain->setChecked(true);
}

void TFrmMain::RefreshSyntaxWide(bool freeCaches)
{
    // Dropping FSyntaxCaches first is what the install path asks for, after it has written a
    // syntax file.
    if (freeCaches)
        FSyntaxCaches.clear();
    // New or changed files must show in the menu the next time it opens.
    if (QMenu* menu = FCommands->Menu(u"CmdSetSyntaxList"))
        menu->clear();
    const int count = FrameCount();
    // The progress window appears only for more than six documents: 7 shows it, 6 does not.
    const bool progress = count > 6;
    if (progress)
        TFrmProgress::ShowProgress(QStringLiteral("Please wait while Quillory updates all open documents"), false, this);
    for (int i = 0; i < count; ++i) {
        TFrmEditor* frame = FrameAt(i);
        // A type the user chose wins; otherwise a saved file's suffix is used. An unsaved document
        // without a type, or a file without a suffix, keeps its current syntax.
        QString extension = frame->FileType;
        if (extension.isEmpty() && frame->FileExists())
            extension = QFileInfo(frame->Document).suffix();
        if (!extension.isEmpty())
            SetFrameSyntax(frame, extension);
        if (progress)
            TFrmProgress::UpdateProgress(count, i + 1);
    }
    if (progress)
        TFrmProgress::ShowProgress(QString(), true, this);
    if (FCurrentFrame)
        FCurrentFrame->Editor()->setFocus();
}

// Returns false, leaving fileName unchanged, when the file has no SyntaxName in its header
// section, already lies in a syntax folder, the user declines, or the copy fails. On success
// fileName becomes the installed path and every document is refreshed.
bool TFrmMain::InstallSyntax(QString& fileName)
{
    const QFileInfo source(fileName);
    const TMemIniFile ini(fileName);
    const QString name = ini.ReadString(QLatin1String(kSyntaxHeaderSection), QStringLiteral("SyntaxName"), QString());
    if (name.isEmpty())
        return false;
    // Compared case-insensitively after cleanPath, so a file opened from either syntax folder is
    // never offered for installation again.
    for (const QString& folder : SyntaxFolders())
        if (QDir::cleanPath(source.absolutePath()).toLower() == QDir::cleanPath(folder).toLower())
            return false;

    // The shared folder when the program may write there, else the user's copy of it.
    QString target = SharedSyntaxFolder();
    if (!QFileInfo(target).isWritable())
        target = FFolders.UserSubfolder(QStringLiteral("syntax"));
    const QString destination = QDir(target).filePath(source.fileName());
    // Only the wording depends on this (update or install). An existing file is overwritten either
    // way.
    const bool exists = QFileInfo::exists(destination);

    TTaskDialogSpec ask;
    ask.Title = QStringLiteral("Quillory");
    ask.Icon = tiWarning;
    ask.MainText = (exists ? QStringLiteral("Do you want to update the ") : QStringLiteral("Do you want to install the "))
                   + name + QStringLiteral(" syntax?");
    ask.Content = QStringLiteral("Press ") + Quoted(QStringLiteral("Yes")) + QStringLiteral(" to copy this syntax to Quillory Data folder");
    ask.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    ask.CancelButton = tbNo;
    if (TDialogService::Ask(ask, this).Button != tbYes)
        return false;

    // Written whole through a temporary file, so a failed update keeps the installed syntax.
    bool copied = QDir().mkpath(target);
    QFile in(source.absoluteFilePath());
    QSaveFile out(destination);
    if (copied) {
        copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
        // A short write counts as failure. commit replaces the destination only after everything
        // was written; an uncommitted QSaveFile is discarded, so the old file stays.
        copied = copied && out.write(in.readAll()) == in.size() && out.commit();
    }
    if (!copied) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Cannot install the ") + name + QStringLiteral(" syntax"),
                                    QStringLiteral("Please copy the file manually to ") + Quoted(QDir::toNativeSeparators(target)),
                                    this);
        return false;
    }
    // A copy of a read-only file must still be editable where it now lives.
    QFile::setPermissions(destination, QFile::permissions(destination) | QFileDevice::WriteOwner);
    // The caller's name now refers to the installed copy rather than the file it opened.
    fileName = destination;
    RefreshSyntaxWide(true);
    return true;
}
