// The frame: the resting GL state it leaves, and the cycle that rebuilds the
// galaxies and moves to the next picture.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "tests/support/saver_fixture.h"
#include "tests/support/gl_resting_state.h"

namespace {

class Frame : public SaverTest {
protected:
    int SurfaceWidth() const override { return 64; }
    int SurfaceHeight() const override { return 48; }
};

TEST_F(Frame, LeavesTheRestingStateWithTextOnAndOff)
{
    BuildFont();
    InitScene(64, 48);
    settings.Number = 200;
    AllocateGalaxies(CurrentSky().Galaxies, settings, CurrentSky().Random);

    const struct {
        const char* name;
        bool background;
        bool textOn;
        const char* text;
    } cases[] = {
        { "plate, no text", true, false, "" },
        { "plate and text", true, true, "Starry Starry Night" },
        { "empty text", true, true, "" },
        { "text, no plate", false, true, "%s \x80\xff" },
        { "stars alone", false, false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.Background = c.background;
        settings.TextOn = c.textOn;
        SetText(c.text);
        for (int frame = 0; frame < 2; ++frame) {
            RenderFrame();
            ExpectRestingState();
        }
    }
}

std::vector<StarRecord> StarsOf(const Sky& sky, int galaxy)
{
    const Galaxy& g = sky.Galaxies.Galaxies[galaxy];
    return std::vector<StarRecord>(g.Stars, g.Stars + g.StarCount);
}

bool SameStars(const std::vector<StarRecord>& a, const std::vector<StarRecord>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const StarRecord& x, const StarRecord& y) {
               return x.X == y.X && x.Y == y.Y && x.Z == y.Z && x.Size == y.Size;
           });
}

// CycleLength 30 is 600 frames a cycle: the rebuild and the next picture come
// after frame 601, and then after every further 601 frames.
TEST_F(Frame, CycleEndsAfterFramesPerCyclePlusOneFrames)
{
    settings.Number = 20;
    settings.CycleLength = 30;
    settings.Background = 0;
    InitScene(64, 48);
    ASSERT_EQ(CurrentSky().Galaxies.FramesPerCycle, 600);

    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        for (int frame = 1; frame <= 600; ++frame) {
            RenderFrame();
        }
        EXPECT_EQ(CurrentSky().Galaxies.FrameCounter, 600);
        EXPECT_EQ(CurrentSky().BackgroundIndex, cycle - 1);
        const auto before = StarsOf(CurrentSky(), 0);

        RenderFrame();
        EXPECT_EQ(CurrentSky().Galaxies.FrameCounter, 0);
        EXPECT_EQ(CurrentSky().BackgroundIndex, cycle);
        EXPECT_FALSE(SameStars(before, StarsOf(CurrentSky(), 0))) << "the galaxies were not rebuilt";
    }
}

// However short the stored cycle, a cycle lasts at least one second (20
// frames, ended after the 21st): a cycle of no length changed the whole
// picture and every galaxy on every frame, a flashing pattern that can
// trigger seizures. From one second up the cycle is as stored.
TEST_F(Frame, CycleLastsAtLeastOneSecond)
{
    const struct {
        int cycleLength;
        int framesPerChange;
    } cases[] = { { -5, 21 }, { 0, 21 }, { 1, 21 }, { 2, 41 }, { 30, 601 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "CycleLength " << c.cycleLength);
        FreshSaver();
        settings.Number = 20;
        settings.CycleLength = c.cycleLength;
        settings.Background = 1;
        InitScene(64, 48);
        std::vector<int> changes;
        for (int frame = 1; frame <= 2 * c.framesPerChange; ++frame) {
            const int index = CurrentSky().BackgroundIndex;
            const auto before = StarsOf(CurrentSky(), 0);
            RenderFrame();
            if (CurrentSky().BackgroundIndex != index) {
                changes.push_back(frame);
                EXPECT_FALSE(SameStars(before, StarsOf(CurrentSky(), 0)))
                    << "the galaxies were not rebuilt at frame " << frame;
            }
        }
        EXPECT_EQ(changes, (std::vector<int>{ c.framesPerChange, 2 * c.framesPerChange }));
    }
}

