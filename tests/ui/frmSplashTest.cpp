/*
 * Checks that frmSplash::showAndPaint leaves a frameless splash window shown and exposed, with a
 * real picture drawn into it rather than a single plain colour.
 */
#include "ui/frmSplash/frmSplash.h"

#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(Splash, IsOnTheScreenWithItsPictureWhenShowAndPaintReturns)
{
    frmSplash splash;
    splash.showAndPaint();
    ASSERT_TRUE(splash.isVisible());
    ASSERT_TRUE(splash.windowHandle());
    EXPECT_TRUE(splash.windowHandle()->isExposed());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);

    // The picture, not an empty window: more than one colour.
    const QImage image = splash.grab().toImage();
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    // Samples every third pixel in both directions and stops at the first colour that differs from
    // the top left pixel.
    for (int y = 0; y < image.height() && !varied; y += 3) {
        for (int x = 0; x < image.width() && !varied; x += 3)
            varied = image.pixel(x, y) != first;
    }
    EXPECT_TRUE(varied);
}

} // namespace
