/*
 * Wraps a frame surface so that --fps draws the frame-rate overlay before each present.
 * StartSaverFrames picks the surface frames are drawn on: the FpsSurface's own, or the inner one
 * when the overlay is off. Each Draw call marks the frame's start on the counter. The saver then
 * presents on the wrapper, which marks the frame's end, draws the overlay and hands the frame to
 * the inner surface.
 */
#include "shell/driver/linux_fps_surface.h"

#include <ctime>

#include "render/saver.h"

namespace {

int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void PresentWithFps(FrameSurface* self)
{
    // This relies on surface being FpsSurface's first member, so the address RenderFrame presents
    // with is the wrapper's own.
    auto* fps = reinterpret_cast<FpsSurface*>(self);
    FpsFrameEnds(&fps->counter, MonotonicNs());
    DrawFpsOverlay(fps->counter, fps->dpi);
    PresentFrame(fps->inner);
}

}  // namespace

FrameSurface* WrapWithFpsOverlay(FpsSurface* fps, FrameSurface* inner, int dpi)
{
    *fps = FpsSurface{};
    fps->surface.Present = PresentWithFps;
    fps->inner = inner;
    fps->dpi = dpi;
    return &fps->surface;
}

void FpsSurfaceFrameStarts(FpsSurface* fps)
{
    FpsFrameStarts(&fps->counter, MonotonicNs());
}

void StartSaverFrames(SaverFrames* frames, FrameSurface* surface, bool showFps, int dpi)
{
    frames->showFps = showFps;
    frames->drawnOn = showFps ? WrapWithFpsOverlay(&frames->fps, surface, dpi) : surface;
}

FrameOutcome DrawSaverFrame(SaverFrames* frames, Saver& saver, ClosingCheck closing)
{
    if (frames->showFps) {
        FpsSurfaceFrameStarts(&frames->fps);
    }
    return saver.RenderFrame(frames->drawnOn, closing);
}

FrameOutcome DrawSaverViewFrame(SaverFrames* frames, Saver& saver, ViewId view, int width, int height,
                                ClosingCheck closing)
{
    if (frames->showFps) {
        FpsSurfaceFrameStarts(&frames->fps);
    }
    return saver.RenderViewFrame(view, frames->drawnOn, width, height, closing);
}
