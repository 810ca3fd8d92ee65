#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Stored window geometry and every layout rule are in twips: 15 twips make one
// device-independent pixel. Conversions happen only at the widget boundary.
namespace Twips {

constexpr int kPerPixel = 15;

constexpr int toPixels(int twips)
{
    // Round to the nearest pixel, halves away from zero.
    return twips >= 0 ? (twips + kPerPixel / 2) / kPerPixel
                      : -((-twips + kPerPixel / 2) / kPerPixel);
}
constexpr int fromPixels(int pixels)
{
    return pixels * kPerPixel;
}

inline QRect toPixels(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}
inline QSize toPixels(QSize twips)
{
    return QSize(toPixels(twips.width()), toPixels(twips.height()));
}
inline QPoint toPixels(QPoint twips)
{
    return QPoint(toPixels(twips.x()), toPixels(twips.y()));
}
inline QSize fromPixels(QSize pixels)
{
    return QSize(fromPixels(pixels.width()), fromPixels(pixels.height()));
}
inline QPoint fromPixels(QPoint pixels)
{
    return QPoint(fromPixels(pixels.x()), fromPixels(pixels.y()));
}
inline QRect fromPixels(const QRect& pixels)
{
    return QRect(fromPixels(pixels.topLeft()), fromPixels(pixels.size()));
}

} // namespace Twips
