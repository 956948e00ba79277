/*
 * Compiles and runs a small statement language of assignments, IF, WHILE, REPEAT and FOR over
 * arithmetic, comparisons and named functions. Translate scans the joined lines with NextToken and
 * parses them by operator precedence: the relation between the stack top and the next symbol
 * chooses shift or reduce. Each reduced handle is looked up by its right side, and operand texts,
 * operation codes and ControlFlowHook's labels go into FTranslated as postfix code. Execute
 * rescans that text in program mode, compiles it into instructions with labels turned into
 * indexes, and fuses common sequences. Run then interprets the program on a stack whose entries
 * may name variables. Both stages poll KeepGoing and leave errors in FError.Message.
 */
#include "core/texttools/expression_explorer.h"

#include <QHash>
#include <QLocale>

#include <array>
#include <cmath>
#include <cstdint>

// ---- the containers -----------------------------------------------------------------------------

QString TStringStack::Pop()
{
    // An empty stack pops as an empty string rather than failing.
    if (FItems.empty())
        return QString();
    QString top = std::move(FItems.back().FName);
    FItems.pop_back();
    return top;
}

double TStackOfFloat::Pop()
{
    // An empty stack pops as 0.
    if (FItems.empty())
        return 0;
    const double top = FItems.back().FValue;
    FItems.pop_back();
    return top;
}

// Drops every character up to code 32 and upper-cases ASCII a-z only, so "my var" and "MYVAR" both
// give the key "MYVAR".
QString TStackOfFloat::NormalisedName(QStringView name)
{
    QString result;
    result.reserve(name.size());
    for (QChar c : name) {
        if (c.unicode() <= 32)
            continue;
        result.append(c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c);
    }
    return result;
}

// A linear search from the bottom that returns the first match. Entries with an empty stored name
// never match, and stored names are compared as they were stored.
int TStackOfFloat::IndexOf(const QString& name) const
{
    const QString key = NormalisedName(name);
    for (size_t i = 0; i < FItems.size(); ++i)
        if (!FItems[i].FName.isEmpty() && FItems[i].FName == key)
            return int(i);
    return -1;
}

double TStackOfFloat::Get(const QString& name) const
{
    const int index = IndexOf(name);
    return index < 0 ? 0 : FItems[size_t(index)].FValue;
}

// A name not yet present is pushed as a new entry; otherwise the first match is overwritten.
void TStackOfFloat::Set(const QString& name, double value)
{
    const int index = IndexOf(name);
    if (index < 0)
        Push(name, value);
    else
        FItems[size_t(index)].FValue = value;
}

// ---- the grammar ----------------------------------------------------------------------------------

