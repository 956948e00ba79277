// The "Quillory Recovered Files" dialog at start-up after a run that ended abnormally: the texts
// that can be recovered, each with a check box, and whether to reopen the other documents.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QTreeWidget;

class TFrmRecoveredFiles : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRecoveredFiles(QWidget* parent);
    ~TFrmRecoveredFiles() override;

    // One recovered text: the document's file name (or "unsaved"), when it was copied. Checked.
    void AddEntry(const QString& document, const QString& when);
    int EntryCount() const;
    // The entry's cells: file name, last saved, path.
    QStringList EntryTexts(int index) const;
    bool IsChecked(int index) const;
    void SetChecked(int index, bool on);
    // "Try to restore the last known workspace".
    bool RestoreWorkspace() const;
    void SetRestoreWorkspace(bool on);

    // Shows the dialog modally, or lets the test responder answer: true for "Recover Selected Files".
    bool Run();
    using TResponder = std::function<bool(TFrmRecoveredFiles& dialog)>;
    static void SetTestResponder(TResponder responder);

private:
    QTreeWidget* FList;
    QCheckBox* FWorkspace;
};
