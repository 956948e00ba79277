/*
 * Runs searches and replacements over files on disk and over open documents, and lists the hits in
 * the search results panel. The constructor docks that panel and wires it to jumping to a hit,
 * leaving the panel and copying text into a new document. Every run goes StartRun, then a scan,
 * then EndRun: StartRun adds a root node, sets FRunning and disables the three file-search
 * commands, and EndRun writes the summary and enables them again. FRunning makes a new request
 * return early. Disk runs go through a TFilesSearch that RunFiles polls, while open-document runs
 * scan each frame's text with a TLineMatcher in the calling thread.
 */
#include "app/search/find_in_files_feature.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/host/output_service.h"
#include "app/platform/safe_file.h"
#include "app/platform/whole_file_read.h"
#include "app/search/find_controller.h"
#include "app/search/frame_search.h"
#include "app/search/frm_find_in_files.h"
#include "app/search/frm_find_replace.h"
#include "app/search/frm_search_results.h"
#include "app/search/search_results_model.h"
#include "app/ui/long_operation.h"
#include "app/ui/task_dialog.h"
#include "app/ui/vm_history_combo_box.h"
#include "core/search/files_search.h"
#include "core/search/find_in_files_options.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTreeView>

namespace {

// A function-local static, so a test can stand in for the modal dialog on every later
// FindOrReplaceInFiles call. An empty responder lets the dialog run normally.
std::function<bool(TFrmFindInFiles&)>& TestResponder()
{
    static std::function<bool(TFrmFindInFiles&)> responder;
    return responder;
}

// The replacer gets the editor's own line break. LbUnix and any value not listed fall through to
// "\n".
QByteArray LineBreakBytes(TVMLineBreak lineBreak)
{
    switch (lineBreak) {
    case LbDOS: return QByteArrayLiteral("\r\n");
    case LbMac: return QByteArrayLiteral("\r");
    case LbUnix: break;
    }
    return QByteArrayLiteral("\n");
}

// The name a document goes by in the results: its file when it has one on disk, else its caption.
QString DocumentName(const TFrmEditor* frame)
{
    const TFrameState& state = frame->State();
    // FileExisted alone is not enough, because the file must still be on disk when the search
    // runs.
    return state.FileExisted && QFileInfo::exists(state.Document) ? state.Document : frame->DisplayName();
}

} // namespace

TFindInFilesFeature::TFindInFilesFeature(TMainHost& host)
    : QObject(host.HostWindow()), FHost(host), FPanel(new TFrmSearchResults(host.HostWindow()))
{
    setObjectName(QStringLiteral("FindInFilesFeature"));
    host.Docks()->AddPanel(dpSearchResults, FPanel);
    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdFindInFiles", [this] { FindOrReplaceInFiles(true); });
    commands->SetHandler("CmdReplaceInFiles", [this] { FindOrReplaceInFiles(false); });
    commands->SetHandler("CmdQuickFindInFiles", [this] { QuickFindInFiles(); });
    connect(FPanel, &TFrmSearchResults::JumpRequested, this, &TFindInFilesFeature::JumpTo);
    connect(FPanel, &TFrmSearchResults::LeaveRequested, this, [this] {
        if (TFrmEditor* frame = FHost.CurrentFrame())
            frame->Editor()->setFocus();
    });
    connect(FPanel, &TFrmSearchResults::TransferRequested, this, [this](const QString& text) {
        // The transferred text goes into a newly created frame, which is activated first. If no
        // frame can be created, the text is dropped.
        TFrmEditor* frame = FHost.CreateFrame(true);
        if (!frame)
            return;
        FHost.ActivateFrame(frame);
        frame->Editor()->SetText(text);
    });
    // This needs the find controller to exist already, because Of looks for it among the window's
    // children. If the controller is created later, Find All stays unset.
    AddToFindWindow();
}

TFindInFilesFeature::~TFindInFilesFeature() = default;

