/*
 * Registers the editor's layout and insertion commands with the host and carries them out on the
 * current editor frame. A dialog command loads its settings from the settings file and runs its
 * dialog. On OK it writes the choices back with UpdateFile and then calls the matching Do or
 * Insert method. Edits happen between BeginUpdate and EndUpdate, and most are grouped into a
 * single undo action. Helpers in the anonymous namespace find selected lines, delete selections
 * and replace only the stretch of text that changed. The feature also filters Tab key overrides on
 * each newly created editor and fills the HTML colour menu with two palettes.
 */
#include "app/texttools/layout_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/texttools/frm_align_text.h"
#include "app/texttools/frm_doc_stats.h"
#include "app/texttools/frm_edit_column_text.h"
#include "app/texttools/frm_format_text.h"
#include "app/texttools/frm_join_lines.h"
#include "app/texttools/selected_paragraphs.h"
#include "app/ui/long_operation.h"
#include "app/ui/task_dialog.h"
#include "app/ui/wait_cursor.h"
#include "core/files/text_file_read.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"
#include "core/shell/document_tabs.h"
#include "core/texttools/block_indent.h"
#include "core/texttools/layout_tools.h"
#include "core/texttools/line_tools.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QTime>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

// A set responder supplies the colour in place of QColorDialog. If it returns no value, nothing is
// inserted.
TLayoutFeature::TColorResponder& ColorResponder()
{
    static TLayoutFeature::TColorResponder responder;
    return responder;
}

// The paragraphs a selection covers; a column block covers its rows.
std::pair<int, int> SelectedLines(const TEditorControl* editor)
{
    // The anchor and the caret can be on either side, so the rows are returned in order, smallest
    // first.
    if (editor->IsColumnBlock()) {
        const TColumnBlock b = editor->ColumnBlock();
        return {std::min(b.AnchorParagraph, b.CaretParagraph), std::max(b.AnchorParagraph, b.CaretParagraph)};
    }
    return SelectedParagraphs(editor);
}

// The position just past the paragraph's text, as ParagraphLength counts it.
int ParagraphEnd(const TEditorControl* editor, int paragraph)
{
    return editor->ParagraphStart(paragraph) + editor->ParagraphLength(paragraph);
}

// Replaces [start, start + length) by text as one undo step.
void Replace(TEditorControl* editor, int start, int length, const QString& text)
{
    editor->BeginUndoAction();
    editor->ReplaceRange(start, length, text);
    editor->EndUndoAction();
}

// Takes the selection out (a column block row by row, bottom up) and returns where it began.
int DeleteSelection(TEditorControl* editor)
{
    if (editor->IsColumnBlock()) {
        const QList<QPair<int, int>> rows = editor->SelectionRanges();
        // Rows are deleted bottom up so the start positions of the rows above stay valid. Empty
        // rows are skipped.
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            if (row->second > 0)
                editor->ReplaceRange(row->first, row->second, QString());
        // The result is the first row's start; with no rows, the caret position is used instead.
        return rows.isEmpty() ? editor->CaretPosition() : rows.front().first;
    }
    const int start = editor->SelStart();
    if (editor->SelLength() > 0)
        editor->ReplaceRange(start, editor->SelLength(), QString());
    return start;
}

