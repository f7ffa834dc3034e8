/*
 * Wraps a frame surface so that each present first counts the frame and draws the frame-rate
 * overlay, then presents through the wrapped surface. DrawSaverFrame marks the frame's start
 * before rendering when the overlay is on.
 */
#include "render/linux_fps_surface.h"

#include <ctime>

#include "render/scene.h"

namespace {

int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void PresentWithFps(FrameSurface* self)
{
    // This holds only because surface is FpsSurface's first member, so the pointer handed to
    // Present is the FpsSurface's own address.
    auto* fps = reinterpret_cast<FpsSurface*>(self);
    FpsFrameEnds(&fps->counter, MonotonicNs());
    DrawFpsOverlay(fps->counter);
    PresentFrame(fps->inner);
}

}  // namespace

FrameSurface* WrapWithFpsOverlay(FpsSurface* fps, FrameSurface* inner)
{
    *fps = FpsSurface{};
    fps->surface.Present = PresentWithFps;
    fps->inner = inner;
    return &fps->surface;
}

void FpsSurfaceFrameStarts(FpsSurface* fps)
{
    FpsFrameStarts(&fps->counter, MonotonicNs());
}

void StartSaverFrames(SaverFrames* frames, FrameSurface* surface, bool showFps)
{
    frames->showFps = showFps;
    frames->drawnOn = showFps ? WrapWithFpsOverlay(&frames->fps, surface) : surface;
}

void DrawSaverFrame(SaverFrames* frames)
{
    if (frames->showFps) {
        FpsSurfaceFrameStarts(&frames->fps);
    }
    RenderFrame(frames->drawnOn);
}
