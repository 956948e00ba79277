/*
 * Gathers text lines in FPending and shows them in a read-only TEditorControl in batches.
 * AddUtf8Lines queues UTF-8 blocks and starts a single-shot timer; its timeout runs ShowLastLine,
 * which flushes the batch into the control and scrolls to the end. FLinesShown counts lines since
 * the last clear, FLinesInEditor those already flushed, and FRemoved those dropped for the
 * FMaxLines limit, which a note on the first line reports. Text, LineCount and Copy All flush
 * first, so queued lines are included. After each flush and scroll, a short timer colours the
 * whole numbers on screen.
 */
#include "app/tools/frm_output.h"

#include "app/editor/editor_control.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cstring>

namespace {

// How often gathered lines are shown while a tool prints.
constexpr int FlushIntervalMs = 50;
// The flush interval set by a flush that had to drop lines for the limit; the next flush that
// drops nothing sets FlushIntervalMs again.
constexpr int FloodIntervalMs = 250;
// Paragraphs longer than this are not searched for numbers to colour.
constexpr int LongestColouredParagraph = 10000;
// A line this long switches the control to its long-line display.
constexpr qsizetype LongLineBytes = 100000;

// Unpacks a value laid out as 0xRRGGBB, so 0x336699 gives (0x33, 0x66, 0x99); a value that
// IsRgbColor rejects gives an invalid QColor.
QColor ColorOf(TColorValue value)
{
    return IsRgbColor(value) ? QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF) : QColor();
}

// For example, RemovedNote(250, 100) gives "[250 earlier lines removed: the output window keeps
// the last 100 lines]".
QString RemovedNote(qint64 removed, int kept)
{
    return QStringLiteral("[%1 earlier lines removed: the output window keeps the last %2 lines]").arg(removed).arg(kept);
}

