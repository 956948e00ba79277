/*
 * One side of the comparison: a header above a row holding the gutter and a read-only
 * TEditorControl. ShowRows copies the side's line text into FRows for each layout row
 * (placeholders empty) and the side's numbers into FNumbers. It then loads FRows into the view as
 * one paragraph per row and marks differences. As IParagraphSource the pane serves FRows to
 * searches, and Position and SearchPos translate between rows and columns and view positions. The
 * event filter turns the view's focus, mouse, wheel and resize events into signals.
 */
#include "app/compare/compare_pane.h"

#include "app/compare/compare_colors.h"
#include "app/compare/compare_gutter.h"
#include "app/compare/compare_header.h"
#include "app/editor/editor_control.h"
#include "app/editor/editor_formatted_source.h"
#include "core/export/plus_to_html.h"
#include "core/settings/settings.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Add and modify get their own backgrounds; any other kind gets the third, which ApplyDisplay
// colours with the delete colour.
TLineMark MarkOf(TChangeKind kind)
{
    switch (kind) {
    case ckAdd: return lmBackground1;
    case ckModify: return lmBackground2;
    default: return lmBackground3;
    }
}

TColor ExportColor(const QColor& color)
{
    // Red goes in the low byte: QColor(0x30,0x70,0xD0) becomes 0xD07030. An invalid colour becomes
    // transparent.
    return color.isValid() ? TColor(color.red() | color.green() << 8 | color.blue() << 16) : clTransparent;
}

} // namespace

TComparePane::TComparePane(TCompareSide side, QWidget* parent) : QWidget(parent), FSide(side)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FHeader = new TCompareHeader(this);
    connect(FHeader, &TCompareHeader::LinkActivated, this, &TComparePane::LinkActivated);
    column->addWidget(FHeader);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    FView = new TEditorControl(this);
    FView->setObjectName(side == csSide1 ? QStringLiteral("PlusMemo1") : QStringLiteral("PlusMemo2"));
    FGutter = new TCompareGutter(this);
    row->addWidget(FGutter);
    row->addWidget(FView, 1);
    column->addLayout(row, 1);
    FView->SetReadOnly(true);
    // Focus events arrive at the view; mouse, wheel, context menu and resize events arrive at its
    // viewport, so both are filtered.
    FView->installEventFilter(this);
    FView->viewport()->installEventFilter(this);
    connect(FView, &TEditorControl::Scrolled, this, &TComparePane::Scrolled);
}

void TComparePane::ApplyDisplay(const TEditorOptions& o, const TCompareKindColors& colors)
{
    TEditorDisplay d = FView->Display();
    // An empty font name becomes Consolas, a negative size 9 and a tab width of 0 or less 4.
    d.FontName = o.FontName.isEmpty() ? QStringLiteral("Consolas") : o.FontName;
    d.FontSize = o.FontSize < 0 ? 9 : o.FontSize;
    d.TabWidth = o.TabStops > 0 ? o.TabStops : 4;
    d.Background = SettingsColor(o.EditorBackground);
    d.Foreground = SettingsColor(o.EditorForeground);
    d.SelBackground = SettingsColor(o.EditorSelBackground);
    d.SelForeground = SettingsColor(o.EditorSelForeground);
    // With wrapping and folding off, every row is one paragraph, so row indices are paragraph
    // indices. The view's own margins are off because the gutter replaces them.
    d.WordWrap = false;
    d.LineNumbers = false;
    d.BookmarkMargin = false;
    d.FoldMargin = false;
    d.ChangeMarks = false;
    d.HighlightCurrentLine = false;
    FView->SetDisplay(d);
    // Each background matches the mark MarkOf gives the kind.
    FView->SetLineMarkBackground(lmBackground1, colors.Back[ckAdd]);
    FView->SetLineMarkBackground(lmBackground2, colors.Back[ckModify]);
    FView->SetLineMarkBackground(lmBackground3, colors.Back[ckDelete]);
}

void TComparePane::SetHeaderMarkup(const QString& markup)
{
    FHeader->SetMarkup(markup);
}

void TComparePane::SetActive(bool active)
{
    FHeader->SetActive(active);
}

