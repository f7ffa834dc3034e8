#pragma once
// The galaxies shown at once and the cycle clock that rebuilds them.
#include <algorithm>
#include <climits>
#include <cstddef>

#include "galaxy/star.h"

struct Galaxy {
    int StarCount;
    StarRecord* Stars;  // owned; nullptr before the first build
};

struct GalaxySetRecord {
    Galaxy* Galaxies;   // owned; nullptr when the set is not built
    int GalaxyCount;
    int FramesPerCycle;
    int FrameCounter;
};

inline constexpr int ConfiguredGalaxyCount = 3;

// The process-wide galaxy set.
extern GalaxySetRecord GalaxySet;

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
int DrawStarCount(int number);
// CycleLength x 20 frames, held to the int range instead of overflowing; a
// CycleLength below 1 counts as 1 (one rebuild and picture a second at most).
int FramesPerCycleFor(int cycleLength);

// Builds the set from scratch from the current settings.
void AllocateGalaxies();
// Gives every galaxy of the built set a new star count, shape, scheme and stars.
void RegenerateGalaxies();
// Frees all stars and the galaxy array; harmless on a set that is not built.
void FreeGalaxies(GalaxySetRecord& set);
