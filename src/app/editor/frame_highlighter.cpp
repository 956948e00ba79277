#include "app/editor/frame_highlighter.h"

#include "app/editor/editor_control.h"
#include "core/language/highlighter_chain.h"
#include "core/language/span.h"
#include "core/language/span_store.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The engine's colours are 0x00BBGGRR; 0x80000000 + n names the system colour n.
QColor ToColor(TColor c)
{
    if (c == clTransparent || c == clNone)
        return QColor();
    if (c & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (c & 0xFF) {
        case 5: return pal.color(QPalette::Base);             // Window
        case 8: return pal.color(QPalette::Text);             // WindowText
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);          // ThreeDFace
        case 16: return pal.color(QPalette::Mid);             // ButtonShadow
        case 17: return pal.color(QPalette::Disabled, QPalette::Text); // GrayText
        case 18: return pal.color(QPalette::ButtonText);
        default: return QColor();
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

TFrameHighlighter::TFrameHighlighter(TEditorControl* editor) : QObject(editor), FEditor(editor)
{
    FChain = std::make_unique<THighlighterChain>();
    FStore = std::make_unique<TSpanStore>(*FEditor, *FChain);
    FSlices.setInterval(0);
    connect(&FSlices, &QTimer::timeout, this, &TFrameHighlighter::FormatSlice);
    connect(FEditor, &TEditorControl::BeforeChange, this, &TFrameHighlighter::BeforeChange);
    connect(FEditor, &TEditorControl::Changed, this, &TFrameHighlighter::Changed);
    FChain->AddReApplyListener(this, [this] { Restart(); });
}

TFrameHighlighter::~TFrameHighlighter()
{
    FChain->RemoveReApplyListener(this);
    FStore.reset();
}

void TFrameHighlighter::SetEnabled(bool on)
{
    FEnabled = on;
    if (!on) {
        FSlices.stop();
        FEditor->ClearStyles();
    } else {
        Restart();
    }
}

void TFrameHighlighter::Restart()
{
    if (!FEnabled)
        return;
    FStore->Reset();
    FPaintedUpTo = 0;
    FEditor->ClearStyles();
    FSlices.start();
}

bool TFrameHighlighter::IsComplete() const
{
    return FStore->IsComplete() && FPaintedUpTo >= FStore->ParagraphCount();
}

void TFrameHighlighter::FormatAll()
{
    while (FEnabled && !IsComplete())
        FormatSlice();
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
    const int first = FEditor->ParagraphFromPosition(position);
    const int inserted = FEditor->ParagraphFromPosition(position + insertedLength) - first;
    const int removed = removedLength > 0 ? FRemovedParagraphs : 0;
    FRemovedParagraphs = 0;
    if (FPaintedUpTo > first)
        FPaintedUpTo = std::max(first, FPaintedUpTo + inserted - removed);
    const int rescanned = FStore->ParagraphsChanged(first, removed, inserted);
    PaintRange(first, std::max(1, rescanned));
    if (!FStore->IsComplete() || FPaintedUpTo < FStore->ParagraphCount())
        FSlices.start();
}

void TFrameHighlighter::PaintRange(int first, int count)
{
    const int end = std::min(FEditor->ParagraphCount(), first + count);
    for (int i = std::max(0, first); i < end; ++i) {
        const TParagraphHighlight& result = FStore->Paragraph(i);
        const std::vector<TStyleRun> runs = ResolveRuns(result.Spans, FEditor->ParagraphLength(i));
        QList<TPaintRun> paint;
        paint.reserve(qsizetype(runs.size()));
        for (const TStyleRun& run : runs) {
            if (run.Foreground == clTransparent && run.Background == clTransparent && (run.Style & kStyleFontMask) == 0)
                continue;
            paint.append({run.Start, run.Start + run.Length, run.Style & kStyleFontMask, ToColor(run.Foreground),
                          ToColor(run.Background)});
        }
        FEditor->SetParagraphStyle(i, paint);
        FEditor->SetFoldLevel(i, result.Fold.LevelAtStart, result.Fold.FoldStarts > 0);
    }
}

void TFrameHighlighter::FormatSlice()
{
    if (!FEnabled) {
        FSlices.stop();
        return;
    }
    const int count = FStore->ParagraphCount();
    const int end = std::min(count, FPaintedUpTo + SliceParagraphs);
    PaintRange(FPaintedUpTo, end - FPaintedUpTo);
    FPaintedUpTo = end;
    const int percent = count == 0 ? 100 : int(qint64(FPaintedUpTo) * 100 / count);
    FEditor->ReportFormattingProgress(percent);
    if (FPaintedUpTo >= count)
        FSlices.stop();
}
