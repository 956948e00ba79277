/*
 * Keeps one editor's highlighting in step with its text: the span store formats paragraphs through
 * the highlighter chain, and this code paints the results as style runs, fold levels and search or
 * spelling marks. Each edit arrives as BeforeChange then Changed; only the touched paragraphs are
 * rescanned and painted at once, and a zero-interval timer paints the rest in slices, with
 * FPaintedUpTo marking how far painting has got. Hold and Release nest and defer an edit group's
 * painting until the outermost Release. Viewport mouse events are filtered so that Ctrl+click on
 * an address found by the URL highlighter calls the shared opener or raises AddressActivated.
 */
#include "app/editor/frame_highlighter.h"

#include "app/editor/editor_control.h"
#include "core/language/highlighter_chain.h"
#include "core/language/span.h"
#include "core/language/span_store.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>

// The engine's colours are 0x00BBGGRR; 0x80000000 + n names the system colour n.
QColor EngineColor(TColor c)
{
    // Transparent and none have no screen colour, so callers receive an invalid QColor.
    if (c == clTransparent || c == clNone)
        return QColor();
    if (c & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        // The low byte selects the system colour; only the indices listed are mapped and any other
        // gives an invalid colour.
        switch (c & 0xFF) {
        case 5: return pal.color(QPalette::Base);             // Window
        case 8: return pal.color(QPalette::Text);             // WindowText
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);          // ThreeDFace
        case 16: return pal.color(QPalette::Mid);             // ButtonShadow
        case 17: {
            // GrayText: the palette's disabled text is too faint to read code in, so take a grey
            // between text and background that stays readable on light and dark themes alike.
            const QColor text = pal.color(QPalette::Text);
            const QColor base = pal.color(QPalette::Base);
            // A 55:45 mix by integer division: black text on a white base gives 255*45/100 = 114
            // per channel, and white on black gives 140.
            return QColor((text.red() * 55 + base.red() * 45) / 100, (text.green() * 55 + base.green() * 45) / 100,
                          (text.blue() * 55 + base.blue() * 45) / 100);
        }
        case 18: return pal.color(QPalette::ButtonText);
        default: return QColor();
        }
    }
    // A plain colour such as 0x00563412 gives red 0x12, green 0x34, blue 0x56.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

namespace {

// A function-local static, so one opener is shared by every highlighter and set through
// SetAddressOpener.
TFrameHighlighter::TAddressOpener& Opener()
{
    static TFrameHighlighter::TAddressOpener opener;
    return opener;
}

} // namespace

void TFrameHighlighter::SetAddressOpener(TAddressOpener opener)
{
    Opener() = std::move(opener);
}

TFrameHighlighter::TFrameHighlighter(TEditorControl* editor) : QObject(editor), FEditor(editor)
{
    // The chain is created before the store, which is built on references to the editor and the
    // chain.
    FChain = std::make_unique<THighlighterChain>();
    FStore = std::make_unique<TSpanStore>(*FEditor, *FChain);
    // An interval of zero fires whenever the event loop is idle, giving one slice per pass.
    FSlices.setInterval(0);
    connect(&FSlices, &QTimer::timeout, this, &TFrameHighlighter::FormatSlice);
    ConnectEditor();
    // A change to the chain's configuration restarts formatting from scratch; the destructor
    // removes this listener.
    FChain->AddReApplyListener(this, [this] { Restart(); });
    WatchView(FEditor);
}

void TFrameHighlighter::SetEditor(TEditorControl* editor)
{
    if (editor == FEditor)
        return;
    // Signals from the previous editor are cut off so its edits no longer reach this highlighter;
    // the store keeps what it has formatted.
    disconnect(FEditor, nullptr, this, nullptr);
    FEditor = editor;
    FStore->SetSource(*FEditor);
    ConnectEditor();
    WatchView(FEditor);
}

