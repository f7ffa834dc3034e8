#pragma once
// The scene's life, the same in every program: once the GL context is
// current, StartScene sets the scene up on it; before the context goes,
// StopScene takes it down. Each program loads the settings before, makes
// and destroys its context around these, and runs its own frame tick.
#include "gl/frame_surface.h"

// Builds the outline font's lists in the current context, then InitScene
// for a client area of width x height; the start-up's second thread has
// handed everything over by then and is ended here.
void StartScene(FrameSurface* surface, int width, int height);

// Frees the galaxies and the font's lists, and ends the second thread if
// the scene never got as far as taking its work.
void StopScene();