// Replaces old (the text from start on) by now as one undo step, touching only the stretch
// between what the two have in common at their ends.
void ReplaceChanged(TEditorControl* editor, int start, QStringView old, QStringView now)
{
    // Example: old "abcdef" and now "abXYef" give a prefix of 2 and a suffix of 2, so only 2
    // characters at start+2 are replaced by "XY".
    const qsizetype most = std::min(old.size(), now.size());
    qsizetype prefix = std::mismatch(old.begin(), old.begin() + most, now.begin()).first - old.begin();
    // If the first difference falls between a high and a low surrogate, the prefix moves back one
    // so the pair is replaced whole.
    if (prefix > 0 && prefix < old.size() && old[prefix].isLowSurrogate())
        --prefix;
    qsizetype suffix = 0;
    // The suffix is capped at most - prefix so it never overlaps the prefix. Example: old "aa" and
    // now "aaa" give prefix 2 and suffix 0, so one "a" is inserted at start+2.
    while (suffix < most - prefix && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    // The suffix gives up a leading low surrogate for the same reason, keeping surrogate pairs
    // unsplit.
    if (suffix > 0 && old[old.size() - suffix].isLowSurrogate())
        --suffix;
    // Identical texts make no edit, so no empty undo step is recorded.
    if (prefix == old.size() && prefix == now.size())
        return;
    Replace(editor, start + int(prefix), int(old.size() - prefix - suffix),
            now.sliced(prefix, now.size() - prefix - suffix).toString());
}

// Puts lines in place of the paragraphs from first on whose texts were old, keeping their line
// breaks, in one edit of the stretch that changed (an edit per line would cost a second per ten
// thousand lines).
void ReplaceParagraphs(TEditorControl* editor, int first, const QStringList& old, const QStringList& lines)
{
    if (old.isEmpty())
        return;
    const int start = editor->ParagraphStart(first);
    // oldText runs from the start of the first paragraph to the end of the last paragraph that old
    // covers.
    const QString oldText = editor->TextRange(start, ParagraphEnd(editor, first + int(old.size()) - 1) - start);
    QString newText;
    newText.reserve(oldText.size() + 16);
    qsizetype at = 0;
    // The at index walks oldText: old[i].size() characters are paragraph i's text, and an optional
    // \r and then \n after them are its break, copied unchanged after lines[i]. Pairing stops at
    // the shorter list.
    for (qsizetype i = 0; i < lines.size() && i < old.size(); ++i) {
        newText += lines[i];
        at += old[i].size();
        qsizetype next = at;
        if (next < oldText.size() && oldText[next] == u'\r')
            ++next;
        if (next < oldText.size() && oldText[next] == u'\n')
            ++next;
        newText += QStringView(oldText).sliced(at, next - at);
        at = next;
    }
    // Example: oldText "ab\r\nc" and newText "xab\r\nc" give prefix 0 and suffix 5, so the only
    // edit inserts "x" at start.
    ReplaceChanged(editor, start, oldText, newText);
}

// The sixteen colours of the standard palette.
constexpr quint32 StandardColors[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

QColor ToQColor(const THtmlColor& color)
{
    // A SystemIndex of 0 or more picks a palette colour; a negative index uses the Rgb value.
    if (color.SystemIndex >= 0)
        return TLayoutFeature::SystemColor(color.SystemIndex);
    return QColor::fromRgb(color.Rgb);
}

} // namespace

void TLayoutFeature::SetColorResponder(TColorResponder responder)
{
    ColorResponder() = std::move(responder);
}

QColor TLayoutFeature::SystemColor(int index)
{
    const QPalette p = QApplication::palette();
    using R = QPalette::ColorRole;
    static const R roles[] = {R::Window,     R::Dark,   R::Highlight,       R::Mid,        R::Window,
                              R::Base,       R::Shadow, R::WindowText,      R::Text,       R::HighlightedText,
                              R::Window,     R::Window, R::Mid,             R::Highlight,  R::HighlightedText,
                              R::Button,     R::Dark,   R::Text,            R::ButtonText, R::WindowText,
                              R::Light,      R::Shadow, R::Light,           R::ToolTipText, R::ToolTipBase};
    // An index outside the table gives an invalid QColor.
    if (index < 0 || index >= int(std::size(roles)))
        return QColor();
    // Grey text and the inactive caption's text are the disabled and inactive forms.
    if (index == 17)
        return p.color(QPalette::Disabled, R::Text);
    if (index == 19)
        return p.color(QPalette::Inactive, R::WindowText);
    // The remaining indices take the active-group colour of their role.
    return p.color(QPalette::Active, roles[index]);
}

TLayoutFeature::TLayoutFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    setObjectName(QStringLiteral("LayoutFeature"));
    TMainCommands* commands = host.Commands();
    const auto current = [&host](auto work) { return OnCurrentFrame(host, work); };
    commands->SetHandler("CmdAlignText", [this] { CmdAlignTextExecute(); });
    commands->SetHandler("CmdFormatText", [this] { CmdFormatTextExecute(); });
    commands->SetHandler("CmdJoinLines", [this] { CmdJoinLinesExecute(); });
    commands->SetHandler("CmdInsertColumnText", [this] { CmdInsertColumnTextExecute(); });
    commands->SetHandler("CmdInsertFile", [this] { CmdInsertFileExecute(); });
    commands->SetHandler("CmdInsertDate", current([this](TFrmEditor* f) {
        // The date uses the current locale's short format and the time its long format;
        // CmdInsertDateTime joins the two with a space.
        InsertText(f, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    }));
    commands->SetHandler("CmdInsertTime", current([this](TFrmEditor* f) {
        InsertText(f, QLocale().toString(QTime::currentTime(), QLocale::LongFormat));
    }));
    commands->SetHandler("CmdInsertDateTime", current([this](TFrmEditor* f) {
        InsertText(f, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ')
                          + QLocale().toString(QTime::currentTime(), QLocale::LongFormat));
    }));
    commands->SetHandler("CmdInsertDocumentName", current([this](TFrmEditor* f) {
        // A document that exists on disk gives its absolute path; any other document gives its
        // display name.
        InsertText(f, f->FileExists() ? QFileInfo(f->State().Document).absoluteFilePath() : f->DisplayName());
    }));
    commands->SetHandler("CmdInsertGUID", current([this](TFrmEditor* f) {
        // Example shape: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hex, with braces.
        InsertText(f, QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    }));
    commands->SetHandler("CmdInsertHTMLColor", [this] { CmdInsertHTMLColorExecute(); });
    commands->SetHandler("CmdDocStats", [this] { CmdDocStatsExecute(); });
    commands->SetHandler("CmdIndentBlock", current([this](TFrmEditor* f) { DoIndent(f, true); }));
    commands->SetHandler("CmdUnindentBlock", current([this](TFrmEditor* f) { DoIndent(f, false); }));

    // The HTML colour item is a split item: its list holds the two palettes.
    if (QMenu* list = commands->Menu(u"CmdInsertHTMLColorList"))
        BuildColorPalettes(list);

    // Tab and Shift+Tab indent only what spans lines (or a column block); otherwise the editor
    // types them as it always has, tabs, spaces and smart tabs included.
    connect(host.DocumentsService(), &TDocumentsService::FrameCreated, this,
            [this](TFrmEditor* frame) { frame->Editor()->installEventFilter(this); });
}

TLayoutFeature* TLayoutFeature::Of(const QObject* window)
{
    // The constructor parents the feature to the host window and names it "LayoutFeature", so it
    // can be found by that name among the window's direct children. A null window gives null.
    return window ? window->findChild<TLayoutFeature*>(QStringLiteral("LayoutFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

bool TLayoutFeature::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting a ShortcutOverride tells Qt the widget wants the key itself. Tab then reaches the
    // editor as a normal key press instead of firing any Tab shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is masked out, so a keypad Tab counts too; other modifier
        // combinations are left to their shortcuts.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
            if (auto* editor = qobject_cast<TEditorControl*>(watched)) {
                // Example: a selection from one line's middle to the next line's start spans
                // lines, so the indent shortcut fires.
                const bool spans = editor->IsColumnBlock()
                                   || editor->ParagraphFromPosition(editor->SelStart())
                                          != editor->ParagraphFromPosition(editor->SelStart() + editor->SelLength());
                if (!spans) {
                    key->accept();
                    return true;
                }
            }
        }
    }
    // Every other event, including a spanning Tab, passes on unchanged, so the shortcut runs.
    return QObject::eventFilter(watched, event);
}

// ---- align -------------------------------------------------------------------------------------

void TLayoutFeature::CmdAlignTextExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    // Settings are read from one short-lived file object and written through a fresh one only
    // after OK, so Cancel leaves the stored settings untouched.
    TAlignSettings settings = LoadAlignSettings(TMemIniFile(FHost.SettingsFileName()));
    TFrmAlignText dialog(settings, FHost.HostWindow());
    if (!dialog.Run())
        return;
    settings = dialog.Settings();
    {
        TMemIniFile file(FHost.SettingsFileName());
        SaveAlignSettings(file, settings);
        file.UpdateFile();
    }
    DoAlignText(frame, AlignSeparatorText(settings), settings.SepAnchor);
}

void TLayoutFeature::DoAlignText(TFrmEditor* frame, const QString& separator, bool anchor)
{
    TEditorControl* editor = frame->Editor();
    // An empty separator or no selection does nothing.
    if (separator.isEmpty() || !editor->HasSelection())
        return;
    const TWaitCursor wait;
    // In a column block each row is aligned as its own line. The rows are replaced bottom up in
    // one undo action, and the saved block is then selected again.
    if (editor->IsColumnBlock()) {
        const TColumnBlock block = editor->ColumnBlock();
        const QList<QPair<int, int>> rows = editor->SelectionRanges();
        QStringList texts;
        for (const auto& [start, length] : rows)
            texts.append(editor->TextRange(start, length));
        const QStringList aligned = AlignLines(texts, separator, anchor);
        // An empty result leaves the text unchanged.
        if (aligned.isEmpty())
            return;
        editor->BeginUpdate();
        editor->BeginUndoAction();
        for (qsizetype i = rows.size() - 1; i >= 0; --i)
            editor->ReplaceRange(rows[i].first, rows[i].second, aligned[i]);
        editor->EndUndoAction();
        editor->SetColumnBlock(block);
        editor->EndUpdate();
        return;
    }
    const QString selected = editor->SelectedText();
    const QStringList aligned = AlignLines(SplitTextLines(selected), separator, anchor);
    if (aligned.isEmpty())
        return;
    const int start = editor->SelStart();
    const int paragraph = editor->ParagraphFromPosition(start);
    const int column = start - editor->ParagraphStart(paragraph);
    TAlignPlacement placement;
    // The prefix is the selection's start column in spaces; column 4 gives "    ". When the
    // selection starts at column 0, the prefix is the first line's own leading whitespace.
    if (column > 0) {
        placement.Prefix = QString(column, QLatin1Char(' '));
    } else {
        const QString first = editor->Paragraph(paragraph);
        placement.Prefix = first.left(LeadingWhite(first));
    }
    placement.PrefixFirst = column <= 1;
    // A selection that ended with a line break keeps one after the aligned lines.
    placement.FinalBreak = EndsWithLineBreak(selected);
    // InsertText replaces the selection in one undo action and selects the result.
    InsertText(frame, PlaceAlignedLines(aligned, placement, LineBreakText(editor->LineBreak())));
}

// ---- wrap --------------------------------------------------------------------------------------

void TLayoutFeature::CmdFormatTextExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    TFormatSettings settings = LoadFormatSettings(TMemIniFile(FHost.SettingsFileName()));
    // The right line is passed so the dialog can disable that choice when it is 0 or below.
    TFrmFormatText dialog(settings, frame->Editor()->Display().RightLine, FHost.HostWindow());
    if (!dialog.Run())
        return;
    settings = dialog.Settings();
    {
        TMemIniFile file(FHost.SettingsFileName());
        SaveFormatSettings(file, settings);
        file.UpdateFile();
    }
    // The dialog's custom width is used only for waCustom; DoFormatText computes the width itself
    // for the other choices.
    DoFormatText(frame, settings.WrapAt, dialog.CustomWidth(), settings.PreserveLineBreaks);
}

