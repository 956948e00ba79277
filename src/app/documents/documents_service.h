// TDocumentsService: the open documents and everything done to them as files: creating frames,
// making one current, opening, reading, saving (Save, Save As, Save As Copy, Save All, Save As
// Template), backups, reloading, closing with the unsaved-changes questions, the document groups,
// locks on opened files and the recent-file list.
//
// It owns the document area's frames but not the window: it tells the window what happened
// through its signals (a frame was created, became current, was read, saved or closed), and the
// window and the features decide what that means for menus, status bar and syntax. It never
// writes a file other than through the safe writer, and never leaves a document whose read
// failed where it could be saved over the file.
//
// Its parts: documents_service.cpp (the frames, the groups, closing, locks, recent files),
// documents_service_open.cpp (opening, reading, reloading), documents_service_save.cpp (the
// saves, backups, encodings and line breaks).
#pragma once

#include "app/documents/document_area.h"
#include "core/files/text_file.h"
#include "core/shell/document_tabs.h"

#include <QObject>
#include <QStringList>

#include <functional>

class TFrmEditor;
class TMainHost;
struct TFileDialogInfo;
struct TTextFileRead;
struct TWriteError;

class TDocumentsService : public QObject
{
    Q_OBJECT
public:
    TDocumentsService(TMainHost& host, TDocumentArea* area);
    ~TDocumentsService() override;

    TDocumentArea* Area() const { return FArea; }

    // What opening a folder does: the file browser shows it. Without a handler the open path
    // says a folder is not a document.
    void SetFolderHandler(std::function<void(const QString& folder)> handler) { FFolderHandler = std::move(handler); }

    // The open documents: frames in tab order (main group, then split group), the current one,
    // and by handle (nullptr for a handle that has closed).
    int FrameCount() const;
    TFrmEditor* FrameAt(int index) const;
    TFrmEditor* FrameByHandle(qint64 handle) const;
    TFrmEditor* CurrentFrame() const { return FCurrentFrame; }
    // All documents, most recently activated first.
    const TDocSwitchOrder& SwitchOrder() const { return FSwitchOrder; }
    // True while many documents close together (Close All, Exit): the window then skips the
    // refreshes each close would cause.
    bool ClosingAll() const { return FClosingAll; }

    // A new frame in a new tab, made current; an empty document is named "UntitledN".
    TFrmEditor* CreateFrame(bool empty);
    // Makes a frame current and has the window show it; false when the frame had to close (its
    // file could not be read when it was loaded on demand).
    bool ActivateFrame(TFrmEditor* frame);
    // Reads a document waiting for on-demand loading and, unless essentialOnly, has the window
    // refresh everything it shows of it. False when the frame had to close.
    bool UpdateTabActiveStatus(TFrmEditor* frame, bool essentialOnly);
    // The caption of a frame's tab.
    QString TabCaption(const TFrmEditor* frame) const;

    // Opens a file in a new tab (or brings its open tab to the front), going to line (1-based)
    // when it is 0 or more. semiLoad: the text is read when the tab is first shown. Returns
    // false when nothing was opened (the user was told why).
    bool LoadFile(const QString& fileName, bool semiLoad, int line = -1);
    // Reads a file into a frame; false (with a message shown) when it could not be read. The
    // frame is left as it was then.
    bool ReadFileIntoFrame(TFrmEditor* frame, const QString& fileName);
    // Tells the user that a file to open is gone ("... cannot be found").
    void ReportMissingFile(const QString& path);
    // Opens files (with a line to go to, or -1) in order, all but the last on demand, with the
    // progress panel counting them when there are several.
    void OpenFiles(const QList<QPair<QString, int>>& files);
    // A new untitled document holding a file's text (a template or "Open as copy").
    TFrmEditor* NewDocumentFromFile(const QString& fileName, bool modified);
    // Asks for the syntax of a file type (an extension without dot, or a file name without
    // one) for a document: the syntax feature answers through FrameTypeChanged.
    void RequestSyntax(TFrmEditor* frame, const QString& fileType);

