// The expression evaluator on a counting loop: FOR i := 1 TO N DO s := s + i.
// Usage: bench_calc N
// Prints seconds (translation and execution, best of three runs) and the result.
#include "core/texttools/expression_explorer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 10000000;
    const QString source = QStringLiteral("s := 0\nFOR i := 1 TO %1 DO s := s + i\ns").arg(n);
    TCalcRunControl control;
    control.StepLimit = 0;
    double best = 1e30;
    double value = 0;
    for (int run = 0; run < 3; ++run) {
        TdxfExpressionExplorer exp;
        exp.SetDecimalPoint(QLatin1Char('.'));
        QElapsedTimer clock;
        clock.start();
        if (!exp.SetExpressions(source.split(QLatin1Char('\n')), control) || !exp.Execute(control)) {
            std::fprintf(stderr, "bench_calc: %s\n", qPrintable(exp.Error().Message));
            return 1;
        }
        best = std::min(best, double(clock.nsecsElapsed()) / 1e9);
        value = exp.Value();
    }
    std::printf("seconds=%.3f result=%s\n", best, qPrintable(FormatCalcValue(value, QLatin1Char('.'))));
    return 0;
}
