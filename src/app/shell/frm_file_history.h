// The File History dialog: the revisions the "Full History" backup kept of one document, to
// open, compare or delete.
#pragma once

#include <QDialog>

class QLabel;
class QTreeWidget;

class TFrmFileHistory : public QDialog
{
    Q_OBJECT
public:
    TFrmFileHistory(const QString& document, QWidget* parent = nullptr);
    QTreeWidget* List() const { return FList; }
    void Refresh();
    // Deletes the selected revision, and with `older` every older one, after asking.
    void DeleteSelected(bool older);

Q_SIGNALS:
    void OpenRevision(const QString& file);
    void CompareRevision(const QString& file);

private:
    QString SelectedFile() const;

    QString FDocument;
    QTreeWidget* FList;
    QLabel* FCount;
};
