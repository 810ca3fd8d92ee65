#include "KeyboardLocks.h"

#include <QGuiApplication>

// Xlib's macros (None, KeyPress, ...) clash with Qt's names, so Xlib is kept
// to this file and included last.
#ifdef FOLVANE_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

KeyboardLocks readKeyboardLocks()
{
    KeyboardLocks locks;
#ifdef FOLVANE_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return locks;
    auto indicator = [display](const char* name) {
        const Atom atom = XInternAtom(display, name, True);
        if (atom == None)
            return false;
        Bool on = False;
        XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr);
        return on == True;
    };
    locks.known = true;
    locks.caps = indicator("Caps Lock");
    locks.num = indicator("Num Lock");
#endif
    return locks;
}
