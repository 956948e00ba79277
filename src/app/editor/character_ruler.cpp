/*
 * Draws a column ruler aligned with an editor's text and turns mouse x positions into column
 * numbers. Painting, the hint and clicks all use CharacterWidth and the origin TextAreaLeft minus
 * HorizontalOffset, so the ticks and the numbers match. The editor's Scrolled signal repaints the
 * ruler, clicks emit the column from ClickColumnAt, and the tooltip shows HintColumnAt.
 */
#include "app/editor/character_ruler.h"

#include "app/editor/editor_control.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The editor's character width with its fraction: whole pixels drift by a column every few
// dozen columns.
double CharacterWidth(const TEditorControl* editor)
{
    const QFont font(editor->Display().FontName, editor->Display().FontSize);
    // Ten digits give a fractional width: 72.5 px of digits gives 7.25. A width of 0.5 or less
    // falls back to the editor's CharWidth, never below 1.
    const double w = QFontMetricsF(font).horizontalAdvance(QStringLiteral("0123456789")) / 10.0;
    return w > 0.5 ? w : std::max(1, editor->CharWidth());
}

} // namespace

TCharacterRuler::TCharacterRuler(TEditorControl* editor, QWidget* parent) : QWidget(parent), FEditor(nullptr)
{
    setObjectName(QStringLiteral("CharacterRuler"));
    setMouseTracking(true);
    SetEditor(editor);
}

void TCharacterRuler::SetEditor(TEditorControl* editor)
{
    // Every connection from the old editor to this ruler is dropped, so only the current editor's
    // scrolling repaints it.
    if (FEditor)
        disconnect(FEditor, nullptr, this, nullptr);
    FEditor = editor;
    if (FEditor)
        connect(FEditor, &TEditorControl::Scrolled, this, qOverload<>(&QWidget::update));
    update();
}

QSize TCharacterRuler::sizeHint() const
{
    // The 8 extra pixels hold the ticks (up to 7 px) under labels drawn 8 px above the bottom.
    return {100, fontMetrics().height() + 8};
}

int TCharacterRuler::HintColumnAt(int x) const
{
    const double w = CharacterWidth(FEditor);
    const int origin = FEditor->TextAreaLeft() - FEditor->HorizontalOffset();
    // The first column whose tick, half a character left of its cell end, is at or right of x.
    int n = std::max(0, int((x - origin + w / 2) / w));
    while (n * w + origin - w / 2 < x)
        ++n;
    return n + 1;
}

int TCharacterRuler::ClickColumnAt(int x) const
{
    const double w = CharacterWidth(FEditor);
    const int origin = FEditor->TextAreaLeft() - FEditor->HorizontalOffset();
    // With w=8 and origin=40: x=60 gives n=2, and 56<60 raises it to 3, giving 4. At x=56 n
    // becomes 3; any x left of the text gives 1.
    int n = std::max(0, int((x - origin) / w));
    while (n * w + origin < x)
        ++n;
    return n + 1;
}

void TCharacterRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!FEditor)
        return;
    const double w = CharacterWidth(FEditor);
    const int margin = FEditor->TextAreaLeft();
    const int left = FEditor->HorizontalOffset();
    const int first = int(left / w);
    // Two extra columns cover the partly visible columns at both edges.
    const int count = int((width() - margin) / w) + 2;
    const int bottom = height() - 1;
    p.setPen(palette().color(QPalette::WindowText));
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);
    // The clip keeps ticks off the margin; it is lifted at 580 so the bottom line spans the full
    // width.
    p.setClipRect(QRect(margin, 0, width() - margin, height()));
    for (int n = first; n < first + count; ++n) {
        const int x = int(n * w + margin - left + 0.5);
        const int tick = n % 10 == 0 ? 7 : n % 5 == 0 ? 5 : 2;
        p.drawLine(x, bottom - tick, x, bottom);
        if (n % 10 == 0) {
            // Tick 0 is labelled "1" because columns count from 1 for the user, as HintColumnAt
            // and ClickColumnAt return n+1.
            const QString label = n == 0 ? QStringLiteral("1") : QString::number(n);
            const int shift = n == 0 ? -2 : (n > 99 ? 5 : 3);
            const int textWidth = p.fontMetrics().horizontalAdvance(label);
            p.drawText(x + shift - textWidth / 2, bottom - 8, label);
        }
    }
    p.setClipping(false);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, bottom, width(), bottom);
}

void TCharacterRuler::mousePressEvent(QMouseEvent* event)
{
    if (FEditor)
        Q_EMIT ColumnClicked(ClickColumnAt(int(event->position().x())));
}

void TCharacterRuler::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (FEditor)
        Q_EMIT ColumnDoubleClicked(ClickColumnAt(int(event->position().x())));
}

bool TCharacterRuler::event(QEvent* event)
{
    // With an editor the tooltip is shown here and the event consumed; without one QWidget handles
    // it.
    if (event->type() == QEvent::ToolTip && FEditor) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), QStringLiteral("Position %1").arg(HintColumnAt(help->pos().x())), this);
        return true;
    }
    return QWidget::event(event);
}
