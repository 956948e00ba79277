/*
 * Guesses whether a document indents with tabs or spaces by sampling it twice through Probe: once
 * from the middle paragraph and once from the quarter mark, each sample reading at most ProbeLimit
 * paragraphs. A probe stops at the first paragraph led by a tab, and tabs win at once. If it meets
 * a space-led paragraph first, it compares that paragraph's LeadingWidth with the next non-blank
 * paragraph of another width. Spaces are chosen only when both probes agree on a nonzero step.
 */
#include "core/text/indent_detection.h"

#include <cstdlib>

namespace {

// How far one probe looks before it gives up.
constexpr int ProbeLimit = 10000;

bool IsBlank(QStringView text)
{
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

// Tabs advance to the next multiple of tabStops: with tabStops 4, "  \tx" counts 2, then 2 more,
// so 4. tabStops must be positive.
int LeadingWidth(QStringView text, int tabStops)
{
    int width = 0;
    for (QChar c : text) {
        if (c == QLatin1Char(' '))
            ++width;
        else if (c == QLatin1Char('\t'))
            width += tabStops - width % tabStops;
        else
            break;
    }
    return width;
}

// Returns the indentation step the probe found, 0 for none; sets *tabs when a paragraph
// starting with a tab was met first.
int Probe(const IParagraphSource& text, int start, int tabStops, bool* tabs)
{
    const int count = text.ParagraphCount();
    // With fewer than four paragraphs the quarter probe starts at 0 and returns 0, so such
    // documents never switch to spaces.
    if (start < 1)
        return 0;
    const int end = std::min(count, start + ProbeLimit);
    for (int i = start; i < end; ++i) {
        const QStringView par = text.ParagraphText(i);
        if (par.isEmpty())
            continue;
        if (par.front() == QLatin1Char('\t')) {
            *tabs = true;
            return 0;
        }
        // The last paragraph has nothing after it to compare with.
        if (par.front() != QLatin1Char(' ') || i == count - 1)
            continue;
        const int w = LeadingWidth(par, tabStops);
        for (int j = i + 1; j < end; ++j) {
            const QStringView next = text.ParagraphText(j);
            if (IsBlank(next))
                continue;
            const int other = LeadingWidth(next, tabStops);
            if (other == w)
                continue;
            const int d = std::abs(other - w);
            // A difference of 2 to 12 columns is the step. 4 against 8 gives 4, while 1 against 2,
            // or a jump of 20, falls back to tabStops.
            return (d >= 2 && d <= 12) ? d : tabStops;
        }
        // No later paragraph of another width within the probe's range also gives tabStops.
        return tabStops;
    }
    return 0;
}

} // namespace

TIndentResult DetectIndent(const IParagraphSource& text, const TIndentSettings& settings)
{
    // A non-positive setting falls back to 4, which also keeps the modulo in LeadingWidth off
    // zero.
    const int tabStops = settings.TabStops > 0 ? settings.TabStops : 4;
    TIndentResult result{tabStops, settings.DefaultTabAsSpaces};
    if (!settings.AutoDetect) {
        result.UseSpaces = settings.TabAsSpaces;
        return result;
    }
    const int count = text.ParagraphCount();
    bool tabs = false;
    const int first = Probe(text, count / 2, tabStops, &tabs);
    if (tabs) {
        result.UseSpaces = false;
        return result;
    }
    const int second = Probe(text, count / 4, tabStops, &tabs);
    if (tabs) {
        result.UseSpaces = false;
        return result;
    }
    // Both probes may fall back to tabStops, and agreeing on that still selects spaces.
    if (first == second && first >= 1) {
        result.TabWidth = first;
        result.UseSpaces = true;
    }
    return result;
}
