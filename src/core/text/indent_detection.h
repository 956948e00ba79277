// Guessing whether a document indents with tabs or spaces, and by how much.
#pragma once

#include "core/text/paragraph_source.h"

struct TIndentSettings
{
    int TabStops = 4;               // "TabStops"
    bool DefaultTabAsSpaces = false; // "DefaultTabAsSpaces"
    bool TabAsSpaces = false;        // "TabAsSpaces"
    bool AutoDetect = true;          // "AutoDetectIndentFormat"
};

struct TIndentResult
{
    int TabWidth = 4;
    bool UseSpaces = false;
    bool operator==(const TIndentResult&) const = default;
};

// Probes the document from its middle and from its first quarter. A tab-indented paragraph
// makes the document use tabs; two probes that agree on a space step make it use spaces with
// that width. Blank paragraphs never count as an indentation step. Reads at most a bounded
// number of paragraphs per probe, so a huge document costs no more than a small one.
TIndentResult DetectIndent(const IParagraphSource& text, const TIndentSettings& settings);
