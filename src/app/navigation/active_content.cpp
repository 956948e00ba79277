/*
 * Lives as a child of one editor and watches both the editor and its viewport, driving three
 * behaviours from one set of options: the bracket at the caret and its partner are highlighted
 * again on every caret move and text change, the address under the pointer is underlined while
 * Ctrl is held, and a closing bracket is inserted as an opening one is typed. FKinds, rebuilt from
 * the options' bracket string, is shared by bracket matching and bracket insertion. FLink
 * remembers the underlined range so that the editor's link marks are touched only when that range
 * changes.
 */
#include "app/navigation/active_content.h"

#include "app/editor/editor_control.h"
#include "core/navigation/text_link.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

// The closing SetOptions call with the default options derives FKinds and sends the colours to the
// editor, so matching works before anyone sets options.
TActiveContent::TActiveContent(TEditorControl* editor) : QObject(editor), FEditor(editor)
{
    // Of looks the object up by this name, so the two must stay the same.
    setObjectName(QStringLiteral("ActiveContent"));
    connect(editor, &TEditorControl::CaretMoved, this, &TActiveContent::UpdateBrackets);
    connect(editor, &TEditorControl::Changed, this, &TActiveContent::UpdateBrackets);
    editor->installEventFilter(this);
    // Mouse moves and Leave arrive at the viewport, while keys and focus changes arrive at the
    // editor, so both need the filter.
    editor->viewport()->installEventFilter(this);
    SetOptions(FOptions);
}

TActiveContent* TActiveContent::Of(const TEditorControl* editor)
{
    return editor ? editor->findChild<TActiveContent*>(QStringLiteral("ActiveContent"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TActiveContent::SetOptions(const TActiveContentOptions& options)
{
    FOptions = options;
    // FKinds is rebuilt only here, so a new bracket string takes effect through SetOptions alone.
    FKinds = TBracketKinds(options.Brackets);
    FEditor->SetBracketColors(options.BracketColor, options.ErrorColor);
    UpdateBrackets();
}

void TActiveContent::UpdateBrackets()
{
    // Sending -1 for both positions clears any highlight.
    if (!FOptions.HighlightBrackets || FEditor->HasSelection()) {
        FEditor->SetBracketHighlight(-1, -1);
        return;
    }
    const TBracketMatch match = MatchBracket(*FEditor, FEditor->CaretParagraph(), FEditor->CaretColumn(), FKinds);
    if (!match.Bracket.IsValid()) {
        FEditor->SetBracketHighlight(-1, -1);
        return;
    }
    // Paragraph and column become absolute text positions: a bracket in column 4 of a paragraph
    // starting at 120 is sent as 124.
    const int bracket = FEditor->ParagraphStart(match.Bracket.Paragraph) + match.Bracket.Column;
    // A bracket without a partner is sent with -1 as the partner position.
    const int partner = match.Partner.IsValid()
                            ? FEditor->ParagraphStart(match.Partner.Paragraph) + match.Partner.Column
                            : -1;
    // Re-sent after an edit: the positions may be the same while the text under them moved.
    FEditor->SetBracketHighlight(-1, -1);
    FEditor->SetBracketHighlight(bracket, partner);
}

bool TActiveContent::eventFilter(QObject* watched, QEvent* event)
{
    // While the editor is being taken down, its and its viewport's last events still come here,
    // when the editor is no longer one: nothing of it may be asked then.
    if (!qobject_cast<TEditorControl*>(FEditor))
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (watched == FEditor->viewport()) {
        if (type == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ShowLinkAt(mouse->position().toPoint(), mouse->modifiers() & Qt::ControlModifier);
        } else if (type == QEvent::Leave) {
            // (-1, -1) lies outside the viewport's rect, so ShowLinkAt clears the underline.
            ShowLinkAt(QPoint(-1, -1), false);
        }
        return QObject::eventFilter(watched, event);
    }
    if (watched != FEditor)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::KeyRelease || type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Pressing or releasing Ctrl without moving the mouse still shows or hides the link, using
        // the pointer's current place mapped into the viewport.
        if (key->key() == Qt::Key_Control)
            ShowLinkAt(FEditor->viewport()->mapFromGlobal(QCursor::pos()), type == QEvent::KeyPress);
        // TypedKey returns false on every path, so the event always goes on to the editor, which
        // inserts the typed opening bracket itself.
        if (type == QEvent::KeyPress && TypedKey(key))
            return true;
    } else if (type == QEvent::FocusOut) {
        ShowLinkAt(QPoint(-1, -1), false);
    }
    return QObject::eventFilter(watched, event);
}

void TActiveContent::ShowLinkAt(const QPoint& point, bool control)
{
    // A length of 0 stands for no link.
    QPair<int, int> link{0, 0};
    if (control && FOptions.ActiveLinks && FEditor->viewport()->rect().contains(point)) {
        const int position = FEditor->PositionFromPoint(point);
        const int paragraph = FEditor->ParagraphFromPosition(position);
        const int start = FEditor->ParagraphStart(paragraph);
        const TTextLink found = FindTextLink(FEditor->ParagraphText(paragraph), position - start);
        // The pointer must be on the link's text, not beyond the line's end.
        if (found.IsValid() && FEditor->PointFromPosition(position).x() <= point.x() + FEditor->CharWidth())
            link = {start + found.Start, found.Length};
    }
    // An unchanged link leaves the text marks and the cursor as they are.
    if (link == FLink)
        return;
    if (FLink.second > 0)
        FEditor->ClearTextMarks(tmLink, FLink.first, FLink.second);
    FLink = link;
    if (link.second > 0) {
        FEditor->AddTextMark(tmLink, link.first, link.second);
        FEditor->viewport()->setCursor(Qt::PointingHandCursor);
    } else if (FEditor->viewport()->cursor().shape() == Qt::PointingHandCursor) {
        FEditor->viewport()->unsetCursor();
    }
}

bool TActiveContent::TypedKey(QKeyEvent* key)
{
    if (!FOptions.SmartBrackets)
        return false;
    const QString text = key->text();
    // Only a single typed character from the opening set counts, and only in plain insert mode
    // with no selection or column block and an editable text.
    if (text.size() != 1 || FKinds.Open.indexOf(text[0]) < 0 || FEditor->HasSelection() || FEditor->ReadOnly()
        || FEditor->IsColumnBlock() || FEditor->Overwrite())
        return false;
    const int caret = FEditor->CaretPosition();
    const int paragraph = FEditor->ParagraphFromPosition(caret);
    const int column = caret - FEditor->ParagraphStart(paragraph);
    const int close = SmartBracketClosePosition(FEditor->ParagraphText(paragraph), column, text[0], FKinds,
                                                FOptions.Delimiters);
    // A negative result from SmartBracketClosePosition means no closing bracket belongs here.
    if (close < 0)
        return false;
    // The closing bracket goes in first and the caret back, so that the key's own opening bracket
    // lands in front of the word: "abc" becomes "(abc)".
    FEditor->ReplaceRange(FEditor->ParagraphStart(paragraph) + close, 0, QString(FKinds.CloseOf(text[0])));
    // The insertion may move the caret, so it is put back where the key will insert its own
    // bracket.
    FEditor->SetCaretPosition(caret);
    return false;
}
