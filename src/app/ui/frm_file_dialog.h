// TFrmFileDialog: the window behind TDialogService::AskFile.
#pragma once

#include "app/ui/task_dialog.h"

#include <QFileDialog>

class QComboBox;
class QTimer;
class QTreeView;

// The program's file dialog, filled from a TFileDialogInfo: always the toolkit's own widgets
// (never the desktop's dialog), so that every file dialog lists the same files for the same
// entry. A file-type entry is shown as written and lists the names its patterns match, "*.*"
// every name. The columns of the file list are as wide as what they show, the name column at
// least as wide as the room the others leave. Save dialogs may add an encoding list and a
// line-break list. Show it with exec(), then read Result().
class TFrmFileDialog : public QFileDialog
{
public:
    TFrmFileDialog(const TFileDialogInfo& spec, QWidget* parent);

    // What the user chose; Accepted is false unless the dialog was accepted.
    TFileDialogResult Result() const;

    // The parts, for tests: the detailed file list, the file-type list, and the encoding and
    // line-break lists (nullptr when none are asked for).
    QTreeView* FileList() const { return FFileList; }
    QComboBox* CmbFileType() const { return FFileType; }
    QComboBox* CmbEncoding() const { return FEncoding; }
    QComboBox* CmbLineBreak() const { return FLineBreak; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SizeColumns();
    void FillNameColumn();
    QComboBox* AddChoice(const QString& label, const QStringList& entries, int current);

    QStringList FNameFilters;   // as handed to the toolkit: the shown text and the patterns matched
    QTreeView* FFileList = nullptr;
    QComboBox* FFileType = nullptr;
    QComboBox* FEncoding = nullptr;
    QComboBox* FLineBreak = nullptr;
    int FNameWidth = 0;          // what the names of the folder shown need
    QTimer* FSizeTimer = nullptr;
};
