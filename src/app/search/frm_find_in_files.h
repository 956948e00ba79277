// TFrmFindInFiles: the "Find in Files" / "Replace in Files" window: what to find (and what to put
// instead), where (folders with masks, the open documents or the current project) and how. It
// only gathers the request; the feature runs it.
#pragma once

#include "core/search/find_in_files_options.h"

#include <QDialog>

class QCheckBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TMemIniFile;
class TVMHistoryComboBox;

class TFrmFindInFiles : public QDialog
{
    Q_OBJECT
public:
    // find: "Find in Files", else "Replace in Files". hasDocuments and hasProject enable those
    // scopes; currentFile (a document saved on disk, or empty) serves "Use Current File Folder".
    TFrmFindInFiles(bool find, bool hasDocuments, bool hasProject, const QString& currentFile, QWidget* parent = nullptr);

    // The settings and histories the window starts from and leaves behind.
    void LoadFrom(const TMemIniFile& ini, const TFindInFilesOptions& options);
    void SaveTo(TMemIniFile& ini) const;
    TFindInFilesOptions Options() const;
    // Pre-fills the find text (the selection, or the word at the caret).
    void SetFindText(const QString& text);

    bool ReplaceMode() const { return FReplaceMode; }
    void SetReplaceMode(bool replace);

    TVMHistoryComboBox* cmbWhat;
    TVMHistoryComboBox* cmbFilespattern;
    TVMHistoryComboBox* cmbFolder;
    TVMHistoryComboBox* CmbReplaceWith;
    QCheckBox* chkMatchWord;
    QCheckBox* chkMatchCase;
    QCheckBox* chkRE;
    QCheckBox* chkSearchSub;
    QCheckBox* chkHidden;
    QCheckBox* chkCleanPrevious;
    QCheckBox* chkKeepOpen;
    QRadioButton* rbFolders;
    QRadioButton* rbProject;
    QRadioButton* rbOpenFiles;
    QPushButton* BtnOK;
    QPushButton* BtnSwitchReplace;
    QPushButton* BtnCancel;
    QToolButton* BtnBrowse;
    QToolButton* BtnGoUp;
    QToolButton* BtnMore;

    // Puts the current document's folder and "*" + its extension into the boxes.
    void UseCurrentFileFolder();
    void GoUp();

    // Accepting checks the folder first: a single folder that does not exist keeps the window open.
    void accept() override;

private:
    void UpdateControls();
    void SelectFolders();

    bool FReplaceMode = false;
    bool FHasDocuments;
    bool FHasProject;
    QString FCurrentFile;
    QWidget* FReplaceRow;
    int FWindowWidth = 0;
    int FMaxFileSizeMB = 256;
};
