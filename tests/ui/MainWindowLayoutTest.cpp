/*
 * Checks the main window's size arithmetic, all in twips and without creating a window. Outer
 * sizes are raised to the 6500 by 7000 minimum one direction at a time. The lower part's tab,
 * editor, picture panel and picture field positions are derived from the outer size. The lower
 * part is shortened to fit a client height, and twips are turned into whole pixels. The field
 * positions are checked against pictureFieldPlaces after shortening, so both must agree.
 */
#include "ui/frmMain/MainWindowLayout.h"

#include <QRect>

#include <gtest/gtest.h>

using namespace MainWindowLayout;

namespace {

struct SnapCase {
    const char* name;
    QSize outer;
    QSize expected;
};

// Each case gives an outer size and the size expected after snapping. Width and height are raised
// independently, so first_run_size raises both while only_height_too_small raises just the height.
class SnapToMinimum : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapToMinimum, RaisesOnlyTheDirectionThatIsTooSmall)
{
    EXPECT_EQ(snapToMinimum(GetParam().outer), GetParam().expected);
}

// QSize is (width, height).
INSTANTIATE_TEST_SUITE_P(
    Sizes, SnapToMinimum,
    ::testing::Values(SnapCase{"both_too_small", {6000, 6000}, {6500, 7000}},
                      SnapCase{"first_run_size", {6480, 6315}, {6500, 7000}},
                      SnapCase{"exactly_minimum_is_kept", {6500, 7000}, {6500, 7000}},
                      SnapCase{"one_twip_narrow", {6499, 7000}, {6500, 7000}},
                      SnapCase{"only_height_too_small", {9000, 6999}, {9000, 7000}},
                      SnapCase{"only_width_too_small", {6000, 9000}, {6500, 9000}},
                      SnapCase{"large_is_kept", {12000, 9000}, {12000, 9000}}),
    [](const auto& info) { return std::string(info.param.name); });

// One expected layout per outer size. fields lists the picture field positions in PictureField
// order, as the comment inside the struct names them.
struct LayoutCase {
    const char* name;
    QSize outer;
    int lineX2;
    QSize tab;
    QSize editor;
    QSize panel;
    int statusPanel1;
    // lblImageNFile, txtImageNSrc, btnImageNBrowse, btnImageNClear,
    // lblImageNAltText, txtImageNAltText, lblImageNBorder, txtImageNBorder,
    // lblImageNLink, txtImageNLink
    std::array<QPoint, kPictureFieldCount> fields;
};

class LowerPartLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LowerPartLayout, FollowsTheOuterSize)
{
    const LayoutCase& c = GetParam();
    const LowerPart part = layoutLowerPart(c.outer);
    EXPECT_EQ(part.lineX2, c.lineX2);
    EXPECT_EQ(part.tabArticle, c.tab);
    EXPECT_EQ(part.editor, c.editor);
    EXPECT_EQ(part.picturePanel, c.panel);
    EXPECT_EQ(part.statusPanel1Width, c.statusPanel1);
    for (int i = 0; i < kPictureFieldCount; ++i) {
        EXPECT_EQ(part.pictureFields.at(std::size_t(i)), c.fields.at(std::size_t(i)))
            << "field " << i;
    }
}

