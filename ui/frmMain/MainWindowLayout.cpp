/*
 * Computes, in twips, the sizes and places that resizing the main window sets. snapToMinimum
 * raises the outer size to the minimum. layoutLowerPart derives the tab strip, editors, picture
 * panels and picture fields from the outer size. fitIntoClientHeight then trims those heights so
 * the tab strip ends inside the client area.
 */
#include "MainWindowLayout.h"

#include <algorithm>

namespace MainWindowLayout {

QSize snapToMinimum(QSize outer)
{
    return QSize(std::max(outer.width(), kMinimumWidth), std::max(outer.height(), kMinimumHeight));
}

// Fields are offset from the panel's bottom-right corner, so they follow it as the panel grows.
// For a 6000×3000 panel, the file label sits at (1300, 1850).
std::array<QPoint, kPictureFieldCount> pictureFieldPlaces(QSize panel)
{
    const int pw = panel.width();
    const int ph = panel.height();
    return {{
        {pw - 4700, ph - 1150}, // lblImageNFile
        {pw - 3600, ph - 1200}, // txtImageNSrc
        {pw - 1600, ph - 1200}, // btnImageNBrowse
        {pw - 850, ph - 1200},  // btnImageNClear
        {pw - 4700, ph - 800},  // lblImageNAltText
        {pw - 3600, ph - 850},  // txtImageNAltText
        {pw - 1600, ph - 800},  // lblImageNBorder
        {pw - 850, ph - 850},   // txtImageNBorder
        {pw - 4700, ph - 430},  // lblImageNLink
        {pw - 3600, ph - 480},  // txtImageNLink
    }};
}

QSize pictureFieldSize(PictureField field)
{
    switch (field) {
    case PictureField::FileLabel:
    case PictureField::AltTextLabel:
    case PictureField::LinkLabel:
        return QSize(1095, 240);
    case PictureField::Src:
    case PictureField::AltText:
        return QSize(1935, 285);
    case PictureField::Browse:
    case PictureField::Clear:
        return QSize(675, 300);
    case PictureField::BorderLabel:
        return QSize(675, 240);
    case PictureField::Border:
        return QSize(675, 285);
    case PictureField::Link:
        return QSize(3425, 285);
    }
    // This is reached only for a value outside the enumerators, and it gives an empty size.
    return QSize();
}

LowerPart layoutLowerPart(QSize outer)
{
    const int w = outer.width();
    const int h = outer.height();
    LowerPart part;
    part.lineX2 = w;
    // For the minimum outer size of 6500×7000, the tab strip is 6200×3280, the editors and picture
    // panels are 5940×2735, and status panel 1 is 4300 wide.
    part.tabArticle = QSize(w - 300, h - 3720);
    part.editor = QSize(w - 560, h - 4265);
    part.picturePanel = QSize(w - 560, h - 4265);
    part.pictureFields = pictureFieldPlaces(part.picturePanel);
    part.statusPanel1Width = w - 2200;
    return part;
}

LowerPart fitIntoClientHeight(LowerPart part, int clientHeight)
{
    // For example, a 3280-high strip starting at 2700 ends at 5980. In a 5500 client area, that is
    // an overflow of 480, which each of the three heights loses.
    const int overflow = kTabArticleTop + part.tabArticle.height() - clientHeight;
    if (overflow <= 0)
        return part;
    auto shorten = [overflow](QSize& size) {
        // The height is clamped at zero so a tiny client area never yields a negative height.
        size.setHeight(std::max(0, size.height() - overflow));
    };
    shorten(part.tabArticle);
    shorten(part.editor);
    shorten(part.picturePanel);
    // The fields are placed again because they hang from the shortened panel's bottom edge.
    part.pictureFields = pictureFieldPlaces(part.picturePanel);
    return part;
}

} // namespace MainWindowLayout
