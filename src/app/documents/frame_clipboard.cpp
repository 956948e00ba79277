/*
 * Copies, cuts and pastes an editor frame's text through QMimeData that carries the plain text
 * plus the program's own formats: a one-byte column-block marker, a one-byte whole-line marker, a
 * UTF-16 indent text and optionally RTF. FrameCopy builds that data from the selection, or from
 * the caret's line when there is none, can put it after what the clipboard already holds, and
 * deletes the copied text only after the clipboard has it when cutting. PutClipboardText sets the
 * same markers for a given text. FramePaste reads the markers back and takes one of four paths
 * (whole line, column block, indented, plain) inside a single undo action.
 */
#include "app/documents/frame_clipboard.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "core/editing/typing_rules.h"
#include "core/export/plus_to_rtf.h"
#include "core/texttools/line_tools.h"
#include "core/settings/settings.h"
#include "core/shell/clipboard_formats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Every program format goes through this one mapping, so copy and paste look up the same MIME key.
QString Mime(const char* format)
{
    return ClipboardFormatMime(QString::fromLatin1(format));
}

// The indent text as the clipboard carries it: UTF-16 with a closing NUL.
QByteArray IndentBytes(const QString& text)
{
    // Raw UTF-16 code units, two bytes each, plus two zero bytes that form one 16-bit NUL; "ab"
    // becomes 4 bytes and then 2 more.
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append(2, '\0');
    return bytes;
}

// The reverse of IndentBytes. It reads size/2 code units, so an odd last byte is dropped, and it
// cuts at the first NUL. A missing format gives an empty byte array and so an empty string.
QString IndentFromBytes(const QByteArray& bytes)
{
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    return text;
}

// An empty RTF adds no format. Otherwise the encoded bytes go in twice: under the program's name
// as RtfEncode returns them, and under the standard name without one trailing NUL byte if there is
// one.
void PutRtf(QMimeData* data, const QString& rtf)
{
    if (rtf.isEmpty())
        return;
    const QByteArray bytes = RtfEncode(rtf);
    data->setData(Mime(cfRichTextFormat), bytes);
    data->setData(ClipboardStandardMime(QString::fromLatin1(cfRichTextFormat)),
                  bytes.endsWith('\0') ? bytes.chopped(1) : bytes);
}

