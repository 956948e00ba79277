/*
 * Checks the expression explorer, a small language of assignments, IF, FOR, WHILE, REPEAT and
 * BEGIN END blocks that is translated into a postfix program and then executed. Calculate
 * translates with SetExpressions and then runs with Execute, passing the same run control to both,
 * and turns the evaluator's error into a message when either step fails. The tests cover results,
 * error texts, the postfix form, variables after a run, reuse of one evaluator, step limits and
 * cancelling, host functions and word rewriting, value formatting, and random programs that must
 * never crash.
 */
#include "quill_test.h"
#include "core/texttools/expression_explorer.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

// Each source line becomes one entry, matching the line numbers the error messages report.
QStringList Lines(const QString& source)
{
    return source.split(QLatin1Char('\n'));
}

// Translates and runs a program on a fresh evaluator; the message when it fails.
struct TOutcome
{
    bool Ok = false;
    double Value = 0;
    QString Message;
};

// The value is read only after a successful Execute; on a failure the outcome holds 0 and the
// evaluator's error message.
TOutcome Calculate(TdxfExpressionExplorer& exp, const QString& source, const TCalcRunControl& control = {})
{
    if (!exp.SetExpressions(Lines(source), control) || !exp.Execute(control))
        return {false, 0, exp.Error().Message};
    return {true, exp.Value(), QString()};
}

// A fresh evaluator for each call, so no variable carries over between data rows; the point sets
// which character separates the decimals.
TOutcome Calculate(const QString& source, QChar point = QLatin1Char('.'))
{
    TdxfExpressionExplorer exp;
    exp.SetDecimalPoint(point);
    return Calculate(exp, source);
}

// Nested(2) gives ((1)).
QString Nested(int depth)
{
    return QString(depth, QLatin1Char('(')) + QStringLiteral("1") + QString(depth, QLatin1Char(')'));
}

} // namespace

