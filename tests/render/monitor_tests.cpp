// Monitors inside the window, and a scene of its own on each.
#include <climits>

#include "render/monitor_layout.h"
#include "tests/support/saver_fixture.h"

namespace {

struct LayoutCase {
    const char* name;
    std::vector<ScreenRect> monitors;
    ScreenRect window;
    std::vector<MonitorArea> expected;
};

TEST(MonitorLayout, MonitorsBecomeAreasFromTheWindowsLowerLeft)
{
    const LayoutCase cases[] = {
        { "two equal side by side", { { 0, 0, 1280, 1024 }, { 1280, 0, 1280, 1024 } }, { 0, 0, 2560, 1024 },
          { { 0, 0, 1280, 1024 }, { 1280, 0, 1280, 1024 } } },
        // Rows count up from the bottom: the shorter monitor's top sits at the window's top.
        { "mixed heights", { { 0, 0, 1920, 1080 }, { 1920, 0, 1280, 1024 } }, { 0, 0, 3200, 1080 },
          { { 0, 0, 1920, 1080 }, { 1920, 56, 1280, 1024 } } },
        { "secondary left of the primary", { { 0, 0, 1280, 1024 }, { -1280, 0, 1280, 1024 } },
          { -1280, 0, 2560, 1024 }, { { 1280, 0, 1280, 1024 }, { 0, 0, 1280, 1024 } } },
        { "a gap between", { { 0, 0, 1024, 1024 }, { 1184, 150, 1280, 720 } }, { 0, 0, 2464, 1100 },
          { { 0, 76, 1024, 1024 }, { 1184, 230, 1280, 720 } } },
        { "a window across part of two", { { 0, 0, 1280, 1024 }, { 1280, 0, 1280, 1024 } }, { 1000, 100, 600, 400 },
          { { 0, 0, 280, 400 }, { 280, 0, 320, 400 } } },
        { "one missed, one empty", { { 0, 0, 800, 600 }, { 5000, 0, 800, 600 }, { 0, 0, 0, 600 } },
          { 0, 0, 800, 600 }, { { 0, 0, 800, 600 } } },
        { "mirrored and summed", { { 0, 0, 1024, 768 }, { 0, 0, 1024, 768 }, { 1024, 0, 1024, 768 },
                                   { 0, 0, 2048, 768 } },
          { 0, 0, 2048, 768 }, { { 0, 0, 1024, 768 }, { 1024, 0, 1024, 768 } } },
        { "no window", { { 0, 0, 800, 600 } }, { 0, 0, 0, 0 }, {} },
        { "sizes at the int's edge", { { INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX }, { INT_MIN, INT_MIN, 10, 10 } },
          { 0, 0, 640, 480 }, {} },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MonitorArea> areas = MonitorAreasInWindow(c.monitors, c.window);
        ASSERT_EQ(areas.size(), c.expected.size());
        for (size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i].X, c.expected[i].X);
            EXPECT_EQ(areas[i].Y, c.expected[i].Y);
            EXPECT_EQ(areas[i].Width, c.expected[i].Width);
            EXPECT_EQ(areas[i].Height, c.expected[i].Height);
        }
    }
    std::vector<ScreenRect> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back({ i * 10, 0, 10, 10 });
    }
    EXPECT_EQ(MonitorAreasInWindow(many, { 0, 0, 400, 10 }).size(), static_cast<size_t>(MaxMonitorScenes));
}

class MonitorScenes : public SaverTest {
protected:
    int SurfaceWidth() const override { return 256; }
    int SurfaceHeight() const override { return 96; }
};

// The first galaxy's star count and first star: enough to tell two skies apart.
struct SkyMark {
    int count;
    double x;
    bool operator==(const SkyMark&) const = default;
};
SkyMark Mark(const Sky& sky)
{
    return { sky.Galaxies.Galaxies[0].StarCount, sky.Galaxies.Galaxies[0].Stars[0].X };
}

// The further monitor draws its own galaxies, advanced once a frame like the
// first; the first keeps exactly the sky it would have alone; both stay in
// step with the picture cycle; going back to one scene frees the rest.
TEST_F(MonitorScenes, EachMonitorHasItsOwnSkyInStep)
{
    settings.CycleLength = 1;  // a new cycle every 21 frames
    InitScene(256, 96);
    const SkyMark alone = Mark(CurrentSky());
    const MonitorArea areas[] = { { 0, 0, 128, 96 }, { 128, 24, 128, 72 } };
    Scene().SetMonitorAreas(256, 96, areas);
    EXPECT_EQ(Scene().SceneCount(), 2);
    const std::vector<ViewId> views = Scene().Views();
    ASSERT_EQ(views.size(), 2u);
    View& first = *Scene().FindView(views[0]);
    View& second = *Scene().FindView(views[1]);
    EXPECT_EQ(Mark(first.Sky), alone);
    EXPECT_FALSE(Mark(second.Sky) == alone) << "the same sky twice";

    const int phaseBefore = second.Sky.FlightPhase[0];
    for (int frame = 0; frame < 3 * 21; ++frame) {
        ASSERT_EQ(RenderFrame(), FrameOutcome::Presented);
    }
    EXPECT_EQ(first.AspectRatio, 128.0 / 96.0);
    EXPECT_EQ(second.AspectRatio, 128.0 / 72.0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[2], 128) << "the first monitor's viewport is left in place";
    EXPECT_EQ(second.Sky.FlightPhase[0], phaseBefore + 3 * 21);
    EXPECT_EQ(first.Sky.BackgroundIndex, 3);
    EXPECT_EQ(second.Sky.BackgroundIndex, 3);

    Scene().SetMonitorAreas(256, 96, {});
    EXPECT_EQ(Scene().SceneCount(), 1);
    EXPECT_EQ(Scene().Views().size(), 1u);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 256) << "one scene over the whole drawable again";
    EXPECT_EQ(FirstView().AspectRatio, 256.0 / 96.0);
}

