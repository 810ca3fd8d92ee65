/*
 * Builds and draws the panel of one picture slot. The constructor creates its labels, text boxes
 * and buttons with the slot number in each name, stores the ten fields in m_fields by PictureField
 * and sizes them from twips. loadPicture and clearPicture replace the shown picture and its facts,
 * then showFacts refreshes the information row and the web-copy button. placeFields moves the
 * fields and sets m_fieldsTop, which bounds pictureArea, so the picture is placed right only after
 * it has run. paintEvent draws through m_scaled, a copy cached for the current target size.
 */
#include "ImagePanel.h"

#include "platform/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

using MainWindowLayout::PictureField;

namespace {

const QString kWebCopyCaption = QStringLiteral("Web用に縮小");
const QString kPixelSize = QStringLiteral("%1 × %2 ピクセル");
const QString kHasGpsPosition = QStringLiteral("位置情報あり");
const QString kInfoName = QStringLiteral("画像の情報");

// Pictures larger than this are kept shrunk for showing: no panel is larger.
constexpr int kShownLongSide = 2400;
// Twips between the picture, its information row and the fields.
constexpr int kGapTwips = 60;
constexpr int kInfoRowTwips = 300;
constexpr int kWebCopyWidthTwips = 1425;

// The slot replaces the %1 in the pattern, so "picImage%1" with slot 2 gives "picImage2".
QString slotName(const char* pattern, int slot)
{
    return QString::fromLatin1(pattern).arg(slot);
}

// One decimal from 1024 bytes up: 1023 gives "1023 バイト", 1536 gives "1.5 KB" and 5242880 gives
// "5.0 MB".
QString fileSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 バイト").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

} // namespace

ImagePanel::ImagePanel(int slot, QWidget* parent) : QFrame(parent), m_slot(slot)
{
    setObjectName(slotName("picImage%1", slot));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);

    auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(slotName(name, m_slot));
        return l;
    };
    auto textBox = [this](const char* name) {
        auto* t = new QLineEdit(this);
        t->setObjectName(slotName(name, m_slot));
        return t;
    };
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(slotName(name, m_slot));
        return b;
    };

    // at() throws rather than writing past the array if a PictureField were out of range.
    auto set = [this](PictureField f, QWidget* w) { m_fields.at(std::size_t(f)) = w; };
    set(PictureField::FileLabel, label("lblImage%1File", "ファイル"));
    set(PictureField::Src, m_src = textBox("txtImage%1Src"));
    set(PictureField::Browse, m_browse = button("btnImage%1Browse", "参照"));
    set(PictureField::Clear, m_clear = button("btnImage%1Clear", "クリア"));
    set(PictureField::AltTextLabel, label("lblImage%1AltText", "代替テキスト"));
    set(PictureField::AltText, m_altText = textBox("txtImage%1AltText"));
    set(PictureField::BorderLabel, label("lblImage%1Border", "枠線"));
    set(PictureField::Border, m_border = textBox("txtImage%1Border"));
    set(PictureField::LinkLabel, label("lblImage%1Link", "リンク"));
    set(PictureField::Link, m_link = textBox("txtImage%1Link"));
    // The border box starts at "0", the same value ClearImage restores.
    m_border->setText(QStringLiteral("0"));

    m_webCopy = new QPushButton(kWebCopyCaption, this);
    m_webCopy->setObjectName(slotName("btnImage%1WebCopy", m_slot));
    // The button's height is the information row's height, which placeFields also uses for the
    // info label.
    m_webCopy->resize(Twips::toPixels(QSize(kWebCopyWidthTwips, kInfoRowTwips)));
    m_webCopy->setEnabled(false);
    m_info = new QLabel(this);
    m_info->setObjectName(slotName("lblImage%1Info", m_slot));
    m_info->setAccessibleName(kInfoName);
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Only the third slot's text boxes get tooltips.
    if (slot == 3) {
        m_src->setToolTip(QStringLiteral("画像ファイル"));
        m_altText->setToolTip(QStringLiteral("代替テキスト"));
        m_border->setToolTip(QStringLiteral("枠線の太さ"));
        m_link->setToolTip(QStringLiteral("ハイパーリンクURL"));
    }

    // Gives each of the ten fields its size from the layout's twips, converted to pixels; their
    // places come later from placeFields.
    for (int i = 0; i < MainWindowLayout::kPictureFieldCount; ++i) {
        const QSize size = Twips::toPixels(MainWindowLayout::pictureFieldSize(PictureField(i)));
        m_fields.at(std::size_t(i))->resize(size);
    }
}

