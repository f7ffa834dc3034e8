// Drawing only what moved: the union of boxes as disjoint rectangles, the
// remembered frames a back buffer may hold, and the plate drawn unblended.
#include <memory>
#include <random>
#include <vector>

#include "render/frame_damage.h"
#include "tests/support/saver_fixture.h"

namespace {

// Every pixel of a 40 x 30 grid counted once per rectangle covering it.
std::vector<int> Coverage(const DamageRect* rects, int count)
{
    // Rectangles are half-open, [X0, X1) by [Y0, Y1), indexed y * 40 + x; an empty or inverted one
    // runs no loop and adds nothing, and every rectangle must lie inside 0..40 by 0..30 or the
    // index leaves the grid.
    std::vector<int> grid(40 * 30, 0);
    for (int i = 0; i < count; ++i) {
        for (int y = rects[i].Y0; y < rects[i].Y1; ++y) {
            for (int x = rects[i].X0; x < rects[i].X1; ++x) {
                ++grid[static_cast<size_t>(y * 40 + x)];
            }
        }
    }
    return grid;
}

// Output is compared with input pixel by pixel: each pixel some input covers must be covered
// exactly once, and no other.
TEST(DisjointUnion, CoversEachPixelOfTheUnionOnce)
{
    const struct {
        const char* name;
        std::vector<DamageRect> rects;
        int expectedRects;
    } cases[] = {
        { "nothing", {}, 0 },
        { "empty ones left out", { { 5, 5, 5, 9 }, { 3, 3, 2, 8 } }, 0 },
        { "one", { { 1, 2, 11, 12 } }, 1 },
        { "one inside another", { { 0, 0, 20, 20 }, { 5, 5, 10, 10 } }, 1 },
        { "side by side, merged into bands", { { 0, 0, 10, 10 }, { 10, 0, 20, 10 } }, 1 },
        { "apart", { { 0, 0, 5, 5 }, { 30, 20, 40, 30 } }, 2 },
        { "a cross", { { 10, 0, 20, 30 }, { 0, 10, 40, 20 } }, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RectUnion u = DisjointUnion(c.rects.data(), static_cast<int>(c.rects.size()));
        EXPECT_EQ(u.Count, c.expectedRects);
        const std::vector<int> in = Coverage(c.rects.data(), static_cast<int>(c.rects.size()));
        const std::vector<int> out = Coverage(u.Rects, u.Count);
        for (size_t p = 0; p < in.size(); ++p) {
            ASSERT_EQ(out[p], in[p] > 0 ? 1 : 0) << "pixel " << p;
        }
    }

    // Many overlapping boxes, as several views' galaxies give.
    std::mt19937 random(38);
    // Seed 38 makes the 200 rounds repeat exactly; each has 1 to 12 boxes.
    for (int round = 0; round < 200; ++round) {
        std::vector<DamageRect> rects;
        const int n = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < n; ++i) {
            const int x = static_cast<int>(random() % 40), y = static_cast<int>(random() % 30);
            // X1 is x plus 0..(40 - x), so it never passes 40 and may equal x, giving empty boxes
            // too; Y1 is bounded the same way by 30.
            rects.push_back({ x, y, x + static_cast<int>(random() % (41 - x)), y + static_cast<int>(random() % (31 - y)) });
        }
        const RectUnion u = DisjointUnion(rects.data(), n);
        const std::vector<int> in = Coverage(rects.data(), n);
        const std::vector<int> out = Coverage(u.Rects, u.Count);
        for (size_t p = 0; p < in.size(); ++p) {
            ASSERT_EQ(out[p], in[p] > 0 ? 1 : 0) << "round " << round << " pixel " << p;
        }
    }
}

TEST(DamageHistory, GivesBackOnlyAFrameOnTheSamePlate)
{
    DamageHistory history;
    FrameBoxes frame;
    frame.Key.Area = { 0, 0, 100, 50 };
    frame.Key.Background = true;
    frame.Key.Texture = 7;
    EXPECT_EQ(history.Back(1, frame.Key), nullptr) << "nothing presented yet";
    // Depth + 1 frames are presented, frame k carrying a box at X0 = k, so the first is pushed out
    // of memory.
    for (int k = 1; k <= DamageHistory::Depth + 1; ++k) {
        frame.Boxes.Count = 1;
        frame.Boxes.Boxes[0] = { k, 0, k + 1, 1 };
        history.Presented(frame);
    }
    // The last presented is age 1; the oldest remembered is Depth back.
    for (int age = 1; age <= DamageHistory::Depth; ++age) {
        const FrameBoxes* back = history.Back(age, frame.Key);
        ASSERT_NE(back, nullptr) << age;
        // Age 1 is the frame k = Depth + 1, and Depth + 2 - 1 gives that; age Depth is k = 2, the
        // oldest kept.
        EXPECT_EQ(back->Boxes.Boxes[0].X0, DamageHistory::Depth + 2 - age);
    }
    EXPECT_EQ(history.Back(0, frame.Key), nullptr) << "an unknown age";
    EXPECT_EQ(history.Back(DamageHistory::Depth + 1, frame.Key), nullptr) << "older than remembered";

    // A key differing in its Index alone, or in its Area height alone, is enough for no frame to
    // be given back.
    PlateKey other = frame.Key;
    other.Index = 1;
    EXPECT_EQ(history.Back(1, other), nullptr) << "another picture";
    other = frame.Key;
    other.Area.Height = 51;
    EXPECT_EQ(history.Back(1, other), nullptr) << "another size";
    history.Forget();
    EXPECT_EQ(history.Back(1, frame.Key), nullptr) << "forgotten";
}

class PlateDrawing : public SaverTest {
protected:
    // Only the surface size differs from SaverTest; the views below are set inside this 120 x 160
    // surface.
    int SurfaceWidth() const override { return 120; }
    int SurfaceHeight() const override { return 160; }
};

// The plate as it was drawn before: modulated by white and added onto the
// clear with the scene's blending.
void DrawBlendedPlate(const BackgroundTextures& backgrounds, int index, double aspect)
{
    // Modulating by the white colour leaves each texel as it is; blending stays under whatever
    // blend function the scene set.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // The quad stands at z = -100, 57 units times TallViewScale high on each side of centre and
    // aspect times that wide, with the texture cropped by CropToFill to the view's shape.
    const PlateCrop crop = CropToFill(aspect, static_cast<double>(BackgroundPictureWidth) / BackgroundPictureHeight);
    const float w = static_cast<float>(aspect * 57 * TallViewScale(aspect));
    const float h = static_cast<float>(57 * TallViewScale(aspect));
    glBindTexture(GL_TEXTURE_2D, backgrounds.Textures[index].glName);
    glBegin(GL_POLYGON);
    glColor4f(1, 1, 1, 1);
    glTexCoord2f(crop.U0, crop.V0);
    glVertex3f(-w, -h, -100);
    glTexCoord2f(crop.U0, crop.V1);
    glVertex3f(-w, h, -100);
    glTexCoord2f(crop.U1, crop.V1);
    glVertex3f(w, h, -100);
    glTexCoord2f(crop.U1, crop.V0);
    glVertex3f(w, -h, -100);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

TEST_F(PlateDrawing, ReplacingGivesThePixelsOfBlendingForEveryPicture)
{
    InitScene(SurfaceWidth(), SurfaceHeight());
    const struct {
        const char* name;
        int width, height;
    } views[] = { { "tall", 120, 160 }, { "wide", 120, 50 }, { "4:3", 120, 90 } };
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        // The aspect SetViewArea returns feeds both drawers, so they cover the same part of the
        // frame.
        const double aspect = SetViewArea(0, 0, view.width, view.height);
        for (int index = 0; index < BackgroundCount; ++index) {
            SCOPED_TRACE(index);
            // Each drawing starts from a cleared frame, so only the two plates' pixels are
            // compared.
            glClear(GL_COLOR_BUFFER_BIT);
            DrawBlendedPlate(Resources().Backgrounds, index, aspect);
            const std::vector<unsigned char> blended = ReadFrame();
            glClear(GL_COLOR_BUFFER_BIT);
            DrawBackgroundPlate(Resources().Backgrounds, index, aspect);
            ASSERT_EQ(ReadFrame(), blended);
        }
    }
    // A picture that failed to load (name 0) is white either way.
    BackgroundTextures missing;
    glClear(GL_COLOR_BUFFER_BIT);
    DrawBlendedPlate(missing, 0, 0.75);
    const std::vector<unsigned char> blended = ReadFrame();
    glClear(GL_COLOR_BUFFER_BIT);
    DrawBackgroundPlate(missing, 0, 0.75);
    EXPECT_EQ(ReadFrame(), blended);
}

}  // namespace