void TLayoutFeature::DoFormatText(TFrmEditor* frame, TWrapAt wrapType, int width, bool preserveLineBreaks)
{
    TEditorControl* editor = frame->Editor();
    switch (wrapType) {
    case waEditorWidth: {
        // Example: a 820-pixel content width minus a 20-pixel scroll bar, with 8-pixel characters,
        // gives 100 columns. The divisor is at least 1 so it can never be zero.
        const int client = editor->contentsRect().width() - editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        width = client / std::max(editor->CharWidth(), 1);
        break;
    }
    case waRightLine: width = editor->Display().RightLine; break;
    case waCustom: break;
    }
    // A width of 0 or less, such as a right line of 0, becomes 1.
    width = std::max(width, 1);
    const QString lineBreak = LineBreakText(editor->LineBreak());
    const bool selected = editor->HasSelection();
    int start = 0;
    int end = editor->TextLength();
    QString source;
    // With line breaks preserved, the raw text is wrapped: a stream selection, or else the whole
    // document, column blocks included.
    if (preserveLineBreaks) {
        if (selected && !editor->IsColumnBlock()) {
            start = editor->SelStart();
            end = start + editor->SelLength();
        }
        source = editor->TextRange(start, end - start);
    } else {
        // Whole lines, from the selection's first to its last: the part of a line outside the
        // selection is wrapped with it instead of being left behind and repeated.
        auto [first, last] = selected ? SelectedLines(editor) : std::pair{0, editor->ParagraphCount() - 1};
        // A final line break ends the last line and starts none: it stays where it is.
        if (!selected && last > 0 && editor->ParagraphLength(last) == 0)
            --last;
        start = editor->ParagraphStart(first);
        end = ParagraphEnd(editor, last);
        QStringList lines;
        for (int i = first; i <= last; ++i)
            lines.append(editor->Paragraph(i));
        source = JoinParagraphs(lines, lineBreak);
    }
    const TWaitCursor wait;
    const QString wrapped = BreakText(source, width, lineBreak);
    // If the wrapped text equals the current text, nothing is replaced and no undo step is added.
    if (wrapped == editor->TextRange(start, end - start))
        return;
    editor->BeginUpdate();
    Replace(editor, start, end - start, wrapped);
    // A selection is made to cover the wrapped text; otherwise the caret is clamped to the new
    // text length.
    if (selected)
        editor->SetSelection(start, int(wrapped.size()));
    else
        editor->SetCaretPosition(std::min(editor->CaretPosition(), editor->TextLength()));
    editor->EndUpdate();
}

