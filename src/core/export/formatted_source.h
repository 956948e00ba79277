// IFormattedSource: what the formatted-text writers read from a document: its paragraphs, the spans
// the highlighter chain gave them, the selection and the document's look (fonts, colours, alignment).
//
// The editor control implements it in the application; tests implement it over a string list and a
// highlighter chain. Nothing here paints, and nothing here knows Scintilla.
#pragma once

#include "core/text/paragraph_source.h"
#include "core/language/span.h"

#include <QString>

#include <vector>

// A position that knows its paragraph and its offset in it (UTF-16 code units).
struct TTextPos {
    int Paragraph = 0;
    int Offset = 0;
    bool operator==(const TTextPos&) const = default;
};

enum TParagraphAlignment { paLeft, paRight, paCenter, paJustify };

// The look of the whole document. Colours are 0x00BBGGRR or system colours (0x80000000 + n).
// Font sizes are in points; a negative size is a pixel height.
struct TExportLook {
    QString FontName;
    int FontSize = 10;
    TColor FontColor = 0x000000;
    TColor Background = 0xFFFFFF;
    TColor HighlightText = 0xFFFFFF;        // the selection's text colour
    TColor HighlightBackground = 0xD77800;  // the selection's background
    QString AltFontName;                     // the font of spans with the alternative-font bit
    int AltFontSize = 10;
    TParagraphAlignment Alignment = paLeft;
    int TabWidth = 8;
};

class IFormattedSource : public IParagraphSource
{
public:
    // False once the document behind the source is gone: the writers then write nothing.
    virtual bool Available() const { return true; }
    virtual TExportLook Look() const = 0;
    // The spans of a paragraph in pre-order (see span.h), highlighting it first when that has not
    // happened yet. An index outside the document gives no spans.
    virtual std::vector<TSpan> ParagraphSpans(int index) = 0;
    // A paragraph's own background (clTransparent when it has none).
    virtual TColor ParagraphBackground(int) const { return clTransparent; }
    // The selection from its smaller to its larger end; both equal when nothing is selected.
    virtual void Selection(TTextPos& start, TTextPos& end) const { start = end = TTextPos(); }
    // A colour as 0x00BBGGRR: system colours resolved to their current value, others unchanged.
    // The default knows the usual desktop values.
    virtual TColor ResolveColor(TColor color) const;
};
