/*
 * Turns monitor rectangles into the parts of a window each one covers, in GL's bottom-up window
 * pixels. MonitorAreasInWindow takes monitors in order, skips empty ones and any that wholly
 * contains another, clips the rest to the window in 64-bit arithmetic, flips Y, drops repeated
 * results and stops at MaxMonitorScenes.
 */
#include "render/monitor_layout.h"

#include <algorithm>
#include <cstdint>

namespace {

// True when inner lies wholly inside outer, with shared edges counting as inside; the far edges
// are summed in 64 bits so X plus Width cannot wrap.
bool Holds(const ScreenRect& outer, const ScreenRect& inner)
{
    return inner.X >= outer.X && inner.Y >= outer.Y &&
           static_cast<int64_t>(inner.X) + inner.Width <= static_cast<int64_t>(outer.X) + outer.Width &&
           static_cast<int64_t>(inner.Y) + inner.Height <= static_cast<int64_t>(outer.Y) + outer.Height;
}

bool Same(const ScreenRect& a, const ScreenRect& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

// A monitor that holds another whole is their sum (the server's monitor for
// an output that user-made monitors divide), not a screen of its own.
bool HoldsAnother(std::span<const ScreenRect> monitors, const ScreenRect& monitor)
{
    return std::any_of(monitors.begin(), monitors.end(), [&](const ScreenRect& other) {
        // An identical rectangle does not count, so mirrored monitors do not remove each other;
        // their repeat is dropped later instead.
        return other.Width > 0 && other.Height > 0 && !Same(other, monitor) && Holds(monitor, other);
    });
}

}  // namespace

std::vector<MonitorArea> MonitorAreasInWindow(std::span<const ScreenRect> monitors, const ScreenRect& window)
{
    std::vector<MonitorArea> areas;
    // An empty or inverted window gives no areas at all.
    if (window.Width <= 0 || window.Height <= 0) {
        return areas;
    }
    // 64-bit sums: the rectangles come from the display server unchecked.
    const int64_t windowRight = static_cast<int64_t>(window.X) + window.Width;
    const int64_t windowBottom = static_cast<int64_t>(window.Y) + window.Height;
    for (const ScreenRect& monitor : monitors) {
        if (monitor.Width <= 0 || monitor.Height <= 0 || HoldsAnother(monitors, monitor)) {
            continue;
        }
        // Example: a window at Y 0 and 1080 high, with a monitor at Y 0 and 540 high, gives bottom
        // 540 and an area Y of 1080 - 540 = 540.
        const int64_t left = std::max<int64_t>(monitor.X, window.X);
        const int64_t top = std::max<int64_t>(monitor.Y, window.Y);
        const int64_t right = std::min<int64_t>(static_cast<int64_t>(monitor.X) + monitor.Width, windowRight);
        const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(monitor.Y) + monitor.Height, windowBottom);
        // A monitor that misses the window or only touches its edge gives no area.
        if (right <= left || bottom <= top) {
            continue;
        }
        // GL counts rows from the window's bottom.
        const MonitorArea area{static_cast<int>(left - window.X), static_cast<int>(windowBottom - bottom),
                               static_cast<int>(right - left), static_cast<int>(bottom - top)};
        const bool repeated = std::any_of(areas.begin(), areas.end(), [&](const MonitorArea& other) {
            return other.X == area.X && other.Y == area.Y && other.Width == area.Width && other.Height == area.Height;
        });
        if (!repeated) {
            areas.push_back(area);
        }
        // This is checked only after an area is added, so repeats do not count towards the limit.
        if (areas.size() == static_cast<size_t>(MaxMonitorScenes)) {
            break;
        }
    }
    return areas;
}
