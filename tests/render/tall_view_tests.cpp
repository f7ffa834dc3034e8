// Views narrower than 4:3 (portrait monitors): the sides of the scene stay
// where 4:3 has them, and the plate still fills the view.
#include <cmath>

#include "render/view.h"
#include "tests/support/saver_fixture.h"

namespace {

class TallView : public SaverTest {
protected:
    static void Projection(float p[16])
    {
        glMatrixMode(GL_PROJECTION);
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        glMatrixMode(GL_MODELVIEW);
    }
};

// The projection's horizontal and vertical scale (cot of the half field):
// every view at 4:3 or narrower has 4:3's horizontal scale; the wider ones
// keep the 60 degree field top to bottom they always had.
TEST_F(TallView, NarrowViewsKeepTheHorizontalScaleOf43)
{
    const struct {
        int width, height;
        double across, upright;
    } cases[] = {
        { 800, 600, 1.2990381, 1.7320508 },    // 4:3
        { 1280, 720, 0.9742786, 1.7320508 },   // 16:9
        { 2560, 1080, 0.7307089, 1.7320508 },  // 21:9
        { 1000, 1000, 1.2990381, 1.2990381 },  // square
        { 720, 1080, 1.2990381, 0.8660254 },   // a portrait head
        { 540, 960, 1.2990381, 0.7307089 },    // 9:16
        { 1080, 1920, 1.2990381, 0.7307089 },
        { 10, 10000, 1.2990381, 0.0012990 },   // a sliver
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SetViewArea(0, 0, c.width, c.height);
        float p[16];
        Projection(p);
        EXPECT_NEAR(p[0], c.across, 2e-6);
        EXPECT_NEAR(p[5], c.upright, 2e-6);
        EXPECT_NEAR(p[10], -(100 + 0.1) / (100 - 0.1), 1e-5) << "near and far planes unchanged";
    }
}

// Every point of the flight paths (and any point at all) lands at the same
// place across a portrait view as across a 4:3 one, and no further from
// the middle upright: what 4:3 shows whole, the portrait view shows whole.
TEST_F(TallView, FlightPathsLandWhere43HasThem)
{
    const auto ndc = [](int width, int height, const double point[3], double out[2]) {
        SetViewArea(0, 0, width, height);
        float p[16];
        Projection(p);
        const double x = p[0] * point[0] + p[8] * point[2];
        const double y = p[5] * point[1] + p[9] * point[2];
        const double w = p[11] * point[2];
        out[0] = x / w;
        out[1] = y / w;
    };
    const float timeScale = FrameTimeScale(settings);
    for (int galaxy = 0; galaxy < 3; ++galaxy) {
        for (int phase = 0; phase < 65536; phase += 97) {
            double point[3];
            FlightOffset(galaxy, phase, timeScale, point);
            point[2] -= 20;
            double wide[2];
            double tall[2];
            ndc(800, 600, point, wide);
            ndc(540, 960, point, tall);
            ASSERT_NEAR(tall[0], wide[0], 1e-5) << "galaxy " << galaxy << " phase " << phase;
            ASSERT_LE(std::fabs(tall[1]), std::fabs(wide[1]) + 1e-9) << "galaxy " << galaxy << " phase " << phase;
        }
    }
}

// The plate covers the view as at 4:3, whatever the view's shape: drawn
// with a white texture, it fills 57 of the 57.7 units the view spans at
// its depth (1.3% of the view left black), across and upright alike, give
// or take a pixel at each edge.
TEST_F(TallView, PlateFillsEveryShape)
{
    InitScene(SurfaceWidth(), SurfaceHeight());
    GLuint white = 0;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const unsigned char texel[4] = { 255, 255, 255, 255 };
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    BackgroundTextures backgrounds;
    for (TextureInfo& texture : backgrounds.Textures) {
        texture.glName = white;
    }
    const struct { int width, height; } cases[] = { { 128, 96 }, { 256, 108 }, { 96, 96 }, { 54, 96 }, { 108, 192 }, { 24, 240 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const double aspect = SetViewArea(0, 0, c.width, c.height);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawBackgroundPlate(backgrounds, 0, aspect);
        const std::vector<unsigned char> pixels = ReadFrame();
        const auto lit = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * SurfaceWidth() + x) * 4] > 128; };
        int across = 0;
        for (int x = 0; x < c.width; ++x) {
            across += lit(x, c.height / 2);
        }
        int upright = 0;
        for (int y = 0; y < c.height; ++y) {
            upright += lit(c.width / 2, y);
        }
        EXPECT_GE(across, c.width - (c.width * 13 / 1000 + 2));
        EXPECT_GE(upright, c.height - (c.height * 13 / 1000 + 2));
    }
    glDeleteTextures(1, &white);
}

}  // namespace
