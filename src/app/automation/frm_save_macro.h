// The "Save Macro" dialog: a macro's name and description, for a new macro or for editing one
// that is saved already.
#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmSaveMacro : public QDialog
{
    Q_OBJECT
public:
    // macrosFolder: where the macro's file goes. editing: the dialog edits a saved macro, whose
    // own name needs no question (originalName: its name as it stands).
    TFrmSaveMacro(const QString& macrosFolder, bool editing, const QString& originalName, QWidget* parent);

    QString Name() const;
    void SetName(const QString& name);
    // The description as its lines.
    QStringList DescriptionLines() const;
    void SetDescription(const QString& description);
    // The file the name gives, in the macros folder.
    QString FilePath() const;

    // What OK does: refuses an empty name; creates the macros folder; when the file exists
    // asks whether to replace it (for a new macro, or when an edit renames a macro onto another
    // one); false keeps the dialog open.
    bool TryAccept();

    // Shows the dialog modally, or lets the test responder answer: true for OK.
    bool Run();
    using TResponder = std::function<bool(TFrmSaveMacro& dialog)>;
    static void SetTestResponder(TResponder responder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FFolder;
    bool FEditing;
    QString FOriginalName;
    QLineEdit* FName;
    QPlainTextEdit* FDescription;
    QPushButton* FOk;
};
