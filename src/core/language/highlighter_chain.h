// THighlighterChain: the highlighters of one editor frame, linked in their fixed order
// ExHigh -> NumbersHigh -> FuncHigh -> URLHighlighter1 -> SearchWord -> (live spelling, when set).
// It owns the five and configures them as the frame uses them; the spelling link is owned elsewhere
// and must outlive its place in the chain (or be removed first). A chain and the stores that use it
// belong to one thread: highlighters keep scratch buffers and caches between paragraphs.
#pragma once

#include "core/language/ext_highlighter.h"
#include "core/language/func_highlighter.h"
#include "core/language/number_highlighter.h"
#include "core/language/paragraph_highlighter.h"
#include "core/language/url_highlighter.h"
#include "core/language/word_highlighter.h"

class THighlighterChain
{
public:
    THighlighterChain();
    ~THighlighterChain();
    THighlighterChain(const THighlighterChain&) = delete;
    THighlighterChain& operator=(const THighlighterChain&) = delete;

    TExtHighlighter ExHigh;
    TNumberHighlighter NumbersHigh;
    TFuncHighlighter FuncHigh;
    TURLHighlighter URLHighlighter1;
    TWordHighlighter SearchWord;

    // Sets (or, with nullptr, removes) the last link; false with the refusal text when it would loop.
    bool SetSpellHighlighter(TCustomExtHighlighter* spell, QString* error = nullptr);
    TCustomExtHighlighter* First() { return &ExHigh; }

    // The links with their definition index bases (recomputed on each call; cheap).
    std::vector<TChainLink> Links() { return ChainLinks(First()); }

    // The user's word delimiters (option "Delimiters"): the syntax highlighters' separators become
    // them followed by a tab and a space, unless a syntax set its own ("delimiters"), which then stay
    // for the life of the chain. Returns true when the separators changed.
    bool ApplyUserDelimiters(const QString& delimiters);
    // The separators of a syntax's "delimiters" (followed by a tab and a space); they win over the
    // user's from now on.
    void ApplySyntaxDelimiters(const QString& delimiters);
    bool SeparatorsFromSyntax() const { return FSeparatorsFromSyntax; }

    // Fills the search highlight the way the search command does: one keyword, the given text.
    void SetSearchHighlight(const QString& text, bool wholeWords, bool matchCase, bool regularExpression,
                            TColor background);
    void ClearSearchHighlight();

    // Called whenever any link (the spelling link included) asks to re-apply its keys.
    void AddReApplyListener(const void* owner, std::function<void()> listener);
    void RemoveReApplyListener(const void* owner);

private:
    void NotifyReApply();

    void SetWordSeparators(const QString& separators);

    TCustomExtHighlighter* FSpell = nullptr;
    bool FSeparatorsFromSyntax = false;
    std::vector<std::pair<const void*, std::function<void()>>> FListeners;
};
