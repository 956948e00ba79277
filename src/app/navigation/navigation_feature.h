// The function list and the live aids around the text: the functions panel, the toolbar's
// function drop-down, Find Functions, next/previous function, Select Function, Go To's Function
// entry, the bracket highlight and smart brackets of every pane, and the document bar beside
// every frame's text.
#pragma once

#include "app/navigation/document_bar.h"

#include <QComboBox>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QToolBar;
class TFrameFunctions;
class TFrmEditor;
class TFrmFunctions;
class TMainHost;

// Tests choose in the Find Functions dialog instead of a person: the responder gets the names
// and the filter text and returns the chosen index into the names (-1 for Close).
void SetFindFunctionsResponder(std::function<int(const QStringList& names, const QString& filter)> responder);

// The toolbar's drop-down: shows the function around the caret; its list is filled when opened.
class TFunctionCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TFunctionCombo(QWidget* parent = nullptr);
    void SetFunctions(TFrameFunctions* functions);
    // Shows the function that holds the caret of the frame (nothing when there is none).
    void FollowCaret();
    void showPopup() override;

private:
    void Chosen(int index);

    QPointer<TFrameFunctions> FFunctions;
    int FShownEntry = -2;
    bool FFilling = false;
};

class TNavigationFeature : public QObject
{
    Q_OBJECT
public:
    explicit TNavigationFeature(TMainHost& host);
    static TNavigationFeature* Of(const QObject* window);

    TFrmFunctions* Panel() const { return FPanel; }
    TFunctionCombo* FunctionCombo() const { return FCombo; }
    // The document bar of a frame, nullptr when it has none.
    static TDocumentBar* DocumentBarOf(const TFrmEditor* frame);

    // The commands, on the current document.
    void CmdNextFunctionExecute(bool forward);
    void CmdSelectFunctionExecute();
    void CmdListFunctionsSectionsExecute();
    // Go To's Function entry: the next or previous function from the caret; false when none.
    bool StepFunction(TFrmEditor* frame, bool forward);

private:
    void FrameCreated(TFrmEditor* frame);
    void FrameActivated(TFrmEditor* frame);
    void AttachPane(TFrmEditor* frame, class TEditorControl* editor);
    void ApplyOptions();
    void ApplyOptions(TFrmEditor* frame);
    void InstallCombo(QToolBar* toolbar);
    void MoveCaretTo(TFrmEditor* frame, int paragraph);
    TDocumentBarMarks BarMarks() const;

    TMainHost& FHost;
    TFrmFunctions* FPanel;
    QPointer<TFunctionCombo> FCombo;
    QPointer<TFrmEditor> FCurrent;
    TDocumentBarMarks FMarks;
};