TFindInFilesFeature* TFindInFilesFeature::Of(const QObject* window)
{
    return window ? window->findChild<TFindInFilesFeature*>(QStringLiteral("FindInFilesFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TFindInFilesFeature::SetTestResponder(std::function<bool(TFrmFindInFiles&)> responder)
{
    TestResponder() = std::move(responder);
}

void TFindInFilesFeature::AddToFindWindow()
{
    TFindController* find = TFindController::Of(FHost.HostWindow());
    if (!find || !find->FindWindow())
        return;
    TFrmFindReplace* window = find->FindWindow();
    // Find All searches one document, either the window's target frame or else the current frame,
    // or every open document when allDocuments is set. Results go under a new root, and earlier
    // runs are not cleared here.
    window->OnFindAll = [this, window](bool allDocuments) {
        const QString text = window->CmbFind->currentText();
        // Ignored while another run is in progress or when there is nothing to find.
        if (text.isEmpty() || FRunning)
            return;
        window->CmbFind->AddToList(text);
        const TFindOptions options = window->Options();
        TSearchRunInfo run;
        run.FindText = text;
        run.MatchCase = options.MatchCase;
        run.IsRe = options.RE;
        // Whole-word matching is dropped for regular expressions, both here and again in
        // MatcherOptions.
        run.WholeWords = options.MatchWord && !options.RE;
        TFrmEditor* frame = window->aFrame ? window->aFrame.data() : FHost.CurrentFrame();
        if (!allDocuments && !frame)
            return;
        FHost.Docks()->ShowPanel(dpSearchResults, false);
        // -1 makes FindInFilesEditor take every frame. Any other value limits the search to the
        // frame with that handle.
        FindInFilesEditor(run, allDocuments ? -1 : frame->Handle(), false);
    };
}

TFileSearchOptions TFindInFilesFeature::MatcherOptions(const TSearchRunInfo& run) const
{
    TFileSearchOptions options;
    options.MatchCase = run.MatchCase;
    options.RegEx = run.IsRe;
    options.WholeWords = run.WholeWords && !run.IsRe;
    // Greedy matching is not a dialog option and always comes from the editor options.
    options.Greedy = FHost.EditorOptions().GreedyRE;
    return options;
}

void TFindInFilesFeature::FindOrReplaceInFiles(bool find)
{
    if (FRunning)
        return;
    TFrmEditor* current = FHost.CurrentFrame();
    // Only a document that was saved and still exists on disk is passed to the dialog as the
    // current file.
    const QString currentFile =
        current && current->State().FileExisted && QFileInfo::exists(current->State().Document) ? current->State().Document
                                                                                                  : QString();
    TFrmFindInFiles dialog(find, FHost.FrameCount() > 0, false, currentFile, FHost.HostWindow());
    {
        const TMemIniFile ini(FHost.SettingsFileName());
        TFindInFilesOptions options = LoadFindInFilesOptions(ini);
        // This setting comes from the application options and overrides the value read from the
        // ini file.
        options.UseCurrentFileDetFindFiles = FHost.AppOptions().UseCurrentFileDetFindFiles;
        dialog.LoadFrom(ini, options);
    }
    if (current) {
        // The selection when it is short, else the word at the caret.
        const QString selected = current->Editor()->SelectedText();
        if (!selected.isEmpty())
            dialog.SetFindText(selected.size() < 50 && !selected.contains(u'\n') ? selected : QString());
        else
            dialog.SetFindText(current->Editor()->CurrentWord());
    }
    // A test responder decides acceptance in place of exec.
    const bool accepted = TestResponder() ? TestResponder()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    const TFindInFilesOptions options = dialog.Options();
    TSearchRunInfo run;
    run.FindText = dialog.cmbWhat->currentText();
    run.Replace = dialog.ReplaceMode();
    run.ReplaceWith = dialog.CmbReplaceWith->currentText();
    run.IsRe = options.RegularExpressions;
    run.MatchCase = options.MatchCase;
    run.WholeWords = options.MatchWord && !options.RegularExpressions;

    FHost.Docks()->ShowPanel(dpSearchResults, false);
    FHost.SetStatusText(QString());
    // With files kept open the replacement is undoable in their editors, so only a replace that
    // writes files directly asks first. The dialog's check box can still switch that run to
    // keep-open.
    bool keepOpen = options.ReplaceKeepOpen || options.Openfiles;
    if (run.Replace && !keepOpen) {
        TTaskDialogInfo ask;
        ask.Title = QStringLiteral("Replace in Files");
        ask.Icon = tiWarning;
        ask.MainText = QStringLiteral("Are you sure you want to replace text in the files?");
        ask.Content = QStringLiteral("Undo is currently not available to files that are not left open after starting the "
                                     "replace process. To make Undo available for all modified files select the option below");
        ask.Buttons = {{tbOK, QStringLiteral("&Replace"), {}}, {tbCancel, QStringLiteral("&Cancel Operation"), {}}};
        ask.CancelButton = tbCancel;
        ask.CheckBoxText = QStringLiteral("Keep modified files open");
        const TTaskDialogResult answer = TDialogService::Ask(ask, FHost.HostWindow());
        if (answer.Button != tbOK)
            return;
        keepOpen = answer.Checked;
    }
    {
        TMemIniFile ini(FHost.SettingsFileName());
        // Dialog settings are saved only after the run was confirmed, so cancelling either
        // question saves nothing.
        dialog.SaveTo(ini);
        ini.UpdateFile();
    }
    if (options.CleanPreviousResults)
        FPanel->Model()->Clear();
    // With Openfiles the open documents are searched instead of the folder, and folder, pattern
    // and keep-open are not used.
    if (options.Openfiles) {
        if (run.Replace)
            ReplaceInFilesEditor(run);
        else
            FindInFilesEditor(run);
        return;
    }
    TVMFindFile finder;
    // Folder text typed with native separators is converted and trimmed before the scan.
    finder.Directory = QDir::fromNativeSeparators(dialog.cmbFolder->currentText().trimmed());
    finder.Filter = dialog.cmbFilespattern->currentText();
    finder.Recurse = options.SearchSub;
    finder.HiddenFiles = options.HiddenItems;
    FindInFolders(run, finder, keepOpen);
}

void TFindInFilesFeature::QuickFindInFiles()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    const QString word = frame ? frame->Editor()->CurrentWord() : QString();
    // The full dialog opens instead when there is no word at the caret, no frame, or a document
    // never saved to disk. With no frame the word is empty, so the frame is never dereferenced.
    if (word.trimmed().isEmpty() || !frame->State().FileExisted) {
        FindOrReplaceInFiles(true);
        return;
    }
    const TMemIniFile ini(FHost.SettingsFileName());
    const TFindInFilesOptions options = LoadFindInFilesOptions(ini);
    TSearchRunInfo run;
    run.FindText = word;
    run.MatchCase = options.MatchCase;
    run.WholeWords = options.MatchWord;
    TVMFindFile finder;
    // The folder of the current file is searched with all its subfolders and every file pattern.
    // Case and whole-word come from the saved dialog options.
    finder.Directory = QFileInfo(frame->State().Document).absolutePath();
    finder.Filter = QStringLiteral("*.*");
    finder.Recurse = true;
    finder.HiddenFiles = options.HiddenItems;
    FHost.Docks()->ShowPanel(dpSearchResults, false);
    FindInFolders(run, finder);
}

TSearchNode* TFindInFilesFeature::StartRun(const TSearchRunInfo& run)
{
    // Earlier runs are collapsed so the new root stands out.
    FPanel->LvwSearch->collapseAll();
    TSearchNode* root = FPanel->Model()->AddRoot(run);
    FRunning = true;
    FPanel->SetRunning(true);
    SetCommandsEnabled(false);
    FHost.ShowProgress(true, RunProgressText(run.Replace, 0), true);
    return root;
}

void TFindInFilesFeature::SetCommandsEnabled(bool enabled)
{
    // These are the commands that start a run. They stay disabled until EndRun.
    for (const char* name : {"CmdFindInFiles", "CmdReplaceInFiles", "CmdQuickFindInFiles"})
        if (QAction* action = FHost.Commands()->Action(QString::fromLatin1(name)))
            action->setEnabled(enabled);
}

void TFindInFilesFeature::EndRun(TSearchNode* root, const TSearchRunInfo& run, bool canceled, int hits, int files,
                                 int processed, int unreadable, bool expandAll)
{
    // The root's caption becomes its text plus the run summary. The status text is highlighted and
    // kept.
    FPanel->Model()->SetCaption(root, root->Data.Text + RunSummary(run.Replace, hits, files, processed, unreadable));
    FHost.ShowProgress(false);
    FHost.SetStatusText(RunStatusText(run.Replace, canceled, hits), true, true);
    FRunning = false;
    FPanel->SetRunning(false);
    SetCommandsEnabled(true);
    FHost.UpdateControls();
    // The panel moves to the run only when there was a hit, but it is shown either way.
    if (hits > 0)
        FPanel->ShowRun(root, expandAll);
    FHost.Docks()->ShowPanel(dpSearchResults, false);
}

TSearchNode* TFindInFilesFeature::FindInFolders(const TSearchRunInfo& run, const TVMFindFile& finder, bool keepOpen,
                                                bool expandAll)
{
    TFilesSearch search(run.FindText, MatcherOptions(run), run.Replace, run.ReplaceWith);
    search.SetFolders(finder);
    return RunFiles(run, search, keepOpen, expandAll);
}

TSearchNode* TFindInFilesFeature::FindInFiles(const TSearchRunInfo& run, const QStringList& files, bool keepOpen,
                                              bool expandAll)
{
    TFilesSearch search(run.FindText, MatcherOptions(run), run.Replace, run.ReplaceWith);
    search.SetFiles(files);
    return RunFiles(run, search, keepOpen, expandAll);
}

TSearchNode* TFindInFilesFeature::RunFiles(const TSearchRunInfo& run, TFilesSearch& search, bool keepOpen, bool expandAll)
{
    // A bad pattern stops before StartRun, so no empty root is added and the commands stay
    // enabled.
    if (search.Error().IsError()) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Invalid regular expression"), search.Error().Message,
                                    FHost.HostWindow());
        return nullptr;
    }
    search.SetReader(ReadWholeFile);
    {
        const TMemIniFile ini(FHost.SettingsFileName());
        // The limit is stored in megabytes. Shifting left by 20 multiplies by 1,048,576, so 2
        // gives 2,097,152 bytes, and the cast to qint64 comes first so large values do not
        // overflow int.
        search.SetMaxFileSize(qint64(LoadFindInFilesOptions(ini).MaxFileSizeMB) << 20);
    }
    // A writer is set only for a direct replace. With keepOpen no writer is set, and changed files
    // are replaced later in their editors.
    if (run.Replace && !keepOpen) {
        search.SetWriter([](const QString& path, QByteArrayView bytes, QString* error) {
            return WriteFileSafely(path, bytes, error);
        });
    }
    TSearchNode* root = StartRun(run);
    int hits = 0;
    int files = 0;
    int unreadable = 0;
    QStringList toOpen;
    QElapsedTimer sinceCaption;
    sinceCaption.start();
    TLongOperation operation(FHost.HostWindow());
    search.Start();
    // Takes every result gathered so far. Unreadable files are counted and errors logged even
    // without hits, but only files with hits reach the panel.
    auto take = [&] {
        for (TFileSearchResult& result : search.TakeResults()) {
            if (result.Unreadable)
                ++unreadable;
            if (!result.Error.isEmpty())
                if (TOutputService* output = FHost.Output())
                    output->AddLine(QStringLiteral("File: \"") + result.FileName + QStringLiteral("\" - Error - ") + result.Error);
            if (result.Hits.empty())
                continue;
            TSearchNode* file = FPanel->Model()->AddFile(root, result.FileName, result.ReadOnly);
            FPanel->Model()->AddHits(file, result.Hits, run);
            // On the first file with hits the root is expanded and the line column fitted, once
            // per run.
            if (files == 0) {
                FPanel->LvwSearch->expand(FPanel->Model()->IndexOf(root));
                FPanel->FitLineColumn();
            }
            ++files;
            hits += int(result.Hits.size());
            // Only files the replacement changed are opened afterwards.
            if (run.Replace && keepOpen && result.Changed)
                toOpen << result.FileName;
        }
    };
    for (;;) {
        // Finished is read before taking results, so results that arrive between the two calls are
        // taken on a later turn or by the final take after Wait.
        const bool finished = search.Finished();
        take();
        if (finished)
            break;
        Q_EMIT RunProgress(search.FilesProcessed());
        // A cancel from the long-operation UI, or the program exiting, asks the search to stop.
        // The loop keeps going until the search reports Finished.
        if (!operation.KeepGoing() || FHost.Exiting())
            search.Cancel();
        // Progress is redrawn at most once every 100 ms. The maximum is at least 1, so a run that
        // has listed no files yet does not get a zero range.
        if (sinceCaption.elapsed() >= 100) {
            sinceCaption.restart();
            FHost.ShowProgress(true, RunProgressText(run.Replace, hits), false, std::max(search.FilesListed(), 1));
            FHost.UpdateProgress(search.FilesProcessed());
        }
        // A 5 ms pause per turn keeps the polling loop from spinning.
        QThread::msleep(5);
    }
    search.Wait();
    take();
    const bool canceled = search.Canceled();
    // Keep-open replacing: each changed file is opened and replaced in its editor, as one
    // undoable change; its file stays as it was until the user saves.
    for (const QString& path : std::as_const(toOpen)) {
        // Files that fail to load are skipped. The replacement is applied to whichever frame is
        // current after LoadFile.
        if (!FHost.LoadFile(path, false))
            continue;
        if (TFrmEditor* frame = FHost.CurrentFrame())
            ReplaceInDocument(frame, run);
    }
    // The processed count comes from the search itself, not from the number of results taken.
    EndRun(root, run, canceled, hits, files, search.FilesProcessed(), unreadable, expandAll);
    return root;
}

