#include "shell/driver/linux_fps_surface.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "gl/gl_api.h"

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
    auto* fps = reinterpret_cast<FpsSurface*>(self);
    FpsFrameEnds(&fps->counter, MonotonicNs());
    DrawFpsOverlay(fps->counter, fps->dpi);
    PresentFrame(fps->inner);
}

// The back buffer is the inner surface's; the overlay covers its own box
// whole each frame, so it needs no restoring, only its box presented.
BackBufferState QueryWithFps(FrameSurface* self)
{
    return QueryBackBuffer(reinterpret_cast<FpsSurface*>(self)->inner);
}

void PresentDamageWithFps(FrameSurface* self, const DamageRect* rects, int count)
{
    auto* fps = reinterpret_cast<FpsSurface*>(self);
    FpsFrameEnds(&fps->counter, MonotonicNs());
    DrawFpsOverlay(fps->counter, fps->dpi);
    GLint viewport[4] = { 0, 0, 0, 0 };
    glGetIntegerv(GL_VIEWPORT, viewport);
    const FpsBox box = FpsOverlayBox(viewport[2], viewport[3], fps->dpi);
    std::vector<DamageRect> damage(rects, rects + (count > 0 ? count : 0));
    // In a viewport too small for even the smallest box, what shows of it.
    damage.push_back({ viewport[0], viewport[1], viewport[0] + std::min(box.width, static_cast<int>(viewport[2])),
                       viewport[1] + std::min(box.height, static_cast<int>(viewport[3])) });
    PresentFrameDamage(fps->inner, damage.data(), static_cast<int>(damage.size()));
}

}  // namespace

FrameSurface* WrapWithFpsOverlay(FpsSurface* fps, FrameSurface* inner, int dpi)
{
    *fps = FpsSurface{};
    fps->surface.Present = PresentWithFps;
    fps->surface.QueryBack = QueryWithFps;
    fps->surface.PresentDamage = PresentDamageWithFps;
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
