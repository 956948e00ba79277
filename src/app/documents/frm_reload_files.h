// The "Reload modified files" dialog: the documents whose files another program changed, each
// with a check box; the caller reloads the checked ones when the user says yes.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

class TFrmReloadFiles : public QDialog
{
    Q_OBJECT
public:
    // settingsFile keeps the list's column widths.
    TFrmReloadFiles(const QString& settingsFile, QWidget* parent);
    ~TFrmReloadFiles() override;

    // One document: its file and whether it holds changes not yet saved. Entries start checked.
    void AddEntry(qint64 handle, const QString& path, bool modified);
    int EntryCount() const;
    qint64 EntryHandle(int index) const;
    // The entry's cells: file name, folder, "Yes"/"No".
    QStringList EntryTexts(int index) const;
    bool IsChecked(int index) const;
    void SetChecked(int index, bool on);
    void CheckAll(bool on);
    QList<qint64> CheckedHandles() const;
    // "1 file selected to be reloaded", "N files selected to be reloaded" or "No files will be
    // reloaded" (which also disables "Yes, Reload").
    QString CounterText() const;
    bool ReloadEnabled() const;

    // Shows the dialog modally, or lets the test responder answer: true for "Yes, Reload".
    bool Run();
    using TResponder = std::function<bool(TFrmReloadFiles& dialog)>;
    static void SetTestResponder(TResponder responder);

Q_SIGNALS:
    // "Compare with saved version..." on an entry.
    void CompareRequested(qint64 handle);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Y and N answer as the two buttons do, wherever the focus is in the dialog.
    bool AnswerKey(const QKeyEvent* event);
    void UpdateCounter();
    void ShowContextMenu(const QPoint& pos);

    QString FSettingsFile;
    QTreeWidget* FList;
    QLabel* FCounter;
    QPushButton* FReload;
};
