#pragma once
// Helpers shared by the galaxy tests: a fixture of fresh objects, and ways
// to look at the random stream from outside.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "galaxy/galaxy_set.h"
#include "galaxy/random_source.h"
#include "settings/settings_store.h"

// Every test gets the defaults, an unbuilt set and a stream at seed 1 of its own.
class GalaxyStateTest : public ::testing::Test {
protected:
    SaverSettings settings = DefaultSettings();
    GalaxySet set;
    RandomSource random;
};

// The first count draws after seeding with seed.
inline std::vector<int> DrawsAfterSeed(uint32_t seed, int count)
{
    // Seeding a stream that has already drawn: what came before must not matter.
    RandomSource random;
    NextRandom(random);
    SeedRandom(random, seed);
    std::vector<int> draws(count);
    for (int& draw : draws) draw = NextRandom(random);
    return draws;
}

// How many draws action makes from a stream seeded with seed, found by
// locating the stream's next values in a reference stream from the same
// seed; -1 if not within limit.
template <typename Action>
int DrawsMadeBy(uint32_t seed, Action&& action, int limit = 200000)
{
    RandomSource random(seed);
    action(random);
    const int next[3] = {NextRandom(random), NextRandom(random), NextRandom(random)};
    const std::vector<int> reference = DrawsAfterSeed(seed, limit + 3);
    for (int k = 0; k <= limit; ++k) {
        if (reference[k] == next[0] && reference[k + 1] == next[1] && reference[k + 2] == next[2]) {
            return k;
        }
    }
    return -1;
}

// The smallest seed whose first draw satisfies wanted.
template <typename Predicate>
uint32_t SeedWithFirstDraw(Predicate&& wanted)
{
    for (uint32_t seed = 0;; ++seed) {
        RandomSource random(seed);
        if (wanted(NextRandom(random))) return seed;
    }
}
