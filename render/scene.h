#pragma once
// The renderer's process-wide state and its entry points.
#include "gl/frame_surface.h"
#include "render/scene_state.h"

// Viewport, projection, GL state, seed, textures, galaxies, start phases.
void InitScene(int width, int height);
// The first steps of InitScene on their own: viewport, aspect ratio and
// projection for a client area of width x height, modelview at the identity.
// The Linux program calls it again when its window changes size.
void SetSceneViewport(int width, int height);
// The same for a part of the drawable: its lower left corner at (x, y).
void SetSceneArea(int x, int y, int width, int height);
// How much taller and wider than at 60 degrees the view of this shape sees
// at any depth: 1 for views at least 4:3 wide, more for narrower ones,
// which widen the field so that the sides stay where 4:3 has them. The
// background plate grows by as much to keep filling the view.
double TallViewScale(double aspectRatio);
// The galaxy set and the three start phases from the random stream as it
// stands: the last steps of InitScene, and a further monitor's sky.
void BuildSceneSky();
// The seed InitScene used.
uint32_t SceneSeed();
// Frees the galaxy set and the font's display lists.
void ShutdownScene();
// Draws one frame and presents it on surface.
void RenderFrame(FrameSurface* surface);

// The seed InitScene uses: the time in whole seconds, unless one was fixed.
void FixSceneSeed(unsigned int seed);