// Growing the outer size from 6500x7000 to 9000x8100, a change of 2500 by 1100, grows tab, editor,
// panel and status panel by the same amounts. Every field moves by (2500, 1100), so its distance
// to the panel's right and bottom edges stays fixed: 5940-1240 and 8440-3740 are both 4700, and
// 2735-1585 and 3835-2685 are both 1150. lineX2 equals the outer width.
INSTANTIATE_TEST_SUITE_P(Sizes, LowerPartLayout,
                         ::testing::Values(
                             // At the minimum the panels are 5940 wide and the labels start 1240
                             // from the panel's left edge.
                             LayoutCase{"minimum",
                                        {6500, 7000},
                                        6500,
                                        {6200, 3280},
                                        {5940, 2735},
                                        {5940, 2735},
                                        4300,
                                        {{{1240, 1585},
                                          {2340, 1535},
                                          {4340, 1535},
                                          {5090, 1535},
                                          {1240, 1935},
                                          {2340, 1885},
                                          {4340, 1935},
                                          {5090, 1885},
                                          {1240, 2305},
                                          {2340, 2255}}}},
                             LayoutCase{"larger",
                                        {9000, 8100},
                                        9000,
                                        {8700, 4380},
                                        {8440, 3835},
                                        {8440, 3835},
                                        6800,
                                        {{{3740, 2685},
                                          {4840, 2635},
                                          {6840, 2635},
                                          {7590, 2635},
                                          {3740, 3035},
                                          {4840, 2985},
                                          {6840, 3035},
                                          {7590, 2985},
                                          {3740, 3405},
                                          {4840, 3355}}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each field's rectangle is built at the minimum panel size. Each must lie inside the panel and
// must not intersect any later field, so every pair is checked once.
TEST(PictureFields, NoFieldOverlapsItsNeighbourOrLeavesTheMinimumPanel)
{
    const QSize panel = layoutLowerPart({kMinimumWidth, kMinimumHeight}).picturePanel;
    const auto places = pictureFieldPlaces(panel);
    std::vector<QRect> rects;
    for (int i = 0; i < kPictureFieldCount; ++i)
        rects.emplace_back(places.at(std::size_t(i)), pictureFieldSize(PictureField(i)));
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(QRect(QPoint(0, 0), panel).contains(rects[i])) << "field " << i;
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(rects[i].intersects(rects[j])) << "fields " << i << " and " << j;
        }
    }
}

// The overflow is how far the tab strip's bottom at 7080 passes the client height. For a height of
// 7000 that is 80, and for any height of 7080 or more it is 0. Only the three heights change;
// lineX2 and the status panel width stay as they were.
TEST(FitIntoClientHeight, ShortensTheLowerPartOnlyWhereTheTabStripWouldPassTheClient)
{
    const LowerPart part = layoutLowerPart({9000, 8100}); // tab strip 2700 .. 7080
    const struct {
        int clientHeight;
        int overflow;
    } cases[] = {{9000, 0}, {7080, 0}, {7000, 80}, {6000, 1080}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clientHeight);
        const LowerPart fitted = fitIntoClientHeight(part, c.clientHeight);
        EXPECT_EQ(fitted.tabArticle, part.tabArticle - QSize(0, c.overflow));
        EXPECT_EQ(fitted.editor, part.editor - QSize(0, c.overflow));
        EXPECT_EQ(fitted.picturePanel, part.picturePanel - QSize(0, c.overflow));
        EXPECT_EQ(fitted.pictureFields, pictureFieldPlaces(fitted.picturePanel))
            << "the fields keep their places from the panel's bottom";
        EXPECT_EQ(fitted.lineX2, part.lineX2);
        EXPECT_EQ(fitted.statusPanel1Width, part.statusPanel1Width);
    }
    // A client height of 0 means an overflow of 7080, which is more than the editor's 3835, so the
    // height is clamped at zero.
    EXPECT_EQ(fitIntoClientHeight(part, 0).editor.height(), 0) << "never negative";
}

// The cases match rounding up at 15 twips per pixel: 7000/15 is about 466.7, giving 467; 9000/15
// is exactly 600; and a single twip still needs one pixel.
TEST(PixelsCovering, NeverFallsShortOfTheTwips)
{
    EXPECT_EQ(pixelsCovering(6500), 434); // 433 pixels would be 6495 twips
    EXPECT_EQ(pixelsCovering(7000), 467);
    EXPECT_EQ(pixelsCovering(9000), 600);
    EXPECT_EQ(pixelsCovering(1), 1);
    EXPECT_EQ(pixelsCovering(0), 0);
}

} // namespace
