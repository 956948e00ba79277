// The document switcher of Ctrl+Tab: the open documents in switch order beside the side
// panels; releasing Ctrl takes the selection.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QTimer>

class QLabel;
class QListWidget;

struct TSwitcherItem
{
    qint64 Handle = 0;
    QString Name;     // file name, or the tab caption without "*"
    QString Detail;   // the path, or "Not saved locally"
    QIcon Icon;
    bool Modified = false;
    bool ReadOnly = false;
};

// The nine panels the switcher offers, with the command that shows each.
struct TSwitcherPanel
{
    const char* Caption;
    const char* Description;
    const char* Command;
};
const QList<TSwitcherPanel>& SwitcherPanels();

class TFrmSwitcher : public QDialog
{
    Q_OBJECT
public:
    // `backward` selects the last document instead of the second; with a single document the
    // panel list is selected. `highlight`: setting "HighlightReadOnlyModFiles".
    TFrmSwitcher(const QList<TSwitcherItem>& documents, bool backward, bool highlight, QWidget* parent = nullptr);

    // Moves the selection like a further Tab (forward) or Shift+Tab while Ctrl is held.
    void Step(bool forward);
    // The chosen document (0 for none) and panel (-1 for none) once the switcher closed.
    qint64 ChosenDocument() const { return FChosenDocument; }
    int ChosenPanel() const { return FChosenPanel; }
    // The selected row of the document list, -1 when the panel list has the selection.
    int DocumentIndex() const;
    int PanelIndex() const;
    QString FooterText() const;
    // Takes the selection and closes, as releasing Ctrl does.
    void Take();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateFooter();
    void PollCtrl();
    void SelectList(bool documents, int row);

    QListWidget* FDocuments;
    QListWidget* FPanels;
    QLabel* FFooterIcon;
    QLabel* FFooterName;
    QLabel* FFooterDetail;
    QTimer FPoll;
    qint64 FChosenDocument = 0;
    int FChosenPanel = -1;
    bool FTaken = false;
    bool FOnDocuments = true;
};
