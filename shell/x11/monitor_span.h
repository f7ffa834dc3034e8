#pragma once
// The monitors a full-screen window spans: which of them bound the span on
// each side, as a window manager is told them, and the span itself.
#include <optional>
#include <span>

#include "render/monitor_layout.h"

// Indices into the monitor list of the monitors whose edges are the span's:
// the one reaching highest, lowest, furthest left and furthest right (the
// first listed wins a tie). None for an empty list or one with no area.
struct EdgeMonitors {
    long Top;
    long Bottom;
    long Left;
    long Right;
};
std::optional<EdgeMonitors> MonitorsAtEdges(std::span<const ScreenRect> monitors);

// The smallest rectangle holding every monitor with an area; all zero when
// there is none.
ScreenRect MonitorSpan(std::span<const ScreenRect> monitors);

// Whether the window's rectangle holds all of the span.
bool CoversSpan(const ScreenRect& window, const ScreenRect& span);