namespace {

// Rows and columns of the relation table follow the order of SymbolNames, so a symbol's position
// there is its index everywhere.
constexpr int SymbolCount = 46;

const std::array<const char*, SymbolCount> SymbolNames = {
    "$", "PROGRAM", "OPERATORS", "OPERATOR", "OPERATOR1", "BEGIN", "END", "IF", "THEN", "ELSE",
    "FOR", "TO", "DO", "WHILE", "REPEAT", "UNTIL", ":=", "NOT", "AND", "OR",
    "<=", ">=", "<>", "<", ">", "=", "+", "-", "*", "/",
    "CONDITION", "CONDITION1", "CONDITION2", "G", "E", "A", "B", "C", "D", "F",
    "I", "N", "(", ")", "FUNCTION", "FUNCTION_NAME"};

// R(top, next): L the top yields (shift), E equal (shift), G the top takes precedence (reduce),
// "." no relation. Columns are the symbols in the order above, in groups of ten for reading.
const std::array<const char*, SymbolCount> RelationRows = {
    "GELLLL.L.. L..LL..... .......... ...LLLLLLL LLL.LL", // $
    "E.....E... .....E.... .......... .......... ......", // PROGRAM
    "G..E..GL.. L..LLG.... .......... ...LLLLLLL LLL.LL", // OPERATORS
    "G....GGG.E G..GGG.... .......... ...GGGGGGG GGG.GG", // OPERATOR
    "G....GGG.G G..GGG.... .......... ...GGGGGGG GGG.GG", // OPERATOR1
    ".ELLLL.L.. L..LL..... .......... ...LLLLLLL LLL.LL", // BEGIN
    "G..EG.GG.G ...GGG.... .......... ...GGGGGGG GGG.GG", // END
    ".......... .......L.. .......... ELLLLLLLLL LLL...", // IF
    "...ELL.L.. L..LL..... .......... ...LLLLLLL LLL.LL", // THEN
    "...ELL.L.. L..LL..... .......... ...LLLLLLL LLL.LL", // ELSE
    ".......... .......... .......... .......... E.....", // FOR
    ".......... .......... .......... ...ELLLLLL LLL...", // TO
    "...ELL.L.. L..LL..... .......... ...LLLLLLL LLL.LL", // DO
    ".......... .......L.. .......... ELLLLLLLLL LLL...", // WHILE
    ".ELLLL.L.. L..LL..... .......... ...LLLLLLL LLL...", // REPEAT
    ".......... .......L.. .......... ELLLLLLLLL LLL.LL", // UNTIL
    ".......... .......... .......... ...ELLLLLL LLL.LL", // :=
    ".......... .......L.. .......... ..ELLLLLLL LLL.LL", // NOT
    ".......... .......L.. .......... ..ELLLLLLL LLL.LL", // AND
    ".......... .......L.. .......... ..ELLLLLLL LLL.LL", // OR
    ".......... .......... .......... ....ELLLLL LLL.LL", // <=
    ".......... .......... .......... ....ELLLLL LLL.LL", // >=
    ".......... .......... .......... ....ELLLLL LLL.LL", // <>
    ".......... .......... .......... ....ELLLLL LLL.LL", // <
    ".......... .......... .......... ....ELLLLL LLL.LL", // >
    ".......... .......... .......... ....ELLLLL LLL.LL", // =
    ".......... .......... .......... ......ELLL LLL.LL", // +
    ".......... .......... .......... ......ELLL LLL.LL", // -
    ".......... .......... .......... ........EL LLL.LL", // *
    ".......... .......... .......... ........EL LLL.LL", // /
    "G....G..E. G.EGG..... .......... ...GGGGGGG GGG.GG", // CONDITION
    "G....G..G. G.GGG...EE .......... ...GGGGGGG GGGEGG", // CONDITION1
    "G....G..G. G.GGG...GG .......... ...GGGGGGG GGGGGG", // CONDITION2
    "G....GGGGG GEEGGG..GG GGGGGG.... ...GGGGGGG GGGEGG", // G
    "G....GGGGG GGGGGG..GG EEEEEE.... ...GGGGGGG GGGGGG", // E
    "G....GGGGG GGGGGG..GG GGGGGGEE.. ...GGGGGGG GGGGGG", // A
    "G....GGGGG GGGGGG..GG GGGGGGGG.. ...GGGGGGG GGGGGG", // B
    "G....GGGGG GGGGGG..GG GGGGGGGGEE ...GGGGGGG GGGGGG", // C
    "G....GGGGG GGGGGG..GG GGGGGGGGGG ...GGGGGGG GGGGGG", // D
    "G....GGGGG GGGGGG..GG GGGGGGGGGG ...GGGGGGG GGGGGG", // F
    "G....GGGGG GGGGGGE.GG GGGGGGGGGG ...GGGGGGG GG.GGG", // I
    "G....GGGGG GGGGGG..GG GGGGGGGGGG ...GGGGGGG GGGGGG", // N
    ".......... .......L.. .......... .ELELLLLLL LLL.LL", // (
    "G....GGGGG GGGGGG..GG GGGGGGGGGG ...GGGGGGG GGGGGG", // )
    "G....GGGGG GGGGGG..GG GGGGGGGGGG ...GGGGGGG GGGGGG", // FUNCTION
    ".....GGGGG GGGGGG..GG GGGGGGGGGG ...GGGGGGG GGEGGG", // FUNCTION_NAME
};

// Productions in table order, as stored: left side, "::=", right side.
const std::array<const char*, 40> ProductionTexts = {
    "F::=N", "F::=I", "F::=FUNCTION", "F::=(G)", "D::=F", "C::=D", "C::=C/D", "C::=C*D", "B::=C", "A::=B",
    "A::=A-B", "A::=A+B", "E::=A", "G::=E", "FUNCTION::=FUNCTION_NAME(G)", "CONDITION2::=(CONDITION1)",
    "CONDITION2::=E<>E", "CONDITION2::=E>=E", "CONDITION2::=E<=E", "CONDITION2::=E=E", "CONDITION2::=E>E",
    "CONDITION2::=E<E", "CONDITION1::=CONDITION2", "CONDITION1::=CONDITION1 OR CONDITION2",
    "CONDITION1::=CONDITION1 AND CONDITION2", "CONDITION2::=NOT CONDITION2", "CONDITION::=CONDITION1",
    "OPERATOR1::=REPEAT PROGRAM UNTIL CONDITION", "OPERATOR1::=WHILE CONDITION DO OPERATOR",
    "OPERATOR1::=FOR I:=G TO G DO OPERATOR", "OPERATOR1::=IF CONDITION THEN OPERATOR ELSE OPERATOR",
    "OPERATOR1::=IF CONDITION THEN OPERATOR", "OPERATOR::=OPERATOR1", "OPERATOR::=BEGIN PROGRAM END",
    "OPERATOR::=I:=G", "OPERATOR::=G", "OPERATORS::=OPERATOR", "OPERATORS::=OPERATORS OPERATOR",
    "PROGRAM::=OPERATORS", "OK::=$PROGRAM$"};

// The operation codes, in the order a reduced right side is searched for them.
const std::array<const char*, 14> OperationCodes = {":=", "NOT", "AND", "OR", "<=", ">=", "<>",
                                                     "<", ">", "=", "+", "-", "*", "/"};

const std::array<const char*, 14> Keywords = {"BEGIN", "END", "IF", "THEN", "ELSE", "FOR", "TO",
                                              "DO", "WHILE", "REPEAT", "UNTIL", "NOT", "AND", "OR"};

struct TProduction
{
    // The symbol that the right side reduces to.
    QString Left;
    QString Code; // empty: emits nothing
};

// The grammar as the parser looks it up, built once.
struct TGrammar
{
    // Maps a symbol name to its row and column in Relation.
    QHash<QString, int> SymbolIndex;
    // Holds one of 'L', 'E', 'G' or '.' for each pair of stack top and next symbol, as parsed from
    // RelationRows.
    std::array<std::array<char, SymbolCount>, SymbolCount> Relation{};
    // Normalised right side -> the first production with it.
    QHash<QString, TProduction> ByRightSide;
    // Each keyword maps to itself, so a normalised identifier found here becomes a token whose
    // kind and text are the keyword.
    QHash<QString, QString> KeywordByName;

    TGrammar()
    {
        for (int i = 0; i < SymbolCount; ++i)
            SymbolIndex.insert(QString::fromLatin1(SymbolNames[size_t(i)]), i);
        for (int row = 0; row < SymbolCount; ++row) {
            int column = 0;
            // Spaces in a row are only for reading and are skipped; the assert checks that each
            // row still yields SymbolCount relations.
            for (const char* c = RelationRows[size_t(row)]; *c; ++c)
                if (*c != ' ')
                    Relation[size_t(row)][size_t(column++)] = *c;
            Q_ASSERT(column == SymbolCount);
        }
        for (const char* text : ProductionTexts) {
            const QString production = QString::fromLatin1(text);
            const qsizetype split = production.indexOf(QStringLiteral("::="));
            // The key drops spaces and is upper-cased because Translate builds a handle by gluing
            // stack symbols together without separators, as in "CONDITION1ORCONDITION2".
            const QString right = TStackOfFloat::NormalisedName(QStringView(production).mid(split + 3));
            TProduction p{production.left(split), QString()};
            // Right sides holding a statement get no code, even the FOR production with its ":=";
            // those constructs are written by ControlFlowHook and the labels. Every other right
            // side takes the first OperationCodes entry it contains, which is why "<=" is listed
            // before "<": "E<=E" gets "<=".
            if (!right.contains(QStringLiteral("OPERATOR"))) {
                for (const char* code : OperationCodes)
                    if (right.contains(QLatin1String(code))) {
                        p.Code = QString::fromLatin1(code);
                        break;
                    }
            }
            // When a right side repeats, the first production in table order is kept.
            if (!ByRightSide.contains(right))
                ByRightSide.insert(right, p);
        }
        for (const char* keyword : Keywords)
            KeywordByName.insert(QString::fromLatin1(keyword), QString::fromLatin1(keyword));
    }

