// The cost of one cycle-end rebuild of all galaxies at the largest budget
// the dialog offers (up to 3 x 4999 stars).
#include <benchmark/benchmark.h>

#include "galaxy/galaxy_set.h"
#include "galaxy/random_source.h"
#include "settings/settings_store.h"

namespace {

void RegenerateAtNumber5000(benchmark::State& state)
{
    SaverSettings settings = DefaultSettings();
    settings.Number = 5000;
    RandomSource random(1);
    GalaxySet set;
    AllocateGalaxies(set, settings, random);
    long stars = 0;
    for (auto _ : state) {
        RegenerateGalaxies(set, settings.Number, random);
        for (int g = 0; g < set.GalaxyCount; ++g) stars += set.Galaxies[g].StarCount;
        benchmark::DoNotOptimize(set.Galaxies[0].Stars);
        benchmark::ClobberMemory();
    }
    state.counters["stars"] = benchmark::Counter(static_cast<double>(stars), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RegenerateAtNumber5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
