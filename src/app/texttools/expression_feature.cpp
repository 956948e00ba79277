/*
 * Runs the selected text of the current document as a program on the evaluator held in FExp and
 * reports the outcome. The command handler registered in the constructor reads the selection,
 * passes it to CalculateExpression, emits the result text as an output line and repeats a short
 * form on the status bar. CalculateExpression sets the locale's decimal point, splits the text
 * into lines, then runs SetExpressions and Execute under one run control that caps the steps and
 * polls a long-operation guard. FBusy is shared by both methods and keeps a second calculation
 * from starting while one is still running.
 */
#include "app/texttools/expression_feature.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/ui/long_operation.h"
#include "core/settings/settings.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The progress panel appears only for a calculation that takes a while.
constexpr int ProgressAfterMs = 300;

// The lines of a selection, as a list of lines reads text: any line break ends a line, and a
// break at the very end adds no empty line.
QStringList SplitLines(const QString& text)
{
    // Static so the pattern is compiled once. \r\n is listed first so that a CRLF pair counts as
    // one break, not two. Example: "a\r\nb\r\n" splits to "a", "b", "" and the trailing empty
    // entry is dropped.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // The size check keeps an empty selection as one empty line rather than no lines at all.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Parented to the host window so that Of can find it by object name among that window's direct
// children.
TExpressionFeature::TExpressionFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    setObjectName(QStringLiteral("ExpressionFeature"));
    host.Commands()->SetHandler("CmdCalculateExpression", [this] { CmdCalculateExpressionExecute(); });
}

TExpressionFeature::~TExpressionFeature() = default;

// Returns null for a null window, or when no feature was created for that window.
TExpressionFeature* TExpressionFeature::Of(const QObject* window)
{
    return window ? window->findChild<TExpressionFeature*>(QStringLiteral("ExpressionFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

bool TExpressionFeature::CalculateExpression(const QString& aExpression, QString& resultText)
{
    // A reentrant call fails at once and leaves resultText untouched.
    if (FBusy)
        return false;
    FBusy = true;
    // Only the first character of the locale's decimal point is used, and an empty one falls back
    // to '.'.
    const QString point = QLocale().decimalPoint();
    FExp.SetDecimalPoint(point.isEmpty() ? QLatin1Char('.') : point.at(0));

    TLongOperation operation(FHost.HostWindow());
    QElapsedTimer clock;
    clock.start();
    bool progressShown = false;
    TCalcRunControl control;
    control.StepLimit = FHost.AppOptions().CalcStepLimit;
    // Captured by reference, so the control must not outlive this call. The first call at or after
    // 300 ms shows the progress panel once, and each call returns whether the long-operation guard
    // still lets the run go on.
    control.KeepGoing = [&] {
        if (!progressShown && clock.elapsed() >= ProgressAfterMs) {
            progressShown = true;
            FHost.ShowProgress(true, QStringLiteral("Calculating... (Esc stops)"), true);
        }
        return operation.KeepGoing();
    };
    // Execute runs only when SetExpressions succeeded. On either failure the message is read from
    // FExp.Error() below.
    const bool ok = FExp.SetExpressions(SplitLines(aExpression), control) && FExp.Execute(control);
    if (progressShown)
        FHost.ShowProgress(false);
    // Cleared before the error branch so that a failed run does not leave the feature locked.
    FBusy = false;
    if (!ok) {
        resultText = FExp.Error().Message;
        return false;
    }
    const QString value = FormatCalcValue(FExp.Value(), FExp.DecimalPoint());
    // On success the clipboard gets only the formatted value, while resultText also carries the
    // program text.
    resultText = aExpression + QStringLiteral("\n\rResult = ") + value;
    QGuiApplication::clipboard()->setText(value);
    return true;
}

void TExpressionFeature::CmdCalculateExpressionExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    // The FBusy check here avoids emitting an output line for a call that CalculateExpression
    // would refuse.
    if (!frame || FBusy)
        return;
    QString resultText;
    const bool ok = CalculateExpression(frame->Editor()->SelectedText(), resultText);
    Q_EMIT OutputLine(resultText);
    // Until the output window exists, the status bar carries the outcome.
    const QString shown = ok ? QStringLiteral("Result = ") + FormatCalcValue(FExp.Value(), FExp.DecimalPoint())
                             : QString(resultText).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The value is formatted again from FExp rather than cut out of resultText, and an error's
    // line breaks become spaces so the message fits the single status line.
    FHost.SetStatusText(QLatin1Char(' ') + shown, !ok, true);
}
