#pragma once

#include <QWidget>

// The window shown while the program starts: no border, no caption, not in
// the task bar, centred on the screen, one picture.
class frmSplash : public QWidget {
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the window and returns once it is on the screen and painted, so
    // that it stays visible while the caller keeps the event loop busy.
    void showAndPaint();

protected:
    void paintEvent(QPaintEvent* event) override;
};