bool IsWholeNumber(const QString& word)
{
    // At most 9 ASCII digits, so toInt cannot overflow, since 999999999 is below 2^31; a sign or
    // any other character fails.
    if (word.isEmpty() || word.size() > 9)
        return false;
    for (QChar c : word)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

TFrmOutput::TFrmOutput(QWidget* parent) : QWidget(parent), FEditor(new TEditorControl(this)), FNumberColor(0x00, 0x00, 0xC0)
{
    setObjectName(QStringLiteral("FrmOutput"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FEditor);
    FEditor->setObjectName(QStringLiteral("PMOutput"));
    TEditorDisplay display = FEditor->Display();
    display.LineNumbers = false;
    display.BookmarkMargin = false;
    display.FoldMargin = false;
    display.WordWrap = false;
    display.FontName = QStringLiteral("DejaVu Sans Mono");
    display.FontSize = 9;
    FEditor->SetDisplay(display);
    FEditor->SetReadOnly(true);
    FEditor->installEventFilter(this);
    FEditor->viewport()->installEventFilter(this);
    // Direct connection is required because handled is written through a reference, which only
    // counts while the emitter waits for the slot.
    connect(FEditor, &TEditorControl::KeyPressed, this,
            [this](QKeyEvent* event, bool& handled) {
                if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
                    handled = true;
                    Q_EMIT EscapePressed();
                }
            },
            Qt::DirectConnection);

    // Single-shot, so the first line added starts the countdown and later ones do not push it
    // back.
    FFlushTimer.setSingleShot(true);
    FFlushTimer.setInterval(FlushIntervalMs);
    connect(&FFlushTimer, &QTimer::timeout, this, &TFrmOutput::ShowLastLine);
    FColourTimer.setSingleShot(true);
    FColourTimer.setInterval(20);
    connect(&FColourTimer, &QTimer::timeout, this, &TFrmOutput::ColourVisibleNumbers);
    // Each scroll restarts the 20 ms timer, so numbers are coloured once the view has been still
    // for 20 ms rather than at every scroll step.
    connect(FEditor, &TEditorControl::Scrolled, &FColourTimer, qOverload<>(&QTimer::start));
}

void TFrmOutput::ApplyOptions(const TAppOptions& app, const TEditorOptions& editor)
{
    TEditorDisplay display = FEditor->Display();
    display.FontName = app.OutputFont;
    display.FontSize = app.OutputFontSize;
    display.Foreground = ColorOf(editor.OutputForeground);
    display.Background = ColorOf(editor.OutputBackground);
    FEditor->SetDisplay(display);
    SetMaxLines(app.OutputMaxLines);
}

void TFrmOutput::SetMaxLines(int maxLines)
{
    // The limit is at least 1; a lower limit only trims at the next Flush.
    FMaxLines = std::max(1, maxLines);
}

void TFrmOutput::AddLine(const QString& text)
{
    QString normalised = text;
    // CRLF first, then any lone CR, become LF before the split: "a\r\nb\rc" gives three lines, and
    // a trailing LF gives a last, empty line.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    AddLines(normalised.split(QLatin1Char('\n')));
}

void TFrmOutput::AddLines(const QStringList& lines)
{
    QByteArray block;
    for (const QString& line : lines)
        block += line.toUtf8() + '\n';
    AddUtf8Lines(block, lines.size());
}

void TFrmOutput::AddUtf8Lines(const QByteArray& utf8, qsizetype lines)
{
    // lines must equal the number of LFs in utf8, with each line ended by one; empty input or a
    // zero count adds nothing.
    if (lines <= 0 || utf8.isEmpty())
        return;
    FPending.append(utf8);
    FLinesShown += lines;
    if (!FFlushTimer.isActive())
        FFlushTimer.start();
}

void TFrmOutput::Flush()
{
    FFlushTimer.stop();
    if (FPending.isEmpty())
        return;
    // The queue is taken whole and left empty.
    const QList<QByteArray> blocks = std::exchange(FPending, {});
    // The lines queued since the last flush, because FLinesShown counts every line added since the
    // clear.
    const qint64 newLines = FLinesShown - FLinesInEditor;
    // More new lines than the window keeps: what is shown now and the oldest of them would go at
    // once, so they never reach the control. Only the newest lines are gathered, found from the end.
    const bool replaceAll = newLines > FMaxLines;
    qsizetype firstBlock = 0;
    qsizetype firstByte = 0;
    if (replaceAll) {
        // Counts LFs backwards from the end of the last block, across blocks, until the
        // (FMaxLines+1)-th is found; the kept lines start just after it. With FMaxLines 2 and one
        // block "a\nb\nc\n", LFs are found at 5, 3 and 1, firstByte becomes 2 and "b\nc\n" is
        // kept.
        qint64 breaks = 0;
        for (firstBlock = blocks.size() - 1; firstBlock >= 0; --firstBlock) {
            const QByteArray& block = blocks[firstBlock];
            qsizetype i = block.size();
            while (i > 0 && breaks <= FMaxLines) {
                const void* found = memrchr(block.constData(), '\n', size_t(i));
                i = found ? static_cast<const char*>(found) - block.constData() : -1;
                if (i < 0)
                    break;
                ++breaks;
            }
            if (breaks > FMaxLines) {
                firstByte = i + 1;
                break;
            }
        }
        // If the scan runs out of blocks, firstBlock ends at -1 and everything from the first
        // block's start is kept.
        firstBlock = std::max<qsizetype>(firstBlock, 0);
        // FRemoved becomes every line since the clear except the FMaxLines kept: 100 shown, none
        // removed and 120 new with a limit of 50 give 100 + 70 = 170, which is 220 - 50.
        FRemoved += FLinesInEditor - FRemoved + (newLines - FMaxLines);
    }
    // One append for everything gathered: each append has a cost of its own in the control.
    qsizetype size = 0;
    for (qsizetype b = firstBlock; b < blocks.size(); ++b)
        size += blocks[b].size();
    QByteArray text;
    // The 128 spare bytes cover the note or the leading LF.
    text.reserve(size + 128);
    // The note starts a text that replaces everything shown. Otherwise an LF ends the control's
    // last line, and chop(1) below drops the batch's final LF, so "a" plus "b\nc\n" becomes
    // "a\nb\nc".
    if (replaceAll)
        text += RemovedNote(FRemoved, FMaxLines).toUtf8() + '\n';
    else if (FLinesInEditor > 0)
        text += '\n';
    for (qsizetype b = firstBlock; b < blocks.size(); ++b)
        text += b == firstBlock ? QByteArrayView(blocks[b]).sliced(firstByte) : QByteArrayView(blocks[b]);
    text.chop(1);
    // Long-line mode is switched on only here, at the first line of LongLineBytes bytes or more,
    // and switched off only by DoClear.
    if (!FEditor->LongLineMode()) {
        for (qsizetype start = 0; start < text.size();) {
            qsizetype end = text.indexOf('\n', start);
            if (end < 0)
                end = text.size();
            if (end - start >= LongLineBytes) {
                FEditor->SetLongLineMode(true);
                break;
            }
            start = end + 1;
        }
    }
    // Output that outruns what the window keeps is shown a few times a second rather than at
    // every turn: nobody reads a hundred thousand lines going by, and each showing costs a copy.
    FFlushTimer.setInterval(replaceAll ? FloodIntervalMs : FlushIntervalMs);
    // Read-only is lifted just for the writes below and the trim, then restored.
    FEditor->SetReadOnly(false);
    if (replaceAll) {
        // The whole text becomes the note plus the kept lines, which is FMaxLines paragraphs
        // besides the note, so TrimToLimit leaves it as it is.
        FEditor->ReplaceRangeUtf8(0, FEditor->TextLength(), text);
        FEditor->ClearUndo();
    } else {
        FEditor->AppendFromFile(text);
    }
    FLinesInEditor = FLinesShown;
    TrimToLimit();
    FEditor->SetReadOnly(true);
    FColourTimer.start();
}

void TFrmOutput::TrimToLimit()
{
    // The note, when present, is paragraph 0 and does not count against the limit.
    const int noteLines = FRemoved > 0 ? 1 : 0;
    const int count = FEditor->ParagraphCount() - noteLines;
    // Some slack, so that the oldest lines go in batches rather than one at every append.
    if (count <= FMaxLines + FMaxLines / 10)
        return;
    // Paragraphs before firstKept, the old note included, become one new note. For example, 1101
    // lines and no note give firstKept 101, FRemoved 101, and the note plus 1000 lines; with a
    // note, 1102 paragraphs give firstKept 102 and add 101.
    const int firstKept = FEditor->ParagraphCount() - FMaxLines;
    FRemoved += firstKept - noteLines;
    FEditor->ReplaceRange(0, FEditor->ParagraphStart(firstKept), RemovedNote(FRemoved, FMaxLines) + QLatin1Char('\n'));
    FEditor->ClearUndo();
}

void TFrmOutput::ShowLastLine()
{
    Flush();
    FEditor->SetCaretPosition(FEditor->TextLength());
    FEditor->ScrollCaretIntoView();
}

void TFrmOutput::ColourVisibleNumbers()
{
    const int first = FEditor->FirstVisibleParagraph();
    // One paragraph past the screen's line count covers a partly shown last line; the index is
    // capped at the last paragraph.
    const int last = std::min(FEditor->ParagraphCount() - 1, first + FEditor->LinesOnScreen() + 1);
    for (int p = first; p <= last; ++p) {
        // Paragraphs longer than LongestColouredParagraph are skipped and keep whatever style they
        // had.
        if (FEditor->ParagraphLength(p) > LongestColouredParagraph)
            continue;
        const QStringView text = FEditor->ParagraphText(p);
        QList<TPaintRun> runs;
        for (qsizetype i = 0; i < text.size();) {
            if (!text.at(i).isDigit()) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && text.at(end).isDigit())
                ++end;
            const bool wordBefore = i > 0 && (text.at(i - 1).isLetter() || text.at(i - 1) == QLatin1Char('_'));
            const bool wordAfter = end < text.size() && (text.at(end).isLetter() || text.at(end) == QLatin1Char('_'));
            if (!wordBefore && !wordAfter)
                runs.append({int(i), int(end), -1, FNumberColor, QColor()});
            i = end;
        }
        // The style is set for every visible paragraph, even when it has no runs.
        FEditor->SetParagraphStyle(p, runs);
    }
}