bool TFindInFilesFeature::ReplaceInDocument(TFrmEditor* frame, const TSearchRunInfo& run)
{
    TEditorControl* editor = frame->Editor();
    TLineMatcher matcher(run.FindText, MatcherOptions(run), run.ReplaceWith);
    // A document with no hits is left alone and no undo action is opened.
    const std::vector<TTextHit> hits =
        ReplaceHitsInText(editor->Utf8Text(), matcher, LineBreakBytes(editor->LineBreak()));
    if (hits.empty())
        return false;
    // The replacements are bracketed as one undo action, so a single Undo reverts all of them in
    // this document.
    editor->BeginUndoAction();
    editor->ReplaceHits(hits);
    editor->EndUndoAction();
    FHost.RefreshFrame(frame);
    return true;
}

TSearchNode* TFindInFilesFeature::FindInFilesEditor(const TSearchRunInfo& run, qint64 handle, bool expandAll)
{
    // Built without replacement text because this path only finds hits.
    TLineMatcher matcher(run.FindText, MatcherOptions(run));
    if (matcher.Error().IsError()) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Invalid regular expression"), matcher.Error().Message,
                                    FHost.HostWindow());
        return nullptr;
    }
    QList<TFrmEditor*> frames;
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        TFrmEditor* frame = FHost.FrameAt(i);
        // A negative handle takes every frame. Otherwise only the matching frame is taken, and
        // none if it has closed.
        if (handle < 0 || frame->Handle() == handle)
            frames << frame;
    }
    TSearchNode* root = StartRun(run);
    if (handle < 0)
        FHost.SetStatusText(QStringLiteral("Please wait while your search is prepared"));
    int hits = 0;
    int files = 0;
    int processed = 0;
    bool canceled = false;
    TLongOperation operation(FHost.HostWindow());
    for (TFrmEditor* frame : std::as_const(frames)) {
        if (!operation.KeepGoing()) {
            canceled = true;
            break;
        }
        // A document still waiting for its text is read first.
        if (!frame->State().LoadedText)
            FHost.ActivateFrame(frame);
        ++processed;
        const std::vector<TFileHitEntry> found = FindHitsInText(frame->Editor()->Utf8Text(), matcher);
        if (found.empty())
            continue;
        TSearchNode* file = FPanel->Model()->AddFile(root, DocumentName(frame));
        // Hits carry the frame's handle, so JumpTo can find the editor even for an unsaved
        // document and can report when the document was closed.
        file->Data.IsInternal = true;
        file->Data.FrmInternalHandle = frame->Handle();
        FPanel->Model()->AddHits(file, found, run, true, frame->Handle());
        ++files;
        hits += int(found.size());
    }
    // Only a search of every document counts them all.
    const int shown = handle < 0 && processed > 1 ? processed : 1;
    // Example: three frames searched as all documents show 3, while zero or one frame, or a single
    // frame searched by handle, show 1.
    EndRun(root, run, canceled, hits, files, shown, 0, expandAll);
    return root;
}

