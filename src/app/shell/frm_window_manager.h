// The Window Manager: every open document in a sortable, filterable list, to activate, close,
// copy the paths of or copy the files of the selected ones.
#pragma once

#include "core/shell/window_list.h"

#include <QDialog>

class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class TMainHost;

class TFrmWindowManager : public QDialog
{
    Q_OBJECT
public:
    TFrmWindowManager(TMainHost& host, QWidget* parent = nullptr);
    ~TFrmWindowManager() override;

    QTreeWidget* List() const { return FList; }
    QLineEdit* Filter() const { return FFilter; }
    QMenu* SelectMenu() const { return FSelectMenu; }
    // Rebuilds the rows from the open documents, keeping filter and sort.
    void Rebuild();
    // The handles of the selected rows in display order.
    QList<qint64> SelectedHandles() const;
    // The buttons' work, for the buttons and for tests.
    void ActivateSelected();
    void CloseSelected();
    void CopyPaths();
    void CopyFilesTo();
    void SelectRows(TWindowSelect rule);
    void SelectAll();
    void InvertSelection();

private:
    void Fill();
    void UpdateButtons();
    void PrepareSelectMenu();

    TMainHost& FHost;
    QList<TWindowRow> FRows;
    QLineEdit* FFilter;
    QTreeWidget* FList;
    QMenu* FSelectMenu;
    QList<QPushButton*> FRowButtons;
    int FSortColumn = 0;
    bool FDescending = false;
};
