#pragma once
// Which display system the saver draws on: the X server (a window of its
// own, the root window, another program's window; under a Wayland session
// through XWayland), or the Wayland compositor itself. A pure function of
// the options and the environment's values, so that it is tested alone.
#include <string>

#include "shell/options/command_line.h"

enum class DisplayPath {
    X11,
    Wayland,
    Refused,  // the mode needs an X window a Wayland session does not have
    Invalid,  // the variable names no display system
};

struct DisplayChoice {
    DisplayPath path = DisplayPath::X11;
    std::string message;  // one line, for Refused and Invalid
};

// backend: $ORINTHAL_BACKEND ("x11", "wayland", empty or nullptr for the
// session's own); waylandDisplay: $WAYLAND_DISPLAY; hostWindow:
// $XSCREENSAVER_WINDOW. A Wayland session has no X root window and no other
// program's X window to draw into: --root (unless a host named its window),
// --saved-root likewise, and --window-id are refused there.
DisplayChoice ChooseDisplayPath(const SaverOptions& options, const char* backend, const char* waylandDisplay,
                                const char* hostWindow);
