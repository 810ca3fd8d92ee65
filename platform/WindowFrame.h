#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>

class QWidget;

// The frame a window manager draws around a top-level window, as the manager
// announces it. Under X11 that is the window's _NET_FRAME_EXTENTS property,
// set on the manager's own schedule, often after the window is shown, and
// Qt raises no event for it (and, asked before it is set, Qt's own answer
// can be far off). Elsewhere nothing is watched.
class WindowFrame : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit WindowFrame(QWidget* window);
    ~WindowFrame() override;

    // True when the frame is learnt from the window manager's announcements.
    bool isWatched() const { return m_frameExtentsAtom != 0; }
    // The frame's width on each side; none until the manager announces one.
    QMargins margins() const { return m_margins; }

    // Reads the frame the manager announces now.
    void refresh();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // Emitted when margins() changed.
    void changed();

private:
    QWidget* m_window;
    quint32 m_frameExtentsAtom = 0;
    QMargins m_margins;
};
