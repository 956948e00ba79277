// TCompareOverview: the strip beside the compare panes that maps the differences of the whole
// comparison.
#pragma once

#include "core/compare/compare_rows.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

class TEditorControl;

// Rows are spread over the strip's height, each difference drawn in its kind's colour, with a
// frame around the rows the followed view shows. A click asks for a row.
class TCompareOverview : public QWidget
{
    Q_OBJECT
public:
    explicit TCompareOverview(QWidget* parent);

    // The view whose visible rows are framed.
    void SetView(TEditorControl* view) { FView = view; }
    // Takes the rows of a comparison and the kinds' colours (indexed by TChangeKind) and draws
    // them anew.
    void ShowLayout(const TCompareLayout& layout, const std::array<QColor, 4>& colors);
    // Draws the differences once into a picture of the strip's size.
    void Rebuild();

    // The strip's position of a row and the row at a position. When there are more rows than
    // pixels each difference still gets at least one pixel.
    int RowY(int row) const;
    int RowAt(int y) const;

Q_SIGNALS:
    // A click on the strip: the row under it.
    void RowClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double Scale() const;

    TEditorControl* FView = nullptr;
    int FRowCount = 0;
    std::vector<std::pair<int, TChangeKind>> FDifferences;
    std::array<QColor, 4> FColors;
    QImage FPicture;
};
