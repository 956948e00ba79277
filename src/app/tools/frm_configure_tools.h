// TFrmConfigureTools: the editor of the external tools list: one entry per tool with its title,
// program, parameters, initial folder, syntax, shortcut, the capture, save-first and confirm
// choices and the output encoding. Nothing changes before "&OK".
#pragma once

#include "core/tools/tool_definition.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class TFrmConfigureTools : public QDialog
{
    Q_OBJECT
public:
    TFrmConfigureTools(const QList<TToolDefinition>& tools, const QStringList& syntaxNames, QWidget* parent = nullptr);
    QList<TToolDefinition> Tools() const { return FTools; }

    // The list editor's operations, as the buttons run them.
    void AddTool();
    void RemoveTool();
    void MoveTool(int delta);
    void SelectTool(int index);
    QListWidget* List() const { return FList; }

private:
    void ShowTool(int index);
    void StoreTool();
    void BrowseProgram();

    QList<TToolDefinition> FTools;
    int FCurrent = -1;
    bool FShowing = false;
    QListWidget* FList;
    QWidget* FFields;
    QLineEdit* FTitle;
    QLineEdit* FProgram;
    QLineEdit* FParameters;
    QComboBox* FFolder;
    QComboBox* FSyntax;
    QKeySequenceEdit* FShortcut;
    QCheckBox* FCapture;
    QCheckBox* FAskSave;
    QCheckBox* FConfirm;
    QComboBox* FEncoding;
};
