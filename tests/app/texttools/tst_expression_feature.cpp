// "Calculate Expression" on the selected text of a document, through the main window's command.
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/shell/frm_main.h"
#include "app/texttools/expression_feature.h"

#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTimer>

class TTestExpressionFeature : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    std::unique_ptr<TFrmMain> FMain;

    // Returns the feature attached to the main window; initTestCase stops the whole run if there
    // is none, so the tests below use it without a check.
    TExpressionFeature* Feature() const { return TExpressionFeature::Of(FMain.get()); }

    // Selects text in a new document and runs the command as the Tools menu does; the output line.
    QString Calculate(const QString& text, bool selectAll = true)
    {
        TFrmEditor* frame = FMain->CreateFrame(true);
        if (!frame)
            return QStringLiteral("no frame");
        frame->Editor()->SetText(text);
        if (selectAll)
            frame->Editor()->SelectAll();
        // The spy exists before the command runs, so the emission during trigger() is caught; any
        // count but one gives "no output", and the strings "no frame" and "disabled" make a
        // failing step show in the comparison.
        QSignalSpy output(Feature(), &TExpressionFeature::OutputLine);
        QAction* command = FMain->Commands()->Action(u"CmdCalculateExpression");
        if (!command->isEnabled())
            return QStringLiteral("disabled");
        command->trigger();
        return output.size() == 1 ? output.first().first().toString() : QStringLiteral("no output");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The expected numbers are written with '.', so the C locale is set before the window
        // exists; cleanup sets it again after the German test.
        QLocale::setDefault(QLocale::c());
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(Feature());
    }

    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        // Restores the step limit that the runaway tests lower to 5000 or raise to the largest
        // int, so no later test inherits either.
        FMain->AppOptionsForUpdate().CalcStepLimit = 10000000;
        while (FMain->FrameCount() > 0)
            FMain->CloseFrame(FMain->FrameAt(0), false);
    }

    void TheSelectionIsCalculatedAndTheValueCopied()
    {
        const QString program = QStringLiteral("s := 0\nFOR i := 1 TO 4 DO s := s + i\ns");
        // s sums 1+2+3+4 = 10; the output line is the selected text, then "\n\r" and the result,
        // while the status bar gets the result after a leading blank.
        QCOMPARE(Calculate(program), program + QStringLiteral("\n\rResult = 10"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("10"));
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Result = 10"));
        // After the run the explorer still holds the loop variable, one past its last bound: 5.
        QCOMPARE(Feature()->Exp().VariableByName(QStringLiteral("i")), 5.0);
    }

    void OnlyTheSelectedTextIsCalculated()
    {
        TFrmEditor* frame = FMain->CreateFrame(true);
        frame->Editor()->SetText(QStringLiteral("ignored 1+ \n7/2\n"));
        // Start 12, length 3 covers "7/2" on the second line; the "1+ " before it would not parse
        // on its own.
        frame->Editor()->SetSelection(12, 3);
        QSignalSpy output(Feature(), &TExpressionFeature::OutputLine);
        FMain->Commands()->Action(u"CmdCalculateExpression")->trigger();
        QCOMPARE(output.size(), 1);
        QCOMPARE(output.first().first().toString(), QStringLiteral("7/2\n\rResult = 3.5"));
    }

    void TheLocalesDecimalSeparatorIsUsed()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(Calculate(QStringLiteral("7/2")), QStringLiteral("7/2\n\rResult = 3,5"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("3,5"));
        QCOMPARE(Calculate(QStringLiteral("1,5*2")), QStringLiteral("1,5*2\n\rResult = 3"));
        // Under the German locale the comma is the decimal separator and a point is refused.
        QCOMPARE(Calculate(QStringLiteral("1.5*2")), QStringLiteral("Line 1: Inadmissiblis numeral ."));
    }

    void AnErrorIsTheMessageAndLeavesTheClipboard()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QCOMPARE(Calculate(QStringLiteral("1/0")), QStringLiteral("Floating point division by zero"));
        QCOMPARE(Calculate(QStringLiteral("-5+3")), QStringLiteral("Line 1: Symbol - not expected "));
        QCOMPARE(Calculate(QStringLiteral("1\n2 +\n)")), QStringLiteral("Line 3: Symbol ) not expected "));
        QCOMPARE(Calculate(QStringLiteral("x := 1"), false), QStringLiteral("Line 1: "));
        // None of the four failing calculations touched the clipboard text set above.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Line 1: "));
    }

    // A RESULT assigned by one calculation once stayed the result of every later one.
    void ACalculationNeverSeesAnEarlierOne()
    {
        // The four calls must run in this order: each after the first checks that nothing set by
        // the call before it remains.
        QCOMPARE(Calculate(QStringLiteral("result := 7")), QStringLiteral("result := 7\n\rResult = 7"));
        QCOMPARE(Calculate(QStringLiteral("2+2")), QStringLiteral("2+2\n\rResult = 4"));
        QCOMPARE(Calculate(QStringLiteral("y := 3")), QStringLiteral("y := 3\n\rResult = 0"));
        // y, assigned by the call before, is unknown here, so the text comes back as a conversion
        // error.
        QCOMPARE(Calculate(QStringLiteral("y")), QStringLiteral("'Y' is not a valid floating point value"));
    }

    void ARunawayProgramStopsAtTheLimitFromTheSettings()
    {
        FMain->AppOptionsForUpdate().CalcStepLimit = 5000;
        QCOMPARE(Calculate(QStringLiteral("x := 0 WHILE 1 = 1 DO x := x + 1")),
                 TdxfExpressionExplorer::StepLimitText(5000));
        // The run ended with the step-limit message for 5000, with x counted up to 5001.
        QCOMPARE(Feature()->Exp().VariableByName(QStringLiteral("x")), 5001.0);
    }

    void EscapeStopsARunawayProgram()
    {
        // With the largest int as the limit, only the Escape key sent below can end the loop
        // within the test.
        FMain->AppOptionsForUpdate().CalcStepLimit = std::numeric_limits<int>::max();
        FMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
        // Delivered while the program runs: the window keeps handling events.
        QTimer::singleShot(400, FMain.get(), [this] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(FMain.get(), &escape);
        });
        QCOMPARE(Calculate(QStringLiteral("x := 0 WHILE 1 = 1 DO x := x + 1")),
                 TdxfExpressionExplorer::CalcCancelledText());
        // x above 0 shows the loop did run before it was cancelled.
        QVERIFY(Feature()->Exp().VariableByName(QStringLiteral("x")) > 0);
    }
};

QUILL_APP_TEST_MAIN(TTestExpressionFeature)
#include "tst_expression_feature.moc"