// ---- join --------------------------------------------------------------------------------------

void TLayoutFeature::CmdJoinLinesExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    TFrmJoinLines dialog(TMemIniFile(FHost.SettingsFileName()), FHost.HostWindow());
    if (!dialog.Run())
        return;
    {
        TMemIniFile file(FHost.SettingsFileName());
        dialog.SaveHistory(file);
        file.UpdateFile();
    }
    DoJoinLines(frame, dialog.Delimiter(), dialog.KeepLines());
}

void TLayoutFeature::DoJoinLines(TFrmEditor* frame, const QString& delimiter, bool keepLines)
{
    TEditorControl* editor = frame->Editor();
    // Without a selection there is nothing to join.
    if (!editor->HasSelection())
        return;
    const QString joined = JoinLines(SplitTextLines(editor->SelectedText()), delimiter);
    editor->BeginUpdate();
    editor->BeginUndoAction();
    int at = editor->SelStart();
    if (editor->IsColumnBlock()) {
        const QList<QPair<int, int>> rows = editor->SelectionRanges();
        // For a column block the insertion point is the first row's start, not SelStart.
        at = rows.isEmpty() ? at : rows.front().first;
    }
    // When the lines are kept, the joined text goes in front of them; otherwise they are deleted
    // first. Both cases share one undo action.
    if (!keepLines)
        at = DeleteSelection(editor);
    editor->ReplaceRange(at, 0, joined);
    editor->EndUndoAction();
    // The caret ends just past the inserted text.
    editor->SetCaretPosition(at + int(joined.size()));
    editor->EndUpdate();
}

