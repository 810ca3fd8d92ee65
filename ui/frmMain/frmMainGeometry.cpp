// The main window's geometry in twips and its resize handling.
//
// Stored and restored sizes are outer sizes, frame and caption included. A
// window manager draws its frame when it pleases, often after the window is
// shown; until then the outer size is the inner one. So the outer size the
// program asks for (the restored one, or the minimum) is kept as wanted and
// asked for again whenever the frame changes, until the window has it.
#include "frmMain.h"

#include "ArticleTabStrip.h"
#include "ImagePanel.h"
#include "MainStatusBar.h"
#include "platform/WindowFrame.h"

#include "platform/Twips.h"
#include "platform/editor/RichTextEditor.h"

#include <QCalendarWidget>
#include <QResizeEvent>
#include <QToolBar>

using MainWindowLayout::pixelsCovering;

QRect frmMain::outerGeometry() const
{
    if (m_frame->isWatched())
        return geometry().marginsAdded(m_frame->margins());
    return frameGeometry();
}

QRect frmMain::geometryTwips() const
{
    const QRect outer = outerGeometry();
    return Twips::fromPixels(outer);
}

QSize frmMain::frameExtraPixels() const
{
    return outerGeometry().size() - geometry().size();
}

void frmMain::setHeightTwips(int height)
{
    QSize outer = geometryTwips().size();
    outer.setHeight(height);
    askForOuterSize(Twips::toPixels(outer));
}

void frmMain::setWidthTwips(int width)
{
    QSize outer = geometryTwips().size();
    outer.setWidth(width);
    askForOuterSize(Twips::toPixels(outer));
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

void frmMain::askForOuterSize(QSize pixels)
{
    m_wantedOuterPixels = pixels;
    resizeToWantedOuterSize();
}

void frmMain::resizeToWantedOuterSize()
{
    const QSize extra = frameExtraPixels();
    const QSize inner(std::max(1, m_wantedOuterPixels.width() - extra.width()),
                      std::max(1, m_wantedOuterPixels.height() - extra.height()));
    if (size() != inner)
        resize(inner);
}

void frmMain::forgetWantedSizeOnceReached()
{
    // Reached under a frame: from now on the size is the user's. Without a
    // frame the wish stays, for a window manager that may still come.
    if (!m_wantedOuterPixels.isEmpty() && !frameExtraPixels().isNull() &&
        outerGeometry().size() == m_wantedOuterPixels)
        m_wantedOuterPixels = QSize();
}

void frmMain::followFrame()
{
    const QSize extra = frameExtraPixels();
    if (extra == m_knownFrameExtra)
        return;
    m_knownFrameExtra = extra;
    if (!m_wantedOuterPixels.isEmpty() && !isMinimized() && !isMaximized() && !isFullScreen())
        resizeToWantedOuterSize();
    fitToWindowSize();
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_frame->refresh();
    followFrame();
    fitToWindowSize();
}

void frmMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A window manager that frames the window moves it inside the frame.
    followFrame();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    followFrame();
    forgetWantedSizeOnceReached();
    fitToWindowSize();
}

void frmMain::followClientSize()
{
    // The toolbars are docked at the top and follow the client's width; the
    // lower part ends above the status bar.
    m_tlbMain->resize(m_client->width(), m_tlbMain->height());
    m_tlbDHEditor->resize(m_client->width(), m_tlbDHEditor->height());
    if (!m_mvwDate->isHidden())
        placeCalendar();
    fitToWindowSize();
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
            askForOuterSize(
                QSize(pixelsCovering(snapped.width()), pixelsCovering(snapped.height())));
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

void frmMain::applyLayout(MainWindowLayout::LowerPart part)
{
    // However tall the frame makes the outer size, the lower part ends where
    // the client area does, above the status bar.
    part = MainWindowLayout::fitIntoClientHeight(part, Twips::fromPixels(m_client->height()));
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