// Frames come as fast as the program draws them (--delay 0, a fast
// compositor): a second on the clock still passes from the frame that first
// draws a sky's pictures (its first, or the one after a change) to the next
// change; a held change keeps the frame counter going and comes at the end of
// the first frame that begins a second after that one.
// At the nominal 50 ms, or slower, the frames alone decide, as they always did.
TEST_F(Frame, WholeScreenChangesStayASecondApartAtAnyFrameRate)
{
    using std::chrono::milliseconds;
    const struct {
        int cycleLength;
        milliseconds framePeriod;
        std::vector<int> changes;  // the frames after which the picture changed
    } cases[] = {
        { 0, milliseconds(7), { 144, 288, 432 } },  // 1001 ms after frame 1, then after the one after each change
        { 0, milliseconds(10), { 101, 202, 303 } },
        { 0, milliseconds(50), { 21, 42, 63 } },
        { 0, milliseconds(100), { 21, 42, 63 } },
        { 2, milliseconds(10), { 101, 202, 303 } },  // 41 frames are 410 ms
        { 2, milliseconds(40), { 41, 82, 123 } },    // 1.6 s, held by nothing
        { 0, milliseconds(0), {} },                  // the clock stands still: no change at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "CycleLength " << c.cycleLength << ", a frame every "
                                        << c.framePeriod.count() << " ms");
        FreshSaver();
        std::chrono::nanoseconds now(123456789);
        clock = [&now] { return now; };
        settings.Number = 20;
        settings.CycleLength = c.cycleLength;
        settings.Background = 1;
        InitScene(64, 48);
        std::vector<int> changes;
        int mostCounted = 0;
        for (int frame = 1; frame <= 450; ++frame) {
            const int index = CurrentSky().BackgroundIndex;
            RenderFrame();
            now += c.framePeriod;
            mostCounted = std::max(mostCounted, CurrentSky().Galaxies.FrameCounter);
            if (CurrentSky().BackgroundIndex != index) {
                changes.push_back(frame);
                EXPECT_EQ(CurrentSky().Galaxies.FrameCounter, 0);
            }
        }
        changes.resize(std::min<size_t>(changes.size(), 3));
        EXPECT_EQ(changes, c.changes);
        if (c.changes.empty()) {
            EXPECT_EQ(mostCounted, 450) << "a held change keeps counting the frames";
        }
    }
}

// Each view of a divided drawable keeps its second, and they change together.
TEST_F(Frame, EveryViewChangesOnceASecondTogether)
{
    FreshSaver();
    std::chrono::nanoseconds now(0);
    clock = [&now] { return now; };
    settings.Number = 20;
    settings.CycleLength = 0;
    InitScene(64, 48);
    const MonitorArea areas[] = { { 0, 0, 32, 48 }, { 32, 0, 32, 48 } };
    Scene().SetMonitorAreas(64, 48, areas);
    ASSERT_EQ(Scene().SceneCount(), 2);
    std::vector<int> changes[2];
    for (int frame = 1; frame <= 250; ++frame) {
        int before[2];
        for (int v = 0; v < 2; ++v) {
            before[v] = Scene().FindView(Scene().Views()[v])->Sky.BackgroundIndex;
        }
        RenderFrame();
        now += std::chrono::milliseconds(5);
        for (int v = 0; v < 2; ++v) {
            if (Scene().FindView(Scene().Views()[v])->Sky.BackgroundIndex != before[v]) {
                changes[v].push_back(frame);
            }
        }
    }
    EXPECT_EQ(changes[0], (std::vector<int>{ 201 }));
    EXPECT_EQ(changes[1], changes[0]);
}

// The picture runs through all eleven slots and starts again, whether the
// plate is drawn or not.
TEST_F(Frame, CyclesWalkEveryPicture)
{
    for (bool background : { true, false }) {
        SCOPED_TRACE(background ? "plate on" : "plate off");
        FreshSaver();
        settings.Number = 20;
        settings.CycleLength = 0;
        settings.Background = background;
        InitScene(64, 48);

        std::vector<int> shown;
        for (int cycle = 0; cycle < 12; ++cycle) {
            const auto before = StarsOf(CurrentSky(), 1);
            shown.push_back(BackgroundResourceId(CurrentSky().BackgroundIndex));
            for (int frame = 0; frame < 21; ++frame) {
                RenderFrame();
            }
            EXPECT_EQ(CurrentSky().Galaxies.FrameCounter, 0);
            EXPECT_FALSE(SameStars(before, StarsOf(CurrentSky(), 1)));
        }
        const std::vector<int> expected = { 120, 121, 122, 123, 124, 125, 126, 127, 128, 130, 129, 120 };
        EXPECT_EQ(shown, expected);
        FreeGalaxies(CurrentSky().Galaxies);
    }
}

// The plate shows the picture of the slot the index selects.
TEST_F(Frame, PlateBindsTheSelectedSlot)
{
    for (int slot = 0; slot < BackgroundCount; ++slot) {
        Resources().Backgrounds.Textures[slot].glName = SolidTexture(static_cast<unsigned char>(slot), 0, 0, 255);
    }
    for (int slot : { 0, 9, 10 }) {
        CurrentSky().BackgroundIndex = slot;
        DrawBackgroundPlate(Resources().Backgrounds, CurrentSky().BackgroundIndex, FirstView().AspectRatio);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), Resources().Backgrounds.Textures[slot].glName);
    }
}

