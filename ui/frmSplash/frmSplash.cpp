/*
 * A frameless, always-on-top splash window of fixed size, centred on the primary screen, that
 * draws one SVG resource scaled to its area. showAndPaint processes non-input events until the
 * window system reports the window exposed or half a second has passed, then paints it at once.
 */
#include "frmSplash.h"

#include "platform/Twips.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QThread>
#include <QWindow>

namespace {
constexpr int kWidthTwips = 5250;
constexpr int kHeightTwips = 1200;
// A window manager that never maps the window must not hold the start back.
constexpr int kExposeWaitMilliseconds = 500;
constexpr int kExposePollMilliseconds = 5;
} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // The widget survives close(), so the caller decides when to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const QSize size(Twips::toPixels(kWidthTwips), Twips::toPixels(kHeightTwips));
    setFixedSize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

void frmSplash::showAndPaint()
{
    show();
    raise();
    const QDeadlineTimer deadline(kExposeWaitMilliseconds);
    // User input is excluded, so no clicks or keys are handled while the splash is being brought
    // up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (!windowHandle()->isExposed() && !deadline.hasExpired()) {
        QThread::msleep(kExposePollMilliseconds);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // repaint() paints immediately instead of queuing an update.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QSvgRenderer picture(QStringLiteral(":/folvane/splash.svg"));
    picture.render(&painter, rect());
}
