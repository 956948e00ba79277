// TFrmOpenWith: the program chooser of "Open With": the user's list of programs, to choose one
// from, add to or remove from; and TFrmAddProgram, which adds one.
#pragma once

#include "core/tools/tool_definition.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;

class TFrmOpenWith : public QDialog
{
    Q_OBJECT
public:
    TFrmOpenWith(const QString& documentName, const QList<TOpenWithProgram>& programs, QWidget* parent = nullptr);

    // The list as the user left it, and the chosen entry (-1: none, "&Close").
    const QList<TOpenWithProgram>& Programs() const { return FPrograms; }
    int Chosen() const { return FChosen; }

    // Shows the chooser (or asks the test's responder, which may change the list); the index of
    // the chosen program in programs as it is afterwards, or -1.
    using TResponder = std::function<int(QList<TOpenWithProgram>& programs)>;
    static int Choose(const QString& documentName, QList<TOpenWithProgram>& programs, QWidget* parent);
    static void SetResponder(TResponder responder);

private:
    void Fill();
    void Open();
    void Add();
    void Remove();

    QList<TOpenWithProgram> FPrograms;
    QListWidget* FList;
    int FChosen = -1;
};

class TFrmAddProgram : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAddProgram(QWidget* parent = nullptr);
    TOpenWithProgram Program() const;

protected:
    void accept() override;

private:
    void Browse();
    QLineEdit* FProgram;
    QLineEdit* FName;
};
