#include "app/navigation/frame_functions.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"

namespace {

// One slice of the background scan keeps within this, so that keys and paints go on between.
constexpr qint64 SliceBudgetMs = 12;
// While a long scan runs, the list is shown as it grows at this pace.
constexpr qint64 ReportEveryMs = 300;
// Changes that bring more new paragraphs than this are scanned again in the background.
constexpr int LargeChangeParagraphs = 5000;

} // namespace

TFrameFunctions::TFrameFunctions(TFrmEditor* frame) : QObject(frame), FFrame(frame), FEditor(frame->Editor())
{
    setObjectName(QStringLiteral("FrameFunctions"));
    FSlices.setInterval(0);
    connect(&FSlices, &QTimer::timeout, this, &TFrameFunctions::ScanSlice);
    connect(frame->Editor(), &TEditorControl::Changed, this, &TFrameFunctions::Changed);
    SyncSyntax();
}

TFrameFunctions* TFrameFunctions::Of(const TFrmEditor* frame)
{
    return frame ? frame->findChild<TFrameFunctions*>(QStringLiteral("FrameFunctions"), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void TFrameFunctions::SyncSyntax()
{
    const TSyntaxInfo& info = FFrame->State().SyntaxInfo;
    if (info.Functions == FFunctions && info.FunctionSubs == FSubs)
        return;
    FFunctions = info.Functions;
    FSubs = info.FunctionSubs;
    FList.SetExpression(FFunctions, FSubs);
    Restart();
}

void TFrameFunctions::Restart()
{
    if (FEditor)
        FParagraphCount = FEditor->ParagraphCount();
    FList.Restart();
    FSinceReport.start();
    if (FList.Complete())
        FSlices.stop();
    else
        FSlices.start();
    Q_EMIT ListChanged();
}

void TFrameFunctions::ScanSlice()
{
    if (!FEditor) {
        FSlices.stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    while (more && clock.elapsed() < SliceBudgetMs)
        more = FList.ScanSome(*FEditor, SliceParagraphs);
    if (!more) {
        FSlices.stop();
        Q_EMIT ListChanged();
    } else if (FSinceReport.elapsed() > ReportEveryMs) {
        FSinceReport.restart();
        Q_EMIT ListChanged();
    }
}

void TFrameFunctions::Complete()
{
    if (!FEditor || FList.Complete())
        return;
    while (FList.ScanSome(*FEditor, SliceParagraphs * 4)) {
    }
    FSlices.stop();
    Q_EMIT ListChanged();
}

void TFrameFunctions::Changed(int position, int removedLength, int insertedLength)
{
    Q_UNUSED(removedLength);
    if (!FEditor)
        return;
    // The lines the change took away follow from how the paragraph count changed: nothing may be
    // read from the control while it announces a change that has not happened yet.
    const int count = FEditor->ParagraphCount();
    const int before = FParagraphCount;
    FParagraphCount = count;
    if (!FList.HasExpression())
        return;
    const int first = FEditor->ParagraphFromPosition(position);
    const int newLast = FEditor->ParagraphFromPosition(position + insertedLength);
    const int oldLast = newLast - (count - before);
    if (before < 0 || oldLast < first || newLast - first > LargeChangeParagraphs
        || oldLast - first > LargeChangeParagraphs) {
        // A paste or reload of many lines is scanned in the background like a new text.
        Restart();
        return;
    }
    if (FList.TextChanged(*FEditor, first, oldLast, newLast))
        Q_EMIT ListChanged();
}
