/*
 * Paints one number per visible row of the pane's view, level with the view's rows. The first
 * visible line, line height and viewport offset are taken from the view on each paint. Refresh
 * sets the font size and width from the pane's line count. A click maps its height to a row and
 * puts the view's caret there.
 */
#include "app/compare/compare_gutter.h"

#include "app/compare/compare_pane.h"
#include "app/editor/editor_control.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TCompareGutter::TCompareGutter(TComparePane* pane) : QWidget(pane), FPane(pane)
{
    setAutoFillBackground(true);
}

void TCompareGutter::Refresh()
{
    QFont f = font();
    // The font size is never below 4 points.
    f.setPointSize(std::max(4, FPane->Editor()->FontSize()));
    setFont(f);
    // The width fits at least 3 digits plus one spare, measured as nines, plus 8 pixels. For
    // example, 250 lines measure "9999" and 12345 lines measure "999999".
    const int digits = int(QString::number(std::max(1, FPane->LineCount())).size());
    setFixedWidth(fontMetrics().horizontalAdvance(QString(std::max(3, digits) + 1, QLatin1Char('9'))) + 8);
    update();
}

void TCompareGutter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TEditorControl* view = FPane->Editor();
    p.fillRect(rect(), palette().color(QPalette::Window));
    const int height = std::max(1, view->LineHeight());
    const int first = view->FirstVisibleLine();
    // The gutter stands level with the view; rows start at the viewport's top.
    const int top = view->viewport()->y() + view->PointFromPosition(view->ParagraphStart(first)).y();
    p.setClipRect(QRect(0, view->viewport()->y(), width(), view->viewport()->height()));
    p.setPen(TextColor());
    const int rows = FPane->RowCount();
    // Drawing stops at the pane's last row, or once a row would start below the gutter.
    for (int i = 0; first + i < rows; ++i) {
        const int y = top + i * height;
        if (y > this->height())
            break;
        const int row = first + i;
        const QRect box(0, y, width() - 4, height);
        // A bookmarked row shows a blue box in place of its number.
        if (view->HasLineMark(row, lmBookmark)) {
            p.fillRect(QRect(width() - 16, y + 2, 10, height - 4), QColor(0x30, 0x70, 0xD0));
            continue;
        }
        const int number = FPane->LineNumber(row);
        // Placeholder rows have number 0 and stay blank.
        if (number > 0)
            p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
    }
}

void TCompareGutter::mousePressEvent(QMouseEvent* event)
{
    TEditorControl* view = FPane->Editor();
    const int row = view->FirstVisibleLine() + int(event->position().y()) / std::max(1, view->LineHeight());
    if (row < view->ParagraphCount()) {
        view->SetCaret(row, 0);
        view->setFocus();
    }
}
