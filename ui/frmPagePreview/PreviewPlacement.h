#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where the page preview's window goes, in pixels. Rectangles are the
// window's inside; `frame` is what the window manager adds around it (the
// title bar on top), so the outer rectangle is the inside with the frame
// added.
namespace PreviewPlacement {

// The first place of a window of the given inner size: beside the main
// window's outer rectangle, to the right when the screen's available area
// has room there, else to the left; narrower (down to narrowestWidth) in the
// larger of the two rooms when neither has room for the whole width; else
// over the main window's right part. As tall as the main window.
QRect besideMainWindow(const QRect& mainOuter, QSize inner, int narrowestWidth,
                       const QMargins& frame, const QRect& available);

// The place brought within the available area: no larger than it, and
// moved so that the whole frame, title bar included, is inside.
QRect withinScreen(const QRect& inner, const QMargins& frame, const QRect& available);

} // namespace PreviewPlacement
