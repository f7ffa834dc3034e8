#pragma once
// GL on a Wayland compositor: one EGL context (compatibility profile) for
// the whole program, and one window surface per wl_surface, which the
// context is made current on before that surface is drawn. Presenting swaps
// without waiting for the compositor: the frame loop paces itself.
#include <string>

struct FrameSurface;
struct wl_display;
struct wl_surface;
struct WaylandGlContext;
struct WaylandGlSurface;

// Opens EGL on the connection and makes the context, its surfaces with a
// depth buffer of depthBits; nullptr with a reason on failure.
WaylandGlContext* CreateWaylandGlContext(wl_display* display, int depthBits, std::string* error);
// Destroys the context (every surface must be destroyed before).
void DestroyWaylandGlContext(WaylandGlContext* context);

// A GL surface of width x height buffer pixels on surface; nullptr with a reason on failure.
WaylandGlSurface* CreateWaylandGlSurface(WaylandGlContext* context, wl_surface* surface, int width, int height,
                                         std::string* error);
// Gives the surface's next buffers a new size.
void ResizeWaylandGlSurface(WaylandGlSurface* surface, int width, int height);
// Makes the context current on surface; false when EGL refuses.
bool MakeWaylandGlSurfaceCurrent(WaylandGlContext* context, WaylandGlSurface* surface);
// Makes the context current on no surface (the surfaces all gone), for GL
// work outside a frame; false when EGL refuses.
bool MakeWaylandGlContextCurrentWithoutSurface(WaylandGlContext* context);
// Destroys surface, first taking the context off it when it is current there.
void DestroyWaylandGlSurface(WaylandGlContext* context, WaylandGlSurface* surface);
// The surface the saver's RenderFrame presents on.
FrameSurface* WaylandFrameSurface(WaylandGlSurface* surface);
