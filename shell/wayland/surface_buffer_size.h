#pragma once
// A surface's buffer from its size in surface coordinates and its output's
// scale, so that a HiDPI output is drawn at its real pixels. Pure: what the
// Wayland saver asks for every configure and every change of scale.

struct SurfaceBuffer {
    int Width;   // in pixels
    int Height;
    int Scale;   // the integer buffer scale to set (1 when a fractional scale is used)
};

// width x height: the surface's size (both above 0). scale120: the
// fractional scale in 120ths when the compositor offers one (with a
// viewport to show the buffer at the surface's size), else 0. integerScale:
// the output's integer scale (1 and above). largest: the largest side one
// frame may have. A fractional buffer is the size times the scale, rounded;
// an integer one the size times the scale, its sides whole multiples of it
// (as the protocol requires); both held within largest.
SurfaceBuffer SizeSurfaceBuffer(int width, int height, int scale120, int integerScale, int largest);
