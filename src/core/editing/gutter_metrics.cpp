/*
 * Computes the sizes of the fold box and the fold margin, scaled from 96 dpi, and the texts the
 * gutter shows for line numbers and collapsed folds.
 */
#include "core/editing/gutter_metrics.h"

#include <algorithm>
#include <cmath>

int ScaledPixels(int n, int dpi)
{
    return int(std::lround(double(n) * dpi / 96.0));
}

int FoldBoxSide(int lineHeight, int dpi)
{
    const int side = lineHeight - ScaledPixels(8, dpi);
    // At 96 dpi a line height of 16 gives 16 - 8 + 1 = 9, and a height of 17 gives 17 - 8 = 9.
    if (lineHeight % 2 == 0)
        return side + 1;
    return dpi == 96 ? side : side + 2;
}

int FoldMarginWidth(int lineHeight, int dpi)
{
    return std::max(ScaledPixels(9, dpi), FoldBoxSide(lineHeight, dpi)) + ScaledPixels(6, dpi);
}

QString GutterLineText(int paragraph, bool numberAllLines)
{
    const int number = paragraph + 1;
    if (numberAllLines || number == 1 || number % 10 == 0)
        return QString::number(number);
    return QStringLiteral(".");
}

QString CollapsedTextHint(const QStringList& hidden, int tabWidth)
{
    // Clamping to 1 keeps the modulo below from dividing by zero.
    tabWidth = std::max(1, tabWidth);
    QStringList lines;
    for (qsizetype i = 0; i < hidden.size() && i < MaxHintLines; ++i) {
        QString line;
        for (const QChar c : hidden[i]) {
            if (c == u'\t')
                line += QString(tabWidth - int(line.size()) % tabWidth, u' ');
            else
                line += c;
        }
        lines.append(line);
    }
    if (hidden.size() > MaxHintLines)
        lines.append(QStringLiteral("..."));
    return lines.join(u'\n');
}
