#include "galaxy/galaxy_set.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "galaxy/galaxy_shapes.h"
#include "galaxy/random_source.h"

namespace {

constexpr int SmallestStarBudget = 2;
constexpr int FramesPerSecond = 20;
// A stored cycle of no length would change the whole picture and every
// galaxy on every frame, a flashing pattern that can trigger seizures: the
// shortest cycle shown is one second.
constexpr int ShortestCycleLength = 1;

}  // namespace

int StarBudget(int number)
{
    return std::clamp(number, SmallestStarBudget, LargestStarBudget);
}

int DrawStarCount(int number, RandomSource& random)
{
    const int half = StarBudget(number) / 2;
    return half + NextRandom(random) % half;
}

int FramesPerCycleFor(int cycleLength)
{
    const int64_t frames = static_cast<int64_t>(std::max(cycleLength, ShortestCycleLength)) * FramesPerSecond;
    return static_cast<int>(std::min<int64_t>(frames, INT_MAX));
}

GalaxySet::GalaxySet(GalaxySet&& other) noexcept
    : Galaxies(other.Galaxies),
      GalaxyCount(other.GalaxyCount),
      FramesPerCycle(other.FramesPerCycle),
      FrameCounter(other.FrameCounter)
{
    other.Galaxies = nullptr;
}

GalaxySet& GalaxySet::operator=(GalaxySet&& other) noexcept
{
    if (this != &other) {
        FreeGalaxies(*this);
        Galaxies = other.Galaxies;
        GalaxyCount = other.GalaxyCount;
        FramesPerCycle = other.FramesPerCycle;
        FrameCounter = other.FrameCounter;
        other.Galaxies = nullptr;
    }
    return *this;
}

GalaxySet::~GalaxySet()
{
    FreeGalaxies(*this);
}

void AllocateGalaxies(GalaxySet& set, const SaverSettings& settings, RandomSource& random)
{
    set.FramesPerCycle = FramesPerCycleFor(settings.CycleLength);
    set.FrameCounter = 0;
    FreeGalaxies(set);
    set.GalaxyCount = std::max(ConfiguredGalaxyCount, 1);
    // Without memory the set stays unbuilt; the renderer draws no galaxies.
    set.Galaxies = new (std::nothrow) Galaxy[set.GalaxyCount]();
    if (set.Galaxies == nullptr) return;
    RegenerateGalaxies(set, settings.Number, random);
}

void RegenerateGalaxies(GalaxySet& set, int number, RandomSource& random)
{
    if (set.Galaxies == nullptr) return;
    for (int i = 0; i < set.GalaxyCount; ++i) {
        Galaxy& galaxy = set.Galaxies[i];
        // Free first, so a rebuild never holds two generations of stars.
        delete[] galaxy.Stars;
        galaxy.Stars = nullptr;
        galaxy.StarCount = 0;

        const int count = DrawStarCount(number, random);
        galaxy.Stars = new (std::nothrow) StarRecord[count];
        // A galaxy that gets no memory is simply empty this cycle.
        galaxy.StarCount = galaxy.Stars != nullptr ? count : 0;

        // Shape and scheme are drawn even for an empty galaxy, so each galaxy
        // always makes its three draws.
        const auto shape = static_cast<GalaxyShape>(NextRandom(random) % 7);
        const auto scheme = static_cast<ColourScheme>(NextRandom(random) % 4);
        GenerateGalaxy(galaxy.Stars, galaxy.StarCount, shape, scheme, random);
    }
}

void FreeGalaxies(GalaxySet& set)
{
    if (set.Galaxies == nullptr) return;
    for (int i = 0; i < set.GalaxyCount; ++i) {
        delete[] set.Galaxies[i].Stars;
    }
    delete[] set.Galaxies;
    set.Galaxies = nullptr;
}