QString TFrmOutput::Text() const
{
    // Flushing first makes the text include lines still queued, which is why the const_cast is
    // needed.
    const_cast<TFrmOutput*>(this)->Flush();
    return FEditor->Text();
}

int TFrmOutput::LineCount() const
{
    const_cast<TFrmOutput*>(this)->Flush();
    // With nothing added since the clear the count is 0, whatever the control's paragraph count.
    if (FLinesShown == 0)
        return 0;
    return FEditor->ParagraphCount() - (FRemoved > 0 ? 1 : 0);
}

void TFrmOutput::ShowOutput(bool focus)
{
    ShowLastLine();
    Q_EMIT ShowRequested(focus);
}

void TFrmOutput::DoClear()
{
    // Queued lines are dropped, not shown; the counters restart, so the next line begins a fresh
    // count with no note.
    FFlushTimer.stop();
    FPending.clear();
    FLinesShown = 0;
    FLinesInEditor = 0;
    FRemoved = 0;
    FEditor->SetReadOnly(false);
    FEditor->LoadText(QString());
    FEditor->SetReadOnly(true);
    if (FEditor->LongLineMode())
        FEditor->SetLongLineMode(false);
}

void TFrmOutput::DoCopyToClipboard()
{
    if (FEditor->HasSelection())
        QApplication::clipboard()->setText(FEditor->SelectedText());
}