    // Returns -1 for a name outside SymbolNames.
    int Index(const QString& symbol) const { return SymbolIndex.value(symbol, -1); }
};

// Built on first use and shared by every explorer.
const TGrammar& Grammar()
{
    static const TGrammar grammar;
    return grammar;
}

// Only ASCII letters and underscore count here; any other letter is not accepted as an identifier
// start by NextToken.
bool IsLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

// ':' is listed so that ":=" can start here; '-' is handled separately by NextToken.
bool IsOperatorChar(QChar c)
{
    switch (c.unicode()) {
    case '(': case ')': case '*': case '+': case '-': case '/': case ':': case '<': case '=': case '>':
        return true;
    default:
        return false;
    }
}

// These token kinds are grammar symbols, except NEGATIVE, which only the translated program uses
// to mark a negated operand.
const QString KindEnd = QStringLiteral("$");
const QString KindNumber = QStringLiteral("N");
const QString KindIdent = QStringLiteral("I");
const QString KindNegative = QStringLiteral("NEGATIVE");
const QString KindFunction = QStringLiteral("FUNCTION_NAME");

// How many tokens or instructions between two calls of KeepGoing.
constexpr int PollEvery = 4096;
// Instructions run between two calls of KeepGoing during execution, counted at jumps back.
constexpr qint64 PollWork = qint64(1) << 20;
// Values an execution may leave on its stack (16 bytes each).
constexpr size_t MaxStackDepth = size_t(1) << 24;

} // namespace

// ---- the scanner ------------------------------------------------------------------------------------

struct TdxfExpressionExplorer::TToken
{
    // The grammar symbol the token is parsed as; for keywords and operators it equals Text.
    QString Kind;
    // The source characters. An operand negated after "(", "*", "/" or "=" carries " NEGATIVE"
    // appended.
    QString Text;
};

// The current locale's decimal point serves as the separator in numbers and names; an empty one
// keeps the default.
TdxfExpressionExplorer::TdxfExpressionExplorer()
{
    const QString point = QLocale().decimalPoint();
    if (!point.isEmpty())
        FDecimalSeparator = point.at(0);
}

TdxfExpressionExplorer::~TdxfExpressionExplorer() = default;

QString TdxfExpressionExplorer::CalcCancelledText()
{
    return QStringLiteral("Stopped by Escape");
}

QString TdxfExpressionExplorer::StepLimitText(qint64 limit)
{
    return QStringLiteral("Stopped after %1 loop rounds (CalcStepLimit)").arg(limit);
}

int TdxfExpressionExplorer::LineOfPosition(qsizetype position) const
{
    const qsizetype end = std::min(std::max<qsizetype>(position - 1, 0), FExp.size());
    return int(QStringView(FExp).left(end).count(QLatin1Char('\n'))) + 1;
}

// Always returns false, so callers can return Fail(...) directly.
bool TdxfExpressionExplorer::Fail(const QString& text)
{
    FError.Message = text;
    return false;
}

bool TdxfExpressionExplorer::FailLine(const QString& text)
{
    return Fail(QStringLiteral("Line %1: %2").arg(LineOfPosition(FAnalysedPos)).arg(text));
}

// Reads one token from FExp at the 1-based FAnalysedPos and moves FAnalysedPos past it. It fails
// only for a character that no rule accepts, or for a character right after a '-'. programMode is
// set when FExp holds translated code.
bool TdxfExpressionExplorer::NextToken(TToken& token, bool programMode)
{
    const qsizetype length = FExp.size();
    qsizetype i = FAnalysedPos - 1;
    while (i < length && FExp.at(i).unicode() <= 32)
        ++i;
    // At the end the "$" token comes back on every further call, with the position parked one past
    // the end.
    if (i >= length) {
        FAnalysedPos = length + 1;
        token.Kind = token.Text = KindEnd;
        return true;
    }
    const QChar separator = FDecimalSeparator;
    // The decimal separator counts as a digit, so ".5" starts a number just as "0.5" does.
    const auto isDigit = [separator](QChar c) {
        return (c.unicode() >= '0' && c.unicode() <= '9') || c == separator;
    };
    const QChar c = FExp.at(i);
    const qsizetype start = i;
    if (isDigit(c)) {
        bool seenSeparator = false;
        // A second separator ends the number: "1.2.3" reads as "1.2", and the next call reads
        // ".3".
        while (i < length && isDigit(FExp.at(i))) {
            if (FExp.at(i) == separator) {
                if (seenSeparator)
                    break;
                seenSeparator = true;
            }
            ++i;
        }
        FAnalysedPos = i + 1;
        token.Kind = KindNumber;
        token.Text = FExp.mid(start, i - start);
        return true;
    }
    if (IsLetter(c)) {
        bool seenPoint = false;
        while (i < length) {
            const QChar w = FExp.at(i);
            // An identifier runs on over letters, digits, the decimal separator and '.'; only when
            // the separator is '.' does a second point end it.
            if (!IsLetter(w) && !isDigit(w) && w != QLatin1Char('.'))
                break;
            if (w == QLatin1Char('.') && separator == QLatin1Char('.')) {
                if (seenPoint)
                    break;
                seenPoint = true;
            }
            ++i;
        }
        FAnalysedPos = i + 1;
        token.Text = FExp.mid(start, i - start);
        // "NEGATIVE" is matched before normalisation and case-sensitively; Execute turns it into a
        // negation.
        if (token.Text == KindNegative) {
            token.Kind = KindNegative;
            return true;
        }
        // Function names are compared after normalisation and before keywords, so a function named
        // like a keyword is read as a function.
        const QString normal = TStackOfFloat::NormalisedName(token.Text);
        for (const QString& function : FFunctionNameList)
            if (TStackOfFloat::NormalisedName(function) == normal) {
                token.Kind = KindFunction;
                return true;
            }
        const auto keyword = Grammar().KeywordByName.constFind(normal);
        if (keyword != Grammar().KeywordByName.cend())
            token.Kind = token.Text = *keyword;
        else
            token.Kind = KindIdent;
        return true;
    }
    FAnalysedPos = i + 1;
    // Only the character directly before is checked, so "--" and "-*" fail here, but a space in
    // between skips this test.
    if (i > 0 && FExp.at(i - 1) == QLatin1Char('-') && c != QLatin1Char('('))
        return FailLine(QStringLiteral("The operand is expected"));
    // The token runs on over any '=' or '>' after it, giving "<=", ">=", "<>" and ":=". A run such
    // as "=>" gets a kind outside the grammar, and Translate stops at it.
    if (c != QLatin1Char('-') && IsOperatorChar(c)) {
        ++i;
        while (i < length && (FExp.at(i) == QLatin1Char('=') || FExp.at(i) == QLatin1Char('>')))
            ++i;
        FAnalysedPos = i + 1;
        token.Kind = token.Text = FExp.mid(start, i - start);
        return true;
    }
    // A surrogate pair is shown whole in the message.
    if (c != QLatin1Char('-')) {
        QString shown(c);
        if (c.isHighSurrogate() && i + 1 < length && FExp.at(i + 1).isLowSurrogate())
            shown.append(FExp.at(i + 1));
        return FailLine(QStringLiteral("Inadmissiblis numeral ") + shown);
    }
    // The next scan starts here if the minus stays a binary operator.
    const qsizetype afterMinus = i + 2; // 1-based position just after the minus
    FAnalysedPos = afterMinus;
    token.Kind = token.Text = QStringLiteral("-");
    // In the translated program every minus left is the binary operator: a minus after "*" or "/"
    // there is the subtraction of a product, never the sign of the next statement's first operand.
    if (programMode)
        return true;
    // Outside program mode a minus is unary when the previous non-blank character is '(', '*', '/'
    // or '=', and ":=" ends in '=' as well. The operand after it is read ahead: a number or
    // identifier comes back with " NEGATIVE" appended, so "x := -3" gives the token "3 NEGATIVE"
    // of kind N. Anything else rewinds to after the minus, which is then returned as binary. A
    // minus at the start or after '+' is always binary.
    qsizetype j = i - 1;
    while (j >= 0 && FExp.at(j).unicode() <= 32)
        --j;
    const char16_t before = j >= 0 ? FExp.at(j).unicode() : 0;
    if (before == '(' || before == '*' || before == '/' || before == '=') {
        TToken next;
        // An error in the look-ahead ends this call too.
        if (!NextToken(next, false))
            return false;
        if (next.Kind == KindNumber || next.Kind == KindIdent) {
            token.Kind = next.Kind;
            token.Text = next.Text + QStringLiteral(" NEGATIVE");
            return true;
        }
        FAnalysedPos = afterMinus;
    }
    return true;
}

