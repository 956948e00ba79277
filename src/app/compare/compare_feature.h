// The compare feature: the "Compare files" dialog, comparing the current document with a file,
// its saved version, the clipboard or another open document, the command line's compare mode,
// and the one compare window they share.
#pragma once

#include <QObject>

class QMenu;
class TMainHost;
struct TCompareRunOptions;
struct TCompareSource;

class TCompareFeature : public QObject
{
    Q_OBJECT
public:
    // Registers the compare commands, the command line's "/C" steps and the close guard that
    // closes an active compare window before the main window.
    explicit TCompareFeature(TMainHost& host);

    static TCompareFeature* Of(const QObject* window);

    // Runs a comparison in the compare window, creating it when needed; the window is shown when
    // there are differences and destroyed otherwise. Returns whether it is shown.
    bool RunCompare(const TCompareSource& source1, const TCompareSource& source2, const TCompareRunOptions& options,
                    bool selection = false, bool nextWhenMinimised = false);
    // The command line's compare mode: two files side by side.
    void OpenCompareWindow(const QString& file1, const QString& file2);
    void CmdCompareFilesExecute();
    // Closes the compare window when it is the active window; true when it did.
    bool CloseCompareWindowIfActive();

private:
    void CmdCompareCurrentFileWithExecute();
    void CmdCompareWithSavedExecute();
    void CmdCompareWithClipboardExecute(bool selection);
    void FillCompareWithMenu(QMenu* menu);

    TMainHost& FHost;
    int FCompareFilterIndex = 0;
};
