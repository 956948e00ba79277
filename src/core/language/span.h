// The span model: what the highlighter chain produces for one paragraph, and the state it hands on.
//
// A paragraph's spans form a tree kept in pre-order (sorted by start; an enclosing span comes before
// the spans nested in it). Spans never cross: a span that begins inside another ends inside it.
// Positions are UTF-16 code units inside the paragraph; End is exclusive; no span is empty.
// Search and spelling hits are marks, not spans: they may overlap each other and never nest.
// This header holds plain data only; it does not paint, and it knows nothing of Scintilla.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Word options of keyword and start-stop definitions (bit values).
enum TWordOption : int {
    woMatchCase = 1,
    woWholeWordsOnly = 2,
    woFirstParWord = 4,   // only delimiters before it on the line
    woFirstNonBlank = 8,  // only tabs and spaces before it on the line
    woStartPar = 16,      // at the first column
};

// Font style bits of a span's style byte.
enum TFontStyleBit : int {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

// Block flags of a start-stop definition.
enum TBlockFlag : int {
    bfEndAtPar = 1,
    bfOutline = 4,
    bfSmart = 8,
    bfEndAtWord = 16,  // the block also ends where the word it starts ends (at the next delimiter)
};

using TColor = std::uint32_t;
// A colour with no value of its own: the enclosing colour shows through.
inline constexpr TColor clTransparent = 0x1FFFFFFF;
// The "could not be read" / "use the editor default" colour value.
inline constexpr TColor clNone = 0xFFFFFFFF;

// Style byte layout: font style bits 0x0F, alternative font 0x20, span-kind markers 0xC0.
inline constexpr int kStyleFontMask = 0x0F;
inline constexpr int kStyleAltFont = 0x20;
inline constexpr int kStyleMarkers = 0xC0;

// Priority that makes a definition apply everywhere (up to the nesting limit).
inline constexpr int kPriorityAlways = 32767;
// Deepest nesting level; nothing nests inside a span at this level.
inline constexpr int kMaxLevel = 15;
// A start-stop definition index is stored in a span as index + kBlockIndexBias (negative).
inline constexpr int kBlockIndexBias = -32768;
// Definition index of spans that no definition created (numbers, addresses).
inline constexpr int kNoDefinition = 32767;

enum class TSpanKind : std::uint8_t {
    skBlock,
    skKeyword,
    skNumber,
    skAddress,
    skOther,  // spans of highlighters added later (they use the same insertion rules)
};

enum TSpanFlag : std::uint8_t {
    sfContinued = 1,  // a block that was already open when the paragraph began
    sfOpenAtEnd = 2,  // a block still open when the paragraph ends
};

struct TSpan {
    int Start = 0;
    int End = 0;
    int DefIndex = kNoDefinition;  // keyword index as is, start-stop index + kBlockIndexBias
    TColor Foreground = clTransparent;
    TColor Background = clTransparent;
    int Cursor = 0;
    int Priority = 0;
    std::int16_t Context = 0;
    std::int16_t FoldLevel = 0;
    std::uint16_t StartKeyLength = 0;
    std::uint16_t StopKeyLength = 0;
    std::uint8_t Style = 0;  // font bits | kStyleAltFont | kStyleMarkers
    std::int8_t Level = 0;   // 0..kMaxLevel
    std::uint8_t FoldState = 0;  // 1 on the paragraph where an outline block opens
    TSpanKind Kind = TSpanKind::skOther;
    std::uint8_t Flags = 0;

    bool IsBlock() const { return Kind == TSpanKind::skBlock; }
    bool operator==(const TSpan&) const = default;
};

enum class TMarkKind : std::uint8_t { mkSearch, mkSpelling };

// A hit that the screen shows as an indicator; marks may overlap.
struct TMark {
    int Start = 0;
    int Length = 0;
    TMarkKind Kind = TMarkKind::mkSearch;
    TColor Foreground = clTransparent;
    TColor Background = clTransparent;
    int Context = 0;
    int Priority = 0;
    std::uint8_t Style = 0;
    bool operator==(const TMark&) const = default;
};

// A line that a function expression matched (the function list reads these).
struct TFunctionHit {
    int Start = 0;
    int Length = 0;
    QString Text;
    bool operator==(const TFunctionHit&) const = default;
};

// One block that stays open across a paragraph end.
struct TOpenBlock {
    int BlockIndex = 0;  // start-stop index in the whole chain (not biased)
    std::int8_t Level = 0;
    std::int16_t FoldLevel = 0;
    bool operator==(const TOpenBlock&) const = default;
};

// The state between two paragraphs: the blocks open there, outermost first (at most kMaxLevel + 1),
// and for syntaxes that fold by indentation the indents of the block headers still open there
// (outermost first; each is a fold level on top of the blocks').
struct THighlightState {
    std::vector<TOpenBlock> Blocks;
    std::vector<std::int16_t> Indents;
    bool operator==(const THighlightState&) const = default;
    int FoldLevel() const { return Blocks.empty() ? 0 : Blocks.back().FoldLevel; }
    bool IsEmpty() const { return Blocks.empty() && Indents.empty(); }
};

// Folding facts of one paragraph, from its outline blocks.
struct TParagraphFold {
    int LevelAtStart = 0;  // fold level at the paragraph start
    int LevelAtEnd = 0;    // fold level at the paragraph end
    int MaxLevel = 0;      // deepest fold level reached inside the paragraph
    int FoldStarts = 0;    // outline blocks that open here and are still open at the end
    bool operator==(const TParagraphFold&) const = default;
};

// Everything the chain produced for one paragraph.
struct TParagraphHighlight {
    std::vector<TSpan> Spans;  // pre-order
    std::vector<TMark> Marks;  // sorted by start
    std::vector<TFunctionHit> Functions;
    TParagraphFold Fold;
    bool operator==(const TParagraphHighlight&) const = default;
};

// Context, priority and level at a position: of the innermost span there (right of any boundary
// there), or 0, 0 and -1 outside every span.
struct TSpanValue {
    int Context = 0;
    int Priority = 0;
    int Level = -1;
    int SpanIndex = -1;  // index in the paragraph's span list, -1 outside every span
};

// The innermost span in effect at pos. Linear in the number of spans that start before pos.
TSpanValue SpanValueAt(const std::vector<TSpan>& spans, int pos);

// The definition index of the span at each nesting level at pos (kNoDefinition where none).
std::array<int, kMaxLevel + 1> DefinitionsAt(const std::vector<TSpan>& spans, int pos);

// A flat run of one look, for painting: transparent colours resolved to the enclosing span's.
struct TStyleRun {
    int Start = 0;
    int Length = 0;
    int Style = 0;  // font bits | kStyleAltFont (markers stripped)
    TColor Foreground = clTransparent;  // clTransparent: the editor's default
    TColor Background = clTransparent;
    int Context = 0;
    bool operator==(const TStyleRun&) const = default;
};

// Cuts a paragraph of the given length into runs of one look each (adjacent equal runs merged),
// covering [0, length) without gaps. Linear in spans.
std::vector<TStyleRun> ResolveRuns(const std::vector<TSpan>& spans, int length);

// A readable dump of one paragraph's result, one line per span and mark (for reference files).
QString DumpParagraph(const TParagraphHighlight& paragraph, const THighlightState& endState);
