// A surface's buffer: its real pixels at the output's scale, integer or
// fractional, held within what one frame may have.
#include <gtest/gtest.h>

#include "shell/wayland/surface_buffer_size.h"

namespace {

TEST(SurfaceBufferSize, RealPixelsAtEveryScale)
{
    const struct {
        int width, height, scale120, integerScale, largest;
        SurfaceBuffer expected;
    } cases[] = {
        {1024, 768, 0, 1, 8192, {1024, 768, 1}},
        // Integer scales multiply, and are set on the surface.
        {800, 600, 0, 2, 8192, {1600, 1200, 2}},
        {1, 1, 0, 8, 8192, {8, 8, 8}},
        // A fractional scale wins over the integer one: the buffer at the
        // real pixels, rounded, shown through the viewport at scale 1.
        {1280, 720, 150, 2, 8192, {1600, 900, 1}},
        {1366, 768, 180, 2, 8192, {2049, 1152, 1}},
        {1001, 601, 150, 1, 8192, {1251, 751, 1}},
        {1, 1, 150, 1, 8192, {1, 1, 1}},
        // Held within the largest side; at an integer scale a held side
        // stays a whole multiple of the scale.
        {5000, 5000, 0, 2, 8192, {8192, 8192, 2}},
        {5000, 3000, 0, 3, 8192, {8190, 8190, 3}},
        {4000, 100, 240, 1, 4096, {4096, 200, 1}},
    };
    for (const auto& c : cases) {
        const SurfaceBuffer got = SizeSurfaceBuffer(c.width, c.height, c.scale120, c.integerScale, c.largest);
        EXPECT_EQ(got.Width, c.expected.Width) << c.width << "x" << c.height << " at " << c.scale120 << "/120, "
                                               << c.integerScale;
        EXPECT_EQ(got.Height, c.expected.Height) << c.width << "x" << c.height << " at " << c.scale120 << "/120, "
                                                 << c.integerScale;
        EXPECT_EQ(got.Scale, c.expected.Scale) << c.width << "x" << c.height << " at " << c.scale120 << "/120, "
                                               << c.integerScale;
    }
}

}  // namespace
