// Highlighter configurations built in code for the reference files (one per fixture name).
#pragma once

#include "core/language/highlighter_chain.h"

#include <functional>
#include <map>

namespace highlight_configs {

// The values put red in the lowest byte and blue in the third: Red is 0x0000FF and Blue is
// 0xFF0000.
inline constexpr TColor Red = 0x0000FF;
inline constexpr TColor Green = 0x00AA00;
inline constexpr TColor Blue = 0xFF0000;
inline constexpr TColor Grey = 0x808080;
inline constexpr TColor Brown = 0x004080;
inline constexpr TColor Yellow = 0x80EEFF;

// Adds a keyword with a transparent background and reorders the arguments. Add takes priority,
// scope, context and then style, while this helper takes style first, then context before scope,
// then priority, so most calls can stop after the colour.
inline void AddKeyword(TExtHighlighter& h, const QString& word, int options, TColor fg, int style = 0,
                       int context = 0, int scope = 0, int priority = 0)
{
    h.Keywords().Add(word, options, fg, clTransparent, 0, priority, scope, context, style);
}

// Adds a start-stop block. Add takes the background before the foreground and the escape last,
// while this helper takes the foreground early and the background last, transparent by default.
// With an empty stop key the paragraph end closes the block.
inline void AddBlock(TCustomExtHighlighter& h, const QString& start, const QString& stop, int context, TColor fg,
                     int flags = 0, const QString& escape = QString(), int options = 0, int scope = 0,
                     int priority = 0, TColor bg = clTransparent)
{
    h.StartStopKeys().Add(start, stop, options, 0, context, scope, priority, 0, bg, fg, flags, escape);
}

// end and endif must each match as whole words. The other keys test case, position in the
// paragraph and kPriorityAlways, and the comment block at the end gives its content context 5.
inline void Keywords(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    AddKeyword(h, QStringLiteral("end"), woWholeWordsOnly, Red);
    AddKeyword(h, QStringLiteral("endif"), woWholeWordsOnly, Green);
    AddKeyword(h, QStringLiteral("Foo"), woWholeWordsOnly | woMatchCase, Blue, fsBold);
    AddKeyword(h, QStringLiteral("select"), woWholeWordsOnly, Blue, fsItalic);
    AddKeyword(h, QStringLiteral("begin"), woWholeWordsOnly | woFirstParWord, Brown);
    AddKeyword(h, QStringLiteral("%if"), woFirstNonBlank, Brown, fsUnderline);
    AddKeyword(h, QStringLiteral("label"), woWholeWordsOnly | woStartPar, Red, fsStrikeOut);
    AddKeyword(h, QStringLiteral("++"), 0, Green, fsUnderline);
    AddKeyword(h, QStringLiteral("ALWAYS"), woWholeWordsOnly | woMatchCase, Red, fsBold, 0, 0, kPriorityAlways);
    // Context 9 and scope 5, the same number as the comment block's context.
    AddKeyword(h, QStringLiteral("todo"), woWholeWordsOnly, Yellow, 0, 9, 5);
    AddKeyword(h, QStringLiteral("x/"), 0, Red);
    AddKeyword(h, QStringLiteral("xy/"), 0, Blue);
    AddBlock(h, QStringLiteral("/*"), QStringLiteral("*/"), 5, Grey);
}

inline void Blocks(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    AddBlock(h, QStringLiteral("\""), QStringLiteral("\""), 2, Brown, bfEndAtPar, QStringLiteral("\\"), 0, 0, 1);
    AddBlock(h, QStringLiteral("/*"), QStringLiteral("*/"), 1, Grey, bfOutline, QString(), 0, 0, 1);
    AddBlock(h, QStringLiteral("//"), QString(), 1, Green, 0, QString(), 0, 0, 1);
    AddBlock(h, QStringLiteral("#"), QString(), 3, Blue, bfEndAtPar, QString(), woStartPar);
}

// Braces are smart, folding blocks with no colour of their own, in context 7. The nesting tests in
// tst_highlighter stack these braces.
inline void Smart(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    AddBlock(h, QStringLiteral("{"), QStringLiteral("}"), 7, clTransparent, bfSmart | bfOutline);
    AddKeyword(h, QStringLiteral("fn"), woWholeWordsOnly, Blue, fsBold, 0, 0, 1);
}

// Blocks opened and closed by whole words: begin..end folds, and rem counts only as the first word
// of a paragraph and runs to its end.
inline void WordBlocks(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    AddBlock(h, QStringLiteral("begin"), QStringLiteral("end"), 12, Blue, bfOutline, QString(), woWholeWordsOnly);
    AddBlock(h, QStringLiteral("rem"), QString(), 13, Green, 0, QString(), woWholeWordsOnly | woFirstParWord);
}

// Both blocks start with <<, so the second names the first as its Predecessor, as
// DefinitionListsSerialise shows for such lists. Only the stop keys >> and !! and the contexts
// tell them apart.
inline void Continuation(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    AddBlock(h, QStringLiteral("<<"), QStringLiteral(">>"), 10, Red);
    AddBlock(h, QStringLiteral("<<"), QStringLiteral("!!"), 11, Green);
}

inline void Scopes(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    AddBlock(h, QStringLiteral("["), QStringLiteral("]"), 5, Grey);
    AddBlock(h, QStringLiteral("("), QStringLiteral(")"), 6, Brown, bfSmart, QString(), 0, 0, 3);
    AddKeyword(h, QStringLiteral("todo"), woWholeWordsOnly, Red, 0, 20, 5);
    AddKeyword(h, QStringLiteral("hot"), woWholeWordsOnly, Green, fsBold, 21, 0, 5);
    AddKeyword(h, QStringLiteral("prio"), woWholeWordsOnly, Blue, 0, 22, 0, kPriorityAlways);
}

inline void Numbers(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    // Quotes and brackets join the separators so that a number beside them is still its own word.
    // With the full stop also a separator, EdgeCases reads 1.5 as the two numbers 1 and 5.
    h.SetSeparators(QStringLiteral(" \t,.;\"[]()"));
    AddBlock(h, QStringLiteral("\""), QStringLiteral("\""), 2, Brown, bfEndAtPar);
    AddBlock(h, QStringLiteral("["), QStringLiteral("]"), 4, Grey);
    AddBlock(h, QStringLiteral("("), QStringLiteral(")"), 8, Grey, 0, QString(), 0, 0, 2);
    AddKeyword(h, QStringLiteral("key"), woWholeWordsOnly, Blue);
    // The number link gets the same separators and priority 1 and draws numbers red and bold.
    c.NumbersHigh.SetActive(true);
    c.NumbersHigh.SetSeparators(QStringLiteral(" \t,.;\"[]()"));
    c.NumbersHigh.SetPriority(1);
    c.NumbersHigh.Foreground = Red;
    c.NumbersHigh.Style = fsBold;
}

inline void Urls(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    AddBlock(h, QStringLiteral("/*"), QStringLiteral("*/"), 1, Grey);
    AddBlock(h, QStringLiteral("\""), QStringLiteral("\""), 2, Brown);
    // Every address kind the address link knows is drawn blue, next to a comment block and a
    // string block.
    for (THighlightInfo* i : {&c.URLHighlighter1.WebURL, &c.URLHighlighter1.EmailURL, &c.URLHighlighter1.NNTP_URL,
                              &c.URLHighlighter1.FileURL, &c.URLHighlighter1.OtherURL})
        i->Foreground = Blue;
}

inline void SearchCommon(THighlighterChain& c)
{
    // Shared by both search setups: a comment block, so hits can be checked against a block edge,
    // and the search link switched on.
    AddBlock(c.ExHigh, QStringLiteral("/*"), QStringLiteral("*/"), 1, Grey);
    c.SearchWord.SetActive(true);
}

inline void Search(THighlighterChain& c)
{
    SearchCommon(c);
    TWordHighlighter& w = c.SearchWord;
    // Each Add puts the colour in the background slot, with priority 299 and context 2020, the
    // context ReApplyKeysStartsOver finds on marks from SetSearchHighlight. aa may overlap itself,
    // so "aaaa" gives three hits.
    w.Keywords().Add(QStringLiteral("aa"), 0, 0, Yellow, 0, 299, 0, 2020, 0);
    w.Keywords().Add(QStringLiteral("foo"), woWholeWordsOnly, 0, Yellow, 0, 299, 0, 2020, 0);
    w.Keywords().Add(QStringLiteral("FOO"), woMatchCase, 0, Green, 0, 299, 0, 2020, 0);
    // A key that runs across the comment's stop key.
    w.Keywords().Add(QStringLiteral("t */ f"), 0, 0, Red, 0, 299, 0, 2020, 0);
    w.Keywords().Add(QStringLiteral("abc"), 0, 0, Red, 0, 10, 4, 2020, 0);  // scoped: never a search hit
}

inline void SearchRegex(THighlighterChain& c)
{
    SearchCommon(c);
    TWordHighlighter& w = c.SearchWord;
    // The same slots as Search, but the keys are read as regular expressions; "(unclosed" is not a
    // valid pattern.
    w.RegularExpression = true;
    w.Keywords().Add(QStringLiteral("\\d+"), 0, 0, Yellow, 0, 299, 0, 2020, 0);
    w.Keywords().Add(QStringLiteral("fo+d?"), 0, 0, Green, 0, 299, 0, 2020, 0);
    w.Keywords().Add(QStringLiteral("A{2}"), woMatchCase, 0, Red, 0, 299, 0, 2020, 0);
    w.Keywords().Add(QStringLiteral("(unclosed"), 0, 0, Red, 0, 299, 0, 2020, 0);
}

// Folding by indentation after lines that end with ":", with comments and strings in the way.
inline void Indent(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    // Indentation folds open after lines ending in a colon. The triple-quoted block folds, while
    // the single-quote string ends at the paragraph end.
    h.SetIndentFoldAfter(QStringLiteral(":"));
    AddBlock(h, QStringLiteral("#"), QString(), 1, Green);
    AddBlock(h, QStringLiteral("\"\"\""), QStringLiteral("\"\"\""), 2, Brown, bfOutline);
    AddBlock(h, QStringLiteral("'"), QStringLiteral("'"), 2, Brown, bfEndAtPar);
    AddKeyword(h, QStringLiteral("def"), woWholeWordsOnly, Blue);
}

// A C++ configuration of the kind a syntax file gives.
inline void Cpp(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    // seps makes nearly every punctuation character a word boundary, and the same set goes to the
    // number link so that both agree on word edges.
    const QString seps = QStringLiteral(" \t,.;:()[]{}<>=+-*/%&|^!~?\"'#\\");
    h.SetSeparators(seps);
    const char* keywords[] = {
        "alignas", "alignof", "and", "asm", "auto", "break", "case", "catch", "class", "const", "consteval",
        "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
        "default", "delete", "do", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false",
        "for", "friend", "goto", "if", "inline", "mutable", "namespace", "new", "noexcept", "not", "nullptr",
        "operator", "or", "private", "protected", "public", "register", "reinterpret_cast", "requires",
        "return", "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
        "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union", "using", "virtual",
        "volatile", "while", "xor"};
    const char* types[] = {"bool", "char", "char8_t", "char16_t", "char32_t", "double", "float", "int", "long",
                           "short", "signed", "unsigned", "void", "wchar_t", "size_t", "int8_t", "int16_t",
                           "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t"};
    // Keywords and types match whole words in their exact case, both with priority 1; keywords are
    // blue and bold, types brown.
    for (const char* k : keywords)
        AddKeyword(h, QLatin1String(k), woWholeWordsOnly | woMatchCase, Blue, fsBold, 0, 0, 1);
    for (const char* k : types)
        AddKeyword(h, QLatin1String(k), woWholeWordsOnly | woMatchCase, Brown, 0, 0, 0, 1);
    AddBlock(h, QStringLiteral("//"), QString(), 1, Green, 0, QString(), 0, 0, 1);
    AddBlock(h, QStringLiteral("/*"), QStringLiteral("*/"), 1, Green, bfOutline, QString(), 0, 0, 1);
    AddBlock(h, QStringLiteral("\""), QStringLiteral("\""), 2, Red, bfEndAtPar, QStringLiteral("\\"), 0, 0, 1);
    AddBlock(h, QStringLiteral("'"), QStringLiteral("'"), 2, Red, bfEndAtPar, QStringLiteral("\\"), 0, 0, 1);
    // # opens a grey directive in context 3, but only at the first non-blank of a line.
    AddBlock(h, QStringLiteral("#"), QString(), 3, Grey, bfEndAtPar, QString(), woFirstNonBlank, 0, 1);
    // A second string block with scope 3, the number given as the # directive's context.
    AddBlock(h, QStringLiteral("\""), QStringLiteral("\""), 2, Red, bfEndAtPar, QStringLiteral("\\"), 0, 3, 1);
    // Braces fold and take no colour.
    AddBlock(h, QStringLiteral("{"), QStringLiteral("}"), 4, clTransparent, bfSmart | bfOutline);
    c.NumbersHigh.SetActive(true);
    c.NumbersHigh.SetSeparators(seps);
    c.NumbersHigh.SetPriority(1);
    // CTypeHex turns on 0x hexadecimal numbers.
    c.NumbersHigh.CTypeHex = true;
    c.NumbersHigh.Foreground = Red;
}

using TConfigure = std::function<void(THighlighterChain&)>;

// Maps a fixture's file name without its last suffix to its configuration. tst_highlighter looks
// each fixture up here and fails when a name is missing. The map is built once, on the first call.
inline const std::map<QString, TConfigure>& All()
{
    static const std::map<QString, TConfigure> all = {
        {QStringLiteral("keywords"), Keywords},       {QStringLiteral("blocks"), Blocks},
        {QStringLiteral("smart"), Smart},             {QStringLiteral("wordblocks"), WordBlocks},             {QStringLiteral("continuation"), Continuation},
        {QStringLiteral("scopes"), Scopes},           {QStringLiteral("numbers"), Numbers},
        {QStringLiteral("urls"), Urls},               {QStringLiteral("search"), Search},
        {QStringLiteral("search-regex"), SearchRegex}, {QStringLiteral("cpp"), Cpp},
        {QStringLiteral("indent"), Indent},
    };
    return all;
}

}  // namespace highlight_configs
