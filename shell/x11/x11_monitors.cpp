/*
 * Lists the monitor rectangles of an X screen. The list starts from RandR 1.5's monitors with the
 * primary first, is replaced by Xinerama's screens when those are more, and falls back to the
 * whole screen as one monitor when neither gives any. WindowOnRoot places the caller's size at the
 * window's origin in root coordinates.
 */
#include "shell/x11/x11_monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <utility>

namespace {

std::vector<ScreenRect> RandrMonitors(Display* display, int screen)
{
    std::vector<ScreenRect> monitors;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // RandR before 1.5 has no monitor list, so an older server gives an empty result and the
    // Xinerama or whole-screen fallback takes over.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        major < 1 || (major == 1 && minor < 5)) {
        return monitors;
    }
    int count = 0;
    // True asks only for active monitors.
    XRRMonitorInfo* info = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    if (info == nullptr) {
        return monitors;
    }
    for (int i = 0; i < count; ++i) {
        const ScreenRect rect{info[i].x, info[i].y, info[i].width, info[i].height};
        if (info[i].primary) {
            // The primary monitor goes to the front; the others keep the server's order.
            monitors.insert(monitors.begin(), rect);
        } else {
            monitors.push_back(rect);
        }
    }
    XRRFreeMonitors(info);
    return monitors;
}

}  // namespace

std::vector<ScreenRect> XineramaScreens(Display* display)
{
    std::vector<ScreenRect> monitors;
    int eventBase = 0;
    int errorBase = 0;
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display)) {
        return monitors;
    }
    int count = 0;
    XineramaScreenInfo* info = XineramaQueryScreens(display, &count);
    if (info == nullptr) {
        return monitors;
    }
    for (int i = 0; i < count; ++i) {
        monitors.push_back({info[i].x_org, info[i].y_org, info[i].width, info[i].height});
    }
    XFree(info);
    return monitors;
}

std::vector<ScreenRect> ScreenMonitors(Display* display, int screen)
{
    std::vector<ScreenRect> monitors = RandrMonitors(display, screen);
    // A server that joins several screens with Xinerama shows RandR only
    // the first: Xinerama then knows more monitors.
    if (std::vector<ScreenRect> screens = XineramaScreens(display); screens.size() > monitors.size()) {
        monitors = std::move(screens);
    }
    if (monitors.empty()) {
        monitors.push_back({0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    }
    return monitors;
}

ScreenRect WindowOnRoot(Display* display, Window window, int width, int height)
{
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = None;
    // When the attributes cannot be read, the origin stays at 0,0.
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    }
    // Width and height are the caller's, not the server's.
    return {x, y, width, height};
}
