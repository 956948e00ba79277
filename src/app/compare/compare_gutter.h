// TCompareGutter: the line numbers beside a compare pane.
#pragma once

#include <QWidget>

class TComparePane;

// Each row shows its side's own line number, placeholder rows none and bookmarked rows a
// bookmark picture instead; a click puts the caret on the row.
class TCompareGutter : public QWidget
{
public:
    // pane is the gutter's parent.
    explicit TCompareGutter(TComparePane* pane);

    // Takes the view's font size and makes room for the side's largest line number.
    void Refresh();
    // The colour of the numbers.
    static QColor TextColor() { return QColor(0x00, 0x80, 0x80); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TComparePane* FPane;
};
