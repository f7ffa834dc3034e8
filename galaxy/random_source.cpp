#include "galaxy/random_source.h"

void SeedRandom(RandomSource& random, uint32_t seed)
{
    random.State = seed;
}

int NextRandom(RandomSource& random)
{
    // Linear congruential step in 32-bit unsigned arithmetic (wraps mod 2^32).
    random.State = random.State * 214013u + 2531011u;
    return static_cast<int>((random.State >> 16) & 0x7FFFu);
}

double UnitRandom(RandomSource& random)
{
    return NextRandom(random) * UnitRandomStep;
}
