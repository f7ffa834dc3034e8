#pragma once
// The clock every host's ticks are measured on: monotonic, in nanoseconds,
// unaffected by changes of the wall clock.
#include <cstdint>

int64_t MonotonicNs();
