/*
 * Builds and configures the highlighter chain of one editor frame. The constructor links the five
 * owned highlighters and sets the URL highlighter's context, priority and colours. It also turns
 * numbers and search off, and subscribes the chain to every link's re-apply requests. Those
 * requests, and changes of the spelling link, reach registered listeners through NotifyReApply;
 * listeners are keyed by owner pointer. The separator setters keep ExHigh and NumbersHigh in step,
 * and syntax delimiters override the user's for the rest of the chain's life.
 */
#include "core/language/highlighter_chain.h"

#include <algorithm>

THighlighterChain::THighlighterChain()
{
    ExHigh.SetSubHighlighter(&NumbersHigh);
    NumbersHigh.SetSubHighlighter(&FuncHigh);
    FuncHigh.SetSubHighlighter(&URLHighlighter1);
    URLHighlighter1.SetSubHighlighter(&SearchWord);
    // How the editor frame configures its address highlighter.
    URLHighlighter1.BaseContext = 2001;
    URLHighlighter1.SetPriority(1);
    URLHighlighter1.SetScope(0);
    for (THighlightInfo* i : {&URLHighlighter1.WebURL, &URLHighlighter1.EmailURL, &URLHighlighter1.NNTP_URL,
                              &URLHighlighter1.FileURL, &URLHighlighter1.OtherURL}) {
        i->Background = clNone;
        i->Cursor = 0;
    }
    // Numbers and the search highlight stay off until a syntax or a search asks for them.
    NumbersHigh.SetActive(false);
    SearchWord.SetActive(false);
    for (TCustomExtHighlighter* h :
         std::initializer_list<TCustomExtHighlighter*>{&ExHigh, &NumbersHigh, &FuncHigh, &URLHighlighter1, &SearchWord})
        h->AddReApplyListener(this, [this] { NotifyReApply(); });
}

THighlighterChain::~THighlighterChain()
{
    // Only the spelling link needs unsubscribing; the owned links are destroyed along with the
    // chain.
    if (FSpell)
        FSpell->RemoveReApplyListener(this);
}

void THighlighterChain::AddReApplyListener(const void* owner, std::function<void()> listener)
{
    // Several listeners may share an owner; RemoveReApplyListener drops all of them together.
    FListeners.emplace_back(owner, std::move(listener));
}

void THighlighterChain::RemoveReApplyListener(const void* owner)
{
    FListeners.erase(std::remove_if(FListeners.begin(), FListeners.end(),
                                    [owner](const auto& l) { return l.first == owner; }),
                     FListeners.end());
}

void THighlighterChain::NotifyReApply()
{
    // Iterates over a copy, so a listener that adds or removes listeners during the call does not
    // invalidate the loop.
    const auto listeners = FListeners;
    for (const auto& l : listeners)
        l.second();
}

bool THighlighterChain::SetSpellHighlighter(TCustomExtHighlighter* spell, QString* error)
{
    // If SearchWord refuses the link because it would loop, the old spelling link and its listener
    // stay as they were.
    if (!SearchWord.SetSubHighlighter(spell, error))
        return false;
    if (FSpell)
        FSpell->RemoveReApplyListener(this);
    FSpell = spell;
    if (FSpell)
        FSpell->AddReApplyListener(this, [this] { NotifyReApply(); });
    NotifyReApply();
    return true;
}

void THighlighterChain::SetWordSeparators(const QString& separators)
{
    // Numbers are tokens between the same separators as words.
    ExHigh.SetSeparators(separators);
    NumbersHigh.SetSeparators(separators);
}

bool THighlighterChain::ApplyUserDelimiters(const QString& delimiters)
{
    if (FSeparatorsFromSyntax)
        return false;
    const QString before = ExHigh.Separators();
    SetWordSeparators(delimiters + QStringLiteral("\t "));
    SearchWord.SetSeparators(delimiters + QStringLiteral(" \t"));
    // Only the separators of ExHigh decide the result; a change to the search separators alone
    // does not count.
    return ExHigh.Separators() != before;
}

void THighlighterChain::ApplySyntaxDelimiters(const QString& delimiters)
{
    // This flag is never cleared, so every later ApplyUserDelimiters call returns false.
    FSeparatorsFromSyntax = true;
    SetWordSeparators(delimiters + QStringLiteral("\t "));
}

void THighlighterChain::SetSearchHighlight(const QString& text, bool wholeWords, bool matchCase,
                                           bool regularExpression, TColor background)
{
    // Clearing first means the search highlight always holds exactly one keyword, added with fixed
    // priority 299 and context 2020.
    SearchWord.ClearList();
    const int options = (wholeWords ? woWholeWordsOnly : 0) | (matchCase ? woMatchCase : 0);
    SearchWord.Keywords().Add(text, options, 0x000000, background, 0, 299, 0, 2020, 0);
    SearchWord.RegularExpression = regularExpression;
    SearchWord.SetActive(true);
    SearchWord.ReApplyKeys();
}

void THighlighterChain::ClearSearchHighlight()
{
    SearchWord.ClearList();
    // SearchWord stays active, but with an empty list it marks nothing.
    SearchWord.ReApplyKeys();
}
