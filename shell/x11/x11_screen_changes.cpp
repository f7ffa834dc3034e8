/*
 * Marks which events tell of a changed screen: the constructor asks for RandR's screen, CRTC and
 * output notices and for the root's own configure notices, and Changed then sorts each event the
 * loop reads.
 */
#include "shell/x11/x11_screen_changes.h"

#include <X11/extensions/Xrandr.h>

ScreenChanges::ScreenChanges(Display* display, int screen) : root_(RootWindow(display, screen))
{
    int errorBase = 0;
    if (XRRQueryExtension(display, &randrEventBase_, &errorBase)) {
        XRRSelectInput(display, root_, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    } else {
        randrEventBase_ = -1;
    }
    // The root's own changes, for the monitors set and deleted. Only this
    // client's selection on the root changes.
    XWindowAttributes attributes{};
    long mask = StructureNotifyMask;
    // Or'd with the current mask, since XSelectInput replaces this client's whole selection on the
    // root.
    if (XGetWindowAttributes(display, root_, &attributes) != 0) {
        mask |= attributes.your_event_mask;
    }
    XSelectInput(display, root_, mask);
}

bool ScreenChanges::Changed(XEvent& event) const
{
    if (event.type == ConfigureNotify) {
        return event.xconfigure.window == root_;
    }
    // Without RandR its event types are unknown, so only the root's configure notice counts.
    if (randrEventBase_ < 0) {
        return false;
    }
    if (event.type == randrEventBase_ + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&event);
        return true;
    }
    return event.type == randrEventBase_ + RRNotify;
}
