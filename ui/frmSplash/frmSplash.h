#pragma once

#include <QWidget>

// The window shown while the program starts: no border, no caption, not in
// the task bar, centred on the screen, one picture.
class frmSplash : public QWidget {
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
