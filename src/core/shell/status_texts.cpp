/*
 * Builds the status bar's strings and layout numbers from plain values: locale-formatted sizes and
 * selections, the caret, character and line panels, the window title, the StatusItems list and the
 * panels' right edges. Each function stands alone and keeps no state. The locale affects only
 * digits and separators.
 */
#include "core/shell/status_texts.h"

#include <QStringList>

namespace {

QString Number(double value, const QLocale& locale)
{
    // At most two decimals, without trailing zeros.
    QString text = locale.toString(value, 'f', 2);
    const QString point = locale.decimalPoint();
    // Only a text with a decimal point loses trailing zeros, so whole numbers such as 100 keep
    // theirs; 1.50 becomes 1.5 and 2.00 becomes 2.
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

QString CharacterText(qint64 count, const QLocale& locale)
{
    return count == 1 ? QStringLiteral("1 character") : locale.toString(count) + QStringLiteral(" characters");
}

} // namespace

QString SizeText(qint64 bytes, const QLocale& locale)
{
    constexpr qint64 KB = 1024, MB = 1048576, GB = 1073741824;
    if (bytes == 1)
        return QStringLiteral("1 byte");
    // The bounds are inclusive, so 1024 bytes still shows in bytes and 1048576 shows as 1024 KB; 0
    // gives "0 bytes".
    if (bytes <= KB)
        return Number(double(bytes), locale) + QStringLiteral(" bytes");
    if (bytes <= MB)
        return Number(double(bytes) / KB, locale) + QStringLiteral(" KB");
    if (bytes <= GB)
        return locale.toString(qint64(double(bytes) / MB)) + QStringLiteral(" MB");
    return Number(double(bytes) / GB, locale) + QStringLiteral(" GB");
}

QString SelectionText(const TSelectionFacts& f, const QLocale& locale)
{
    qint64 lines = 0;
    // Start paragraph 3 and end paragraph 5 at column 4 give 3 lines; ending at column 0 gives 2,
    // because the last paragraph holds none of the selection.
    if (f.EndParagraph != f.StartParagraph)
        lines = f.EndParagraph + (f.EndColumn != 0 ? 1 : 0) - f.StartParagraph;
    // A selection within one paragraph has 0 lines and takes the character-only form below.
    if (f.Characters == 0 && lines == 0)
        return QString();
    qint64 size = f.Characters * f.Unit;
    if (lines == 0)
        return QLatin1Char(' ') + CharacterText(f.Characters, locale) + QStringLiteral(" (") + SizeText(size, locale)
               + QStringLiteral(") selected");
    // The line breaks inside the selection count towards its size: each of the L - 1 breaks
    // between its lines, and for a selection of whole lines the one that ends it too.
    const qint64 breaks = f.EndColumn != 0 ? lines - 1 : lines;
    // Two whole lines ending at column 0 with CR LF in UTF-16 give 2 breaks, which add 2 * 2 * 2 =
    // 8 bytes.
    size += breaks * qint64(f.LineBreakUnits) * f.Unit;
    return QLatin1Char(' ') + locale.toString(lines) + (lines == 1 ? QStringLiteral(" Line") : QStringLiteral(" Lines"))
           + QStringLiteral(", ") + CharacterText(f.Characters, locale) + QStringLiteral(" (") + SizeText(size, locale)
           + QStringLiteral(") selected");
}

bool StatusPanelVisible(const QString& statusItems, int panel)
{
    if (panel == 0)
        return true;
    QString list = statusItems;
    list.remove(QLatin1Char(' '));
    // Commas around both the list and the number match whole entries only, so panel 1 does not
    // match "10". Removing blanks first lets "0, 1" match too.
    return (QLatin1Char(',') + list + QLatin1Char(',')).contains(QLatin1Char(',') + QString::number(panel) + QLatin1Char(','));
}

QString StatusItemsFor(const QSet<int>& checkedPanels)
{
    // Panel 0 always comes first, since StatusPanelVisible treats it as always shown. Panels above
    // 15 are never written.
    QStringList parts{QStringLiteral("0")};
    for (int panel = 1; panel <= 15; ++panel)
        if (checkedPanels.contains(panel))
            parts << QString::number(panel);
    return parts.join(QLatin1Char(','));
}

QList<int> PanelRightEdges(const QList<TPanelWidth>& panels, int available, int grip)
{
    QList<int> widths(panels.size(), 0);
    int lastVisible = -1;
    int spring = -1;
    for (qsizetype i = 0; i < panels.size(); ++i) {
        const TPanelWidth& p = panels.at(i);
        if (!p.Visible)
            continue;
        widths[i] = p.FitToContent ? p.MinWidth : p.Width;
        lastVisible = int(i);
        if (p.Spring)
            spring = int(i);
    }
    // The grip widens the last visible panel before spare width is counted.
    if (lastVisible >= 0)
        widths[lastVisible] += grip;
    int total = 0;
    for (int w : widths)
        total += w;
    if (spring < 0)
        spring = lastVisible;
    // Panels are never shrunk when the total already reaches the available width. With widths 100,
    // 70 and 70, grip 10 and 400 available, the total is 250, the last panel gets 150 more, and
    // the edges are 100, 170 and 400.
    if (spring >= 0 && total < available)
        widths[spring] += available - total;
    QList<int> rights;
    int x = 0;
    // Invisible panels keep width 0, so each one's edge repeats the edge before it.
    for (int w : widths) {
        x += w;
        rights << x;
    }
    return rights;
}

TProgressValue SettleProgress(int maximum, int position)
{
    // With maximum 100, position 100 gives {100, 100} and position 120 gives {120, 120}.
    if (position < maximum)
        return {maximum, position};
    return {position, position};
}

QString CaretPositionText(int line, int displayColumn, int characterColumn)
{
    // %4d right-aligns values below 10000 in four characters; larger values widen the text.
    return QString::asprintf("Ln %4d    Col %4d    Ch %4d", line, displayColumn, characterColumn);
}

QString CharacterValueText(char32_t codePoint, bool decimal)
{
    // Values are padded to at least four digits: code point 65 gives "0065" or "0x0041".
    return decimal ? QString::asprintf("%04u", unsigned(codePoint)) : QString::asprintf("0x%04X", unsigned(codePoint));
}

QString LineCountText(int lines)
{
    return lines == 1 ? QStringLiteral("1 Ln") : QString::number(lines) + QStringLiteral(" Lns");
}

QString WindowTitle(const TTitleFacts& f)
{
    // With no document open, the title is the application's name alone.
    if (f.FileName.isEmpty())
        return QStringLiteral("Quillory");
    QString title = f.FileName;
    if (f.Modified)
        title += QLatin1Char('*');
    if (f.ReadOnly)
        title += QStringLiteral(" - Read-Only");
    // The order is name, "*", " - Read-Only", then the folder only for an existing file with the
    // setting on, then the application's name.
    if (f.IncludeFullPath && f.FileExists)
        title += QStringLiteral(" - ") + f.Folder;
    return title + QStringLiteral(" - Quillory");
}
