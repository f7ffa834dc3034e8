#pragma once
// Where each monitor lies inside the window the scene is drawn in.
#include <span>
#include <vector>

// A rectangle in screen pixels, counted from the top left as X11 and Win32
// count them (a monitor left of or above the primary has negative X or Y).
struct ScreenRect {
    int X;
    int Y;
    int Width;
    int Height;
};

// A part of the window in GL's window pixels, counted from its lower left.
struct MonitorArea {
    int X;
    int Y;
    int Width;
    int Height;
};

// The most monitors that get a scene of their own; any further ones stay black.
inline constexpr int MaxMonitorScenes = 16;

// The monitors' parts of the window, in the monitors' order: each monitor
// clipped to the window; those that miss it, repeats of one already listed
// (mirrored outputs) and any that holds another whole (the sum of several)
// are left out; at most MaxMonitorScenes.
std::vector<MonitorArea> MonitorAreasInWindow(std::span<const ScreenRect> monitors, const ScreenRect& window);
