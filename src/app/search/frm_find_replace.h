// TFrmFindReplace: the modeless Find/Replace window. One exists per main window, hidden between
// uses; it always works on one editor frame (aFrame) and keeps its options and histories across
// documents.
#pragma once

#include "core/search/find_options.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TFindController;
class TFrmEditor;
class TVMHistoryComboBox;

class TFrmFindReplace : public QWidget
{
    Q_OBJECT
public:
    TFrmFindReplace(TFindController* controller, QWidget* mainWindow);

    bool ReplaceMode = false;
    QPointer<TFrmEditor> aFrame;

    TVMHistoryComboBox* CmbFind;
    TVMHistoryComboBox* CmbReplace;
    QCheckBox* chkMatchWord;
    QCheckBox* chkMatchCase;
    QCheckBox* chkRE;
    QCheckBox* CkSearchUp;
    QCheckBox* CkWrap;
    QCheckBox* CkReplaceSelText;
    QToolButton* BtnFind;
    QMenu* MenuMore;
    QAction* ActFindAll;
    QAction* ActHighlightAll;
    QAction* ActBookmarkAll;
    QAction* ActFindInOpenDocuments;
    QPushButton* BtnMore;
    QPushButton* BtnReplace;
    QPushButton* BtnReplaceAll;
    QPushButton* BtnCancel;
    QToolButton* bRegFind;
    QToolButton* bRegReplace;
    QMenu* RegExMenu;
    QMenu* RegExMenuRep;

    // "&Find all" (false: the window's document) and "Find in all &open documents" (true): the
    // results panel's feature carries them out; both stay disabled while it is not set.
    std::function<void(bool allDocuments)> OnFindAll;

    TFindOptions Options() const;
    void SetOptions(const TFindOptions& options);
    // Reads the "RegEx.dat" templates into the Find menu's "&Templates" submenu.
    void LoadTemplates(const QString& fileName);

    // Shows the window in Find (true) or Replace mode for frame, pre-filled from its selection.
    void FindOrReplace(TFrmEditor* frame, bool find);
    // Lays the window out for ReplaceMode.
    void SetMode();
    // Puts text (or the current find text when empty) and the replacement text at the top of the
    // histories.
    void AddTextToComboList(const QString& text);
    // After every search: histories, the toolbar find box and the Find Again commands.
    void FinalizeSearch();
    // Fills a regular-expression menu; ofFind chooses the Find or the Replace menu.
    void FillReShortCuts(QMenu* menu, bool ofFind);
    // Drops the selection of each combo box that does not have the focus.
    void ClearCombos();

    void BtnFindClick();
    void BtnMoreClick();
    void BtnReplaceClick();
    void BtnReplaceAllClick();
    void BtnHighlightAllClick();
    void BtnBookmarkAllClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateButtons();
    // Moves the window off the caret after a find or replace.
    void MoveOutOfTheWay();
    bool FrameReady();

    TFindController* FController;
    QLabel* FReplaceLabel;
    QMenu* FTemplates;
    QList<QPair<QString, QString>> FTemplateList;
};
