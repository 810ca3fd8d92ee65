/*
 * Draws the article tabs with a tab-widget page frame filling the strip's whole area below them,
 * so that the widgets placed over the strip appear to sit on a tab page. A proxy style owned by
 * the strip narrows the tab padding. The strip does not scroll, elide or stretch its tabs, and it
 * draws no base line of its own.
 */
#include "ArticleTabStrip.h"

#include <QProxyStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace {

// Tabs with less room around their caption than the style gives, so all six
// fit the strip at the window's minimum width.
class TightTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        // Gives each tab 10 pixels of horizontal padding; every other metric comes from the
        // underlying style.
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

ArticleTabStrip::ArticleTabStrip(QWidget* parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    auto* tight = new TightTabStyle;
    // Parenting the style to the strip deletes it together with the strip.
    tight->setParent(this);
    setStyle(tight);
}

void ArticleTabStrip::paintEvent(QPaintEvent* event)
{
    // Finds the lowest tab edge. The frame starts one pixel above it so that the frame's top line
    // runs along the bottom of the tabs.
    int tabsBottom = 0;
    for (int i = 0; i < count(); ++i)
        tabsBottom = std::max(tabsBottom, tabRect(i).bottom() + 1);
    {
        // The painter lives in its own scope so that it ends before QTabBar::paintEvent opens a
        // painter on the same widget. Tabs are then drawn over the frame.
        QStylePainter painter(this);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        frame.rect = rect().adjusted(0, tabsBottom - 1, 0, 0);
        frame.shape = shape();
        frame.tabBarSize = QSize(width(), tabsBottom);
        frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
    }
    QTabBar::paintEvent(event);
}
