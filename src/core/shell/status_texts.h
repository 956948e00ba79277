// The texts and layout rules of the status bar: size texts, the selection text, the choice
// of visible panels, the sharing out of panel widths and the settling of a progress bar.
#pragma once

#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>

// "1 byte", "#.## bytes" up to 1024, "#.## KB" up to 1 MB, "# MB" up to 1 GB, "#.## GB"
// above, with at most two decimals and the locale's decimal separator.
QString SizeText(qint64 bytes, const QLocale& locale = QLocale());

// What the selection text is computed from.
struct TSelectionFacts
{
    qint64 Characters = 0;   // selected characters without CR and LF
    qint64 StartParagraph = 0;
    qint64 EndParagraph = 0;
    qint64 EndColumn = 0;    // column of the selection's end in its paragraph
    int Unit = 1;            // bytes per character: 2 for the UTF-16 encodings, 1 otherwise
    int LineBreakUnits = 2;  // units per line break: 2 for CR LF, 1 for CR or LF
};

// The selection text of the general status area; empty when nothing is selected. A selection
// that ends at column 0 counts the line breaks it holds and shows its characters as usual.
QString SelectionText(const TSelectionFacts& facts, const QLocale& locale = QLocale());

// The caret panel: "Ln %4d    Col %4d    Ch %4d" with the line, the display column (tabs
// expanded) and the character column, all counted from 1.
QString CaretPositionText(int line, int displayColumn, int characterColumn);
// The character panel: "0x" and four upper-case hexadecimal digits, or four decimal digits.
QString CharacterValueText(char32_t codePoint, bool decimal);
// The line-count panel: "1 Ln" or the count followed by " Lns".
QString LineCountText(int lines);

// The main window's title for the current document (fileName empty: no document open).
struct TTitleFacts
{
    QString FileName;        // the document's name without its folder
    QString Folder;
    bool Modified = false;
    bool ReadOnly = false;
    bool FileExists = false;
    bool IncludeFullPath = false; // "IncludeFullPathCaption"
};
QString WindowTitle(const TTitleFacts& facts);

// The panels of "StatusItems" shown by default.
inline constexpr const char* DefaultStatusItems = "0,1,2,3,5,7,8,9,10,11,12,13";
// Whether panel (0 to 15) is visible under a "StatusItems" value; panel 0 always is.
bool StatusPanelVisible(const QString& statusItems, int panel);
// The "StatusItems" value for a set of checked panels: "0" and each checked panel ascending.
QString StatusItemsFor(const QSet<int>& checkedPanels);

// One panel's part in the width sharing.
struct TPanelWidth
{
    bool Visible = true;
    int Width = 70;          // the ideal width
    int MinWidth = 100;      // used instead of Width when the panel fits its content
    bool FitToContent = false;
    bool Spring = false;
};

// The right edge of every panel (from the bar's left), for a bar whose usable width is
// available. The last visible panel is widened by grip pixels; spare width goes to the spring
// panel (the last panel when none is a spring) and moves the panels after it right. An
// invisible panel gets the right edge of the panel before it.
QList<int> PanelRightEdges(const QList<TPanelWidth>& panels, int available, int grip);

// A progress bar's maximum and position after moving to position: the maximum is raised to
// the position when the position reaches it, so the bar is full at once.
struct TProgressValue
{
    int Maximum = 0;
    int Position = 0;
    bool operator==(const TProgressValue&) const = default;
};
TProgressValue SettleProgress(int maximum, int position);