// True for empty text as well as for text of spaces, tabs and line breaks only.
bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// Returns false, with the clipboard untouched, for a null frame, an empty document, or blank text
// when IgnoreClipboardWhiteSpace is set. A cut of blank text still deletes it.
bool FrameCopy(TFrmEditor* frame, const TEditorOptions& options, const TCopyRequest& request)
{
    if (!frame)
        return false;
    TEditorControl* editor = frame->Editor();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Read before setMimeData replaces it, because an appended copy builds on the old content.
    const QMimeData* previous = clipboard->mimeData();
    // What an appended copy goes after: the clipboard's indent text, else its text.
    QString before;
    if (request.Append && previous) {
        before = IndentFromBytes(previous->data(Mime(cfIndentPaste)));
        if (before.isEmpty())
            before = previous->text();
    }
    // A CR goes between the old and the new text unless the old text is empty or already ends in
    // CR. With "abc" and "x" the result is "abc\rx"; with "abc\r" it is also "abc\rx".
    const QString separator = before.isEmpty() || before.endsWith(QLatin1Char('\r')) ? QString() : QStringLiteral("\r");
    auto* data = new QMimeData;
    // Without a selection this branch still runs when whole-line copying is off, and then it
    // copies whatever SelectedText returns.
    if (editor->HasSelection() || !request.WholeLineWithoutSelection) {
        const QString selected = editor->SelectedText();
        // The data object is deleted here because the clipboard never took it.
        if (IsBlank(selected) && options.IgnoreClipboardWhiteSpace) {
            delete data;
            if (request.Cut && editor->HasSelection())
                editor->ReplaceSelection(QString());
            return false;
        }
        // An appended column copy goes through the else branch, so it loses the column marker and
        // joins the old text as ordinary text.
        if (editor->IsColumnBlock() && !request.Append) {
            data->setText(selected);
            data->setData(Mime(cfColumnSelect), QByteArray(1, '\1'));
            if (options.IndentPaste)
                data->setData(Mime(cfIndentPaste), IndentBytes(selected));
        } else {
            const int start = editor->SelStart();
            const int paragraph = editor->ParagraphFromPosition(start);
            // IndentText gets the selection, its whole paragraph and the column where the
            // selection starts in it (start minus the paragraph's start).
            const QString indent = IndentText(selected, editor->Paragraph(paragraph), start - editor->ParagraphStart(paragraph));
            data->setText(request.Append ? before + separator + selected : selected);
            if (options.IndentPaste)
                data->setData(Mime(cfIndentPaste), IndentBytes(request.Append ? before + separator + indent : indent));
        }
        if (request.Rtf)
            PutRtf(data, request.Rtf(-1));
        // The clipboard owns the data from here on. The cut comes after this, so the removed text
        // is already on the clipboard.
        clipboard->setMimeData(data);
        if (request.Cut)
            editor->ReplaceSelection(QString());
        return true;
    }
    // No selection: the caret's whole line.
    if (editor->TextLength() == 0) {
        delete data;
        return false;
    }
    const int line = editor->CaretParagraph();
    const QString text = editor->Paragraph(line);
    // deleteLine removes the caret's line with its following break. For the last line of a text
    // with more than one line, it starts at the end of the previous line's text, so the break
    // before the last line goes instead. The caret then returns to the same line number, or to the
    // new last line, at its old column clipped to that line's length.
    const auto deleteLine = [editor, line] {
        const int column = editor->CaretColumn();
        const int start = editor->ParagraphStart(line);
        const int end = line + 1 < editor->ParagraphCount() ? editor->ParagraphStart(line + 1) : editor->TextLength();
        // The last line goes with the break before it.
        const int from = end == editor->TextLength() && line > 0 ? editor->ParagraphStart(line - 1) + editor->ParagraphLength(line - 1) : start;
        editor->ReplaceRange(from, end - from, QString());
        const int now = std::min(line, editor->ParagraphCount() - 1);
        editor->SetCaret(now, std::min(column, editor->ParagraphLength(now)));
    };
    if (IsBlank(text) && options.IgnoreClipboardWhiteSpace) {
        delete data;
        if (request.Cut)
            deleteLine();
        return false;
    }
    // The copied line always ends in CR. Its indent text is the line without its leading
    // whitespace, so "    foo" gives the text "    foo\r" and the indent text "foo\r".
    const QString copied = text + QLatin1Char('\r');
    const QString indent = text.mid(LeadingWhite(text)) + QLatin1Char('\r');
    if (request.Append) {
        data->setText(before + separator + copied);
        if (options.IndentPaste)
            data->setData(Mime(cfIndentPaste), IndentBytes(before + separator + indent));
    } else {
        data->setText(copied);
        // Only a fresh copy carries the whole-line marker; appended text pastes as ordinary text.
        data->setData(Mime(cfMSDevLineSelect), QByteArray(1, '\1'));
        if (options.IndentPaste)
            data->setData(Mime(cfIndentPaste), IndentBytes(indent));
    }
    if (request.Rtf)
        PutRtf(data, request.Rtf(line));
    clipboard->setMimeData(data);
    if (request.Cut)
        deleteLine();
    return true;
}

// No RTF goes along, and with indentPaste the indent text is the text unchanged.
void PutClipboardText(const QString& text, bool columnBlock, bool indentPaste, bool wholeLine)
{
    auto* data = new QMimeData;
    data->setText(text);
    if (columnBlock)
        data->setData(Mime(cfColumnSelect), QByteArray(1, '\1'));
    if (wholeLine)
        data->setData(Mime(cfMSDevLineSelect), QByteArray(1, '\1'));
    if (indentPaste)
        data->setData(Mime(cfIndentPaste), IndentBytes(text));
    QGuiApplication::clipboard()->setMimeData(data);
}

