// The main window's geometry in twips and its resize handling.
#include "frmMain.h"

#include "ArticleTabStrip.h"
#include "ImagePanel.h"
#include "MainStatusBar.h"

#include "platform/Twips.h"
#include "platform/editor/RichTextEditor.h"

#include <QCalendarWidget>
#include <QResizeEvent>
#include <QTimer>
#include <QToolBar>

#include <utility>

using MainWindowLayout::pixelsCovering;

namespace {

// How long after showing the window its frame may take to become known.
constexpr int kFrameSettleMs = 1000;

} // namespace

QRect frmMain::geometryTwips() const
{
    const QRect outer = frameGeometry();
    return QRect(Twips::fromPixels(outer.x()), Twips::fromPixels(outer.y()),
                 Twips::fromPixels(outer.width()), Twips::fromPixels(outer.height()));
}

QSize frmMain::frameExtraPixels() const
{
    return frameGeometry().size() - geometry().size();
}

void frmMain::setHeightTwips(int height)
{
    QSize outer = geometryTwips().size();
    outer.setHeight(height);
    if (!isVisible())
        m_pendingOuterTwips = outer;
    const QSize extra = frameExtraPixels();
    resize(width(), std::max(1, Twips::toPixels(height) - extra.height()));
}

void frmMain::setWidthTwips(int width)
{
    QSize outer = geometryTwips().size();
    outer.setWidth(width);
    if (!isVisible())
        m_pendingOuterTwips = outer;
    const QSize extra = frameExtraPixels();
    resize(std::max(1, Twips::toPixels(width) - extra.width()), height());
}

void frmMain::setTopTwips(int top)
{
    // A window's position is that of its frame.
    move(pos().x(), Twips::toPixels(top));
}

void frmMain::setLeftTwips(int left)
{
    move(Twips::toPixels(left), pos().y());
}

void frmMain::resizeOuter(QSize twips)
{
    const QSize extra = frameExtraPixels();
    resize(std::max(1, pixelsCovering(twips.width()) - extra.width()),
           std::max(1, pixelsCovering(twips.height()) - extra.height()));
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!applyPendingOuterSize() && !m_pendingOuterTwips.isEmpty()) {
        // The frame may become known a little later; after that the size is
        // the user's.
        QTimer::singleShot(kFrameSettleMs, this, [this] { m_pendingOuterTwips = QSize(); });
    }
    fitToWindowSize();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (applyPendingOuterSize())
        return;
    fitToWindowSize();
}

void frmMain::followClientSize()
{
    // The toolbars are docked at the top and follow the client's width.
    m_tlbMain->resize(m_client->width(), m_tlbMain->height());
    m_tlbDHEditor->resize(m_client->width(), m_tlbDHEditor->height());
    if (!m_mvwDate->isHidden())
        placeCalendar();
}

bool frmMain::applyPendingOuterSize()
{
    // A size set before the window had its frame was meant for the outer size.
    if (m_pendingOuterTwips.isEmpty() || !isVisible() || frameExtraPixels().isNull())
        return false;
    const QSize pending = std::exchange(m_pendingOuterTwips, QSize());
    resize(Twips::toPixels(pending) - frameExtraPixels());
    return true;
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized() && isVisible())
        fitToWindowSize();
}

void frmMain::fitToWindowSize()
{
    if (isMinimized())
        return;
    const QSize outer = geometryTwips().size();
    const QSize snapped = MainWindowLayout::snapToMinimum(outer);
    if (snapped != outer) {
        if (snapped != m_snapRequestedTwips) {
            m_snapRequestedTwips = snapped;
            resizeOuter(snapped);
        }
        // The platform may have applied the new size at once (and laid the
        // window out for it already) or later; either way the layout is the
        // one for the size that is at least the minimum.
        applyLayout(MainWindowLayout::layoutLowerPart(
            MainWindowLayout::snapToMinimum(geometryTwips().size())));
        return;
    }
    m_snapRequestedTwips = QSize();
    applyLayout(MainWindowLayout::layoutLowerPart(outer));
}

void frmMain::applyLayout(const MainWindowLayout::LowerPart& part)
{
    const int lineWidth = Twips::toPixels(part.lineX2);
    m_linWhite->resize(lineWidth, m_linWhite->height());
    m_linGray->resize(lineWidth, m_linGray->height());
    m_tabArticle->resize(Twips::toPixels(part.tabArticle));
    for (RichTextEditor* e : m_editors)
        e->resize(Twips::toPixels(part.editor));
    for (ImagePanel* panel : m_imagePanels) {
        panel->resize(Twips::toPixels(part.picturePanel));
        panel->placeFields(part.pictureFields);
    }
    m_stbMain->setPanelWidthTwips(1, part.statusPanel1Width);
}
