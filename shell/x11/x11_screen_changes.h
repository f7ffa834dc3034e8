#pragma once
// Notice of a changed X screen: its size (a mode change), its outputs and
// CRTCs, or its list of monitors (xrandr --setmonitor and --delmonitor,
// which the server tells as a ConfigureNotify of the root window).
#include <X11/Xlib.h>

class ScreenChanges {
public:
    // Asks for the notices on the screen's root window.
    ScreenChanges(Display* display, int screen);

    // Whether the event tells of such a change. A new screen size is
    // passed on to Xlib, so DisplayWidth and DisplayHeight follow it.
    bool Changed(XEvent& event) const;

private:
    Window root_;
    int randrEventBase_ = -1;  // -1: no RandR
};
