/*
 * Draws and drives a status bar whose panels are painted by the bar itself rather than being child
 * widgets. Each setter changes FPanels. It then either calls Relayout, which remeasures
 * fit-to-content widths and repaints, or only repaints when just the colours change. PanelRects
 * turns the panels into rectangles from the current width on each call, and painting, hit testing,
 * hover, clicks and tooltips all go through it. While a simple widget is set, the panels are
 * neither painted nor hit.
 */
#include "app/ui/vm_status_bar.h"

#include "core/shell/status_texts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {

// Room the panels leave free around them, and the image beside a fit-to-content text.
constexpr int Margin = 2;
// TextPadding and ImageRoom are added to the measured text of a fit-to-content panel; ImageRoom is
// also the shift the text gets beside a 16-pixel image.
constexpr int TextPadding = 18;
constexpr int ImageRoom = 16;

} // namespace

TVmStatusBar::TVmStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    // Mouse tracking delivers mouseMoveEvent with no button held, which the hover highlight
    // depends on.
    setMouseTracking(true);
    setSizeGripEnabled(true);
}

void TVmStatusBar::SetPanelCount(int count)
{
    // Growing appends default panels and shrinking drops the last ones.
    FPanels.resize(count);
    Relayout();
}

void TVmStatusBar::SetPanel(int index, const TVmStatusPanel& panel)
{
    if (index < 0 || index >= FPanels.size())
        return;
    // One spring at most.
    if (panel.Spring)
        for (TVmStatusPanel& p : FPanels)
            p.Spring = false;
    // Every Spring is cleared before the new panel is stored, so the given panel ends up as the
    // only spring.
    FPanels[index] = panel;
    Relayout();
}

void TVmStatusBar::SetPanelText(int index, const QString& text)
{
    // Unchanged text returns early, so repeated status updates with the same text cost no relayout
    // or repaint.
    if (index < 0 || index >= FPanels.size() || FPanels[index].Text == text)
        return;
    FPanels[index].Text = text;
    Relayout();
}

void TVmStatusBar::SetPanelVisible(int index, bool visible)
{
    if (index < 0 || index >= FPanels.size() || FPanels[index].Visible == visible)
        return;
    FPanels[index].Visible = visible;
    Relayout();
}

void TVmStatusBar::SetPanelHighLight(int index, bool on)
{
    if (index < 0 || index >= FPanels.size())
        return;
    // Highlight and disabled look change only colours, not widths, so a repaint is enough without
    // Relayout.
    FPanels[index].HighLight = on;
    update();
}

void TVmStatusBar::SetPanelDisabledLook(int index, bool on)
{
    if (index < 0 || index >= FPanels.size())
        return;
    FPanels[index].DisabledLook = on;
    update();
}

void TVmStatusBar::Relayout()
{
    // Only fit-to-content panels get a new MinWidth: the text measured in the bar's font plus
    // TextPadding, plus ImageRoom when an image is set. A 60-pixel text with an image gives 60 +
    // 18 + 16 = 94.
    const QFontMetrics fm(font());
    for (TVmStatusPanel& p : FPanels)
        if (p.FitToContent)
            p.MinWidth = fm.horizontalAdvance(p.Text) + TextPadding + (p.Image.isNull() ? 0 : ImageRoom);
    update();
}

QList<QRect> TVmStatusBar::PanelRects() const
{
    QList<TPanelWidth> widths;
    for (const TVmStatusPanel& p : FPanels)
        widths.append({p.Visible, p.Width, p.MinWidth, p.FitToContent, p.Spring});
    // The room kept for the size grip is passed to PanelRightEdges together with each panel's
    // width settings and the width inside the margins.
    const int grip = style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 5;
    const int available = width() - 2 * Margin;
    const QList<int> rights = PanelRightEdges(widths, available, grip);
    QList<QRect> rects;
    int left = Margin;
    for (qsizetype i = 0; i < FPanels.size(); ++i) {
        // Right edges are relative to the inner area, so Margin shifts them into bar coordinates.
        // Each rectangle starts where the previous one ended and stops Margin pixels before the
        // next start, leaving a gap. A hidden panel gets an empty QRect, which contains no point.
        const int right = Margin + rights.at(i);
        rects << (FPanels.at(i).Visible ? QRect(QPoint(left, Margin * 2), QPoint(right - Margin - 1, height() - Margin - 1))
                                        : QRect());
        left = right;
    }
    return rects;
}

QRect TVmStatusBar::PanelRect(int index) const
{
    // In simple mode no panel has a place, so every index yields an empty rectangle.
    if (FSimple || index < 0 || index >= FPanels.size())
        return QRect();
    return PanelRects().at(index);
}

int TVmStatusBar::PanelAt(const QPoint& pos) const
{
    if (FSimple)
        return -1;
    const QList<QRect> rects = PanelRects();
    for (qsizetype i = 0; i < rects.size(); ++i)
        if (rects.at(i).contains(pos))
            return int(i);
    return -1;
}