TSearchNode* TFindInFilesFeature::ReplaceInFilesEditor(const TSearchRunInfo& run)
{
    // This matcher only checks the pattern before the run starts. Each document gets a new matcher
    // built the same way.
    TLineMatcher probe(run.FindText, MatcherOptions(run), run.ReplaceWith);
    if (probe.Error().IsError()) {
        TDialogService::ShowMessage(tiError, QStringLiteral("Invalid regular expression"), probe.Error().Message,
                                    FHost.HostWindow());
        return nullptr;
    }
    TSearchNode* root = StartRun(run);
    int hits = 0;
    int files = 0;
    int processed = 0;
    bool canceled = false;
    TLongOperation operation(FHost.HostWindow());
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        if (!operation.KeepGoing()) {
            canceled = true;
            break;
        }
        TFrmEditor* frame = FHost.FrameAt(i);
        if (!frame->State().LoadedText)
            FHost.ActivateFrame(frame);
        ++processed;
        TLineMatcher matcher(run.FindText, MatcherOptions(run), run.ReplaceWith);
        // The hit lines as they were before the replacement.
        const QByteArray before = frame->Editor()->Utf8Text().toByteArray();
        std::vector<TLineHit> lineHits;
        QByteArray unused;
        // Replace runs on a copy of the text only to learn where the hits are. Its output is
        // discarded, and ReplaceInDocument makes the actual edit below.
        matcher.Replace(before, unused, lineHits, LineBreakBytes(frame->Editor()->LineBreak()));
        if (lineHits.empty())
            continue;
        std::vector<TFileHitEntry> entries;
        for (const TLineHit& hit : lineHits) {
            TFileHitEntry entry;
            entry.LineNum = hit.Line + 1;
            // Hit offsets are byte offsets into the UTF-8 text, so the 1-based column is rebuilt
            // by decoding the bytes before the hit. Example: a hit after "é=" (3 bytes) starts at
            // column 3.
            entry.Start = QString::fromUtf8(QByteArrayView(before).sliced(hit.LineStart, hit.Start - hit.LineStart)).size() + 1;
            // The match length is kept only for regular expressions and is 0 otherwise.
            entry.Stop = run.IsRe ? QString::fromUtf8(QByteArrayView(before).sliced(hit.Start, hit.End - hit.Start)).size() : 0;
            // The context line is cut to at most 2000 bytes before decoding.
            entry.Context = QString::fromUtf8(QByteArrayView(before).sliced(hit.LineStart, hit.LineEnd - hit.LineStart).first(
                std::min<qsizetype>(hit.LineEnd - hit.LineStart, 2000)));
            entries.push_back(entry);
        }
        // The entries were collected before this call, so they describe the text as it was before
        // replacement.
        ReplaceInDocument(frame, run);
        TSearchNode* file = FPanel->Model()->AddFile(root, DocumentName(frame));
        file->Data.IsInternal = true;
        file->Data.FrmInternalHandle = frame->Handle();
        FPanel->Model()->AddHits(file, entries, run, true, frame->Handle());
        ++files;
        hits += int(entries.size());
    }
    // Unlike the open-document find, the processed count is reported as counted.
    EndRun(root, run, canceled, hits, files, processed, 0, false);
    return root;
}

