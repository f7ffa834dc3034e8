/*
 * Pins the random stream's observable behaviour. The default start state matches seed 1, streams
 * are independent copyable values, and seeded sequences are fixed. Draws span 0 to 32767, and
 * UnitRandom maps that range onto exactly 0.0 to 1.0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "galaxy/random_source.h"
#include "galaxy_test_support.h"

namespace {

TEST(RandomSource, StartStateIsOne)
{
    RandomSource random;
    std::array<int, 3> draws{};
    for (int& draw : draws) draw = NextRandom(random);
    // These are the same three values DrawsAfterSeed(1, ...) gives, so default construction equals
    // seeding with 1.
    EXPECT_EQ(draws, (std::array<int, 3>{41, 18467, 6334}));
}

// Streams are values: each goes its own way, and a copy goes on where the
// original stood.
TEST(RandomSource, StreamsAreIndependentValues)
{
    RandomSource first(1);
    RandomSource second(1);
    EXPECT_EQ(NextRandom(first), 41);
    const RandomSource copy = first;
    EXPECT_EQ(NextRandom(first), 18467);
    EXPECT_EQ(NextRandom(second), 41);
    RandomSource resumed = copy;
    EXPECT_EQ(NextRandom(resumed), 18467);
}

TEST(RandomSource, SeededStreams)
{
    EXPECT_EQ(DrawsAfterSeed(1, 6), (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724}));
    EXPECT_EQ(DrawsAfterSeed(0, 3), (std::vector<int>{38, 7719, 21238}));
}

TEST(RandomSource, DrawsStayWithinFifteenBits)
{
    const std::vector<int> draws = DrawsAfterSeed(12345, 200000);
    EXPECT_EQ(*std::min_element(draws.begin(), draws.end()), 0);
    // Both extremes occur over 200000 draws, so the range is neither narrower nor wider than 0 to
    // 32767.
    EXPECT_EQ(*std::max_element(draws.begin(), draws.end()), 32767);
}

TEST(RandomSource, UnitRandomReachesBothEndsExactly)
{
    EXPECT_EQ(UnitRandomStep, 3.051850947599719e-05);

    RandomSource lowest(SeedWithFirstDraw([](int d) { return d == 0; }));
    EXPECT_EQ(UnitRandom(lowest), 0.0);
    RandomSource highest(SeedWithFirstDraw([](int d) { return d == 32767; }));
    // 32767 times the step comes to exactly 1.0, which TipStarSitsOnTheSpiral relies on.
    EXPECT_EQ(UnitRandom(highest), 1.0);

    // Any other draw is the draw times the step.
    RandomSource one(1);
    EXPECT_EQ(UnitRandom(one), 41 * 3.051850947599719e-05);
}

}  // namespace
