/*
 * Sends each present and back-buffer query through the surface's function pointers; a null surface
 * or pointer counts as a layer without that ability, so damage falls back to PresentFrame.
 */
#include "gl/linux_surface.h"

void PresentFrame(FrameSurface* surface)
{
    if (surface != nullptr && surface->Present != nullptr) {
        surface->Present(surface);
    }
}

BackBufferState QueryBackBuffer(FrameSurface* surface)
{
    if (surface != nullptr && surface->QueryBack != nullptr) {
        return surface->QueryBack(surface);
    }
    return { 0, false };
}

void PresentFrameDamage(FrameSurface* surface, const DamageRect* rects, int count)
{
    if (surface != nullptr && surface->PresentDamage != nullptr) {
        surface->PresentDamage(surface, rects, count);
    } else {
        PresentFrame(surface);
    }
}
