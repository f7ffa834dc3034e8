#pragma once
// The monitors of an X screen and where a window lies on it.
#include <vector>

#include <X11/Xlib.h>

#include "render/monitor_layout.h"

// The screen's monitors in root-window pixels, the primary first: RandR 1.5
// monitors (xrandr --setmonitor included), else Xinerama's screens (also
// where Xinerama knows more of them, as when it joins several screens),
// else the whole screen as one.
std::vector<ScreenRect> ScreenMonitors(Display* display, int screen);

// Xinerama's screens in its own order, which window managers number
// monitors by; none without the extension.
std::vector<ScreenRect> XineramaScreens(Display* display);

// The window's client area in root-window pixels.
ScreenRect WindowOnRoot(Display* display, Window window, int width, int height);
