#include "ui/frmPagePreview/PreviewPlacement.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace {

// A frame with a 24-pixel title bar and 4-pixel borders.
const QMargins kFrame(4, 24, 4, 4);
const QRect kScreen(0, 0, 1280, 1024);

struct BesideCase {
    const char* name;
    QRect mainOuter;
    QRect available;
    QRect expected; // the inside
};

class BesideMainWindow : public ::testing::TestWithParam<BesideCase> {};

TEST_P(BesideMainWindow, GoesWhereTheScreenHasRoom)
{
    const BesideCase& c = GetParam();
    const QRect placed =
        PreviewPlacement::besideMainWindow(c.mainOuter, QSize(400, 300), 200, kFrame, c.available);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(c.available.contains(placed.marginsAdded(kFrame))) << "the whole frame on screen";
}

INSTANTIATE_TEST_SUITE_P(Placements, BesideMainWindow,
                         ::testing::Values(
                             // Right of the main window, its outer top and height.
                             BesideCase{"RightWhenThereIsRoom", QRect(0, 20, 640, 560), kScreen,
                                        QRect(644, 44, 400, 532)},
                             // No room right, room left.
                             BesideCase{"LeftWhenOnlyThereIsRoom", QRect(800, 0, 400, 600), kScreen,
                                        QRect(396, 24, 400, 572)},
                             // Room on neither side: over the main window's right part.
                             BesideCase{"OverTheRightPartOtherwise", QRect(200, 100, 900, 700),
                                        kScreen, QRect(696, 124, 400, 672)},
                             // A main window partly off the left and top of the screen: the
                             // preview's title bar stays on the screen.
                             BesideCase{"TitleBarNeverAboveTheScreen", QRect(-100, -50, 1300, 700),
                                        kScreen, QRect(796, 24, 400, 672)},
                             // A second screen right of the first: its own area counts.
                             BesideCase{"OnTheMainWindowsScreen", QRect(1400, 0, 800, 900),
                                        QRect(1280, 0, 1920, 1080), QRect(2204, 24, 400, 872)}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WithinCase {
    const char* name;
    QRect stored;
    QRect expected;
};

class WithinScreen : public ::testing::TestWithParam<WithinCase> {};

TEST_P(WithinScreen, KeepsTheStoredPlaceOrBringsItsFrameOnScreen)
{
    const WithinCase& c = GetParam();
    EXPECT_EQ(PreviewPlacement::withinScreen(c.stored, kFrame, kScreen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, WithinScreen,
    ::testing::Values(
        WithinCase{"InsideStays", QRect(300, 200, 500, 400), QRect(300, 200, 500, 400)},
        WithinCase{"TitleBarAboveTheTop", QRect(300, 5, 500, 400), QRect(300, 24, 500, 400)},
        WithinCase{"OffTheRightAndBottom", QRect(1200, 900, 500, 400), QRect(776, 620, 500, 400)},
        WithinCase{"OffTheLeft", QRect(-300, 200, 500, 400), QRect(4, 200, 500, 400)},
        WithinCase{"LargerThanTheScreen", QRect(0, 0, 3000, 2000), QRect(4, 24, 1272, 996)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
