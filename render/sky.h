#pragma once
// A sky: everything that moves in one view's scene. Its own random stream,
// its galaxies, where each galaxy is on its flight path and how far it has
// spun, the text's place, spin and colour, and which picture is behind. Two
// views never share one; the pictures and the font they draw with belong to
// the GL context (render/scene_resources.h).
#include <chrono>
#include <cstdint>
#include <optional>

#include "galaxy/galaxy_set.h"
#include "galaxy/random_source.h"
#include "text3d/outline_font.h"
#include "settings/settings_record.h"

// A sky keeps a phase and a spin for this many galaxies; any further one
// shares the last one's.
inline constexpr int PlacedGalaxies = 3;

struct Sky {
    RandomSource Random;
    GalaxySet Galaxies;
    int BackgroundIndex = 0;                      // 0 to 10
    int FlightPhase[PlacedGalaxies] = { 1000, 3000, 7000 };  // plus a random 0 to 999 once built
    float GalaxySpin[PlacedGalaxies] = {};        // degrees
    int TextPhase = 0;
    float TextSpin = 0;                           // degrees
    TextColourCycle TextColour;
    // When the frame that first drew the sky's pictures and galaxies began,
    // on the saver's clock: its first frame's, then the one after each
    // cycle's end; none until that frame.
    std::optional<std::chrono::nanoseconds> LastChange;
};

// Builds a new sky from seed: the galaxy set, then the three start phases,
// each from the stream in that order.
void BuildSky(Sky& sky, uint32_t seed, const SaverSettings& settings);
