#include "render/monitor_layout.h"

#include <algorithm>
#include <cstdint>

std::vector<MonitorArea> MonitorAreasInWindow(std::span<const ScreenRect> monitors, const ScreenRect& window)
{
    std::vector<MonitorArea> areas;
    if (window.Width <= 0 || window.Height <= 0) {
        return areas;
    }
    // 64-bit sums: the rectangles come from the display server unchecked.
    const int64_t windowRight = static_cast<int64_t>(window.X) + window.Width;
    const int64_t windowBottom = static_cast<int64_t>(window.Y) + window.Height;
    for (const ScreenRect& monitor : monitors) {
        if (monitor.Width <= 0 || monitor.Height <= 0) {
            continue;
        }
        const int64_t left = std::max<int64_t>(monitor.X, window.X);
        const int64_t top = std::max<int64_t>(monitor.Y, window.Y);
        const int64_t right = std::min<int64_t>(static_cast<int64_t>(monitor.X) + monitor.Width, windowRight);
        const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(monitor.Y) + monitor.Height, windowBottom);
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
        if (areas.size() == static_cast<size_t>(MaxMonitorScenes)) {
            break;
        }
    }
    return areas;
}