// ---- the translation ----------------------------------------------------------------------------------

bool TdxfExpressionExplorer::SetExpressions(const QStringList& lines, const TCalcRunControl& control)
{
    // Keeps the lines and translates them at once; the result is Translate's.
    FExpression = lines;
    return Translate(control);
}

// Called with each token just before it is shifted. FLabels holds, for each open statement, a "$"
// marker and the labels it still owes; Translate writes these out, down to the marker, when an
// OPERATOR1 is reduced. "DO n" marks a place, "TO n" jumps there, and "IF n" jumps there when the
// value on the stack rounds to zero. newLabel makes a verb with a fresh n, and mid(2) keeps " n"
// so the same number can take another verb.
void TdxfExpressionExplorer::ControlFlowHook(const TToken& token)
{
    const auto emit = [this](const QString& piece) {
        if (!piece.isEmpty())
            FTranslated += piece + QLatin1Char(' ');
    };
    const auto newLabel = [this](const char* code) {
        return QString::fromLatin1(code) + QLatin1Char(' ') + QString::number(++FLabelCounter);
    };
    const QString& k = token.Kind;
    const QString marker = QStringLiteral("$");
    // "IF c THEN s" becomes "c IF 1 s DO 1": a false condition jumps past the statement.
    if (k == QLatin1String("THEN")) {
        FLabels.Push(marker);
        const QString label = newLabel("DO");
        FLabels.Push(label);
        emit(QStringLiteral("IF") + label.mid(2));
    } else if (k == QLatin1String("ELSE")) {
        const QString x = FLabels.Pop();
        const QString label = newLabel("DO");
        FLabels.Push(label);
        emit(QStringLiteral("TO") + label.mid(2));
        emit(x);
    } else if (k == QLatin1String("REPEAT")) {
        FLabels.Push(marker);
        const QString label = newLabel("IF");
        FLabels.Push(label);
        emit(QStringLiteral("DO") + label.mid(2));
    } else if (k == QLatin1String("WHILE")) {
        FLabels.Push(marker);
        FPendingComparison.clear();
        const QString label = newLabel("TO");
        FLabels.Push(label);
        emit(QStringLiteral("DO") + label.mid(2));
    } else if (k == QLatin1String("DO")) {
        emit(FPendingComparison);
        const QString x = FLabels.Pop();
        const QString label = newLabel("DO");
        FLabels.Push(label);
        FLabels.Push(x);
        emit(QStringLiteral("IF") + label.mid(2));
    } else if (k == QLatin1String("FOR")) {
        FPendingComparison = QStringLiteral("<=");
        FLabels.Push(marker);
        const qsizetype position = FAnalysedPos;
        TToken variable;
        const QString error = FError.Message;
        // Only a look: an error here is found again when the token is read.
        FLabels.Push(NextToken(variable, false) ? variable.Text : QString());
        FError.Message = error;
        FAnalysedPos = position;
    } else if (k == QLatin1String("TO")) {
        const QString v = FLabels.Pop();
        for (const QString& piece : {QStringLiteral(":="), v, v, QStringLiteral("1"), QStringLiteral("-"), QStringLiteral(":=")})
            emit(piece);
        const QString label = newLabel("TO");
        FLabels.Push(label);
        emit(QStringLiteral("DO") + label.mid(2));
        for (const QString& piece : {v, v, QStringLiteral("1"), QStringLiteral("+"), QStringLiteral(":="), v})
            emit(piece);
    }
}

