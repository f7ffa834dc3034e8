// The star sprite: its fan, and the once-per-galaxy texture switch, which
// must give the very pixels of a switch around every single star.
#include <cstdint>
#include <vector>

#include "render/star_sprite.h"
#include "tests/support/saver_fixture.h"

namespace {

class StarSprite : public SaverTest {
protected:
    int SurfaceWidth() const override { return 200; }
    int SurfaceHeight() const override { return 200; }
};

// One vertex of GL's feedback in GL_3D_COLOR_TEXTURE: window x, y, z, the
// colour and the texture coordinate.
struct FeedbackVertex {
    float X, Y, Z, R, G, B, A, S, T, U, V;
};

// The fan as GL received it: four triangles meeting at the centre, each the
// centre in full colour and two rim vertices in (Red, 0, 0, 0), the rim at
// h = Size x 0.2 times the corner offsets, the first rim vertex repeated last.
TEST_F(StarSprite, FanHasTheCentreAndFiveRimVertices)
{
    const struct { double size; float h; } cases[] = { { 1, 0.2f }, { 1.5, static_cast<float>(1.5 * 0.2f) }, { 2, 0.4f } };
    // Identity transforms: a window of 200 pixels maps -1..1 onto 0..200.
    glViewport(0, 0, 200, 200);
    glShadeModel(GL_SMOOTH);
    const GLuint starTexture = SolidTexture(255, 255, 255, 255);
    const float right[3] = { 1, 0, 0 }, up[3] = { 0, 1, 0 };
    SpriteCorners corners{};
    for (int i = 0; i < 3; ++i) {
        corners.CornerUpperLeft[i] = up[i] - right[i];
        corners.CornerLowerLeft[i] = -(right[i] + up[i]);
        corners.CornerLowerRight[i] = right[i] - up[i];
        corners.CornerUpperRight[i] = right[i] + up[i];
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        const StarRecord star{ 0.1, 0.2, 0.3, 0.9, 0.6, 0.3, c.size };
        float buffer[4 * (2 + 3 * 11)];
        glFeedbackBuffer(sizeof buffer / sizeof buffer[0], GL_3D_COLOR_TEXTURE, buffer);
        glRenderMode(GL_FEEDBACK);
        BeginStarSprites(starTexture);
        DrawStarSprite(star, corners);
        EndStarSprites();
        ASSERT_EQ(glRenderMode(GL_RENDER), static_cast<GLint>(sizeof buffer / sizeof buffer[0]));

        const float rim[5][4] = {
            // x, y of the corner; s, t
            { -1, 1, 0, 1 }, { -1, -1, 0, 0 }, { 1, -1, 1, 0 }, { 1, 1, 1, 1 }, { -1, 1, 0, 1 },
        };
        for (int t = 0; t < 4; ++t) {
            SCOPED_TRACE(testing::Message() << "triangle " << t);
            const float* record = buffer + t * 35;
            ASSERT_EQ(record[0], static_cast<float>(GL_POLYGON_TOKEN));
            ASSERT_EQ(record[1], 3.0f);
            FeedbackVertex received[3];
            std::memcpy(received, record + 2, sizeof received);
            // A fan's triangle is (centre, rim t, rim t + 1), up to where GL
            // starts it: turn it round to begin at the centre.
            int first = 0;
            while (first < 3 && received[first].A != 1.0f) {
                ++first;
            }
            ASSERT_LT(first, 3);
            const FeedbackVertex v[3] = { received[first], received[(first + 1) % 3], received[(first + 2) % 3] };
            EXPECT_NEAR(v[0].X, (0.1 + 1) * 100, 1e-3);
            EXPECT_NEAR(v[0].Y, (0.2 + 1) * 100, 1e-3);
            EXPECT_NEAR(v[0].R, 0.9, 1e-6);
            EXPECT_NEAR(v[0].G, 0.6, 1e-6);
            EXPECT_NEAR(v[0].B, 0.3, 1e-6);
            EXPECT_EQ(v[0].A, 1.0f);
            EXPECT_EQ(v[0].S, 0.5f);
            EXPECT_EQ(v[0].T, 0.5f);
            for (int k = 1; k <= 2; ++k) {
                const float* corner = rim[t + k - 1];
                EXPECT_NEAR(v[k].X, (0.1 + c.h * corner[0] + 1) * 100, 1e-3);
                EXPECT_NEAR(v[k].Y, (0.2 + c.h * corner[1] + 1) * 100, 1e-3);
                EXPECT_NEAR(v[k].R, 0.9, 1e-6);
                EXPECT_EQ(v[k].G, 0.0f);
                EXPECT_EQ(v[k].B, 0.0f);
                EXPECT_EQ(v[k].A, 0.0f);
                EXPECT_EQ(v[k].S, corner[2]);
                EXPECT_EQ(v[k].T, corner[3]);
            }
        }
    }
}

// FNV-1a over the frame's bytes.
uint64_t FrameDigest(const std::vector<unsigned char>& pixels)
{
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char byte : pixels) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

class StarSpriteFrames : public SaverTest {
protected:
    int SurfaceWidth() const override { return 240; }
    int SurfaceHeight() const override { return 180; }
};

// The texture is switched once per galaxy, not around every star; the frames
// must still be the very pixels recorded from a known-good build, where they
// matched frames drawn with the switch around every star (RGBA, bottom row
// first, 240 x 180, these settings and seed).
TEST_F(StarSpriteFrames, SwitchingTheTexturePerGalaxyGivesTheRecordedPixels)
{
    const uint64_t recorded[4] = { 0xb2a27c3d5f37adceull, 0xc3d20130064beca6ull, 0x7271f8392c7f8c7bull, 0xa6631909b6e4b083ull };
    settings.Number = 5000;
    settings.RotateSpeed = 7;
    settings.TravelSpeed = 40;
    InitScene(240, 180);
    HoldCycle();

    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        RenderFrame();
        const auto pixels = ReadFrame();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(240 * 180 * 4));
        EXPECT_EQ(FrameDigest(pixels), recorded[frame]);
        size_t lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            lit += pixels[i] > 0;
        }
        EXPECT_GT(lit, pixels.size() / 8) << "the frame should show the plate and the stars";
    }
}

}  // namespace
