// TPlusToHTML: writes a document with its highlighting as HTML, for files ("To HTML...") and the
// clipboard ("Copy As HTML", "Copy as HTML Code"), and for the compare window's reports.
//
// Output is one line per paragraph (ending "<BR>"), with the font styles and colours of the spans
// as nested tags that are always closed in the reverse order of their opening. Control characters
// other than tab, which HTML does not allow, are written as spaces. The title is escaped; font names
// are written as the settings hold them. With UrlsAsATags, an address the highlighter marked is
// written as a link around its styled text. It reads the document and never changes it.
#pragma once

#include "core/export/plus_to_formatted_text.h"

class TPlusToHTML : public TPlusToFormattedText
{
public:
    bool BodyTag = true;
    bool HeadTag = true;
    bool UrlsAsATags = true;
    bool BaseFont = true;
    QString Title = QStringLiteral("PlusToHtml view");
    QString DocType = QStringLiteral("-//W3C//DTD HTML 3.2 Final//EN");
    // Wrap paragraphs with a background of their own in a div of that colour.
    bool LineBackground = false;
    bool LineNumbers = false;
    // Difference mode (compare window): no document head, and paragraphs listed in LinesToIgnore
    // get no line number.
    bool DifMode = false;
    TColor LineNumberFontColor = 0x808080;
    // Paragraph numbers (0-based, decimal) that get no line number in difference mode.
    QStringList LinesToIgnore;

    QString ClipboardFormat() const override;
    // The selection's HTML in Windows-1252, characters it lacks as '?'.
    QByteArray AnsiSelection() override;
    void Write(TTextPos a, TTextPos b, QStringList* list, QIODevice* stream) override;

protected:
    // UTF-8 when UTF8 is set, else UTF-16 little-endian.
    QByteArray EncodeLine(const QString& line) const override;
};

// "#RRGGBB" of a 0x00BBGGRR colour; empty for the no-colour value.
QString HtmlColorText(TColor color);
// "font-size: Npt" for N of at least 1, "font-size: Mpx" (M = -N) below.
QString HtmlFontSizeText(int size);
// Text with "&", "<" and ">" replaced by their entities.
QString HtmlEscape(const QString& text);

// The "HTML Format" clipboard data around a fragment: a header of byte offsets, an HTML page that
// holds the fragment between its markers, UTF-8, NUL-terminated. Offsets count bytes of this data.
QByteArray HtmlClipboardData(const QString& fragment);
// The HTML page of that data alone (what other programs read as "text/html"), UTF-8.
QByteArray HtmlClipboardPage(const QString& fragment);