QWidget* ImagePanel::field(PictureField f) const
{
    return m_fields.at(std::size_t(f));
}

bool ImagePanel::loadPicture(const QString& file)
{
    if (file.isEmpty())
        return false;
    // Pictures are read shrunk to at most kShownLongSide on the long side.
    const WebPicture::Picture read = WebPicture::Read(file, kShownLongSide);
    if (read.image.isNull())
        return false;
    m_picture = QPixmap::fromImage(read.image);
    m_facts = read.facts;
    // The cache is dropped even when the new picture has the old size; otherwise paintEvent would
    // keep drawing the previous picture.
    m_scaled = QPixmap();
    showFacts();
    update();
    return true;
}

void ImagePanel::clearPicture()
{
    m_picture = QPixmap();
    m_scaled = QPixmap();
    m_facts = WebPicture::Facts{};
    showFacts();
    update();
}

void ImagePanel::showFacts()
{
    QString text;
    // An empty panel gets an empty information row and a disabled web-copy button.
    if (!m_picture.isNull()) {
        text = kPixelSize.arg(m_facts.pixelSize.width()).arg(m_facts.pixelSize.height()) +
               QStringLiteral("　") + fileSizeText(m_facts.fileBytes);
        if (m_facts.hasGpsPosition)
            text += QStringLiteral("　") + kHasGpsPosition;
    }
    m_info->setText(text);
    m_webCopy->setEnabled(!m_picture.isNull());
}

QRect ImagePanel::pictureArea() const
{
    QRect area = contentsRect();
    // Stops the area just above the information row. Until placeFields runs, m_fieldsTop is 0 and
    // the area has no height.
    area.setBottom(std::min(area.bottom(), m_fieldsTop - 1));
    return area;
}

QRect ImagePanel::pictureRect() const
{
    if (m_picture.isNull())
        return QRect();
    const QRect area = pictureArea();
    QSize size = m_picture.deviceIndependentSize().toSize();
    // Only a picture larger than the area is shrunk, keeping its shape; a smaller one keeps its
    // size at the area's top-left. A 2400 × 1800 picture in a 600 × 400 area becomes 533 × 400.
    // The 1 × 1 floor keeps the scaled size from being computed against an empty area.
    if (size.width() > area.width() || size.height() > area.height())
        size = size.scaled(area.size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    return QRect(area.topLeft(), size);
}

void ImagePanel::placeFields(
    const std::array<QPoint, MainWindowLayout::kPictureFieldCount>& placesTwips)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields.at(i)->move(Twips::toPixels(placesTwips.at(i)));
    // The information row stands above the fields: the button over 参照 and
    // クリア, the text from the panel's left edge up to the button.
    const QPoint browse = placesTwips.at(std::size_t(PictureField::Browse));
    // The row sits one gap plus one row height above the file name box, measured in twips.
    const int rowTop =
        placesTwips.at(std::size_t(PictureField::Src)).y() - kGapTwips - kInfoRowTwips;
    m_webCopy->move(Twips::toPixels(QPoint(browse.x(), rowTop)));
    const QPoint infoAt = Twips::toPixels(QPoint(2 * kGapTwips, rowTop));
    // The label ends one gap short of the button; the width is clamped at 0 so a narrow panel
    // gives no negative width.
    m_info->setGeometry(infoAt.x(), infoAt.y(),
                        std::max(0, m_webCopy->x() - infoAt.x() - Twips::toPixels(kGapTwips)),
                        m_webCopy->height());
    m_fieldsTop = infoAt.y() - Twips::toPixels(kGapTwips);
    // The picture area has moved, so the cached copy no longer fits it.
    m_scaled = QPixmap();
    update();
}

void ImagePanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    const QRect target = pictureRect();
    if (target.isEmpty())
        return;
    // Scaled once per size, smoothly: a phone photo shrinks a lot here.
    if (m_scaled.isNull() || m_scaled.deviceIndependentSize().toSize() != target.size()) {
        const qreal ratio = devicePixelRatioF();
        // A picture already at exactly the needed pixel size is used as it is.
        m_scaled = m_picture.size() == target.size() * ratio
                       ? m_picture
                       : m_picture.scaled(target.size() * ratio, Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), m_scaled);
}
