#pragma once
// The outline font's work that needs no GL context, done ahead on the
// start-up's second thread while the context is being made. Expect is called
// before that thread starts, Prepare on it; StartWithPreparedFont then waits
// for the result and starts the saver with it, which compiles the same lists
// from it. Drop gives up a result nobody took. Where the platform's outlines
// come with the context (WGL), nothing is prepared.
#include "gl/frame_surface.h"
#include "render/saver.h"

void ExpectPreparedOutlineFont();
void PrepareExpectedOutlineFont();
void DropPreparedOutlineFont();

// Starts saver with its font, from the glyphs prepared ahead where there are some.
void StartWithPreparedFont(Saver& saver, FrameSurface* surface, int width, int height);
