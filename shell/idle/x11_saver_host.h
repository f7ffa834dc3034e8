#pragma once
// A screen saver host that already runs on the X display, which starts
// savers of its own on idle: the watcher refuses there rather than make two.
#include <string>

#include <X11/Xlib.h>

// The host's name as the user knows it ("xscreensaver"), or empty when none
// is seen: xscreensaver's daemon marks a window of its own with
// _SCREENSAVER_VERSION; a client that took the MIT-SCREEN-SAVER extension's
// saver (XScreenSaverRegister) names itself in _MIT_SCREEN_SAVER_ID.
std::string RunningX11SaverHost(Display* display);