// Resets state, joins the lines with CR LF and parses them by operator precedence. FOperations
// holds "$" at the bottom, then for each shifted symbol the relation letter it came in with,
// followed by the symbol itself. Returns true once "$PROGRAM$" reduces to OK. Otherwise it returns
// false, with FError.Message set and FTranslated emptied.
bool TdxfExpressionExplorer::Translate(const TCalcRunControl& control)
{
    const TGrammar& grammar = Grammar();
    FOperations.Clear();
    FLabels.Clear();
    FTranslated.clear();
    FPendingComparison.clear();
    FPendingFunctions.clear();
    FError = {};
    FExp = FExpression.join(QStringLiteral("\r\n"));
    FAnalysedPos = 1;
    // Empty input translates to an empty program with no error; Execute then reports it.
    if (FExp.isEmpty())
        return true;
    FOperations.Push(KindEnd);
    FLabelCounter = 0;
    const auto fail = [this](const QString& text) {
        FTranslated.clear();
        return FailLine(text);
    };
    int poll = 0;
    TToken token;
    for (;;) {
        // Every PollEvery tokens the caller may stop the translation.
        if (++poll == PollEvery) {
            poll = 0;
            if (control.KeepGoing && !control.KeepGoing()) {
                FTranslated.clear();
                return Fail(CalcCancelledText());
            }
        }
        if (!NextToken(token, false)) {
            FTranslated.clear();
            return false;
        }
        // Function names queue up until their call is reduced.
        if (token.Kind == KindFunction)
            FPendingFunctions.append(token.Text);
        for (;;) {
            const int top = grammar.Index(FOperations.Top());
            const int next = grammar.Index(token.Kind);
            // A kind outside SymbolNames stops translation with just the line prefix as its
            // message.
            if (top < 0 || next < 0)
                return fail(QString());
            const char relation = grammar.Relation[size_t(top)][size_t(next)];
            if (relation == '.')
                return fail(QStringLiteral("Symbol ") + token.Kind + QStringLiteral(" not expected "));
            // The relation letter is pushed below the symbol, so a later reduction can tell where
            // its handle begins.
            if (relation == 'L' || relation == 'E') {
                ControlFlowHook(token);
                FOperations.Push(QString(QLatin1Char(relation)));
                FOperations.Push(token.Kind);
                // Operands are written as they are shifted and operation codes as they are
                // reduced, so the output is postfix: "2+3" gives "2 3 +".
                if (token.Kind == KindNumber || token.Kind == KindIdent)
                    FTranslated += token.Text + QLatin1Char(' ');
                break;
            }
            // Reduce: the handle runs down the stack as long as its symbols are equal in precedence.
            QString handle = FOperations.Pop();
            // Each "E" below a symbol means that symbol belongs to the same handle; the first
            // other letter is put back and marks the handle's start.
            for (;;) {
                const QString under = FOperations.Pop();
                if (under != QLatin1String("E")) {
                    FOperations.Push(under);
                    break;
                }
                handle.prepend(FOperations.Pop());
            }
            const auto production = grammar.ByRightSide.constFind(handle);
            if (production == grammar.ByRightSide.cend())
                return fail(QLatin1Char('"') + token.Text + QStringLiteral("\" - Syntactic error "));
            // Drops the letter that the handle's first symbol came in with.
            FOperations.Pop();
            const int newTop = grammar.Index(FOperations.Top());
            const int left = grammar.Index(production->Left);
            // The left side goes in with its relation to the new top. An unknown pair leaves an
            // empty letter, which, not being "E", ends any later handle there.
            FOperations.Push(newTop >= 0 && left >= 0 ? QString(QLatin1Char(grammar.Relation[size_t(newTop)][size_t(left)]))
                                                      : QString());
            FOperations.Push(production->Left);
            if (!production->Code.isEmpty())
                FTranslated += production->Code + QLatin1Char(' ');
            // The innermost call reduces first and takes the last queued name, so "f(g(x))", with
            // both names listed as functions, writes "x G F".
            if (production->Left == QLatin1String("FUNCTION") && !FPendingFunctions.isEmpty())
                FTranslated += TStackOfFloat::NormalisedName(FPendingFunctions.takeLast()) + QLatin1Char(' ');
            // A finished control statement writes the labels it still owes, down to its "$"
            // marker.
            if (production->Left == QLatin1String("OPERATOR1")) {
                while (FLabels.Count() > 0) {
                    const QString label = FLabels.Pop();
                    if (label == KindEnd)
                        break;
                    FTranslated += label + QLatin1Char(' ');
                }
            }
            if (production->Left == QLatin1String("OK"))
                return true;
        }
    }
}

// ---- the program -----------------------------------------------------------------------------------------

namespace {

// opPushConst carries its number in Left.Value. opPushVar, the assignments, the jumps, opCall and
// opFail use Target as a slot, destination, function index or message index.
enum TOpCode : std::uint8_t {
    opPushConst, opPushVar, opNegate, opNot, opBinary, opAssign, opIfZero, opJump, opCall, opFail,
    // Fused forms of the common sequences; each behaves exactly as the sequence it stands for.
    opAssignOperand, // t a :=
    opAssignBinary,  // t a b op :=
    opIfBinary,      // a b op IF n
    opEnd
};

enum TBinary : std::uint8_t { biAdd, biSub, biMul, biDiv, biAnd, biOr, biLt, biLe, biGt, biGe, biEq, biNe };

// Where an operand comes from: the stack, a constant or a variable.
enum TOperandKind : std::uint8_t { okStack, okConst, okVar };

// okStack pops the value at run time, okConst uses Value, and okVar reads the variable in Slot.
struct TOperand
{
    TOperandKind Kind = okStack;
    int Slot = -1;
    double Value = 0;
};

} // namespace

struct TdxfExpressionExplorer::TInstruction
{
    TOpCode Op = opEnd;
    TBinary Binary = biAdd;
    int Target = -1; // jump target, assignment target, function or message index
    TOperand Left, Right;
};

namespace {

// A jump to its own instruction counts as backward, so it also counts as a loop round.
bool IsBackward(int target, int from) { return target <= from; }

// An unresolved label keeps Target -1; such jumps are left out of fusing and retargeting, and they
// fail when taken.
bool IsJump(const TdxfExpressionExplorer::TInstruction& in)
{
    return (in.Op == opJump || in.Op == opIfZero || in.Op == opIfBinary) && in.Target >= 0;
}

// Per instruction (and one past the end): whether a jump lands there.
std::vector<char> JumpTargets(const std::vector<TdxfExpressionExplorer::TInstruction>& program)
{
    // One slot more than the program, for an index equal to its size.
    std::vector<char> targets(program.size() + 1, 0);
    for (const auto& in : program)
        if (IsJump(in))
            targets[size_t(in.Target)] = 1;
    return targets;
}

// Whether a jump lands inside the sequence of count instructions at from (its start excluded).
bool JumpInside(const std::vector<char>& targets, size_t from, size_t count)
{
    // The first instruction may be a target, because the fused instruction takes over its index.
    for (size_t k = from + 1; k < from + count; ++k)
        if (targets[k])
            return true;
    return false;
}

// Jumps of a fused program: from old indexes to new ones.
void Retarget(std::vector<TdxfExpressionExplorer::TInstruction>& program, const std::vector<int>& newIndex)
{
    // newIndex maps every old index, swallowed ones included, to the instruction that now holds
    // it.
    for (auto& in : program)
        if (IsJump(in))
            in.Target = newIndex[size_t(in.Target)];
}

// Replaces the common sequences of the program by fused instructions. A sequence is fused only
// when no jump lands inside it.
void Fuse(std::vector<TdxfExpressionExplorer::TInstruction>& program)
{
    using TInstruction = TdxfExpressionExplorer::TInstruction;
    // Runs two passes, each followed by retargeting; the second pass relies on the operands folded
    // by the first.
    const size_t n = program.size();
    const std::vector<char> isTarget = JumpTargets(program);
    const auto operandOf = [](const TInstruction& in, TOperand& operand) {
        if (in.Op == opPushConst) {
            operand = {okConst, -1, in.Left.Value};
            return true;
        }
        if (in.Op == opPushVar) {
            operand = {okVar, in.Target, 0};
            return true;
        }
        return false;
    };
    const auto inside = [&isTarget](size_t from, size_t count) { return JumpInside(isTarget, from, count); };
    // First pass: operands into binary operations.
    std::vector<TInstruction> out;
    std::vector<int> newIndex(n + 1, 0);
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        newIndex[i] = int(out.size());
        TOperand a, b;
        // "a b op" becomes op with both operands, and the indexes of all three map to it: push x,
        // push 1, "+" become one "+" reading x and 1 directly.
        if (i + 2 < n && program[i + 2].Op == opBinary && !inside(i, 3) && operandOf(program[i], a) &&
            operandOf(program[i + 1], b)) {
            TInstruction in = program[i + 2];
            in.Left = a;
            in.Right = b;
            newIndex[i + 1] = newIndex[i + 2] = int(out.size());
            out.push_back(in);
            i += 3;
            continue;
        }
        // "b op" folds only the right operand; the left one still comes from the stack.
        if (i + 1 < n && program[i + 1].Op == opBinary && !inside(i, 2) && operandOf(program[i], b)) {
            TInstruction in = program[i + 1];
            in.Right = b;
            newIndex[i + 1] = int(out.size());
            out.push_back(in);
            i += 2;
            continue;
        }
        out.push_back(program[i]);
        ++i;
    }
    newIndex[n] = int(out.size());
    Retarget(out, newIndex);