    // Saving: Save (Save As for a document without a file), Save As, writing to a file with the
    // access-denied recovery (asCopy leaves the document's own state alone), a copy elsewhere,
    // every modified document, the document as a template. False when nothing was written.
    bool SaveFrame(TFrmEditor* frame);
    bool SaveFrameAs(TFrmEditor* frame);
    bool SaveFrameFile(TFrmEditor* frame, const QString& fileName, bool asCopy);
    bool SaveFrameAsCopy(TFrmEditor* frame);
    bool SaveAllDocuments();
    bool SaveFrameAsTemplate(TFrmEditor* frame);
    // The backup copy the "Backup" setting asks for before a save; true when one was made.
    bool MakeBackup(TFrmEditor* frame);
    // Reads a document's file again after asking; false when it was not reloaded.
    // Reads the document's file again; with ask, a question first unless the file changed
    // outside and the strip says so.
    bool ReloadFrame(TFrmEditor* frame, bool ask = true);
    // Whether the document's file was changed on disk since the document last read or wrote it
    // (false for documents that take no part in change checks and for files that are gone).
    bool ChangedOnDisk(const TFrmEditor* frame) const;
    // The encoding and line-break commands, with their questions; false when the user declined.
    bool SetFrameEncoding(TFrmEditor* frame, TVMEncoding encoding);
    void SetFrameLineBreak(TFrmEditor* frame, TVMLineBreak lineBreak);

    // Closes one document, asking about unsaved changes when ask is set; false when the user
    // cancelled or saving failed.
    bool CloseFrame(TFrmEditor* frame, bool ask);
    // Closes every document but `except` (nullptr: all), listing the modified ones in the Save
    // Changes dialog first; documents whose save failed stay open. False when cancelled.
    bool CloseAllDocuments(TFrmEditor* except, bool showProgress);
    // Closes documents the user already agreed to lose (the Window Manager's Close Window(s)).
    void CloseFramesUnasked(const QList<TFrmEditor*>& frames);

    // The document groups: moving a document to the other group, whether the current one may
    // move, moving every split-group document back, reading the documents the groups show.
    void SwitchTabView(TFrmEditor* frame);
    bool CanSwitchTabView() const;
    void MoveAllToMainGroup();
    void LoadShownFrames();

    // The advisory lock on a document's file while "LockOpenedFiles" is on.
    void LockFrameFile(TFrmEditor* frame);
    void UnlockFrameFile(TFrmEditor* frame);

    // The recent files, newest first, at most MaxRecentFiles.
    static constexpr int MaxRecentFiles = 20;
    void AddRecentFile(const QString& path);

    // Called before a file opens: may change the name to open instead, or return false to open
    // nothing (a syntax file offered for installation, for instance).
    using TOpenFilter = std::function<bool(QString& path)>;
    void AddOpenFilter(TOpenFilter filter);

    // Whether a file of this size can be opened with the memory at hand; tells the user when not.
    bool FileFitsInMemory(const QString& path, qint64 size);

Q_SIGNALS:
    // A frame was made; the window connects to it.
    void FrameCreated(TFrmEditor* frame);
    // A document's syntax is to follow fileType (an extension, or a file name without one): on
    // reading, after Save As, for a new document of a type.
    void FrameTypeChanged(TFrmEditor* frame, const QString& fileType);
    // A document was written to its file (not a copy).
    void FrameSaved(TFrmEditor* frame);
    // A document became the current one (its text is read by now).
    void FrameActivated(TFrmEditor* frame);
    // The last document closed.
    void AllClosed();
    // A recent list changed (files, or workspaces through the workspace feature).
    void RecentFilesChanged();

private:
    bool AskOpenLockedFile(const QString& path);
    bool WriteFrameFile(TFrmEditor* frame, const QString& fileName, bool asCopy, TWriteError* error);
    bool RetrySaveAsAdmin(TFrmEditor* frame, const QString& fileName, bool asCopy);
    TFileDialogInfo SaveDialogInfo(TFrmEditor* frame, const QString& title) const;
    // The question before the text is written in ANSI when the code page cannot hold all of it;
    // true when the text may be written (it fits, or the user said Save).
    bool ConfirmAnsiSave(TFrmEditor* frame);
    bool SaveForClose(TFrmEditor* frame);
    // Shows why a read failed; false always, for the caller's return.
    bool ReadFailed(const QString& fileName, const TTextFileRead& read);
    QWidget* Window() const;

    TMainHost& FHost;
    TDocumentArea* FArea;
    TFrmEditor* FCurrentFrame = nullptr;
    TDocSwitchOrder FSwitchOrder;
    QList<TOpenFilter> FOpenFilters;
    qint64 FNextFrameHandle = 1;
    int FUntitledCounter = 0;
    bool FClosingAll = false;
    bool FSavingAll = false; // a failed write is silent while Save All runs
    std::function<void(const QString&)> FFolderHandler;
};
