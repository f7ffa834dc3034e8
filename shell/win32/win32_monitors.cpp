/*
 * Lists the desktop's monitors as virtual-screen rectangles, primary first, and gives a window's
 * client area in the same coordinates. DisplayMonitors hands its vector to AddMonitor through the
 * enumeration's LPARAM, and AddMonitor adds each monitor in turn.
 */
#include "shell/win32/win32_monitors.h"

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list)
{
    auto* monitors = reinterpret_cast<std::vector<ScreenRect>*>(list);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    // A monitor whose information cannot be read is left out; returning TRUE still lets the
    // enumeration go on.
    if (!GetMonitorInfoA(monitor, &info)) {
        return TRUE;
    }
    const RECT& r = info.rcMonitor;
    const ScreenRect rect{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                          static_cast<int>(r.bottom - r.top)};
    if (info.dwFlags & MONITORINFOF_PRIMARY) {
        monitors->insert(monitors->begin(), rect);
    } else {
        monitors->push_back(rect);
    }
    return TRUE;
}

}  // namespace

std::vector<ScreenRect> DisplayMonitors()
{
    std::vector<ScreenRect> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

ScreenRect ClientOnScreen(HWND window)
{
    RECT client = {};
    // A client rectangle's origin is 0,0, so right and bottom are the width and height, while
    // ClientToScreen supplies the top-left corner.
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return {static_cast<int>(origin.x), static_cast<int>(origin.y), static_cast<int>(client.right),
            static_cast<int>(client.bottom)};
}
