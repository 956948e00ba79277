// HTML colours as text: the six-digit form RRGGBB, the names of the 25 system colours, and
// reading either back from a selection.
//
// What it does not do: know what a system colour looks like (the caller's palette does).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A colour as the insert commands see it: a system colour by its index (0-24), or an RGB value
// 0xRRGGBB.
struct THtmlColor {
    int SystemIndex = -1;
    quint32 Rgb = 0;
    bool operator==(const THtmlColor&) const = default;
};

// "ScrollBar", "Background", ... "InfoBackground", by system colour index.
const QStringList& SystemColorNames();

// The colour's name when it is a system colour, otherwise six upper-case hexadecimal digits.
QString HtmlColorText(const THtmlColor& color);

// The colour written in a text: a system colour name spelt exactly, or six hexadecimal digits read
// as RRGGBB; a leading "#" is ignored and so are blanks around it. Anything else is no colour.
std::optional<THtmlColor> ParseHtmlColor(QStringView text);

// The text to insert, with "#" in front when addHash is set, unless the character before the
// insertion point (the document's first character at its very start) already is "#".
QString HtmlColorInsertion(const THtmlColor& color, bool addHash, QChar before);
