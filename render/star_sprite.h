#pragma once
// One star as a camera-facing, textured square that fades from the star's
// colour at its centre to nothing, through a red fringe, at its corners.
#include "galaxy/star.h"

// The sprite's corner offsets for the galaxy being drawn: the screen's
// diagonals in the galaxy's own frame, so every sprite faces the viewer.
struct SpriteCorners {
    float CornerUpperLeft[3];
    float CornerLowerLeft[3];
    float CornerLowerRight[3];
    float CornerUpperRight[3];
};

// Texturing on, with the star sprite texture bound: once before a galaxy's stars.
void BeginStarSprites(unsigned int starTexture);
// One triangle fan: the centre and five rim vertices. Needs BeginStarSprites.
void DrawStarSprite(const StarRecord& star, const SpriteCorners& corners);
// Texturing off again: once after a galaxy's stars.
void EndStarSprites();
