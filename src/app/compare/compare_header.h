// TCompareHeader: the bar above a compare pane that names its side.
#pragma once

#include <QFrame>

class QLabel;

// The side's name in bold on the left, its folder or origin on the right; the active pane's header
// takes the selection colours.
class TCompareHeader : public QFrame
{
    Q_OBJECT
public:
    explicit TCompareHeader(QWidget* parent);

    // Shows a header's markup (see SplitHeaderMarkup).
    void SetMarkup(const QString& markup);
    void SetActive(bool active);

Q_SIGNALS:
    // A link of the right-hand text (a revision's) was clicked.
    void LinkActivated();

private:
    QLabel* FLeft;
    QLabel* FRight;
};
