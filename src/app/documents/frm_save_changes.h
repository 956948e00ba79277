// The Save Changes dialog: the modified documents a close-all is about to close, each with a
// check box, and the choice to save the checked ones, close without saving or cancel.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

struct TSaveChangesItem
{
    qint64 Handle = 0;
    QString Name;   // file name, or the tab caption of a never-saved document
    QString Path;   // native folder, empty for a never-saved document
};

// The answers; the ids match the single-document question's Save, Don't Save and Cancel.
enum TSaveChangesButton { scYes = 1, scDontSave = 2, scCancel = 3 };

struct TSaveChangesResult
{
    int Button = scCancel;
    QList<qint64> Checked; // the checked documents in the order the list shows them
};

class TFrmSaveChanges : public QDialog
{
    Q_OBJECT
public:
    // Asks about the documents; the sort of the list is read from and kept in section
    // "Columns" of the settings file. `compare` opens the compare window on one document;
    // without it the menu item is disabled. Tests answer through SetResponder or, failing
    // that, through the dialog service's responder (a question titled "Save Changes" whose
    // button is the answer, every document checked).
    static TSaveChangesResult Execute(const QList<TSaveChangesItem>& items, const QString& settingsFile,
                                      QWidget* parent, std::function<void(qint64)> compare = {});

    using TResponder = std::function<TSaveChangesResult(const QList<TSaveChangesItem>&)>;
    static void SetResponder(TResponder responder);

    TFrmSaveChanges(const QList<TSaveChangesItem>& items, QWidget* parent = nullptr);
    TSaveChangesResult Result() const;
    QTreeWidget* List() const { return FList; }
    void SetAllChecked(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateCounter();
    void Finish(int button);

    QTreeWidget* FList;
    QLabel* FCounter;
    QPushButton* FYes;
    int FButton = scCancel;
    std::function<void(qint64)> FCompare;
};
