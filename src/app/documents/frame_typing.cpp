/*
 * An event filter on each attached editor that sees key presses before the editor does: it returns
 * true for the keys it handled itself and false to let the editor act as usual. It handles Enter
 * (indentation and comment continuation), Backspace right after a continuation, Tab as spaces,
 * Shift+Tab, the context-menu key, and hiding the mouse pointer while typing. Options come from
 * SetOptions; the document's facts are asked through the FFacts callback at each key press. The
 * continuation length and its editor are kept only until the next key press in any watched editor.
 */
#include "app/documents/frame_typing.h"

#include "app/editor/editor_control.h"
#include "core/editing/typing_rules.h"

#include <QGuiApplication>
#include <QKeyEvent>

TFrameTyping::TFrameTyping(QObject* parent)
    : QObject(parent)
{
}

void TFrameTyping::Attach(TEditorControl* editor)
{
    // One filter object can watch several editors; eventFilter learns which one from watched.
    editor->installEventFilter(this);
}

bool TFrameTyping::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<TEditorControl*>(watched);
    if (!editor)
        return QObject::eventFilter(watched, event);
    // Any mouse move brings back a pointer that typing hid.
    if (event->type() == QEvent::MouseMove && editor->viewport()->cursor().shape() == Qt::BlankCursor)
        editor->viewport()->unsetCursor();
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // The continuation counts only for the editor that received it and only for the very next key
    // press. It is cleared before any test, so every other key, or a read-only editor, ends it.
    const int continued = FContinued == editor ? FLastContinuation : -1;
    FLastContinuation = -1;
    FContinued = nullptr;
    if (editor->ReadOnly())
        return false;
    if (FOptions.HideCursorOnType && !key->text().isEmpty() && key->text().at(0).isPrint())
        editor->viewport()->setCursor(Qt::BlankCursor);
    // Without a facts callback the defaults apply: no comment marker, and spaces off.
    const TTypingDocument doc = FFacts ? FFacts() : TTypingDocument();
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only Enter and Shift+Enter get the typing aids; any other modifier leaves the key to the
        // editor.
        if (mods == Qt::NoModifier || mods == Qt::ShiftModifier)
            return Enter(editor, doc);
        return false;
    case Qt::Key_Backspace:
        // Backspace right after a comment continuation takes it back at once.
        if (continued > 0 && mods == Qt::NoModifier && !editor->HasSelection()
            && editor->CaretPosition() >= continued) {
            // The check caret >= continued keeps the range start from going negative. A
            // continuation of length 3 with the caret at 10 removes characters 7 to 9.
            editor->ReplaceRange(editor->CaretPosition() - continued, continued, QString());
            return true;
        }
        return false;
    case Qt::Key_Tab:
        return mods == Qt::NoModifier && Tab(editor, doc);
    case Qt::Key_Backtab:
        // Returns true, so the key is used up, except when ShiftTab leaves it to the editor.
        return ShiftTab(editor);
    case Qt::Key_Menu: {
        const QPoint caret = editor->PointFromPosition(editor->CaretPosition());
        // The menu is placed one line height below the caret's point, mapped to screen
        // coordinates.
        Q_EMIT ContextMenuRequested(editor, editor->viewport()->mapToGlobal(caret + QPoint(0, editor->LineHeight())));
        return true;
    }
    default:
        return false;
    }
}

bool TFrameTyping::Enter(TEditorControl* editor, const TTypingDocument& doc)
{
    // Returning false lets the editor type a plain break. The same happens in a column block or in
    // overwrite mode.
    if (!FOptions.AutoIndent && !FOptions.SmartComments)
        return false;
    if (editor->IsColumnBlock() || editor->Overwrite())
        return false;
    const QString lineBreak = LineBreakText(editor->LineBreak());
    editor->BeginUndoAction();
    // The selection goes first, so before is the text left of the caret once it is gone.
    editor->ReplaceSelection(QString());
    const int paragraph = editor->CaretParagraph();
    const QString before = editor->Paragraph(paragraph).left(editor->CaretColumn());
    QString indent;
    if (FOptions.AutoIndent) {
        // The indentation of the line Enter splits, or of the nearest line above with text.
        int source = paragraph;
        QString sourceText = before;
        // A blank text left of the caret takes the whole text of the nearest line above that has
        // any. For "\t  x = 1" the indent is "\t  ".
        while (sourceText.trimmed().isEmpty() && source > 0)
            sourceText = editor->Paragraph(--source);
        qsizetype blanks = 0;
        while (blanks < sourceText.size() && (sourceText[blanks] == u' ' || sourceText[blanks] == u'\t'))
            ++blanks;
        indent = sourceText.left(blanks);
        if (source == paragraph && blanks > before.size())
            indent = before;
    }
    QString continuation;
    // There is no continuation when the syntax has a block-end marker or when the text left of the
    // caret is blank; CommentContinuation decides the rest.
    if (FOptions.SmartComments && doc.CommentCharEnd.isEmpty() && !before.trimmed().isEmpty())
        continuation = CommentContinuation(before, doc.CommentChar);
    // One insertion inside the undo action, so break, indent and continuation undo together.
    editor->ReplaceSelection(lineBreak + indent + continuation);
    editor->EndUndoAction();
    editor->ScrollCaretIntoView();
    if (!continuation.isEmpty()) {
        FLastContinuation = int(continuation.size());
        FContinued = editor;
    }
    return true;
}

bool TFrameTyping::Tab(TEditorControl* editor, const TTypingDocument& doc)
{
    // False hands Tab to the editor. This happens when indentation is not with spaces, when smart
    // tabs are on without word wrap, in a column block, or when the selection spans more than one
    // paragraph.
    if (!doc.IndentWithSpaces || (doc.SmartTabs && !editor->WordWrap()) || editor->IsColumnBlock())
        return false;
    if (editor->HasSelection()
        && editor->ParagraphFromPosition(editor->SelStart())
               != editor->ParagraphFromPosition(editor->SelStart() + editor->SelLength()))
        return false;
    const int spaces = SpacesToTabStop(editor->CaretDisplayColumn(), editor->TabWidth());
    if (FOptions.DiscardTrailingSpaces) {
        // Typed one by one, as the space key would type them.
        for (int i = 0; i < spaces; ++i)
            editor->ReplaceSelection(QStringLiteral(" "));
    } else {
        editor->ReplaceSelection(QString(spaces, u' '));
    }
    return true;
}

bool TFrameTyping::ShiftTab(TEditorControl* editor)
{
    if (editor->HasSelection() || editor->IsColumnBlock())
        return false;
    const QString before = editor->Paragraph(editor->CaretParagraph()).left(editor->CaretColumn());
    const int count = ShiftTabDeleteCount(before, editor->TabWidth());
    // Returns true even when count is 0, so Shift+Tab then does nothing at all.
    if (count > 0)
        editor->ReplaceRange(editor->CaretPosition() - count, count, QString());
    return true;
}
