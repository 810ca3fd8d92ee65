/*
 * Works out where the preview window goes, in pixels: besideMainWindow picks an outer rectangle
 * next to the main window, and withinScreen then shrinks and moves it so the frame stays inside
 * the available area.
 */
#include "PreviewPlacement.h"

#include <algorithm>

namespace PreviewPlacement {

QRect besideMainWindow(const QRect& mainOuter, QSize inner, int narrowestWidth,
                       const QMargins& frame, const QRect& available)
{
    const int frameWidth = frame.left() + frame.right();
    const int outerWidth = inner.width() + frameWidth;
    // QRect's right() is inclusive, so this is the free width past the main window: with
    // available.right() 1919 and mainOuter.right() 999, columns 1000 to 1919 give 920.
    const int rightRoom = available.right() - mainOuter.right();
    const int leftRoom = mainOuter.left() - available.left();
    QRect outer(0, mainOuter.top(), outerWidth, mainOuter.height());
    if (rightRoom >= outerWidth) {
        outer.moveLeft(mainOuter.right() + 1);
    } else if (leftRoom >= outerWidth) {
        outer.moveRight(mainOuter.left() - 1);
    } else if (std::max(rightRoom, leftRoom) >= narrowestWidth + frameWidth) {
        // Narrower, in the larger room.
        if (rightRoom >= leftRoom) {
            // Filling the whole room puts the outer right edge exactly on the available area's
            // right edge.
            outer.setWidth(rightRoom);
            outer.moveLeft(mainOuter.right() + 1);
        } else {
            outer.setWidth(leftRoom);
            outer.moveRight(mainOuter.left() - 1);
        }
    } else {
        // Too little room on either side, so the window overlaps the main window and withinScreen
        // pulls it back on screen.
        outer.moveRight(std::min(mainOuter.right(), available.right()));
    }
    return withinScreen(outer.marginsRemoved(frame), frame, available);
}

QRect withinScreen(const QRect& inner, const QMargins& frame, const QRect& available)
{
    QRect outer = inner.marginsAdded(frame);
    // Shrinking first keeps each clamp's lower bound at or below its upper bound: at most as wide
    // as the area, left() can reach at most available.right() - width + 1 (1919 - 800 + 1 = 1120).
    outer.setSize(outer.size().boundedTo(available.size()));
    outer.moveLeft(
        std::clamp(outer.left(), available.left(), available.right() - outer.width() + 1));
    outer.moveTop(
        std::clamp(outer.top(), available.top(), available.bottom() - outer.height() + 1));
    return outer.marginsRemoved(frame);
}

} // namespace PreviewPlacement
