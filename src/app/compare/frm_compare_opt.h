// The "Compare files" dialog: picks the two sides of a comparison from path histories, the
// open documents or a file browser, with the three compare options.
//
// What it does not do: it does not compare (the caller runs the comparison with Source1,
// Source2 and Options once the dialog is accepted) and it does not write the options back.
#pragma once

#include "app/compare/compare_run.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class TMainHost;

class TFrmCompareOpt : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCompareOpt(TMainHost& host);
    // Saves the entries that are existing files back to the histories.
    ~TFrmCompareOpt() override;

    // Shows the dialog modally, or lets the test responder fill it in. True when OK was chosen
    // with two valid choices.
    bool Run();
    using TResponder = std::function<bool(TFrmCompareOpt& dialog)>;
    static void SetTestResponder(TResponder responder);

    // The choices once the dialog was accepted: "To:" is side 1, "Compare:" side 2.
    TCompareSource Source1() const;
    TCompareSource Source2() const;
    TCompareRunOptions Options() const;

    // The boxes, for tests and for the responder.
    QComboBox* CmbFile1() const { return FCmbFile1; }
    QComboBox* CmbFile2() const { return FCmbFile2; }
    QCheckBox* IgnoreCaseBox() const { return FIgnoreCase; }
    // Checks both boxes as OK does; false (with the message shown) when one is not valid.
    bool Validate();

    static constexpr int MaxHistory = 11;

protected:
    void accept() override;

private:
    void FillBox(QComboBox* box, const QString& section);
    void Browse(QComboBox* box);
    TCompareSource SourceOf(QComboBox* box) const;
    void MoveToTop(QComboBox* box);

    TMainHost& FHost;
    QComboBox* FCmbFile1;
    QComboBox* FCmbFile2;
    QCheckBox* FIgnoreCase;
    QCheckBox* FIgnoreBlanks;
    QCheckBox* FShowSyntax;
};
