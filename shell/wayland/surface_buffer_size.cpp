/*
 * Turns a surface size and output scale into buffer pixels, taking the fractional scale when
 * offered, else the integer one.
 */
#include "shell/wayland/surface_buffer_size.h"

#include <algorithm>
#include <cmath>

SurfaceBuffer SizeSurfaceBuffer(int width, int height, int scale120, int integerScale, int largest)
{
    if (scale120 > 0) {
        const auto scaled = [&](int side) {
            const double pixels = std::round(static_cast<double>(side) * scale120 / 120);
            return static_cast<int>(std::clamp(pixels, 1.0, static_cast<double>(largest)));
        };
        return {scaled(width), scaled(height), 1};
    }
    const int scale = std::clamp(integerScale, 1, std::max(1, largest));
    const auto scaled = [&](int side) {
        const long long pixels = std::min<long long>(static_cast<long long>(side) * scale, largest);
        // After capping, each side rounds down to a multiple of scale: side 1001, scale 2, largest
        // 2001 gives 2001, then 2000.
        return static_cast<int>(std::max<long long>(scale, pixels / scale * scale));
    };
    return {scaled(width), scaled(height), scale};
}
