// The "Set Document Syntax" dialog: the syntaxes in a list, each click previewed on the document.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QListWidget;
class QPushButton;

// One entry of the list: "Plain Text" or one syntax file.
struct TSyntaxChoice {
    QString Caption;
    QString FileName;   // empty for plain text
    QString Extension;  // what applies it: the first of the file's extensions, "txt" for plain text
};

// The dialog does not apply anything itself: it calls Preview with the entry to show, and the
// caller decides what that means. What it never does: write settings or change syntax files.
class TFrmSyntax : public QDialog
{
    Q_OBJECT
public:
    // choices: "Plain Text" first, then the files in folder order. currentName: the document's
    // syntax name (empty for plain text); its entry moves to the second place and is selected.
    TFrmSyntax(std::vector<TSyntaxChoice> choices, const QString& currentName,
               std::function<void(const TSyntaxChoice&)> preview, QWidget* parent = nullptr);

    // The entry chosen (after OK) or to edit (after Edit); valid only when Result() says so.
    const TSyntaxChoice& Chosen() const;
    enum TResult { srCancelled, srAccepted, srEdit };
    TResult Result() const { return FResult; }

    QListWidget* List() const { return FList; }
    QPushButton* EditButton() const { return FEdit; }

    // Puts the preview back to the entry selected when the dialog opened, when another one was
    // previewed.
    void RestoreOriginal();

    // The order the list shows: plain text first, the current syntax second.
    static std::vector<TSyntaxChoice> Arrange(std::vector<TSyntaxChoice> choices, const QString& currentName,
                                              int* selected);

public Q_SLOTS:
    void reject() override;

private:
    void EntryClicked(int row);
    void Finish(TResult result);

    std::vector<TSyntaxChoice> FChoices;
    std::function<void(const TSyntaxChoice&)> FPreview;
    QListWidget* FList;
    QPushButton* FEdit;
    int FOriginal = 0;
    int FPreviewed = 0;
    TResult FResult = srCancelled;
};
