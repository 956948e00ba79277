// The "Calculate Expression" command: the selected text of the current document runs as a small
// program on the expression evaluator; the value goes to the clipboard and, with the program, to
// the output (and the status bar, which shows it until the output window does).
#pragma once

#include "core/texttools/expression_explorer.h"

#include <QObject>

class TMainHost;

class TExpressionFeature : public QObject
{
    Q_OBJECT
public:
    explicit TExpressionFeature(TMainHost& host);
    ~TExpressionFeature() override;

    static TExpressionFeature* Of(const QObject* window);

    // Calculates aExpression with the locale's decimal separator. resultText becomes the
    // expression, LF CR, "Result = " and the value, and the value alone goes to the clipboard; on
    // an error resultText is the error's message and the clipboard stays as it was. A long run
    // keeps the window painting, shows the progress panel and stops on Escape or at the step
    // limit ("CalcStepLimit").
    bool CalculateExpression(const QString& aExpression, QString& resultText);

    // The evaluator (component "Exp").
    TdxfExpressionExplorer& Exp() { return FExp; }

Q_SIGNALS:
    // A line for the output window: the result text of a calculation.
    void OutputLine(const QString& line);

private:
    void CmdCalculateExpressionExecute();

    TMainHost& FHost;
    TdxfExpressionExplorer FExp;
    bool FBusy = false;
};
