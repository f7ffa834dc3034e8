// Monitors inside the window, and a scene of its own on each.
#include <climits>

#include "render/monitor_layout.h"
#include "render/monitor_scenes.h"
#include "tests/render/render_fixture.h"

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

class MonitorScenes : public RenderTest {
protected:
    int SurfaceWidth() const override { return 256; }
    int SurfaceHeight() const override { return 96; }
    void TearDown() override
    {
        ForgetMonitorScenes();
        RenderTest::TearDown();
    }
};

// The first galaxy's star count and first star: enough to tell two skies apart.
struct SkyMark {
    int count;
    double x;
};
SkyMark Mark()
{
    return { GalaxySet.Galaxies[0].StarCount, GalaxySet.Galaxies[0].Stars[0].X };
}

// The further monitor draws its own galaxies, advanced once a frame like the
// first; the first keeps exactly the sky it would have alone; both stay in
// step with the picture cycle; going back to one scene frees the rest.
TEST_F(MonitorScenes, EachMonitorHasItsOwnSkyInStep)
{
    SaverSettings.CycleLength = 1;  // a new cycle every 21 frames
    InitScene(256, 96);
    const SkyMark alone = Mark();
    const MonitorArea areas[] = { { 0, 0, 128, 96 }, { 128, 24, 128, 72 } };
    SetMonitorAreas(256, 96, areas);
    EXPECT_EQ(MonitorSceneCount(), 2);

    struct Seen {
        SkyMark mark;
        int phase;
        int background;
        double aspect;
    };
    static std::vector<Seen> seen;
    seen.clear();
    ForEachMonitorScene([](float) {
        seen.push_back({ Mark(), SceneState.FlightPhase[0], SceneState.BackgroundIndex, SceneState.AspectRatio });
    }, 0, true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].mark.count, alone.count);
    EXPECT_EQ(seen[0].mark.x, alone.x);
    EXPECT_TRUE(seen[1].mark.count != alone.count || seen[1].mark.x != alone.x) << "the same sky twice";
    EXPECT_EQ(seen[0].aspect, 128.0 / 96.0);
    EXPECT_EQ(seen[1].aspect, 128.0 / 72.0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[2], 128) << "the first monitor's viewport is left in place";

    const int phaseBefore = seen[1].phase;
    for (int frame = 0; frame < 3 * 21; ++frame) {
        RenderFrame(Surface());
    }
    seen.clear();
    ForEachMonitorScene([](float) {
        seen.push_back({ Mark(), SceneState.FlightPhase[0], SceneState.BackgroundIndex, SceneState.AspectRatio });
    }, 0, false);
    EXPECT_EQ(seen[1].phase, phaseBefore + 3 * 21);
    EXPECT_EQ(seen[0].background, 3);
    EXPECT_EQ(seen[1].background, 3);

    SetMonitorAreas(256, 96, {});
    EXPECT_EQ(MonitorSceneCount(), 1);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 256) << "one scene over the whole drawable again";
    EXPECT_EQ(SceneState.AspectRatio, 256.0 / 96.0);
}

// The skies, first monitor's first, as ForEachMonitorScene shows them.
std::vector<SkyMark> Skies()
{
    static std::vector<SkyMark> marks;
    marks.clear();
    ForEachMonitorScene([](float) { marks.push_back(Mark()); }, 0, false);
    return marks;
}

bool SameSky(const SkyMark& a, const SkyMark& b)
{
    return a.count == b.count && a.x == b.x;
}

// Monitors that come and go: each that stays keeps its sky, wherever it now
// stands in the list and however the drawable's height moves its rows; one
// left alone keeps its own; monitors added later never repeat a sky.
TEST_F(MonitorScenes, MonitorsThatStayKeepTheirSkies)
{
    InitScene(256, 96);
    HoldCycle();
    const MonitorArea three[] = { { 0, 0, 80, 96 }, { 80, 0, 80, 96 }, { 160, 24, 96, 72 } };
    SetMonitorAreas(256, 96, three);
    const std::vector<SkyMark> first = Skies();
    ASSERT_EQ(first.size(), 3u);

    // The drawable grows at the bottom: the same monitors, higher rows in GL.
    const MonitorArea taller[] = { { 0, 24, 80, 96 }, { 80, 24, 80, 96 }, { 160, 48, 96, 72 } };
    SetMonitorAreas(256, 120, taller);
    std::vector<SkyMark> now = Skies();
    ASSERT_EQ(now.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(SameSky(now[i], first[i])) << "monitor " << i;
    }

    // The middle one goes, then the first: the last keeps its sky throughout.
    const MonitorArea outer[] = { { 0, 0, 80, 96 }, { 160, 24, 96, 72 } };
    SetMonitorAreas(256, 96, outer);
    now = Skies();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_TRUE(SameSky(now[0], first[0]));
    EXPECT_TRUE(SameSky(now[1], first[2]));
    const MonitorArea last[] = { { 160, 24, 96, 72 } };
    SetMonitorAreas(256, 96, last);
    EXPECT_EQ(MonitorSceneCount(), 1);
    EXPECT_TRUE(SameSky(Mark(), first[2])) << "the one left alone keeps its sky";

    // Three again: the one that stayed first, two new skies unlike any shown.
    SetMonitorAreas(256, 96, three);
    now = Skies();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_TRUE(SameSky(now[0], first[2]));
    for (size_t i = 1; i < 3; ++i) {
        for (const SkyMark& shown : first) {
            EXPECT_FALSE(SameSky(now[i], shown)) << "new monitor " << i << " repeats a sky";
        }
    }
    EXPECT_FALSE(SameSky(now[1], now[2]));
}

}  // namespace

namespace {

// Scenes with a drawable each (a surface per output): a frame drawn for one
// of them draws and moves on that scene alone, at the drawable's origin and
// the area's size; the others stand still until their own frames.
TEST_F(MonitorScenes, ASceneDrawnAloneMovesOnAlone)
{
    InitScene(256, 96);
    HoldCycle();
    const MonitorArea areas[] = { { 0, 0, 128, 96 }, { 1, 0, 128, 72 } };
    SetMonitorAreas(1, 1, areas);
    static std::vector<int> phases;
    const auto readPhases = [] {
        phases.clear();
        ForEachMonitorScene([](float) { phases.push_back(SceneState.FlightPhase[0]); }, 0, false);
        return phases;
    };
    const std::vector<int> before = readPhases();
    ASSERT_EQ(before.size(), 2u);

    DrawMonitorSceneAlone(1);
    for (int frame = 0; frame < 5; ++frame) {
        RenderFrame(Surface());
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 128);
    EXPECT_EQ(viewport[3], 72);
    EXPECT_EQ(SceneState.AspectRatio, 256.0 / 96.0) << "the first scene's own records are back in place";
    DrawMonitorSceneAlone(0);
    RenderFrame(Surface());
    DrawMonitorSceneAlone(-1);

    const std::vector<int> after = readPhases();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0] + 1);
    EXPECT_EQ(after[1], before[1] + 5);
}

}  // namespace
