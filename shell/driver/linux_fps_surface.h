#pragma once
// --fps on Linux: a surface that puts the frame-rate overlay onto each
// finished frame and then has the context layer's own surface present it.
#include "gl/linux_surface.h"
#include "render/closing_check.h"
#include "render/fps_overlay.h"
#include "render/view.h"

class Saver;

struct FpsSurface {
    FrameSurface surface;  // first: RenderFrame is handed its address
    FrameSurface* inner;
    FpsCounter counter;
    int dpi;
};

// Sets fps up to present through inner, the overlay sized for a screen of
// dpi dots per inch; returns the surface to draw on.
FrameSurface* WrapWithFpsOverlay(FpsSurface* fps, FrameSurface* inner, int dpi);

// Marks the start of a frame's drawing (for the frame time shown).
void FpsSurfaceFrameStarts(FpsSurface* fps);

// The frames of both Linux programs (window and snapshot): drawn on the
// context's surface, through the overlay when --fps is on.
struct SaverFrames {
    FpsSurface fps;
    FrameSurface* drawnOn;
    bool showFps;
};

// Sets frames up to draw on surface, with the overlay when showFps, sized
// for a screen of dpi dots per inch.
void StartSaverFrames(SaverFrames* frames, FrameSurface* surface, bool showFps, int dpi = FpsBaseDpi);

// Draws and presents one frame of saver (Saver::RenderFrame), timed for the overlay.
FrameOutcome DrawSaverFrame(SaverFrames* frames, Saver& saver, ClosingCheck closing = {});
// The same for one view of saver alone, over the whole current drawable of
// width x height (Saver::RenderViewFrame).
FrameOutcome DrawSaverViewFrame(SaverFrames* frames, Saver& saver, ViewId view, int width, int height,
                                ClosingCheck closing = {});
