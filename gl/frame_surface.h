#pragma once
// The seam between the renderer and the platform's GL context: the surface a
// frame is presented on. On Windows it is the window's device context (HDC);
// on Linux the context layer (GLX or EGL) defines it.
struct FrameSurface;

// Presents the finished frame (a buffer swap). Implemented by the context layer.
void PresentFrame(FrameSurface* surface);

// A rectangle of the drawable in GL's window pixels, counted from its lower
// left; X1 and Y1 lie just past it.
struct DamageRect {
    int X0, Y0, X1, Y1;
};

// What the platform can tell of the back buffer before a frame is drawn in
// it: how many presents ago it was drawn (0: unknown, or its content is
// undefined), and whether a frame can be presented with the part that changed.
struct BackBufferState {
    int Age;
    bool TakesDamage;
};
BackBufferState QueryBackBuffer(FrameSurface* surface);

// Presents the finished frame, which differs from the one presented before
// it only inside the rectangles. Where the platform cannot take them, a plain
// PresentFrame.
void PresentFrameDamage(FrameSurface* surface, const DamageRect* rects, int count);
