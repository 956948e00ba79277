// The external tools and the output window: the tools the user defined, at the end of the Tools
// menu (each shown for its syntax only), run through the desktop or captured into the output
// window; cancelling a captured run; "Open With"; the editor of the tools list; and the output
// window itself, which the calculator, followed documents, plug-ins and scripts write to.
#pragma once

#include "app/tools/tool_runner.h"
#include "core/tools/tool_definition.h"

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

class QAction;
class QTemporaryFile;
class TFrmEditor;
class TFrmOutput;
class TMainHost;
class TOutputService;

class TToolsFeature : public QObject
{
    Q_OBJECT
public:
    explicit TToolsFeature(TMainHost& host);
    ~TToolsFeature() override;

    static TToolsFeature* Of(const QObject* window);

    TFrmOutput* OutputPanel() const { return FOutput; }
    TOutputService* OutputService() const;
    TToolRunner* Runner() const { return FRunner; }

    // Takes the settings: the output window's looks and limit, and the tools list.
    void ApplyOptions();
    // Rebuilds the tool items after the separator at the end of the Tools menu.
    void SetTools();
    // Shows the tools of that syntax (and those of every syntax); the others are hidden and their
    // shortcuts do nothing.
    void HideShowTools(const QString& syntaxName);
    // The tools' commands, in list order.
    const QList<QAction*>& ToolActions() const { return FToolActions; }
    const QList<TToolDefinition>& Tools() const { return FTools; }

    // Runs the tool of that index, as its menu item does.
    void ToolClick(int index);
    // Ends the captured run ("&Cancel Tool Output").
    void CancelToolOutput();
    // Moves the current document's caret to line n (1-based) when it has that line, as a
    // double-click on a number in the output window does.
    void JumpToLine(int n);
    // The temporary files of "{Selection as temporary file}" that exist now.
    QStringList TemporaryFiles() const;
    // "Open With" for a file on disk: the program chooser titled "Open With - " + its name; the
    // chosen program starts with the file's path as its one argument, never through a shell.
    void OpenFileWith(const QString& fileName);

Q_SIGNALS:
    // A captured run has ended and its last line is shown.
    void RunFinished(TToolRunEnd end);

private:
    struct TRunValues;
    bool RunTool(const TToolDefinition& tool);
    QString ProgramPath(const QString& application) const;
    void RunTerminated(TToolRunEnd end, int exitCode, const QString& error);
    void SetToolsEnabled(bool enabled);
    void OutputEscape();
    void TransferToNewDocument(const QString& text);
    void CmdOpenWithExecute();
    void CmdConfigureToolsExecute();
    QStringList SyntaxNames() const;
    // Asks to save the document before a tool or Open With; false when the user cancelled.
    bool AskSaveFirst(TFrmEditor* frame, const QString& mainText, const QString& content, const char* key);

    TMainHost& FHost;
    TFrmOutput* FOutput;
    TToolRunner* FRunner;
    QList<TToolDefinition> FTools;
    QList<QAction*> FToolActions;
    QAction* FConfigureAction = nullptr;
    QString FSyntaxShown;
    // The temporary files of the captured run (removed when it ends) and of runs through the
    // desktop (removed when the program ends: the other program may still be reading them).
    std::vector<std::unique_ptr<QTemporaryFile>> FRunFiles;
    std::vector<std::unique_ptr<QTemporaryFile>> FDetachedFiles;
};
