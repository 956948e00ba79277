// The expression evaluator behind "Calculate Expression": a small language of floating-point
// arithmetic, comparisons, variables with assignment and the statements IF/THEN/ELSE, WHILE/DO,
// REPEAT/UNTIL, FOR/TO/DO and BEGIN/END.
//
// A source text is translated by a table-driven operator-precedence parser into a postfix program
// of blank-separated tokens with numbered labels and jumps (TranslatedExpression); Execute runs that
// program on a stack of values. Keywords and names ignore letter case; numbers use the decimal
// separator given by DecimalPoint.
//
// It does not: keep variables or values from one run to the next (every Execute starts clean),
// recurse (a program nested 10,000 levels deep costs stack space of the heap, not of the thread),
// run without bounds (a step limit and a callback end a program that never stops), or let NaN or
// an infinity through (arithmetic that leaves the finite numbers is an error). Nothing here shows a
// window; errors are values (Error()), never exceptions.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One named value of a chain.
struct TChainItem
{
    QString FName;
    double FValue = 0;
};

// An ordered list of named values.
class TChain
{
public:
    int Count() const { return int(FItems.size()); }
    QString Name(int index) const { return FItems[size_t(index)].FName; }
    void Clear() { FItems.clear(); }
    void Add(const QString& name, double value = 0) { FItems.push_back({name, value}); }

protected:
    std::vector<TChainItem> FItems;
};

// A stack of strings: Pop and Top give an empty string when it is empty.
class TStringStack : public TChain
{
public:
    void Push(const QString& text) { Add(text); }
    QString Pop();
    QString Top() const { return FItems.empty() ? QString() : FItems.back().FName; }
};

// Named values: names are compared in their normalised form (NormalisedName); setting a name that
// is not there appends it. Pop gives 0 when empty.
class TStackOfFloat : public TChain
{
public:
    void Push(double value) { Add(QString(), value); }
    void Push(const QString& name, double value) { Add(NormalisedName(name), value); }
    double Pop();
    bool IsPresent(const QString& name) const { return IndexOf(name) >= 0; }
    // 0 for a name that is not there.
    double Get(const QString& name) const;
    void Set(const QString& name, double value);
    int IndexOf(const QString& name) const;

    // Drops every character with a code up to 32 and turns a-z into A-Z.
    static QString NormalisedName(QStringView name);
};

// A translation or execution error. The evaluator's own errors read "Line " + line + ": " + text;
// number conversion, arithmetic and stopping errors are their message alone.
struct EInvalidFormula
{
    QString Message;
};

// How long a run may go on. A step is one round of a loop (a jump back in the program).
struct TCalcRunControl
{
    static constexpr qint64 DefaultStepLimit = 10'000'000;
    // 0: no limit.
    qint64 StepLimit = DefaultStepLimit;
    // Called now and then during long translation and execution; returning false stops the run
    // with CalcCancelledText().
    std::function<bool()> KeepGoing;
};

class TdxfExpressionExplorer
{
public:
    TdxfExpressionExplorer();
    ~TdxfExpressionExplorer();

    // Stores the source program (its lines joined with CR LF) and translates it at once. Returns
    // false, with Error() set, when it does not translate; an empty source translates to nothing.
    bool SetExpressions(const QStringList& lines, const TCalcRunControl& control = {});
    const QStringList& Expressions() const { return FExpression; }

    // Runs the translated program from a clean state (no variables, an empty value stack) and
    // sets Value. Returns false, with Error() set, on an error, at the step limit or when
    // control.KeepGoing says stop; Value is then 0.
    bool Execute(const TCalcRunControl& control = {});
    // The result of the last Execute: the value left on top of the stack, or the variable RESULT
    // when the program assigned one.
    double Value() const { return FResult; }
    const QString& TranslatedExpression() const { return FTranslated; }
    const EInvalidFormula& Error() const { return FError; }

    QChar DecimalPoint() const { return FDecimalSeparator; }
    void SetDecimalPoint(QChar separator) { FDecimalSeparator = separator; }

    // Names read as function calls: name(expression). Compared in their normalised form.
    const QStringList& FunctionNameList() const { return FFunctionNameList; }
    void SetFunctionNameList(const QStringList& names) { FFunctionNameList = names; }

    // The variables of the last Execute.
    bool VariableIsPresent(const QString& name) const { return FVariables.IsPresent(name); }
    double VariableByName(const QString& name) const { return FVariables.Get(name); }

    // Lets the host rewrite a word before it is converted to a number (a number of the program,
    // or the name of a variable that was never assigned).
    std::function<void(QString& currentWord)> OnConvertWord;
    // Evaluates a call of a listed function: parameter in, result out.
    std::function<void(const QString& functionName, double& parameter)> OnFunctionPerforming;

    static QString CalcCancelledText();
    static QString StepLimitText(qint64 limit);

    // The executable form of the program (public for the code that builds it).
    struct TInstruction;

private:
    struct TToken;
    class TCompiler;

    // The scanner: the next token of FExp from FAnalysedPos. In program mode a minus is always the
    // binary operator (the translation already turned unary minus into NEGATIVE).
    bool NextToken(TToken& token, bool programMode);
    bool Fail(const QString& text);
    bool FailLine(const QString& text);
    int LineOfPosition(qsizetype position) const;
    bool Translate(const TCalcRunControl& control);
    void ControlFlowHook(const TToken& token);
    bool ConvertNumber(QString text, double& value) const;
    bool Run(const TCompiler& compiled, const TCalcRunControl& control);

    QString FExp;
    qsizetype FAnalysedPos = 1;
    QChar FDecimalSeparator = QLatin1Char('.');
    QStringList FExpression;
    QStringList FFunctionNameList;
    TStringStack FLabels;
    TStringStack FOperations;
    QString FTranslated;
    double FResult = 0;
    TStackOfFloat FVariables;
    EInvalidFormula FError;
    int FLabelCounter = 0;
    QString FPendingComparison;
    // Names of the function calls being read, innermost last: f(g(1)) calls both.
    QStringList FPendingFunctions;
};

// A value as the result shows it: general format, up to 15 significant digits, with the given
// decimal separator ("3.5", "1E15", "1.5E-5").
QString FormatCalcValue(double value, QChar decimalPoint);
