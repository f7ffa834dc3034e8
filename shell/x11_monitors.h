#pragma once
// The monitors of an X screen and where a window lies on it.
#include <vector>

#include <X11/Xlib.h>

#include "render/monitor_layout.h"

// The screen's monitors in root-window pixels, the primary first: RandR 1.5
// monitors (xrandr --setmonitor included), else Xinerama's screens, else
// the whole screen as one.
std::vector<ScreenRect> ScreenMonitors(Display* display, int screen);

// The window's client area in root-window pixels.
ScreenRect WindowOnRoot(Display* display, Window window, int width, int height);
