#pragma once

#include "MainWindowLayout.h"
#include "platform/WebPicture.h"

#include <QFrame>
#include <QPixmap>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// The panel of one picture slot (picImage1 to picImage3): shows the chosen
// picture upright, scaled down to fit above the fields, with its size, file
// size and whether it carries a GPS position; holds the slot's ten fields,
// whose places follow the panel's bottom-right corner, and the button that
// makes the picture's web copy.
class ImagePanel : public QFrame {
    Q_OBJECT

public:
    // slot is 1, 2 or 3; it goes into every control's name.
    ImagePanel(int slot, QWidget* parent);

    int slot() const { return m_slot; }

    QLineEdit* src() const { return m_src; }
    QLineEdit* altText() const { return m_altText; }
    QLineEdit* border() const { return m_border; }
    QLineEdit* link() const { return m_link; }
    QPushButton* browseButton() const { return m_browse; }
    QPushButton* clearButton() const { return m_clear; }
    // 「Web用に縮小」: enabled while a picture is shown.
    QPushButton* webCopyButton() const { return m_webCopy; }
    QLabel* info() const { return m_info; }
    QWidget* field(MainWindowLayout::PictureField field) const;

    // Loads the picture from the file; false (and the picture shown before
    // kept) when the file cannot be read as a picture.
    bool loadPicture(const QString& file);
    void clearPicture();
    bool hasPicture() const { return !m_picture.isNull(); }
    // Upright; a picture larger than any panel is kept shrunk.
    const QPixmap& picture() const { return m_picture; }
    const WebPicture::Facts& facts() const { return m_facts; }
    // Where the picture is drawn: within pictureArea(), never enlarged.
    QRect pictureRect() const;
    // The part of the panel above the fields.
    QRect pictureArea() const;

    // Places the fields for the panel's size in twips; sizes are in twips too.
    void placeFields(const std::array<QPoint, MainWindowLayout::kPictureFieldCount>& placesTwips);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFacts();

    int m_slot;
    QPixmap m_picture;
    QPixmap m_scaled;
    WebPicture::Facts m_facts;
    int m_fieldsTop = 0;
    std::array<QWidget*, MainWindowLayout::kPictureFieldCount> m_fields{};
    QLineEdit* m_src = nullptr;
    QLineEdit* m_altText = nullptr;
    QLineEdit* m_border = nullptr;
    QLineEdit* m_link = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_webCopy = nullptr;
    QLabel* m_info = nullptr;
};
