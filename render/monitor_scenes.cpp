#include "render/monitor_scenes.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "galaxy/galaxy_set.h"
#include "galaxy/random_source.h"
#include "gl/gl_api.h"
#include "text3d/outline_font.h"
#include "render/scene.h"

namespace {

// What a monitor's scene has of its own.
struct MonitorSky {
    double AspectRatio;
    int BackgroundIndex;
    int FlightPhase[3];
    float GalaxySpin[3];
    int TextPhase;
    float TextSpin;
    GalaxySetRecord Galaxies;
    uint32_t RandomState;
    float ColourPhase;
    float TextColour[4];
};

// Empty when one scene covers the drawable; otherwise one area per monitor,
// and the skies of all but the first (whose sky is the process-wide one).
std::vector<MonitorArea> Areas;
std::vector<MonitorSky> FurtherSkies;
// The drawable's height the areas were given for: with it an area's place
// is known counted from the top, as the monitor's own place on the screen is.
int AreasHeight = 0;
// The number the next new sky's seed is derived from: a monitor added
// after others were removed never repeats a sky still shown.
int NextSkyNumber = 1;
// The one scene a frame draws, at the drawable's origin, when each scene
// has a drawable of its own; -1 when a frame draws them all.
int DrawnAlone = -1;

// Swaps a sky with the process-wide records: once to put it in place, once
// more to put it back.
void Exchange(MonitorSky& sky)
{
    std::swap(sky.AspectRatio, SceneState.AspectRatio);
    std::swap(sky.BackgroundIndex, SceneState.BackgroundIndex);
    std::swap(sky.FlightPhase, SceneState.FlightPhase);
    std::swap(sky.GalaxySpin, SceneState.GalaxySpin);
    std::swap(sky.TextPhase, SceneState.TextPhase);
    std::swap(sky.TextSpin, SceneState.TextSpin);
    std::swap(sky.Galaxies, GalaxySet);
    const uint32_t state = RandomSourceState();
    SeedRandom(sky.RandomState);
    sky.RandomState = state;
    std::swap(sky.ColourPhase, ColourPhase);
    std::swap(sky.TextColour, TextColour);
}

// Monitor k's seed: the scene's own for the first, spread apart for the
// rest so that neighbouring seeds do not give look-alike first draws.
uint32_t MonitorSeed(uint32_t seed, int monitor)
{
    return seed + static_cast<uint32_t>(monitor) * 0x9E3779B9u;
}

// A new sky for monitor k, built as InitScene builds the first, at the
// first monitor's point in the picture cycle so that every monitor shows
// the same picture.
MonitorSky NewSky(int monitor)
{
    const SceneStateRecord start = StartSceneState();
    MonitorSky sky{};
    std::copy(std::begin(start.FlightPhase), std::end(start.FlightPhase), sky.FlightPhase);
    sky.TextColour[3] = 1;
    Exchange(sky);
    SeedRandom(MonitorSeed(SceneSeed(), monitor));
    BuildSceneSky();
    GalaxySet.FrameCounter = sky.Galaxies.FrameCounter;
    SceneState.BackgroundIndex = sky.BackgroundIndex;
    Exchange(sky);
    return sky;
}

void FreeSkies()
{
    for (MonitorSky& sky : FurtherSkies) {
        FreeGalaxies(sky.Galaxies);
    }
    FurtherSkies.clear();
    Areas.clear();
}

bool SamePlace(const MonitorArea& a, int aHeight, const MonitorArea& b, int bHeight)
{
    return a.X == b.X && aHeight - a.Y == bHeight - b.Y && a.Width == b.Width && a.Height == b.Height;
}

// Which old scene each new area continues: the one in the same place on the
// screen, else the first old scene left over, in order; -1 for a new sky.
std::vector<int> MatchScenes(std::span<const MonitorArea> areas, int height)
{
    const size_t oldCount = Areas.empty() ? 1 : Areas.size();
    std::vector<int> match(areas.size(), -1);
    std::vector<bool> taken(oldCount, false);
    for (size_t j = 0; j < areas.size() && !Areas.empty(); ++j) {
        for (size_t i = 0; i < oldCount; ++i) {
            if (!taken[i] && SamePlace(areas[j], height, Areas[i], AreasHeight)) {
                match[j] = static_cast<int>(i);
                taken[i] = true;
                break;
            }
        }
    }
    size_t next = 0;
    for (int& m : match) {
        while (m < 0 && next < oldCount && taken[next]) {
            ++next;
        }
        if (m < 0 && next < oldCount) {
            m = static_cast<int>(next);
            taken[next] = true;
        }
    }
    return match;
}

}  // namespace

