// TFindController: the main window's side of searching in a document: the last search texts, the
// one Find/Replace window, the toolbar find box and each frame's TFrameSearch. The main window
// creates it once; the search commands call into it.
#pragma once

#include "app/search/frame_search.h"
#include "app/ui/vm_history_combo_box.h"
#include "core/search/find_options.h"

#include <QObject>
#include <QPointer>

class TFrmFindReplace;
class TMainHost;

class TFindController : public QObject, public ISearchHost
{
    Q_OBJECT
public:
    // Reads the "Find" options and both histories from the program's settings file; writes
    // them back when destroyed.
    explicit TFindController(TMainHost& host);
    ~TFindController() override;

    // The controller of a main window, nullptr before it was created.
    static TFindController* Of(const QObject* window);

    TFrmFindReplace* FindWindow() const { return FWindow; }
    // The search object of a frame (created on first use).
    TFrameSearch* Search(TFrmEditor* frame);
    TFrameSearch* CurrentSearch();
    TFrmEditor* CurrentFrame() const;

    QString sLastFindText;
    QString sLastQuickFindText;

    // Opens the Find window in Find (true) or Replace mode on the current frame.
    void FindOrReplace(bool find);
    // Find Again: DoFind on sLastFindText with the window's options.
    bool FindAgain(bool forward);
    void QuickFind(bool forward);
    void HighlightWord();
    // The toolbar find box (created on the standard toolbar), or nullptr.
    TVMHistoryComboBox* CmbFindBar() const { return FFindBar; }
    // Accepting a text in the toolbar find box; with lineNumber the text is a line to go to.
    void FindBarAccepted(const QString& text, bool lineNumber);
    void FocusFindBar();
    // Enables the Find Again commands when there is a text to find again.
    void RefreshFindAgain();

    // ISearchHost
    void SetStatusText(const QString& text, bool highlight = false, bool keep = false) override;
    void SearchDone(const QString& text) override;
    void SetLastFindText(const QString& text) override { sLastFindText = text; }
    void SetLastQuickFindText(const QString& text) override { sLastQuickFindText = text; }
    QWidget* MainWindow() const override;
    const TEditorOptions& EditorOptions() const override;
    void ShowProgress(bool show, const QString& caption = QString(), int maximum = 0) override;
    void UpdateProgress(int position) override;
    void ShowRegExprError(const TRegExprError& error) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateFindBar();
    void EnsureFindBar();
    void SaveSettings();

    TMainHost& FHost;
    QString FSettingsFileName;
    TFrmFindReplace* FWindow = nullptr;
    QPointer<TVMHistoryComboBox> FFindBar;
};
