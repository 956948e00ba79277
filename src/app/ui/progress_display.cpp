/*
 * Drives two progress displays: a status-bar panel with a caption and a bar, and a borderless wait
 * window. A static guarded pointer keeps at most one wait window up at a time. Both displays move
 * their bars through MoveBar, which lets SettleProgress decide the final maximum and position. The
 * wait window is created and closed only by ShowProgress and is moved by UpdateProgress, which
 * does nothing when no window is up.
 */
#include "app/ui/progress_display.h"

#include "core/shell/status_texts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

void MoveBar(QProgressBar* bar, int position)
{
    // The maximum is set as well as the value, since SettleProgress may return a maximum other
    // than the bar's.
    const TProgressValue v = SettleProgress(bar->maximum(), position);
    bar->setMaximum(v.Maximum);
    bar->setValue(v.Position);
}

} // namespace

TProgressPanel::TProgressPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgressPanel"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    FLabel = new QLabel(this);
    FBar = new QProgressBar(this);
    FBar->setTextVisible(false);
    layout->addWidget(FLabel);
    layout->addWidget(FBar, 1);
    hide();
}

void TProgressPanel::Start(const QString& caption, bool marquee, int maximum)
{
    FLabel->setText(caption + QLatin1Char(' '));
    // Example: maximum -1 hides the bar and gives it range 0..0; maximum 40 without marquee gives
    // 0..40.
    FBar->setVisible(maximum >= 0);
    // A bar whose maximum equals its minimum runs as a marquee.
    FBar->setRange(0, marquee ? 0 : std::max(0, maximum));
    FBar->setValue(0);
}

void TProgressPanel::Update(int position, const QString& caption)
{
    if (!caption.isEmpty())
        FLabel->setText(caption + QLatin1Char(' '));
    // A determinate bar always moves; a 0..0 bar moves only while visible, so a bar hidden by a
    // negative maximum stays untouched.
    if (position >= 0 && FBar->maximum() > 0)
        MoveBar(FBar, position);
    else if (position >= 0 && FBar->maximum() == 0 && FBar->minimum() == 0 && FBar->isVisible())
        MoveBar(FBar, position);
    // Moved fires for every non-negative position, even when neither branch above moved the bar.
    if (position >= 0)
        Q_EMIT Moved(position);
}

void TProgressPanel::Stop()
{
    FBar->setRange(0, 0);
    FBar->setMaximum(0);
    FBar->setValue(0);
}

int TProgressPanel::Maximum() const
{
    return FBar->maximum();
}

int TProgressPanel::Position() const
{
    return FBar->value();
}

QString TProgressPanel::Caption() const
{
    return FLabel->text();
}

QPointer<TFrmProgress> TFrmProgress::FCurrent;

TFrmProgress::TFrmProgress(const QString& message, QWidget* parent, bool tall)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmProgress"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(402, tall ? 92 : 87);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 26, 10, 8);
    FMessage = new QLabel(message, this);
    FMessage->setTextFormat(Qt::PlainText);
    FBar = new QProgressBar(this);
    FBar->setTextVisible(false);
    FBar->setRange(0, 100);
    FBar->setValue(0);
    layout->addWidget(FMessage);
    layout->addWidget(FBar);
}

void TFrmProgress::ShowProgress(const QString& message, bool hide, QWidget* parent, bool tall)
{
    if (FCurrent) {
        // With WA_DeleteOnClose the window is deleted only later, so the pointer is cleared here
        // rather than left to QPointer.
        FCurrent->close();
        FCurrent = nullptr;
    }
    if (hide)
        return;
    QWidget* over = parent ? parent : QApplication::activeWindow();
    FCurrent = new TFrmProgress(message, over, tall);
    if (over)
        FCurrent->move(over->mapToGlobal(over->rect().center()) - FCurrent->rect().center());
    FCurrent->show();
    // Paints at once, since long work on the user-interface thread may not return to the event
    // loop soon.
    FCurrent->repaint();
}

void TFrmProgress::UpdateProgress(int maximum, int position)
{
    if (!FCurrent)
        return;
    // Example: maximum 10 with position 12 raises the maximum to 12 before the bar is moved.
    FCurrent->FBar->setMaximum(std::max(maximum, position));
    MoveBar(FCurrent->FBar, position);
}

TFrmProgress* TFrmProgress::Current()
{
    return FCurrent;
}

QString TFrmProgress::Message() const
{
    return FMessage->text();
}

int TFrmProgress::Maximum() const
{
    return FBar->maximum();
}

int TFrmProgress::Position() const
{
    return FBar->value();
}

void TFrmProgress::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    // A 20-pixel title strip across the top; the layout's top margin of 26 keeps the message below
    // it.
    const QRect strip(0, 0, width(), 20);
    p.fillRect(strip, palette().color(QPalette::Active, QPalette::Highlight));
    p.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    p.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" Quillory"));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
