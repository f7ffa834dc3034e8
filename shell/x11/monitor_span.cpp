/*
 * Finds the monitors that bound a full-screen window's span and the span itself, ignoring monitors
 * with no width or height. Edges are computed in 64 bits so that a large origin plus size cannot
 * wrap, and the span's size is clamped back into an int.
 */
#include "shell/x11/monitor_span.h"

#include <cstdint>

namespace {

bool HasArea(const ScreenRect& rect)
{
    return rect.Width > 0 && rect.Height > 0;
}

// Edges in 64 bits: a monitor's origin plus its size can pass an int's range
// in a hostile or broken server's answer.
int64_t RightEdge(const ScreenRect& rect)
{
    return static_cast<int64_t>(rect.X) + rect.Width;
}

int64_t BottomEdge(const ScreenRect& rect)
{
    return static_cast<int64_t>(rect.Y) + rect.Height;
}

}  // namespace

std::optional<EdgeMonitors> MonitorsAtEdges(std::span<const ScreenRect> monitors)
{
    std::optional<EdgeMonitors> edges;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const ScreenRect& m = monitors[i];
        if (!HasArea(m)) {
            continue;
        }
        const long index = static_cast<long>(i);
        // The first monitor with area starts all four sides. Later ones take a side only when
        // strictly beyond it, so a tie keeps the earlier index.
        if (!edges) {
            edges = EdgeMonitors{index, index, index, index};
            continue;
        }
        if (m.Y < monitors[static_cast<size_t>(edges->Top)].Y) {
            edges->Top = index;
        }
        if (BottomEdge(m) > BottomEdge(monitors[static_cast<size_t>(edges->Bottom)])) {
            edges->Bottom = index;
        }
        if (m.X < monitors[static_cast<size_t>(edges->Left)].X) {
            edges->Left = index;
        }
        if (RightEdge(m) > RightEdge(monitors[static_cast<size_t>(edges->Right)])) {
            edges->Right = index;
        }
    }
    return edges;
}

ScreenRect MonitorSpan(std::span<const ScreenRect> monitors)
{
    const std::optional<EdgeMonitors> edges = MonitorsAtEdges(monitors);
    if (!edges) {
        return {0, 0, 0, 0};
    }
    const int64_t left = monitors[static_cast<size_t>(edges->Left)].X;
    const int64_t top = monitors[static_cast<size_t>(edges->Top)].Y;
    const int64_t right = RightEdge(monitors[static_cast<size_t>(edges->Right)]);
    const int64_t bottom = BottomEdge(monitors[static_cast<size_t>(edges->Bottom)]);
    const auto clamp = [](int64_t v) {
        return static_cast<int>(v > INT32_MAX ? INT32_MAX : v);
    };
    // Example: monitors (0,0,1920,1080) and (1920,-200,1280,1024) give Left 0, Top 1, Right 1 and
    // Bottom 0, so the span is (0,-200,3200,1280).
    return {static_cast<int>(left), static_cast<int>(top), clamp(right - left), clamp(bottom - top)};
}

bool CoversSpan(const ScreenRect& window, const ScreenRect& span)
{
    // The test is inclusive on every side, so a window of exactly the span's place and size covers
    // it.
    return window.X <= span.X && window.Y <= span.Y && RightEdge(window) >= RightEdge(span) &&
           BottomEdge(window) >= BottomEdge(span);
}
