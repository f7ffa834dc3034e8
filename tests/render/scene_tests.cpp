// Scene set-up and shut-down: the view, the GL state, the seed, the pictures
// in their slots, the galaxy set and the start phases.
#include <cmath>

#include "tests/support/saver_fixture.h"
#include "tests/support/gl_resting_state.h"

namespace {

class SceneSetUp : public SaverTest {
protected:
    int SurfaceWidth() const override { return 64; }
    int SurfaceHeight() const override { return 48; }
};

// Slots 0 to 8 hold ids 120 to 128 in order, slot 9 holds 130 and slot 10 holds 129; an index
// below 0 or at BackgroundCount yields 0.
TEST(BackgroundSlots, ShowPictures120To128Then130Then129)
{
    const int expected[BackgroundCount] = { 120, 121, 122, 123, 124, 125, 126, 127, 128, 130, 129 };
    for (int slot = 0; slot < BackgroundCount; ++slot) {
        EXPECT_EQ(BackgroundResourceId(slot), expected[slot]) << "slot " << slot;
    }
    EXPECT_EQ(BackgroundResourceId(-1), 0);
    EXPECT_EQ(BackgroundResourceId(BackgroundCount), 0);
}

TEST_F(SceneSetUp, SetsViewProjectionAndRestingState)
{
    InitScene(1024, 768);

    EXPECT_EQ(FirstView().AspectRatio, 1024.0 / 768.0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 768);

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glMatrixMode(GL_PROJECTION);
    float p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glMatrixMode(GL_MODELVIEW);
    // The projection matches a 60-degree vertical field with near 0.1 and far 100: f = 1/tan(30°)
    // ≈ 1.7321, so p[0] = f / (1024/768) ≈ 1.2990, p[10] = -100.1/99.9 ≈ -1.0020 and p[14] =
    // -20/99.9 ≈ -0.2002.
    const double f = 1 / std::tan(30 * 3.141592653589793 / 180);
    EXPECT_NEAR(p[0], f * 768 / 1024, 1e-5);
    EXPECT_NEAR(p[5], f, 1e-5);
    EXPECT_NEAR(p[10], -(100 + 0.1) / (100 - 0.1), 1e-5);
    EXPECT_NEAR(p[14], -2 * 100 * 0.1 / (100 - 0.1), 1e-5);

    ExpectRestingState();
    GLint shade = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_SMOOTH);
    float clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // Of the clear colour only the alpha is checked, which InitScene leaves at 0.5.
    EXPECT_EQ(clear[3], 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An empty or inverted client area must not give a projection of infinities.
TEST_F(SceneSetUp, DegenerateClientAreaKeepsTheProjectionFinite)
{
    // A zero width, a zero height, both zero and both negative; each must still give a positive,
    // finite aspect ratio.
    const struct { int width, height; } cases[] = { { 300, 0 }, { 0, 200 }, { 0, 0 }, { -5, -7 } };
    for (const auto& size : cases) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        // Each case starts from a fresh saver, and the galaxies its frame built are freed before
        // the next case begins.
        FreshSaver();
        InitScene(size.width, size.height);
        EXPECT_TRUE(std::isfinite(FirstView().AspectRatio));
        EXPECT_GT(FirstView().AspectRatio, 0);
        glMatrixMode(GL_PROJECTION);
        float p[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        glMatrixMode(GL_MODELVIEW);
        for (float value : p) {
            EXPECT_TRUE(std::isfinite(value));
        }
        // A whole frame is drawn through the degenerate view, so the finite projection is also
        // used and not only read back.
        RenderFrame();
        FreeGalaxies(CurrentSky().Galaxies);
    }
}

// Reads back a texture's level 0 as RGBA.
std::vector<unsigned char> TextureImage(const TextureInfo& info)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(info.width) * info.height * 4);
    glBindTexture(GL_TEXTURE_2D, info.glName);
    // Rows are read tightly packed, width * 4 bytes each, to match the size the buffer was given.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST_F(SceneSetUp, LoadsEveryPictureIntoItsSlot)
{
    InitScene(64, 48);
    EXPECT_EQ(Resources().Loader.mipmapping, 1);

    EXPECT_NE(Resources().StarTexture.glName, 0u);
    EXPECT_EQ(Resources().StarTexture.kind, KeyablePicture);
    EXPECT_EQ(Resources().StarTexture.width, 32);

    for (int slot = 0; slot < BackgroundCount; ++slot) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        const TextureInfo& loaded = Resources().Backgrounds.Textures[slot];
        ASSERT_NE(loaded.glName, 0u);
        EXPECT_EQ(loaded.kind, PlainPicture);
        TextureInfo reference{};
        // A second, separate load of the id that the slot maps to gives the reference; equal
        // pixels tie the slot's texture to that id.
        ASSERT_EQ(Resources().Loader.LoadTextureResource(BackgroundResourceId(slot), "IMAGES", reference, PlainPicture), 1);
        EXPECT_TRUE(TextureImage(loaded) == TextureImage(reference));
        glDeleteTextures(1, &reference.glName);
    }
}

// The seed comes first, the galaxies draw next, and the three start phases
// take the draws after the last star.
TEST_F(SceneSetUp, StartPhasesDrawAfterTheGalaxies)
{
    seed = 777;
    InitScene(64, 48);
    const int phases[3] = { CurrentSky().FlightPhase[0], CurrentSky().FlightPhase[1], CurrentSky().FlightPhase[2] };
    const int counts[3] = { CurrentSky().Galaxies.Galaxies[0].StarCount, CurrentSky().Galaxies.Galaxies[1].StarCount, CurrentSky().Galaxies.Galaxies[2].StarCount };

    // Replays the scene's draws: the same seed, then the galaxy allocation, which must give the
    // same star counts, then three draws for the phases, each base + draw % 1000; a draw of 12345
    // for galaxy 1 would give 3000 + 345 = 3345.
    RandomSource random(777);
    GalaxySet galaxies;
    AllocateGalaxies(galaxies, settings, random);
    const int base[3] = { 1000, 3000, 7000 };
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(galaxies.Galaxies[g].StarCount, counts[g]);
    }
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(phases[g], base[g] + NextRandom(random) % 1000) << "galaxy " << g;
    }
    EXPECT_EQ(CurrentSky().Galaxies.FrameCounter, 0);
    // The frame counter starts at zero, and a cycle lasts CycleLength * 20 frames.
    EXPECT_EQ(CurrentSky().Galaxies.FramesPerCycle, settings.CycleLength * 20);
}

TEST_F(SceneSetUp, ShutdownFreesTheGalaxiesAndTheFontLists)
{
    BuildFont();
    const GLuint base = Resources().Font.FontListBase;
    ASSERT_NE(base, 0u);
    // The list of glyph 'A' exists before shut-down and must be gone after it, with the list base
    // reset to 0.
    ASSERT_EQ(glIsList(base + 'A'), GL_TRUE);
    InitScene(64, 48);
    ASSERT_NE(CurrentSky().Galaxies.Galaxies, nullptr);

    Scene().ShutdownScene();
    EXPECT_EQ(CurrentSky().Galaxies.Galaxies, nullptr);
    EXPECT_EQ(glIsList(base + 'A'), GL_FALSE);
    EXPECT_EQ(Resources().Font.FontListBase, 0u);
    // A second shut-down has nothing left to free.
    Scene().ShutdownScene();
}

}  // namespace
