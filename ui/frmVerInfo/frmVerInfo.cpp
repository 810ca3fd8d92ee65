/*
 * Builds the fixed-size version dialog. Its size comes from twips through Twips::toPixels, and
 * each widget is set with WindowKit::place. The two SVG pictures are drawn into pixmaps sized to
 * their labels after the labels are placed. The window is centred twice: once in the constructor,
 * and again in showEvent, once the window frame exists and its real outer size is known.
 */
#include "frmVerInfo.h"

#include "platform/Twips.h"
#include "ui/common/WindowKit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>

namespace {

using WindowKit::place;

// Window size in twips; only the converted pixel size is ever set, as a fixed size.
constexpr int kWidthTwips = 5520;
constexpr int kHeightTwips = 2280;

// The picture drawn at the label's size, sharp on high-density screens.
QPixmap renderPicture(const QString& resource, const QWidget* label)
{
    const qreal ratio = label->devicePixelRatioF();
    // Allocated in device pixels so it stays sharp: a 40x40 label at ratio 1.5 gets a 60x60
    // pixmap, and setDevicePixelRatio makes it show at 40x40.
    QPixmap pixmap(label->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // Keeps the space left beside an aspect-kept picture see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer renderer(resource);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(QPointF(0, 0), label->size()));
    return pixmap;
}

} // namespace

frmVerInfo::frmVerInfo(QWidget* parent) : QDialog(parent, WindowKit::kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmVerInfo"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFixedSize(Twips::toPixels(QSize(kWidthTwips, kHeightTwips)));

    PicIcon = place(new QLabel(this), "PicIcon", 120, 120, 480, 480);
    // The label must be placed before rendering, because renderPicture reads its size.
    PicIcon->setPixmap(renderPicture(QStringLiteral(":/folvane/icons/folvane.svg"), PicIcon));
    picLogo = place(new QLabel(this), "picLogo", 720, 120, 3000, 720);
    picLogo->setPixmap(renderPicture(QStringLiteral(":/folvane/logo.svg"), picLogo));
    Label1 = place(new QLabel(QStringLiteral("ウェブページ作成支援ツール"), this), "Label1", 720,
                   900, 3480, 255);
    Label2 =
        place(new QLabel(QStringLiteral("バージョン ") + QStringLiteral(FOLVANE_VERSION), this),
              "Label2", 1920, 1230, 2280, 255);
    btnOK = place(new QPushButton(QStringLiteral("OK"), this), "btnOK", 4305, 120, 1095, 315);
    btnOK->setDefault(true);
    auto* line = place(new QFrame(this), "Line1", 120, 1680, 5280, 15);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lblCopyright = place(
        new QLabel(QStringLiteral("Copyright © 2026 Folvane Project. All rights reserved."), this),
        "lblCopyright", 120, 1830, 5280, 255);

    connect(btnOK, &QPushButton::clicked, this, &frmVerInfo::btnOK_Click);
    centreOnScreen();
}

void frmVerInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The frame is known once the window exists; centre the whole window.
    centreOnScreen();
}

void frmVerInfo::centreOnScreen()
{
    // Uses the parent's screen when there is a parent; with no screen found the window stays where
    // it is.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        return;
    const QSize outer = frameGeometry().size();
    // The move targets the frame's top-left, so half the frame size is taken off: a centre of
    // (960,540) and a 400x200 frame give (760,440).
    move(screen->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void frmVerInfo::btnOK_Click()
{
    accept();
}