// A monitor's sky is the one of a saver seeded with the monitor's own seed:
// the seed spread by the golden ratio's step, so a second saver seeded that
// way shows on its own what the second monitor shows.
TEST_F(MonitorScenes, FurtherMonitorsAreSeededApart)
{
    seed = 1000;
    InitScene(256, 96);
    const MonitorArea areas[] = { { 0, 0, 128, 96 }, { 128, 0, 128, 96 }, { 0, 0, 1, 1 } };
    Scene().SetMonitorAreas(256, 96, areas);
    const std::vector<ViewId> views = Scene().Views();
    ASSERT_EQ(views.size(), 3u);
    const uint32_t expected[] = { 1000u, 1000u + 0x9E3779B9u, 1000u + 2 * 0x9E3779B9u };
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "monitor " << k);
        Sky alone;
        BuildSky(alone, expected[k], settings);
        const Sky& sky = Scene().FindView(views[k])->Sky;
        EXPECT_EQ(Mark(sky), Mark(alone));
        EXPECT_EQ(sky.Random.State, alone.Random.State);
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(sky.FlightPhase[g], alone.FlightPhase[g]);
        }
    }
}

// Views for drawables of their own: each drawn alone into the current
// drawable at its size; one added later starts at the first's point of the
// picture cycle; removing one leaves the others' skies as they were.
TEST_F(MonitorScenes, ViewsComeAndGoAndDrawAlone)
{
    InitScene(256, 96);
    // A cycle of one frame, below what any setting gives, set on each sky.
    CurrentSky().Galaxies.FramesPerCycle = 0;
    EXPECT_EQ(Scene().RenderViewFrame(Scene().Views()[0], Surface(), 256, 96), FrameOutcome::Presented);
    EXPECT_EQ(CurrentSky().BackgroundIndex, 1);

    const ViewId added = Scene().AddView();
    const ViewId other = Scene().AddView();
    EXPECT_NE(added, other);
    View& view = *Scene().FindView(added);
    EXPECT_EQ(view.Sky.BackgroundIndex, 1) << "a new view starts at the first's picture";
    view.Sky.Galaxies.FramesPerCycle = 0;
    EXPECT_EQ(Scene().SceneCount(), 1) << "views of their own do not divide the drawable";

    EXPECT_EQ(Scene().RenderViewFrame(added, Surface(), 100, 50), FrameOutcome::Presented);
    EXPECT_EQ(view.AspectRatio, 2.0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 50);
    EXPECT_EQ(view.Sky.BackgroundIndex, 2);
    EXPECT_EQ(CurrentSky().BackgroundIndex, 1) << "only the drawn view moved on";

    const SkyMark kept = Mark(Scene().FindView(other)->Sky);
    const int keptPhase = Scene().FindView(other)->Sky.FlightPhase[1];
    const SkyMark removed = Mark(view.Sky);
    EXPECT_TRUE(Scene().RemoveView(added));
    EXPECT_EQ(Scene().FindView(added), nullptr);
    EXPECT_FALSE(Scene().RemoveView(added));
    ASSERT_NE(Scene().FindView(other), nullptr);
    EXPECT_EQ(Mark(Scene().FindView(other)->Sky), kept);
    EXPECT_EQ(Scene().FindView(other)->Sky.FlightPhase[1], keptPhase);
    EXPECT_EQ(Scene().RenderViewFrame(added, Surface(), 100, 50), FrameOutcome::GivenUp) << "an unknown view";

    // A view added after one was removed gets a sky none has shown.
    const ViewId later = Scene().AddView();
    const SkyMark fresh = Mark(Scene().FindView(later)->Sky);
    const SkyMark first = Mark(CurrentSky());
    for (const SkyMark& shown : { first, kept, removed }) {
        EXPECT_FALSE(fresh == shown);
    }

    // The first view can go while others remain: the next is the first now,
    // its sky as it was. The last one stays.
    EXPECT_TRUE(Scene().RemoveView(Scene().Views()[0]));
    EXPECT_EQ(Scene().Views(), (std::vector<ViewId>{ other, later }));
    EXPECT_EQ(Mark(CurrentSky()), kept);
    EXPECT_TRUE(Scene().RemoveView(other));
    EXPECT_FALSE(Scene().RemoveView(later)) << "the last view stays";
    EXPECT_EQ(Mark(CurrentSky()), fresh);
    EXPECT_EQ(Scene().RenderViewFrame(later, Surface(), 100, 50), FrameOutcome::Presented);
}

