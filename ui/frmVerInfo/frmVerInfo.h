#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The version window: icon, logo, description, version and rights line.
// Centred on the screen; OK or the close box close it.
class frmVerInfo : public QDialog {
    Q_OBJECT

public:
    explicit frmVerInfo(QWidget* parent = nullptr);

public Q_SLOTS:
    void btnOK_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void centreOnScreen();

    QLabel* PicIcon;
    QLabel* picLogo;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* lblCopyright;
    QPushButton* btnOK;
};
