// "Organize Favorites": the user's favourite files in a list to add to, remove from and
// reorder; a double-click opens a file and leaves the dialog open.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QPushButton;
class QTreeWidget;
class TMainHost;

class TFrmEditFavorites : public QDialog
{
    Q_OBJECT
public:
    TFrmEditFavorites(TMainHost& host, const QStringList& files, QWidget* parent = nullptr);

    // Runs the dialog over the settings file's list; OK writes the new list, and either way the
    // column widths are remembered. True on OK.
    static bool Execute(TMainHost& host, QWidget* parent);
    // Tests answer the dialog instead of a person: the responder acts on it and says OK or not.
    static void SetTestResponder(std::function<bool(TFrmEditFavorites&)> responder);

    QStringList Files() const;
    QTreeWidget* List() const { return FList; }
    void SelectRow(int row);
    // The buttons' actions.
    void BtnAddClick();
    void BtnRemoveClick();
    void BtnMoveUpClick();
    void BtnMoveDownClick();

private:
    void AddRow(const QString& file);
    void UpdateButtons();
    // "Please select an item" when no row is focused; true when one is.
    bool HasFocusedRow();

    TMainHost& FHost;
    QTreeWidget* FList;
    QPushButton* FRemove;
    QPushButton* FUp;
    QPushButton* FDown;
};
