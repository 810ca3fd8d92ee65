#pragma once

#include <QPoint>
#include <QSize>

#include <array>

// The arithmetic of the main window's resize handling, in twips. W and H are
// the window's outer width and height (frame, caption and menu bar included).
namespace MainWindowLayout {

inline constexpr int kMinimumHeight = 7000;
inline constexpr int kMinimumWidth = 6500;

// The outer size raised to the minimum in each direction that is too small;
// a size at or above the minimum comes back unchanged.
QSize snapToMinimum(QSize outer);

// The ten fields of a picture panel, in the order they are placed.
enum class PictureField : int {
    FileLabel,    // lblImageNFile
    Src,          // txtImageNSrc
    Browse,       // btnImageNBrowse
    Clear,        // btnImageNClear
    AltTextLabel, // lblImageNAltText
    AltText,      // txtImageNAltText
    BorderLabel,  // lblImageNBorder
    Border,       // txtImageNBorder
    LinkLabel,    // lblImageNLink
    Link,         // txtImageNLink
};
inline constexpr int kPictureFieldCount = 10;

// Left and top of each field inside a panel of the given size, measured from
// the panel's bottom-right corner.
std::array<QPoint, kPictureFieldCount> pictureFieldPlaces(QSize panel);

// The sizes the fields keep whatever the panel's size.
QSize pictureFieldSize(PictureField field);

// Everything the resize handling sets for an outer size.
struct LowerPart {
    int lineX2 = 0;     // end of linWhite and linGray
    QSize tabArticle;   // the tab strip
    QSize editor;       // dheHeader, dheBody, dheFooter
    QSize picturePanel; // picImage1 to picImage3
    std::array<QPoint, kPictureFieldCount> pictureFields{};
    int statusPanel1Width = 0;
};

LowerPart layoutLowerPart(QSize outer);

// The top of the tab strip in the client area.
inline constexpr int kTabArticleTop = 2700;

// The lower part shortened from the bottom, where needed, so the tab strip
// ends inside a client area of the given height: a tall frame must not push
// it under the status bar. Editors and picture panels lose the same height.
LowerPart fitIntoClientHeight(LowerPart part, int clientHeight);

// The smallest whole number of pixels that covers the twips: sizes set back
// to the minimum must not fall short of it by a rounding.
constexpr int pixelsCovering(int twips)
{
    return twips <= 0 ? 0 : (twips + 14) / 15;
}

} // namespace MainWindowLayout
