/*
 * Registers the text tools (sorting, case changes, per-line conversions and removals, line
 * inversion, duplication, deletion and moving, comments and quotes) with the host's command
 * catalogue, and runs each one on the current frame's editor. Most whole-line tools follow one
 * path. ReadParagraphs copies the affected paragraphs' UTF-8 into a private buffer and splits it
 * into lines, the tool builds new bytes from those lines, and ApplyUtf8 replaces only the stretch
 * that differs, as one undo step. Long tools keep a TProgressPanel and a TLongOperation alive so
 * Escape can stop them, and they compare TextVersion before writing so that text edited meanwhile
 * is left alone. Marker tools work out one column per line and pass the columns to EditAtColumns.
 */
#include "app/texttools/texttools_feature.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/texttools/frm_sort.h"
#include "app/texttools/selected_paragraphs.h"
#include "app/ui/long_operation.h"
#include "app/ui/task_dialog.h"
#include "app/ui/wait_cursor.h"
#include "core/settings/mem_ini_file.h"
#include "core/text/utf8_cursor.h"
#include "core/texttools/super_sort.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// Lines are walked in batches of this many between looks at the keyboard and the progress bar.
constexpr qsizetype PollLines = 4096;

// Maps the editor's line-break mode to its bytes. LbUnix, and any mode the switch does not list,
// falls through to "\n".
QByteArray LineBreakBytes(const TEditorControl* editor)
{
    switch (editor->LineBreak()) {
    case LbDOS: return QByteArrayLiteral("\r\n");
    case LbMac: return QByteArrayLiteral("\r");
    case LbUnix: break;
    }
    return QByteArrayLiteral("\n");
}

// The UTF-8 of [start, start + length) of the editor's text (a view valid until the text changes).
QByteArrayView Utf8Of(const TEditorControl* editor, int start, int length)
{
    // A request that starts at 0 and covers the whole text gets the buffer itself, without walking
    // it byte by byte.
    const QByteArrayView all = editor->Utf8Text();
    if (start == 0 && length >= editor->TextLength())
        return all;
    // Editor positions count UTF-16 units, which ApplyUtf8 converts back with Utf16Length; the
    // cursor turns those positions into byte offsets into the buffer.
    TUtf8Cursor cursor(all);
    const qsizetype from = cursor.ByteAt(start);
    const qsizetype to = cursor.ByteAt(qsizetype(start) + length);
    return all.sliced(from, to - from);
}

