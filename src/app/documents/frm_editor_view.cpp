// The frame's bookmarks, folds, word wrap and font size: what the view and navigation commands
// and the clicks into the margins do to one document.
#include "app/documents/frame_typing.h"
#include "app/documents/frm_editor.h"
#include "app/editor/character_ruler.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "core/editing/gutter_metrics.h"
#include "core/editing/text_structure.h"

void TFrmEditor::ToggleBookmark(int paragraph)
{
    if (paragraph < 0 || paragraph >= FEditor->ParagraphCount())
        return;
    const bool set = !FEditor->HasLineMark(paragraph, lmBookmark);
    FEditor->SetLineMark(paragraph, lmBookmark, set);
    Q_EMIT BookmarkChanged(this, set ? tbmBookMarkSet : tbmBookMarkUnset);
}

namespace {

// The next bookmark below the caret's paragraph (or above it), round the end when none lies beyond.
void GoToBookmark(TFrmEditor* frame, bool down)
{
    TEditorControl* editor = frame->Editor();
    const int caret = editor->CaretParagraph();
    int target = down ? editor->NextLineMark(caret + 1, lmBookmark) : editor->PreviousLineMark(caret - 1, lmBookmark);
    const bool wrapped = target < 0;
    if (wrapped)
        target = down ? editor->NextLineMark(0, lmBookmark)
                      : editor->PreviousLineMark(editor->ParagraphCount() - 1, lmBookmark);
    if (target < 0)
        return;
    frame->AddNavigationLocation();
    editor->SetCaret(target, 0);
    editor->CenterCaret();
    if (wrapped)
        Q_EMIT frame->BookmarkChanged(frame, down ? tbmPassedDown : tbmPassedUp);
}

} // namespace

void TFrmEditor::NextBookmark()
{
    GoToBookmark(this, true);
}

void TFrmEditor::PreviousBookmark()
{
    GoToBookmark(this, false);
}

void TFrmEditor::ClearBookmarks()
{
    if (!HasBookmarks())
        return;
    FEditor->ClearLineMarks(lmBookmark);
    Q_EMIT BookmarkChanged(this, tbmBookMarkUnset);
}

bool TFrmEditor::HasBookmarks() const
{
    return FEditor->NextLineMark(0, lmBookmark) >= 0;
}

void TFrmEditor::ToggleFold(int paragraph)
{
    if (!FEditor->IsFoldHeader(paragraph))
        return;
    const bool collapse = !FEditor->IsCollapsed(paragraph);
    // The clone of a split view shows the same document: the fold follows there too.
    for (TEditorControl* editor : {FEditor, FSecond}) {
        if (editor == FSecond && !FState.IsInSplitMode)
            continue;
        if (collapse)
            editor->Collapse(paragraph);
        else
            editor->Expand(paragraph);
        // A caret inside the folded lines goes to their header, where it can be seen.
        const int caret = editor->CaretParagraph();
        if (collapse && caret > paragraph && caret <= editor->FoldEnd(paragraph))
            editor->SetCaret(paragraph, std::min(editor->CaretColumn(), editor->ParagraphLength(paragraph)));
    }
}

QString TFrmEditor::HoverHint(TEditorControl* editor, const QPoint& pos, int paragraph) const
{
    if (paragraph < 0)
        return QString();
    if (FHighlighter->Chain().URLHighlighter1.LaunchURLs
        && !FHighlighter->AddressAt(editor->PositionFromPoint(pos)).isEmpty())
        return QStringLiteral("CTRL + click to follow link");
    if (!editor->IsFoldHeader(paragraph) || !editor->IsCollapsed(paragraph))
        return QString();
    const int last = std::min(editor->FoldEnd(paragraph), paragraph + MaxHintLines + 1);
    QStringList hidden;
    for (int i = paragraph + 1; i <= last; ++i)
        hidden.append(editor->Paragraph(i));
    return CollapsedTextHint(hidden, editor->TabWidth());
}

void TFrmEditor::CollapseAll()
{
    // Fold levels exist only where the highlighter has been: reach the end first.
    if (!FHighlighter->IsComplete())
        FHighlighter->FormatAll();
    const int caretLine = FEditor->CaretParagraph();
    for (TEditorControl* editor : {FEditor, FSecond})
        if (editor == FEditor || FState.IsInSplitMode)
            editor->CollapseAll();
    // The caret stays on its line: on the header of the fold that hid it.
    int visible = caretLine;
    while (visible > 0 && !FEditor->IsParagraphVisible(visible))
        visible = FEditor->FoldParent(visible);
    if (visible != caretLine)
        FEditor->SetCaret(std::max(0, visible), 0);
    FEditor->CenterCaret();
}

void TFrmEditor::ExpandAll()
{
    for (TEditorControl* editor : {FEditor, FSecond})
        if (editor == FEditor || FState.IsInSplitMode)
            editor->ExpandAll();
    FEditor->CenterCaret();
}

void TFrmEditor::SelectBlockAroundCaret()
{
    const auto [first, last] = NonBlankBlock(*FEditor, FEditor->CaretParagraph());
    if (first < 0)
        return;
    const int start = FEditor->ParagraphStart(first);
    // The last line's break is included; at the end of the text there is none.
    const int end = last + 1 < FEditor->ParagraphCount() ? FEditor->ParagraphStart(last + 1) : FEditor->TextLength();
    FEditor->SetSelection(end, start - end);
}

void TFrmEditor::SetWordWrap(bool on)
{
    if (FEditor->WordWrap() == on)
        return;
    const int first = FEditor->FirstVisibleParagraph();
    FEditor->BeginUpdate();
    if (on) {
        ExpandAll();
        if (FEditor->IsColumnBlock())
            FEditor->SetCaretPosition(FEditor->CaretPosition());
    }
    for (TEditorControl* editor : {FEditor, FSecond})
        editor->SetWordWrap(on);
    FEditor->SetFirstVisibleParagraph(first);
    FEditor->EndUpdate();
}

void TFrmEditor::SetFontSize(int size)
{
    const int first = FEditor->FirstVisibleParagraph();
    for (TEditorControl* editor : {FEditor, FSecond})
        editor->SetFontSize(size);
    FEditor->SetFirstVisibleParagraph(first);
    FRuler->update();
    FSecondRuler->update();
}

int TFrmEditor::LastCommentCharSpaces() const
{
    return FTyping->LastCommentCharSpaces();
}
