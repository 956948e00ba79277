// The paragraphs a selection covers, as the text tools count them.
#pragma once

#include "app/editor/editor_control.h"

#include <utility>

// First and last paragraph of the selection; the last is left out when the selection ends at its
// start.
inline std::pair<int, int> SelectedParagraphs(const TEditorControl* editor)
{
    const int start = editor->SelStart();
    const int end = start + editor->SelLength();
    const int first = editor->ParagraphFromPosition(start);
    int last = editor->ParagraphFromPosition(end);
    if (last > first && editor->ParagraphStart(last) == end)
        --last;
    return {first, last};
}