// ---- column text -------------------------------------------------------------------------------

void TLayoutFeature::CmdInsertColumnTextExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    TEditorControl* editor = frame->Editor();
    TColumnTextSettings settings = LoadColumnTextSettings(TMemIniFile(FHost.SettingsFileName()));
    // A selection within one line proposes to remove it: the caret goes to its start.
    if (editor->HasSelection() && !editor->IsColumnBlock()
        && editor->ParagraphFromPosition(editor->SelStart())
               == editor->ParagraphFromPosition(editor->SelStart() + editor->SelLength())) {
        settings.Action = caRemove;
        settings.CharsToDelete = std::clamp(editor->SelLength(), 1, 9999);
        editor->SetCaretPosition(editor->SelStart());
    }
    // The dialog reads its own, fresh copy of the settings file for the text history.
    TFrmEditColumnText dialog(settings, TMemIniFile(FHost.SettingsFileName()), FHost.HostWindow());
    if (!dialog.Run())
        return;
    settings = dialog.Settings();
    // Only the insert-text action uses the typed text; numbers and removal pass an empty string.
    const QString text = settings.Action == caInsertText ? dialog.Text() : QString();
    {
        TMemIniFile file(FHost.SettingsFileName());
        SaveColumnTextSettings(file, settings);
        // The settings and the history go into the same file object and are written by one
        // UpdateFile.
        dialog.SaveHistory(file);
        file.UpdateFile();
    }
    InsertColumnText(frame, settings, text);
}

