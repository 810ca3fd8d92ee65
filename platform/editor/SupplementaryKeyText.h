#pragma once

#include <QObject>

class QWidget;

// The web engine cuts the text of a key event to one 16-bit unit, so a
// character outside the Basic Multilingual Plane typed as a key (a keyboard
// layout or a compose sequence) would arrive as another character. Such keys
// are handed to the page as committed input-method text, which it takes
// whole, in the same input stream as the keys around them.
class SupplementaryKeyText : public QObject {
public:
    // Watches the view's widgets, those it makes later included.
    explicit SupplementaryKeyText(QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_view;
};
