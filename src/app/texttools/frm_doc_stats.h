// TFrmDocStats, the "Document Statistics" window: character, word and line counts of the current
// document and of its selection.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QStackedWidget;
class QTreeWidget;
class TEditorControl;

class TFrmDocStats : public QDialog
{
    Q_OBJECT
public:
    // path: the document's file (empty for a document without one).
    TFrmDocStats(TEditorControl* editor, const QString& path, QWidget* parent);

    // Fills a list with the statistics of the whole text or of the selected text only.
    void ShowDocStats(QTreeWidget* list, bool selOnly);
    // What the window does right after it is shown: enables "Consider selected text only" when the
    // document has a selection and fills the main list.
    void FillOnShow();

    QTreeWidget* MainList() const { return FMain; }
    QTreeWidget* SelectionList() const { return FSelection; }
    QCheckBox* SelectedOnly() const { return FSelectedOnly; }
    // The text "&Copy" puts on the clipboard.
    QString CopyText();
    void BtnCopyClick();

    // Shows the window modally, or lets the test responder look at it after FillOnShow.
    void Run();
    using TResponder = std::function<void(TFrmDocStats& dialog)>;
    static void SetTestResponder(TResponder responder);

private:
    void SelectedOnlyClick(bool on);
    QTreeWidget* NewList();

    QPointer<TEditorControl> FEditor;
    QString FPath;
    QTreeWidget* FMain;
    QTreeWidget* FSelection;
    QStackedWidget* FStack;
    QCheckBox* FSelectedOnly;
};