bool TLayoutFeature::InsertColumnText(TFrmEditor* frame, const TColumnTextSettings& settings, const QString& text)
{
    TEditorControl* editor = frame->Editor();
    // Empty text to insert does nothing and still reports the job as finished.
    if (settings.Action == caInsertText && text.isEmpty())
        return true;
    const int caretLine = editor->CaretParagraph();
    const int caretColumn = editor->CaretColumn();
    const int lastParagraph = editor->ParagraphCount() - 1;
    const int first = settings.Start == csAllText ? 0 : caretLine;
    const int last = settings.Range == crNextLines ? std::min(lastParagraph, first + std::max(settings.Lines, 1) - 1)
                                                   : lastParagraph;
    TColumnTextJob job;
    job.Kind = settings.Action == caRemove ? ctRemove : settings.Action == caInsertNumbers ? ctInsertNumbers : ctInsertText;
    job.Text = text;
    job.Column = caretColumn;
    job.CharsToDelete = settings.CharsToDelete;
    job.LeaveBlank = settings.LeaveBlank;
    job.FirstNumber = settings.FirstNumber;
    job.Increment = settings.IncrementBy;
    job.LeadingZeros = settings.LeadingZeros;
    job.LastLineIndex = last;
    job.UntilEmptyLine = settings.Range == crUntilEmptyLine;

    const TWaitCursor wait;
    frame->AddNavigationLocation();
    QStringList lines;
    lines.reserve(last - first + 1);
    for (int i = first; i <= last; ++i)
        lines.append(editor->Paragraph(i));
    // The untouched copy lets ReplaceParagraphs keep the original line breaks and edit only what
    // changed.
    const QStringList old = lines;
    // Removal counts two steps per line. The progress maximum is at least 1.
    const int steps = (last - first) * (job.Kind == ctRemove ? 2 : 1);
    FHost.ShowProgress(true, QStringLiteral(" Inserting column text (press esc to cancel) ... "), false, std::max(steps, 1));
    bool finished = true;
    {
        TLongOperation operation(FHost.HostWindow());
        int step = 0;
        // The progress bar is updated only every 1024th callback. Returning false, when the
        // operation stops or the host is exiting, makes ApplyColumnText stop.
        finished = ApplyColumnText(lines, job, [&] {
            if (++step % 1024 == 0)
                FHost.UpdateProgress(step);
            return operation.KeepGoing() && !FHost.Exiting();
        });
    }
    editor->BeginUpdate();
    // Whatever lines were changed, even after a stop, are written in one edit. The caret then goes
    // back to its old line and column.
    ReplaceParagraphs(editor, first, old, lines);
    frame->AddNavigationLocation();
    editor->SetCaret(caretLine, caretColumn);
    editor->EndUpdate();
    FHost.ShowProgress(false);
    // False when the job was stopped before it finished.
    return finished;
}

// ---- insert ------------------------------------------------------------------------------------

void TLayoutFeature::InsertText(TFrmEditor* frame, const QString& text)
{
    TEditorControl* editor = frame->Editor();
    editor->BeginUpdate();
    editor->BeginUndoAction();
    // The selection is deleted and the text inserted at its start in one undo action; the inserted
    // text is then left selected.
    const int start = DeleteSelection(editor);
    editor->ReplaceRange(start, 0, text);
    editor->EndUndoAction();
    editor->SetSelection(start, int(text.size()));
    editor->EndUpdate();
    const int paragraph = editor->CaretParagraph();
    const int top = editor->FirstVisibleParagraph();
    // The view is centred only when the caret's paragraph is outside the visible lines.
    if (paragraph < top || paragraph >= top + editor->LinesOnScreen())
        editor->CenterCaret();
}

void TLayoutFeature::CmdInsertFileExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    TFileDialogInfo ask;
    ask.Title = QStringLiteral("Open");
    ask.Filters = FileDialogFilters(FHost.AppOptions().Filter);
    ask.Places = FHost.FileDialogPlaces();
    const TFileDialogResult chosen = TDialogService::AskFile(ask, FHost.HostWindow());
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return;
    const QString path = chosen.Files.front();
    TTextFileReadOptions options;
    options.LongLineCheck = false;
    const TTextFileRead read = ReadTextFile(path, options);
    // A binary file or a read error is reported with a reason, and nothing is inserted.
    if (!read.Ok() || read.Binary) {
        const QString why = read.Binary ? QStringLiteral("It is not a text file.")
                            : read.ErrorKind == rfNotFound ? QStringLiteral("The file does not exist.")
                            : read.ErrorKind == rfNotRegular ? QStringLiteral("It is not a file.")
                                                             : read.Error;
        TDialogService::ShowMessage(tiError, QStringLiteral("Cannot insert \"%1\"").arg(QDir::toNativeSeparators(path)),
                                    why, FHost.HostWindow());
        return;
    }
    const QString text = read.Utf8InPlace ? QString::fromUtf8(read.Utf8()) : read.Text;
    const QString lineBreak = LineBreakText(frame->Editor()->LineBreak());
    QString inserted;
    // Each line from SplitTextLines is followed by the editor's own line break, the last line
    // included, so the inserted text uses this document's breaks.
    for (const QString& line : SplitTextLines(text))
        inserted += line + lineBreak;
    InsertText(frame, inserted);
}

