// TFrmAskParameters: the prompt a tool with "{Ask}" shows before it runs: its parameters as
// substituted so far, to be edited, with a menu that inserts the current document's names, the
// selection or the word at the caret.
#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

struct TAskParametersInfo {
    QString Title;        // the tool's title: the caption
    QString Parameters;   // the text to edit
    QString Application;  // shown read-only
    // The values the menu inserts (in double quotes); empty ones are disabled.
    QString FileName, SingleFileName, Path, Selection, WordAtCaret;
};

class TFrmAskParameters : public QDialog
{
    Q_OBJECT
public:
    TFrmAskParameters(const TAskParametersInfo& info, QWidget* parent = nullptr);
    QString Parameters() const;

    // Shows the prompt (or asks the test's responder); false when cancelled.
    static bool Ask(const TAskParametersInfo& info, QString& parameters, QWidget* parent);
    using TResponder = std::function<bool(const TAskParametersInfo&, QString&)>;
    static void SetResponder(TResponder responder);

private:
    void Insert(const QString& value);
    QLineEdit* FParameters;
};
