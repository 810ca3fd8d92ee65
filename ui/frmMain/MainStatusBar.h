#pragma once

#include <QStatusBar>

#include <array>

class QLabel;

// The main window's status bar stbMain: panel 1 shows status texts, panels 2
// to 4 the Caps Lock, Num Lock and Insert states. The lock states come from
// the X keyboard extension when the program runs on X11 and stay blank
// elsewhere; the Insert state is an overwrite flag that the Insert key
// toggles.
class MainStatusBar : public QStatusBar {
    Q_OBJECT

public:
    static constexpr int kPanelCount = 4;

    explicit MainStatusBar(QWidget* parent);
    ~MainStatusBar() override;

    // Panels are numbered 1 to 4.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    int panelWidthTwips(int panel) const;
    void setPanelWidthTwips(int panel, int twips);

    bool overwriteMode() const { return m_overwrite; }

    // Reads the lock states again and shows them.
    void refreshKeyStates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* panel(int number) const { return m_panels.at(std::size_t(number - 1)); }

    std::array<QLabel*, kPanelCount> m_panels{};
    std::array<int, kPanelCount> m_widthsTwips{};
    bool m_overwrite = false;
};
