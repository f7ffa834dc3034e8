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

void FreeSkiesFrom(size_t first)
{
    for (size_t i = first; i < FurtherSkies.size(); ++i) {
        FreeGalaxies(FurtherSkies[i].Galaxies);
    }
    FurtherSkies.resize(std::min(first, FurtherSkies.size()));
}

}  // namespace

void SetMonitorAreas(int width, int height, std::span<const MonitorArea> areas)
{
    if (areas.size() < 2) {
        const bool wasDivided = !Areas.empty();
        ForgetMonitorScenes();
        if (wasDivided) {
            SetSceneViewport(width, height);
        }
        return;
    }
    const size_t count = std::min(areas.size(), static_cast<size_t>(MaxMonitorScenes));
    Areas.assign(areas.begin(), areas.begin() + static_cast<std::ptrdiff_t>(count));
    FreeSkiesFrom(count - 1);
    while (FurtherSkies.size() < count - 1) {
        FurtherSkies.push_back(NewSky(static_cast<int>(FurtherSkies.size()) + 1));
    }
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

void ForgetMonitorScenes()
{
    FreeSkiesFrom(0);
    Areas.clear();
}
