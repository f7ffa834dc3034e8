#pragma once
// The random stream. Every random choice draws from it,
// in a fixed order, so one seed always gives the same sky. (With several
// monitors each sky keeps a stream of its own and puts it here while it
// draws: render/monitor_scenes.cpp.)
#include <cstdint>

// The double nearest 1/32767: scales a draw onto 0.0 .. 1.0 with both ends exact.
inline constexpr double UnitRandomStep = 1.0 / 32767.0;

void SeedRandom(uint32_t seed);
// The stream's state: SeedRandom with it goes on where the stream stood.
uint32_t RandomSourceState();
// 0 to 32767.
int NextRandom();
// NextRandom() scaled onto the closed range 0.0 to 1.0.
double UnitRandom();
