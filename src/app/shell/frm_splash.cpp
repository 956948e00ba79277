/*
 * Draws the start-up splash window entirely in paintEvent: a vertical gradient, a filled quill
 * shape, the title, a tagline and a version line taken from the application. ShowNow centres the
 * window and forces it on screen before any event loop runs.
 */
#include "app/shell/frm_splash.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

TFrmSplash::TFrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmSplash"));
    // Showing the window does not activate it, so it does not take keyboard focus; closing it also
    // deletes it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(450, 300);
}

void TFrmSplash::ShowNow()
{
    // Centred in the screen's available area; with no primary screen it stays where it was.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // repaint paints at once. processEvents skips user input, so clicks and keys are not handled
    // before startup continues.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(0x1f, 0x3b, 0x5c));
    bg.setColorAt(1, QColor(0x0f, 0x1d, 0x2e));
    p.fillRect(rect(), bg);

    // A quill stroke: the mark of the program.
    QPainterPath quill;
    quill.moveTo(40, 230);
    quill.cubicTo(75, 150, 115, 100, 165, 60);
    // The second curve returns to the start point, closing the outline that is filled.
    quill.cubicTo(140, 115, 100, 170, 40, 230);
    p.fillPath(quill, QColor(0xf2, 0xc1, 0x4e));

    QFont title = font();
    title.setPointSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(180, 110, 260, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillory"));

    QFont small = font();
    small.setPointSize(10);
    p.setFont(small);
    p.setPen(QColor(0xc8, 0xd6, 0xe5));
    p.drawText(QRect(182, 165, 260, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("The text editor for programmers"));
    // Drawn 36 pixels above the bottom edge, with 20-pixel margins on each side.
    p.drawText(QRect(20, height() - 36, width() - 40, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Version %1  \u00b7  Velmora Software").arg(QApplication::applicationVersion()));
}