void FramePaste(TFrmEditor* frame, const TEditorOptions& options)
{
    if (!frame)
        return;
    TEditorControl* editor = frame->Editor();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Without clipboard text nothing happens: there is no navigation entry and no undo step.
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    // An absent format and an empty indent text both give an empty string here, so hasIndent tells
    // them apart.
    const QString indent = IndentFromBytes(data->data(Mime(cfIndentPaste)));
    const bool hasIndent = data->hasFormat(Mime(cfIndentPaste));
    const bool wholeLine = data->hasFormat(Mime(cfMSDevLineSelect));
    const bool column = data->hasFormat(Mime(cfColumnSelect));
    // Text from the program is in CR line breaks or CR LF; the document keeps its own.
    const QString lineBreak = LineBreakText(editor->LineBreak());
    // ownBreaks first turns CR LF and lone CR into LF, then LF into the document's break. For a CR
    // LF document, "a\r\nb\rc" becomes "a\r\nb\r\nc".
    const auto ownBreaks = [&lineBreak](QString t) {
        t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return lineBreak == QLatin1String("\n") ? t : t.replace(QLatin1Char('\n'), lineBreak);
    };
    frame->AddNavigationLocation();
    // Every path below lies between BeginUndoAction and EndUndoAction, so one undo takes back the
    // whole paste.
    editor->BeginUndoAction();
    if (wholeLine) {
        // Above the caret's line; the caret stays where it was in its own line.
        editor->ReplaceSelection(QString());
        const int line = editor->CaretParagraph();
        const int column0 = editor->CaretColumn();
        const QString current = editor->Paragraph(line);
        QString prefix;
        // The indent text has no leading whitespace, so the current line's own leading whitespace
        // is put before it and the pasted line matches its new neighbour.
        if (options.IndentPaste && hasIndent)
            prefix = current.left(LeadingWhite(current));
        QString inserted = ownBreaks(prefix + (options.IndentPaste && hasIndent ? indent : text));
        // The block must end in a break so that it forms whole lines above the caret's line.
        if (!inserted.endsWith(lineBreak))
            inserted += lineBreak;
        editor->ReplaceRange(editor->ParagraphStart(line), 0, inserted);
        // The caret stays where it was in its own line, which moved down.
        const int moved = line + int(inserted.count(lineBreak));
        editor->SetCaret(moved, current.isEmpty() ? 0 : column0);
    } else if (column && !IsBlank(editor->Paragraph(editor->CaretParagraph()))) {
        const QStringList rows = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
        // Each row goes into the column of the caret on the lines below, short lines padded with spaces.
        const int line = editor->CaretParagraph();
        const int displayColumn = editor->CaretDisplayColumn();
        for (int i = 0; i < rows.size(); ++i) {
            const int target = line + i;
            // Rows past the last line get a new empty line appended to the text.
            if (target >= editor->ParagraphCount())
                editor->ReplaceRange(editor->TextLength(), 0, lineBreak);
            const QString paragraph = editor->Paragraph(target);
            // at stops at the first character whose preceding width reaches the caret's display
            // column, or at the line's end, and pad fills any gap with spaces. With tab width 4
            // and display column 6, "ab" gives at 2, width 2 and 4 spaces; "\tx" with display
            // column 2 stops after the tab at width 4, with no pad.
            int at = 0;
            while (at < paragraph.size() && DisplayWidth(QStringView(paragraph).left(at), editor->TabWidth()) < displayColumn)
                ++at;
            const int width = DisplayWidth(QStringView(paragraph).left(at), editor->TabWidth());
            const QString pad(std::max(0, displayColumn - width), u' ');
            editor->ReplaceRange(editor->ParagraphStart(target) + at, 0, pad + rows[i]);
        }
    } else if (options.IndentPaste && (hasIndent || column)) {
        editor->ReplaceSelection(QString());
        const int line = editor->CaretParagraph();
        const QString current = editor->Paragraph(line);
        const QString prefix = PastePrefix(current, editor->CaretColumn());
        const TIndentedPaste paste = IndentedPaste(ownBreaks(hasIndent ? indent : text), prefix, lineBreak, false);
        editor->ReplaceSelection(paste.Text);
        // After a final line break, or on a line left empty, the caret takes the indentation too.
        if (!paste.AfterCaret.isEmpty() || editor->ParagraphLength(editor->CaretParagraph()) == 0)
            editor->ReplaceSelection(prefix);
    } else {
        editor->ReplaceSelection(ownBreaks(text));
    }
    editor->EndUndoAction();
    editor->ScrollCaretIntoView();
}