// The crop of the plate: the whole picture, exactly 0 to 1, at its own 4:3
// from any window of that shape; centred strips cut from wider and narrower
// views; a shape that is not a number shows the whole picture.
TEST(PlateCrop, CropsToFillAndKeepsTheWholePictureAt4To3)
{
    const double picture = 1024.0 / 768.0;
    const struct {
        const char* view;
        double aspect;
        PlateCrop expected;
    } cases[] = {
        { "800x600", 800.0 / 600.0, { 0, 0, 1, 1 } },
        { "1024x768", 1024.0 / 768.0, { 0, 0, 1, 1 } },
        { "1600x1200", 1600.0 / 1200.0, { 0, 0, 1, 1 } },
        { "16:9", 1920.0 / 1080.0, { 0, 0.125f, 1, 0.875f } },
        { "16:10", 1920.0 / 1200.0, { 0, 0.083333336f, 1, 0.9166667f } },
        { "square", 1.0, { 0.125f, 0, 0.875f, 1 } },
        { "5:4", 1280.0 / 1024.0, { 0.03125f, 0, 0.96875f, 1 } },
        { "zero", 0.0, { 0, 0, 1, 1 } },
        { "NaN", std::nan(""), { 0, 0, 1, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const PlateCrop crop = CropToFill(c.aspect, picture);
        EXPECT_EQ(crop.U0, c.expected.U0);
        EXPECT_EQ(crop.V0, c.expected.V0);
        EXPECT_EQ(crop.U1, c.expected.U1);
        EXPECT_EQ(crop.V1, c.expected.V1);
    }
}

// Frames before any galaxy set exists, or after it was freed, draw and count
// as usual and never touch missing stars.
TEST_F(Frame, RunsWithoutAGalaxySet)
{
    InitScene(64, 48);
    FreeGalaxies(CurrentSky().Galaxies);
    CurrentSky().Galaxies.FramesPerCycle = 0;
    const int phase = CurrentSky().FlightPhase[0];
    RenderFrame();
    RenderFrame();
    EXPECT_EQ(CurrentSky().FlightPhase[0], phase + 2);
    EXPECT_EQ(CurrentSky().BackgroundIndex, 2);
    EXPECT_EQ(CurrentSky().Galaxies.Galaxies, nullptr);

    FreshSaver();
    RenderFrame();
    ExpectRestingState();
}

// A program's closing check with the state it reads: it counts its looks and
// says the program is closing from look closeAt on (never when 0).
struct CountingCheck {
    int looks = 0;
    int closeAt = 0;

    static bool Asks(void* context)
    {
        auto* check = static_cast<CountingCheck*>(context);
        ++check->looks;
        return check->closeAt > 0 && check->looks >= check->closeAt;
    }
    ClosingCheck Check() { return ClosingCheck{ Asks, this }; }
};

// The check reaches the frame with its own state, and the frame stops where
// it first says yes: before a galaxy is placed, nothing of it moves on.
TEST_F(Frame, ClosingCheckGivesUpTheFrameWhereItSaysSo)
{
    settings.Number = 20000;
    InitScene(64, 48);
    HoldCycle();

    CountingCheck never;
    ASSERT_EQ(RenderFrame(never.Check()), FrameOutcome::Presented);
    EXPECT_GE(never.looks, PlacedGalaxies) << "one look before each galaxy at least";

    const struct {
        int closeAt;
        int galaxiesMoved;
    } cases[] = { { 1, 0 }, { 2, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "closing from look " << c.closeAt);
        int phases[PlacedGalaxies];
        std::copy(std::begin(CurrentSky().FlightPhase), std::end(CurrentSky().FlightPhase), phases);
        const int frames = CurrentSky().Galaxies.FrameCounter;

        CountingCheck closing{ 0, c.closeAt };
        EXPECT_EQ(RenderFrame(closing.Check()), FrameOutcome::GivenUp);
        EXPECT_EQ(closing.looks, c.closeAt) << "no look after the one that said yes";
        EXPECT_EQ(CurrentSky().Galaxies.FrameCounter, frames + 1);
        for (int g = 0; g < PlacedGalaxies; ++g) {
            EXPECT_EQ(CurrentSky().FlightPhase[g] != phases[g], g < c.galaxiesMoved) << "galaxy " << g;
        }
    }
}

// A frame that ends its cycle while the program is closing is shown, moves
// on to the next picture and starts the next cycle, but builds no galaxies
// no one will see: the stars and the random stream stay as they were.
TEST_F(Frame, NoNewGalaxiesForAProgramClosingAtTheCycleEnd)
{
    settings.Number = 2000;
    InitScene(64, 48);
    HoldCycle();
    CountingCheck counted;
    RenderFrame(counted.Check());  // the looks a frame of this sky takes

    CurrentSky().Galaxies.FramesPerCycle = 0;  // this frame ends the cycle
    const auto stars = StarsOf(CurrentSky(), 0);
    const uint32_t stream = CurrentSky().Random.State;
    const int background = CurrentSky().BackgroundIndex;

    CountingCheck closingAfterTheFrame{ 0, counted.looks + 1 };
    EXPECT_EQ(RenderFrame(closingAfterTheFrame.Check()), FrameOutcome::Presented);
    EXPECT_EQ(closingAfterTheFrame.looks, counted.looks + 1) << "the cycle's end looks once more";
    EXPECT_EQ(CurrentSky().Galaxies.FrameCounter, 0);
    EXPECT_EQ(CurrentSky().BackgroundIndex, background + 1);
    EXPECT_TRUE(SameStars(stars, StarsOf(CurrentSky(), 0)));
    EXPECT_EQ(CurrentSky().Random.State, stream);
}

}  // namespace
