#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "array_allocation_watch.h"
#include "galaxy/galaxy_set.h"
#include "galaxy/galaxy_shapes.h"
#include "galaxy/random_source.h"
#include "galaxy_test_support.h"
#include "settings/settings_store.h"

namespace {

class GalaxySetTest : public GalaxyStateTest {};

TEST_F(GalaxySetTest, StarBudgetIsTheStoredNumberUpToTheMemoryGuard)
{
    const struct {
        int number, budget;
    } cases[] = {{2000, 2000},   {1000, 1000},       {5000, 5000},          {2, 2},
                 {3, 3},         {1, 2},             {0, 2},                {-7, 2},
                 {INT_MIN, 2},   {10000, 10000},     {10001, 10001},        {20000, 20000},
                 {595238, 595238}, {595239, 595238}, {INT_MAX, 595238}};
    for (const auto& c : cases) EXPECT_EQ(StarBudget(c.number), c.budget) << "Number " << c.number;
}

// The guard sits where three galaxies' star arrays would pass 100 MB: at the
// largest budget the worst case still fits, two more would not.
TEST_F(GalaxySetTest, LargestBudgetKeepsTheStarArraysWithinTheLimit)
{
    const auto worstBytes = [](long long budget) {
        const long long half = budget / 2;
        return ConfiguredGalaxyCount * (2 * half - 1) * static_cast<long long>(sizeof(StarRecord));
    };
    EXPECT_EQ(sizeof(StarRecord), 56u);
    EXPECT_LE(worstBytes(LargestStarBudget), 100'000'000);
    EXPECT_GT(worstBytes(LargestStarBudget + 2), 100'000'000);
}

TEST_F(GalaxySetTest, StarCountRanges)
{
    const struct {
        int number, lowest, highest;
    } cases[] = {
        {2000, 1000, 1999}, {2001, 1000, 1999}, {1000, 500, 999}, {5000, 2500, 4999},
        {2, 1, 1},          {3, 1, 1},          {1, 1, 1},        {0, 1, 1},
        {-40, 1, 1},        {INT_MIN, 1, 1},    {20000, 10000, 19999},
        {INT_MAX, 297619, 595237},
    };
    for (const auto& c : cases) {
        SeedRandom(random, 3);
        int lowest = INT_MAX, highest = INT_MIN;
        for (int i = 0; i < 5000; ++i) {
            const int count = DrawStarCount(c.number, random);
            lowest = std::min(lowest, count);
            highest = std::max(highest, count);
        }
        EXPECT_GE(lowest, c.lowest) << "Number " << c.number;
        EXPECT_LE(highest, c.highest) << "Number " << c.number;
    }
    // One draw per count.
    EXPECT_EQ(DrawsMadeBy(3, [&](RandomSource& random) { DrawStarCount(2000, random); }), 1);
}

// Held to the int range above; below one second, one second (a cycle of no
// length would flash a new picture and galaxies on every frame).
TEST_F(GalaxySetTest, FramesPerCycleHeldToTheIntRangeAndOneSecond)
{
    const struct {
        int cycleLength, frames;
    } cases[] = {
        {30, 600},          {10, 200},        {120, 2400},           {2, 40},  {1, 20},  {0, 20},
        {-1, 20},          {107374182, 2147483640}, {107374183, INT_MAX}, {INT_MAX, INT_MAX},
        {-107374182, 20}, {-107374183, 20}, {INT_MIN, 20},
    };
    for (const auto& c : cases) EXPECT_EQ(FramesPerCycleFor(c.cycleLength), c.frames) << "CycleLength " << c.cycleLength;
}

bool SameStars(const StarRecord* a, const std::vector<StarRecord>& b)
{
    return std::memcmp(a, b.data(), b.size() * sizeof(StarRecord)) == 0;
}

// After seed 1 with the default budget, galaxy 0 gets the draws 41, 18467
// and 6334: 1041 stars, a sphere in the yellow scheme. The next galaxies'
// draws follow its last star.
TEST_F(GalaxySetTest, FirstBuildFromSeedOne)
{
    set.FrameCounter = 55;
    SeedRandom(random, 1);
    AllocateGalaxies(set, settings, random);
    ASSERT_NE(set.Galaxies, nullptr);
    EXPECT_EQ(set.GalaxyCount, 3);
    EXPECT_EQ(set.FramesPerCycle, 600);
    EXPECT_EQ(set.FrameCounter, 0);
    EXPECT_EQ(set.Galaxies[0].StarCount, 1041);

    SeedRandom(random, 1);
    EXPECT_EQ(NextRandom(random), 41);
    EXPECT_EQ(NextRandom(random) % 7, Sphere);
    EXPECT_EQ(NextRandom(random) % 4, YellowScheme);
    std::vector<StarRecord> expected(1041);
    GenerateGalaxy(expected.data(), 1041, Sphere, YellowScheme, random);
    EXPECT_TRUE(SameStars(set.Galaxies[0].Stars, expected));

    for (int g = 1; g < 3; ++g) {
        const int count = 1000 + NextRandom(random) % 1000;
        const auto shape = static_cast<GalaxyShape>(NextRandom(random) % 7);
        const auto scheme = static_cast<ColourScheme>(NextRandom(random) % 4);
        ASSERT_EQ(set.Galaxies[g].StarCount, count) << "galaxy " << g;
        expected.assign(count, StarRecord{});
        GenerateGalaxy(expected.data(), count, shape, scheme, random);
        EXPECT_TRUE(SameStars(set.Galaxies[g].Stars, expected)) << "galaxy " << g;
    }
}

TEST_F(GalaxySetTest, RebuildKeepsTheGalaxyArrayAndRenewsTheStars)
{
    settings.Number = 1000;
    AllocateGalaxies(set, settings, random);
    Galaxy* const galaxies = set.Galaxies;
    set.FrameCounter = 601;
    for (int round = 0; round < 20; ++round) {
        RegenerateGalaxies(set, settings.Number, random);
        ASSERT_EQ(set.Galaxies, galaxies);
        for (int g = 0; g < set.GalaxyCount; ++g) {
            const Galaxy& galaxy = set.Galaxies[g];
            ASSERT_NE(galaxy.Stars, nullptr);
            ASSERT_GE(galaxy.StarCount, 500);
            ASSERT_LE(galaxy.StarCount, 999);
        }
    }
    // The renderer, not the rebuild, resets the counter.
    EXPECT_EQ(set.FrameCounter, 601);
}

// Values the dialog cannot produce still give a running saver and a sky,
// and the stored settings are left exactly as they were.
TEST_F(GalaxySetTest, HostileSettingsAreGuardedAtUse)
{
    const struct {
        int number, cycleLength;
        int lowest, highest, frames;
    } cases[] = {
        {0, 0, 1, 1, 20},
        {1, -5, 1, 1, 20},
        {-1000, INT_MIN, 1, 1, 20},
        {INT_MIN, 107374183, 1, 1, INT_MAX},
        {20000, 30, 10000, 19999, 600},
        {INT_MAX, INT_MAX, 297619, 595237, INT_MAX},
    };
    for (const auto& c : cases) {
        settings.Number = c.number;
        settings.CycleLength = c.cycleLength;
        AllocateGalaxies(set, settings, random);
        ASSERT_NE(set.Galaxies, nullptr);
        EXPECT_EQ(set.FramesPerCycle, c.frames) << "CycleLength " << c.cycleLength;
        for (int g = 0; g < set.GalaxyCount; ++g) {
            const Galaxy& galaxy = set.Galaxies[g];
            EXPECT_NE(galaxy.Stars, nullptr);
            EXPECT_GE(galaxy.StarCount, c.lowest) << "Number " << c.number;
            EXPECT_LE(galaxy.StarCount, c.highest) << "Number " << c.number;
        }
        RegenerateGalaxies(set, settings.Number, random);
        EXPECT_EQ(settings.Number, c.number);
        EXPECT_EQ(settings.CycleLength, c.cycleLength);
    }
}

TEST_F(GalaxySetTest, FreeIsHarmlessOnAnUnbuiltSetAndTwice)
{
    FreeGalaxies(set);
    EXPECT_EQ(set.Galaxies, nullptr);
    RegenerateGalaxies(set, settings.Number, random);  // nothing to rebuild
    EXPECT_EQ(set.Galaxies, nullptr);

    AllocateGalaxies(set, settings, random);
    set.FrameCounter = 12;
    FreeGalaxies(set);
    FreeGalaxies(set);
    EXPECT_EQ(set.Galaxies, nullptr);
    EXPECT_EQ(set.GalaxyCount, 3);
    EXPECT_EQ(set.FramesPerCycle, 600);
    EXPECT_EQ(set.FrameCounter, 12);
}

// The set holds one galaxy array and one star array per galaxy, never more:
// old stars go before new ones come, a new set-up frees the old set first,
// and thousands of rebuilds leave nothing behind.
TEST_F(GalaxySetTest, OwnsItsMemoryAcrossRebuilds)
{
    namespace watch = array_allocation_watch;
    settings.Number = 40;
    const long before = watch::Live();
    watch::ResetPeak();

    AllocateGalaxies(set, settings, random);
    EXPECT_EQ(watch::Live(), before + 4);
    AllocateGalaxies(set, settings, random);
    EXPECT_EQ(watch::Live(), before + 4);
    for (int round = 0; round < 3000; ++round) RegenerateGalaxies(set, settings.Number, random);
    EXPECT_EQ(watch::Live(), before + 4);
    EXPECT_EQ(watch::Peak(), before + 4) << "two generations were held at once";

    FreeGalaxies(set);
    EXPECT_EQ(watch::Live(), before);
}

TEST_F(GalaxySetTest, FailedAllocationsLeaveEmptyButSafeState)
{
    namespace watch = array_allocation_watch;
    const long before = watch::Live();

    // No galaxy array: the set stays unbuilt and draws nothing.
    SeedRandom(random, 1);
    watch::FailNthNothrow(1);
    AllocateGalaxies(set, settings, random);
    EXPECT_EQ(set.Galaxies, nullptr);
    EXPECT_EQ(set.FramesPerCycle, 600);
    EXPECT_EQ(NextRandom(random), 41);
    RegenerateGalaxies(set, settings.Number, random);
    FreeGalaxies(set);
    EXPECT_EQ(watch::Live(), before);

    // No stars for galaxy 1 (the third allocation): it is empty, and the
    // others are built as usual.
    watch::FailNthNothrow(3);
    AllocateGalaxies(set, settings, random);
    ASSERT_NE(set.Galaxies, nullptr);
    EXPECT_EQ(set.Galaxies[1].StarCount, 0);
    EXPECT_EQ(set.Galaxies[1].Stars, nullptr);
    for (int g : {0, 2}) {
        EXPECT_NE(set.Galaxies[g].Stars, nullptr) << "galaxy " << g;
        EXPECT_GE(set.Galaxies[g].StarCount, 1000) << "galaxy " << g;
    }
    EXPECT_EQ(watch::Live(), before + 3);

    // The next rebuild recovers.
    RegenerateGalaxies(set, settings.Number, random);
    EXPECT_NE(set.Galaxies[1].Stars, nullptr);
    EXPECT_GE(set.Galaxies[1].StarCount, 1000);
    FreeGalaxies(set);
    EXPECT_EQ(watch::Live(), before);
}

// A set is a value that owns its stars: moving it hands them over (the
// source is left unbuilt), a set that goes frees them, and a set moved onto
// a built one frees what that one held.
TEST_F(GalaxySetTest, MovesHandTheStarsOverAndFreeThemOnce)
{
    namespace watch = array_allocation_watch;
    settings.Number = 40;
    const long before = watch::Live();
    {
        GalaxySet first;
        AllocateGalaxies(first, settings, random);
        Galaxy* const galaxies = first.Galaxies;
        GalaxySet moved(std::move(first));
        EXPECT_EQ(first.Galaxies, nullptr);
        EXPECT_EQ(moved.Galaxies, galaxies);
        EXPECT_EQ(watch::Live(), before + 4);

        GalaxySet other;
        AllocateGalaxies(other, settings, random);
        EXPECT_EQ(watch::Live(), before + 8);
        other = std::move(moved);
        EXPECT_EQ(other.Galaxies, galaxies);
        EXPECT_EQ(watch::Live(), before + 4) << "the stars other held were not freed";
    }
    EXPECT_EQ(watch::Live(), before);
}

}  // namespace