namespace {

class UnseenFrames : public GlTest {
protected:
    int SurfaceWidth() const override { return 96; }
    int SurfaceHeight() const override { return 72; }

    std::unique_ptr<Saver> Started(const SaverSettings& settings)
    {
        // Time counted in frames: the skipped frames take none of the clock's time.
        auto saver = std::make_unique<Saver>(settings, 4242u, PictureLoading::AllAtStart, FrameCountedChangeClock());
        saver->InitScene(Surface(), 96, 72, true);
        // A cycle of 12 ends after its 13th frame, so the 30 frames below end two cycles, at
        // frames 13 and 26.
        saver->FirstSky().Galaxies.FramesPerCycle = 12;  // ends inside the run
        return saver;
    }

    std::vector<unsigned char> Pixels() const
    {
        std::vector<unsigned char> pixels(96 * 72 * 4);
        // A pack alignment of 1 keeps the rows tightly packed, so the vector holds exactly 96 * 72
        // * 4 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 96, 72, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

TEST_F(UnseenFrames, LeaveTheSkyWhereDrawnFramesWouldHaveLeftIt)
{
    // Both text settings are run because the text's spin, phase and colour move only while the
    // text is on.
    for (const uint8_t textOn : { 0, 1 }) {
        SCOPED_TRACE(textOn ? "text on" : "text off");
        SaverSettings settings = DefaultSettings();
        settings.Number = 1000;
        settings.TextOn = textOn;
        settings.RotateSpeed = 4;
        auto drawn = Started(settings);
        auto skipped = Started(settings);
        // Each saver advances exactly one frame per pass, one drawing it and the other only
        // stepping its state.
        for (int frame = 0; frame < 30; ++frame) {
            drawn->RenderFrame(Surface());
            skipped->SkipFrame();
        }
        const Sky& a = drawn->FirstSky();
        const Sky& b = skipped->FirstSky();
        EXPECT_EQ(a.Galaxies.FrameCounter, b.Galaxies.FrameCounter);
        EXPECT_EQ(a.BackgroundIndex, b.BackgroundIndex);
        EXPECT_EQ(a.BackgroundIndex, 2) << "two cycles of 13 frames ended";
        for (int g = 0; g < PlacedGalaxies; ++g) {
            EXPECT_EQ(a.FlightPhase[g], b.FlightPhase[g]);
            EXPECT_EQ(a.GalaxySpin[g], b.GalaxySpin[g]);
        }
        EXPECT_EQ(a.TextPhase, b.TextPhase);
        EXPECT_EQ(a.TextSpin, b.TextSpin);
        EXPECT_EQ(a.TextColour.ColourPhase, b.TextColour.ColourPhase);

        // Drawing resumes where it would have been: the same next frame.
        drawn->RenderFrame(Surface());
        const std::vector<unsigned char> seen = Pixels();
        skipped->RenderFrame(Surface());
        EXPECT_EQ(Pixels(), seen);
        // Both scenes are shut down before the next pass creates two new savers on the same
        // surface.
        drawn->ShutdownScene();
        skipped->ShutdownScene();
    }
}

}  // namespace
