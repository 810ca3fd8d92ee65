#include "ImagePanel.h"

#include "platform/Twips.h"

#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using MainWindowLayout::PictureField;

namespace {

QString slotName(const char* pattern, int slot)
{
    return QString::fromLatin1(pattern).arg(slot);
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
    m_border->setText(QStringLiteral("0"));

    if (slot == 3) {
        m_src->setToolTip(QStringLiteral("画像ファイル"));
        m_altText->setToolTip(QStringLiteral("代替テキスト"));
        m_border->setToolTip(QStringLiteral("枠線の太さ"));
        m_link->setToolTip(QStringLiteral("ハイパーリンクURL"));
    }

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
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    m_picture = QPixmap::fromImage(image);
    update();
    return true;
}

void ImagePanel::clearPicture()
{
    m_picture = QPixmap();
    update();
}

void ImagePanel::placeFields(
    const std::array<QPoint, MainWindowLayout::kPictureFieldCount>& placesTwips)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields.at(i)->move(Twips::toPixels(placesTwips.at(i)));
}

void ImagePanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.drawPixmap(contentsRect().topLeft(), m_picture);
}
