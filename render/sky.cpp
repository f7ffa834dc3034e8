#include "render/sky.h"

void BuildSky(Sky& sky, uint32_t seed, const SaverSettings& settings)
{
    SeedRandom(sky.Random, seed);
    AllocateGalaxies(sky.Galaxies, settings, sky.Random);

    // The start phases draw after every draw the galaxies made.
    for (int g = 0; g < PlacedGalaxies; ++g) {
        sky.FlightPhase[g] += NextRandom(sky.Random) % 1000;
    }
}
