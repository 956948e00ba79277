// The find-in-files feature: "Find In Files...", "Replace in Files...", "Quick Find in Files",
// the "Find all" and "Find in all open documents" of the Find window, and the "Search Results"
// panel those searches fill. Searches in files run on worker threads (TFilesSearch); this side
// streams their results into the panel while the window keeps painting, and Escape cancels.
#pragma once

#include "core/search/search_results.h"

#include <QObject>
#include <QStringList>

#include <functional>

class TFrmFindInFiles;
class TFrmSearchResults;
class TFrmEditor;
class TMainHost;
class TVMFindFile;

class TFindInFilesFeature : public QObject
{
    Q_OBJECT
public:
    explicit TFindInFilesFeature(TMainHost& host);
    ~TFindInFilesFeature() override;

    static TFindInFilesFeature* Of(const QObject* window);

    TFrmSearchResults* Panel() const { return FPanel; }
    bool Running() const { return FRunning; }

    // The window, then the run it asks for (FindOrReplaceInFiles).
    void FindOrReplaceInFiles(bool find);
    // With a word at the caret: that word in the current document's folder and its sub-folders,
    // all files, with the stored "MatchWord" and "MatchCase"; without one the window opens.
    void QuickFindInFiles();

    // The engines. Each adds a root entry, fills it and ends with the summaries; they return the
    // root entry. expandAll opens the whole tree at the end instead of one level.
    TSearchNode* FindInFolders(const TSearchRunInfo& run, const TVMFindFile& finder, bool keepOpen = true,
                               bool expandAll = false);
    TSearchNode* FindInFiles(const TSearchRunInfo& run, const QStringList& files, bool keepOpen = true,
                             bool expandAll = false);
    // Open documents in tab order: every one (handle -1) or only the frame with that handle.
    TSearchNode* FindInFilesEditor(const TSearchRunInfo& run, qint64 handle = -1, bool expandAll = false);
    TSearchNode* ReplaceInFilesEditor(const TSearchRunInfo& run);

    // Jumps to a hit entry: its document or file, its line and column, the search text highlighted.
    void JumpTo(TSearchNode* hit);

    // Tests answer the Find in Files window: the function sets it up and returns whether it is
    // accepted (it is never shown then).
    static void SetTestResponder(std::function<bool(TFrmFindInFiles&)> responder);

Q_SIGNALS:
    // Now and then while a run goes on, with the files done so far.
    void RunProgress(int filesDone);

private:
    TSearchNode* RunFiles(const TSearchRunInfo& run, TFilesSearch& search, bool keepOpen, bool expandAll);
    TSearchNode* StartRun(const TSearchRunInfo& run);
    void EndRun(TSearchNode* root, const TSearchRunInfo& run, bool canceled, int hits, int files, int processed,
                int unreadable, bool expandAll);
    // Opens a changed file and replaces in its document, as one undoable change.
    bool ReplaceInDocument(TFrmEditor* frame, const TSearchRunInfo& run);
    TFileSearchOptions MatcherOptions(const TSearchRunInfo& run) const;
    void SetCommandsEnabled(bool enabled);
    void AddToFindWindow();

    TMainHost& FHost;
    TFrmSearchResults* FPanel;
    bool FRunning = false;
};
