// TDocSearcher: find, replace and replace all in one document, given as paragraphs.
// Matcher (TRegExpr or plain text) → searcher (this) → receiver (ISearchReceiver): the editor
// applies the replacements a receiver collects, a results panel lists the hits, a test checks them.
// A match never spans paragraphs: it may end with its paragraph's line break ("\n" in an
// expression), and then ends at the start of the next paragraph. The searcher never edits
// the document and never shows anything; the messages below are for the caller's status bar.
#pragma once

#include "core/text/paragraph_source.h"
#include "core/search/reg_expr.h"

#include <QString>

#include <compare>
#include <functional>

class TTextBufferSource;

// A position between characters: paragraph and UTF-16 column.
struct TSearchPos {
    int Paragraph = 0;
    int Column = 0;
    auto operator<=>(const TSearchPos&) const = default;
};

// Start <= End. A hit that takes the line break ends at {Paragraph + 1, 0}.
struct TSearchRange {
    TSearchPos Start;
    TSearchPos End;
    bool IsEmpty() const { return Start == End; }
    bool operator==(const TSearchRange&) const = default;
};

struct TSearchOptions {
    bool MatchCase = false;
    bool WholeWord = false;     // plain text only: no letter, digit or "_" on either side
    bool RegEx = false;
    bool Greedy = false;        // "GreedyRE"
    bool Forward = true;
    bool Wrap = true;           // a search that reaches the end (start) goes on from the other edge
    bool FromEdge = false;      // start at the top (forward) or the bottom (backward), not at the selection
    bool SelectionOnly = false; // only hits lying wholly inside TDocSearcher::Scope
};

// "Not found" is Found == false; Error says why a search stopped early (an expression that could
// not be compiled, or that needed too many steps at ErrorPos).
struct TFindResult {
    bool Found = false;
    TSearchRange Range;
    bool Wrapped = false; // found only after going on from the other edge
    TRegExprError Error;
    TSearchPos ErrorPos;
};

struct TSearchHit {
    TSearchRange Range;
    QString Replacement; // filled by ReplaceAll only
};

// Receives hits in document order.
class ISearchReceiver
{
public:
    virtual ~ISearchReceiver() = default;
    // Returns false to stop at this hit (it counts).
    virtual bool Hit(const TSearchHit& hit) = 0;
    // Called every few thousand paragraphs or hits with the paragraph reached; returns false to
    // cancel. Hits already received stay valid.
    virtual bool Progress(int paragraph, int paragraphCount)
    {
        (void)paragraph;
        (void)paragraphCount;
        return true;
    }
};

struct TReplaceResult {
    int Count = 0;
    bool Cancelled = false;
    TRegExprError Error;
    TSearchPos ErrorPos;
};

class TDocSearcher
{
public:
    // Compiles the find text once; check Error() before searching (an invalid expression finds
    // nothing). The source must outlive the searcher; a document change invalidates nothing but
    // the positions the caller holds.
    TDocSearcher(const IParagraphSource& source, const QString& findText, const TSearchOptions& options);

    const TRegExprError& Error() const { return FError; }
    const QString& FindText() const { return FFindText; }
    const TSearchOptions& Options() const { return FOptions; }
    TRegExpr& RegExpr() { return FRegExpr; }

    // The range searched with SelectionOnly (the selection when the search began). Defaults to the
    // whole document.
    TSearchRange Scope;
    // The replacement: with RegEx, "$0"-"$9" and "\n" are expanded (TReplaceTemplate), "\n" as
    // lineBreak; plain text is inserted as it is.
    void SetReplaceText(const QString& text, QStringView lineBreak = u"\r\n");

    // The next hit from the selection in the direction of the options: forward from its end,
    // backward from its start (so a selected hit is stepped over either way). Backward, a
    // regular expression selects the whole match.
    TFindResult FindNext(const TSearchRange& selection);
    // Whether the selection is exactly the hit that a forward search from its start would find:
    // then Replace replaces it, otherwise Replace first finds.
    bool IsOccurrence(const TSearchRange& selection);
    // The text that replaces the occurrence (expanded with its groups); empty when it is none.
    QString ReplacementFor(const TSearchRange& occurrence);

    // Every hit in range, in order, non-overlapping.
    TReplaceResult FindAll(const TSearchRange& range, ISearchReceiver& receiver);
    // Every hit Replace All replaces, with its replacement, in document order: with SelectionOnly
    // those inside Scope; with Wrap or FromEdge the whole document; otherwise from caret to the end
    // (forward) or from the start to caret (backward). Hits are positions in the unchanged text:
    // apply them from the last to the first. The expression "\n" alone replaces nothing.
    TReplaceResult ReplaceAll(const TSearchPos& caret, ISearchReceiver& receiver);

    TSearchRange WholeDocument() const;

    // Status texts.
    static QString NotFoundMessage(const QString& findText, bool regEx);
    static QString NotFoundInSelectionMessage(const QString& findText, bool regEx);
    static QString PassedMessage(bool forward);
    static QString ReplacementsDoneMessage(int count);

private:
    struct TLineHit {
        int Start = 0;
        int End = 0; // may be the paragraph length + 1: the hit takes the line break
    };
    enum TLineStatus { lsFound, lsNone, lsError };

    TFindResult SearchForward(TSearchPos from, TSearchPos to);
    TFindResult SearchBackward(TSearchPos from, TSearchPos to);
    TLineStatus FindInLine(int paragraph, int from, int to, bool last, TLineHit& hit);
    // Full window end of a paragraph: past its line break when it has one.
    int LineEnd(int paragraph) const;
    int WindowEnd(int paragraph, const TSearchPos& to) const;
    QStringView Subject(int paragraph);
    TSearchRange ToRange(int paragraph, const TLineHit& hit) const;
    TSearchPos Clamp(TSearchPos pos) const;
    bool IsWholeWord(QStringView line, int start, int end) const;
    TFindResult Failed(int paragraph, int column);
    // Offset of the next place in the whole buffer where a hit may start: -1 none, -2 the
    // expression hit a limit there.
    qsizetype NextCandidate(qsizetype offset);

    const IParagraphSource& FSource;
    const TTextBufferSource* FBuffer; // lends paragraphs with their LF in place
    QString FFindText;
    TSearchOptions FOptions;
    TRegExpr FRegExpr;
    TRegExprMatch FMatch;
    TRegExprError FError;
    QString FLine; // a paragraph with its line break, when the source cannot lend one
    TReplaceTemplate FTemplate;
    QString FReplaceText;
    bool FReplaceSet = false;
};

// Whether a whole-word plain search counts the character c as part of a word (letters, digits,
// marks and "_"); 0 stands for the edge of the line.
bool IsSearchWordChar(char32_t c);

// Replace All over a whole text held in one string (all its line breaks count as breaks).
// Replacements made before a cancel or an error stay in text.
TReplaceResult ReplaceAllInText(QString& text, const QString& findText, const QString& replaceText,
                                TSearchOptions options, QStringView lineBreak = u"\r\n",
                                const std::function<bool(int, int)>& progress = {});
