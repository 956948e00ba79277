// TFrmSearchResults: the "Search Results" panel: the tree of searches, files and hit lines with
// the hits drawn in bold, and its context menu (go to a hit, open the file's folder, expand and
// collapse, remove an entry, clear everything, transfer to a new document, export to XML). The
// feature that owns it fills the model and carries out the jumps it asks for.
#pragma once

#include <QWidget>

class QAction;
class QTreeView;
class TSearchNode;
class TSearchResultsModel;

class TFrmSearchResults : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmSearchResults(QWidget* parent = nullptr);

    TSearchResultsModel* Model() const { return FModel; }
    QTreeView* LvwSearch;

    QAction* ActGoToLine;
    QAction* ActOpenLocation;
    QAction* ActExpandAll;
    QAction* ActCollapseAll;
    QAction* ActRemoveItem;
    QAction* ActClearAll;
    QAction* ActTransfer;
    QAction* ActExportXml;

    // While a search runs the two remove commands are off.
    void SetRunning(bool running);
    // The end of a run: the root selected, collapsed and opened one level (or all of it with
    // expandAll), and scrolled into view.
    void ShowRun(TSearchNode* root, bool expandAll);
    TSearchNode* FocusedNode() const;
    // Widens the "Line" column to the file names shown (never narrows it).
    void FitLineColumn();

    // The commands, also for tests.
    void GoToLine();
    void RemoveSelectedItem();
    void ClearAll();
    void OpenFileLocation();
    void ExportToXml();
    // The XML file for the results as they are now, written to fileName; false with a message.
    bool WriteXml(const QString& fileName);
    // The current date and time as the user's locale writes them, short date and long time.
    static QString NowText();

Q_SIGNALS:
    void JumpRequested(TSearchNode* hit);
    // Escape in the tree: the focus goes back to the document.
    void LeaveRequested();
    void TransferRequested(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateActions();

    TSearchResultsModel* FModel;
    bool FRunning = false;
};
