#pragma once
// The saver's life, the same in every program: once the GL context is
// current, StartScene starts the program's saver on it; between frames,
// BetweenFrames makes what later frames need; before the context goes,
// StopScene takes it down. Each program loads the settings and makes its
// saver (render/saver.h) before, makes and destroys its context around
// these, and runs its own frame tick.
#include "gl/frame_surface.h"
#include "render/saver.h"
#include "shell/driver/startup_preparation.h"

// When the pictures become textures: all at start when the environment asks
// for the start of old (ORINTHAL_ALL_PICTURES_AT_START), else as needed.
PictureLoading ChosenPictureLoading();

// Starts saver in the current context: the outline font's lists unless the
// text is off (then no frame draws them, they are not made, and the glyphs
// prepared for them are given up), then the rest of its set-up for a client
// area of width x height. With every picture loaded at start, or without the
// background, nothing more is asked of the start-up's second thread and it ends.
// The saver's pictures and glyphs come from preparation where it prepared
// them (none: the saver makes them all itself).
void StartScene(Saver& saver, StartupPreparation* preparation, FrameSurface* surface, int width, int height);

// Once per tick, after the frame is presented: at most one step of work for
// the frames to come (a background texture uploaded or deleted ahead of its
// cycle). Not needed after the last frame. True when it made something.
bool BetweenFrames(Saver& saver);

// Frees the galaxies and the font's lists (no GL call when none were made),
// and ends the second thread, waiting for a picture it is preparing.
void StopScene(Saver& saver, StartupPreparation* preparation);