    // Second pass: assignments and conditional jumps around them.
    const size_t m = out.size();
    const std::vector<char> target2 = JumpTargets(out);
    const auto inside2 = [&target2](size_t from, size_t count) { return JumpInside(target2, from, count); };
    std::vector<TInstruction> result;
    std::vector<int> index2(m + 1, 0);
    result.reserve(m);
    for (size_t i = 0; i < m;) {
        index2[i] = int(result.size());
        const TInstruction& in = out[i];
        // In "t v :=" with t a variable: a v that is a binary over two folded operands becomes
        // opAssignBinary, and a plain push becomes opAssignOperand. Target then holds the
        // variable's slot.
        if (in.Op == opPushVar && i + 2 < m && out[i + 2].Op == opAssign && !inside2(i, 3)) {
            const TInstruction& value = out[i + 1];
            TOperand a;
            if (value.Op == opBinary && value.Left.Kind != okStack && value.Right.Kind != okStack) {
                TInstruction fused = value;
                fused.Op = opAssignBinary;
                fused.Target = in.Target;
                index2[i + 1] = index2[i + 2] = int(result.size());
                result.push_back(fused);
                i += 3;
                continue;
            }
            if (operandOf(value, a)) {
                TInstruction fused;
                fused.Op = opAssignOperand;
                fused.Target = in.Target;
                fused.Right = a;
                index2[i + 1] = index2[i + 2] = int(result.size());
                result.push_back(fused);
                i += 3;
                continue;
            }
        }
        // A fully folded comparison followed by a conditional jump becomes opIfBinary with the
        // jump's target.
        if (in.Op == opBinary && in.Left.Kind != okStack && in.Right.Kind != okStack && i + 1 < m &&
            out[i + 1].Op == opIfZero && !inside2(i, 2)) {
            TInstruction fused = in;
            fused.Op = opIfBinary;
            fused.Target = out[i + 1].Target;
            index2[i + 1] = int(result.size());
            result.push_back(fused);
            i += 2;
            continue;
        }
        result.push_back(in);
        ++i;
    }
    index2[m] = int(result.size());
    Retarget(result, index2);
    program = std::move(result);
}

// Rounds halves to even: the value counts as 0 exactly when it rounds to 0.
inline bool RoundsToZero(double value) { return std::fabs(value) <= 0.5; }

// Truncates toward zero. Magnitudes from 9.2e18 up clamp to the int64 limits, which keeps the
// conversion within the range of std::int64_t (about 9.22e18).
inline std::int64_t IntegerPart(double value)
{
    constexpr double limit = 9.2e18;
    return value >= limit ? INT64_MAX : value <= -limit ? INT64_MIN : std::int64_t(value);
}

const QString DivisionByZeroText = QStringLiteral("Floating point division by zero");
const QString InvalidOperationText = QStringLiteral("Invalid floating point operation");
const QString OverflowText = QStringLiteral("Floating point overflow");

} // namespace

// OnConvertWord sees the text first. With a decimal separator other than '.', a '.' is refused and
// the separator becomes '.': with ',' the text "1,5" gives 1.5 and "1.5" fails. Only digits, '.',
// signs and 'e'/'E' reach the C-locale parse, and the result must be finite.
bool TdxfExpressionExplorer::ConvertNumber(QString text, double& value) const
{
    if (OnConvertWord)
        OnConvertWord(text);
    QString plain = text.trimmed();
    if (FDecimalSeparator != QLatin1Char('.')) {
        if (plain.contains(QLatin1Char('.')))
            return false;
        plain.replace(FDecimalSeparator, QLatin1Char('.'));
    }
    bool ok = false;
    // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
    for (QChar c : plain)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
    value = QLocale::c().toDouble(plain, &ok);
    return ok && std::isfinite(value);
}

// Collects what Execute compiles from the translated text. Names and Slots give each normalised
// variable name a slot in first-use order. Functions and Messages hold the call and failure texts
// for their instructions. Labels keeps the index of each first "DO n", and Pending lists the jumps
// that are patched once all labels are known.
class TdxfExpressionExplorer::TCompiler
{
public:
    std::vector<TInstruction> Program;
    QStringList Names;
    QStringList Functions;
    QStringList Messages;
    QHash<QString, int> Slots;
    QHash<QString, int> Labels;
    // Jumps and the label each one names.
    std::vector<std::pair<size_t, QString>> Pending;

    // A known name keeps its slot; a new name gets the next one.
    int Slot(const QString& name)
    {
        const auto found = Slots.constFind(name);
        if (found != Slots.cend())
            return *found;
        Names.append(name);
        Slots.insert(name, int(Names.size() - 1));
        return int(Names.size() - 1);
    }
    void Add(TOpCode op, int target = -1, double value = 0)
    {
        TInstruction in;
        in.Op = op;
        in.Target = target;
        // The constant rides in Left.Value, where Fuse's operandOf reads it.
        in.Left.Value = value;
        Program.push_back(in);
    }
    void AddBinary(TBinary binary)
    {
        TInstruction in;
        in.Op = opBinary;
        in.Binary = binary;
        Program.push_back(in);
    }
    // A compile-time error becomes an instruction, so it fails only if execution reaches it; a bad
    // number in a branch never taken goes unnoticed.
    void AddFail(const QString& message)
    {
        Messages.append(message);
        Add(opFail, int(Messages.size() - 1));
    }
};