bool TComparePane::ShowRows(const TCompareLayout& layout, const QStringList& lines, const TCompareKindColors& colors,
                            const std::function<bool()>& rowFilled)
{
    FRows.clear();
    FRows.reserve(layout.RowCount());
    FNumbers.assign(size_t(layout.RowCount()), 0);
    for (int r = 0; r < layout.RowCount(); ++r) {
        const int line = layout.Row(r).Line(FSide);
        // A row whose line is out of range for this side (a placeholder) is empty.
        FRows.append(line >= 0 && line < lines.size() ? lines.at(line) : QString());
        FNumbers[size_t(r)] = layout.LineNumber(FSide, r);
    }
    FLineCount = layout.LineCount(FSide);

    // The view is writable only while the rows load; the end of ShowRows and Clear set it
    // read-only again.
    FView->SetReadOnly(false);
    FView->BeginUpdate();
    // Marks, highlights and styles belong to the previous rows and are removed before loading.
    for (TLineMark mark : {lmBackground1, lmBackground2, lmBackground3, lmBookmark})
        FView->ClearLineMarks(mark);
    FView->ClearTextMarks(tmHighlight);
    FView->ClearStyles();
    FView->LoadText(FRows.join(QLatin1Char('\n')));
    // The loaded text cannot be undone and does not count as a change.
    FView->ClearUndo();
    FView->SetModified(false);
    bool filled = true;
    // Once rowFilled returns false, no later row gets marks; the row it was called after is
    // already marked.
    for (int row = 0; row < layout.RowCount() && filled; ++row) {
        const TChangeKind kind = layout.Kind(row);
        if (kind != ckNone) {
            FView->SetLineMark(row, MarkOf(kind), true);
            // Text colour covers the whole paragraph, and only on rows that hold a line of this
            // side.
            if (colors.ColorText && !layout.Row(row).IsPlaceholder(FSide))
                FView->SetParagraphStyle(row, {TPaintRun{0, FView->ParagraphLength(row), -1, colors.Text[kind], QColor()}});
        }
        // Called after every row, including unchanged rows.
        if (rowFilled)
            filled = rowFilled();
    }
    FView->EndUpdate();
    FView->SetReadOnly(true);
    FView->SetCaretPosition(0);
    FView->SetFirstVisibleLine(0);
    FGutter->Refresh();
    return filled;
}

void TComparePane::Clear()
{
    // FNumbers and FLineCount stay, so RowCount and LineNumber still describe the last comparison
    // while the view is empty.
    FRows.clear();
    FView->SetReadOnly(false);
    FView->LoadText(QString());
    FView->SetReadOnly(true);
}

QString TComparePane::ReportHtml(const TCompareKindColors& colors) const
{
    // An empty FRows, such as after Clear, gives an empty report.
    if (FRows.isEmpty())
        return QString();
    const int rows = FView->ParagraphCount();
    const std::pair<TLineMark, TColor> backgrounds[] = {{lmBackground1, ExportColor(colors.Back[ckAdd])},
                                                        {lmBackground2, ExportColor(colors.Back[ckModify])},
                                                        {lmBackground3, ExportColor(colors.Back[ckDelete])}};
    TEditorFormattedSource source(FView, nullptr);
    // The rows' backgrounds are those the view shows.
    source.SetParagraphBackgrounds([this, &backgrounds](int row) {
        for (const auto& [mark, color] : backgrounds)
            if (FView->HasLineMark(row, mark))
                return color;
        return clTransparent;
    });
    TPlusToHTML html;
    html.PlusMemo = &source;
    html.DifMode = true;
    html.BaseFont = false;
    html.BodyTag = false;
    html.HeadTag = false;
    html.LineBackground = true;
    html.LineNumbers = true;
    html.LineNumberFontColor = ExportColor(TCompareGutter::TextColor());
    // Placeholder rows, whose number is 0, are passed to the exporter by row index as strings.
    for (int row = 0; row < rows; ++row)
        if (LineNumber(row) == 0)
            html.LinesToIgnore << QString::number(row);
    QStringList lines;
    // Exports from row 0, column 0 to the end of the last row.
    html.Write(TTextPos{0, 0}, TTextPos{rows - 1, FView->ParagraphLength(rows - 1)}, &lines, nullptr);
    return lines.join(QLatin1Char('\n'));
}

int TComparePane::LineNumber(int row) const
{
    // Out-of-range rows give 0, like placeholders.
    return row >= 0 && row < RowCount() ? FNumbers[size_t(row)] : 0;
}

