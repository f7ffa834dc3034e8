#pragma once
// On Linux a FrameSurface is the head of a context layer's own record (GLX
// window or EGL pbuffer); it says how that layer presents a frame. A layer
// that cannot tell the back buffer's age or take the damage leaves those null.
#include "gl/frame_surface.h"

struct FrameSurface {
    void (*Present)(FrameSurface* self);
    BackBufferState (*QueryBack)(FrameSurface* self) = nullptr;
    void (*PresentDamage)(FrameSurface* self, const DamageRect* rects, int count) = nullptr;
};
