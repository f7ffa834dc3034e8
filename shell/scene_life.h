#pragma once
// The scene's life, the same in every program: once the GL context is
// current, StartScene sets the scene up on it; between frames, BetweenFrames
// makes what later frames need; before the context goes, StopScene takes it
// down. Each program loads the settings before, makes and destroys its
// context around these, and runs its own frame tick.
#include "gl/frame_surface.h"

// Builds the outline font's lists in the current context (unless the text is
// off: then no frame draws them and they are not made), then InitScene for a
// client area of width x height, which makes the textures the first frame
// draws. With ORINTHAL_ALL_PICTURES_AT_START it makes everything, as before,
// and ends the start-up's second thread.
void StartScene(FrameSurface* surface, int width, int height);

// Once per tick, after the frame is presented: at most one step of work for
// the frames to come (a background texture uploaded or deleted ahead of its
// cycle). Not needed after the last frame. True when it made something.
bool BetweenFrames();

// Frees the galaxies and the font's lists (no GL call when none were made),
// and ends the second thread, waiting for a picture it is preparing.
void StopScene();