void TFrameHighlighter::ConnectEditor()
{
    connect(FEditor, &TEditorControl::BeforeChange, this, &TFrameHighlighter::BeforeChange);
    connect(FEditor, &TEditorControl::Changed, this, &TFrameHighlighter::Changed);
    // An undo or redo step of many edits is formatted once, after its last edit.
    connect(FEditor, &TEditorControl::ChangesBegin, this, &TFrameHighlighter::Hold);
    connect(FEditor, &TEditorControl::ChangesEnd, this, &TFrameHighlighter::Release);
}

void TFrameHighlighter::WatchView(TEditorControl* view)
{
    view->viewport()->installEventFilter(this);
    // Mouse tracking delivers moves with no button pressed, which the hand cursor needs.
    view->viewport()->setMouseTracking(true);
}

QString TFrameHighlighter::AddressAt(int position) const
{
    // The end of the text counts as a position; a paragraph the store does not yet hold gives no
    // address.
    if (!FEnabled || position < 0 || position > FEditor->TextLength())
        return QString();
    const int paragraph = FEditor->ParagraphFromPosition(position);
    if (paragraph >= FStore->ParagraphCount())
        return QString();
    const TParagraphHighlight& result = FStore->Paragraph(paragraph);
    return FChain->URLHighlighter1.AddressAt(result.Spans, FEditor->ParagraphText(paragraph),
                                             position - FEditor->ParagraphStart(paragraph));
}

bool TFrameHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* viewport = qobject_cast<QWidget*>(watched);
    // Works for any view given to WatchView, since the watched object is a viewport whose parent
    // is the editor.
    auto* view = viewport ? qobject_cast<TEditorControl*>(viewport->parentWidget()) : nullptr;
    if (!view)
        return QObject::eventFilter(watched, event);
    const bool control = mouse->modifiers() & Qt::ControlModifier;
    const bool launch = FChain->URLHighlighter1.LaunchURLs;
    if (type == QEvent::MouseMove) {
        // A hand over an address while Ctrl is down says that a click opens it.
        const bool over = control && launch && mouse->buttons() == Qt::NoButton
                          && !AddressAt(view->PositionFromPoint(mouse->position().toPoint())).isEmpty();
        if (over)
            viewport->setCursor(Qt::PointingHandCursor);
        else if (viewport->cursor().shape() == Qt::PointingHandCursor)
            viewport->unsetCursor();
        return QObject::eventFilter(watched, event);
    }
    if (!control || !launch || mouse->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    const QString address = AddressAt(view->PositionFromPoint(mouse->position().toPoint()));
    if (address.isEmpty())
        return QObject::eventFilter(watched, event);
    if (Opener())
        Opener()(address);
    else
        Q_EMIT AddressActivated(address);
    // Returning true keeps the click from reaching the viewport.
    return true;
}

TFrameHighlighter::~TFrameHighlighter()
{
    // Removes the listener so the chain no longer calls Restart on this object.
    FChain->RemoveReApplyListener(this);
    FStore.reset();
}

void TFrameHighlighter::SetEnabled(bool on)
{
    FEnabled = on;
    // Turning off stops the timer and clears the styles; turning on restarts in full, because
    // Changed ignored every edit made while off.
    if (!on) {
        FSlices.stop();
        FEditor->ClearStyles();
    } else {
        Restart();
    }
}

void TFrameHighlighter::Hold()
{
    // FHolds counts nesting, and only the outermost Hold stops the timer.
    if (FHolds++ == 0)
        FSlices.stop();
}