// Compiles and runs FTranslated, the text left by Translate. FExp is pointed at that text so
// NextToken reads it in program mode, and error lines count there.
bool TdxfExpressionExplorer::Execute(const TCalcRunControl& control)
{
    FError = {};
    FResult = 0;
    FVariables.Clear();
    FExp = FTranslated;
    FAnalysedPos = 1;
    // An empty translation fails with only the line prefix.
    if (FTranslated.isEmpty())
        return FailLine(QString());

    static const QHash<QString, TBinary> binaries = {
        {QStringLiteral("+"), biAdd}, {QStringLiteral("-"), biSub}, {QStringLiteral("*"), biMul},
        {QStringLiteral("/"), biDiv}, {QStringLiteral("AND"), biAnd}, {QStringLiteral("OR"), biOr},
        {QStringLiteral("<"), biLt}, {QStringLiteral("<="), biLe}, {QStringLiteral(">"), biGt},
        {QStringLiteral(">="), biGe}, {QStringLiteral("="), biEq}, {QStringLiteral("<>"), biNe}};

    // The program text is read once into instructions; labels become instruction indexes (a jump
    // goes to the first "DO n" of the program, as the text reads).
    TCompiler c;
    TToken token;
    int poll = 0;
    for (;;) {
        if (++poll == PollEvery) {
            poll = 0;
            if (control.KeepGoing && !control.KeepGoing())
                return Fail(CalcCancelledText());
        }
        if (!NextToken(token, true))
            return false;
        const QString& k = token.Kind;
        if (k == KindEnd)
            break;
        if (k == KindNumber) {
            double value = 0;
            if (ConvertNumber(token.Text, value))
                c.Add(opPushConst, -1, value);
            else
                c.AddFail(QLatin1Char('\'') + token.Text + QStringLiteral("' is not a valid floating point value"));
        } else if (k == KindIdent) {
            // Variables are keyed by normalised name, so the spacing and letter case of a name
            // don't matter.
            c.Add(opPushVar, c.Slot(TStackOfFloat::NormalisedName(token.Text)));
        } else if (k == KindNegative) {
            // "3 NEGATIVE" arrives as 3 and then NEGATIVE, so the negation follows its operand.
            c.Add(opNegate);
        } else if (k == KindFunction) {
            c.Functions.append(TStackOfFloat::NormalisedName(token.Text));
            // Each call site gets its own entry, even for a repeated name.
            c.Add(opCall, int(c.Functions.size() - 1));
        } else if (k == QLatin1String("DO") || k == QLatin1String("TO") || k == QLatin1String("IF")) {
            TToken label;
            if (!NextToken(label, true))
                return false;
            // Only the first "DO n" defines the label. Jumps are recorded for patching because
            // their label may come later.
            if (k == QLatin1String("DO")) {
                if (!c.Labels.contains(label.Text))
                    c.Labels.insert(label.Text, int(c.Program.size()));
            } else {
                c.Pending.push_back({c.Program.size(), label.Text});
                c.Add(k == QLatin1String("TO") ? opJump : opIfZero);
            }
        } else if (k == QLatin1String(":=")) {
            c.Add(opAssign);
        } else if (k == QLatin1String("NOT")) {
            c.Add(opNot);
        } else if (const auto binary = binaries.constFind(k); binary != binaries.cend()) {
            c.AddBinary(*binary);
        } else {
            // Any other token compiles to a failure with the bare line prefix.
            c.AddFail(QStringLiteral("Line 1: "));
        }
    }
    // A label that was never defined leaves the jump at -1.
    for (const auto& [at, label] : c.Pending)
        c.Program[at].Target = c.Labels.value(label, -1);
    // opEnd goes in before fusing, so a label at the end of the text lands on it.
    c.Add(opEnd);
    Fuse(c.Program);
    // The comma expression zeroes FResult when Run fails and still returns false.
    return Run(c, control) || (FResult = 0, false);
}