// Two savers side by side share nothing: each has its own sky and its own
// textures, and drawing one leaves the other where it stood.
TEST_F(MonitorScenes, SaversAreIndependent)
{
    InitScene(256, 96);
    Saver other(settings, seed);
    other.InitScene(Surface(), 256, 96, false);
    EXPECT_EQ(Mark(other.FirstSky()), Mark(CurrentSky()));
    EXPECT_NE(other.Resources().StarTexture.glName, Resources().StarTexture.glName);
    const int phase = other.FirstSky().FlightPhase[0];
    RenderFrame();
    RenderFrame();
    EXPECT_EQ(other.FirstSky().FlightPhase[0], phase);
    EXPECT_EQ(CurrentSky().FlightPhase[0], phase + 2);
    other.ShutdownScene();
}

// The views' skies, the first view's first.
std::vector<SkyMark> Skies(Saver& saver)
{
    std::vector<SkyMark> marks;
    for (const ViewId id : saver.Views()) {
        marks.push_back(Mark(saver.FindView(id)->Sky));
    }
    return marks;
}

// Monitors that come and go: each that stays keeps its sky, wherever it now
// stands in the list and however the drawable's height moves its rows; one
// left alone keeps its own; monitors added later never repeat a sky.
TEST_F(MonitorScenes, MonitorsThatStayKeepTheirSkies)
{
    InitScene(256, 96);
    HoldCycle();
    const MonitorArea three[] = { { 0, 0, 80, 96 }, { 80, 0, 80, 96 }, { 160, 24, 96, 72 } };
    Scene().SetMonitorAreas(256, 96, three);
    const std::vector<SkyMark> first = Skies(Scene());
    ASSERT_EQ(first.size(), 3u);

    // The drawable grows at the bottom: the same monitors, higher rows in GL.
    const MonitorArea taller[] = { { 0, 24, 80, 96 }, { 80, 24, 80, 96 }, { 160, 48, 96, 72 } };
    Scene().SetMonitorAreas(256, 120, taller);
    EXPECT_EQ(Skies(Scene()), first);

    // The middle one goes, then the first: the last keeps its sky throughout.
    const MonitorArea outer[] = { { 0, 0, 80, 96 }, { 160, 24, 96, 72 } };
    Scene().SetMonitorAreas(256, 96, outer);
    EXPECT_EQ(Skies(Scene()), (std::vector<SkyMark>{ first[0], first[2] }));
    const MonitorArea last[] = { { 160, 24, 96, 72 } };
    Scene().SetMonitorAreas(256, 96, last);
    EXPECT_EQ(Scene().SceneCount(), 1);
    EXPECT_EQ(Skies(Scene()), (std::vector<SkyMark>{ first[2] })) << "the one left alone keeps its sky";

    // Three again: the one that stayed first, two new skies unlike any shown.
    Scene().SetMonitorAreas(256, 96, three);
    const std::vector<SkyMark> now = Skies(Scene());
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], first[2]);
    for (size_t i = 1; i < 3; ++i) {
        for (const SkyMark& shown : first) {
            EXPECT_FALSE(now[i] == shown) << "new monitor " << i << " repeats a sky";
        }
    }
    EXPECT_FALSE(now[1] == now[2]);
    EXPECT_EQ(RenderFrame(), FrameOutcome::Presented);
}

}  // namespace

namespace {

// Views with a drawable each (a surface per output): a frame drawn for one
// of them draws and moves on that view alone, at the drawable's origin and
// the size given; the others stand still until their own frames.
TEST_F(MonitorScenes, AViewDrawnAloneMovesOnAlone)
{
    InitScene(256, 96);
    HoldCycle();
    const ViewId first = Scene().Views()[0];
    const ViewId second = Scene().AddView();
    Scene().FindView(second)->Sky.Galaxies.FramesPerCycle = 1 << 30;
    const auto phases = [&] {
        return std::vector<int>{ Scene().FindView(first)->Sky.FlightPhase[0],
                                 Scene().FindView(second)->Sky.FlightPhase[0] };
    };
    const std::vector<int> before = phases();

    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_EQ(Scene().RenderViewFrame(second, Surface(), 128, 72), FrameOutcome::Presented);
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 128);
    EXPECT_EQ(viewport[3], 72);
    EXPECT_EQ(FirstView().AspectRatio, 256.0 / 96.0) << "the first view's shape is its own";
    ASSERT_EQ(Scene().RenderViewFrame(first, Surface(), 128, 96), FrameOutcome::Presented);

    const std::vector<int> after = phases();
    EXPECT_EQ(after[0], before[0] + 1);
    EXPECT_EQ(after[1], before[1] + 5);
}

}  // namespace
