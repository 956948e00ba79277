#include "core/language/highlighter_chain.h"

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
}

bool THighlighterChain::SetSpellHighlighter(TCustomExtHighlighter* spell, QString* error)
{
    return SearchWord.SetSubHighlighter(spell, error);
}

void THighlighterChain::SetSearchHighlight(const QString& text, bool wholeWords, bool matchCase,
                                           bool regularExpression, TColor background)
{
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
    SearchWord.ReApplyKeys();
}
