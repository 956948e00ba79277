// Sizes and texts of the gutter beside the text: the fold box, the line numbers.
#pragma once

#include <QString>
#include <QStringList>

// n pixels at 96 dots per inch, at dpi.
int ScaledPixels(int n, int dpi);

// The side of a fold box for a line height and a screen density.
int FoldBoxSide(int lineHeight, int dpi);

// The width of the fold margin: the box and the clickable space beside it.
int FoldMarginWidth(int lineHeight, int dpi);

// What the gutter shows for a paragraph (0-based): its number, or "." between the tens when not
// every line is numbered (paragraph 1 always shows "1").
QString GutterLineText(int paragraph, bool numberAllLines);

// The hint over the first line of a collapsed fold: the hidden paragraphs, tabs expanded to the
// next tab stop, one per line; at most MaxHintLines of them and then "..." when more are hidden
// (hidden may hold one paragraph beyond the limit to say so).
inline constexpr int MaxHintLines = 30;
QString CollapsedTextHint(const QStringList& hidden, int tabWidth);