// Replaces old (the UTF-8 of the text from start on) by now as one undo step, touching only the
// stretch between what the two have in common at their ends.
void ApplyUtf8(TEditorControl* editor, int start, QByteArrayView old, QByteArrayView now)
{
    const qsizetype most = std::min(old.size(), now.size());
    // Counts the common leading bytes of the two texts, comparing no further than the shorter one.
    qsizetype prefix = std::mismatch(old.begin(), old.begin() + most, now.begin()).first - old.begin();
    // Steps back while the cut falls on a continuation byte (10xxxxxx), so the edit starts at a
    // character boundary. Example: old C3 A9 and now C3 A8 first differ at byte 1, which is a
    // continuation byte, so prefix drops to 0 and the whole character is replaced.
    while (prefix > 0 && prefix < old.size() && (uchar(old[prefix]) & 0xC0) == 0x80)
        --prefix;
    qsizetype suffix = 0;
    // The suffix may not reach into the prefix of the shorter text. Example: old "abca" and now
    // "aa" give prefix 1 and most 2, so the suffix stops at 1 and the edit turns "bc" into
    // nothing.
    while (suffix < most - prefix && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    // Shrinks the suffix while its first byte is a continuation byte, so the edit also ends at a
    // character boundary.
    while (suffix > 0 && (uchar(old[old.size() - suffix]) & 0xC0) == 0x80)
        --suffix;
    // Identical texts make no edit and no empty undo step.
    if (prefix == old.size() && prefix == now.size())
        return;
    // Converts the byte counts back into editor positions: the start of the changed stretch and
    // its old length.
    const int from = start + int(TUtf8Cursor::Utf16Length(old.first(prefix)));
    const int length = int(TUtf8Cursor::Utf16Length(old.sliced(prefix, old.size() - prefix - suffix)));
    editor->BeginUndoAction();
    editor->ReplaceRangeUtf8(from, length, now.sliced(prefix, now.size() - prefix - suffix));
    editor->EndUndoAction();
}

// Whole paragraphs first..last: their text with the line break after the last one (none when
// last is the document's last paragraph) and each paragraph's text.
struct TParagraphs {
    // First and Last are the clamped paragraph indices actually read. Last stays below First only
    // in a default-constructed value.
    int First = 0;
    int Last = -1;
    // Start and Length are editor positions covering the paragraphs, including the line break
    // after Last unless ToEnd is set.
    int Start = 0;
    int Length = 0;
    // Set when Last is the document's last paragraph. The last line then has no break after it,
    // and writers must not add one.
    bool ToEnd = false;
    // Long work lets events through, and what they do may move the editor's buffer: the text
    // is read into a copy of its own.
    QByteArray Copy;
    // Text and every view in Lines point into Copy, so they stay valid exactly as long as Copy
    // does.
    QByteArrayView Text;
    std::vector<QByteArrayView> Lines;

    // The line break that follows line i in the text (empty after the document's last line).
    QByteArrayView BreakAfter(size_t i) const
    {
        // The bytes between the end of line i and the start of the next line, or the end of Text.
        // Example: for Text "a\r\nb" with Lines "a" and "b", BreakAfter(0) is "\r\n" and
        // BreakAfter(1) is empty.
        const char* end = Lines[i].data() + Lines[i].size();
        const char* next = i + 1 < Lines.size() ? Lines[i + 1].data() : Text.data() + Text.size();
        return QByteArrayView(end, next - end);
    }
};

TParagraphs ReadParagraphs(const TEditorControl* editor, int first, int last)
{
    TParagraphs p;
    const int count = editor->ParagraphCount();
    p.First = std::clamp(first, 0, count - 1);
    // Clamping keeps Last at or after First and inside the document, so out-of-range callers such
    // as MoveLines at an edge still read a valid range.
    p.Last = std::clamp(last, p.First, count - 1);
    p.ToEnd = p.Last == count - 1;
    p.Start = editor->ParagraphStart(p.First);
    // Ends at the start of the paragraph after Last, so the line break of Last is included, or at
    // the text's end for the final paragraph.
    p.Length = (p.ToEnd ? editor->TextLength() : editor->ParagraphStart(p.Last + 1)) - p.Start;
    p.Copy = Utf8Of(editor, p.Start, p.Length).toByteArray();
    p.Text = p.Copy;
    // Example: a document "a\n" read to its end splits into the line "a" with EndsWithBreak set.
    // The step below then adds an empty line, so the empty last paragraph counts as a line.
    TUtf8Lines split = SplitUtf8Lines(p.Text);
    p.Lines = std::move(split.Lines);
    // The document's last paragraph is empty after a final line break.
    if (p.ToEnd && (split.EndsWithBreak || p.Text.isEmpty()))
        p.Lines.emplace_back(p.Text.data() + p.Text.size(), 0);
    return p;
}

// Puts lines in place of the paragraphs, each followed by lineBreak except at the document's end;
// no lines at all take the paragraphs' line breaks with them.
void ReplaceParagraphs(TEditorControl* editor, const TParagraphs& p, std::span<const QByteArrayView> lines,
                       QByteArrayView lineBreak)
{
    QByteArray now;
    qsizetype size = 0;
    // Sizes the result once, counting a break for every line, before appending.
    for (QByteArrayView line : lines)
        size += line.size() + lineBreak.size();
    now.reserve(size);
    for (size_t i = 0; i < lines.size(); ++i) {
        now.append(lines[i]);
        // No break follows the final line at the document's end, so a document that ended without
        // a break still does. If it ended with one, the empty trailing line in p.Lines carries it.
        if (!p.ToEnd || i + 1 < lines.size())
            now.append(lineBreak);
    }
    int start = p.Start;
    QByteArrayView old = p.Text;
    if (lines.empty() && p.ToEnd && p.First > 0) {
        // The last paragraphs go with the line break before them.
        start = editor->ParagraphStart(p.First - 1) + editor->ParagraphLength(p.First - 1);
        old = Utf8Of(editor, start, editor->TextLength() - start);
    }
    ApplyUtf8(editor, start, old, now);
}

// The progress panel while it lives.
struct TProgressPanel {
    TMainHost& Host;
    // Shows the panel on construction and hides it in the destructor, so every return path hides
    // it. Callers hold it in std::optional so they can hide it early with reset().
    TProgressPanel(TMainHost& host, const QString& caption, bool marquee, int maximum) : Host(host)
    {
        Host.ShowProgress(true, caption, marquee, maximum);
    }
    ~TProgressPanel() { Host.ShowProgress(false); }
};

bool IsBlank(QStringView text)
{
    // Every character at code 32 or below counts as blank, so control characters are blank and an
    // empty string is blank too.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}

} // namespace

TTextToolsFeature::TTextToolsFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    // Of finds this object by this name among the window's direct children.
    setObjectName(QStringLiteral("TextToolsFeature"));
    TMainCommands* commands = host.Commands();
    // Wraps a frame-taking work into a command handler through OnCurrentFrame.
    const auto current = [&host](auto work) { return OnCurrentFrame(host, work); };
    commands->SetHandler("CmdSort", [this] { CmdSortExecute(); });
    for (const auto& [name, mode] : {std::pair{"CmdUppercase", SmUpperCase}, std::pair{"CmdLowercase", SmLowerCase},
                                     std::pair{"CmdCapitalize", SmCapitalize}, std::pair{"CmdInvertCase", SmInvert},
                                     std::pair{"CmdSentenceCase", SmSentence}, std::pair{"CmdCycleCase", SmCycle}})
        commands->SetHandler(name, current([this, mode = mode](TFrmEditor* f) { ChangeCase(f, mode); }));
    for (const auto& [name, conversion] :
         {std::pair{"CmdTabsToSpaces", lcTabsToSpaces}, std::pair{"CmdSpacesToTabs", lcSpacesToTabs},
          std::pair{"CmdLeadingTabsToSpaces", lcLeadingTabsToSpaces},
          std::pair{"CmdLeadingSpacesToTabs", lcLeadingSpacesToTabs},
          std::pair{"CmdTrimTrailingSpaces", lcTrimTrailingSpaces}})
        commands->SetHandler(name, current([this, c = conversion](TFrmEditor* f) { ConvertLines(f, c); }));
    for (const auto& [name, removal] :
         {std::pair{"CmdRemoveEmptyLines", lrEmptyLines}, std::pair{"CmdRemoveDoubleEmptyLines", lrDoubleEmptyLines},
          std::pair{"CmdRemoveDuplicateLines", lrDuplicateLines}})
        commands->SetHandler(name, current([this, r = removal](TFrmEditor* f) { RemoveLines(f, r); }));
    commands->SetHandler("CmdInvertText", current([this](TFrmEditor* f) { InvertLines(f); }));
    commands->SetHandler("CmdDuplicateLine", current([this](TFrmEditor* f) { DuplicateLine(f); }));
    commands->SetHandler("CmdDeleteLine", current([this](TFrmEditor* f) { DeleteLine(f); }));
    commands->SetHandler("CmdMoveLineUp", current([this](TFrmEditor* f) { MoveLines(f, true); }));
    commands->SetHandler("CmdMoveLineDown", current([this](TFrmEditor* f) { MoveLines(f, false); }));
    commands->SetHandler("CmdComment", current([this](TFrmEditor* f) { Comment(f); }));
    commands->SetHandler("CmdUncomment", current([this](TFrmEditor* f) { Uncomment(f); }));
    // The fixed quote commands quote with their own caption.
    for (const char* name : {"CmdQuoteGreaterThen", "CmdQuoteIni", "CmdQuotePipe", "CmdQuoteSlash", "CmdQuoteVB"}) {
        // The quote is the action's caption at construction time. A missing action gives an empty
        // quote, and InsertLineMarker then does nothing.
        const QAction* action = commands->Action(QString::fromLatin1(name));
        const QString quote = action ? action->text() : QString();
        commands->SetHandler(name, current([this, quote](TFrmEditor* f) { Quote(f, quote); }));
    }
    // The box at the end of the Quote menu, in the place the catalogue keeps for it, quotes with
    // whatever is typed into it.
    if (QMenu* menu = commands->Menu(u"MenuQuote")) {
        // The line edit and its widget action are owned by the Quote menu.
        auto* box = new QLineEdit(menu);
        box->setPlaceholderText(QStringLiteral("Quote string"));
        auto* boxAction = new QWidgetAction(menu);
        boxAction->setObjectName(QStringLiteral("QuoteEdit"));
        boxAction->setDefaultWidget(box);
        QMenu* place = commands->Menu(u"QuoteEdit");
        // Qt appends the action when the placeholder submenu is missing (null before). When the
        // placeholder exists, the box takes its place and the placeholder's action is removed.
        menu->insertAction(place ? place->menuAction() : nullptr, boxAction);
        if (place)
            menu->removeAction(place->menuAction());
        // The menu closes before quoting. Empty text or no current frame does nothing, and the box
        // keeps its text for the next use.
        connect(box, &QLineEdit::returnPressed, this, [this, box, menu] {
            const QString quote = box->text();
            menu->close();
            if (TFrmEditor* frame = FHost.CurrentFrame(); frame && !quote.isEmpty())
                Quote(frame, quote);
        });
    }
}