void SetMonitorAreas(int width, int height, std::span<const MonitorArea> areas)
{
    const bool wasDivided = !Areas.empty();
    const size_t count = std::min(areas.size(), static_cast<size_t>(MaxMonitorScenes));
    if (count == 0) {
        // No monitor in the window: one scene, the first's.
        FreeSkies();
        if (wasDivided) {
            SetSceneViewport(width, height);
        }
        return;
    }
    const std::vector<int> match = MatchScenes(areas.first(count), height);
    // New skies are built while the first scene's records are in place:
    // they start at its point of the picture cycle.
    std::vector<MonitorSky> skies(count);
    for (size_t j = 0; j < count; ++j) {
        if (match[j] < 0) {
            skies[j] = NewSky(NextSkyNumber++);
        }
    }
    // Every old sky out of the process-wide places and the list, then each
    // kept one to the area that continues it; the rest are freed.
    std::vector<MonitorSky> old(1);
    Exchange(old[0]);
    for (MonitorSky& sky : FurtherSkies) {
        old.push_back(sky);
    }
    FurtherSkies.clear();
    std::vector<bool> kept(old.size(), false);
    for (size_t j = 0; j < count; ++j) {
        if (match[j] >= 0) {
            skies[j] = old[static_cast<size_t>(match[j])];
            kept[static_cast<size_t>(match[j])] = true;
        }
    }
    for (size_t i = 0; i < old.size(); ++i) {
        if (!kept[i]) {
            FreeGalaxies(old[i].Galaxies);
        }
    }
    // The first area's sky goes back into the process-wide places.
    Exchange(skies[0]);
    FurtherSkies.assign(skies.begin() + 1, skies.end());
    AreasHeight = height;
    if (count < 2) {
        FreeSkies();
        if (wasDivided) {
            SetSceneViewport(width, height);
        }
        return;
    }
    Areas.assign(areas.begin(), areas.begin() + static_cast<std::ptrdiff_t>(count));
}

int MonitorSceneCount()
{
    return Areas.empty() ? 1 : static_cast<int>(Areas.size());
}

void ForEachMonitorScene(void (*step)(float), float timeScale, bool placeViewport)
{
    if (Areas.empty()) {
        step(timeScale);
        return;
    }
    if (DrawnAlone >= 0 && static_cast<size_t>(DrawnAlone) < Areas.size()) {
        const size_t k = static_cast<size_t>(DrawnAlone);
        if (k > 0) {
            Exchange(FurtherSkies[k - 1]);
        }
        if (placeViewport) {
            SetSceneArea(0, 0, Areas[k].Width, Areas[k].Height);
        }
        step(timeScale);
        if (k > 0) {
            Exchange(FurtherSkies[k - 1]);
        }
        return;
    }
    for (size_t k = 0; k < Areas.size(); ++k) {
        if (k > 0) {
            Exchange(FurtherSkies[k - 1]);
        }
        if (placeViewport) {
            SetSceneArea(Areas[k].X, Areas[k].Y, Areas[k].Width, Areas[k].Height);
        }
        step(timeScale);
        if (k > 0) {
            Exchange(FurtherSkies[k - 1]);
        }
    }
    if (placeViewport) {
        glViewport(Areas[0].X, Areas[0].Y, Areas[0].Width, Areas[0].Height);
    }
}

void DrawMonitorSceneAlone(int scene)
{
    DrawnAlone = scene;
}

void ForgetMonitorScenes()
{
    FreeSkies();
    NextSkyNumber = 1;
    DrawnAlone = -1;
}