int TComparePane::Position(const TSearchPos& pos) const
{
    // Paragraph start plus column: row 2 starting at 40, column 3, gives 43. SearchPos is the
    // reverse: 43 gives row 2, column 3.
    return FView->ParagraphStart(pos.Paragraph) + pos.Column;
}

TSearchPos TComparePane::SearchPos(int position) const
{
    const int row = FView->ParagraphFromPosition(position);
    return {row, position - FView->ParagraphStart(row)};
}

void TComparePane::SelectRow(int row)
{
    // The row is selected both before and after the caret move, so it ends selected with the caret
    // at its end.
    FView->SetSelection(FView->ParagraphStart(row), FView->ParagraphLength(row));
    FView->SetCaret(row, FView->ParagraphLength(row));
    FView->SetSelection(FView->ParagraphStart(row), FView->ParagraphLength(row));
    FView->CenterCaret();
}

void TComparePane::SetFontSize(int size)
{
    FView->SetFontSize(size);
    FGutter->Refresh();
}

void TComparePane::ToggleBookmark()
{
    const int row = FView->CaretParagraph();
    FView->SetLineMark(row, lmBookmark, !FView->HasLineMark(row, lmBookmark));
    FGutter->update();
}

bool TComparePane::NextBookmark()
{
    // Searches from the row after the caret, then wraps to row 0. For example, with the caret on
    // row 10 and bookmarks on 3 and 7, it finds 3.
    int row = FView->NextLineMark(FView->CaretParagraph() + 1, lmBookmark);
    if (row < 0)
        row = FView->NextLineMark(0, lmBookmark);
    if (row < 0)
        return false;
    FView->SetCaret(row, 0);
    FView->ScrollCaretIntoView();
    return true;
}

bool TComparePane::PreviousBookmark()
{
    // Searches from the row before the caret, then wraps to the last row.
    int row = FView->PreviousLineMark(FView->CaretParagraph() - 1, lmBookmark);
    if (row < 0)
        row = FView->PreviousLineMark(FView->ParagraphCount() - 1, lmBookmark);
    if (row < 0)
        return false;
    FView->SetCaret(row, 0);
    FView->ScrollCaretIntoView();
    return true;
}

void TComparePane::ClearBookmarks()
{
    FView->ClearLineMarks(lmBookmark);
    FGutter->update();
}

bool TComparePane::HasBookmarks() const
{
    return !FView->LineMarks(lmBookmark).isEmpty();
}

void TComparePane::UpdateGutter()
{
    FGutter->update();
}

bool TComparePane::eventFilter(QObject* watched, QEvent* event)
{
    // Focus-in only emits Activated; the event still reaches the view.
    if (watched == FView && event->type() == QEvent::FocusIn)
        Q_EMIT Activated();
    if (watched == FView->viewport()) {
        switch (event->type()) {
        case QEvent::ContextMenu:
            // The context menu is consumed here; the window shows it through the signal.
            Q_EMIT ContextMenuRequested(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // MousePressed is emitted for single presses only.
            if (event->type() == QEvent::MouseButtonPress)
                Q_EMIT MousePressed();
            // Ctrl and the left button (one click or two) select the word under the pointer, in
            // place of the view's own Ctrl-click, which would add a caret.
            if (mouse->button() == Qt::LeftButton
                && (mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier) {
                FView->setFocus(Qt::MouseFocusReason);
                FView->SetCaretPosition(FView->PositionFromPoint(mouse->position().toPoint()));
                FView->SelectWord();
                Q_EMIT WordSelected();
                return true;
            }
            // The view selects the word of a double click only after the event.
            if (event->type() == QEvent::MouseButtonDblClick)
                QMetaObject::invokeMethod(this, [this] { Q_EMIT WordSelected(); }, Qt::QueuedConnection);
            break;
        }
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // Ctrl and the wheel are consumed as a zoom step of +1 or -1, whatever the wheel
            // delta's size.
            if (wheel->modifiers() & Qt::ControlModifier) {
                Q_EMIT ZoomRequested(wheel->angleDelta().y() > 0 ? 1 : -1);
                return true;
            }
            // Queued, so Scrolled is emitted after the view has handled the wheel turn or resize.
            QMetaObject::invokeMethod(this, [this] { Q_EMIT Scrolled(); }, Qt::QueuedConnection);
            break;
        }
        case QEvent::Resize:
            QMetaObject::invokeMethod(this, [this] { Q_EMIT Scrolled(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