void TLayoutFeature::DoInsertColor(TFrmEditor* frame, const THtmlColor& color, bool addHash)
{
    TEditorControl* editor = frame->Editor();
    // The colour goes where the first column-block row starts, or at SelStart. The character just
    // before that point is passed on to HtmlColorInsertion.
    const int at = editor->IsColumnBlock() && !editor->SelectionRanges().isEmpty() ? editor->SelectionRanges().front().first
                                                                                   : editor->SelStart();
    const QString before = editor->TextRange(at > 0 ? at - 1 : 0, 1);
    InsertText(frame, HtmlColorInsertion(color, addHash, before.isEmpty() ? QChar() : before.front()));
}

void TLayoutFeature::CmdInsertHTMLColorExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    const std::optional<THtmlColor> written = ParseHtmlColor(frame->Editor()->SelectedText());
    // A colour written in the selection becomes the picker's starting colour; otherwise the last
    // palette colour clicked is used.
    const QColor initial = ToQColor(written.value_or(FLastColor));
    std::optional<QColor> chosen;
    TDialogService::PrepareToShow();
    if (ColorResponder()) {
        chosen = ColorResponder()(initial);
    } else {
        const QColor picked = QColorDialog::getColor(initial, FHost.HostWindow());
        // A cancelled QColorDialog returns an invalid colour, which leaves chosen empty.
        if (picked.isValid())
            chosen = picked;
    }
    if (!chosen)
        return;
    // SystemIndex -1 marks a plain RGB value with the alpha bits masked off; a chosen colour
    // always gets the hash.
    DoInsertColor(frame, {-1, quint32(chosen->rgb() & 0xFFFFFF)}, true);
}

void TLayoutFeature::PaletteColorClick(const THtmlColor& color, bool addHash)
{
    // The colour is remembered even when no frame is open, so the next picker starts from it.
    FLastColor = color;
    if (TFrmEditor* frame = FHost.CurrentFrame())
        DoInsertColor(frame, color, addHash);
}

void TLayoutFeature::BuildColorPalettes(QMenu* menu)
{
    // Each palette is a widget action holding a bold title and a grid of 8 swatches per row; the
    // 16 standard colours make two rows.
    const auto palette = [this, menu](const QString& title, int count, auto colorOf, bool addHash) {
        auto* widget = new QWidget(menu);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(6, 2, 6, 2);
        auto* label = new QLabel(title, widget);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        layout->addWidget(label);
        auto* grid = new QGridLayout;
        grid->setSpacing(2);
        for (int i = 0; i < count; ++i) {
            const THtmlColor color = colorOf(i);
            auto* button = new QToolButton(widget);
            button->setAutoRaise(true);
            button->setToolTip(HtmlColorText(color));
            button->setObjectName(QStringLiteral("Color") + HtmlColorText(color));
            // A grey edge keeps white and near-white swatches visible on a white menu.
            QPixmap swatch(14, 14);
            swatch.fill(ToQColor(color));
            QPainter edge(&swatch);
            edge.setPen(Qt::gray);
            edge.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
            edge.end();
            button->setIcon(QIcon(swatch));
            // The menu closes before the insertion.
            connect(button, &QToolButton::clicked, this, [this, menu, color, addHash] {
                menu->close();
                PaletteColorClick(color, addHash);
            });
            grid->addWidget(button, i / 8, i % 8);
        }
        layout->addLayout(grid);
        auto* action = new QWidgetAction(menu);
        action->setDefaultWidget(widget);
        menu->addAction(action);
    };
    // Standard colours are RGB values inserted with a hash; system colours are palette indices
    // inserted without one.
    palette(QStringLiteral("Standard Colors"), int(std::size(StandardColors)),
            [](int i) { return THtmlColor{-1, StandardColors[i]}; }, true);
    palette(QStringLiteral("System Colors"), int(SystemColorNames().size()), [](int i) { return THtmlColor{i, 0}; },
            false);
}

// ---- statistics --------------------------------------------------------------------------------

void TLayoutFeature::CmdDocStatsExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    // Only a document that exists on disk passes its path; otherwise the path is empty.
    TFrmDocStats window(frame->Editor(), frame->FileExists() ? frame->State().Document : QString(), FHost.HostWindow());
    window.Run();
}