// Interprets the fused program. A stack entry is a plain value or, with a slot, a reference to a
// variable, so := can find its target. values and defined hold each slot's value and whether it
// was ever assigned. A failure sets failure and stops the loop; afterwards the top of the stack is
// the result, and every assigned variable is copied to FVariables.
bool TdxfExpressionExplorer::Run(const TCompiler& compiled, const TCalcRunControl& control)
{
    const std::vector<TInstruction>& program = compiled.Program;
    const QStringList& names = compiled.Names;
    const QStringList& functions = compiled.Functions;
    struct TEntry
    {
        double Value;
        int Slot; // -1: a plain value
    };
    std::vector<TEntry> stack;
    stack.reserve(64);
    std::vector<double> values(size_t(names.size()), 0.0);
    std::vector<char> defined(size_t(names.size()), 0);
    QString failure;

    // A named entry's value is the variable's when it exists; otherwise the name is read as a
    // number, which fails for a variable that was never assigned.
    const auto resolveName = [&](int slot, double& out) {
        if (defined[size_t(slot)]) {
            out = values[size_t(slot)];
            return true;
        }
        // An unassigned name falls back to parsing its own text as a number.
        if (ConvertNumber(names.at(slot), out))
            return true;
        failure = QLatin1Char('\'') + names.at(slot) + QStringLiteral("' is not a valid floating point value");
        return false;
    };
    const auto pop = [&](double& out) {
        // Popping an empty stack yields 0 without failing.
        if (stack.empty()) {
            out = 0;
            return true;
        }
        const TEntry e = stack.back();
        stack.pop_back();
        if (e.Slot < 0) {
            out = e.Value;
            return true;
        }
        return resolveName(e.Slot, out);
    };
    const auto operand = [&](const TOperand& o, double& out) {
        switch (o.Kind) {
        case okConst:
            out = o.Value;
            return true;
        case okVar:
            if (defined[size_t(o.Slot)]) {
                out = values[size_t(o.Slot)];
                return true;
            }
            return resolveName(o.Slot, out);
        case okStack:
            break;
        }
        return pop(out);
    };
    // A division by zero is reported as invalid when the dividend is 0 too; any other non-finite
    // result is reported as overflow.
    const auto arithmeticFailure = [&](TBinary b, double y, double x) {
        if (b == biDiv && x == 0)
            failure = y == 0 ? InvalidOperationText : DivisionByZeroText;
        else
            failure = OverflowText;
        return false;
    };
    // The right operand is taken first, as the stack gives it.
    const auto binary = [&](const TInstruction& in, double& result) {
        double x, y;
        // The right operand is taken first, as stack order gives it: for "7 2 -", x is 2, y is 7,
        // and the result is 5.
        if (!operand(in.Right, x) || !operand(in.Left, y))
            return false;
        switch (in.Binary) {
        case biAdd: result = y + x; break;
        case biSub: result = y - x; break;
        case biMul: result = y * x; break;
        case biDiv: result = y / x; break;
        // AND and OR act bitwise on the truncated integers: 3 AND 5 is 1, and 2.7 OR 4 is 6.
        case biAnd: result = double(IntegerPart(y) & IntegerPart(x)); return true;
        case biOr: result = double(IntegerPart(y) | IntegerPart(x)); return true;
        // Comparisons give 1 or 0 and skip the finiteness check.
        case biLt: result = y < x; return true;
        case biLe: result = y <= x; return true;
        case biGt: result = y > x; return true;
        case biGe: result = y >= x; return true;
        case biEq: result = y == x; return true;
        case biNe: result = y != x; return true;
        }
        return std::isfinite(result) || arithmeticFailure(in.Binary, y, x);
    };
    const auto push = [&](double value, int slot = -1) {
        // At MaxStackDepth entries a push fails instead of growing the stack further.
        if (stack.size() >= MaxStackDepth) {
            failure = QStringLiteral("Too many values on the stack");
            return false;
        }
        stack.push_back({value, slot});
        return true;
    };

    qint64 steps = 0;
    qint64 work = 0;
    // Zero or below means no limit on loop rounds.
    const qint64 limit = control.StepLimit;
    // A jump back is one round of a loop: it counts against the limit and, every so much work,
    // lets the caller keep the window alive or stop.
    const auto jumpBack = [&](int from, int to) {
        ++steps;
        if (limit > 0 && steps > limit) {
            failure = StepLimitText(limit);
            return false;
        }
        // The instructions of a round are estimated by the jump's span, from - to + 1.
        work += from - to + 1;
        if (work >= PollWork) {
            work = 0;
            if (control.KeepGoing && !control.KeepGoing()) {
                failure = CalcCancelledText();
                return false;
            }
        }
        return true;
    };
    const auto badLabel = [&] {
        failure = QStringLiteral("Line 1: ");
        return false;
    };

    const TInstruction* code = program.data();
    int pc = 0;
    bool ok = true;
    // Runs until opEnd or the first failure; each case moves pc itself.
    for (bool running = true; running && ok;) {
        const TInstruction& in = code[pc];
        switch (in.Op) {
        case opPushConst:
            ok = push(in.Left.Value);
            ++pc;
            break;
        case opPushVar:
            // Pushes a reference whose value is read when it is popped.
            ok = push(0, in.Target);
            ++pc;
            break;
        case opNegate: {
            double x;
            ok = pop(x) && push(-x);
            ++pc;
            break;
        }
        // NOT gives 1 for a value that rounds to zero and 0 otherwise: NOT 0.4 is 1, and NOT 0.6
        // is 0.
        case opNot: {
            double x;
            ok = pop(x) && push(RoundsToZero(x) ? 1 : 0);
            ++pc;
            break;
        }
        case opBinary: {
            double r;
            ok = binary(in, r) && push(r);
            ++pc;
            break;
        }
        // The value is popped first; the entry under it must be a variable reference, otherwise
        // the bare line prefix is reported.
        case opAssign: {
            double x;
            if (!(ok = pop(x)))
                break;
            if (stack.empty() || stack.back().Slot < 0) {
                ok = badLabel();
                break;
            }
            const int slot = stack.back().Slot;
            stack.pop_back();
            values[size_t(slot)] = x;
            defined[size_t(slot)] = 1;
            ++pc;
            break;
        }
        case opAssignOperand: {
            double x;
            if ((ok = operand(in.Right, x))) {
                values[size_t(in.Target)] = x;
                defined[size_t(in.Target)] = 1;
            }
            ++pc;
            break;
        }
        case opAssignBinary: {
            double x;
            if ((ok = binary(in, x))) {
                values[size_t(in.Target)] = x;
                defined[size_t(in.Target)] = 1;
            }
            ++pc;
            break;
        }
        case opIfZero:
        case opIfBinary: {
            double x;
            if (!(ok = in.Op == opIfZero ? pop(x) : binary(in, x)))
                break;
            // A value whose magnitude exceeds 0.5 counts as true and falls through; 0.5 or less
            // takes the jump.
            if (!RoundsToZero(x)) {
                ++pc;
                break;
            }
            if (in.Target < 0) {
                ok = badLabel();
                break;
            }
            // Only backward jumps count against the step limit and poll the caller.
            if (IsBackward(in.Target, pc) && !(ok = jumpBack(pc, in.Target)))
                break;
            pc = in.Target;
            break;
        }
        case opJump:
            if (in.Target < 0) {
                ok = badLabel();
                break;
            }
            if (IsBackward(in.Target, pc) && !(ok = jumpBack(pc, in.Target)))
                break;
            pc = in.Target;
            break;
        case opCall: {
            double x;
            if (!(ok = pop(x)))
                break;
            // The callback gets the function's normalised name and its argument; the value pushed
            // after it must be finite.
            if (OnFunctionPerforming)
                OnFunctionPerforming(functions.at(in.Target), x);
            if (!std::isfinite(x)) {
                failure = std::isnan(x) ? InvalidOperationText : OverflowText;
                ok = false;
                break;
            }
            ok = push(x);
            ++pc;
            break;
        }
        // Reports the message collected when the instruction was compiled.
        case opFail:
            failure = compiled.Messages.at(in.Target);
            ok = false;
            break;
        case opEnd:
            running = false;
            break;
        }
    }
    // The result is the top of the stack, with a variable reference resolved, or 0 when the stack
    // is empty.
    if (ok) {
        double top = 0;
        ok = pop(top);
        FResult = top;
    }
    // Assigned variables are published even after a failure, in the order their names first
    // appeared.
    for (int i = 0; i < names.size(); ++i)
        if (defined[size_t(i)])
            FVariables.Push(names.at(i), values[size_t(i)]);
    if (!ok)
        return Fail(failure);
    // A variable named RESULT, in any case or spacing, overrides the stack's value.
    if (FVariables.IsPresent(QStringLiteral("RESULT")))
        FResult = FVariables.Get(QStringLiteral("RESULT"));
    return true;
}

// Zero, negative zero included, prints as "0". Any other value gets 15 significant digits in 'g'
// form with the exponent rewritten: "1.5e+20" becomes "1.5E20", and "1e-07" becomes "1E-7".
// Finally '.' is replaced by decimalPoint.
QString FormatCalcValue(double value, QChar decimalPoint)
{
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        exponent.remove(0, exponent.startsWith(QLatin1Char('+')) || negative ? 1 : 0);
        // Leading zeros of the exponent go, but at least one digit stays.
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    if (decimalPoint != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}
