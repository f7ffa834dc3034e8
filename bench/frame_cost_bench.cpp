// The cost of one frame, headless at 1024 x 768 (Mesa llvmpipe), for the
// published report: the floor (background plate, galaxies placed but no
// stars, no text), then star budgets 1000, 2000 and 5000, each with the text
// off and on. Every frame ends with glFinish, so rasterising is included.
// Arguments: {Number, text}; Number 0 is the floor.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "galaxy/galaxy_set.h"
#include "render/saver.h"
#include "settings/settings_store.h"
#include "shell/headless/egl_context.h"

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;

void FrameCost(benchmark::State& state)
{
    const int number = static_cast<int>(state.range(0));
    const bool textOn = state.range(1) != 0;
    std::string error;
    HeadlessContext* context = CreateHeadlessContext(Width, Height, &error);
    if (context == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    SaverSettings settings = DefaultSettings();
    settings.Number = number > 0 ? number : 2;
    settings.TextOn = textOn;
    Saver saver(settings, 1);
    saver.InitScene(HeadlessSurface(context), Width, Height, true);
    GalaxySet& galaxies = saver.FirstSky().Galaxies;
    galaxies.FramesPerCycle = 1 << 30;  // no rebuild inside the measurement
    long stars = 0;
    for (int g = 0; g < galaxies.GalaxyCount; ++g) {
        if (number == 0) {
            galaxies.Galaxies[g].StarCount = 0;
        }
        stars += galaxies.Galaxies[g].StarCount;
    }
    // The first frames compile GL's state; they are not the steady cost.
    for (int frame = 0; frame < 5; ++frame) {
        saver.RenderFrame(HeadlessSurface(context));
    }
    for (auto _ : state) {
        saver.RenderFrame(HeadlessSurface(context));
    }
    state.counters["stars"] = static_cast<double>(stars);
    saver.ShutdownScene();
    DestroyHeadlessContext(context);
}

BENCHMARK(FrameCost)
    ->ArgNames({"number", "text"})
    ->Args({0, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.5);

// A frame over one 1920 x 1080 monitor against one over two side by side
// (a drawable of 3840 x 1080, a scene on each): the two should cost about
// twice the one, and stay within the 50 ms tick. Default settings, text on.
// Argument: the number of monitors.
void MonitorsFrameCost(benchmark::State& state)
{
    const int monitors = static_cast<int>(state.range(0));
    const int width = 1920 * monitors;
    const int height = 1080;
    std::string error;
    HeadlessContext* context = CreateHeadlessContext(width, height, &error);
    if (context == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    SaverSettings settings = DefaultSettings();
    settings.TextOn = 1;
    Saver saver(settings, 1);
    saver.InitScene(HeadlessSurface(context), width, height, true);
    std::vector<MonitorArea> areas;
    for (int m = 0; m < monitors; ++m) {
        areas.push_back({m * 1920, 0, 1920, 1080});
    }
    saver.SetMonitorAreas(width, height, areas);
    // No rebuild inside the measurement, on any monitor.
    for (const ViewId id : saver.Views()) {
        saver.FindView(id)->Sky.Galaxies.FramesPerCycle = 1 << 30;
    }
    for (int frame = 0; frame < 5; ++frame) {
        saver.RenderFrame(HeadlessSurface(context));
    }
    for (auto _ : state) {
        saver.RenderFrame(HeadlessSurface(context));
    }
    saver.ShutdownScene();
    DestroyHeadlessContext(context);
}

BENCHMARK(MonitorsFrameCost)
    ->ArgNames({"monitors"})
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.5);

}  // namespace

BENCHMARK_MAIN();