void TVmStatusBar::SetSimpleWidget(QWidget* widget)
{
    if (FSimple == widget)
        return;
    // The old widget is removed and hidden but not deleted, so the caller still owns it and may
    // set it again.
    if (FSimple) {
        removeWidget(FSimple);
        FSimple->hide();
    }
    FSimple = widget;
    if (FSimple) {
        addWidget(FSimple, 1);
        FSimple->show();
    }
    // The hover index refers to panels that are not painted while a widget is shown, so it is
    // reset.
    FHover = -1;
    update();
}

void TVmStatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    // The background is a vertical gradient from Light at the top to Button at the bottom, with a
    // Button-coloured line along the top edge; in simple mode painting stops after it.
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, pal.color(QPalette::Light));
    bg.setColorAt(1, pal.color(QPalette::Button));
    p.fillRect(rect(), bg);
    p.setPen(pal.color(QPalette::Button));
    p.drawLine(0, 0, width(), 0);
    if (FSimple)
        return;
    const QList<QRect> rects = PanelRects();
    for (qsizetype i = 0; i < FPanels.size(); ++i) {
        const TVmStatusPanel& panel = FPanels.at(i);
        if (!panel.Visible)
            continue;
        const QRect r = rects.at(i).adjusted(1, 1, -1, -1);
        // HighLight lights a panel regardless of the pointer, while the pointer lights it only
        // when MouseHover allows. Hover wins over Sunken, and DisabledLook overrides the text
        // colour in either case.
        const bool hover = panel.HighLight || (int(i) == FHover && panel.MouseHover);
        QColor textColor = pal.color(QPalette::WindowText);
        if (hover) {
            p.fillRect(r, pal.color(QPalette::Highlight));
            p.setPen(pal.color(QPalette::Dark));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            textColor = pal.color(QPalette::HighlightedText);
        } else if (panel.Sunken) {
            p.setPen(pal.color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (panel.DisabledLook)
            textColor = pal.color(QPalette::Disabled, QPalette::WindowText);
        // Owner-drawn panels get the background and frame above but no image or text; without
        // OnDrawPanel they stay blank.
        if (panel.Style == pdsOwnerDraw) {
            if (OnDrawPanel)
                OnDrawPanel(p, int(i), r);
            continue;
        }
        QRect textRect = r.adjusted(3, 0, -3, 0);
        if (!panel.Image.isNull()) {
            panel.Image.paint(&p, QRect(textRect.left(), r.center().y() - 8, 16, 16));
            textRect.setLeft(textRect.left() + ImageRoom);
        }
        p.setPen(textColor);
        // Text too wide for the panel loses its middle to an ellipsis, so both ends stay readable.
        const QString text = p.fontMetrics().elidedText(panel.Text, Qt::ElideMiddle, textRect.width());
        p.drawText(textRect, int(panel.Alignment) | Qt::AlignVCenter, text);
    }
}

void TVmStatusBar::mouseMoveEvent(QMouseEvent* event)
{
    int over = PanelAt(event->position().toPoint());
    // A plain panel with no text never counts as under the pointer, so it never lights up;
    // owner-drawn panels count even without text.
    if (over >= 0 && (FPanels.at(over).Text.isEmpty() && FPanels.at(over).Style != pdsOwnerDraw))
        over = -1;
    if (over != FHover) {
        FHover = over;
        // Moving to another panel hides the previous panel's tooltip, and the repaint moves the
        // highlight.
        QToolTip::hideText();
        update();
    }
    QStatusBar::mouseMoveEvent(event);
}

void TVmStatusBar::mousePressEvent(QMouseEvent* event)
{
    const int panel = PanelAt(event->position().toPoint());
    // A press on a panel is reported with any button; BarContextMenu only comes from a right press
    // outside every panel.
    if (panel >= 0)
        Q_EMIT PanelClicked(panel, event->button(), event->globalPosition().toPoint());
    else if (event->button() == Qt::RightButton)
        Q_EMIT BarContextMenu(event->globalPosition().toPoint());
    QStatusBar::mousePressEvent(event);
}

void TVmStatusBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int panel = PanelAt(event->position().toPoint());
    if (panel >= 0)
        Q_EMIT PanelDoubleClicked(panel);
    QStatusBar::mouseDoubleClickEvent(event);
}

void TVmStatusBar::leaveEvent(QEvent* event)
{
    FHover = -1;
    update();
    QStatusBar::leaveEvent(event);
}

bool TVmStatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int panel = PanelAt(help->pos());
        // OnHint is asked only for a panel under the pointer; no callback, no panel or an empty
        // hint hides any tooltip.
        const QString hint = panel >= 0 && OnHint ? OnHint(panel) : QString();
        if (hint.isEmpty()) {
            QToolTip::hideText();
        } else {
            // Shown at the panel's left edge, above the bar, for as long as the pointer stays.
            const QRect r = PanelRect(panel);
            QToolTip::showText(mapToGlobal(QPoint(r.left(), 0)) - QPoint(0, fontMetrics().height() * 2), hint, this, r);
        }
        // The event is always consumed, so the widget's own toolTip property never shows over the
        // bar.
        return true;
    }
    return QStatusBar::event(event);
}

void TVmStatusBar::changeEvent(QEvent* event)
{
    // Fit-to-content widths depend on the font, so a font change must remeasure them.
    if (event->type() == QEvent::FontChange)
        Relayout();
    QStatusBar::changeEvent(event);
}