void TFrameHighlighter::Release()
{
    // An unmatched Release is ignored, and inner releases only decrement the count.
    if (FHolds == 0 || --FHolds > 0)
        return;
    if (FEnabled && FHeldFirst >= 0) {
        const int first = FHeldFirst;
        // Deletions during the hold can leave the held range past the store's last paragraph, so
        // last is clamped.
        const int last = std::min(FHeldLast, FStore->ParagraphCount() - 1);
        // A range shorter than one slice that starts within the formatted prefix, such as 10 to
        // 15, is painted now; otherwise the painted boundary falls back to first and the timer
        // repaints from there.
        if (last - first < SliceParagraphs && first <= FStore->FormattedCount()) {
            // A few paragraphs (an undo step, say): formatted and painted now, as one edit is.
            PaintRange(first, last - first + 1);
            // What the rescan did not settle after them is the background's.
            if (FStore->FormattedCount() <= last + 1)
                FPaintedUpTo = std::min(FPaintedUpTo, last + 1);
        } else {
            FPaintedUpTo = std::min(FPaintedUpTo, first);
        }
    }
    FHeldFirst = FHeldLast = -1;
    // The timer restarts while the store is incomplete or paragraphs remain unpainted.
    if (FEnabled && (!FStore->IsComplete() || FPaintedUpTo < FStore->ParagraphCount()))
        FSlices.start();
}

void TFrameHighlighter::Restart()
{
    if (!FEnabled)
        return;
    FStore->Reset();
    FPaintedUpTo = 0;
    FHeldFirst = FHeldLast = -1;
    FEditor->ClearStyles();
    // Indicators are cleared only if some were painted since the last restart.
    if (FHasMarks) {
        FEditor->ClearTextMarks(tmSearch);
        FEditor->ClearTextMarks(tmSpelling);
        FHasMarks = false;
    }
    FSlices.start();
}

bool TFrameHighlighter::IsComplete() const
{
    // Complete only when the store is complete and every paragraph is painted.
    return FStore->IsComplete() && FPaintedUpTo >= FStore->ParagraphCount();
}

int TFrameHighlighter::FormattedParagraphs() const
{
    return FStore->FormattedCount();
}

void TFrameHighlighter::FormatAll()
{
    while (FEnabled && !IsComplete())
        FormatSlice();
}

const TParagraphHighlight& TFrameHighlighter::Paragraph(int index)
{
    // A static empty result, so callers always get a valid reference when highlighting is off or
    // the index is out of range.
    static const TParagraphHighlight none;
    if (!FEnabled || index < 0 || index >= FStore->ParagraphCount())
        return none;
    return FStore->Paragraph(index);
}

void TFrameHighlighter::BeforeChange(int position, int removedLength)
{
    // How many line breaks go must be counted while the text is still there.
    FRemovedParagraphs = removedLength > 0 ? FEditor->ParagraphFromPosition(position + removedLength)
                                                 - FEditor->ParagraphFromPosition(position)
                                           : 0;
}

void TFrameHighlighter::Changed(int position, int removedLength, int insertedLength)
{
    if (!FEnabled)
        return;
    // Paragraphs [first, first + removed] became [first, first + inserted].
    const int first = FEditor->ParagraphFromPosition(position);
    // Inserting "a\nb\n" into paragraph 7 ends in paragraph 9, giving 2 new line breaks.
    const int inserted = FEditor->ParagraphFromPosition(position + insertedLength) - first;
    const int removed = removedLength > 0 ? FRemovedParagraphs : 0;
    // Reset so the next edit cannot reuse this edit's count.
    FRemovedParagraphs = 0;
    if (FPaintedUpTo > first)
        FPaintedUpTo = std::max(first, FPaintedUpTo + inserted - removed);
    if (FHolds > 0) {
        // Marked now, formatted and painted when the hold ends.
        const int limit = FStore->ImmediateLimit;
        // ImmediateLimit is zeroed only for this call and restored afterwards, so later edits
        // outside a hold use the store's usual value.
        FStore->ImmediateLimit = 0;
        FStore->ParagraphsChanged(first, removed + 1, inserted + 1);
        FStore->ImmediateLimit = limit;
        if (FHeldFirst < 0) {
            FHeldFirst = first;
            FHeldLast = first + inserted;
        } else {
            // A held end beyond the removed region shifts by the line change; otherwise it grows
            // to cover the new paragraphs, e.g. held 10..20 with 2 inserted at 5 becomes 5..22.
            FHeldLast = FHeldLast > first + removed ? FHeldLast + inserted - removed : std::max(FHeldLast, first + inserted);
            FHeldFirst = std::min(FHeldFirst, first);
        }
        return;
    }
    const int rescanned = FStore->ParagraphsChanged(first, removed + 1, inserted + 1);
    // An edit beyond what the background has reached (the end of a document just opened) is
    // painted when the background gets there: formatting everything before it now would stall typing.
    if (first <= FStore->FormattedCount())
        PaintRange(first, std::max(1, rescanned));
    if (!FStore->IsComplete() || FPaintedUpTo < FStore->ParagraphCount())
        FSlices.start();
}

