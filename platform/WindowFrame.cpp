/*
 * Tracks the window manager's frame around one widget under X11. The constructor interns the
 * _NET_FRAME_EXTENTS atom and installs itself as an application-wide native event filter; a
 * property change for that atom on the watched window queues refresh(), which reads the property
 * and emits changed() only when the margins differ. Without an X11 connection the atom stays zero
 * and no filter is installed.
 */
#include "WindowFrame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#ifdef FOLVANE_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace {

#ifdef FOLVANE_HAVE_XCB
xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
#endif

} // namespace

WindowFrame::WindowFrame(QWidget* window) : QObject(window), m_window(window)
{
#ifdef FOLVANE_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    static constexpr char kName[] = "_NET_FRAME_EXTENTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr));
    if (!reply)
        return;
    m_frameExtentsAtom = reply->atom;
    QCoreApplication::instance()->installNativeEventFilter(this);
#endif
}

WindowFrame::~WindowFrame()
{
    if (isWatched())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowFrame::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
#ifdef FOLVANE_HAVE_XCB
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking the high bit, which marks events sent by another client, lets those events count
    // too.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    // Queued, so the property is read later from the event loop rather than inside the native
    // filter.
    if (property->atom == m_frameExtentsAtom && property->window == m_window->internalWinId())
        QMetaObject::invokeMethod(this, &WindowFrame::refresh, Qt::QueuedConnection);
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}

void WindowFrame::refresh()
{
    QMargins margins;
#ifdef FOLVANE_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    const WId window = m_window->internalWinId();
    if (!connection || window == 0)
        return;
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, xcb_window_t(window), m_frameExtentsAtom, XCB_ATOM_CARDINAL, 0, 4);
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    // Four 32-bit cardinals make 16 bytes; any other shape, or a missing property, leaves the
    // margins empty, which counts as a change when margins were set before.
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply.get()) == 16) {
        // Left, right, top, bottom.
        const auto* sides = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        // QMargins takes left, top, right, bottom, so indices 0, 2, 1, 3 reorder the stored sides.
        margins = QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }
#endif
    if (margins == m_margins)
        return;
    m_margins = margins;
    Q_EMIT changed();
}
