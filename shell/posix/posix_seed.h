#pragma once
// The sky's seed when none is given: the time mixed with the process id, so
// that hacks started in the same second (one per screen) differ.
#include <cstdint>

// seconds with pid spread over all 32 bits (multiplying by an odd constant
// is one-to-one, so two processes of the same second never share a seed).
uint32_t MixTimeAndProcessId(uint32_t seconds, uint32_t pid);

// MixTimeAndProcessId of the current time and this process.
uint32_t TimeAndProcessSeed();
