// The main window's status bar: its sixteen panels with their hints and the customise menu,
// the general message service and the progress panel.
#pragma once

#include <QObject>
#include <QString>

class QMainWindow;
class QMenu;
class TProgressPanel;
class TVmStatusBar;

enum TStatusPanel {
    spGeneral, spShell, spSyntax, spModified, spFolder, spPosition, spCharValue, spLines, spFileSize,
    spIndent, spEncoding, spLineBreak, spInsertMode, spCaps, spNum, spScroll, spCount
};

class TMainStatus : public QObject
{
    Q_OBJECT
public:
    explicit TMainStatus(QMainWindow* window);

    TVmStatusBar* Bar() const { return FBar; }

    // The general message: highlighted when asked and not empty; with keep set the selection
    // text leaves it alone until the next message.
    void SetStatusText(const QString& text, bool highlight = false, bool keep = false);
    // The selection text, shown unless a kept message stands.
    void SetSelectionText(const QString& text);
    QString GeneralText() const;

    void SetPanelText(TStatusPanel panel, const QString& text);
    QString PanelText(TStatusPanel panel) const;
    // The folder panel and its hint.
    void SetFolder(const QString& folder, bool fileExists);
    // Hints and clicks of the document panels act only while a document is open.
    void SetDocumentOpen(bool open);
    bool DocumentOpen() const { return FDocumentOpen; }

    // "StatusItems": which panels show.
    void SetStatusItems(const QString& items);
    QString StatusItems() const { return FStatusItems; }
    // The right-click menu of the bar, built afresh each time.
    QMenu* CustomizeMenu();

    void RefreshLockKeys();

    // The progress panel that takes the bar's place during long work.
    void ShowProgressPanel(bool show, const QString& caption = QString(), bool marquee = false, int maximum = 0);
    void UpdateProgressPanel(int position, const QString& caption = QString());
    TProgressPanel* ProgressPanel() const { return FProgress; }

    // The hint of a panel at this moment.
    QString PanelHint(int panel) const;

Q_SIGNALS:
    // A click on a document panel while a document is open (the main window carries it out).
    void PanelActivated(int panel, Qt::MouseButton button, const QPoint& globalPos);
    void StatusItemsChanged(const QString& items);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PanelClicked(int panel, Qt::MouseButton button, const QPoint& globalPos);

    TVmStatusBar* FBar;
    TProgressPanel* FProgress;
    QString FStatusItems;
    QString FFolderHint;
    bool FDocumentOpen = false;
    bool FKeep = false;
    bool FHighlighted = false;
};
