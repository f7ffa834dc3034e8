#pragma once
// The galaxies shown at once and the cycle clock that rebuilds them.
#include <algorithm>
#include <climits>
#include <cstddef>

#include "galaxy/random_source.h"
#include "galaxy/star.h"
#include "settings/settings_record.h"

struct Galaxy {
    int StarCount;
    StarRecord* Stars;  // owned; nullptr before the first build
};

// A sky's galaxies. It owns them: a set is moved, never copied, and frees
// its stars when it goes.
struct GalaxySet {
    Galaxy* Galaxies = nullptr;  // nullptr when the set is not built
    int GalaxyCount = 0;
    int FramesPerCycle = 0;
    int FrameCounter = 0;

    GalaxySet() = default;
    GalaxySet(const GalaxySet&) = delete;
    GalaxySet& operator=(const GalaxySet&) = delete;
    GalaxySet(GalaxySet&& other) noexcept;
    GalaxySet& operator=(GalaxySet&& other) noexcept;
    ~GalaxySet();
};

inline constexpr int ConfiguredGalaxyCount = 3;

// The most that all galaxies' star arrays together may take: about 100 MB.
inline constexpr std::size_t StarArraysByteLimit = 100'000'000;
// The largest Number used as stored. A galaxy gets at most Number - 1 stars,
// so three galaxies at this budget stay within the byte limit (595238: at
// most 3 x 595237 stars of 56 bytes, 99.99 MB); it also keeps every count
// within an int.
inline constexpr int LargestStarBudget = static_cast<int>(std::min<std::size_t>(
    INT_MAX, StarArraysByteLimit / (ConfiguredGalaxyCount * sizeof(StarRecord))));

// Stored settings reach the set unchecked, so it guards them where it uses
// them. The star budget a rebuild works with: Number held to
// 2..LargestStarBudget, so that half of it is at least 1 and a hostile value
// cannot ask for gigabytes. In between, Number is used as stored.
int StarBudget(int number);
// A galaxy's star count: half the budget plus one draw modulo that half.
int DrawStarCount(int number, RandomSource& random);
// CycleLength x 20 frames, held to the int range instead of overflowing; a
// CycleLength below 1 counts as 1 (one rebuild and picture a second at most).
int FramesPerCycleFor(int cycleLength);

// Builds the set from scratch from the settings, drawing from random.
void AllocateGalaxies(GalaxySet& set, const SaverSettings& settings, RandomSource& random);
// Gives every galaxy of the built set a new star count (from the star budget
// number), shape, scheme and stars.
void RegenerateGalaxies(GalaxySet& set, int number, RandomSource& random);
// Frees all stars and the galaxy array; harmless on a set that is not built.
void FreeGalaxies(GalaxySet& set);
