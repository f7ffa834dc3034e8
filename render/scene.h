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
// Frees the galaxy set and the font's display lists.
void ShutdownScene();
// Draws one frame and presents it on surface.
void RenderFrame(FrameSurface* surface);

// The seed InitScene uses: the time in whole seconds, unless one was fixed.
void FixSceneSeed(unsigned int seed);
