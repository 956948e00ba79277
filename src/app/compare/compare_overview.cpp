/*
 * Keeps the difference rows and kinds of a layout, and draws them into a cached image sized to the
 * widget. ShowLayout and each resize rebuild the image. paintEvent copies it and frames the rows
 * the followed view shows. RowY and RowAt convert between rows and pixels with the same Scale.
 */
#include "app/compare/compare_overview.h"

#include "app/editor/editor_control.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TCompareOverview::TCompareOverview(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(14);
    setCursor(Qt::PointingHandCursor);
}

void TCompareOverview::ShowLayout(const TCompareLayout& layout, const std::array<QColor, 4>& colors)
{
    FRowCount = layout.RowCount();
    FColors = colors;
    FDifferences.clear();
    FDifferences.reserve(layout.DiffRows().size());
    for (int row : layout.DiffRows())
        FDifferences.emplace_back(row, layout.Kind(row));
    Rebuild();
}

void TCompareOverview::Rebuild()
{
    FPicture = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    FPicture.fill(palette().color(QPalette::Base));
    QPainter p(&FPicture);
    for (const auto& [row, kind] : FDifferences) {
        // Each difference is at least one pixel tall. With scale 0.4, row 10 gives y0 4 and
        // RowY(11) also 4, so y1 becomes 5.
        const int y0 = RowY(row), y1 = std::max(y0 + 1, RowY(row + 1));
        p.fillRect(QRect(1, y0, FPicture.width() - 2, y1 - y0), FColors[kind]);
    }
    update();
}

double TCompareOverview::Scale() const
{
    const int rows = std::max(1, FRowCount);
    // Pixels per row. For example, height 400 with 100 rows gives min(4, 8) = 4, and with 1000
    // rows it gives min(0.4, 2) = 0.4.
    return std::min(double(height()) / rows, 2.0 * std::max(1, height() / rows));
}

int TCompareOverview::RowY(int row) const
{
    return int(row * Scale());
}

int TCompareOverview::RowAt(int y) const
{
    // The inverse of RowY, clamped to the existing rows; 1e-9 keeps the division defined. For
    // example, y 100 at scale 0.4 gives row 250.
    return std::clamp(int(y / std::max(Scale(), 1e-9)), 0, std::max(1, FRowCount) - 1);
}

void TCompareOverview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A picture of another size is stretched to the widget.
    if (FPicture.size() != size())
        p.drawImage(rect(), FPicture);
    else
        p.drawImage(0, 0, FPicture);
    if (!FView)
        return;
    const int first = FView->FirstVisibleLine();
    // The frame is at least 3 pixels tall and is cut off at the strip's bottom.
    const int y0 = RowY(first), y1 = std::max(y0 + 3, RowY(first + FView->LinesOnScreen()));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(QRect(0, y0, width() - 1, std::min(height() - 1, y1) - y0));
}

void TCompareOverview::resizeEvent(QResizeEvent*)
{
    Rebuild();
}

void TCompareOverview::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT RowClicked(RowAt(int(event->position().y())));
}
