#include "MainStatusBar.h"

#include "platform/KeyboardLocks.h"

#include "platform/Twips.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <array>

namespace {

constexpr int kEdgeMargin = 2;

// What each panel is, for screen readers: the panels show a bare text (or
// none), the accessibility tree gets this name with it.
const std::array<QString, MainStatusBar::kPanelCount> kPanelNames = {
    QStringLiteral("状態"), QStringLiteral("Caps Lock"), QStringLiteral("Num Lock"),
    QStringLiteral("Insert")};
const QString kStatusBarName = QStringLiteral("ステータスバー");

// A panel of a set width. The lock panels keep theirs; the text panel takes
// at most its own and gives way where the bar is too narrow for all four, so
// no panel is ever cut off at the bar's right edge.
class StatusPanel : public QLabel {
public:
    StatusPanel(bool givesWay, QWidget* parent) : QLabel(parent)
    {
        setSizePolicy(givesWay ? QSizePolicy::Ignored : QSizePolicy::Fixed, QSizePolicy::Preferred);
    }

    void setPanelWidth(int pixels)
    {
        m_width = pixels;
        setMaximumWidth(pixels);
        updateGeometry();
    }

    QSize sizeHint() const override { return QSize(m_width, QLabel::sizeHint().height()); }
    QSize minimumSizeHint() const override
    {
        const int width = sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? m_width : 0;
        return QSize(width, QLabel::minimumSizeHint().height());
    }

private:
    int m_width = 0;
};

} // namespace

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("stbMain"));
    setAccessibleName(kStatusBarName);
    setSizeGripEnabled(false);
    // The panels keep off the right edge as far as off the left one, so the
    // last panel's frame shows whole.
    setContentsMargins(0, 0, kEdgeMargin, 0);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new StatusPanel(i == 0, this);
        label->setObjectName(QStringLiteral("stbMainPanel%1").arg(i + 1));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (i == 0) {
            addWidget(label, 1);
        } else {
            label->setAlignment(Qt::AlignCenter);
            addPermanentWidget(label);
        }
        label->setAccessibleName(kPanelNames.at(std::size_t(i)));
        m_panels.at(std::size_t(i)) = label;
    }
    setPanelWidthTwips(1, 4490);
    for (int i = 2; i <= kPanelCount; ++i)
        setPanelWidthTwips(i, 600);
    qApp->installEventFilter(this);
    refreshKeyStates();
}

MainStatusBar::~MainStatusBar()
{
    qApp->removeEventFilter(this);
}

QString MainStatusBar::panelText(int number) const
{
    return panel(number)->text();
}

void MainStatusBar::setPanelText(int number, const QString& text)
{
    QLabel* label = panel(number);
    // The lock panels are set again on every key; a status message said
    // twice is read twice.
    if (label->text() == text && (number != 1 || text.isEmpty()))
        return;
    label->setText(text);
    // The name carries the text, and a screen reader reads a changed name of
    // a status bar's panel as it comes.
    const QString& name = kPanelNames.at(std::size_t(number - 1));
    label->setAccessibleName(text.isEmpty() ? name : name + QStringLiteral(": ") + text);
    QAccessibleEvent changed(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

int MainStatusBar::panelWidthTwips(int number) const
{
    return m_widthsTwips.at(std::size_t(number - 1));
}

void MainStatusBar::setPanelWidthTwips(int number, int twips)
{
    m_widthsTwips.at(std::size_t(number - 1)) = twips;
    static_cast<StatusPanel*>(panel(number))->setPanelWidth(std::max(0, Twips::toPixels(twips)));
}

void MainStatusBar::refreshKeyStates()
{
    const KeyboardLocks locks = readKeyboardLocks();
    setPanelText(2, locks.known && locks.caps ? QStringLiteral("CAPS") : QString());
    setPanelText(3, locks.known && locks.num ? QStringLiteral("NUM") : QString());
    setPanelText(4, m_overwrite ? QStringLiteral("INS") : QString());
}

bool MainStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // A key reaches its window first and is then passed on to widgets, each
    // step going through this filter; the window's step counts it once.
    if (watched->isWindowType()) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Insert && !key->isAutoRepeat())
                m_overwrite = !m_overwrite;
            refreshKeyStates();
        } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusIn) {
            refreshKeyStates();
        }
    }
    return QStatusBar::eventFilter(watched, event);
}