// ---- indentation -------------------------------------------------------------------------------

void TLayoutFeature::DoIndent(TFrmEditor* frame, bool indent)
{
    TEditorControl* editor = frame->Editor();
    const TIndentStep step{indent, frame->State().InternalUseSpacesInsteadOfTabs, editor->TabWidth()};
    if (editor->IsColumnBlock()) {
        const TColumnBlock block = editor->ColumnBlock();
        const QList<QPair<int, int>> rows = editor->SelectionRanges();
        QStringList texts;
        for (const auto& [start, length] : rows)
            texts.append(editor->TextRange(start, length));
        // No result means the rows stay as they are.
        const std::optional<QStringList> result = IndentBlockRows(texts, step);
        if (!result)
            return;
        editor->BeginUpdate();
        editor->BeginUndoAction();
        // Rows are replaced bottom up, and only the rows whose text changed, so earlier positions
        // stay valid and unchanged rows are not edited.
        for (qsizetype i = rows.size() - 1; i >= 0; --i)
            if ((*result)[i] != texts[i])
                editor->ReplaceRange(rows[i].first, rows[i].second, (*result)[i]);
        editor->EndUndoAction();
        // The block grows or shrinks by one step on its right.
        TColumnBlock moved = block;
        // The right edge is whichever column is larger. Example: columns 4 and 10 with width 4
        // move to 14 on indent and to 6 on unindent. The edge never goes left of the left edge.
        int& right = moved.AnchorColumn > moved.CaretColumn ? moved.AnchorColumn : moved.CaretColumn;
        const int left = std::min(moved.AnchorColumn, moved.CaretColumn);
        right = std::max(left, right + (indent ? 1 : -1) * std::max(step.Width, 1));
        editor->SetColumnBlock(moved);
        editor->EndUpdate();
        return;
    }
    int first = 0;
    int last = 0;
    if (editor->HasSelection()) {
        std::tie(first, last) = SelectedLines(editor);
    } else {
        // Without a selection only spaces indent the caret's line, and only past its start.
        if (!step.UseSpaces || editor->CaretColumn() == 0)
            return;
        first = last = editor->CaretParagraph();
    }
    // Where the selection's ends go: a position keeps its place in its line's text, and one at a
    // line's start stays at its start.
    const bool hadSelection = editor->HasSelection();
    const int anchor = editor->AnchorPosition();
    const int caret = editor->CaretPosition();
    const int anchorLine = editor->ParagraphFromPosition(anchor);
    const int caretLine = editor->ParagraphFromPosition(caret);
    const int anchorColumn = anchor - editor->ParagraphStart(anchorLine);
    const int caretColumn = caret - editor->ParagraphStart(caretLine);
    // The two ends' lines tell how far their columns move.
    const auto change = [&](int line) {
        const QString text = editor->Paragraph(line);
        // The change is the length difference after IndentParagraph; a line it leaves alone
        // changes by 0.
        return int(IndentParagraph(text, step).value_or(text).size() - text.size());
    };
    const int anchorChange = change(anchorLine);
    // When both ends are on the same line, that line's change is reused instead of computed twice.
    const int caretChange = anchorLine == caretLine ? anchorChange : change(caretLine);
    const auto moved = [&](int line, int column) {
        if (line < first || line > last)
            return column;
        const int by = line == anchorLine ? anchorChange : caretChange;
        // Lines outside first to last keep their column. When indenting, column 0 stays 0 and any
        // other column moves right by the change. When unindenting, columns move left but not
        // below 0; column 6 with change -4 gives 2, and column 2 gives 0.
        return by > 0 ? (column > 0 ? column + by : 0) : std::max(0, column + by);
    };
    editor->BeginUpdate();
    // In UTF-8 where the text lies: Select All + Indent of a large file decodes nothing.
    editor->ReplaceParagraphsUtf8(first, last, IndentParagraphsUtf8(editor->ParagraphsUtf8(first, last), step));
    const int a = editor->ParagraphStart(anchorLine) + moved(anchorLine, anchorColumn);
    const int c = editor->ParagraphStart(caretLine) + moved(caretLine, caretColumn);
    // An existing selection is restored from anchor to caret; otherwise only the caret moves.
    if (hadSelection)
        editor->SetSelection(a, c - a);
    else
        editor->SetCaretPosition(c);
    editor->EndUpdate();
}