class TTestExpressionExplorer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ProgramsGiveTheirResult_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QChar>("point");
        QTest::addColumn<double>("expected");
        const QChar dot = QLatin1Char('.');
        QTest::newRow("products before sums") << "1+2*3" << dot << 7.0;
        QTest::newRow("parentheses first") << "(1+2)*3" << dot << 9.0;
        QTest::newRow("division gives fractions") << "7/2" << dot << 3.5;
        QTest::newRow("left associative minus") << "10-4-3" << dot << 3.0;
        QTest::newRow("left associative division") << "64/4/2" << dot << 8.0;
        // A minus right after *, (, := or = reads as a sign; the error rows below show that at the
        // start or after + it does not.
        QTest::newRow("minus after a star is a sign") << "2*-3" << dot << -6.0;
        QTest::newRow("minus after a parenthesis is a sign") << "(-3)" << dot << -3.0;
        QTest::newRow("minus after an assignment is a sign") << "y := 2\nx := -y\nx" << dot << -2.0;
        QTest::newRow("minus after an equals sign is a sign") << "IF 1 = -1 THEN r := 1 ELSE r := 2\nr" << dot << 2.0;
        QTest::newRow("statements on separate lines") << "x := 4\ny := x*2\ny" << dot << 8.0;
        QTest::newRow("a for loop sums") << "s := 0\nFOR i := 1 TO 4 DO s := s + i\ns" << dot << 10.0;
        QTest::newRow("if then else takes then") << "IF 2 > 1 THEN r := 1 ELSE r := 2\nr" << dot << 1.0;
        QTest::newRow("if then else takes else") << "IF 2 < 1 THEN r := 1 ELSE r := 2\nr" << dot << 2.0;
        QTest::newRow("not of a false comparison") << "IF NOT (1 > 2) THEN r := 5\nr" << dot << 5.0;
        QTest::newRow("if without else skips") << "r := 1\nIF 1 > 2 THEN r := 5\nr" << dot << 1.0;
        // (0=1 AND 0=1) OR 1=1 is true; 0=1 AND (0=1 OR 1=1) would be false.
        QTest::newRow("and and or group from the left")
            << "IF (0=1) AND (0=1) OR (1=1) THEN r := 1 ELSE r := 2\nr" << dot << 1.0;
        QTest::newRow("and without parentheses") << "IF 1 > 0 AND 2 > 1 THEN r := 1 ELSE r := 2\nr" << dot << 1.0;
        QTest::newRow("comparisons <=") << "IF 3 <= 3 THEN r := 1 ELSE r := 0\nr" << dot << 1.0;
        QTest::newRow("comparisons >=") << "IF 2 >= 3 THEN r := 1 ELSE r := 0\nr" << dot << 0.0;
        QTest::newRow("comparisons <>") << "IF 3 <> 3 THEN r := 1 ELSE r := 0\nr" << dot << 0.0;
        QTest::newRow("comparisons =") << "IF 3 = 3 THEN r := 1 ELSE r := 0\nr" << dot << 1.0;
        QTest::newRow("keywords ignore case") << "if 1 < 2 then X := 3 Else x := 4\nx" << dot << 3.0;
        QTest::newRow("names ignore case") << "abc := 2\nABC + Abc" << dot << 4.0;
        QTest::newRow("two expression statements") << "1\n2" << dot << 2.0;
        // With two statements, the value of the last one is the result: 1 2 gives 2.
        QTest::newRow("two statements on one line") << "1 2" << dot << 2.0;
        QTest::newRow("comma as decimal separator") << "1,5*2" << QChar(QLatin1Char(',')) << 3.0;
        QTest::newRow("while loop") << "x := 0\nWHILE x < 5 DO x := x + 1\nx" << dot << 5.0;
        QTest::newRow("while loop that never runs") << "x := 9\nWHILE x < 5 DO x := x + 1\nx" << dot << 9.0;
        // The body runs before the test: 10 + 2 = 12, even though 10 already meets x >= 7.
        QTest::newRow("repeat runs at least once") << "x := 10\nREPEAT x := x + 2 UNTIL x >= 7\nx" << dot << 12.0;
        QTest::newRow("repeat until") << "x := 0\nREPEAT x := x + 2 UNTIL x >= 7\nx" << dot << 8.0;
        // Each round adds i and then doubles: (0+1)×2 = 2, (2+2)×2 = 8, (8+3)×2 = 22.
        QTest::newRow("begin end block in a loop")
            << "s := 0\nFOR i := 1 TO 3 DO BEGIN s := s + i s := s * 2 END\ns" << dot << 22.0;
        // The inner loop sums 1 to i: 1 + 3 + 6 = 10.
        QTest::newRow("nested for loops") << "s := 0 FOR i := 1 TO 3 DO FOR j := 1 TO i DO s := s + j s" << dot << 10.0;
        // n becomes 5 in the first round and the next test reads 5, so the body runs 5 times, not
        // 3.
        QTest::newRow("for bound is read at every test")
            << "n := 3 c := 0\nFOR i := 1 TO n DO BEGIN c := c + 1 n := 5 END\nc" << dot << 5.0;
        QTest::newRow("for loop that never runs") << "c := 0\nFOR i := 5 TO 1 DO c := c + 1\nc" << dot << 0.0;
        // Once result is assigned, it is the result, rather than the last statement 2+2.
        QTest::newRow("result variable wins") << "result := 7\n2+2" << dot << 7.0;
        QTest::newRow("a name read at the end is the variable's last value") << "x := 1\nx\nx := 5" << dot << 5.0;
        QTest::newRow("a program ending with an assignment starts from nothing") << "x := 5" << dot << 0.0;
        // The minus takes only 2*3; the 4 on the next line is a separate last statement, so it is
        // the result.
        QTest::newRow("a minus after a product does not reach into the next statement") << "5-2*3\n4" << dot << 4.0;
        // Division comes before the minus: 10 − 4 = 6.
        QTest::newRow("a minus after a quotient") << "x := 10-8/2 x" << dot << 6.0;
        // Ten thousand nesting levels must still translate and run.
        QTest::newRow("ten thousand parentheses") << Nested(10000) << dot << 1.0;
        QTest::newRow("deep if nesting") << QStringLiteral("IF 1=1 THEN ").repeated(3000) + QStringLiteral("r := 3\nr") << dot << 3.0;
        QTest::newRow("deep begin nesting") << QStringLiteral("BEGIN ").repeated(3000) + QStringLiteral("4")
                                                   + QStringLiteral(" END").repeated(3000) << dot << 4.0;
        QTest::newRow("large numbers") << "123456789012345678901234567890 * 1000" << dot << 123456789012345678901234567890.0 * 1000;
        // The second point ends 1.2 and starts .3, so the program has two statements, and the last
        // one, 0.3, is the result.
        QTest::newRow("a second separator starts a new number") << "1.2.3" << dot << 0.3;
        QTest::newRow("blanks and tabs anywhere") << "\t x\t:=\t2 \n\n   x*x  " << dot << 4.0;
    }

    void ProgramsGiveTheirResult()
    {
        QFETCH(QString, source);
        QFETCH(QChar, point);
        QFETCH(double, expected);
        const TOutcome outcome = Calculate(source, point);
        QVERIFY2(outcome.Ok, qPrintable(outcome.Message));
        QCOMPARE(outcome.Value, expected);
    }

    void ProgramsReportTheirErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QChar>("point");
        QTest::addColumn<QString>("message");
        const QChar dot = QLatin1Char('.');
        // Unlike after * or (, a minus at the very start is a syntax error.
        QTest::newRow("minus at the very start") << "-5+3" << dot << "Line 1: Symbol - not expected ";
        QTest::newRow("minus after plus") << "2+-3" << dot << "Line 1: Symbol - not expected ";
        // The second minus is no sign here, so an operand is missing.
        QTest::newRow("two minus signs") << "5--3" << dot << "Line 1: The operand is expected";
        // sin is not in the function list, so it reads as a name followed by an unexpected (.
        QTest::newRow("no function names are listed") << "sin(1)" << dot << "Line 1: Symbol ( not expected ";
        // The scanner reads "1e5" as the number 1 and the name e5: two statements, the second a
        // variable that was never assigned.
        QTest::newRow("no exponent notation") << "1e5" << dot << "'E5' is not a valid floating point value";
        // With a comma separator, a full stop is a character the scanner rejects.
        QTest::newRow("full stop with a comma separator")
            << "1.5*2" << QChar(QLatin1Char(',')) << "Line 1: Inadmissiblis numeral .";
        QTest::newRow("character outside the language") << "2 $ 3" << dot << "Line 1: Inadmissiblis numeral $";
        // An empty program fails with only the line prefix as its message, as NEGATIVE and == do
        // below.
        QTest::newRow("empty program") << "" << dot << "Line 1: ";
        QTest::newRow("variable never assigned") << "x + 1" << dot << "'X' is not a valid floating point value";
        QTest::newRow("division by zero") << "1/0" << dot << "Floating point division by zero";
        QTest::newRow("zero by zero") << "0/0" << dot << "Invalid floating point operation";
        // Multiplying 10 by 10 four hundred times goes past the largest double.
        QTest::newRow("overflow") << "x := 10 FOR i := 1 TO 400 DO x := x * 10 x" << dot << "Floating point overflow";
        // A 1 with 400 zeros is past the range of a double, and the message quotes the whole digit
        // string.
        QTest::newRow("a number too large to hold")
            << QStringLiteral("1") + QString(400, QLatin1Char('0')) << dot
            << QStringLiteral("'1") + QString(400, QLatin1Char('0')) + QStringLiteral("' is not a valid floating point value");
        QTest::newRow("error on the third line") << "x := 1\ny := 2 +\n* 3" << dot << "Line 3: Symbol * not expected ";
        // AND and OR work inside conditions, as the IF rows show, but not as a statement.
        QTest::newRow("a bare and is no statement") << "1 AND 0 OR 1" << dot << "Line 1: Symbol AND not expected ";
        QTest::newRow("while needs a comparison") << "WHILE 1 DO x := x + 1" << dot << "Line 1: \"$\" - Syntactic error ";
        QTest::newRow("unclosed parenthesis") << "(1+2" << dot << "Line 1: \"$\" - Syntactic error ";
        QTest::newRow("missing then") << "IF 1 > 2 r := 1" << dot << "Line 1: \"r\" - Syntactic error ";
        QTest::newRow("the word NEGATIVE") << "NEGATIVE" << dot << "Line 1: ";
        QTest::newRow("unknown operator") << "1 == 1" << dot << "Line 1: ";
        QTest::newRow("ten thousand unclosed parentheses")
            << QString(10000, QLatin1Char('(')) + QStringLiteral("1") << dot << "Line 1: \"$\" - Syntactic error ";
    }

    void ProgramsReportTheirErrors()
    {
        QFETCH(QString, source);
        QFETCH(QChar, point);
        QFETCH(QString, message);
        const TOutcome outcome = Calculate(source, point);
        QVERIFY(!outcome.Ok);
        QCOMPARE(outcome.Message, message);
    }

    void TranslationIsThePostfixProgram_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("program");
        QTest::newRow("arithmetic") << "1+2*3" << "1 2 3 * + ";
        QTest::newRow("unary minus") << "2*-3" << "2 3 NEGATIVE * ";
        // In the expected strings, IF n reads as a jump to DO n when the condition is false, TO n
        // as a jump that is always taken, and DO n as a place marker.
        QTest::newRow("if then") << "IF a > 0 THEN b := 1" << "a 0 > IF 1 b 1 := DO 1 ";
        QTest::newRow("if then else") << "IF a > 0 THEN b := 1 ELSE b := 2"
                                      << "a 0 > IF 1 b 1 := TO 2 DO 1 b 2 := DO 2 ";
        // DO 1 marks the loop start before the test, IF 2 leaves the loop, and TO 1 goes back
        // after the body.
        QTest::newRow("while") << "WHILE x < 3 DO x := x + 1" << "DO 1 x 3 < IF 2 x x 1 + := TO 1 DO 2 ";
        // REPEAT has no TO: IF 1 jumps back to DO 1 while the condition is false.
        QTest::newRow("repeat") << "REPEAT x := x + 1 UNTIL x > 3" << "DO 1 x x 1 + := x 3 > IF 1 ";
        // FOR sets i to 1, subtracts 1 from it, and adds 1 at the top of each round, so the first
        // test sees 1; the bound is read again at each test.
        QTest::newRow("for") << "FOR i := 1 TO 4 DO s := s + i"
                             << "i 1 := i i 1 - := DO 1 i i 1 + := i 4 <= IF 2 s s i + := TO 1 DO 2 ";
        // NOT applies only to the first comparison, and AND and OR follow in source order.
        QTest::newRow("not and or") << "IF NOT (a = 1) AND (b = 2) OR (c = 3) THEN d := 1"
                                    << "a 1 = NOT b 2 = AND c 3 = OR IF 1 d 1 := DO 1 ";
    }

    void TranslationIsThePostfixProgram()
    {
        QFETCH(QString, source);
        QFETCH(QString, program);
        TdxfExpressionExplorer exp;
        exp.SetDecimalPoint(QLatin1Char('.'));
        QVERIFY2(exp.SetExpressions(Lines(source)), qPrintable(exp.Error().Message));
        QCOMPARE(exp.TranslatedExpression(), program);
    }

    // i goes to 1 and then to 0, is raised to 1 through 4 over the rounds, and once more to 5,
    // where 5 <= 4 fails.
    void TheLoopVariableEndsOnePastTheBound()
    {
        TdxfExpressionExplorer exp;
        QVERIFY(Calculate(exp, QStringLiteral("s := 0\nFOR i := 1 TO 4 DO s := s + i\ns")).Ok);
        // Names are found in any case; a name that was never assigned is absent and reads as 0.
        QVERIFY(exp.VariableIsPresent(QStringLiteral("I")));
        QCOMPARE(exp.VariableByName(QStringLiteral("i")), 5.0);
        QCOMPARE(exp.VariableByName(QStringLiteral("S")), 10.0);
        QVERIFY(!exp.VariableIsPresent(QStringLiteral("t")));
        QCOMPARE(exp.VariableByName(QStringLiteral("t")), 0.0);
    }

    // Variables, a RESULT and values left on the stack once leaked from one calculation into the
    // next: result := 7 made a later 2+2 report 7.
    void EveryCalculationStartsClean()
    {
        TdxfExpressionExplorer exp;
        exp.SetDecimalPoint(QLatin1Char('.'));
        QCOMPARE(Calculate(exp, QStringLiteral("result := 7")).Value, 7.0);
        TOutcome next = Calculate(exp, QStringLiteral("2+2"));
        QVERIFY(next.Ok);
        QCOMPARE(next.Value, 4.0);
        QVERIFY(Calculate(exp, QStringLiteral("x := 5")).Ok);
        // After x := 5 in the previous calculation, x is unknown again.
        next = Calculate(exp, QStringLiteral("x"));
        QCOMPARE(next.Message, QStringLiteral("'X' is not a valid floating point value"));
        QVERIFY(Calculate(exp, QStringLiteral("1\n2\n3")).Ok);
        // The values 1, 2 and 3 left by the previous program must not become the result here; this
        // program ends in an assignment, so it gives 0.
        next = Calculate(exp, QStringLiteral("y := 3"));
        QVERIFY(next.Ok);
        QCOMPARE(next.Value, 0.0);
        // The same translation run twice starts clean too.
        QVERIFY(exp.SetExpressions(Lines(QStringLiteral("c := 0 FOR i := 1 TO 3 DO c := c + 1 c"))));
        // Running the same translation a second time must give 3 again, not a count carried over
        // to 6.
        QVERIFY(exp.Execute());
        QVERIFY(exp.Execute());
        QCOMPARE(exp.Value(), 3.0);
    }

    void ARunawayProgramStopsAtTheStepLimit()
    {
        TdxfExpressionExplorer exp;
        TCalcRunControl control;
        control.StepLimit = 1000;
        const TOutcome outcome = Calculate(exp, QStringLiteral("x := 0 WHILE 1 = 1 DO x := x + 1"), control);
        QVERIFY(!outcome.Ok);
        QCOMPARE(outcome.Message, TdxfExpressionExplorer::StepLimitText(1000));
        // The limit counts jumps back; the first round needs none.
        QCOMPARE(exp.VariableByName(QStringLiteral("x")), 1001.0);
        // A REPEAT loop jumps back through its condition.
        QCOMPARE(Calculate(exp, QStringLiteral("x := 0 REPEAT x := x + 1 UNTIL 1 = 0"), control).Message,
                 TdxfExpressionExplorer::StepLimitText(1000));
        // Exactly at the limit is allowed.
        QVERIFY(Calculate(exp, QStringLiteral("c := 0 FOR i := 1 TO 1000 DO c := c + 1 c"), control).Ok);
        // Each of the 1000 rounds ends in one TO jump back, which is exactly the limit.
        QCOMPARE(exp.Value(), 1000.0);
    }

    void ARunawayProgramStopsWhenTheCallerSaysSo()
    {
        TdxfExpressionExplorer exp;
        TCalcRunControl control;
        // A limit of 0 does not stop this run; only KeepGoing stops it, by returning false on its
        // third call.
        control.StepLimit = 0;
        int calls = 0;
        control.KeepGoing = [&calls] { return ++calls < 3; };
        const TOutcome outcome = Calculate(exp, QStringLiteral("x := 0 WHILE 1 = 1 DO x := x + 1"), control);
        QVERIFY(!outcome.Ok);
        QCOMPARE(outcome.Message, TdxfExpressionExplorer::CalcCancelledText());
        QCOMPARE(calls, 3);
        // A cancelled run leaves the value at 0.
        QCOMPARE(exp.Value(), 0.0);
        // A loop that leaves a value behind in every round keeps its memory bounded by the limit.
        control.StepLimit = 100000;
        control.KeepGoing = {};
        QCOMPARE(Calculate(exp, QStringLiteral("x := 0 WHILE 1 = 1 DO x"), control).Message,
                 TdxfExpressionExplorer::StepLimitText(100000));
    }

    void ListedFunctionsAreCalled()
    {
        TdxfExpressionExplorer exp;
        exp.SetDecimalPoint(QLatin1Char('.'));
        // Listed names match in any case and reach the handler in upper case, as SQR and HALF.
        exp.SetFunctionNameList({QStringLiteral("sqr"), QStringLiteral("Half")});
        QStringList called;
        // The handler receives the argument in parameter and writes the function's value back into
        // it.
        exp.OnFunctionPerforming = [&called](const QString& name, double& parameter) {
            called.append(name);
            parameter = name == QLatin1String("SQR") ? parameter * parameter : parameter / 2;
        };
        QCOMPARE(Calculate(exp, QStringLiteral("SQR(3)+1")).Value, 10.0);
        // Each call of a nested pair calls its own function.
        called.clear();
        // half(8) = 4 is called first, then sqr(4) = 16.
        QCOMPARE(Calculate(exp, QStringLiteral("sqr(half(8))")).Value, 16.0);
        QCOMPARE(called, QStringList({QStringLiteral("HALF"), QStringLiteral("SQR")}));
        // A NaN returned by the handler is reported as an invalid floating point operation.
        exp.OnFunctionPerforming = [](const QString&, double& parameter) { parameter = std::nan(""); };
        QCOMPARE(Calculate(exp, QStringLiteral("sqr(1)")).Message, QStringLiteral("Invalid floating point operation"));
    }

    void TheHostMayRewriteWords()
    {
        TdxfExpressionExplorer exp;
        exp.SetDecimalPoint(QLatin1Char('.'));
        // The word reaches the hook in upper case and is read as whatever it is rewritten to, here
        // the number 3.5, so pi * 2 = 7.
        exp.OnConvertWord = [](QString& word) {
            if (word == QLatin1String("PI"))
                word = QStringLiteral("3.5");
        };
        QCOMPARE(Calculate(exp, QStringLiteral("pi * 2")).Value, 7.0);
        // A word the hook leaves alone stays a variable name, here one that was never assigned.
        QCOMPARE(Calculate(exp, QStringLiteral("tau * 2")).Message, QStringLiteral("'TAU' is not a valid floating point value"));
    }

    void ValuesAreFormattedInGeneralFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QChar>("point");
        QTest::addColumn<QString>("text");
        const QChar dot = QLatin1Char('.');
        QTest::newRow("whole number") << 7.0 << dot << "7";
        QTest::newRow("fraction") << 3.5 << dot << "3.5";
        QTest::newRow("comma separator") << 3.5 << QChar(QLatin1Char(',')) << "3,5";
        QTest::newRow("negative") << -6.0 << dot << "-6";
        // Up to 15 digits print in full; 1e15 has 16 and switches to exponent form.
        QTest::newRow("fifteen digits") << 123456789012345.0 << dot << "123456789012345";
        QTest::newRow("sixteen digits go to exponent") << 1e15 << dot << "1E15";
        // 0.1 + 0.2 is slightly above 0.3 in a double; rounding to 15 digits gives 0.3.
        QTest::newRow("rounded to fifteen digits") << 0.1 + 0.2 << dot << "0.3";
        QTest::newRow("small fraction") << 0.0001 << dot << "0.0001";
        // 0.0001 stays plain, while 0.000015 goes to exponent form.
        QTest::newRow("smaller fraction") << 0.000015 << dot << "1.5E-5";
        // Negative zero prints without a sign.
        QTest::newRow("negative zero") << -0.0 << dot << "0";
    }

    void ValuesAreFormattedInGeneralFormat()
    {
        QFETCH(double, value);
        QFETCH(QChar, point);
        QFETCH(QString, text);
        QCOMPARE(FormatCalcValue(value, point), text);
    }

    // Random token sequences: every one translates and runs or fails with a message; none crashes,
    // hangs or gives a value that is not a finite number.
    void RandomProgramsNeverCrash()
    {
        const QStringList vocabulary = {
            QStringLiteral("BEGIN"), QStringLiteral("END"), QStringLiteral("IF"), QStringLiteral("THEN"),
            QStringLiteral("ELSE"), QStringLiteral("FOR"), QStringLiteral("TO"), QStringLiteral("DO"),
            QStringLiteral("WHILE"), QStringLiteral("REPEAT"), QStringLiteral("UNTIL"), QStringLiteral("NOT"),
            QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral(":="), QStringLiteral("<="),
            QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"),
            QStringLiteral("="), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
            QStringLiteral("/"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("x"),
            QStringLiteral("y"), QStringLiteral("i"), QStringLiteral("result"), QStringLiteral("0"),
            QStringLiteral("1"), QStringLiteral("2.5"), QStringLiteral("1e308"), QStringLiteral("."),
            QStringLiteral("f"), QStringLiteral("NEGATIVE"), QStringLiteral("$"), QStringLiteral("\n"),
            QStringLiteral("x := 1"), QStringLiteral("DO 1"), QStringLiteral("TO 1"), QStringLiteral("IF 2"),
            QStringLiteral("\u00e9"), QStringLiteral(","), QStringLiteral(":"), QStringLiteral("=>")};
        // Whole statements and statement heads, so that many programs get as far as running.
        const QStringList fragments = {
            QStringLiteral("x := 1"), QStringLiteral("y := x + 2"), QStringLiteral("x := x * -y"),
            QStringLiteral("x := x / y"), QStringLiteral("IF x > 1 THEN"), QStringLiteral("IF NOT (y = 2) AND x < 3 THEN"),
            QStringLiteral("ELSE"), QStringLiteral("WHILE x < 30 DO"), QStringLiteral("x := x + 1"),
            QStringLiteral("BEGIN"), QStringLiteral("END"), QStringLiteral("REPEAT"), QStringLiteral("UNTIL x > 2"),
            QStringLiteral("FOR i := 1 TO x DO"), QStringLiteral("result := i"), QStringLiteral("f(x)"),
            QStringLiteral("(x - 2) * (y + 1)"), QStringLiteral("1/0"), QStringLiteral("z"), QStringLiteral("x")};
        // A fixed seed makes each run produce the same 4000 programs, so any failure can be
        // repeated.
        QRandomGenerator random(20261215);
        TdxfExpressionExplorer exp;
        exp.SetDecimalPoint(QLatin1Char('.'));
        exp.SetFunctionNameList({QStringLiteral("f")});
        exp.OnFunctionPerforming = [](const QString&, double& parameter) { parameter = parameter * 2; };
        TCalcRunControl control;
        // A limit of 2000 keeps the WHILE fragments that never end from hanging the test.
        control.StepLimit = 2000;
        int translated = 0, ran = 0;
        for (int round = 0; round < 4000; ++round) {
            // Odd rounds join up to 8 fragments after a prefix that assigns x and y; even rounds
            // join up to 40 raw tokens.
            const bool statements = round % 2;
            const int count = 1 + int(random.bounded(statements ? 8 : 40));
            const QStringList& words = statements ? fragments : vocabulary;
            QString source = statements ? QStringLiteral("x := 1 y := 2\n") : QString();
            for (int k = 0; k < count; ++k) {
                source += words.at(int(random.bounded(words.size())));
                // One token in four runs straight into the next, so tokens such as x and 1 can
                // fuse into one.
                if (random.bounded(4) != 0)
                    source += QLatin1Char(' ');
            }
            if (!exp.SetExpressions(Lines(source), control)) {
                // A translation failure must carry a line prefix, while a run failure needs only
                // some message.
                QVERIFY2(exp.Error().Message.startsWith(QLatin1String("Line ")), qPrintable(source));
                continue;
            }
            ++translated;
            if (exp.Execute(control)) {
                ++ran;
                QVERIFY2(std::isfinite(exp.Value()), qPrintable(source));
            } else {
                QVERIFY2(!exp.Error().Message.isEmpty(), qPrintable(source));
            }
        }
        // The generator must reach the execution stage often enough to test it.
        QVERIFY(translated > 100);
        QVERIFY(ran > 50);
    }
};

QUILL_CORE_TEST_MAIN(TTestExpressionExplorer)
#include "tst_expression_explorer.moc"
