// The window's geometry in twips and the resize handling on the real window.
#include "MainWindowFixture.h"

#include "ui/frmMain/ArticleTabStrip.h"
#include "ui/frmMain/ImagePanel.h"
#include "ui/frmMain/MainStatusBar.h"

#include "platform/Twips.h"
#include "platform/editor/RichTextEditor.h"

#include <QToolBar>

using namespace MainWindowLayout;

namespace {

// Adds helpers that resize the real window by its outer size and check each placed widget against
// layoutLowerPart for a given outer size in twips.
class WindowLayoutTest : public MainWindowTest {
protected:
    // Sets the outer size in pixels and lets the window react.
    void resizeOuterPixels(int width, int height)
    {
        // resize() takes the client size, so the frame's extra is subtracted first. If the frame
        // adds 16 x 40 pixels, an outer 600 x 540 becomes resize(584, 500).
        const QSize extra = window->frameGeometry().size() - window->size();
        window->resize(width - extra.width(), height - extra.height());
        // Lets the resize event be delivered so the window's resize handling has run before
        // anything is checked.
        QCoreApplication::processEvents();
    }

    // Every widget the resize handling places, checked against the layout for
    // the window's present outer size.
    void expectLaidOutFor(QSize outerTwips)
    {
        // Every expected position and size is computed in twips and compared after
        // Twips::toPixels, so the test and the window must round the same way.
        const LowerPart part = layoutLowerPart(outerTwips);
        EXPECT_EQ(child("linWhite")->width(), Twips::toPixels(part.lineX2));
        EXPECT_EQ(child("linGray")->width(), Twips::toPixels(part.lineX2));
        EXPECT_EQ(window->tabArticle()->size(), Twips::toPixels(part.tabArticle));
        for (int number = 1; number <= 3; ++number)
            EXPECT_EQ(window->editor(number)->size(), Twips::toPixels(part.editor));
        for (int slot = 1; slot <= 3; ++slot) {
            ImagePanel* panel = window->imagePanel(slot);
            EXPECT_EQ(panel->size(), Twips::toPixels(part.picturePanel));
            // Each picture field takes its position from the layout, which moves with the panel.
            // Its size comes from pictureFieldSize and does not depend on the window size.
            for (int f = 0; f < kPictureFieldCount; ++f) {
                EXPECT_EQ(panel->field(PictureField(f))->pos(),
                          Twips::toPixels(part.pictureFields.at(std::size_t(f))))
                    << "slot " << slot << " field " << f;
                EXPECT_EQ(panel->field(PictureField(f))->size(),
                          Twips::toPixels(pictureFieldSize(PictureField(f))));
            }
        }
        // Status panel 1 is compared in twips as stored by the bar, not in pixels.
        EXPECT_EQ(window->stbMain()->panelWidthTwips(1), part.statusPanel1Width);
        // Both toolbars are stretched to the central widget's width.
        EXPECT_EQ(child<QToolBar>("tlbMain")->width(), window->centralWidget()->width());
        EXPECT_EQ(child<QToolBar>("tlbDHEditor")->width(), window->centralWidget()->width());
    }

