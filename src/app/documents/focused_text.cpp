/*
 * Runs copy, cut, paste and select all in whichever text widget outside a document has the
 * keyboard focus, such as a line edit, a combo box's edit field, a plain or rich text edit, or a
 * panel's editor control. It returns true when the command was carried out there. It returns false
 * when the focus is inside a document frame or on a widget of another kind, so the caller can
 * handle the command itself.
 */
#include "app/documents/focused_text.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool InsideDocument(const QWidget* widget)
{
    // Every ancestor up to the top-level window is checked, so any widget nested inside a document
    // frame counts as part of the document.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const TFrmEditor*>(w))
            return true;
    return false;
}

template <typename TEdit>
bool RunIn(TEdit* edit, TFocusedTextCommand command)
{
    switch (command) {
    case ftCopy: edit->copy(); break;
    case ftCut: edit->cut(); break;
    case ftPaste: edit->paste(); break;
    case ftSelectAll: edit->selectAll(); break;
    }
    // The standard Qt edits take the command whatever their read-only state, and this always
    // reports it as handled.
    return true;
}

} // namespace

bool RunInFocusedText(TFocusedTextCommand command)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || InsideDocument(focus))
        return false;
    // An editable combo box hands the command to its line edit; a non-editable one has none and
    // ends up returning false.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit())
        focus = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return RunIn(line, command);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return RunIn(plain, command);
    if (auto* rich = qobject_cast<QTextEdit*>(focus))
        return RunIn(rich, command);
    // A panel's editor control has the focus itself or through its viewport.
    auto* editor = qobject_cast<TEditorControl*>(focus);
    // Only the direct parent is tried, which covers the control's viewport holding the focus.
    if (!editor && focus->parentWidget())
        editor = qobject_cast<TEditorControl*>(focus->parentWidget());
    if (!editor)
        return false;
    // In a read-only control, copy and select all still work, cut only copies, and paste does
    // nothing, yet every case still reports the command as handled.
    const bool canChange = !editor->ReadOnly();
    switch (command) {
    case ftCopy:
    case ftCut:
        if (editor->HasSelection())
            QApplication::clipboard()->setText(editor->SelectedText());
        // Cut copies first and then deletes the selection by replacing its range with empty text.
        if (command == ftCut && canChange && editor->HasSelection())
            editor->ReplaceRange(editor->SelStart(), editor->SelLength(), QString());
        break;
    case ftPaste:
        if (canChange)
            editor->InsertAtCaret(QApplication::clipboard()->text());
        break;
    case ftSelectAll:
        editor->SelectAll();
        break;
    }
    return true;
}