void TFrmOutput::DoCopyAll()
{
    // Flushed first so queued lines are copied too; the copied text includes the note on removed
    // lines.
    Flush();
    FEditor->SelectAll();
    QApplication::clipboard()->setText(FEditor->Text());
}

bool TFrmOutput::IsFocused() const
{
    return FEditor->hasFocus();
}

void TFrmOutput::ActivateWordAt(int position)
{
    const QString word = FEditor->WordAt(position);
    // Only a run of 1 to 9 ASCII digits counts: "42" emits 42, while a word with a sign or any
    // other character emits nothing.
    if (IsWholeNumber(word))
        Q_EMIT NumberActivated(word.toInt());
}

bool TFrmOutput::eventFilter(QObject* watched, QEvent* event)
{
    // The window's Copy and Select All keys belong to the output window while it has the focus,
    // not to the current document.
    if (watched == FEditor && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            key->accept();
            return true;
        }
    }
    if (watched == FEditor->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The position is taken now from the event, and the double-click still goes on to the
            // control.
            const int position = FEditor->PositionFromPoint(mouse->position().toPoint());
            // After Scintilla's own handling (it selects the word), so that the jump's focus
            // change is the last thing to happen.
            QMetaObject::invokeMethod(this, [this, position] { ActivateWordAt(position); }, Qt::QueuedConnection);
        }
    } else if ((watched == FEditor || watched == FEditor->viewport()) && event->type() == QEvent::ContextMenu) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (!FEditor->HasSelection())
            FEditor->SetCaretPosition(FEditor->PositionFromPoint(FEditor->viewport()->mapFromGlobal(menuEvent->globalPos())));
        ShowContextMenu(menuEvent->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmOutput::ShowContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, &TFrmOutput::DoCopyToClipboard);
    // Copy is offered only with a selection; Copy All and Transfer flush queued lines first.
    copy->setEnabled(FEditor->HasSelection());
    menu.addAction(QStringLiteral("Copy &All"), this, &TFrmOutput::DoCopyAll);
    menu.addAction(QStringLiteral("Transfer to a new &editor window"), this, [this] { Q_EMIT TransferRequested(Text()); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("C&lear"), this, &TFrmOutput::DoClear);
    menu.exec(globalPos);
}