TTextToolsFeature* TTextToolsFeature::Of(const QObject* window)
{
    // A null window gives null.
    return window ? window->findChild<TTextToolsFeature*>(QStringLiteral("TextToolsFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// ---- sorting -----------------------------------------------------------------------------------

void TTextToolsFeature::CmdSortExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    TSortSettings settings;
    {
        const TMemIniFile file(FHost.SettingsFileName());
        settings = LoadSortSettings(file);
    }
    TFrmSort dialog(settings, frame->Editor()->HasSelection(), FHost.HostWindow());
    if (!dialog.Run())
        return;
    settings = dialog.Settings();
    {
        TMemIniFile file(FHost.SettingsFileName());
        SaveSortSettings(file, settings);
        // The new settings reach the file only through UpdateFile.
        file.UpdateFile();
    }
    SortLines(frame, settings);
}

bool TTextToolsFeature::SortLines(TFrmEditor* frame, const TSortSettings& settings)
{
    TEditorControl* editor = frame->Editor();
    TSuperSort sort;
    QStringList switches;
    if (settings.SortOn == soPartOfLine)
        switches << QStringLiteral("-k ") + settings.PartFrom + QLatin1Char(',') + settings.PartLength;
    else if (settings.SortOn == soField)
        switches << QStringLiteral("-f %1").arg(settings.FieldNum.trimmed().toInt() - 1)
                 << QStringLiteral("-d ") + settings.FieldDel;
    // SortLines reports a switch the sorter rejects as an error message and returns false.
    if (!sort.SetSwitches(switches)) {
        TDialogService::ShowMessage(tiError, sort.Error(), QString(), FHost.HostWindow());
        return false;
    }
    TSuperSortOptionSet options;
    options.Set(srtDescending, !settings.Ascending);
    options.Set(srtIgnoreCase, settings.IgnoreCase);
    options.Set(srtIgnoreBlank, settings.IgnoreBlanks);
    options.Set(srtEvalNumeric, settings.FieldAsNumeric);
    sort.SetOptions(options);

    int start = 0;
    int length = editor->TextLength();
    // A column block does not count as a selection; with one, sorting falls back to the whole text
    // unless the range is from the cursor.
    bool selected = settings.Range == srSelectedText && editor->HasSelection() && !editor->IsColumnBlock();
    if (selected) {
        start = editor->SelStart();
        length = editor->SelLength();
    } else if (settings.Range == srFromCursor) {
        // From the start of the paragraph holding the selection start down to the text's end.
        start = editor->ParagraphStart(editor->ParagraphFromPosition(editor->SelStart()));
        length = editor->TextLength() - start;
    }

    const TWaitCursor wait;
    TLongOperation operation(FHost.HostWindow());
    std::optional<TProgressPanel> panel(std::in_place, FHost, QStringLiteral(" Sorting lines (press esc to cancel) ... "), true, 0);
    // Events pass while the sort runs, and what they do may move the editor's buffer: the lines
    // are read from a copy of their own.
    const QByteArray copy = Utf8Of(editor, start, length).toByteArray();
    const QByteArrayView text = copy;
    // Remembered so the result is dropped if the text changed during the sort.
    const quint64 version = editor->TextVersion();
    if (settings.OutputNew) {
        // The lines go to a new document, sorted as a whole text.
        selected = false;
        // The old text stays readable after the switch to the new frame because it lives in copy.
        // Start and length 0 make ApplyUtf8 insert everything into the empty document.
        frame = FHost.CreateFrame(true);
        if (!frame)
            return false;
        FHost.ActivateFrame(frame);
        editor = frame->Editor();
        start = 0;
        length = 0;
    }
    const TUtf8Lines lines = SplitUtf8Lines(text);
    const std::vector<qsizetype> order = sort.SortOrder(lines.Lines, [&operation] { return operation.KeepGoing(); });
    // A sorter stopped by KeepGoing returns fewer indices than there are lines, which counts as a
    // cancel. The panel is hidden before the status text is set.
    if (order.size() != lines.Lines.size()) {
        panel.reset();
        FHost.SetStatusText(QStringLiteral(" Sorting cancelled"));
        return false;
    }
    // A new document does not depend on the source text any more, so only in-place sorting checks
    // the version.
    if (!settings.OutputNew && editor->TextVersion() != version) {
        FHost.SetStatusText(QStringLiteral(" The text changed while it was being sorted; nothing was sorted"));
        return false;
    }
    // The last argument is true for a selection; otherwise it is whether the sorted text ended
    // with a line break.
    const QByteArray sorted = JoinUtf8Lines(lines.Lines, order, LineBreakBytes(editor), selected || lines.EndsWithBreak);
    // The first visible paragraph is saved and restored around the edit so the view stays where it
    // was.
    const int firstVisible = editor->FirstVisibleParagraph();
    editor->BeginUpdate();
    ApplyUtf8(editor, start, settings.OutputNew ? QByteArrayView() : text, sorted);
    // A sorted selection is selected again with its length in UTF-16 units. Otherwise the caret
    // goes to where the sorted text starts.
    if (selected)
        editor->SetSelection(start, int(TUtf8Cursor::Utf16Length(sorted)));
    else
        editor->SetCaretPosition(start);
    editor->SetFirstVisibleParagraph(settings.OutputNew ? 0 : firstVisible);
    editor->EndUpdate();
    return true;
}

// ---- case --------------------------------------------------------------------------------------

void TTextToolsFeature::ChangeCase(TFrmEditor* frame, TCaseMode mode)
{
    TEditorControl* editor = frame->Editor();
    if (!editor->HasSelection())
        return;
    if (mode == SmCycle) {
        // CycleCaseMode picks the next mode from the selected text and the per-frame state kept
        // under the frame's handle. Getting SmCycle back means there is nothing to change.
        mode = CycleCaseMode(editor->SelectedText(), FCurrentCase[frame->Handle()]);
        if (mode == SmCycle)
            return;
    }
    editor->BeginUpdate();
    editor->BeginUndoAction();
    if (editor->IsColumnBlock()) {
        // The block is saved before editing so it can be shown again after the rows change.
        const TColumnBlock block = editor->ColumnBlock();
        const QList<QPair<int, int>> rows = editor->SelectionRanges();
        // Bottom up, so that a row whose length changes moves none of the rows still to do.
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            if (row->second > 0)
                editor->ReplaceRange(row->first, row->second, ::ChangeCase(editor->TextRange(row->first, row->second), mode));
        // Rows with zero length are skipped. Going bottom up keeps every earlier row's position
        // valid.
        editor->SetColumnBlock(block);
    } else {
        const int start = editor->SelStart();
        const QString text = ::ChangeCase(editor->SelectedText(), mode);
        editor->ReplaceRange(start, editor->SelLength(), text);
        // The converted text is selected by its own size, which can differ from the old length.
        editor->SetSelection(start, int(text.size()));
    }
    editor->EndUndoAction();
    editor->EndUpdate();
}

// ---- per-line conversions and removals ---------------------------------------------------------

bool TTextToolsFeature::ConvertLines(TFrmEditor* frame, TLineConversion conversion)
{
    TEditorControl* editor = frame->Editor();
    const int caret = editor->SelStart();
    const bool whole = !editor->HasSelection();
    const int first = whole ? 0 : editor->ParagraphFromPosition(editor->SelStart());
    // Unlike SelectedParagraphs, the paragraph where the selection ends is always included, even
    // when the selection ends at its start.
    const int last = whole ? editor->ParagraphCount() - 1
                           : editor->ParagraphFromPosition(editor->SelStart() + editor->SelLength());
    const TWaitCursor wait;
    const TParagraphs p = ReadParagraphs(editor, first, last);
    const quint64 version = editor->TextVersion();
    const qsizetype count = qsizetype(p.Lines.size());
    // The bar's maximum is the line count, but at least 1 so an empty range still gives a valid
    // range.
    std::optional<TProgressPanel> panel(std::in_place, FHost,
                                        QStringLiteral(" Formatting text (press esc to cancel) ... "), false,
                                        int(std::max<qsizetype>(1, count)));
    TLongOperation operation(FHost.HostWindow());
    QByteArray now;
    // The extra eighth leaves room for conversions that grow lines, such as tabs to spaces.
    now.reserve(p.Text.size() + p.Text.size() / 8);
    const int width = editor->TabWidth();
    for (qsizetype i = 0; i < count; ++i) {
        // Every PollLines lines (at i = 4095, 8191, …) the bar moves and Escape or program exit is
        // checked. Returning then discards the work and leaves the text untouched.
        if (i % PollLines == PollLines - 1) {
            FHost.UpdateProgress(int(i));
            if (!operation.KeepGoing() || FHost.Exiting())
                return false;
        }
        // Each converted line keeps its original line break, so mixed breaks stay mixed.
        ConvertLine(p.Lines[size_t(i)], conversion, width, now);
        now.append(p.BreakAfter(size_t(i)));
    }
    if (editor->TextVersion() != version)
        return false;
    editor->BeginUpdate();
    ApplyUtf8(editor, p.Start, p.Text, now);
    // The caret goes back to its old position, clamped if the text got shorter.
    editor->SetCaretPosition(std::min(caret, editor->TextLength()));
    editor->EndUpdate();
    return true;
}

bool TTextToolsFeature::RemoveLines(TFrmEditor* frame, TLineRemoval removal)
{
    TEditorControl* editor = frame->Editor();
    int first = 0;
    int last = editor->ParagraphCount() - 1;
    if (editor->HasSelection()) {
        const int end = editor->SelStart() + editor->SelLength();
        first = editor->ParagraphFromPosition(editor->SelStart());
        last = editor->ParagraphFromPosition(end);
        // For duplicates the paragraph where the selection ends is always left out. A selection
        // inside one paragraph then gives last < first, and nothing happens.
        if (removal == lrDuplicateLines)
            --last;
        if (last < first)
            return true;
    }
    const TWaitCursor wait;
    const TParagraphs p = ReadParagraphs(editor, first, last);
    const quint64 version = editor->TextVersion();
    static const QString captions[] = {QStringLiteral(" Removing empty lines (press esc to cancel) ... "),
                                       QStringLiteral(" Removing consecutive empty lines (press esc to cancel) ... "),
                                       QStringLiteral(" Removing duplicated lines (press esc to cancel) ... ")};
    std::optional<TProgressPanel> panel(std::in_place, FHost, captions[removal], true, 0);
    TLongOperation operation(FHost.HostWindow());
    std::vector<qsizetype> kept;
    switch (removal) {
    case lrEmptyLines: kept = RemoveEmptyLines(p.Lines); break;
    case lrDoubleEmptyLines: kept = RemoveDoubleEmptyLines(p.Lines); break;
    case lrDuplicateLines:
        // The callback lets Escape or program exit stop the search for duplicates.
        kept = RemoveDuplicateLines(p.Lines, [&operation, this] { return operation.KeepGoing() && !FHost.Exiting(); });
        // An empty result from non-empty input means the search was stopped.
        if (kept.empty() && !p.Lines.empty())
            return false;
        break;
    }
    // At the end of the document an empty (for consecutive ones, blank) last line goes as well.
    if (p.ToEnd && removal != lrDuplicateLines && !kept.empty()) {
        const QByteArrayView tail = p.Lines[size_t(kept.back())];
        // For empty lines, only a truly empty tail goes. For consecutive empty lines, a tail that
        // IsBlankLine accepts goes too.
        if (removal == lrEmptyLines ? tail.isEmpty() : IsBlankLine(tail))
            kept.pop_back();
    }
    // Nothing removed: no edit and no undo step.
    if (kept.size() == p.Lines.size())
        return true;
    if (editor->TextVersion() != version)
        return false;
    // Kept lines keep the line break they had.
    QByteArray now;
    now.reserve(p.Text.size());
    for (size_t k = 0; k < kept.size(); ++k) {
        now.append(p.Lines[size_t(kept[k])]);
        const QByteArrayView lineBreak = p.BreakAfter(size_t(kept[k]));
        if (!p.ToEnd || k + 1 < kept.size())
            now.append(lineBreak.isEmpty() ? QByteArrayView(LineBreakBytes(editor)) : lineBreak);
    }
    int start = p.Start;
    QByteArrayView old = p.Text;
    // Removing every line up to the end also takes the break before them, as ReplaceParagraphs
    // does.
    if (kept.empty() && p.ToEnd && p.First > 0) {
        start = editor->ParagraphStart(p.First - 1) + editor->ParagraphLength(p.First - 1);
        old = Utf8Of(editor, start, editor->TextLength() - start);
    }
    editor->BeginUpdate();
    ApplyUtf8(editor, start, old, now);
    // The caret goes to the start of the first affected paragraph, or the last paragraph if fewer
    // remain.
    editor->SetCaretPosition(std::min(editor->ParagraphStart(std::min(first, editor->ParagraphCount() - 1)),
                                      editor->TextLength()));
    editor->EndUpdate();
    return true;
}

// ---- whole lines -------------------------------------------------------------------------------

void TTextToolsFeature::InvertLines(TFrmEditor* frame)
{
    TEditorControl* editor = frame->Editor();
    const bool selected = editor->HasSelection() && !editor->IsColumnBlock();
    const int start = selected ? editor->SelStart() : 0;
    const int length = selected ? editor->SelLength() : editor->TextLength();
    const QByteArrayView text = Utf8Of(editor, start, length);
    const TUtf8Lines lines = SplitUtf8Lines(text);
    // Indices run backwards. Example: three lines give the order 2, 1, 0.
    std::vector<qsizetype> order(lines.Lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(order.size() - 1 - i);
    const QByteArray inverted = JoinUtf8Lines(lines.Lines, order, LineBreakBytes(editor), true);
    editor->BeginUpdate();
    ApplyUtf8(editor, start, text, inverted);
    // Only a selection is selected again, with its length measured in UTF-16 units.
    if (selected)
        editor->SetSelection(start, int(TUtf8Cursor::Utf16Length(inverted)));
    editor->EndUpdate();
}

void TTextToolsFeature::DuplicateLine(TFrmEditor* frame)
{
    TEditorControl* editor = frame->Editor();
    const int paragraph = editor->CaretParagraph();
    const TParagraphs p = ReadParagraphs(editor, paragraph, paragraph);
    const QByteArrayView line = p.Lines.front();
    const QByteArrayView twice[] = {line, line};
    ReplaceParagraphs(editor, p, twice, LineBreakBytes(editor));
    editor->SetCaret(paragraph, 0);
}

void TTextToolsFeature::DeleteLine(TFrmEditor* frame)
{
    TEditorControl* editor = frame->Editor();
    const int paragraph = editor->CaretParagraph();
    ReplaceParagraphs(editor, ReadParagraphs(editor, paragraph, paragraph), {}, LineBreakBytes(editor));
    // Clamped, because deleting the last paragraph leaves one fewer.
    editor->SetCaret(std::min(paragraph, editor->ParagraphCount() - 1), 0);
}

void TTextToolsFeature::MoveLines(TFrmEditor* frame, bool up)
{
    TEditorControl* editor = frame->Editor();
    const auto [first, last] = editor->HasSelection() ? SelectedParagraphs(editor)
                                                      : std::pair{editor->CaretParagraph(), editor->CaretParagraph()};
    const int count = editor->ParagraphCount();
    // Nothing moves up past the first paragraph or down past the last.
    if (up ? first == 0 : last >= count - 1)
        return;
    // One extra paragraph is read, above or below, and it changes places with the moved ones.
    const TParagraphs p = up ? ReadParagraphs(editor, first - 1, last) : ReadParagraphs(editor, first, last + 1);
    std::vector<QByteArrayView> lines = p.Lines;
    // Up sends the paragraph above to the end: [above, s1, s2] becomes [s1, s2, above]. Down
    // brings the paragraph below to the front: [s1, s2, below] becomes [below, s1, s2].
    if (up)
        std::rotate(lines.begin(), lines.begin() + 1, lines.end());
    else
        std::rotate(lines.begin(), lines.end() - 1, lines.end());
    editor->BeginUpdate();
    ReplaceParagraphs(editor, p, lines, LineBreakBytes(editor));
    const int newFirst = up ? first - 1 : first + 1;
    const int newLast = newFirst + (last - first);
    const int start = editor->ParagraphStart(newFirst);
    // The new selection covers the moved paragraphs whole, including the break after the last one
    // unless it ends the document.
    const int end = newLast + 1 < editor->ParagraphCount() ? editor->ParagraphStart(newLast + 1) : editor->TextLength();
    editor->SetSelection(start, end - start);
    editor->EndUpdate();
    editor->ScrollCaretIntoView();
}

// ---- comments and quotes -----------------------------------------------------------------------

namespace {

// The paragraphs a marker command works on: the column block's rows, the selected lines, or
// the caret's line.
std::pair<int, int> MarkedParagraphs(TEditorControl* editor, bool column, const TColumnBlock& block)
{
    // Rows are ordered top to bottom whichever way the block was dragged.
    if (column)
        return {std::min(block.AnchorParagraph, block.CaretParagraph), std::max(block.AnchorParagraph, block.CaretParagraph)};
    return editor->HasSelection() ? SelectedParagraphs(editor) : std::pair{editor->CaretParagraph(), editor->CaretParagraph()};
}

// Puts a marker in (or takes removed characters out) at a column of each line from first on
// whose entry in at is not negative, as one undo step; then shows the column block as it now
// stands, or else the selection as it moved. Nothing to do: nothing happens.
void EditAtColumns(TEditorControl* editor, int first, const QList<int>& at, int removed, const QString& inserted,
                   const TColumnBlock* block)
{
    // If every line is skipped, there is no edit, no undo step and no change to the selection.
    if (std::all_of(at.begin(), at.end(), [](int c) { return c < 0; }))
        return;
    // The trackers follow the anchor and caret through the edits so the selection can be set where
    // they ended up.
    const int anchor = editor->AddTracker(editor->AnchorPosition(), tgBefore);
    const int caret = editor->AddTracker(editor->CaretPosition(), tgBefore);
    editor->BeginUpdate();
    editor->BeginUndoAction();
    for (int i = 0; i < at.size(); ++i)
        if (const int c = at[i]; c >= 0)
            editor->ReplaceRange(editor->ParagraphStart(first + i) + c, removed, inserted);
    editor->EndUndoAction();
    if (block) {
        editor->SetColumnBlock(*block);
    } else {
        const int a = editor->TrackerPosition(anchor);
        const int c = editor->TrackerPosition(caret);
        editor->SetSelection(a, c - a);
    }
    editor->RemoveTracker(anchor);
    editor->RemoveTracker(caret);
    editor->EndUpdate();
}

} // namespace

void TTextToolsFeature::InsertLineMarker(TFrmEditor* frame, const QString& marker)
{
    TEditorControl* editor = frame->Editor();
    // An empty marker does nothing.
    if (marker.isEmpty())
        return;
    const bool column = editor->IsColumnBlock();
    const TColumnBlock block = editor->ColumnBlock();
    const auto [first, last] = MarkedParagraphs(editor, column, block);
    // Where the marker goes in each paragraph: the block's left edge, or the smallest indentation.
    QList<int> at;
    if (column) {
        const QList<QPair<int, int>> rows = editor->SelectionRanges();
        for (int i = first; i <= last; ++i) {
            const int row = i - first;
            const int lineEnd = editor->ParagraphStart(i) + editor->ParagraphLength(i);
            // A row is skipped when there is no row for it, when the block starts at or past the
            // line's end, when the line is blank, or when the marker already stands at the block's
            // edge.
            const bool passes = row >= rows.size() || rows[row].first >= lineEnd || IsBlank(editor->Paragraph(i))
                                || editor->TextRange(rows[row].first, int(marker.size())) == marker;
            at.append(passes ? -1 : rows[row].first - editor->ParagraphStart(i));
        }
    } else {
        // Non-blank lines give the smallest indentation. If every line is blank, each entry is -1
        // and EditAtColumns does nothing.
        int indent = INT_MAX;
        for (int i = first; i <= last; ++i)
            if (const QString text = editor->Paragraph(i); !IsBlank(text))
                indent = std::min(indent, LeadingWhite(text));
        for (int i = first; i <= last; ++i) {
            const QString text = editor->Paragraph(i);
            // Blank lines and lines that begin with the marker are skipped.
            at.append(IsBlank(text) || text.startsWith(marker) ? -1 : indent);
        }
    }
    TColumnBlock wider = block;
    (wider.AnchorColumn > wider.CaretColumn ? wider.AnchorColumn : wider.CaretColumn) += int(marker.size());
    EditAtColumns(editor, first, at, 0, marker, column ? &wider : nullptr);
}

void TTextToolsFeature::Quote(TFrmEditor* frame, const QString& quote)
{
    InsertLineMarker(frame, quote);
}

void TTextToolsFeature::Comment(TFrmEditor* frame)
{
    // The comment markers come from the frame's syntax information. Without an opening marker,
    // Comment does nothing.
    const QString open = frame->State().SyntaxInfo.CommentChar;
    const QString close = frame->State().SyntaxInfo.CommentCharEnd;
    if (open.isEmpty())
        return;
    if (close.isEmpty()) {
        // Without a closing marker, the opening one is placed on each line like a quote.
        InsertLineMarker(frame, open);
        return;
    }
    TEditorControl* editor = frame->Editor();
    const TWaitCursor wait;
    if (editor->IsColumnBlock()) {
        const TColumnBlock block = editor->ColumnBlock();
        const QList<QPair<int, int>> rows = editor->SelectionRanges();
        if (rows.isEmpty())
            return;
        editor->BeginUpdate();
        editor->BeginUndoAction();
        // The closing marker first, so that the opening one moves nothing still to do.
        editor->ReplaceRange(rows.back().first + rows.back().second, 0, close);
        editor->ReplaceRange(rows.front().first, 0, open);
        editor->EndUndoAction();
        TColumnBlock wider = block;
        (wider.AnchorColumn > wider.CaretColumn ? wider.AnchorColumn : wider.CaretColumn) += int(close.size());
        editor->SetColumnBlock(wider);
        editor->EndUpdate();
        return;
    }
    if (!editor->HasSelection()) {
        const int paragraph = editor->CaretParagraph();
        const QString text = editor->Paragraph(paragraph);
        if (IsBlank(text))
            return;
        const int lead = LeadingWhite(text);
        editor->SetSelection(editor->ParagraphStart(paragraph) + lead, int(text.size()) - lead);
    }
    const int start = editor->SelStart();
    const QString text = open + editor->SelectedText() + close;
    editor->BeginUndoAction();
    editor->ReplaceRange(start, editor->SelLength(), text);
    editor->EndUndoAction();
    // The wrapped text, markers included, stays selected.
    editor->SetSelection(start, int(text.size()));
}

void TTextToolsFeature::Uncomment(TFrmEditor* frame)
{
    const QString open = frame->State().SyntaxInfo.CommentChar;
    const QString close = frame->State().SyntaxInfo.CommentCharEnd;
    if (open.isEmpty())
        return;
    TEditorControl* editor = frame->Editor();
    const TWaitCursor wait;
    if (!close.isEmpty()) {
        if (editor->IsColumnBlock()) {
            // The opening marker at the block's left edge on its top row, the closing one ending
            // at its right edge on the bottom row.
            const TColumnBlock block = editor->ColumnBlock();
            const QList<QPair<int, int>> rows = editor->SelectionRanges();
            if (rows.isEmpty())
                return;
            const int closeAt = rows.back().first + rows.back().second - int(close.size());
            const bool hasOpen = editor->TextRange(rows.front().first, int(open.size())) == open;
            // The closing marker must fit inside the bottom row. Both markers must be present, or
            // nothing is removed.
            const bool hasClose = closeAt >= rows.back().first && editor->TextRange(closeAt, int(close.size())) == close;
            if (!hasOpen || !hasClose)
                return;
            editor->BeginUpdate();
            editor->BeginUndoAction();
            // The closing marker is removed first, so the top row's position is still valid when
            // the opening one goes.
            editor->ReplaceRange(closeAt, int(close.size()), QString());
            editor->ReplaceRange(rows.front().first, int(open.size()), QString());
            editor->EndUndoAction();
            TColumnBlock narrower = block;
            int& right = narrower.AnchorColumn > narrower.CaretColumn ? narrower.AnchorColumn : narrower.CaretColumn;
            // The right edge shrinks by the closing marker's length, but never past the left edge.
            right = std::max(std::min(narrower.AnchorColumn, narrower.CaretColumn), right - int(close.size()));
            editor->SetColumnBlock(narrower);
            editor->EndUpdate();
            return;
        }
        if (!editor->HasSelection()) {
            const int paragraph = editor->CaretParagraph();
            const QString text = editor->Paragraph(paragraph);
            // Without a selection, only a line whose trimmed text starts with the marker is
            // selected, minus its leading white.
            if (!text.trimmed().startsWith(open))
                return;
            const int lead = LeadingWhite(text);
            editor->SetSelection(editor->ParagraphStart(paragraph) + lead, int(text.size()) - lead);
        }
        const QString selected = editor->SelectedText();
        const QString trimmed = selected.trimmed();
        if (!trimmed.startsWith(open) || !trimmed.endsWith(close) || trimmed.size() < open.size() + close.size())
            return;
        // The markers inside the blanks around the selection go; the blanks stay.
        const qsizetype from = selected.indexOf(open);
        const qsizetype to = selected.lastIndexOf(close);
        const QString text = selected.left(from) + selected.mid(from + open.size(), to - from - open.size())
                             + selected.mid(to + close.size());
        const int start = editor->SelStart();
        editor->BeginUndoAction();
        editor->ReplaceRange(start, editor->SelLength(), text);
        editor->EndUndoAction();
        editor->SetSelection(start, int(text.size()));
        return;
    }
    // Line comments: the marker goes where each line's text begins (or at the block's left edge).
    const bool column = editor->IsColumnBlock();
    const TColumnBlock block = editor->ColumnBlock();
    const auto [first, last] = MarkedParagraphs(editor, column, block);
    const QList<QPair<int, int>> rows = column ? editor->SelectionRanges() : QList<QPair<int, int>>();
    QList<int> at;
    for (int i = first; i <= last; ++i) {
        const QString text = editor->Paragraph(i);
        int c = -1;
        if (column) {
            const int row = i - first;
            if (row < rows.size() && !IsBlank(text)) {
                const int offset = rows[row].first - editor->ParagraphStart(i);
                // In a column block, the marker must stand exactly at the block's left edge inside
                // the line.
                if (offset < text.size() && QStringView(text).mid(offset).startsWith(open))
                    c = offset;
            }
        } else if (QStringView(text).trimmed().startsWith(open)) {
            // Otherwise, the marker is expected where the line's text begins.
            c = LeadingWhite(text);
        }
        at.append(c);
    }
    TColumnBlock narrower = block;
    int& right = narrower.AnchorColumn > narrower.CaretColumn ? narrower.AnchorColumn : narrower.CaretColumn;
    // The right edge moves left by the marker's length, never past the left edge.
    right = std::max(std::min(narrower.AnchorColumn, narrower.CaretColumn), right - int(open.size()));
    // Takes open.size() characters out at each chosen column, inserting nothing.
    EditAtColumns(editor, first, at, int(open.size()), QString(), column ? &narrower : nullptr);
}
