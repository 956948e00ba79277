// Syntax definition files (".sdf"): reading one into a TSyntaxCache, choosing a file for an extension,
// and configuring a frame's highlighter chain from a cache.
//
// A syntax file is an INI file (read with TMemIniFile): a "::Header::" section and item sections of
// "Type" STARTSTOP, KEYWORD or NUMBERS, added in file order. Two optional keys go beyond the classic
// format, and files without them read as before: "EndAtWord=1" on a STARTSTOP item ends the block
// where the word after its start key ends ("$name"), and "IndentFold=<text>" in the header folds the
// lines indented deeper than a line that ends with that text (":" for Python). Nothing here shows a message, touches an
// editor or writes a file: errors come back as values (a missing header, an unreadable file) and the
// caller decides what to show. Any file, however damaged, loads to a cache (possibly empty) in time
// linear in its size; the reader never recurses and never follows a reference out of the file.
#pragma once

#include "core/language/highlighter_chain.h"
#include "core/language/span.h"
#include "core/settings/settings_codecs.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

struct TEditorOptions;

// The name of the header section.
inline constexpr const char* kSyntaxHeaderSection = "::Header::";

// A system colour as a highlighter colour: this bit plus the system colour's index (the order of
// SystemColorName, "ScrollBar" 0 to "InfoBackground" 24). The screen resolves it from its palette.
inline constexpr TColor clSyntaxSystemColorBit = 0x80000000;
constexpr bool IsSyntaxSystemColor(TColor c)
{
    return c != clNone && c != clTransparent && (c & clSyntaxSystemColorBit) != 0
        && int(c & ~clSyntaxSystemColorBit) < SystemColorCount;
}

// The thirteen colour constants, in this order.
enum TSyntaxColorConstant : int {
    scKeyword1, scKeyword2, scKeyword3, scKeyword4, scKeyword5, scComments, scStrings, scQuotes,
    scPreprocessors, scBackground1, scBackground2, scBackground3, scNumbers, scColorConstantCount
};

// The user's syntax colour options as the colour constants read them (clAutomatic: never set).
struct TSyntaxColors {
    std::array<TColorValue, scColorConstantCount> Back;
    std::array<TColorValue, scColorConstantCount> Fore;
    TSyntaxColors() { Back.fill(clAutomatic); Fore.fill(clAutomatic); }
};
TSyntaxColors SyntaxColorsFromOptions(const TEditorOptions& options);

// "COLORKEYWORD1" ... "COLORNUMBERS" (any case) to its constant; -1 for anything else.
int SyntaxColorConstantIndex(QStringView name);
// The colour strings a constant stands for with these options: "default", a system colour name or
// RRGGBB. Options that were never set take the built-in defaults.
void SyntaxColorConstantStrings(int constant, const TSyntaxColors& colors, QString& background,
                                QString& foreground);
// A colour value of a syntax file: "default" (any case), a colour constant, or a colour string
// ("#" optional, then a system colour name with its case or six hexadecimal digits RRGGBB).
// "default" is clTransparent (no background / the editor's font colour); an unreadable value is clNone.
TColor SyntaxColorValue(QStringView text, const TSyntaxColors& colors);

// The number item of a syntax.
struct TSyntaxNumbers {
    bool Active = false;
    int Context = 0;
    int Priority = 0;
    int Scope = 0;
    TColor Background = clTransparent;
    TColor Foreground = clTransparent;
    bool Bold = false;
    bool Italic = false;
    bool Strike = false;
    bool Under = false;
};

// One parsed syntax file, shared by every document of that syntax.
struct TSyntaxCache {
    QString Extentions;
    QString Funcs;
    QString FuncSub;
    QString HelpFile;  // "{QUILLDIR}" (any case) replaced by the program folder
    QString OnlineUrl;
    bool Spelling = true;
    QString SpellingContexts;
    QString SnipettFile;
    QString CommentChar;
    QString CommentCharEnd;
    QString Delimiters;
    QString IndentFold;  // "IndentFold": the text that ends a line opening an indented fold
    QString Syntaxname;
    QString Brackets;
    QStringList Keywords;  // TExtKeywordList::Serialise form
    QStringList SS;        // TExtStartStopList::Serialise form
    TSyntaxNumbers Numbers;
    int DefaultScriptEngine = -1;  // 0 pascal, 1 basic
    QString FileName;  // the file the cache was read from
};

