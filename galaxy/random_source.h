#pragma once
// The random stream. Every random choice draws from it, in a fixed order,
// so one seed always gives the same sky. A stream is a plain value: each sky
// holds its own and hands it by reference to whatever draws.
#include <cstdint>

// The double nearest 1/32767: scales a draw onto 0.0 .. 1.0 with both ends exact.
inline constexpr double UnitRandomStep = 1.0 / 32767.0;

struct RandomSource {
    uint32_t State = 1;  // 1 until seeded

    RandomSource() = default;
    explicit RandomSource(uint32_t seed) : State(seed) {}
};

// The state becomes seed: the same seed gives the same draws after it.
void SeedRandom(RandomSource& random, uint32_t seed);
// 0 to 32767.
int NextRandom(RandomSource& random);
// NextRandom() scaled onto the closed range 0.0 to 1.0.
double UnitRandom(RandomSource& random);
