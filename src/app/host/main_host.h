// TMainHost: the main window as the feature modules see it. A feature (find, compare, export,
// syntax, files, window management, ...) is created at start-up with the host and reaches the
// rest of the program only through it: settings, folders, the documents, status text and
// progress, the command registry and the hooks the window's life cycle offers. Features never
// include the main window's own header, and never each other's windows.
#pragma once

#include "core/commands/command_line.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TFrmEditor;
class TMainCommands;
class TDockHost;
class TDocumentsService;
class TOutputService;
struct TAppOptions;
struct TDataFolders;
struct TEditorOptions;
struct TFileBrowserOptions;
struct TMainWindowState;

class TMainHost
{
public:
    virtual ~TMainHost() = default;

    // The main window, as the parent of a feature's dialogs and windows.
    virtual QWidget* HostWindow() = 0;

    // The settings file and the folders of this run.
    virtual QString SettingsFileName() const = 0;
    virtual const TDataFolders& Folders() const = 0;
    // The settings records. A feature that changes an option (a "don't ask again" answer, a
    // remembered choice) changes it here; the window writes the records back when it closes.
    virtual const TAppOptions& AppOptions() const = 0;
    virtual TAppOptions& AppOptionsForUpdate() = 0;
    virtual const TEditorOptions& EditorOptions() const = 0;
    virtual TEditorOptions& EditorOptionsForUpdate() = 0;
    // The window's remembered state: recent lists, panel states.
    virtual TMainWindowState& MainState() = 0;
    // The file browser's root and filter, written back with the other options.
    virtual TFileBrowserOptions& FileBrowserOptionsForUpdate() = 0;

    // The program's stage: still starting, shutting down. CloseSplash takes the start-up
    // window away before a question must be seen.
    virtual bool AppReady() const = 0;
    virtual bool Exiting() const = 0;
    virtual void CloseSplash() = 0;

    // The documents: opening, reading, saving and closing them, and the open frames.
    virtual TDocumentsService* DocumentsService() const = 0;
    virtual TFrmEditor* CurrentFrame() const = 0;
    virtual int FrameCount() const = 0;
    virtual TFrmEditor* FrameAt(int index) const = 0;
    // The frame with that handle, nullptr when it has closed.
    virtual TFrmEditor* FrameByHandle(qint64 handle) const = 0;
    // The documents service's commands that every part of the program calls, by their own
    // names: open a file (semiLoad: read when first shown; line 1-based or -1), a new frame,
    // make a frame current, close one (asking when ask is set), close all but `except`.
    virtual bool LoadFile(const QString& fileName, bool semiLoad, int line = -1) = 0;
    virtual TFrmEditor* CreateFrame(bool empty) = 0;
    virtual bool ActivateFrame(TFrmEditor* frame) = 0;
    virtual bool CloseFrame(TFrmEditor* frame, bool ask) = 0;
    virtual bool CloseAllDocuments(TFrmEditor* except, bool showProgress) = 0;

    // The general message of the status bar: highlighted when asked; with keep set the
    // selection text does not overwrite it until the next message.
    virtual void SetStatusText(const QString& text, bool highlight = false, bool keep = false) = 0;
    virtual QString StatusText() const = 0;
    // The progress panel that takes the status bar's place during long work: a bar counting to
    // maximum, or a moving bar when marquee is set.
    virtual void ShowProgress(bool show, const QString& caption = QString(), bool marquee = false, int maximum = 0) = 0;
    virtual void UpdateProgress(int position) = 0;

    // The current document's search highlights: the temporary highlight of every occurrence of
    // a word (a blank word does nothing), and clearing every search highlight of the document
    // (the temporary one and the search-term one). Both do nothing while no document is open.
    virtual void HighlightTempWord(const QString& word) = 0;
    virtual void ClearSearchHighlight() = 0;

    // The command registry: every command's action, menus and toolbars. A feature gives the
    // commands it owns their handlers; enabling follows the catalogue's rule.
    virtual TMainCommands* Commands() const = 0;
    // Refreshes which commands are enabled from the program's state.
    virtual void UpdateControls() = 0;
    // Refreshes what the window shows of a document (tab caption, status panels, title) after
    // a feature changed its name, encoding, line breaks, indentation or syntax.
    virtual void RefreshFrame(TFrmEditor* frame) = 0;

    // The docked side panels: a feature adds its panel while it is created.
    virtual TDockHost* Docks() const = 0;
    // The output window, for every feature that writes lines to it; nullptr before it exists.
    virtual TOutputService* Output() const = 0;

    // A guard the window asks before it closes (Exit, the close button): returning true stops
    // the closing, as a compare window that closes itself first does.
    virtual void AddCloseGuard(std::function<bool()> guard) = 0;
    // The handler of one kind of command-line step that a feature carries out.
    virtual void SetCommandLineHandler(TCmdLineOpKind kind, std::function<void(const TCmdLineOp&)> handler) = 0;

    // The places every file dialog of the program lists: the folders of the recent files, or the
    // favourite folders ("ShowOpenDialogHistory").
    QStringList FileDialogPlaces();
};

// A command handler that runs work on the current document and does nothing without one.
template <typename TWork>
std::function<void()> OnCurrentFrame(TMainHost& host, TWork work)
{
    return [&host, work] {
        if (TFrmEditor* frame = host.CurrentFrame())
            work(frame);
    };
}