// The syntax facts a frame keeps for its document.
struct TSyntaxInfo {
    QString Functions;
    QString AHelpFile;
    bool Spelling = true;
    QString SpellingContexts;
    QString SnippetFile;
    QString CommentChar;
    QString CommentCharEnd;
    QString FunctionSubs;
    QString aBrackets = QStringLiteral("([{<");
    QString aOnlineUrl;
    int DefaultScriptEngine = -1;

    // The plain-text state (what a default-constructed record holds).
    static TSyntaxInfo PlainText() { return {}; }
    static TSyntaxInfo FromCache(const TSyntaxCache& cache);
};

// Whether ext (no dot) is one of the extensions of list, compared without case. Every occurrence is
// examined, so "cpp;c" serves "c". An empty ext is never in a list.
bool SyntaxExtensionInList(QStringView ext, QStringView list);
// The text before the first ";" of an extension list, or def when that is empty.
QString SyntaxFirstExtension(const QString& list, const QString& def);

// The result of reading a syntax file.
struct TSyntaxLoadResult {
    bool Ok = false;
    QString Error;  // why the file could not be read; empty when Ok
    int SkippedSections = 0;  // item sections without a known "Type"
    // For a file that was read but has a line that makes no sense (a damaged or half-edited
    // file): which file and line, for the user; empty otherwise. What could be read is used.
    QString Warning;
};

// Reads a syntax file into cache (replacing everything in it). programDir (with its trailing
// separator) replaces "{QUILLDIR}" in "HelpFile". A file that cannot be read leaves cache empty
// (its defaults) and says why; a file without a header gives the header defaults and Ok.
TSyntaxLoadResult LoadSyntaxFile(const QString& fileName, const TSyntaxColors& colors, const QString& programDir,
                                 TSyntaxCache& cache);

// Returns the chain to plain text: keyword and block lists of the extended and function highlighters
// emptied, numbers off. Separators are left as they are.
void ResetChainSyntax(THighlighterChain& chain);

// Configures a chain from a cache: its keyword and block definitions, the function expression (context
// 2005, priority 1), the number highlighter and, when the syntax has "delimiters", the separators
// (that value, then a tab and a space). Asks the chain to re-apply its keys. Returns false when some
// cached definition could not be restored (the others are applied).
bool ApplySyntaxToChain(const TSyntaxCache& cache, THighlighterChain& chain);

// A syntax file found in the syntax folders.
struct TSyntaxFileEntry {
    QString FileName;
    QString SyntaxName;  // "SyntaxName", "Unknown" when missing
    QString Extensions;  // "Extensions" as written; empty when missing
    bool HasExtensions = false;
};

// The "*.sdf" files of the folders, earlier folders first; a file name found in an earlier folder
// hides the same name in later ones (the user's folder before the shared one).
std::vector<TSyntaxFileEntry> ListSyntaxFiles(const QStringList& folders);

// The file that serves ext (with or without a leading "."): the first listed file whose "Extensions"
// hold it. Files without "Extensions" are added to *noHeader (they are skipped). Empty when none.
QString FindSyntaxFile(const QStringList& folders, const QString& ext, QStringList* noHeader = nullptr);

// The output-panel line for a file that FindSyntaxFile skipped.
inline QString SyntaxNoHeaderMessage(const QString& fileName)
{
    return QStringLiteral("No File Header found for syntax file : ") + fileName;
}

// The first cache whose extensions hold ext (with or without a leading "."), or nullptr.
TSyntaxCache* FindCachedSyntax(const std::vector<std::unique_ptr<TSyntaxCache>>& caches, const QString& ext);