void TFindInFilesFeature::JumpTo(TSearchNode* hit)
{
    // File header nodes are not jump targets.
    if (!hit || hit->Data.IsHeaderFile)
        return;
    const TSearchData& d = hit->Data;
    TFrmEditor* frame = nullptr;
    if (d.IsInternal) {
        frame = FHost.FrameByHandle(d.FrmInternalHandle);
        if (!frame) {
            TDialogService::ShowMessage(tiInformation, QStringLiteral("This document is no longer opened in Quillory."),
                                        QString(), FHost.HostWindow());
            return;
        }
        FHost.ActivateFrame(frame);
    } else {
        if (!FHost.LoadFile(d.FileName, false))
            return;
        frame = FHost.CurrentFrame();
        // The folder the user typed may name the file another way (a link, "..") than the loader.
        if (!frame || QFileInfo(frame->State().Document) != QFileInfo(d.FileName))
            return;
    }
    TEditorControl* editor = frame->Editor();
    const int line = std::clamp(d.LineNum - 1, 0, std::max(editor->LineCount() - 1, 0));
    editor->SetCaret(line, std::max(d.Start - 1, 0));
    editor->ScrollCaretIntoView();
    // The jump also highlights the hit's text with the run's options and makes it the last text
    // for Find Again and quick find.
    if (TFindController* find = TFindController::Of(FHost.HostWindow())) {
        if (TFrameSearch* search = find->Search(frame))
            search->DoHighlightWord(d.Text, d.WholeWords, d.IsRe, d.MatchCase);
        find->sLastFindText = d.Text;
        find->sLastQuickFindText = d.Text;
    }
    editor->setFocus();
    // The hit is marked visited only after a jump succeeded.
    FPanel->Model()->SetVisited(hit);
}