void TFrameHighlighter::PaintRange(int first, int count)
{
    // Clamped to the editor's paragraph count, and a negative first starts at 0.
    const int end = std::min(FEditor->ParagraphCount(), first + count);
    for (int i = std::max(0, first); i < end; ++i) {
        const TParagraphHighlight& result = FStore->Paragraph(i);
        const std::vector<TStyleRun> runs = ResolveRuns(result.Spans, FEditor->ParagraphLength(i));
        QList<TPaintRun> paint;
        paint.reserve(qsizetype(runs.size()));
        for (const TStyleRun& run : runs) {
            // Runs with no colour and no font style are left out, so the editor receives only
            // styled runs as start and end offsets.
            if (run.Foreground == clTransparent && run.Background == clTransparent && (run.Style & kStyleFontMask) == 0)
                continue;
            paint.append({run.Start, run.Start + run.Length, run.Style & kStyleFontMask, EngineColor(run.Foreground),
                          EngineColor(run.Background)});
        }
        FEditor->SetParagraphStyle(i, paint);
        // The fold-start flag is set when the paragraph opens at least one fold.
        FEditor->SetFoldLevel(i, result.Fold.LevelAtStart, result.Fold.FoldStarts > 0);
        PaintMarks(i, result.Marks);
    }
}

void TFrameHighlighter::PaintMarks(int paragraph, const std::vector<TMark>& marks)
{
    // Documents without any search or spelling hits never pay for clearing indicators.
    if (marks.empty() && !FHasMarks)
        return;
    const int start = FEditor->ParagraphStart(paragraph);
    const int length = FEditor->ParagraphLength(paragraph);
    // The paragraph's old indicators are cleared only once some have been painted.
    if (FHasMarks) {
        FEditor->ClearTextMarks(tmSearch, start, length);
        FEditor->ClearTextMarks(tmSpelling, start, length);
    }
    for (const TMark& mark : marks) {
        const TTextMark kind = mark.Kind == TMarkKind::mkSearch ? tmSearch : tmSpelling;
        // The colour is set per kind rather than per mark, and only search marks with a background
        // of their own set it.
        if (mark.Kind == TMarkKind::mkSearch && mark.Background != clTransparent && mark.Background != clNone)
            FEditor->SetTextMarkColor(kind, EngineColor(mark.Background));
        // Mark offsets are relative to the paragraph, so the paragraph's start is added.
        FEditor->AddTextMark(kind, start + mark.Start, mark.Length);
        FHasMarks = true;
    }
}

void TFrameHighlighter::FormatSlice()
{
    // Disabled or held, the timer stops; Release or Restart starts it again.
    if (!FEnabled || FHolds > 0) {
        FSlices.stop();
        return;
    }
    const int count = FStore->ParagraphCount();
    const int end = std::min(count, FPaintedUpTo + SliceParagraphs);
    PaintRange(FPaintedUpTo, end - FPaintedUpTo);
    FPaintedUpTo = end;
    // A 64-bit product keeps large counts from overflowing, e.g. 8000 of 20000 gives 40; an empty
    // document reports 100.
    const int percent = count == 0 ? 100 : int(qint64(FPaintedUpTo) * 100 / count);
    FEditor->ReportFormattingProgress(percent);
    // The timer stops once every paragraph is painted.
    if (FPaintedUpTo >= count)
        FSlices.stop();
}