    // The outer size as the window reports it in twips, including the frame.
    QSize outerTwips() const { return window->geometryTwips().size(); }
};

TEST_F(WindowLayoutTest, ALargerWindowIsLaidOutForItsSize)
{
    shown();
    prepared();
    resizeOuterPixels(600, 540); // 9000 x 8100 twips
    // At the scale used here, 15 twips make one pixel, so 600 x 540 pixels is exactly 9000 x 8100
    // twips.
    ASSERT_EQ(outerTwips(), QSize(9000, 8100));
    expectLaidOutFor({9000, 8100});
    // Fields move with the panel's bottom-right corner and keep their size.
    EXPECT_EQ(window->imagePanel(1)->field(PictureField::FileLabel)->pos(),
              Twips::toPixels(QPoint(3740, 2685)));
}

TEST_F(WindowLayoutTest, ASizeBelowTheMinimumIsSetBackInTheDirectionThatWasTooSmall)
{
    shown();
    // Below both limits: both are raised to the nearest whole pixel covering
    // 6500 x 7000 twips.
    resizeOuterPixels(400, 400);
    EXPECT_EQ(window->frameGeometry().size(),
              QSize(pixelsCovering(kMinimumWidth), pixelsCovering(kMinimumHeight)));
    // The expected layout is taken from outerTwips() because the rounded-up pixel size may cover
    // slightly more than 6500 x 7000 twips.
    expectLaidOutFor(outerTwips());

    // Too low only: the width is kept.
    resizeOuterPixels(700, 300);
    EXPECT_EQ(window->frameGeometry().size(), QSize(700, pixelsCovering(kMinimumHeight)));
    expectLaidOutFor(outerTwips());

    // Too narrow only: the height is kept.
    resizeOuterPixels(300, 600);
    EXPECT_EQ(window->frameGeometry().size(), QSize(pixelsCovering(kMinimumWidth), 600));
    expectLaidOutFor(outerTwips());
}

TEST_F(WindowLayoutTest, TheFirstRunSizeOpensAtTheMinimum)
{
    // The stored first-run size of 6480 x 6315 twips is below both minimums (6500 wide, 7000
    // high). It is accepted as set until the window is shown.
    window->setHeightTwips(6315);
    window->setWidthTwips(6480);
    EXPECT_EQ(outerTwips(), QSize(6480, 6315));
    window->setTopTwips(1500);
    window->setLeftTwips(-300);
    // A negative left position is kept as given.
    EXPECT_EQ(window->geometryTwips().topLeft(), QPoint(-300, 1500));
    shown();
    prepared();
    EXPECT_EQ(window->frameGeometry().size(),
              QSize(pixelsCovering(kMinimumWidth), pixelsCovering(kMinimumHeight)));
    expectLaidOutFor(outerTwips());
    // Panel 1 takes the outer width less 2200 twips. At 15 twips per pixel, a 434-pixel window is
    // 6510 twips wide and panel 1 gets 4310.
    EXPECT_EQ(window->stbMain()->panelWidthTwips(1), outerTwips().width() - 2200);
}

TEST_F(WindowLayoutTest, EveryStatusPanelShowsWholeInsideTheBar)
{
    shown();
    prepared();
    // Three outer sizes: one below the minimum that gets snapped, and two larger ones.
    for (const QSize outer : {QSize(400, 400), QSize(600, 540), QSize(1000, 700)}) {
        resizeOuterPixels(outer.width(), outer.height());
        QCoreApplication::processEvents();
        const MainStatusBar* bar = window->stbMain();
        SCOPED_TRACE(bar->width());
        const QWidget* first = child("stbMainPanel1");
        // Every panel after the first is a fixed 600 twips wide.
        for (int panel = 2; panel <= MainStatusBar::kPanelCount; ++panel) {
            const QWidget* lock =
                window->findChild<QWidget*>(QStringLiteral("stbMainPanel%1").arg(panel));
            EXPECT_EQ(lock->width(), Twips::toPixels(600)) << "panel " << panel;
        }
        const QWidget* last = child("stbMainPanel4");
        // The gap after the last panel must be at least the gap before the first, so no panel runs
        // past the bar's right edge.
        EXPECT_GE(bar->width() - 1 - last->geometry().right(), first->x())
            << "the last panel keeps off the right edge as the first keeps off the left";
        // Panel 1 may be drawn narrower than its stored twips width but never wider, and it must
        // end before panel 2 starts.
        EXPECT_LE(first->width(), Twips::toPixels(window->stbMain()->panelWidthTwips(1)));
        EXPECT_LT(first->geometry().right(), child("stbMainPanel2")->x());
    }
}

TEST_F(WindowLayoutTest, AMinimisedWindowIsLeftAloneAndLaidOutWhenRestored)
{
    shown();
    resizeOuterPixels(600, 540);
    // While minimised, a resize below the minimum is not snapped back and the widgets keep the
    // layout for 9000 x 8100.
    window->setWindowState(Qt::WindowMinimized);
    window->resize(300, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(300, 300)) << "no snapping while minimised";
    expectLaidOutFor({9000, 8100});

    // On restore, the 300 x 300 size is below both limits, so the window is raised to the minimum
    // and laid out for its new size.
    window->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->frameGeometry().size(),
              QSize(pixelsCovering(kMinimumWidth), pixelsCovering(kMinimumHeight)));
    expectLaidOutFor(outerTwips());
}

} // namespace
