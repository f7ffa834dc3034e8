#pragma once
// The outline font's work that needs no GL context, done ahead on the
// start-up's second thread while the context is being made. Expect is called
// before that thread starts, Prepare on it; StartWithPreparedFont then waits
// for the result and starts the saver with it, which compiles the same lists
// from it. Drop gives up a result nobody took. Where the platform's outlines
// come with the context (WGL), nothing is prepared.
#include <memory>

#include "gl/frame_surface.h"
#include "render/saver.h"
#include "text3d/outline_font_lists.h"
#include "texture/hand_off.h"

using PreparedFontHandOff = HandOff<std::unique_ptr<PreparedOutlineFont>>;

void ExpectPreparedOutlineFont(PreparedFontHandOff& ahead);
void PrepareExpectedOutlineFont(PreparedFontHandOff& ahead);
void DropPreparedOutlineFont(PreparedFontHandOff& ahead);

// Starts saver with its font, from the glyphs prepared ahead where there are
// some (none without ahead).
void StartWithPreparedFont(Saver& saver, PreparedFontHandOff* ahead, FrameSurface* surface, int width, int height);
