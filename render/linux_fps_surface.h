#pragma once
// --fps on Linux: a surface that puts the frame-rate overlay onto each
// finished frame and then has the context layer's own surface present it.
#include "gl/linux_surface.h"
#include "render/fps_overlay.h"

struct FpsSurface {
    FrameSurface surface;  // first: RenderFrame is handed its address
    FrameSurface* inner;
    FpsCounter counter;
};

// Sets fps up to present through inner; returns the surface to draw on.
FrameSurface* WrapWithFpsOverlay(FpsSurface* fps, FrameSurface* inner);

// Marks the start of a frame's drawing (for the frame time shown).
void FpsSurfaceFrameStarts(FpsSurface* fps);
